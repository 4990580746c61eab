// The tunnel and lamp's frame logic without GL: the guard and the raw clock, the shaping of the
// shared step, scrubbing, the hand-over boundaries, the animation frames, the flicker, field of
// view, beat, clear and composite values at chosen times, and the camera and light along the
// track and at the key poses. Expected values were worked out independently (a short script of
// the formulas). One table follows each motion, window and seeded layout through the scene.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "resources/engine_context.h"
#include "scenes/tunnel_lamp/camera_track.h"
#include "scenes/tunnel_lamp/tunnel_lamp_scene.h"
#include "scenes/tunnel_lamp/tunnel_tubes.h"
#include "tests/support/reference_lcg.h"

namespace {

using Scene = TunnelLampScene;

FrameState playingFrame() {
    FrameState fs;
    fs.started[Scene::kSlot] = 1;
    return fs;
}

// (1 − cos πx) / 2, the ease of the key blends.
double ease(double x) {
    return (1.0 - std::cos(3.141592653589793 * x)) * 0.5;
}

void expectVec(const TaggedVec4& v, double x, double y, double z, double tolerance = 1e-4) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

TEST(TunnelLampFrame, GuardLeavesEverythingUntouchedWhenNotPlaying) {
    struct Case {
        uint8_t started;
        uint8_t finished;
    };
    for (const Case c : {Case{0, 0}, Case{0, 1}, Case{1, 1}}) {
        auto scene = std::make_unique<Scene>();
        scene->localTime = 12.0;
        scene->rawClock = 3.0;
        FrameState fs;
        fs.started[6] = c.started;
        fs.finished[6] = c.finished;
        fs.debugX = 1.5;
        double dt = 0.02;
        // The whole render returns before touching the contexts (null here) or the step.
        scene->render(&dt, nullptr, nullptr, &fs);
        EXPECT_EQ(dt, 0.02);
        EXPECT_EQ(scene->localTime, 12.0);
        EXPECT_EQ(scene->rawClock, 3.0);
        EXPECT_EQ(scene->frameCounter, 0);
        EXPECT_EQ(scene->frameStateCopy.debugX, 0.0);
        EXPECT_EQ(fs.started[7], 0);
        EXPECT_EQ(Scene::current, nullptr);
    }
}

TEST(TunnelLampFrame, TheRawClockWaitsAtZeroUntilTheSceneRunsAndThenTakesTheUnscaledStep) {
    auto scene = std::make_unique<Scene>();
    scene->localTime = -9.08;  // where the clock starts
    scene->rawClock = 5.0;     // whatever it held: below zero local time it is held at 0
    FrameState idle;
    double dt = 0.04;
    scene->render(&dt, nullptr, nullptr, &idle);
    EXPECT_EQ(scene->rawClock, 0.0);

    FrameState fs = playingFrame();
    scene->localTime = 30.0;  // the step is scaled by 1.313 here, the raw clock is not
    scene->rawClock = 2.0;
    dt = 0.04;
    EXPECT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
    EXPECT_DOUBLE_EQ(scene->rawClock, 2.04);
    EXPECT_NEAR(dt, 0.04 * 1.313, 1e-12);
    // Once the scene runs (local time from 0.00001 on) the raw clock is kept.
    scene->holdRawClockBeforeStart();
    EXPECT_DOUBLE_EQ(scene->rawClock, 2.04);
}

TEST(TunnelLampFrame, TheSharedStepSpeedsUpALittleFromFiveAndMoreAroundThirty) {
    struct Case {
        double t;
        double factor;
    };
    const Case cases[] = {{0.0, 1.0},
                          {5.0, 1.0},
                          {6.0, 1.003},
                          {20.0, 1.01},
                          // 1.01 × (1 + 0.3 × 2 sin(π/12)): the rush's ramp at 1/12
                          {27.0333333333, 1.166844341325998},
                          {26.2 + 10.0 / 6.0, 1.313},  // the rush reaches 30 % here
                          {31.2, 1.313},
                          {34.5, 1.313},
                          {36.2, 1.01},
                          {40.0, 1.01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(Scene::stepFactor(c.t), c.factor, 1e-9);
        auto scene = std::make_unique<Scene>();
        FrameState fs = playingFrame();
        scene->localTime = c.t;
        double dt = 0.02;
        EXPECT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
        EXPECT_NEAR(dt, 0.02 * c.factor, 1e-12);
        EXPECT_DOUBLE_EQ(scene->localTime, c.t + dt);
        EXPECT_DOUBLE_EQ(scene->localTimeCopy, scene->localTime);
        EXPECT_EQ(scene->frameCounter, 1);
    }
}

TEST(TunnelLampFrame, ScrubbingSetsTheTimeFromTheCursorAfterTheStep) {
    auto scene = std::make_unique<Scene>();
    FrameState fs = playingFrame();
    fs.scrubMode = 1;
    fs.debugX = 2.0;
    fs.debugY = -0.5;
    fs.wheel = 0.25;
    scene->localTime = 30.0;
    double dt = 0.02;
    EXPECT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
    EXPECT_DOUBLE_EQ(scene->localTime, 28.0);
    EXPECT_NEAR(dt, 0.02 * 1.313, 1e-12);  // the step is still scaled for those after it
    EXPECT_EQ(scene->frameStateCopy.debugX, 2.0);
    EXPECT_EQ(scene->frameStateCopy.debugY, -0.5);
    EXPECT_EQ(scene->frameStateCopy.wheel, 0.25);
}

TEST(TunnelLampFrame, HandsOverAfterItsBoundaries) {
    // Scrubbing lands the clock exactly on debugX × 14.
    struct Case {
        double t;
        bool draws;
        bool startsNext;
        bool finishes;
    };
    const Case cases[] = {
        {37.2, true, false, false},        // slot 7 not yet
        {37.2 + 1e-9, true, true, false},  // just past 37.2
        {40.3, true, true, false},         // 40.3 still draws
        {40.3 + 1e-9, false, true, true},  // the first frame past 40.3 draws nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        auto scene = std::make_unique<Scene>();
        FrameState fs = playingFrame();
        fs.scrubMode = 1;
        fs.debugX = c.t / 14.0;
        scene->localTime = 36.0;
        double dt = 0.0;
        EXPECT_EQ(scene->advanceFrame(&dt, &fs) == FrameStep::Draw, c.draws);
        EXPECT_EQ(fs.started[7] != 0, c.startsNext);
        EXPECT_EQ(fs.finished[6] != 0, c.finishes);
    }
    // The clock is stored back every frame, so it does reach the hand-over by itself.
    auto scene = std::make_unique<Scene>();
    FrameState fs = playingFrame();
    scene->localTime = -9.08;  // where the clock starts
    int frames = 0;
    double step = 0.1;
    while (scene->advanceFrame(&step, &fs) == FrameStep::Draw && frames < 10000) {
        step = 0.1;
        ++frames;
    }
    EXPECT_EQ(fs.finished[6], 1);
    EXPECT_GT(frames, 400);
    EXPECT_LT(frames, 500);
}

TEST(TunnelLampFrame, AnimationFramesStayInRangeAndAnEmptyAnimationShowsNothing) {
    struct Case {
        double t;
        int count;
        int front, shadow, back, figure;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        // Early times give negative indices: the looping copies wrap, the back copy draws
        // nothing until (int)((t + 3) 46) reaches 0, the figure holds at 40.
        {-4.0, 150, 104, 0, -1, 40},   // (int)(-46) wraps to 104; (int)(0) = 0
        {-4.5, 150, 81, 141, -1, 40},  // (int)(-69) wraps to 81, (int)(-9.2) = -9 to 141
        {-3.01, 150, 0, 18, 0, 40},    // (int)(-0.46) = 0: the back copy's first frame
        {0.0, 150, 138, 73, 138, 40},
        {10.0, 150, 148, 107, 140, 40},
        {23.0, 545, (int)(26.0 * 46.0) % 545, (int)(27.0 * 18.4) % 545, 535, 77},
        {26.0, 545, (int)(29.0 * 46.0) % 545, (int)(30.0 * 18.4) % 545, 535, 542},
        {60.0, 545, (int)(63.0 * 46.0) % 545, (int)(64.0 * 18.4) % 545, 535, 544},
        {5.0, 1, 0, 0, -1, 0},  // the back copy's min(368, 1 - 10) is below 0
        {5.0, 8, (8 * 46) % 8, (int)(9.0 * 18.4) % 8, -1, 7},
        {5.0, 0, -1, -1, -1, -1},
        {nan, 150, 0, 0, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " of " << c.count);
        EXPECT_EQ(Scene::frontFrame(c.t, c.count), c.front);
        EXPECT_EQ(Scene::shadowFrame(c.t, c.count), c.shadow);
        EXPECT_EQ(Scene::backFrame(c.t, c.count), c.back);
        EXPECT_EQ(Scene::figureFrame(c.t, c.count), c.figure);
    }
}

TEST(TunnelLampFrame, FlickerFieldOfViewBeatAndComposite) {
    struct FlickerCase {
        double t, s;
    };
    // Before −7 s: dark while the swing |2 sin(19.9t) sin(14t)| × 0.2 is below 0.3 (0.072 at
    // −8.2 s), else 0.5 + 0.3 sin(23t): at −8 s the swing is 0.304 and sin(−184) = −0.97658; at
    // −7.5 s 0.388 and sin(−172.5) = −0.28365. After it k = 0.2 + 0.23 (t + 7), at most 1, and
    // k − |2 sin(11.1t)| (1 − k): at −5 s k = 0.66 and |sin(−55.5)| = 0.86676.
    for (const FlickerCase c :
         {FlickerCase{-8.2, 0.0}, FlickerCase{-8.0, 0.20702468501281118},
          FlickerCase{-7.5, 0.41490568029352565}, FlickerCase{-5.0, 0.0706034895026838},
          FlickerCase{-3.5, 1.0}, FlickerCase{10.0, 1.0}}) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(Scene::flicker(c.t), c.s, 1e-9);
    }
    struct FovCase {
        double t, degrees;
    };
    for (const FovCase c : {FovCase{-3.0, 45.0}, FovCase{2.5, 42.5}, FovCase{5.0, 40.0},
                            FovCase{38.5, 47.0}, FovCase{40.0, 65.0}}) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(Scene::fieldOfView(c.t), c.degrees, 1e-9);
    }
    struct BeatCase {
        double rawClock, t, beat;
    };
    // v = (0.6 + 1.048) × 2/3 = 1.098667, an odd count: 8 (1 − f)^4.4 sin(6πf + 1 + 0.5) with
    // f = 0.098667 (the phase ramp 28f is past 1), faded in by (13.1 − 12.1) × 0.2 at 13.1 s.
    for (const BeatCase c : {BeatCase{0.6, 20.0, -1.0965995826637454},
                             BeatCase{0.6, 13.1, -0.21931991653274907},  // fading in
                             BeatCase{0.6, 10.0, 0.0},                   // not yet
                             BeatCase{2.0, 20.0, 0.0},                   // an even count
                             BeatCase{0.452, 20.0, 0.0}}) {              // at the count itself
        SCOPED_TRACE(c.rawClock);
        EXPECT_NEAR(Scene::beatAt(c.rawClock, c.t), c.beat, 1e-9);
    }
    EXPECT_EQ(Scene::beatAt(std::numeric_limits<double>::infinity(), 20.0), 0.0);

