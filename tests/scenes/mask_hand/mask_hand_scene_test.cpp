// The mask and hand scene's frame logic without GL: the guard, the clock shaping of the shared
// step and of the scene's own clock, scrubbing, the hand-over, the member paths, the camera
// keys, the field of view, the windows of the layers and the branching trees.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>

#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/mask_hand/branch_tree.h"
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
