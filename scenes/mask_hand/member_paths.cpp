/*
 * Generates each member path as a sampled polyline. A sine wave advances along x, its swing fading
 * out past index 500, and each step between neighbouring wave samples is turned by every bend term
 * active at that index; the turned steps are summed into a running position, so bends accumulate.
 * Up to index 399 the point is the wave sample itself, and from index 400 on the walk continues
 * from there. memberBendTurns evaluates one path's table for one index, and buildMemberPath does
 * the summing.
 */
#include "scenes/mask_hand/member_paths.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "math/matrix4d.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kWaveRate = 4.084070449666731;  // radians of the wave per unit of s
// 400 points span s from 0 to 2; x advances 12 per unit of s, so 0.06 per point.
constexpr double kStepS = 0.005;                 // wave parameter per point

// A bend term: from `start` on (tested from `test`), a turn of sign · clamp((v − start)·rate,
// 0, cap).
struct BendTerm {
    double sign;
    int start;
    double rate;
    double cap;
    int test;
};

constexpr int kNoTest = -1;  // the term is tested from its own start

// For example, path 0's first term gives a turn of −1.0 rad at index 500 and is capped at −π/2
// from about index 557.
constexpr BendTerm kPath0[] = {
    {-1, 400, 0.01, kPi / 2, kNoTest},       {-1, 1770, 0.172, kPi, kNoTest},
    {+1, 3270, 0.00372, 1.5 * kPi, kNoTest}, {+1, 4770, 0.01, kPi / 2, kNoTest},
    {-1, 5400, 0.02, kPi, kNoTest},          {+1, 5600, 0.00977, kPi / 2, kNoTest},
};
// With test 1600 and start 1700, indices 1601–1700 push a clamped zero turn, which leaves the step
// unchanged.
constexpr BendTerm kPath1[] = {
    {+1, 800, 0.007, kPi, kNoTest},
    {+1, 1700, 0.012, kPi / 2, 1600},
    {+1, 1900, 0.005, kPi / 2, kNoTest},
    {-1, 2100, 0.005, kPi, kNoTest},
};
constexpr BendTerm kPath2[] = {
    {+1, 800, 0.007, kPi, kNoTest},         {+1, 1700, 0.012, kPi / 2, 1600},
    {+1, 2450, 0.0128, kPi, kNoTest},       {+1, 3100, 0.0033, kPi / 2, kNoTest},
    {+1, 3700, 0.0043, 1.5 * kPi, kNoTest}, {-1, 5100, 0.0103, kPi / 2, kNoTest},
    {-1, 5600, 0.008, kPi / 2, kNoTest},
};
constexpr BendTerm kPath3[] = {
    {+1, 800, 0.007, kPi, kNoTest},
    {+1, 1700, 0.012, kPi / 2, 1600},
    {-1, 2200, 0.008, kPi / 2, kNoTest},
};
constexpr BendTerm kPath4[] = {
    {+1, 600, 0.005, kPi, kNoTest},      {+1, 1530, 0.015, kPi / 2, kNoTest},
    {+1, 2100, 0.035, kPi / 2, kNoTest}, {-1, 2250, 0.0045, kPi, kNoTest},
    {-1, 2600, 0.006, kPi / 2, kNoTest},
};
constexpr BendTerm kPath5[] = {
    {+1, 500, 0.007, kPi, kNoTest},  {+1, 2500, 0.017, kPi, kNoTest},
    {-1, 3700, 0.047, kPi, kNoTest}, {+1, 3900, 0.027, kPi, kNoTest},
    {-1, 4100, 0.027, kPi, kNoTest}, {+1, 4300, 0.027, kPi, kNoTest},
};

struct BendTable {
    const BendTerm* terms;
    int count;
};

constexpr BendTable kBends[kMemberPathCount] = {
    {kPath0, int(std::size(kPath0))}, {kPath1, int(std::size(kPath1))},
    {kPath2, int(std::size(kPath2))}, {kPath3, int(std::size(kPath3))},
    {kPath4, int(std::size(kPath4))}, {kPath5, int(std::size(kPath5))},
};

// Path 2's last term: a swing sin((v − 5200)·0.01·π) while v > 5200.
constexpr int kPath2SwingStart = 5200;

}  // namespace

MemberWavePoint memberWave(double s, double fade, double lift) {
    // At s = 0 the sine is −1, so y = lift − 2(1 − fade); the swing is gone once fade reaches 1 at
    // index 1000.
    return MemberWavePoint{12.0 * s - 2.8,
                           lift + 2.0 * (1.0 - fade) * std::sin(kWaveRate * s - kPi / 2.0)};
}

// At most 8 turns are written: path 2's seven terms plus its swing.
int memberBendTurns(int k, int v, double turns[8]) {
    if (k < 0 || k >= kMemberPathCount) return 0;
    int n = 0;
    const BendTable& table = kBends[k];
    for (int i = 0; i < table.count; ++i) {
        const BendTerm& term = table.terms[i];
        const int test = term.test == kNoTest ? term.start : term.test;
        // A term counts only strictly after its test index.
        if (v <= test) continue;
        turns[n++] = term.sign * std::clamp((v - term.start) * term.rate, 0.0, term.cap);
    }
    // Swings ±1 rad with a period of 200 points and never ends.
    if (k == 2 && v > kPath2SwingStart) turns[n++] = std::sin((v - kPath2SwingStart) * 0.01 * kPi);
    return n;
}

void buildMemberPath(int k, SplinePath* path) {
    path->count = 0;
    path->arcLength = 0.0;
    path->mode = SplinePathMode::kCleared;
    path->points.clear();
    path->points.shrink_to_fit();
    path->attributes.clear();
    path->attributes.shrink_to_fit();
    path->closed = false;
    path->mode = 0;
    path->points.reserve(kMemberPathPoints);

    // The starting y of 2k is replaced by the wave sample while s0 < 2.
    TaggedVec4 running{1, -2.8f, float(2 * k), 0.0f};
    const double zero = 0.0;
    for (int v = 0; v < kMemberPathPoints; ++v) {
        const double fade = std::clamp((v - 500) * 0.002, 0.0, 1.0);
        const double s0 = kStepS * v, s1 = kStepS * (v + 1);
        // s is clamped at 2, so the lift grows to 1.2·k by index 400 and stays there.
        const double g = std::clamp(s0, 0.0, 2.0);
        const double lift = (0.5 * g + 0.2) * k;
        const MemberWavePoint p0 = memberWave(s0, fade, lift);
        const MemberWavePoint p1 = memberWave(s1, fade, lift);
        const TaggedVec4 a{1, float(p0.x), float(p0.y), 0.0f};
        const TaggedVec4 b{1, float(p1.x), float(p1.y), 0.0f};
        TaggedVec4 step = b - a;
        double turns[8];
        const int n = memberBendTurns(k, v, turns);
        for (int i = 0; i < n; ++i) rotateByEulerAngles(&step, &zero, &zero, &turns[i]);
        running = running + step;
        // The threshold is just below 2 so that index 400 (s0 = 2.0) starts the walk.
        if (s0 < 1.999999) running = a;
        running.tag = 1;
        path->points.push_back(running);
        path->count += 1;
    }
}
