// The mask and hand scene's frame logic without GL: the guard, the clock shaping of the shared
// step and of the scene's own clock, scrubbing, the hand-over, the member paths, the camera
// keys, the field of view, the windows of the layers and the branching trees; one table of the
// camera's and the layers' motions at two times, the windows' edges from just inside and just
// outside, the fades inside their ramps and one element of each seeded layout, every expected
// value worked from the scene's own numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>

#include "math/matrix4d.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/mask_hand/branch_tree.h"
#include "scenes/mask_hand/mask_hand_layers.h"
#include "scenes/mask_hand/mask_hand_scene.h"
#include "scenes/mask_hand/member_paths.h"
#include "tests/support/reference_lcg.h"

namespace {

constexpr double kPi = std::numbers::pi;

std::unique_ptr<MaskHandScene> makeScene() {
    return std::make_unique<MaskHandScene>();
}

FrameState playingFrame() {
    FrameState fs;
    fs.started[MaskHandScene::kSlot] = 1;
    return fs;
}

TEST(MaskHandFrame, GuardLeavesEverythingUntouchedWhenNotPlaying) {
    struct Case {
        uint8_t started;
        uint8_t finished;
    };
    for (const Case c : {Case{0, 0}, Case{0, 1}, Case{1, 1}}) {
        auto scene = makeScene();
        scene->localTime = 90.0;  // past the hand-over
        FrameState fs;
        fs.started[2] = c.started;
        fs.finished[2] = c.finished;
        fs.debugX = 1.0;
        double dt = 0.02;
        // The whole render returns before touching the contexts (null here) or the step.
        scene->render(&dt, nullptr, nullptr, &fs);
        EXPECT_EQ(dt, 0.02);
        EXPECT_EQ(scene->localTime, 90.0);
        EXPECT_EQ(scene->frameCounter, 0);
        EXPECT_EQ(scene->frameStateCopy.debugX, 0.0);
        EXPECT_EQ(fs.started[3], 0);
        EXPECT_EQ(MaskHandScene::current, nullptr);
    }
}

// The shared step is scaled in place by D1·D2; the scene's clock advances by the scaled step
// times A·B, worked out here from the factors' own definitions.
TEST(MaskHandFrame, ClockShapingScalesTheSharedStepAndTheLocalClock) {
    struct Case {
        double t;
        double stepFactor;   // D1·D2
        double clockFactor;  // A·B
    };
    const double top = 26.8 + 0.5 / 0.17;  // D1 at its peak
    const double dip = 40.8 + 0.5 / 0.17;  // D2 at its lowest
    const double a = 1.0 + 0.09 * std::sin(1.0);
    const double b = 1.0 - 0.244 * std::sin(1.0);
    const Case cases[] = {
        {10.0, 1.0, 1.0},
        {26.8, 1.0, 1.0},
        {top, 1.26, 1.0},
        {dip, 1.0 - 0.195, 1.0},
        {50.0, 1.0, 1.0 + 0.09 * std::sin(5.0 * 0.07)},
        {60.0, 1.0, a},
        {67.0, 1.0, a * b},
        {70.9, 1.0, a * b},
        {71.01, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(MaskHandScene::clockFactor(c.t), c.clockFactor, 1e-12);
        auto scene = makeScene();
        FrameState fs = playingFrame();
        scene->localTime = c.t;
        double dt = 0.01;
        EXPECT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
        EXPECT_NEAR(dt, 0.01 * c.stepFactor, 1e-15);
        EXPECT_NEAR(scene->localTime, c.t + 0.01 * c.stepFactor * c.clockFactor, 1e-12);
        EXPECT_EQ(scene->rawDelta, 0.01);
        EXPECT_EQ(scene->timeCopy, scene->localTime);
        EXPECT_EQ(scene->frameCounter, 1);
    }
    // The extremes the factors are bounded by.
    EXPECT_NEAR(MaskHandScene::clockFactor(60.0), 1.0757, 1e-4);
    EXPECT_NEAR(MaskHandScene::clockFactor(67.0) / MaskHandScene::clockFactor(60.0), 0.7947, 1e-4);
}

TEST(MaskHandFrame, ScrubbingTakesTheClockFromTheCursorNeverBelowZero) {
    struct Case {
        double debugX;
        double expected;
    };
    for (const Case c : {Case{-1.0, 0.0}, Case{0.0, 0.0}, Case{2.0, 34.0}, Case{4.0, 68.0}}) {
        auto scene = makeScene();
        FrameState fs = playingFrame();
        fs.scrubMode = 1;
        fs.debugX = c.debugX;
        scene->localTime = 50.0;
        double dt = 0.02;
        EXPECT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
        EXPECT_EQ(scene->localTime, c.expected);
        EXPECT_EQ(scene->frameStateCopy.debugX, c.debugX);
    }
}

TEST(MaskHandFrame, HandsOverOnlyPastItsEnd) {
    // 78.5 s itself still draws; the first frame past it finishes slot 2 and starts slot 3.
    auto scene = makeScene();
    FrameState fs = playingFrame();
    scene->localTime = 78.5;
    double dt = 0.0;
    EXPECT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
    EXPECT_EQ(fs.finished[2], 0);
    EXPECT_EQ(fs.started[3], 0);
    dt = 0.001;
    // The render below has no contexts: it must stop at its guard.
    ASSERT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::HandedOver);
    EXPECT_EQ(fs.finished[2], 1);
    EXPECT_EQ(fs.started[3], 1);
    EXPECT_EQ(scene->frameCounter, 2);
    dt = 0.001;
    scene->render(&dt, nullptr, nullptr, &fs);  // returns at its guard
    EXPECT_EQ(scene->frameCounter, 2);
    EXPECT_EQ(dt, 0.001);
}

// The field of view at times where the sum is easy to work out: at 0 s only the dusk term
// (−6.4) and the constant −0.8 are active; long after the end every ramp is at its top and the
// whole is scaled by 1 − 1.2.
TEST(MaskHandFrame, FieldOfViewOffset) {
    EXPECT_NEAR(MaskHandScene::fieldOfViewOffsetAt(0.0), -7.2, 1e-12);
    EXPECT_NEAR(MaskHandScene::fieldOfViewOffsetAt(100.0), (-20.0 + 25.0 - 0.8 - 8.0) * -0.2, 1e-9);
    // 42.43 s: the zoom in between 41 and 44 s is at its deepest (−40); the zooms of 5 and 12 s
    // are complete, the dusk term has run out, the others have not begun.
    const double deep = 41.0 + 0.5 / 0.35;
    EXPECT_NEAR(MaskHandScene::fieldOfViewOffsetAt(deep), -20.0 + 25.0 - 40.0 - 0.8, 1e-9);
    for (double t = 0.0; t < 80.0; t += 0.25) {
        const double total =
            75.0 + MaskHandScene::fieldOfViewOffsetAt(t) + MaskHandScene::endFieldOfView(t);
        EXPECT_GT(total, 0.0) << t;
        EXPECT_LT(total, 180.0) << t;
    }
    EXPECT_EQ(MaskHandScene::endFieldOfView(71.0), 0.0);
    EXPECT_DOUBLE_EQ(MaskHandScene::endFieldOfView(72.0), 5.0);
}

// ---- Member paths ----

TEST(MemberPaths, AreSixOpenPathsOfFixedLengthTheSameOnEveryBuild) {
    for (int k = 0; k < kMemberPathCount; ++k) {
        SCOPED_TRACE(k);
        SplinePath a, b;
        b.points.assign(3, TaggedVec4{1, 9.0f, 9.0f, 9.0f});  // rebuilt from scratch
        b.count = 3;
        buildMemberPath(k, &a);
        buildMemberPath(k, &b);
        ASSERT_EQ(a.count, kMemberPathPoints);
        ASSERT_EQ(a.points.size(), size_t(kMemberPathPoints));
        EXPECT_FALSE(a.closed);
        EXPECT_EQ(a.mode, 0);
        EXPECT_EQ(a.arcLength, 0.0);
        EXPECT_TRUE(a.attributes.empty());
        ASSERT_EQ(b.points.size(), a.points.size());
        for (int v = 0; v < kMemberPathPoints; ++v) {
            const TaggedVec4& p = a.points[size_t(v)];
            ASSERT_EQ(p.x, b.points[size_t(v)].x);
            ASSERT_EQ(p.y, b.points[size_t(v)].y);
            ASSERT_EQ(p.z, 0.0f);
            ASSERT_EQ(p.tag, 1);
        }
    }
}

// The first 400 points lie on the wave itself: x = 12 s − 2.8, y = (0.5 s + 0.2) k +
// 2 sin(4.084… s − π/2) with s = 0.005 v.
TEST(MemberPaths, StartOnTheWave) {
    for (int k = 0; k < kMemberPathCount; ++k) {
        SplinePath path;
        buildMemberPath(k, &path);
        for (int v : {0, 1, 57, 200, 399}) {
            const double s = 0.005 * v;
            const double y = (0.5 * s + 0.2) * k + 2.0 * std::sin(4.084070449666731 * s - kPi / 2);
            EXPECT_NEAR(path.points[size_t(v)].x, 12.0 * s - 2.8, 1e-5) << k << " " << v;
            EXPECT_NEAR(path.points[size_t(v)].y, y, 1e-5) << k << " " << v;
        }
    }
}

// Past point 1,000 the wave has faded and every step is 0.06 long, heading the way the sum of
// the bend terms reached so far turns it. At the end every term is at its cap; path 2 adds its
// swing sin((6499 − 5200)·0.01·π).
TEST(MemberPaths, EndHeadingIsTheSumOfTheBendCaps) {
    const double swing = std::sin((6499 - 5200) * 0.01 * kPi);
    const double heading[kMemberPathCount] = {
        -kPi / 2 - kPi + 1.5 * kPi + kPi / 2 - kPi + kPi / 2,
        kPi + kPi / 2 + kPi / 2 - kPi,
        kPi + kPi / 2 + kPi + kPi / 2 + 1.5 * kPi - kPi / 2 - kPi / 2 + swing,
        kPi + kPi / 2 - kPi / 2,
        kPi + kPi / 2 + kPi / 2 - kPi - kPi / 2,
        kPi + kPi - kPi + kPi - kPi + kPi,
    };
    for (int k = 0; k < kMemberPathCount; ++k) {
        SCOPED_TRACE(k);
        SplinePath path;
        buildMemberPath(k, &path);
        const TaggedVec4 d = path.points[6499] - path.points[6498];
        EXPECT_NEAR(std::hypot(d.x, d.y), 0.06, 2e-4);
        EXPECT_NEAR(d.x, 0.06 * std::cos(heading[k]), 2e-4);
        EXPECT_NEAR(d.y, 0.06 * std::sin(heading[k]), 2e-4);
    }
}

TEST(MemberPaths, BendTermsTurnOnlyPastTheirTests) {
    double turns[8];
    // Paths 1-3: the term of 1,700 is tested from 1,600, so between 1,601 and 1,700 it is
    // active and turns by nothing.
    for (int k : {1, 2, 3}) {
        const int before = memberBendTurns(k, 1600, turns);
        EXPECT_EQ(before, 1);  // only the term of 800
        const int during = memberBendTurns(k, 1650, turns);
        ASSERT_EQ(during, 2);
        EXPECT_EQ(turns[1], 0.0);
        EXPECT_NEAR(turns[0], kPi, 1e-12);
        memberBendTurns(k, 1750, turns);
        EXPECT_NEAR(turns[1], 0.6, 1e-12);
    }
    // Path 0: nothing up to 400, then −0.01 per point.
    EXPECT_EQ(memberBendTurns(0, 400, turns), 0);
    ASSERT_EQ(memberBendTurns(0, 450, turns), 1);
    EXPECT_NEAR(turns[0], -0.5, 1e-12);
    // Path 2's swing after 5,200.
    const int n = memberBendTurns(2, 5250, turns);
    EXPECT_NEAR(turns[n - 1], std::sin(50 * 0.01 * kPi), 1e-12);
    EXPECT_EQ(memberBendTurns(7, 100, turns), 0);
}

// ---- Camera and light ----

TEST(MaskHandCamera, KeysAtChosenTimes) {
    auto scene = makeScene();
    scene->buildMemberPaths();
    EngineContext* ctx = &engineContext;
    const CameraPose saved = ctx->camera;

    // At 0 s: straight down from 5 above (−4.2, 6).
    EXPECT_EQ(scene->setCameraKeys(ctx, 0.0), 0.0);
    EXPECT_FLOAT_EQ(ctx->camera.eye.x, -4.2f);
    EXPECT_FLOAT_EQ(ctx->camera.eye.y, 6.0f);
    EXPECT_FLOAT_EQ(ctx->camera.eye.z, 5.0f);
    EXPECT_FLOAT_EQ(ctx->camera.centre.z, 0.0f);

    // At 45 s the path key holds alone: looking straight down onto path 2's point, 9.5 above.
    scene->setCameraKeys(ctx, 45.0);
    const int i = MaskHandScene::pathKeyIndex(45.0, kMemberPathPoints);
    const TaggedVec4 p = scene->memberPaths[2].points[size_t(i)];
    EXPECT_NEAR(ctx->camera.centre.x, p.x, 1e-4);
    EXPECT_NEAR(ctx->camera.centre.y, p.y, 1e-4);
    EXPECT_NEAR(ctx->camera.eye.z, 9.5, 1e-4);
    EXPECT_NEAR(ctx->camera.eye.y, p.y, 1e-4);

    // After 71 s the end pose replaces the rest: along −x at the height of the hand.
    const double zoom = scene->setCameraKeys(ctx, 72.0);
    EXPECT_EQ(zoom, 0.0);
    EXPECT_FLOAT_EQ(ctx->camera.eye.y, 21.8f);
    EXPECT_FLOAT_EQ(ctx->camera.centre.x, 50.0f);
    EXPECT_GT(scene->setCameraKeys(ctx, 75.0), 0.0);

    // The camera was the context's before each frame's keys.
    scene->setCameraKeys(ctx, 10.0);
    EXPECT_FLOAT_EQ(scene->cameraCopy.centre.x, 50.0f);
    ctx->camera = saved;
}

TEST(MaskHandCamera, PathIndexStaysOnThePath) {
    // 200 + 20 sin 2t + 224 max(0, t − 36), cut to a whole index, then after 60 s 2 (3 (t − 60))²
    // more: at 0 s 200; at 36 s 200 + 20 × 0.253823 (sin 72) = 205.08; at 61 s
    // 200 + 20 × 0.498713 (sin 122) + 5600 = 5809.97, cut to 5809, and 18 more.
    EXPECT_EQ(MaskHandScene::pathKeyIndex(0.0, 6500), 200);
    EXPECT_EQ(MaskHandScene::pathKeyIndex(36.0, 6500), 205);
    EXPECT_EQ(MaskHandScene::pathKeyIndex(61.0, 6500), 5827);
    for (double t : {59.0, 64.0, 78.5, 1e6, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        const int i = MaskHandScene::pathKeyIndex(t, 6500);
        EXPECT_GE(i, 0) << t;
        EXPECT_LE(i, 6499) << t;
    }
    EXPECT_EQ(MaskHandScene::pathKeyIndex(100.0, 1), 0);
    EXPECT_EQ(MaskHandScene::pathKeyIndex(100.0, 0), 0);
}

TEST(MaskHandCamera, LightSitsOnASphereOf23) {
    CameraPose camera;
    camera.set(10.0, -4.0, 3.0, 0, 0, 0, 0, 0, 1);
    const CameraPose light = MaskHandScene::lightPoseFor(camera);
    EXPECT_NEAR(std::sqrt(light.eye.dot(light.eye)), 23.0, 1e-4);
    EXPECT_NEAR(light.eye.x / light.eye.y, 2.0 / -4.0, 1e-5);  // moved 8 along −x first
    EXPECT_FLOAT_EQ(light.centre.x, camera.centre.x);
}

// ---- Layer windows ----

TEST(MaskHandLayers, BeatDustAndRibbonWindows) {
    for (double demo : {0.0, 12.3, 40.7}) {
        EXPECT_EQ(MaskHandScene::beatPulse(34.9, demo), 0.0);
        EXPECT_EQ(MaskHandScene::beatPulse(63.0, demo), 0.0);
        EXPECT_EQ(MaskHandScene::beatPulse(70.0, demo), 0.0);
    }
    // At 0.55 / (8π/3) s of demo time the cosine peaks: 0.09 at full strength.
    EXPECT_NEAR(MaskHandScene::beatPulse(50.0, 0.55 / 8.377580409572781), 0.09, 1e-12);

    EXPECT_EQ(MaskHandScene::dustCount(19.0), 0);
    EXPECT_EQ(MaskHandScene::dustCount(20.0), 0);
    EXPECT_EQ(MaskHandScene::dustCount(20.5), 1300);
    EXPECT_EQ(MaskHandScene::dustCount(40.0), 2600);
    EXPECT_EQ(MaskHandScene::dustCount(63.5), 1300);  // the count ramps down over 63..64 s
    EXPECT_EQ(MaskHandScene::dustCount(64.0), 0);
    EXPECT_EQ(MaskHandScene::dustCount(70.0), 0);

    struct Case {
        double t;
        int k;
        int first;
        int last;
    };
    // last = 300 f + trunc(6200 · 0.03485 · a), first = trunc(72 · max(0, a + t − 46)),
    // a = max(0, t − 35.6), f = clamp((t − 20 − 0.4 k) · 0.3, 0, 1).
    const Case cases[] = {
        {20.0, 0, 0, 0},        // f = 0: nothing yet beyond point 0
        {21.0, 0, 0, 90},       // f = 0.3
        {36.0, 0, 0, 386},      // 300 + trunc(86.43)
        {58.0, 2, 2476, 5139},  // 300 + trunc(4839.98), trunc(72 · 34.4)
        {78.0, 5, 5356, 6490},  // capped at n − 10
    };
    for (const Case& c : cases) {
        const MaskHandScene::IndexRange r = MaskHandScene::ribbonRange(c.t, c.k, 6500);
        EXPECT_EQ(r.first, c.first) << c.t;
        EXPECT_EQ(r.last, c.last) << c.t;
    }
    EXPECT_LT(MaskHandScene::ribbonRange(40.0, 0, 0).last, 0);
}

TEST(MaskHandLayers, FishFrameStaysWithinTheLoadedSeries) {
    EXPECT_EQ(MaskHandScene::fishFrame(0.0), 0);
    EXPECT_EQ(MaskHandScene::fishFrame(-3.0), 0);
    EXPECT_EQ(MaskHandScene::fishFrame(0.5), 10);
    EXPECT_EQ(MaskHandScene::fishFrame(0.96), 19);
    EXPECT_EQ(MaskHandScene::fishFrame(1.0), 19);  // trunc(20 · 1) would be frame 20, unloaded
    EXPECT_EQ(MaskHandScene::fishFrame(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(MaskHandLayers, SmearOnlyInsideItsWindows) {
    EXPECT_FALSE(MaskHandScene::smearAt(10.0, 0.0, 1.0).on);
    EXPECT_FALSE(MaskHandScene::smearAt(50.0, 0.0, 0.0).on);  // no roll, no smear
    const MaskHandScene::Smear roll = MaskHandScene::smearAt(49.0 + 0.5 / 0.6, 0.0, 0.5);
    EXPECT_TRUE(roll.on);
    EXPECT_EQ(roll.amount, 0.9);  // 9000 · 0.5 · 0.1, clamped
    EXPECT_FALSE(MaskHandScene::smearAt(66.0, 0.0, 1.0).on);
    const MaskHandScene::Smear zoom = MaskHandScene::smearAt(75.0, 0.1, 0.0);
    EXPECT_TRUE(zoom.on);
    EXPECT_NEAR(zoom.amount, 0.7 * 0.017, 1e-12);
}

TEST(MaskHandInit, RandomTablesAfterTheirSeeds) {
    auto scene = makeScene();
    scene->fillRandomValues();
    ReferenceLcg reference(234234);
    for (int i = 0; i < 1000; ++i) reference.unit();
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(scene->randomValuesA[i], reference.unit()) << i;
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(scene->randomValuesB[i], reference.unit()) << i;
}

// ---- Motions, windows, fades and seeds, worked by hand ----

// The scene's timing curves, written out from their definitions: the ease
// pow(1 − pow((cos πx + 1)/2, (p − 1)/2 + 1), p) and the damped sine
// (1 − t)^decay · sin(t·frequency·π + min(28 t, 1) + 0.5), 0 below t = 0.0001.
double easeOf(double x, double p) {
    return std::pow(1.0 - std::pow((std::cos(kPi * x) + 1.0) * 0.5, (p - 1.0) * 0.5 + 1.0), p);
}

double dampedSineOf(double t, double decay, double frequency) {
    if (t < 0.0001) return 0.0;
    return std::pow(1.0 - t, decay) * std::sin(t * frequency * kPi + std::min(28.0 * t, 1.0) + 0.5);
}

// A ring of segment `segment` of the trunk of the tree just grown (its near ring, or its far
// one): the trunk is the first call and emits its tube last, eight segments of kBranchSides + 1
// pairs of vertices, near then far; the mean of a ring is the point it lies round.
TaggedVec4 trunkRing(int segment, bool far) {
    const std::vector<BatchVertex>& v = branchTreeGeometry.tubes.vertices();
    const size_t perSegment = 2 * (kBranchSides + 1);
    const size_t first = v.size() - size_t(kBranchSteps - segment) * perSegment;
    TaggedVec4 sum{1, 0.0f, 0.0f, 0.0f};
    for (int s = 0; s < kBranchSides; ++s) {
        const float* p = v[first + 2 * size_t(s) + (far ? 1 : 0)].position;
        sum = sum + TaggedVec4{1, p[0], p[1], p[2]};
    }
    return sum * float(1.0 / kBranchSides);
}

// How far the trunk's second point lies from where the first two values of `seed` put it: the
// first step d = p1 − p0 turned by (0.8·u2 − 0.4, 0.05, 0.3·u1 − 0.15) (no wobble at depth 0).
double trunkOffFromSeed(uint32_t seed) {
    ReferenceLcg reference(seed);
    const double u1 = reference.unit(), u2 = reference.unit();
    const TaggedVec4 p0 = trunkRing(0, false), p1 = trunkRing(0, true);
    TaggedVec4 d = p1 - p0;
    const double a = 0.8 * u2 - 0.4, b = 0.05, c = 0.3 * u1 - 0.15;
    rotateByEulerAngles(&d, &a, &b, &c);
    const TaggedVec4 off = trunkRing(1, true) - (p1 + d);
    return std::sqrt(off.dot(off));
}

// The n-th unit value (counting from 1) the reference generator gives after `seed`.
double nthUnit(uint32_t seed, int n) {
    ReferenceLcg reference(seed);
    for (int i = 1; i < n; ++i) reference.unit();
    return reference.unit();
}

// What a row gives for an element its layout does not have: no value passes against it.
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

double elementOf(const std::vector<double>& layout, size_t i) {
    return i < layout.size() ? layout[i] : kMissing;
}

// One check of the table: what the scene gives at local time t against the value worked by
// hand from the scene's numbers.
struct TimelineRow {
    const char* what;
    double t;
    std::function<double(double t)> value;
    double expected;
    double tolerance;
};

TEST(MaskHandTimeline, MotionsWindowsFadesAndSeeds) {
    using Layer = MaskHandScene::Layer;
    auto scene = makeScene();
    scene->buildMemberPaths();
    EngineContext* ctx = &engineContext;
    const CameraPose saved = ctx->camera;
    const auto eye = [&](int axis) {
        return [&, axis](double t) {
            scene->setCameraKeys(ctx, t);
            const TaggedVec4& e = ctx->camera.eye;
            return double(axis == 0 ? e.x : axis == 1 ? e.y : e.z);
        };
    };
    const auto centre = [&](int axis) {
        return [&, axis](double t) {
            scene->setCameraKeys(ctx, t);
            return double(axis == 0 ? ctx->camera.centre.x : ctx->camera.centre.y);
        };
    };
    const auto shown = [](Layer layer) {
        return [layer](double t) { return MaskHandScene::layerShown(layer, t) ? 1.0 : 0.0; };
    };
    const auto ribbon = [](int k) {
        return [k](double t) { return MaskHandScene::ribbonShown(k, t) ? 1.0 : 0.0; };
    };
    // Path 0 bent as at t, on a scene of its own (the camera reads path 0).
    auto bent = makeScene();
    bent->buildMemberPaths();
    const auto bentZ = [&](int point) {
        return [&, point](double t) {
            MaskHandFrame f;
            f.scene = bent.get();
            f.t = t;
            mask_hand_layers::bendPathEnd(f);
            return double(bent->memberPaths[0].points[size_t(point)].z);
        };
    };
    // The path key's points at 58 s: index trunc(200 + 20 sin 116 + 224·22) = trunc(5132.73)
    // on paths 2 and 0, m = ease(c(4·0.21), 2).
    const double m58 = easeOf(0.84, 2.0);
    const TaggedVec4 p2 = scene->memberPaths[2].points[5132],
                     p0 = scene->memberPaths[0].points[5132];
    // The turning key at 65 and 70 s (weight 1, a = 1, g = 1): b = ease(c((t − 63.5)·0.09), 2),
    // h = 0.5 ease(c((t − 62.7)·0.25), 1), φ = −0.1 (t − 65), radius 2b + 8.
    const double b65 = easeOf(1.5 * 0.09, 2.0), b70 = easeOf(6.5 * 0.09, 2.0);
    const double h65 = 0.5 * easeOf(2.3 * 0.25, 1.0);
    // The end pose: e = ease(c((t − 55.8)·0.02), 2) and e' = e + 0.16 trunc(u),
    // u = (t − 72.5133)·2/3: 0 at 72 s, trunc(2.99) = 2 at 77 s.
    const double e72 = easeOf(16.2 * 0.02, 2.0), e77 = easeOf(21.2 * 0.02, 2.0) + 0.32;
    // Dust sprite 0's pulse (1.01 sin(0.75 t))^10.
    const auto pulse = [](double t) { return std::pow(1.01 * std::sin(0.75 * t), 10.0); };
    // The beat's cosine at its peak: demo time 0.55 / (8π/3).
    const double peak = 0.55 / 8.377580409572781;

    const std::vector<TimelineRow> rows = {
        // Camera. Up to 16 s only the first pose: eye (0.3 t − 4.2, 6/(4t + 1) −
        // sin²(π c(0.1 t)) − 1.8 ease(c((t − 3)·0.1), 2), 5): it slides right and down.
        {"first pose, eye x", 2.0, eye(0), 0.3 * 2.0 - 4.2, 1e-5},
        {"first pose, eye x", 14.0, eye(0), 0.3 * 14.0 - 4.2, 1e-5},
        {"first pose, eye y", 2.0, eye(1), 6.0 / 9.0 - std::pow(std::sin(0.2 * kPi), 2.0), 1e-5},
        {"first pose, eye y", 14.0, eye(1), 6.0 / 57.0 - 1.8, 1e-5},
        // 21 to 34 s the trees' key alone: eye (4 − 2q², 2 + 0.1 (t − 15) + (0.4 (t − 32))³, 6),
        // q = c2((t − 33)·0.5): it climbs, and turns left after 33 s.
        {"trees' key, eye y", 25.0, eye(1), 2.0 + 0.1 * 10.0, 1e-4},
        {"trees' key, eye y", 33.5, eye(1), 2.0 + 0.1 * 18.5 + std::pow(0.4 * 1.5, 3.0), 1e-4},
        {"trees' key, eye x", 33.5, eye(0), 4.0 - 2.0 * 0.25 * 0.25, 1e-4},
        // The path key alone from 38.2 s: 13.5 − 4 ease(c((t − 36)·0.15), 3) + 4.5 c((t − 52)·0.2)
        // − 5m above the path, sinking to 9.5 and rising again as it nears path 0.
        {"path key, eye z", 40.0, eye(2), 13.5 - 4.0 * easeOf(0.6, 3.0), 1e-4},
        {"path key, eye z", 58.0, eye(2), 13.5 - 4.0 + 4.5 - 5.0 * m58, 1e-4},
        {"path key, centre x", 58.0, centre(0), p2.x + (p0.x - p2.x) * m58, 1e-3},
        {"path key, centre y", 58.0, centre(1), p2.y + (p0.y - p2.y) * m58, 1e-3},
        // The turning key alone from 63.9 s, circling (76 − 4, 20) the other way round as φ
        // falls: eye x 72 + R sin φ, y 20 + R cos φ + 0.4 (the lift of 59 s).
        {"turning key, eye x", 65.0, eye(0), 72.0, 1e-4},
        {"turning key, eye x", 70.0, eye(0), 72.0 + (2.0 * b70 + 8.0) * std::sin(-0.5), 1e-4},
        {"turning key, eye y", 65.0, eye(1), 20.0 + 2.0 * b65 + 8.0 + 0.4, 1e-4},
        {"turning key, eye y", 70.0, eye(1), 20.0 + (2.0 * b70 + 8.0) * std::cos(-0.5) + 0.4, 1e-4},
        {"turning key, eye z", 65.0, eye(2), 0.5 + 8.0 - 3.8 - 1.2 + 7.0 - 7.0 * h65, 1e-4},
        // After 71 s the end pose: eye (85 − 10.5 e', 21.8, −1.2 − 2.6 e'), drawing back.
        {"end pose, eye x", 72.0, eye(0), 85.0 - 10.5 * e72, 1e-4},
        {"end pose, eye x", 77.0, eye(0), 85.0 - 10.5 * e77, 1e-4},
        {"end pose, eye z", 77.0, eye(2), -1.2 - 2.6 * e77, 1e-4},
        // The landing's shake: 0.072 dampedSine(c(t − 63), 2, 5), one way then the other.
        {"shake", 63.3, MaskHandScene::shakeAngle, 0.072 * dampedSineOf(0.3, 2.0, 5.0), 1e-12},
        {"shake", 63.8, MaskHandScene::shakeAngle, 0.072 * dampedSineOf(0.8, 2.0, 5.0), 1e-12},
        {"shake", 62.9, MaskHandScene::shakeAngle, 0.0, 0.0},

        // The sun leaves to the left after 33.5 s: x = −3.2 − min(20.4, (0.75 (t − 33.5))³).
        {"sun x", 34.5, MaskHandScene::sunX, -3.2 - 0.75 * 0.75 * 0.75, 1e-12},
        {"sun x", 37.0, MaskHandScene::sunX, -3.2 - std::pow(0.75 * 3.5, 3.0), 1e-12},
        // The rays turn by 0.05 t: ray i at i·π/4 + 0.4 + 0.05 t.
        {"ray 0", 10.0, [](double t) { return MaskHandScene::rayAngle(0, t); }, 0.4 + 0.5, 1e-12},
        {"ray 2", 60.0, [](double t) { return MaskHandScene::rayAngle(2, t); },
         kPi / 2.0 + 0.4 + 3.0, 1e-12},
        // The ribbons fan apart over 35-37.5 s: (k − 3)·0.4 c((t − 35)·0.4); the grey ones ride
        // 0.4 j c(…) − 0.2.
        {"ribbon 0's fan", 35.5, [](double t) { return MaskHandScene::ribbonFan(0, t); },
         -3.0 * 0.4 * 0.2, 1e-12},
        {"ribbon 0's fan", 37.0, [](double t) { return MaskHandScene::ribbonFan(0, t); },
         -3.0 * 0.4 * 0.8, 1e-12},
        {"grey ribbon 5's lift", 36.0,
         [](double t) { return MaskHandScene::greyRibbonLift(5, t); }, 2.0 * 0.4 - 0.2, 1e-12},
        {"grey ribbon 5's lift", 38.0,
         [](double t) { return MaskHandScene::greyRibbonLift(5, t); }, 2.0 - 0.2, 1e-12},
        // Path 0's end bends down after 61 s: point 5900 + 171 (sin(π/2) = 1, the edge factor 1)
        // to −20 ease(c((t − 60.6 − 0.5)·0.19), 5); the dive's point 6300 + 100 (x = 100/400)
        // rises after 71 s: 0.5 c((t − 71)·0.1) − 1.4 − 0.56·20·sin(π/4).
        {"bend of path 0", 63.0, bentZ(6071), -20.0 * easeOf(1.9 * 0.19, 5.0), 1e-4},
        {"bend of path 0", 70.0, bentZ(6071), -20.0, 1e-4},
        {"dive of path 0", 72.0, bentZ(6400), 0.05 - 1.4 - 11.2 * std::sin(kPi / 4.0), 1e-4},
        {"dive of path 0", 78.0, bentZ(6400), 0.35 - 1.4 - 11.2 * std::sin(kPi / 4.0), 1e-4},
        // Up to 71 s the dive is −0.56·21.6·sin(πx)·min(2, 4x), x = 100/(500 − 5g), g the bend
        // of its last point: 0 at 61.3 s (x = 0.2), 20 at 70.7 s (x = 0.25).
        {"dive of path 0", 61.3, bentZ(6400), -0.56 * 21.6 * 0.8 * std::sin(kPi / 5.0), 1e-4},
        {"dive of path 0", 70.7, bentZ(6400), -0.56 * 21.6 * std::sin(kPi / 4.0), 1e-4},
        // The knife falls from 16.6 over 62.5-63.1 s: 18 − 18 g² − 1.4, g = c((t − 62.5)·1.7);
        // it shivers by (w + 0.05) sin((t − 66)·34)·0.06, w = 1 − ease(c((t − 65)·0.55), 2).
        {"knife's height", 62.6, MaskHandScene::knifeHeight, 16.6 - 18.0 * 0.17 * 0.17, 1e-9},
        {"knife's height", 63.0, MaskHandScene::knifeHeight, 16.6 - 18.0 * 0.85 * 0.85, 1e-9},
        {"knife's shiver", 66.05, MaskHandScene::knifeShiver,
         (1.0 - easeOf(1.05 * 0.55, 2.0) + 0.05) * std::sin(0.05 * 34.0) * 0.06, 1e-12},
        {"knife's shiver", 67.5, MaskHandScene::knifeShiver,
         0.05 * std::sin(1.5 * 34.0) * 0.06, 1e-12},

        // Fades. The dusk: (1 − 0.22 c((t − 0.9)·0.15))(1 − c((t − 37)·0.1)).
        {"dusk", 0.5, MaskHandScene::duskLevel, 1.0, 1e-12},
        {"dusk", 4.0, MaskHandScene::duskLevel, 1.0 - 0.22 * 0.465, 1e-12},
        {"dusk", 42.0, MaskHandScene::duskLevel, 0.78 * 0.5, 1e-12},
        {"dusk", 47.5, MaskHandScene::duskLevel, 0.0, 1e-12},
        // Dust sprite i: (1 + 0.2 (1.01 sin(0.75 t + 0.033 i))^10) (c((t − 21 − i/875)·0.2) −
        // c((t − 56)·0.15)): sprite 875 starts at 22 s; all are out by 62.67 s.
        {"dust 0", 23.5, [](double t) { return MaskHandScene::dustLevel(0, t); },
         (1.0 + 0.2 * pulse(23.5)) * 0.5, 1e-9},
        {"dust 0", 59.3, [](double t) { return MaskHandScene::dustLevel(0, t); },
         (1.0 + 0.2 * pulse(59.3)) * (1.0 - 3.3 * 0.15), 1e-9},
        {"dust 875", 21.9, [](double t) { return MaskHandScene::dustLevel(875, t); }, 0.0, 1e-12},
        {"dust 875", 22.5, [](double t) { return MaskHandScene::dustLevel(875, t); },
         (1.0 + 0.2 * std::pow(1.01 * std::sin(0.75 * 22.5 + 0.033 * 875), 10.0)) * 0.1, 1e-9},
        {"dust 0", 62.5, [](double t) { return MaskHandScene::dustLevel(0, t); },
         (1.0 + 0.2 * pulse(62.5)) * 0.025, 1e-9},
        {"dust 0", 63.0, [](double t) { return MaskHandScene::dustLevel(0, t); }, 0.0, 1e-12},
        // The beat pulse, just inside its edges: 0.09 at the cosine's peak times
        // c((t − 35)·0.5) − c((t − 61)·0.5).
        {"beat", 35.6, [&](double t) { return MaskHandScene::beatPulse(t, peak); }, 0.09 * 0.3,
         1e-9},
        {"beat", 62.4, [&](double t) { return MaskHandScene::beatPulse(t, peak); }, 0.09 * 0.3,
         1e-9},
        // The grey ribbons: six until 60 s, then trunc(6 − 6 c((t − 60)·0.5)).
        {"grey ribbons", 59.9, [](double t) { return MaskHandScene::greyRibbonCount(t); }, 6.0, 0.0},
        {"grey ribbons", 61.0, [](double t) { return MaskHandScene::greyRibbonCount(t); }, 3.0, 0.0},
        // Their grey: c((t − 37)·0.6) − c(t − 62).
        {"grey ribbons' grey", 37.5, MaskHandScene::greyRibbonLevel, 0.3, 1e-12},
        {"grey ribbons' grey", 61.5, MaskHandScene::greyRibbonLevel, 1.0, 1e-12},
        {"grey ribbons' grey", 62.5, MaskHandScene::greyRibbonLevel, 0.5, 1e-12},
        // Stars: c((t − 61)·1.5)·1100 of them. The sky: c((t − 63)·0.19), drawn above 0.001.
        {"stars", 61.0, [](double t) { return MaskHandScene::starCount(t); }, 0.0, 0.0},
        {"stars", 61.5, [](double t) { return MaskHandScene::starCount(t); }, 825.0, 0.0},
        {"sky", 62.9, MaskHandScene::skyLevel, 0.0, 0.0},
        {"sky", 64.0, MaskHandScene::skyLevel, 0.19, 1e-12},
        // The second tree's leaves come out over 17.2-18.2 s; strand j grows from 22 + j s to
        // 150 quads over 5 s.
        {"leaves", 17.1, MaskHandScene::leafShade, 0.0, 0.0},
        {"leaves", 17.7, MaskHandScene::leafShade, 0.5, 1e-12},
        {"strand 0", 21.9, [](double t) { return MaskHandScene::strandLength(0, t); }, 0.0, 0.0},
        {"strand 0", 24.5, [](double t) { return MaskHandScene::strandLength(0, t); }, 75.0, 0.0},
        {"strand 2", 24.5, [](double t) { return MaskHandScene::strandLength(2, t); }, 15.0, 0.0},
        // The glass: 0.6 − 0.6 c((t − 73)·0.07).
        {"glass", 72.9, MaskHandScene::glassStrength, 0.6, 1e-12},
        {"glass", 78.0, MaskHandScene::glassStrength, 0.6 - 0.6 * 0.35, 1e-12},
        // The composite's glows: (0.3 e + 0.25) c((t − 0.4)·0.7), e = c((t − 65)·0.2) −
        // c((t − 71)·0.25), 0.2 after 71 s; the second 0.3 e. The veil: ease(c((t − 75.5)·0.33), 1).
        {"glow", 0.3, MaskHandScene::glowLevel, 0.0, 0.0},
        {"glow", 1.1, MaskHandScene::glowLevel, 0.25 * 0.49, 1e-12},
        {"glow", 68.0, MaskHandScene::glowLevel, 0.3 * 0.6 + 0.25, 1e-12},
        {"glow", 70.7, MaskHandScene::glowLevel, 0.55, 1e-12},
        {"glow", 72.0, MaskHandScene::glowLevel, 0.2, 0.0},
        {"second glow", 68.0, MaskHandScene::secondGlowLevel, 0.3 * 0.6, 1e-12},
        {"veil", 75.4, MaskHandScene::veilLevel, 0.0, 0.0},
        {"veil", 77.0, MaskHandScene::veilLevel, (1.0 - std::cos(kPi * 1.5 * 0.33)) / 2.0, 1e-12},

        // Windows: 0.3 s inside and outside each edge.
        {"backdrop", 67.7, shown(Layer::Backdrop), 1.0, 0.0},
        {"backdrop", 68.3, shown(Layer::Backdrop), 0.0, 0.0},
        {"city and scribbles", 35.7, shown(Layer::City), 1.0, 0.0},
        {"city and scribbles", 36.3, shown(Layer::City), 0.0, 0.0},
        {"motes", 37.7, shown(Layer::Motes), 1.0, 0.0},
        {"motes", 38.3, shown(Layer::Motes), 0.0, 0.0},
        {"thin ribbons", 57.7, shown(Layer::EndRibbons), 0.0, 0.0},
        {"thin ribbons", 58.3, shown(Layer::EndRibbons), 1.0, 0.0},
        {"night sky", 60.7, shown(Layer::NightSky), 0.0, 0.0},
        {"night sky", 61.3, shown(Layer::NightSky), 1.0, 0.0},
        {"ribbon 0", 19.7, ribbon(0), 0.0, 0.0},
        {"ribbon 0", 20.3, ribbon(0), 1.0, 0.0},
        {"ribbon 0", 78.5, ribbon(0), 1.0, 0.0},
        {"ribbon 5", 57.7, ribbon(5), 1.0, 0.0},
        {"ribbon 5", 58.3, ribbon(5), 0.0, 0.0},
        {"ribbon 4", 60.7, ribbon(4), 1.0, 0.0},
        {"ribbon 4", 61.3, ribbon(4), 0.0, 0.0},
        {"ribbon 2", 61.6, ribbon(2), 1.0, 0.0},
        {"ribbon 2", 62.2, ribbon(2), 0.0, 0.0},
        {"guide lines", 36.7, shown(Layer::GuideLines), 0.0, 0.0},
        {"guide lines", 37.3, shown(Layer::GuideLines), 1.0, 0.0},
        {"guide lines", 62.7, shown(Layer::GuideLines), 1.0, 0.0},
        {"guide lines", 63.3, shown(Layer::GuideLines), 0.0, 0.0},
        {"grey ribbons", 36.7, shown(Layer::GreyRibbons), 0.0, 0.0},
        {"grey ribbons", 37.3, shown(Layer::GreyRibbons), 1.0, 0.0},
        {"grey ribbons", 61.7, shown(Layer::GreyRibbons), 1.0, 0.0},
        {"grey ribbons", 62.3, shown(Layer::GreyRibbons), 0.0, 0.0},
        {"spirals", 54.7, shown(Layer::Spirals), 0.0, 0.0},
        {"spirals", 55.3, shown(Layer::Spirals), 1.0, 0.0},
        {"spirals", 61.4, shown(Layer::Spirals), 1.0, 0.0},
        {"spirals", 62.0, shown(Layer::Spirals), 0.0, 0.0},
        {"ribbon cars", 38.7, shown(Layer::RibbonCars), 0.0, 0.0},
        {"ribbon cars", 39.3, shown(Layer::RibbonCars), 1.0, 0.0},
        {"ribbon cars", 60.7, shown(Layer::RibbonCars), 1.0, 0.0},
        {"ribbon cars", 61.3, shown(Layer::RibbonCars), 0.0, 0.0},
        {"wave cars", 36.7, shown(Layer::WaveCars), 1.0, 0.0},
        {"wave cars", 37.3, shown(Layer::WaveCars), 0.0, 0.0},
        {"house front", 39.7, shown(Layer::Facade), 1.0, 0.0},
        {"house front", 40.3, shown(Layer::Facade), 0.0, 0.0},
        {"first tree", 27.7, shown(Layer::FirstTree), 1.0, 0.0},
        {"first tree", 28.3, shown(Layer::FirstTree), 0.0, 0.0},
        {"fish", 27.9, shown(Layer::Fish), 1.0, 0.0},
        {"fish", 28.5, shown(Layer::Fish), 0.0, 0.0},
        {"second tree", 34.7, shown(Layer::SecondTree), 1.0, 0.0},
        {"second tree", 35.3, shown(Layer::SecondTree), 0.0, 0.0},
        {"tip lines", 34.6, shown(Layer::TipLines), 1.0, 0.0},
        {"tip lines", 35.2, shown(Layer::TipLines), 0.0, 0.0},
        {"bicycle and shop front", 40.7, shown(Layer::Bicycle), 1.0, 0.0},
        {"bicycle and shop front", 41.3, shown(Layer::Bicycle), 0.0, 0.0},
        {"wires and title's back", 37.7, shown(Layer::Wires), 1.0, 0.0},
        {"wires and title's back", 38.3, shown(Layer::Wires), 0.0, 0.0},
        {"title", 23.2, shown(Layer::Outlines), 0.0, 0.0},
        {"title", 23.8, shown(Layer::Outlines), 1.0, 0.0},
        {"title", 34.6, shown(Layer::Outlines), 1.0, 0.0},
        {"title", 35.2, shown(Layer::Outlines), 0.0, 0.0},
        {"knife", 60.4, shown(Layer::Knife), 0.0, 0.0},
        {"knife", 61.0, shown(Layer::Knife), 1.0, 0.0},
        {"hand", 61.2, shown(Layer::Hand), 0.0, 0.0},
        {"hand", 61.8, shown(Layer::Hand), 1.0, 0.0},
        {"second glow", 70.7, shown(Layer::SecondGlow), 1.0, 0.0},
        {"second glow", 71.3, shown(Layer::SecondGlow), 0.0, 0.0},

        // Seeds. The first 1,000 values of randomValuesA reseeded with 43232: 2u − 1 for the
        // generator's values 1 and 1000; value 1000 of the table keeps the 1,001st value of
        // 234234's run after its 1,000 discarded.
        {"randomValuesA[0] from 43232", 0.0,
         [&](double) {
             scene->fillRandomValues();
             scene->fillSignedValues();
             return scene->randomValuesA[0];
         },
         2.0 * ReferenceLcg(43232).unit() - 1.0, 0.0},
        {"randomValuesA[999] from 43232", 0.0, [&](double) { return scene->randomValuesA[999]; },
         [] {
             ReferenceLcg r(43232);
             for (int i = 0; i < 999; ++i) r.unit();
             return 2.0 * r.unit() - 1.0;
         }(),
         0.0},
        {"randomValuesA[1000] from 234234", 0.0, [&](double) { return scene->randomValuesA[1000]; },
         [] {
             ReferenceLcg r(234234);
             for (int i = 0; i < 2000; ++i) r.unit();
             return r.unit();
         }(),
         0.0},
        // Dust sprite 0 from randomValuesB: values 11,001 to 11,003 after 234234 (1,000
        // discarded, 10,000 for randomValuesA): x = 7 (2v − 1), half size 0.12 v + 0.2.
        {"dust sprite 0, x", 0.0, [&](double) { return scene->dustSprite(0).x; },
         [] {
             ReferenceLcg r(234234);
             for (int i = 0; i < 11000; ++i) r.unit();
             return 7.0 * (2.0 * r.unit() - 1.0);
         }(),
         1e-12},
        {"dust sprite 0, half size", 0.0, [&](double) { return scene->dustSprite(0).half; },
         [] {
             ReferenceLcg r(234234);
             for (int i = 0; i < 11002; ++i) r.unit();
             return 0.12 * r.unit() + 0.2;
         }(),
         1e-12},
        // The trees: the trunk's first turn takes the first two values of 23423 (the first
        // tree) and of 13433 (the second).
        {"first tree's trunk from 23423", 20.0,
         [](double t) {
             branchTreeGeometry = BranchTreeGeometry{};
             EXPECT_TRUE(mask_hand_layers::growFirstTree(t));
             return trunkOffFromSeed(23423);
         },
         0.0, 1e-5},
        {"second tree's trunk from 13433", 20.0,
         [](double t) {
             branchTreeGeometry = BranchTreeGeometry{};
             EXPECT_TRUE(mask_hand_layers::growSecondTree(t));
             return trunkOffFromSeed(13433);
         },
         0.0, 1e-5},
        // The motes: seeded with 24322, each of the 150 takes u, w and h in turn, less 0.5;
        // the last one's h is the 450th unit after 24322, less 0.5.
        {"motes from 24322, mote 149's h", 10.0,
         [](double t) {
             const std::vector<mask_hand_layers::MoteOffset> motes =
                 mask_hand_layers::moteOffsets(t);
             return motes.size() == 150 ? motes[149].h : kMissing;
         },
         nthUnit(24322, 450) - 0.5, 0.0},
        // The strands: 13425 with its first 1,000 values passed, one value r per tip, curl
        // 1 − (1 − r')² for r' = 2r − 1 above 0, −(1 − (1 + r')²) below; strand 1's takes the
        // 1,002nd unit.
        {"strands from 13425, strand 1's curl", 20.0,
         [](double t) { return elementOf(mask_hand_layers::strandCurls(t, 4), 1); },
         [] {
             const double r = 2.0 * nthUnit(13425, 1002) - 1.0;
             return r > 0.0 ? 1.0 - (1.0 - r) * (1.0 - r) : -(1.0 - (1.0 + r) * (1.0 + r));
         }(),
         1e-15},
        // The fish: 13425 again, its first 1,000 values passed; fish 3 wanders by the 1,004th
        // unit.
        {"fish from 13425, fish 3's wander", 20.0,
         [](double t) { return elementOf(mask_hand_layers::fishWanders(t, 4), 3); },
         nthUnit(13425, 1004), 0.0},
        // The tip lines: 13423, bend 0.4 (u − 0.5) per line; line 2 bends by the third unit.
        {"tip lines from 13423, line 2's bend", 20.0,
         [](double t) { return elementOf(mask_hand_layers::tipLineBends(t, 8), 2); },
         0.4 * (nthUnit(13423, 3) - 0.5), 1e-15},
        // The spirals: 23423, band s at 2πs/3 plus one unit; band 2 takes the third unit.
        {"spirals from 23423, band 2's phase", 58.0,
         [&](double t) {
             return elementOf(mask_hand_layers::spiralPhases(t, scene->memberPaths[0]), 2);
         },
         4.0 * kPi / 3.0 + nthUnit(23423, 3), 1e-12},
        // The stars go on from the thin ribbons' seed 23439: star k's direction is
        // (2u₂ − 1, 2u₁ − 1, 2u₃ − 1) of units 3k + 1..3k + 3, made unit length; star 1 takes
        // units 4..6.
        {"stars from 23439, star 1's x", 0.0,
         [](double) {
             seedRandom(mask_hand_layers::kEndRibbonSeed);
             const std::vector<TaggedVec4> stars = mask_hand_layers::starDirections(2);
             return stars.size() == 2 ? double(stars[1].x) : kMissing;
         },
         [] {
             const double y = 2.0 * nthUnit(23439, 4) - 1.0, x = 2.0 * nthUnit(23439, 5) - 1.0,
                          z = 2.0 * nthUnit(23439, 6) - 1.0;
             return x / std::sqrt(x * x + y * y + z * z);
         }(),
         1e-6},
        // The title: 234234, three values per point of each outline in turn (x, y, drift), the
        // drift 0.7·0.0026·(t − 27)·i·(u − 0.5) at point i; on two outlines of two points,
        // point 1 of the second drifts by the 12th unit, at 30 s 0.7·0.0026·3·(u − 0.5).
        {"title from 234234, outline 1's point 1's drift", 30.0,
         [](double t) {
             SplinePath outline;
             outline.points = {TaggedVec4{1, 0.0f, 0.0f, 0.0f}, TaggedVec4{1, 10.0f, 0.0f, 0.0f}};
             outline.count = 2;
             const std::vector<mask_hand_layers::OutlineJitter> jitter =
                 mask_hand_layers::outlineJitter(t, {outline, outline});
             return jitter.size() == 4 ? jitter[3].drift : kMissing;
         },
         0.7 * 0.0026 * 3.0 * (nthUnit(234234, 12) - 0.5), 1e-15},
    };
    for (const TimelineRow& row : rows)
        EXPECT_NEAR(row.value(row.t), row.expected, row.tolerance) << row.what << " at " << row.t;
    ctx->camera = saved;
    branchTreeGeometry = BranchTreeGeometry{};
    branchTipPositions.clear();
    branchTipDirections.clear();
}

// ---- Trees ----

class BranchTree : public ::testing::Test {
  protected:
    void SetUp() override {
        branchTipPositions.clear();
        branchTipDirections.clear();
        branchTreeGeometry = BranchTreeGeometry{};
        branchShade = 1.0;
    }
    // True when the generator now continues as it does after `count` draws from `seed`.
    static bool tookExactly(uint32_t seed, int count) {
        const int next[2] = {nextRandom(), nextRandom()};
        seedRandom(seed);
        for (int i = 0; i < count; ++i) nextRandom();
        const int expected[2] = {nextRandom(), nextRandom()};
        return next[0] == expected[0] && next[1] == expected[1];
    }
    static constexpr TaggedVec4 kStart{1, 0.0f, 0.0f, 0.0f};
    static constexpr TaggedVec4 kUp{1, 0.0f, 0.3f, 0.0f};
};

// Depths 0 to 2 grow three children, depths 3 and 4 only their third, depth 5 returns: 1 + 3 +
// 9 + 27 + 27 branches, each of eight tube segments; the calls at depths 3 and 4 (54 of them)
// each leave a pair of leaves; each branch takes 16 values of the generator, each leaf pair 2.
TEST_F(BranchTree, RecursionDepthAndCounts) {
    seedRandom(23423);
    growBranchTree(1.0, kStart, kUp, 0, 0.5);
    EXPECT_EQ(branchTreeGeometry.branches, 67);
    EXPECT_EQ(branchTreeGeometry.tubes.primitiveCount(), 67 * kBranchSteps);
    EXPECT_EQ(branchTreeGeometry.tubes.vertexCount(), 67 * kBranchSteps * 2 * (kBranchSides + 1));
    EXPECT_EQ(branchTreeGeometry.leafClusters, 54);
    EXPECT_EQ(branchTreeGeometry.leaves.vertexCount(), 54 * 2 * 4);
    EXPECT_EQ(branchTipPositions.size(), kMaxBranchTips);
    EXPECT_EQ(branchTipDirections.size(), kMaxBranchTips);
    EXPECT_TRUE(tookExactly(23423, 67 * 16 + 54 * 2));
}

TEST_F(BranchTree, DeepCallsGrowOnlyTheirLastChild) {
    struct Case {
        int depth;
        int branches;
        int leafClusters;
    };
    for (const Case c : {Case{5, 0, 0}, Case{4, 1, 1}, Case{3, 2, 2}, Case{2, 1 + 3 + 3, 6}}) {
        SetUp();
        seedRandom(1);
        growBranchTree(0.0, kStart, kUp, c.depth, 1.0);
        EXPECT_EQ(branchTreeGeometry.branches, c.branches) << c.depth;
        EXPECT_EQ(branchTreeGeometry.leafClusters, c.leafClusters) << c.depth;
    }
}

TEST_F(BranchTree, SameSeedSameTreeAndTipsStayAtEight) {
    seedRandom(13433);
    growBranchTree(2.0, kStart, kUp, 0, 0.35);
    const std::vector<BatchVertex> first = branchTreeGeometry.tubes.vertices();
    const std::vector<TaggedVec4> tips = branchTipPositions;
    SetUp();
    seedRandom(13433);
    growBranchTree(2.0, kStart, kUp, 0, 0.35);
    ASSERT_EQ(branchTreeGeometry.tubes.vertices().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(branchTreeGeometry.tubes.vertices()[i].position[1], first[i].position[1]);
    ASSERT_EQ(branchTipPositions.size(), tips.size());

    // A second tree empties the positions only: the directions then hold both trees' tips.
    branchTipPositions.clear();
    seedRandom(4);
    growBranchTree(2.0, kStart, kUp, 0, 0.35);
    EXPECT_EQ(branchTipPositions.size(), kMaxBranchTips);
    EXPECT_EQ(branchTipDirections.size(), 2 * kMaxBranchTips);

    // Leaves shrink with the shade: at 0 they have no extent.
    SetUp();
    branchShade = 0.0;
    seedRandom(4);
    drawBranchLeaves(1.0, TaggedVec4{1, 1.0f, 2.0f, 3.0f}, kUp, 4);
    ASSERT_EQ(branchTreeGeometry.leaves.vertexCount(), 8);
    for (const BatchVertex& v : branchTreeGeometry.leaves.vertices()) {
        EXPECT_NEAR(v.position[0], 1.0f, 0.03f);
        EXPECT_NEAR(v.position[1], 2.0f, 0.03f);
    }
    drawBranchLeaves(1.0, kStart, kUp, 3);  // below depth 4: nothing, no tip
    EXPECT_EQ(branchTreeGeometry.leaves.vertexCount(), 8);
    EXPECT_EQ(branchTipPositions.size(), 1u);
}

}  // namespace
