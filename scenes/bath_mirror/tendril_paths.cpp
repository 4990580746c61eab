/*
 * Grows the bath mirror's tendrils as seeded random walks and turns a local time into how much of
 * each tendril is drawn. growTendrils passes each group's span from TendrilGroups::paths and
 * pathCount to growTendrilGroup, which reseeds the generator and builds each path in index order.
 * Each path starts at the point startOfPath picks and walks 400 steps, with 20 extra sub-steps per
 * turn. It is then resampled to 0.7 of its points, and its axes are swapped and its offset added.
 * headTendrilState and roomTendrilState map time to tube and tip spans in control-point units;
 * roomTendrilRadius adds a travelling pulse and roomTendrilGroupShown gates the room groups by
 * time.
 */
#include "scenes/bath_mirror/tendril_paths.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "math/easing.h"
#include "math/matrix4d.h"
#include "math/random.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The walk's step, each group's turn per sub-step as a share of the turn angle, and whether
// paths that have fallen low tilt about x while they turn.
constexpr double kTurnStep[kTendrilGroupCount] = {
    0.025, 0.0055000000000000005, 0.010000000000000002, 0.015, 0.011000000000000001};
// Groups 3, 4 and 5 tilt; groups 1 and 2 only turn.
constexpr bool kTilts[kTendrilGroupCount] = {false, false, true, true, true};
constexpr float kTiltBelow = -9.0f;  // y below which a turning path tilts
constexpr double kTilt = -0.3;       // radians about x per sub-step

// Where path i of a group starts and which way it heads, drawing from the generator in the
// group's order.
void startOfPath(int group, int i, TaggedVec4* p, TaggedVec4* d) {
    // Maps r from 0..1 onto -half..half; for example r = 0.75 and half = 2.5 give 1.25.
    const auto spread = [](double r, double half) { return float((2.0 * r - 1.0) * half); };
    // Which cases draw from the generator, and how often, is part of each group's sequence: an
    // extra or missing draw here shifts every later path of the group.
    switch (group) {
        case 1:
            *p = makeVec(0.0f, 15.0f, 0.0f);
            *d = i % 2 == 0 ? makeVec(0.0f, -0.1f, 0.0f) : makeVec(0.1f, 0.0f, 0.0f);
            break;
        case 2:
            *p = makeVec(spread(randomUnit(), 0.5), 15.0f, 0.0f);
            *d = makeVec(0.0f, -0.1f, 0.0f);
            break;
        case 3:
            *p = makeVec(spread(randomUnit(), 2.5), 15.0f, 0.0f);
            *d = makeVec(0.0f, -0.1f, 0.0f);
            // Paths above 10 still consume the draw made two lines up before replacing the start,
            // so the sequence is the same whichever branch is taken.
            if (i > 10 && i % 2 == 0) {
                *p = makeVec(spread(randomUnit(), 2.5), 18.2f, 0.0f);
                *d = makeVec(0.0f, 0.1f, 0.0f);
            } else if (i > 10) {
                *p = makeVec(1.5f, float(spread(randomUnit(), 3.5) + 17.0), 0.0f);
                *d = makeVec(0.07f, 0.0f, 0.0f);
            }
            break;
        case 4:
            *p = makeVec(spread(randomUnit(), 7.5), 15.0f, 0.0f);
            *d = makeVec(0.0f, 0.1f, 0.0f);
            break;
        default: {
            *p = makeVec(spread(randomUnit(), 4.9), 15.0f, 0.0f);
            *d = makeVec(0.0f, 0.05f, 0.0f);
            if (i % 2 == 0) {
                // The draws are kept in separate statements because the order in which C++
                // evaluates makeVec's arguments is unspecified; r1 must come before r2.
                const double r1 = randomUnit();
                *d = makeVec(0.0f, float(-0.03 - 0.05 * r1), 0.0f);
                const double r2 = randomUnit();
                *p = makeVec(float(spread(r2, 4.5) + 6.0), 8.0f, -0.1f);
            }
            // Path 6 is even, so it has already made the two draws above; they are thrown away but
            // still advance the sequence.
            if (i == 6) {
                *p = makeVec(12.0f, 15.0f, 0.0f);
                *d = makeVec(0.0f, 0.04f, 0.0f);
            }
            break;
        }
    }
}

// Keeps count in step with points; the resample size and the offset loop both read count.
void append(SplinePath* path, const TaggedVec4& p) {
    path->points.push_back(p);
    path->count += 1;
}

// The group's axis swap: y and z (1, 2, 3), none (4), x and z (5).
TaggedVec4 swapAxes(int group, TaggedVec4 p) {
    if (group == 5) {
        std::swap(p.x, p.z);
    } else if (group != 4) {
        std::swap(p.y, p.z);
    }
    return p;
}

}  // namespace