    EXPECT_FALSE(Scene::whiteWindow(-2.33));
    EXPECT_TRUE(Scene::whiteWindow(-2.32));
    EXPECT_TRUE(Scene::whiteWindow(2.49));
    EXPECT_FALSE(Scene::whiteWindow(2.5));
    struct GreyCase {
        double t, grey;
    };
    for (const GreyCase c : {GreyCase{10.9, 0.0}, GreyCase{11.0, 0.07}, GreyCase{14.0, 0.07},
                             GreyCase{15.25, 0.035}, GreyCase{16.5, 0.0}}) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(Scene::clearGrey(c.t), c.grey, 1e-12);
    }
    struct SpreadCase {
        double t, spread;
    };
    // 0.015 × min(1.2 sin(π × 0.12), 1) at 6.9 s (its window at 0.6 a second from 6.7 s), the
    // top of that window at 7.5333 s; then 0.01 from each of the two later windows.
    for (const SpreadCase c :
         {SpreadCase{5.0, 0.0}, SpreadCase{6.9, 0.006626241948324208}, SpreadCase{7.5333, 0.015},
          SpreadCase{11.3, 0.01}, SpreadCase{28.8, 0.01}, SpreadCase{30.0, 0.0}}) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(Scene::compositeSpread(c.t), c.spread, 1e-6);
    }
    EXPECT_NEAR(Scene::glowLevel(5.0, 0.0), 0.5, 1e-12);
    EXPECT_NEAR(Scene::glowLevel(14.0, 0.0), 0.3, 1e-12);
    EXPECT_NEAR(Scene::glowLevel(20.0, 1.5), 0.48, 1e-12);
}

