// The desert scene's frame logic without GL: the guard, the clock and scrubbing, the hand-over
// boundaries, the camera keys, the field of view, the timing curves, the random tables and the
// photographs' poses.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "resources/engine_context.h"
#include "scenes/desert/desert_scene.h"
#include "tests/support/reference_lcg.h"

namespace {

std::unique_ptr<DesertScene> makeScene() {
    return std::make_unique<DesertScene>();
}

// One clock step by dt. The desert never scales the shared step.
FrameStep stepBy(DesertScene& scene, double dt, FrameState* fs) {
    const double given = dt;
    const FrameStep step = scene.advanceFrame(&dt, fs);
    EXPECT_EQ(dt, given);
    return step;
}

FrameState playingFrame() {
    FrameState fs;
    fs.started[0] = 1;
    return fs;
}

TEST(DesertSceneFrame, GuardLeavesEverythingUntouchedWhenNotPlaying) {
    struct Case {
        uint8_t started;
        uint8_t finished;
    };
    for (const Case c : {Case{0, 0}, Case{0, 1}, Case{1, 1}}) {
        auto scene = makeScene();
        scene->localTime = 30.0;  // far past both hand-over times
        FrameState fs;
        fs.started[0] = c.started;
        fs.finished[0] = c.finished;
        fs.debugX = 1.5;
        // The whole render returns before touching the contexts (null here) or the step.
        double dt = 0.02;
        scene->render(&dt, nullptr, nullptr, &fs);
        EXPECT_EQ(dt, 0.02);
        EXPECT_EQ(scene->localTime, 30.0);
        EXPECT_EQ(scene->frameCounter, 0);
        EXPECT_EQ(scene->frameStateCopy.debugX, 0.0);
        EXPECT_EQ(fs.started[1], 0);
        EXPECT_EQ(fs.finished[0], c.finished);
        EXPECT_EQ(DesertScene::current, nullptr);
    }
}

TEST(DesertSceneFrame, StepAdvancesTheClockUnscaled) {
    auto scene = makeScene();
    FrameState fs = playingFrame();
    fs.wheel = 3.0;  // the shell scales its step by the wheel; the scene adds what it gets
    fs.debugX = 0.7;
    fs.debugY = -0.4;
    scene->localTime = 1.0;
    EXPECT_EQ(stepBy(*scene, 0.25, &fs), FrameStep::Draw);
    EXPECT_EQ(scene->localTime, 1.25);
    EXPECT_EQ(scene->timeCopy, 1.25);
    EXPECT_EQ(scene->frameCounter, 1);
    EXPECT_EQ(scene->frameStateCopy.debugX, 0.7);
    EXPECT_EQ(scene->frameStateCopy.debugY, -0.4);
    EXPECT_EQ(scene->frameStateCopy.wheel, 3.0);
    EXPECT_EQ(stepBy(*scene, 0.25, &fs), FrameStep::Draw);
    EXPECT_EQ(scene->localTime, 1.5);
    EXPECT_EQ(scene->frameCounter, 2);
}

TEST(DesertSceneFrame, ScrubbingSetsTheTimeFromDebugXBeforeTheStep) {
    auto scene = makeScene();
    FrameState fs = playingFrame();
    scene->localTime = 20.0;
    fs.scrubMode = 1;
    fs.debugX = 2.5;
    EXPECT_EQ(stepBy(*scene, 0.125, &fs), FrameStep::Draw);
    EXPECT_EQ(scene->localTime, 10.125);
    // Scrubbed back before the hand-over: nothing is handed over.
    EXPECT_EQ(fs.started[1], 0);
    // Released: the clock runs on from where scrubbing left it.
    fs.scrubMode = 0;
    fs.debugX = 0.0;
    EXPECT_EQ(stepBy(*scene, 0.125, &fs), FrameStep::Draw);
    EXPECT_EQ(scene->localTime, 10.25);
}

TEST(DesertSceneFrame, HandOverBoundariesAreStrict) {
    const double above15 = std::nextafter(15.19, 100.0);
    const double above23 = std::nextafter(23.15, 100.0);
    struct Case {
        double time;  // local time after the step
        uint8_t startsNext;
        uint8_t finishes;
    };
    const Case cases[] = {
        {0.0, 0, 0}, {15.19, 0, 0}, {above15, 1, 0}, {20.0, 1, 0}, {23.15, 1, 0}, {above23, 1, 1},
    };
    for (const Case& c : cases) {
        auto scene = makeScene();
        FrameState fs = playingFrame();
        scene->localTime = c.time;
        EXPECT_EQ(stepBy(*scene, 0.0, &fs), FrameStep::Draw) << c.time;
        EXPECT_EQ(fs.started[1], c.startsNext) << c.time;
        EXPECT_EQ(fs.finished[0], c.finishes) << c.time;
        EXPECT_EQ(fs.started[0], 1);
    }
}

TEST(DesertSceneFrame, TheFinishingFrameStillDrawsAndTheNextDoesNot) {
    auto scene = makeScene();
    FrameState fs = playingFrame();
    scene->localTime = 23.1;
    // Crosses 23.15: drawn, and marked finished.
    EXPECT_EQ(stepBy(*scene, 0.1, &fs), FrameStep::Draw);
    EXPECT_EQ(fs.finished[0], 1);
    EXPECT_EQ(fs.started[1], 1);
    const double finishedAt = scene->localTime;
    // The next frame's render returns at its guard.
    double dt = 0.1;
    scene->render(&dt, nullptr, nullptr, &fs);
    EXPECT_EQ(scene->localTime, finishedAt);
    EXPECT_EQ(scene->frameCounter, 1);
}

// ---- Camera and projection ----

void expectVec(const TaggedVec4& v, double x, double y, double z, double tolerance,
               const char* what) {
    EXPECT_NEAR(v.x, x, tolerance) << what;
    EXPECT_NEAR(v.y, y, tolerance) << what;
    EXPECT_NEAR(v.z, z, tolerance) << what;
}

// The camera at chosen local times, worked out with bc -l from the scene's key poses: the drift
// eye (-1 - 0.56t, 25.4, 0.8) looking at (-1 - 0.56t, -100, 4 + (0.9 max(0, t - 12.3))^2), blended
// with weight (1 - cos(pi clamp((t - 9) / 10, 0, 1))) / 2 into the eye A + s (A - B) / |A - B|,
// s = 2 - max(0, (t - 9) / 5), looking at B, with A = (-11, 21.5, 2) and B = (6, 9.9, 2).
TEST(DesertSceneCamera, DriftsUntilNineSecondsThenEasesIntoTheTarget) {
    EngineContext* ctx = &engineContext;
    struct Case {
        double t;
        double weight;  // of the target pose
        double eye[3];
        double centre[3];
    };
    const Case cases[] = {
        {0.0, 0.0, {-1.0, 25.4, 0.8}, {-1.0, -100.0, 4.0}},
        {9.0, 0.0, {-6.04, 25.4, 0.8}, {-6.04, -100.0, 4.0}},
        {11.5,
         0.14644660940672624,
         {-8.1428020432742435, 24.952672606838536, 0.97573593128807149},
         {-5.4717575695735994, -83.905517626200786, 3.7071067811865475}},
        {14.0, 0.5, {-10.333010845206963, 23.731819164964751, 1.4}, {-1.42, -45.05, 4.17045}},
        {19.0, 1.0, {-11.0, 21.5, 2.0}, {6.0, 9.9, 2.0}},  // backed all the way into A
        {22.0, 1.0, {-10.504386985751644, 21.161817002042298, 2.0}, {6.0, 9.9, 2.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        DesertScene::setCameraKeys(ctx, c.t, 0.0, 0.0, 0.0);
        EXPECT_NEAR(DesertScene::targetWeight(c.t), c.weight, 1e-12);
        expectVec(ctx->camera.eye, c.eye[0], c.eye[1], c.eye[2], 1e-4, "eye");
        expectVec(ctx->camera.centre, c.centre[0], c.centre[1], c.centre[2], 1e-4, "centre");
        expectVec(ctx->camera.up, 0.0, 0.0, 1.0, 1e-6, "up");
    }
}

TEST(DesertSceneCamera, DebugValuesDoNotReachTheFinalPose) {
    EngineContext* ctx = &engineContext;
    // Before the blend (5 s) and halfway through it (14 s): the whole pose, every component and
    // tag of eye, centre and up, is the same with and without debug values.
    for (const double t : {5.0, 14.0}) {
        SCOPED_TRACE(t);
        DesertScene::setCameraKeys(ctx, t, 0.0, 0.0, 0.0);
        const CameraPose plain = ctx->camera;
        DesertScene::setCameraKeys(ctx, t, 3.0, -2.0, 7.0);
        const TaggedVec4* got[3] = {&ctx->camera.eye, &ctx->camera.centre, &ctx->camera.up};
        const TaggedVec4* want[3] = {&plain.eye, &plain.centre, &plain.up};
        for (int v = 0; v < 3; ++v) {
            SCOPED_TRACE(v);
            EXPECT_EQ(got[v]->tag, want[v]->tag);
            EXPECT_EQ(got[v]->x, want[v]->x);
            EXPECT_EQ(got[v]->y, want[v]->y);
            EXPECT_EQ(got[v]->z, want[v]->z);
        }
    }
}

TEST(DesertSceneCamera, SunIsLowBesideTheDunes) {
    const CameraPose sun = DesertScene::lightPose();
    // 50 from the centre's axis at 1.2 radians: (50 sin 1.2, 50 cos 1.2), 3 above the ground.
    expectVec(sun.eye, 46.601954298361317, 18.117887723833679, 3.0, 1e-5, "sun eye");
    expectVec(sun.centre, 1.0, 0.0, 0.0, 0.0, "sun centre");
    expectVec(sun.up, 0.0, 0.0, 1.0, 0.0, "sun up");
}

TEST(DesertSceneCamera, FieldOfViewZoomsOutThenIn) {
    struct Case {
        double t;
        double offset;
    };
    // −70 / (1 + 0.15 t) − 3 max(0, t − 16.6): at 16.6 s −70 / 3.49; at 20 s −70 / 4 − 10.2.
    for (const Case c : {Case{0.0, -70.0}, Case{10.0, -28.0}, Case{16.6, -20.057306590257880},
                         Case{20.0, -27.7}}) {
        EXPECT_NEAR(DesertScene::fieldOfViewOffsetAt(c.t), c.offset, 1e-9) << c.t;
    }
}

TEST(DesertSceneCamera, FieldOfViewStaysUsableForEveryScrubbedTime) {
    // Scrubbing reaches local times from about −28 s to +28 s; −6.67 s is where 1 + 0.15 t is 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double t : {-28.0, -20.0 / 3.0, -6.6, -1.0, 28.0, 1e6, nan, inf, -inf}) {
        const double fov = 75.0 + DesertScene::fieldOfViewOffsetAt(t);
        EXPECT_TRUE(std::isfinite(fov)) << t;
        EXPECT_GT(fov, 0.0) << t;
        EXPECT_LT(fov, 180.0) << t;
    }
}

// ---- Timing curves ----

TEST(DesertSceneTiming, PictureGlowAndDevelopRamps) {
    EXPECT_EQ(DesertScene::pictureLevel(2.0), 0.0);
    EXPECT_NEAR(DesertScene::pictureLevel(4.5), 0.5, 1e-12);
    EXPECT_EQ(DesertScene::pictureLevel(7.0), 1.0);
    EXPECT_EQ(DesertScene::glowLevel(0.0), 0.0);
    EXPECT_NEAR(DesertScene::glowLevel(1.25), 0.5, 1e-12);
    EXPECT_EQ(DesertScene::glowLevel(2.5), 1.0);
    EXPECT_EQ(DesertScene::photographDevelop(15.8), 0.0);
    EXPECT_NEAR(DesertScene::photographDevelop(16.5), 0.49, 1e-9);
    EXPECT_EQ(DesertScene::photographDevelop(18.0), 1.0);
}

TEST(DesertSceneTiming, SunGlowSwitchesOffAndOnAtItsTimes) {
    struct Case {
        double t;
        double level;
    };
    for (const Case c : {Case{5.0, 1.0}, Case{11.4, 1.0}, Case{11.4 + 1.0 / 12.0, 0.5},
                         Case{11.6, 0.0}, Case{12.3, 0.0}, Case{12.5, 1.0}, Case{13.2, 0.0},
                         Case{15.4, 0.0}, Case{15.6, 1.0}, Case{22.0, 1.0}}) {
        EXPECT_NEAR(DesertScene::sunFlicker(c.t), c.level, 1e-9) << c.t;
    }
}

TEST(DesertSceneTiming, PhotographsSetOffOneAfterAnother) {
    for (int i = 0; i < DesertScene::kPhotographCount; ++i) {
        const double start = 17.0 + 0.22 * i;
        EXPECT_EQ(DesertScene::photographFlight(i, start - 0.01), 0.0) << i;
        EXPECT_NEAR(DesertScene::photographFlight(i, start), 0.0, 1e-20) << i;
        // One second in: (0.33 × 1)^2.3.
        EXPECT_NEAR(DesertScene::photographFlight(i, start + 1.0), 0.078087597590909189, 1e-12);
        // Accelerating: the second second covers more than the first.
        const double first = DesertScene::photographFlight(i, start + 1.0);
        const double second = DesertScene::photographFlight(i, start + 2.0) - first;
        EXPECT_GT(second, first);
    }
}

TEST(DesertSceneTiming, SparksAppearOverTheFirstSecondAndAHalf) {
    struct Case {
        double t;
        int count;
    };
    for (const Case c : {Case{-1.0, 0}, Case{0.0, 0}, Case{0.001, 1}, Case{0.5, 490},
                         Case{1.0, 980}, Case{1.0 / 0.7, 1400}, Case{20.0, 1400}}) {
        EXPECT_EQ(DesertScene::sparkCount(c.t), c.count) << c.t;
    }
}

// The layers that move by a formula of t, each at two times (one late in the scene), and the
// windows and fades that have no row above, just inside and just outside each edge. Worked by
// hand: the clouds at 10 + 0.1 t and 20 − 0.1 t; a dust point whose four values are all 0.5 lies
// at x = 40 · 0.5 − 20 + 0.1 (5 · 0.5 + 1) sin(1000 · 0.5 + 1.5 · 0.3 t) = 0.35 sin(500 + 0.45 t);
// a spark turns by (30 t + 360) v degrees and brightens as clamp(t − 1.2 − 0.002 n) · v · 0.13.
// The camera, field of view, picture, glow, development, sun flicker, flight and spark count
// have their rows in the tests above.
TEST(DesertSceneTable, LayersMoveTheirWayAndShowInsideTheirWindows) {
    const double half[4] = {0.5, 0.5, 0.5, 0.5};
    const auto dustX = [&half](double t) { return double(DesertScene::dustPosition(half, t).x); };
    struct Row {
        const char* what;
        double t;
        double got;
        double expected;
        double tolerance;
    };
    const Row rows[] = {
        {"the darkening clouds rise", 1.0, DesertScene::darkCloudHeight(1.0), 10.1, 1e-12},
        {"the darkening clouds rise", 22.0, DesertScene::darkCloudHeight(22.0), 12.2, 1e-12},
        {"the reddish clouds sink", 1.0, DesertScene::redCloudHeight(1.0), 19.9, 1e-12},
        {"the reddish clouds sink", 22.0, DesertScene::redCloudHeight(22.0), 17.8, 1e-12},
        {"dust sways", 3.0, dustX(3.0), -0.33769313699954534, 1e-6},
        {"dust sways", 20.0, dustX(20.0), 0.0216826483079948, 1e-6},
        {"a spark spins", 1.0, DesertScene::sparkTurn(1.0, 0.5), 195.0, 1e-12},
        {"a spark spins", 20.0, DesertScene::sparkTurn(20.0, 0.5), 480.0, 1e-12},
        {"the first spark is dark", 1.15, DesertScene::sparkBrightness(0, 1.15, 1.0), 0.0, 0.0},
        {"the first spark brightens", 1.7, DesertScene::sparkBrightness(0, 1.7, 1.0), 0.065, 1e-12},
        {"spark 500 is dark", 2.15, DesertScene::sparkBrightness(500, 2.15, 1.0), 0.0, 0.0},
        {"spark 500 brightens", 2.7, DesertScene::sparkBrightness(500, 2.7, 1.0), 0.065, 1e-12},
        {"the rocks show", 16.0, double(DesertScene::rocksShown(16.0)), 1.0, 0.0},
        {"the rocks are gone", 17.0, double(DesertScene::rocksShown(17.0)), 0.0, 0.0},
        {"no photographs yet", 11.43, double(DesertScene::photographsShown(11.43)), 0.0, 0.0},
        {"the photographs show", 12.43, double(DesertScene::photographsShown(12.43)), 1.0, 0.0},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(r.got, r.expected, r.tolerance) << r.what << " at " << r.t;
}

// ---- Random tables ----

TEST(DesertSceneRandom, TableFollowsItsSeedAfterSkippingAThousand) {
    auto scene = makeScene();
    scene->fillRandomValues();
    ReferenceLcg ref(234234);
    for (int i = 0; i < 1000; ++i) ref.unit();
    double minimum = 1.0, maximum = 0.0;
    for (int i = 0; i < DesertScene::kRandomCount; ++i) {
        const double expected = ref.unit();
        ASSERT_EQ(scene->randomValues[i], expected) << i;
        minimum = std::min(minimum, expected);
        maximum = std::max(maximum, expected);
    }
    EXPECT_GE(minimum, 0.0);
    EXPECT_LE(maximum, 1.0);
    EXPECT_LT(minimum, 0.001);  // the table spans its range
    EXPECT_GT(maximum, 0.999);
    // The same every time it is made.
    auto again = makeScene();
    again->fillRandomValues();
    EXPECT_EQ(again->randomValues[DesertScene::kRandomCount - 1],
              scene->randomValues[DesertScene::kRandomCount - 1]);
}

TEST(DesertSceneRandom, PhotographJitterFollowsItsSeed) {
    const DesertScene::PhotographJitter jitter = DesertScene::photographJitter();
    ReferenceLcg ref(243243);
    EXPECT_EQ(jitter.turn[0], 0.0);
    for (int i = 1; i < DesertScene::kPhotographCount; ++i) {
        EXPECT_DOUBLE_EQ(jitter.turn[i], (2.0 * ref.unit() - 1.0) * 0.3) << i;
        EXPECT_LE(std::abs(jitter.turn[i]), 0.3);
    }
}

TEST(DesertSceneRandom, ReadIndexWrapsPastTheLastUsedValue) {
    EXPECT_EQ(DesertScene::nextRandomIndex(0), 1);
    EXPECT_EQ(DesertScene::nextRandomIndex(69899), 69900);
    EXPECT_EQ(DesertScene::nextRandomIndex(69900), 0);
    // Dust and sparks at their most read far more values than the table holds; every index
    // read stays inside it.
    int index = 0, largest = 0;
    const int reads = 4 * DesertScene::kDustPoints +
                      DesertScene::kValuesPerSpark * DesertScene::kMaxSparks + 70000;
    for (int n = 0; n < reads; ++n) {
        largest = std::max(largest, index);
        index = DesertScene::nextRandomIndex(index);
    }
    EXPECT_EQ(largest, DesertScene::kRandomWrapAfter);
    EXPECT_LT(largest, DesertScene::kRandomCount);
}

TEST(DesertSceneRandom, DustStaysInItsSlab) {
    auto scene = makeScene();
    scene->fillRandomValues();
    for (double t : {0.0, 7.0, 23.0}) {
        for (int n = 0; n + 4 <= 4000; n += 4) {
            const TaggedVec4 p = DesertScene::dustPosition(&scene->randomValues[n], t);
            // Base ranges ±20 across and up, −0.4..1.6 deep, plus a sway of at most 0.6.
            EXPECT_LE(std::abs(p.x), 20.6f);
            EXPECT_LE(std::abs(p.z), 20.6f);
            EXPECT_GE(p.y, -0.4f);
            EXPECT_LE(p.y, 1.6f);
        }
    }
}

// ---- Photographs ----

TEST(DesertScenePhotographs, AxesStayOrthonormalAndTheGroupWaitsUntilSeventeen) {
    const DesertScene::PhotographJitter jitter = DesertScene::photographJitter();
    // The group's point: 0.9 in front of A toward the aim point (6, 13.56).
    const double dx = -11.0 - 6.0, dy = 21.5 - 13.56, len = std::hypot(dx, dy);
    const double gx = -11.0 - 0.9 * dx / len, gy = 21.5 - 0.9 * dy / len, gz = 2.0;
    for (int i = 0; i < DesertScene::kPhotographCount; ++i) {
        double lastDistance = 0.0;
        for (double t : {12.0, 16.9, 18.0, 20.0, 23.0}) {
            const DesertScene::PhotographPose p = DesertScene::photographPose(i, t, jitter.turn[i]);
            EXPECT_NEAR(p.u.dot(p.u), 1.0, 1e-5);
            EXPECT_NEAR(p.v.dot(p.v), 1.0, 1e-5);
            EXPECT_NEAR(p.u.dot(p.v), 0.0, 1e-5);
            const double distance = std::sqrt((p.centre.x - gx) * (p.centre.x - gx) +
                                              (p.centre.y - gy) * (p.centre.y - gy) +
                                              (p.centre.z - gz) * (p.centre.z - gz));
            if (t < 17.0) {
                EXPECT_LT(distance, 0.6) << i << " at " << t;
            } else if (DesertScene::photographFlight(i, t) > 0.5) {
                EXPECT_GT(distance, lastDistance) << i << " at " << t;
            }
            lastDistance = distance;
        }
    }
    // Photograph 0 is tilted by 0.06 rad (plus its sway) about the direction it faces.
    const DesertScene::PhotographPose p0 = DesertScene::photographPose(0, 12.0, 0.0);
    const double sway = 0.05 * std::sin(12.0);
    EXPECT_NEAR(std::asin(std::clamp(double(p0.u.z), -1.0, 1.0)), 0.06 + sway, 1e-5);
}

}  // namespace
