#pragma once
// Tubes swept along spline paths: rings of vertices around the curve, one triangle strip per
// station. The geometry is built into plain arrays; drawing is a thin GL layer over them.

#include <vector>

#include "math/tagged_vec4.h"
#include "toolkit/paths/spline_path.h"

// Size of the ring angle tables; a sweep uses sides + 1 entries, so sides <= 999.
constexpr int kTubeAngleTableSize = 1000;
constexpr int kMaxTubeSides = kTubeAngleTableSize - 1;
// Stations beyond this are not built (a sweep never needs more than twice its segments).
constexpr int kMaxTubeStations = 1 << 16;

// Sine and cosine of the ring angles -2*pi/sides*k of the latest sweep (entries 0..sides).
extern float tubeRingSines[kTubeAngleTableSize];
extern float tubeRingCosines[kTubeAngleTableSize];

struct TubeVertex {
    TaggedVec4 normal;    // unit ring direction
    TaggedVec4 position;  // scene units
};

// Stations in order; station s owns vertices [s * stripLength, (s + 1) * stripLength), a
// triangle strip alternating ring A and ring B, closed by repeating the first angle.
struct TubeMesh {
    int sides = 0;
    int stations = 0;
    std::vector<TubeVertex> vertices;

    int stripLength() const { return 2 * (sides + 1); }
};

// Builds the tube along *path from *tStart towards *tEnd with segmentsAlong steps and `sides`
// sides around, radius from attribute x; returns the station count (also mesh->stations).
// Sets the path's mode to kSwept. Refused (0 stations, nothing changed): a path with fewer than
// two points in use, sides or segmentsAlong below 1, an end parameter of 0, non-finite or
// huge parameters. Sides beyond kMaxTubeSides are clamped to it.
int buildTubeSweep(SplinePath* path, const TaggedVec4* referenceAxis, const double* tStart,
                   const double* tEnd, int segmentsAlong, int sides, TubeMesh* mesh);

// buildTubeSweep, then drawTubeMesh: every station's strip, with normals and no texture
// coordinates. Returns the station count.
int sweepTubeAlongPath(SplinePath* path, const TaggedVec4* referenceAxis, const double* tStart,
                       const double* tEnd, int segmentsAlong, int sides);

// Draws the strips of a built mesh from client arrays (positions and normals), in one call.
void drawTubeMesh(const TubeMesh& mesh);