class TunnelLampCamera : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        scene_ = new Scene();
        scene_->generatePaths();
    }
    static void TearDownTestSuite() {
        delete scene_;
        scene_ = nullptr;
    }
    static inline Scene* scene_ = nullptr;
    EngineContext ctx_;
};

TEST_F(TunnelLampCamera, BeforeTheFlightTheCameraWaitsAboveTheTracksStartLookingDown) {
    struct Case {
        double t, eyeY;
    };
    // The first control point (-4.2, 1.68, -5.4), raised by up to 1 while it sinks in: the eye is
    // 3 (1.68 + ease(1 − 0.225 (t + 6))), at −4 s 3 (1.68 + ease(0.55)) = 3 (1.68 + 0.578217).
    for (const Case c : {Case{-9.08, 8.04}, Case{-4.0, 6.774651697560346}, Case{-1.0, 5.04}}) {
        SCOPED_TRACE(c.t);
        scene_->setCameraKeys(&ctx_, c.t, 0.0, 0.0, 0.0);
        expectVec(ctx_.camera.eye, 12.6, c.eyeY, -5.4);
        expectVec(ctx_.camera.up, 0.0, 0.0, 1.0);
        // Ahead along the track, two units down.
        TaggedVec4 ahead;
        scene_->cameraPath.evaluate(0.6f, &ahead);
        expectVec(ctx_.camera.centre, -3.0 * ahead.x, 3.0 * ahead.y - 2.0, ahead.z);
    }
}

