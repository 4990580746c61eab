#include <cstddef>

#include <GL/gl.h>

#include "toolkit/paths/tube_sweep.h"

void drawTubeMesh(const TubeMesh& mesh) {
    const int strip = mesh.stripLength();
    for (int station = 0; station < mesh.stations; ++station) {
        const TubeVertex* v = mesh.vertices.data() + static_cast<std::size_t>(station) * strip;
        glBegin(GL_TRIANGLE_STRIP);
        for (int k = 0; k < strip; ++k) {
            glNormal3f(v[k].normal.x, v[k].normal.y, v[k].normal.z);
            glVertex3f(v[k].position.x, v[k].position.y, v[k].position.z);
        }
        glEnd();
    }
}

int sweepTubeAlongPath(SplinePath* path, const TaggedVec4* referenceAxis, const double* tStart,
                       const double* tEnd, int segmentsAlong, int sides) {
    // Reused between calls: sweeps run every frame on the one GL thread.
    static TubeMesh mesh;
    const int stations =
        buildTubeSweep(path, referenceAxis, tStart, tEnd, segmentsAlong, sides, &mesh);
    drawTubeMesh(mesh);
    return stations;
}