// Group numbers outside 1..5 give nullptr, which growTendrilGroup rejects.
SplinePath* TendrilGroups::paths(int group) {
    switch (group) {
        case 1:
            return group1.data();
        case 2:
            return group2.data();
        case 3:
            return group3.data();
        case 4:
            return group4.data();
        case 5:
            return group5.data();
        default:
            return nullptr;
    }
}

const SplinePath* TendrilGroups::paths(int group) const {
    // Reuses the non-const mapping, which does not modify the object.
    return const_cast<TendrilGroups*>(this)->paths(group);
}

int TendrilGroups::pathCount(int group) const {
    // Gives 0 for exactly the groups for which paths() returns nullptr.
    return group >= 1 && group <= kTendrilGroupCount ? kTendrilPathCounts[group - 1] : 0;
}

// Group 1 may turn at any step: 0.03 through step 190, then 0.02. The other groups never turn in
// the first calm + 1 steps; for example group 4 has chance 0.0 at s = 15 and 0.19 at s = 16.
double tendrilTurnChance(int group, int step) {
    if (group == 1) return step > 190 ? 0.02 : 0.03;
    const int calm = group == 4 ? 15 : 25;  // straight steps before the first turn
    return step <= calm ? 0.0 : 0.19;
}

double tendrilRadius(int group) {
    return group == 1 ? 0.2 : 0.18;
}

TaggedVec4 tendrilOffset(int group, int k) {
    const double kd = k;
    switch (group) {
        case 1:
            return makeVec(0.0f, -0.9f, -14.0f);
        case 2: {
            // Group 2 worked through: k = 0 gives y = -3.5 - 0 - 0.9 = -4.4. At k = 20 the sine
            // term is 1. From k = 90 only the -0.9 term remains. Past k = 190, y rises by 0.15 per
            // point.
            const double rise = std::min(kd / 90.0, 1.0);
            const double y = 0.15 * std::max(kd - 190.0, 0.0) - 3.5 * (1.0 - rise * rise * rise) -
                             std::sin(kPi * std::min(0.025 * kd, 1.0)) - 0.9;
            return makeVec(0.0f, float(y), -20.0f);
        }
        case 3:
            // Group 3's y climbs from -18.7 at k = 0 (and -14.2 at k = 2) toward -9.7.
            return makeVec(-4.0f, float(9.0 - 9.0 / (0.5 * kd + 1.0) - 18.7), -7.0f);
        case 4:
            // Group 4's z rises to -10.8 near k = 17 and is back at -15.8 from about k = 34
            // onward.
            return makeVec(-4.0f, -19.8f,
                           float(5.0 * std::sin(kPi * std::min(0.03 * kd, 1.0)) - 15.8));
        default:
            return makeVec(-17.0f, -5.0f, -2.8f);
    }
}

void growTendrilGroup(int group, SplinePath* paths, int count) {
    // count must not exceed the length of the span at paths; it is not checked here.
    if (group < 1 || group > kTendrilGroupCount || paths == nullptr) return;
    // Because each group reseeds, a group's paths do not depend on the other groups or on earlier
    // calls.
    seedRandom(group == 1 ? kFirstTendrilSeed : kTendrilSeed);
    const double w = kTurnStep[group - 1];
    const bool tilts = kTilts[group - 1];
    // rotateByEulerAngles takes its angles by pointer, so they are held as named locals.
    const double zero = 0.0, tilt = kTilt;
    for (int i = 0; i < count; ++i) {
        SplinePath& path = paths[i];
        // Resets the path so that growing again does not append onto old points.
        path = SplinePath();
        TaggedVec4 p, d;
        startOfPath(group, i, &p, &d);
        for (int s = 0; s < kTendrilWalkSteps; ++s) {
            p = p + d;
            append(&path, p);
            // A draw is made at every step, even where the chance is 0, so the sequence always
            // advances by one per step, plus one more for the direction of each turn.
            if (randomUnit() < tendrilTurnChance(group, s)) {
                const double r = randomUnit();
                // For group 1 before step 181, each sub-step turns by ±0.025·π/2 ≈ 0.0393 rad, so
                // 20 sub-steps give about π/4; after step 180 the total doubles.
                const double q = s > 180 ? kPi : kPi / 2.0;
                const double turn = r < 0.5 ? -w * q : w * q;
                for (int sub = 0; sub < kTendrilTurnSubsteps; ++sub) {
                    rotateByEulerAngles(&d, &zero, &zero, &turn);
                    // The tilt is applied after the turn on each sub-step, only for tilting
                    // groups, and only while the current point is below y = -9.
                    if (tilts && p.y < kTiltBelow) rotateByEulerAngles(&d, &tilt, &zero, &zero);
                    p = p + d;
                    append(&path, p);
                }
            }
        }
        path.closed = false;
        // For example, 400 steps plus 3 turns give 460 points, resampled to int(322.0) = 322.
        path.resampleByArcLength(int(path.count * 0.7), 3);
        const float radius = float(tendrilRadius(group));
        for (TaggedVec4& a : path.attributes) a = TaggedVec4{1, radius, 0.0f, 0.0f};
        // The swap comes before the offset, and the offset is indexed by the resampled point k, so
        // groups 2 to 4 bend differently along their length.
        for (int k = 0; k < path.count; ++k)
            path.points[k] = swapAxes(group, path.points[k]) + tendrilOffset(group, k);
    }
}