TEST_F(TunnelLampCamera, AlongTheTrackTheLightRidesAheadAndTheUpVectorTurns) {
    const double t = 7.5;  // u = 30; a = ease(0.5) = 0.5; no key yet
    scene_->setCameraKeys(&ctx_, t, 0.0, 0.0, 0.0);
    TaggedVec4 p1, p2, p3, p4;
    scene_->cameraPath.evaluate(30.0f, &p1);
    scene_->cameraPath.evaluate(30.6f, &p2);
    scene_->cameraPath.evaluate(30.5f, &p3);
    scene_->cameraPath.evaluate(31.1f, &p4);
    const double breathe = 1.0 + 0.02 * std::sin(3.0 * t - 3.2);
    expectVec(ctx_.camera.eye, -3.0 * p1.x, 3.0 * p1.y, p1.z);
    expectVec(ctx_.camera.centre, -3.0 * p2.x, 3.0 * p2.y - 2.0, p2.z);
    expectVec(ctx_.camera.up, 0.5, 0.0, 0.5);
    expectVec(ctx_.lightPose.eye, -3.0 * p3.x * breathe, 3.0 * p3.y * breathe, p3.z * breathe,
              1e-3);
    expectVec(ctx_.lightPose.centre, -3.0 * p4.x, 3.0 * p4.y - 2.0, p4.z);
    // From 15 s (u = 60) the light holds at the track's end, still breathing.
    for (const double late : {15.0, 17.0}) {
        scene_->setCameraKeys(&ctx_, late, 0.0, 0.0, 0.0);
        const TaggedVec4 end = trackToWorld(scene_->cameraPath.points.back());
        const double k = 1.0 + 0.02 * std::sin(3.0 * late - 3.2);
        expectVec(ctx_.lightPose.eye, end.x * k, end.y * k, end.z * k, 1e-3);
    }
}

TEST_F(TunnelLampCamera, KeyPosesTakeOverInTurn) {
    // 26 s: key 5 is whole and no later key has begun: looking at the growing path 29 of set D
    // from 15 units along +x.
    scene_->setCameraKeys(&ctx_, 26.0, 0.0, 0.0, 0.0);
    const TaggedVec4 target = *scene_->pathSetD[29].pointAt(static_cast<int>(300.0 * 3.8 * 0.078));
    expectVec(ctx_.camera.eye, target.x + 15.0, target.y, target.z);
    expectVec(ctx_.camera.centre, target.x, target.y, target.z);
    const double turn = ease(2.0 * 0.12);
    expectVec(ctx_.camera.up, 0.0, -1.0 + turn, 0.5 - 1.5 * turn);
    // 40 s: the last key alone.
    scene_->setCameraKeys(&ctx_, 40.0, 0.0, 0.0, 0.0);
    expectVec(ctx_.camera.eye, -27.0, -140.8, 23.6);
    expectVec(ctx_.camera.centre, -100.0, -140.8, 23.6);
    expectVec(ctx_.camera.up, 0.0, 1.0, 0.0);
    // 21.5 s: key 3 is whole, key 4 not begun: the camera sinks along the second wall.
    scene_->setCameraKeys(&ctx_, 21.5, 0.0, 0.0, 0.0);
    const double y = -34.0 - 1.9 * 2.5;
    expectVec(ctx_.camera.eye, -3.5, y, 20.0);
    expectVec(ctx_.camera.centre, -10.0, y, 20.0);
}

