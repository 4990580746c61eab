#pragma once
// The six long curves of the mask and hand scene that the camera flies along and the ribbons
// follow: each starts on a shared wave near the origin, then leaves it as a straight line that
// bends about z at fixed point numbers, so every path lies in the plane z = 0 (until the draw
// pass bends the end of path 0 down).

#include "toolkit/paths/spline_path.h"

inline constexpr int kMemberPathCount = 6;
inline constexpr int kMemberPathPoints = 6500;
// The first points lie on the wave itself (point v while 0.005 v < 2).
inline constexpr int kMemberWavePoints = 400;

// The wave every member path starts on, at parameter s (x = 12 s − 2.8), with the fade w of the
// wave (0 keeps it whole, 1 flattens it) and the lift of path k's row.
struct MemberWavePoint {
    double x = 0.0;
    double y = 0.0;
};
MemberWavePoint memberWave(double s, double fade, double lift);

// The sum of the turns (radians, about z) that path k's bend terms give the step to point v, in
// the order they are applied; writes them into turns (at most 8) and returns how many are active.
int memberBendTurns(int k, int v, double turns[8]);

// Rebuilds *path as member path k (0..5): 6,500 points, open, mode 0. Draws no random values.
void buildMemberPath(int k, SplinePath* path);