void growTendrils(TendrilGroups* groups) {
    // The group order does not change the result, since every group reseeds.
    for (int g = 1; g <= kTendrilGroupCount; ++g)
        growTendrilGroup(g, groups->paths(g), groups->pathCount(g));
}

HeadTendrilState headTendrilState(int group, int i, double t) {
    HeadTendrilState state;
    if (!std::isfinite(t)) return state;  // nothing grown: no span becomes an int from NaN
    if (group == 1) {
        // With w = 1 and eaten = 0, the tube spans 4..319 in 320 segments. With both at 1, it
        // spans 204..319 in 120 segments.
        const double w = ramp(t, 5.0 + 0.2 * i, 0.13);
        const double eaten = ramp(t, 12.1 + 0.2 * i, 0.23);
        state.grown = w;
        state.tube = {200.0 * eaten + 4.0, 319.0 * w, int(320.0 * w - 200.0 * eaten)};
        return state;
    }
    // e grows by 0.12 per second from 8.6 + 0.16i and stops at 0.78. For i = 0 and t = 10, e =
    // 0.168, so the tube ends at 50.4 with int(50.57) = 50 segments, and the tip spans 50.4..52.4.
    const double e = std::clamp((t - 8.6 - 0.16 * i) * 0.12, 0.0, 0.78);
    const double eaten = ramp(t, 18.3 + 0.2 * i, 0.23);
    state.grown = e;
    state.tube = {150.0 * eaten + 4.0, 300.0 * e, int(301.0 * e - 150.0 * eaten)};
    state.tip = {300.0 * e, 300.0 * e + 2.0, 2};
    state.hasTip = e > 0.01;
    return state;
}

RoomTendrilState roomTendrilState(int group, int i, double t) {
    RoomTendrilState state;
    if (!std::isfinite(t)) return state;  // nothing grown: no span becomes an int from NaN
    double tStart = 0.0;
    switch (group) {
        case 3:
            state.grown = ramp(t, 18.0 + 0.25 * i, 0.07);
            state.eaten = ramp(t, 28.7 + 0.2 * i, 0.13);
            state.pulseBase = 0.17;
            state.pulseAmount = 0.04;
            tStart = 200.0 * state.eaten + 4.0;
            break;
        case 4:
            // Before t = 24, group 4 follows the earlier ramp; after 24 it switches to the later
            // one.
            state.grown =
                t > 24.0 ? ramp(t, 26.0 + 0.25 * i, 0.07) : ramp(t, 20.0 + 0.25 * i, 0.02);
            state.eaten = ramp(t, 30.5 + 0.2 * i, 0.13);
            state.pulseBase = 0.13;
            state.pulseAmount = 0.05;
            tStart = 200.0 * state.eaten + 4.0;
            break;
        default:
            state.grown = ramp(t, 29.6 + 0.25 * i, 0.02);
            // Group 5 is never eaten, so its tube always starts at 4.
            state.eaten = 0.0;
            state.pulseBase = 0.13;
            state.pulseAmount = 0.05;
            tStart = 4.0;
            break;
    }
    const double s = state.grown, L = state.eaten;
    // For example, s = 0.5 and L = 0 give a tube ending at 175 with int(175.5) = 175 segments.
    state.tube = {tStart, 350.0 * s - 200.0 * L, int(351.0 * s - 200.0 * L)};
    state.tip = {350.0 * s, 350.0 * s + 2.0, 2};
    state.hasTip = s > 0.01;
    // With s = 0.5, group 3 stores point 176 and the others store 174.
    state.tipPoint = group == 3 ? int(350.0 * s + 1.0) : int(350.0 * s - 1.0);
    return state;
}

double roomTendrilRadius(const RoomTendrilState& state, int i, int k, double t) {
    // Negative halves of the sine are clamped away, so the radius sits at pulseBase for half of
    // each wave. The phase is constant where k = 200t + constant, so crests move toward higher k
    // at 200 points per second.
    return state.pulseBase +
           state.pulseAmount * std::max(std::sin(0.1 * i - 16.0 * t + 0.08 * k), 0.0);
}

TaggedVec4 tendrilReferenceAxis(int group) {
    // Group 5, the only group whose x and z are swapped, uses the z axis; the others use y.
    return group == 5 ? makeVec(0.0f, 0.0f, 1.0f) : makeVec(0.0f, 1.0f, 0.0f);
}

bool roomTendrilGroupShown(int group, double t) {
    // At exactly t = 32, group 3 is shown and groups 4 and 5 are not. Groups 1 and 2 always give
    // false.
    switch (group) {
        case 3:
            return t <= 32.0;
        case 4:
            return t < 32.0;
        case 5:
            return t > 32.0;
        default:
            return false;
    }
}