double component(const TaggedVec4& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The camera from 15 s on, worked from the key poses as written: the flight has reached the
// track's end E (u >= 60), looking ahead along it, 3.8 further along -x and 1 higher (m = 1),
// with the up vector turned to +x (a = 1); the eight keys are blended over it in order.
struct PoseD {
    double eye[3], centre[3], up[3];
};
PoseD referenceCamera(const Scene& scene, double t) {
    const TaggedVec4 e = scene.cameraPath.points.back();
    PoseD c = {{-3.0 * e.x, 3.0 * e.y, e.z}, {-3.0 * e.x - 3.8, 3.0 * e.y - 1.0, e.z}, {1, 0, 0}};
    const auto clampedEase = [](double x) { return ease(std::clamp(x, 0.0, 1.0)); };
    const auto blend = [&](double w, PoseD k) {
        for (int i = 0; i < 3; ++i) {
            c.eye[i] += (k.eye[i] - c.eye[i]) * w;
            c.centre[i] += (k.centre[i] - c.centre[i]) * w;
            c.up[i] += (k.up[i] - c.up[i]) * w;
        }
    };
    const double a1 = -1.1 * (t - 13.0);
    blend(clampedEase((t - 12.28) * 0.44), {{-6, a1 - 14, -1}, {-10, a1 - 15.54, -1}, {0, -1, 0}});
    blend(clampedEase((t - 13.8) * 0.4), {{2.94 * (t - 15) - 6, -21, 3 * (t - 15) + 6.5},
                                          {-10, -21, 3 * (t - 15) + 6.5},
                                          {0, -1, 1.04}});
    const double y3 = -34.0 - 1.9 * std::max(0.0, t - 19.0);
    blend(clampedEase((t - 18) * 0.3), {{-3.5, y3, 20}, {-10, y3, 20}, {0, -1, 0}});
    blend(clampedEase((t - 23.6) * 0.4), {{11.5, -47.4, 30}, {-10, -47.4, 30}, {0, -1, 0.5}});
    const int k = static_cast<int>(300.0 * std::clamp((t - 22.2) * 0.078, 0.0, 1.0));
    const TaggedVec4 p = scene.pathSetD[29].points[k];
    const double turn = clampedEase((t - 24) * 0.12);
    blend(clampedEase((t - 24) * 0.5),
          {{p.x + 15.0, p.y, p.z}, {p.x, p.y, p.z}, {0, -1 + turn, 0.5 - 1.5 * turn}});
    const double y6 = -77.4 - std::max(0.0, t - 28.0);
    blend(clampedEase((t - 28) * 0.3), {{11.5, y6, 20}, {-10, y6, 20}, {0, 0, -1}});
    const double y7 = -109.4 - 4.6 * (t - 31.0);
    blend(clampedEase((t - 30) * 0.16), {{40.9, y7, 24}, {-10, y7, 24}, {0, 0.1, -1}});
    blend(clampedEase((t - 34) * 0.176), {{-27, -140.8, 23.6}, {-100, -140.8, 23.6}, {0, 1, 0}});
    return c;
}

TEST_F(TunnelLampCamera, MotionsWindowsFadesAndSeedsFollowTheirFormulas) {
    Scene* scene = scene_;
    EngineContext* ctx = &ctx_;
    const auto camera = [scene, ctx](double t) {
        scene->setCameraKeys(ctx, t, 0.0, 0.0, 0.0);
        return ctx->camera;
    };
    const auto eye = [&](int axis) {
        return [&camera, axis](double t) { return component(camera(t).eye, axis); };
    };
    const auto centre = [&](int axis) {
        return [&camera, axis](double t) { return component(camera(t).centre, axis); };
    };
    // Which way the eye moves along axis at t: the sign of its change over a tenth of a second.
    const auto heading = [&](int axis) {
        return [&camera, axis](double t) {
            const double d =
                component(camera(t + 0.05).eye, axis) - component(camera(t - 0.05).eye, axis);
            return d > 0.0 ? 1.0 : d < 0.0 ? -1.0 : 0.0;
        };
    };
    const auto ref = [scene](double t) { return referenceCamera(*scene, t); };
    const auto shows = [](Scene::Layer layer) {
        return [layer](double t) { return Scene::layerShows(layer, t) ? 1.0 : 0.0; };
    };
    const auto tubes = [](PathSet set) {
        return [set](double t) {
            std::vector<TubeDraw> plan;
            planTubes(t, &plan);
            double n = 0.0;
            for (const TubeDraw& d : plan) n += d.set == set ? 1.0 : 0.0;
            return n;
        };
    };
    const auto puffs = [](double t) {
        Scene::Puff out[Scene::kCloudPuffs];
        Scene::cloudPuffLayout(t, out);
        return std::vector<Scene::Puff>(out, out + Scene::kCloudPuffs);
    };
    // The first draws after each seed, from the reference generator.
    ReferenceLcg walks(234423);  // sets A and B
    const double a1 = walks.unit(), a2 = walks.unit();
    ReferenceLcg shaft(234423);
    const double b1 = shaft.unit();
    ReferenceLcg clouds(23424222);
    const double c1 = clouds.unit(), c2 = clouds.unit(), c3 = clouds.unit();
    // Set A's path 0 (even, kind 1): heading normalise(0.6, 0, 1) 0.1, nudged by
    // 0.02 (2 r2 - 1, 0, 2 r1 - 1) and normalised to 0.1 again, one step from the origin, then
    // offset by (12.05, 0.5, -4.3).
    const double n0 = 0.1 / std::sqrt(1.36);
    const double ax = 0.6 * n0 + 0.02 * (2 * a2 - 1), az = n0 + 0.02 * (2 * a1 - 1);
    const double an = 0.1 / std::hypot(ax, az);

    struct Row {
        const char* what;
        double t;
        std::function<double(double)> got;
        double want;
        double tolerance;
    };
    const std::vector<Row> rows = {
        // The flight along the track: out of the hall along +z at 3 s, down the shaft at 11 s.
        {"flight, eye along z", 3.0, heading(2), 1.0, 0.0},
        {"flight, eye along y", 11.0, heading(1), -1.0, 0.0},
        // The keys over the track's end, at two times each while they move.
        {"key 1, eye y", 14.0, eye(1), ref(14.0).eye[1], 1e-3},
        {"keys 1 and 2, eye y", 15.5, eye(1), ref(15.5).eye[1], 1e-3},
        {"keys 1 and 2, eye x", 15.5, eye(0), ref(15.5).eye[0], 1e-3},
        {"keys 1 and 2, eye z", 15.5, eye(2), ref(15.5).eye[2], 1e-3},
        {"key 2, eye x", 17.5, eye(0), ref(17.5).eye[0], 1e-3},
        {"key 2, eye z", 17.5, eye(2), ref(17.5).eye[2], 1e-3},
        {"key 3, eye y", 20.0, eye(1), ref(20.0).eye[1], 1e-3},
        {"key 3, eye y", 23.0, eye(1), ref(23.0).eye[1], 1e-3},
        {"key 5, eye y", 26.5, eye(1), ref(26.5).eye[1], 1e-3},
        {"key 5, eye z", 26.5, eye(2), ref(26.5).eye[2], 1e-3},
        {"key 5, centre y", 27.9, centre(1), ref(27.9).centre[1], 1e-3},
        {"key 5, centre z", 27.9, centre(2), ref(27.9).centre[2], 1e-3},
        {"keys 6 and 7, eye y", 29.5, eye(1), ref(29.5).eye[1], 1e-3},
        {"keys 6 and 7, eye y", 32.0, eye(1), ref(32.0).eye[1], 1e-3},
        {"keys 7 and 8, eye x", 35.0, eye(0), ref(35.0).eye[0], 1e-3},
        {"keys 7 and 8, eye y", 38.0, eye(1), ref(38.0).eye[1], 1e-3},

        // The lamp swings 10 sin 3t degrees and its bulb 1.6 sin 3t along x.
        {"lamp swing", 0.3, Scene::lampSwing, 10.0 * std::sin(0.9), 1e-12},
        {"lamp swing", 2.3, Scene::lampSwing, 10.0 * std::sin(6.9), 1e-12},
        {"bulb x", 0.3, [](double t) { return Scene::lampBulb(t).x; }, 1.6 * std::sin(0.9) + 13.75,
         1e-5},
        {"bulb x", 2.3, [](double t) { return Scene::lampBulb(t).x; }, 1.6 * std::sin(6.9) + 13.75,
         1e-5},
        // The dishes turn about y: 42 ease((t - 13.3) 1.7) - 32, 84 ease((t - 13) 0.6) + 104,
        // 84 ease((t - 11.8) 0.4) - 54.
        {"dish 1 turns", 13.5, [](double t) { return Scene::dishAngle(0, t); },
         42.0 * ease(0.34) - 32.0, 1e-9},
        {"dish 1 turns", 15.0, [](double t) { return Scene::dishAngle(0, t); }, 10.0, 1e-9},
        {"dish 2 turns", 13.5, [](double t) { return Scene::dishAngle(1, t); },
         84.0 * ease(0.3) + 104.0, 1e-9},
        {"dish 2 turns", 14.5, [](double t) { return Scene::dishAngle(1, t); },
         84.0 * ease(0.9) + 104.0, 1e-9},
        {"dish 3 turns", 12.5, [](double t) { return Scene::dishAngle(2, t); },
         84.0 * ease(0.28) - 54.0, 1e-9},
        {"dish 3 turns", 14.0, [](double t) { return Scene::dishAngle(2, t); },
         84.0 * ease(0.88) - 54.0, 1e-9},
        // The gradient behind the city rises 3 (t - 14)^2 + 3.6.
        {"city gradient rises", 14.5, Scene::cityRise, 4.35, 1e-12},
        {"city gradient rises", 17.0, Scene::cityRise, 30.6, 1e-12},
        // The traced outlines drift by 0.4 ((0.8 - 0.2 (t - 24)) 10 - 87).
        {"outlines drift", 25.0, Scene::outlineDrift, -32.4, 1e-12},
        {"outlines drift", 35.0, Scene::outlineDrift, -40.4, 1e-12},
        // The figure moves off the wall (w = 0.12 at 22.5 s; every ramp whole at 25.5 s), swaying
        // out by 0.04 sin(pi y) and back by 0.03 sin(pi z) between (w = 0.72, y = 0.4 at 23 s;
        // w = 1, x = 0.299, y = 1, z = 0.5 at 23.65 s), and turns 1.8 degrees a second from 23 s.
        {"figure depth", 22.5, Scene::figureDepth, 18.2 - 0.024, 1e-9},
        {"figure depth", 23.0, Scene::figureDepth,
         18.2 + 0.1 * (-1.44 + 0.4 * std::sin(0.4 * std::numbers::pi)), 1e-9},
        {"figure depth", 23.65, Scene::figureDepth, 18.2 + 0.1 * (-2.0 + 6.0 * 0.299 - 0.3), 1e-9},
        {"figure depth", 25.5, Scene::figureDepth, 18.6, 1e-9},
        {"figure turns", 23.5, Scene::figureTurn, 105.3, 1e-12},
        {"figure turns", 25.5, Scene::figureTurn, 108.9, 1e-12},
        // A dove with draw 0.5 at place 0 flies ((1.5 (t - 21.5) 0.8)^1.2 along its heading.
        {"dove flies", 22.0, [](double t) { return Scene::doveLift(0.5, 0, t); },
         std::pow(0.6, 1.2), 1e-12},
        {"dove flies", 26.5, [](double t) { return Scene::doveLift(0.5, 0, t); },
         std::pow(6.0, 1.2), 1e-12},
        // A cloud sprite with draw 0.5 drifts 0.5 (t - 11) 1.48 along z from 11 s.
        {"cloud sprite drifts", 12.0, [](double t) { return Scene::cloudSpriteDrift(0.5, t); },
         0.74, 1e-12},
        {"cloud sprite drifts", 30.0, [](double t) { return Scene::cloudSpriteDrift(0.5, t); },
         14.06, 1e-12},
        // The cloud puffs turn 10 degrees a second: puff 1 five seconds on.
        {"cloud puffs turn", 20.0,
         [&](double t) { return puffs(t)[0].angle - puffs(15.0)[0].angle; }, 50.0, 1e-9},

        // Windows: just outside and just inside each edge.
        {"tunnel mesh", -7.2, shows(Scene::Layer::Meshes), 0.0, 0.0},
        {"tunnel mesh", -6.8, shows(Scene::Layer::Meshes), 1.0, 0.0},
        {"hand lists", -5.2, shows(Scene::Layer::HandLists), 0.0, 0.0},
        {"hand lists", -4.8, shows(Scene::Layer::HandLists), 1.0, 0.0},
        {"lamp", 2.3, shows(Scene::Layer::Lamp), 1.0, 0.0},
        {"lamp", 2.5, shows(Scene::Layer::Lamp), 0.0, 0.0},
        {"hall ribbons", 2.4, shows(Scene::Layer::HallRibbons), 0.0, 0.0},
        {"hall ribbons", 2.6, shows(Scene::Layer::HallRibbons), 1.0, 0.0},
        {"hall ribbons", 4.9, shows(Scene::Layer::HallRibbons), 1.0, 0.0},
        {"hall ribbons", 5.1, shows(Scene::Layer::HallRibbons), 0.0, 0.0},
        {"wall ribbons", 13.9, shows(Scene::Layer::WallRibbons), 0.0, 0.0},
        {"wall ribbons", 14.1, shows(Scene::Layer::WallRibbons), 1.0, 0.0},
        {"wall ribbons", 44.9, shows(Scene::Layer::WallRibbons), 1.0, 0.0},
        {"wall ribbons", 45.1, shows(Scene::Layer::WallRibbons), 0.0, 0.0},
        {"second wall's ribbons", 23.9, shows(Scene::Layer::SecondWallRibbons), 0.0, 0.0},
        {"second wall's ribbons", 24.1, shows(Scene::Layer::SecondWallRibbons), 1.0, 0.0},
        {"second wall's ribbons", 34.9, shows(Scene::Layer::SecondWallRibbons), 1.0, 0.0},
        {"second wall's ribbons", 35.1, shows(Scene::Layer::SecondWallRibbons), 0.0, 0.0},
        {"loop's ribbons", 26.9, shows(Scene::Layer::LoopRibbons), 0.0, 0.0},
        {"loop's ribbons", 27.1, shows(Scene::Layer::LoopRibbons), 1.0, 0.0},
        {"loop's ribbons", 39.45, shows(Scene::Layer::LoopRibbons), 1.0, 0.0},
        {"loop's ribbons", 39.65, shows(Scene::Layer::LoopRibbons), 0.0, 0.0},
        {"last ribbons", 34.9, shows(Scene::Layer::LastRibbons), 0.0, 0.0},
        {"last ribbons", 35.1, shows(Scene::Layer::LastRibbons), 1.0, 0.0},
        {"last ribbons", 39.8, shows(Scene::Layer::LastRibbons), 1.0, 0.0},
        {"last ribbons", 40.0, shows(Scene::Layer::LastRibbons), 0.0, 0.0},
        {"traced outlines", 23.9, shows(Scene::Layer::TracedOutlines), 0.0, 0.0},
        {"traced outlines", 24.1, shows(Scene::Layer::TracedOutlines), 1.0, 0.0},
        {"traced outlines", 35.9, shows(Scene::Layer::TracedOutlines), 1.0, 0.0},
        {"traced outlines", 36.1, shows(Scene::Layer::TracedOutlines), 0.0, 0.0},
        {"cloud puffs", 13.9, shows(Scene::Layer::CloudPuffs), 0.0, 0.0},
        {"cloud puffs", 14.1, shows(Scene::Layer::CloudPuffs), 1.0, 0.0},
        {"light planes", 11.5, shows(Scene::Layer::LightPlanes), 0.0, 0.0},
        {"light planes", 11.7, shows(Scene::Layer::LightPlanes), 1.0, 0.0},
        {"birds", 21.5, shows(Scene::Layer::Birds), 0.0, 0.0},
        {"birds", 21.7, shows(Scene::Layer::Birds), 1.0, 0.0},
        {"birds", 26.7, shows(Scene::Layer::Birds), 1.0, 0.0},
        {"birds", 26.9, shows(Scene::Layer::Birds), 0.0, 0.0},
        {"figure", 20.9, shows(Scene::Layer::Figure), 0.0, 0.0},
        {"figure", 21.1, shows(Scene::Layer::Figure), 1.0, 0.0},
        {"figure", 25.9, shows(Scene::Layer::Figure), 1.0, 0.0},
        {"figure", 26.1, shows(Scene::Layer::Figure), 0.0, 0.0},
        // The tubes' windows: set B's tubes and tips until 25 s, C's from 14 s (a short piece on
        // path 0 already at 14.1 s, R = 0.0305), E's until 40.05 s, F's 36 to 39.6 s.
        {"shaft tubes", 24.9, tubes(PathSet::B), 40.0, 0.0},
        {"shaft tubes", 25.1, tubes(PathSet::B), 0.0, 0.0},
        {"first wall's tubes", 13.9, tubes(PathSet::C), 0.0, 0.0},
        {"first wall's tubes", 14.1,
         [&](double t) { return tubes(PathSet::C)(t) > 0.0 ? 1.0 : 0.0; }, 1.0, 0.0},
        {"loop's tubes", 40.0, tubes(PathSet::E), 20.0, 0.0},
        {"loop's tubes", 40.1, tubes(PathSet::E), 0.0, 0.0},
        {"last tubes", 35.9, tubes(PathSet::F), 0.0, 0.0},
        {"last tubes", 36.1, [&](double t) { return tubes(PathSet::F)(t) >= 10.0 ? 1.0 : 0.0; },
         1.0, 0.0},
        {"last tubes", 39.5, [&](double t) { return tubes(PathSet::F)(t) >= 10.0 ? 1.0 : 0.0; },
         1.0, 0.0},
        {"last tubes", 39.7, tubes(PathSet::F), 0.0, 0.0},

        // Fades, inside their ramps.
        {"bulb glow fades", 0.95, Scene::lampGlowFade, 0.5, 1e-12},
        {"smoke thickens", 3.9, Scene::smokeCount, 48.0, 1e-9},
        {"smoke thins", 10.5, Scene::smokeCount, 72.0, 1e-9},
        {"composite glow dims", 11.5, [](double t) { return Scene::glowLevel(t, 0.0); }, 0.4,
         1e-12},
        {"start glow", 13.9, Scene::startGlow, ease(0.2 * 2.68), 1e-12},
        {"cloud puffs fade in", 14.25, Scene::cloudPuffLevel, 0.5, 1e-12},

        // Seeded layouts.
        {"set A, path 0, first point x", 0.0,
         [&](double) { return double(scene->pathSetA[0].points[0].x); }, ax * an + 12.05, 1e-5},
        {"set A, path 0, first point z", 0.0,
         [&](double) { return double(scene->pathSetA[0].points[0].z); }, az * an - 4.3, 1e-5},
        {"set B, path 0, first point z", 0.0,
         [&](double) { return double(scene->pathSetB[0].points[0].z); }, 4.0 * b1 - 1.0 - 1.9,
         1e-5},
        {"cloud puff 1, y", 20.0, [&](double t) { return double(puffs(t)[0].centre.y); },
         13.0 * (2 * c1 - 1) - 17.6, 1e-4},
        {"cloud puff 1, z", 20.0, [&](double t) { return double(puffs(t)[0].centre.z); },
         13.0 * (2 * c2 - 1) + 11.4, 1e-4},
        {"cloud puff 1, angle", 20.0, [&](double t) { return puffs(t)[0].angle; },
         360.0 * c3 + 200.0, 1e-9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.what << " at " << row.t);
        EXPECT_NEAR(row.got(row.t), row.want, row.tolerance);
    }
}

}  // namespace
