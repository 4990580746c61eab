#pragma once
// The tube layer of the tunnel and lamp scene as a plan: which stretch of which path is swept
// into a tube at a local time, with its axis, segments, sides and colour. The draw pass sweeps
// the planned tubes one by one, in this order.

#include <cstdint>
#include <vector>

#include "math/tagged_vec4.h"

enum class PathSet : uint8_t { A, B, C, D, E, F };

struct TubeDraw {
    PathSet set = PathSet::A;
    int path = 0;  // index within the set
    TaggedVec4 axis;
    double from = 0.0;  // control-point units
    double to = 0.0;
    int segments = 0;  // below 1: the sweep draws nothing
    int sides = 0;
    float colour[3] = {0.0f, 0.0f, 0.0f};
};

// x clamped to [0, 0.9]: how far along its path a tube grows or is eaten.
double clamp9(double x);

// Every tube of the layer at local time t, in drawing order, appended to *out: black tubes with
// glowing tips in the first hall (A) and down the shaft (B, until 25 s); white tubes on the wall
// (C from 14 s, D from about 24 s), through the loop (E, 28..40.05 s) and from the loop's
// camera points (F, 36..39.6 s). A time that is not finite plans nothing.
void planTubes(double t, std::vector<TubeDraw>* out);
