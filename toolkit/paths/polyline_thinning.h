#pragma once
// Leaving out the points of a dense polyline that lie on a straight run, so that a ribbon or
// line drawn through the rest looks the same with far fewer vertices (the software renderer
// pays for every thin triangle).

#include <vector>

#include "math/tagged_vec4.h"

struct PolylineThinning {
    // A point is kept when the next step leaves the line from the last kept point by more than
    // this angle (radians).
    double bendTolerance = 0.04;
    // At most this many steps between kept points, so that what varies along the line besides
    // its position (width, facing) is still sampled.
    int longestRun = 48;
};

// Writes into *kept the indices of `points` to keep, in order: the first and the last, every
// index listed in `forced` (indices outside the polyline are ignored), and the points where the
// polyline bends or a run reaches its longest. Repeated points never bend the line.
void thinPolyline(const std::vector<TaggedVec4>& points, const std::vector<int>& forced,
                  const PolylineThinning& settings, std::vector<int>* kept);
