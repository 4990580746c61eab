#include <cstddef>
#include <vector>

#include <GL/gl.h>

#include "toolkit/paths/tube_sweep.h"

void drawTubeMesh(const TubeMesh& mesh) {
    const int strip = mesh.stripLength();
    if (mesh.stations <= 0 || strip < 3 ||
        mesh.vertices.size() < static_cast<std::size_t>(mesh.stations) * strip)
        return;
    // The strips as one triangle list, each triangle wound as its strip winds it. Reused
    // between calls: tubes are drawn on the one GL thread.
    static std::vector<GLuint> indices;
    indices.clear();
    for (int station = 0; station < mesh.stations; ++station) {
        const GLuint base = static_cast<GLuint>(station * strip);
        for (int k = 0; k + 2 < strip; ++k) {
            const GLuint a = base + k, b = base + k + 1, c = base + k + 2;
            if (k % 2 == 0) {
                indices.insert(indices.end(), {a, b, c});
            } else {
                indices.insert(indices.end(), {b, a, c});
            }
        }
    }
    const TubeVertex* first = mesh.vertices.data();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(TubeVertex), &first->position.x);
    glNormalPointer(GL_FLOAT, sizeof(TubeVertex), &first->normal.x);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT,
                   indices.data());
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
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
