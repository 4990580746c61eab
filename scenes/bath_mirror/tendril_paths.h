#pragma once
// The bath mirror's tendrils: five groups of random-walk paths grown once at init, and how far
// each tube is drawn at a local time. Groups 1 and 2 hang from the drifting head (they are drawn
// in its object space); groups 3, 4 and 5 live in the room's: 3 hangs from above, 4 creeps over
// the floor, 5 grows behind the mirror's glass.

#include <array>

#include "math/tagged_vec4.h"
#include "toolkit/paths/spline_path.h"

inline constexpr int kTendrilGroupCount = 5;
inline constexpr int kTendrilPathCounts[kTendrilGroupCount] = {20, 20, 30, 20, 20};

struct TendrilGroups {
    std::array<SplinePath, 20> group1;
    std::array<SplinePath, 20> group2;
    std::array<SplinePath, 30> group3;
    std::array<SplinePath, 20> group4;
    std::array<SplinePath, 20> group5;

    // Group 1..5 as a span of paths (group outside 1..5: an empty span).
    SplinePath* paths(int group);
    const SplinePath* paths(int group) const;
    int pathCount(int group) const;
};

// The generator seeds: group 1 after its own seed, each of groups 2..5 after the other.
inline constexpr unsigned kFirstTendrilSeed = 234423;
inline constexpr unsigned kTendrilSeed = 134423;
inline constexpr int kTendrilWalkSteps = 400;
inline constexpr int kTendrilTurnSubsteps = 20;

// Grows every path of `group` (1..5) into paths[0 .. count - 1] after seeding the generator:
// a 400-step random walk with occasional turns of 20 sub-steps, resampled to 0.7 of its points
// at equal arc length, with the group's tube radius in every attribute, its axes swapped and
// its offset added point by point.
void growTendrilGroup(int group, SplinePath* paths, int count);
// All five groups, in order.
void growTendrils(TendrilGroups* groups);

// The walk's turn chance at step s of a group.
double tendrilTurnChance(int group, int step);
// The group's radius and its offset added to resampled point k (after the axis swap).
double tendrilRadius(int group);
TaggedVec4 tendrilOffset(int group, int k);

// One tube sweep's range along its path, in control-point units, and its segment count.
struct TubeSpan {
    double tStart = 0.0;
    double tEnd = 0.0;
    int segments = 0;
};

// Groups 1 and 2, path i: group 1 grows from 5 s and is eaten from its start from 12.1 s;
// group 2 grows from 8.6 s (to 0.78 of its length) with a glowing tip.
struct HeadTendrilState {
    double grown = 0.0;  // w (group 1) or e (group 2)
    TubeSpan tube;
    TubeSpan tip;
    bool hasTip = false;
};
// A time that is not finite gives an empty state.
HeadTendrilState headTendrilState(int group, int i, double t);

// Groups 3..5, path i: how far the tube has grown (s) and been eaten (L), its pulse, and where
// its tip is.
struct RoomTendrilState {
    double grown = 0.0;        // s, 0..1
    double eaten = 0.0;        // L, 0..1
    double pulseBase = 0.0;    // tube radius without the pulse
    double pulseAmount = 0.0;  // added at the pulse's crest
    TubeSpan tube;
    TubeSpan tip;
    int tipPoint = 0;  // control point stored as the tip
    bool hasTip = false;
};
// A time that is not finite gives an empty state.
RoomTendrilState roomTendrilState(int group, int i, double t);
// The pulsing radius of point k of path i at time t.
double roomTendrilRadius(const RoomTendrilState& state, int i, int k, double t);
// The reference axis of the group's sweeps.
TaggedVec4 tendrilReferenceAxis(int group);
// Whether the group is drawn at t (3 until 32 s, 4 before 32 s, 5 after 32 s).
bool roomTendrilGroupShown(int group, double t);
