#pragma once
// The plants of the liquid plants scene as geometry: recursive branches laid point by point from
// the program's random generator, swept into tapering seven-sided tubes, ending in leaves (the
// leafy kind) or petal fans (the flowering kind). Everything lands as coloured triangles in the
// plant's own space, in drawing order, so one call draws a whole frame's plants.

#include <vector>

#include "math/tagged_vec4.h"

struct PlantVertex {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float colour[3] = {0.0f, 0.0f, 0.0f};
};

// One frame of plant growing: what the generators read and what they leave behind.
struct PlantDrawing {
    double plantSway =
        0.0;  // radians: each level of the leafy kind turns by (0.3 depth + 1) × this
    double liquidClock = 0.0;          // seconds, the scene clock: after 28 s the petals turn black
    std::vector<TaggedVec4> leafTips;  // plant space, one per drawLeaf that drew
    std::vector<TaggedVec4> leafDirections;  // the direction the branch ends with
    std::vector<PlantVertex> triangles;      // every three vertices one triangle

    // Empties the tips, the directions and the triangles (the sway and clock stay).
    void clear();
};

// Levels, points and counts of the two kinds.
inline constexpr int kBranchPoints = 8;        // points laid along every branch
inline constexpr int kTubeSides = 7;           // sides of the branch tubes
inline constexpr int kLeafyDeepestLevel = 4;   // a leafy branch deeper than this grows nothing
inline constexpr int kFlowerDeepestLevel = 2;  // the flowering kind's petals sit at this depth
inline constexpr int kLeavesPerTip = 5;
inline constexpr double kPetalTurnsBlackAt = 28.0;  // seconds on liquidClock

// The petal outline's radius factor at u in [0, 1]: sin(πu), with a smooth bump where it passes
// 0.955 (its widest part).
double petalProfile(double u);

// A petal fan at the end of a flowering branch: position moves 0.3 along the direction (flattened
// into z = 0); a dark red fan whose size opens with `opening`, then, once liquidClock is past
// 28 s, a black fan growing over it, then a black strip that joins the red fan's rim to itself
// one step on (u and u + 0.01) into a closed cup. Nothing for an opening below 1e-5, fewer than
// three petals or a direction with no x or y.
void drawPetalFan(PlantDrawing* out, double opening, TaggedVec4 position, TaggedVec4 direction,
                  int petals);

// A flowering branch: its direction scaled by how far this level has grown (deeper levels sprout
// later), eight points, three children, a petal fan at the deepest level, a thorny tapering tube.
void growFlowerBranch(PlantDrawing* out, double growth, TaggedVec4 position, TaggedVec4 direction,
                      int depth, double size);

// Leaves at a branch end (only from depth 4 on): the tip and direction are recorded, then
// kLeavesPerTip black blades fanning out from the position.
void drawLeaf(PlantDrawing* out, double growth, TaggedVec4 position, TaggedVec4 direction,
              int depth);

// A leafy branch: turned by the sway, eight points, up to three children (from points 1 and 4,
// turned from the direction the branch ends with), leaves, a tube.
void growLeafyBranch(PlantDrawing* out, double growth, TaggedVec4 position, TaggedVec4 direction,
                     int depth, double size);
