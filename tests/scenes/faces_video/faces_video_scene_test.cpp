// The faces scene's frame logic without GL: the guard, the hand-over at 65.2 s, the clock's
// slow-downs, scrubbing, the camera where its terms divide by a vanishing cube, the video fetch
// rule, the outline paths, the random table, every camera path, moving layer, window, fade and
// seeded layout of both groups of layers against the scene's numbers, and the generated files the
// scene's draw relies on (the head's parts and the face order of its glow shell, the line art
// that stays traceable).

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/asset_files.h"
#include "platform/message_box.h"
#include "resources/model3ds/model3ds.h"
#include "scenes/faces_video/faces_video_assets.h"
#include "scenes/faces_video/faces_video_scene.h"
#include "scenes/faces_video/outline_generations.h"
#include "tests/support/reference_lcg.h"
#include "tests/support/temp_folder.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/generator.h"

namespace fs = std::filesystem;

namespace {

FrameState playing(bool openingFinished = true) {
    FrameState fs;
    fs.started[0] = fs.started[1] = 1;
    fs.finished[0] = openingFinished ? 1 : 0;
    return fs;
}

bool finite(const CameraPose& p) {
    for (const TaggedVec4* v : {&p.eye, &p.centre, &p.up})
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z)) return false;
    return true;
}

SplinePath circlePath(int points, float radius) {
    SplinePath path;
    for (int i = 0; i < points; ++i) {
        const float a = 6.2831853f * float(i) / float(points);
        path.points.push_back(makeVec(radius * std::cos(a), radius * std::sin(a), 0.0f));
    }
    path.count = points;
    return path;
}

TEST(FacesVideoFrame, NotPlayingTouchesNothing) {
    struct Case {
        uint8_t started, finished;
    };
    for (const Case c : {Case{0, 0}, Case{0, 1}, Case{1, 1}}) {
        auto scene = std::make_unique<FacesVideoScene>();
        scene->localTime = 70.0;  // past the hand-over
        FrameState fs;
        fs.started[1] = c.started;
        fs.finished[1] = c.finished;
        double dt = 0.02;
        // The whole render returns before touching the contexts (null here) or the step.
        scene->render(&dt, nullptr, nullptr, &fs);
        EXPECT_EQ(dt, 0.02);
        EXPECT_EQ(scene->localTime, 70.0);
        EXPECT_EQ(scene->frameCounter, 0);
        EXPECT_EQ(fs.started[2], 0);
        EXPECT_EQ(fs.finished[1], c.finished);
        EXPECT_EQ(FacesVideoScene::current, nullptr);
    }
}

TEST(FacesVideoFrame, At65Point2ItStillDrawsAndTheFrameAfterHandsOver) {
    auto scene = std::make_unique<FacesVideoScene>();
    FrameState fs = playing();
    scene->localTime = 65.2;
    double dt = 0.02;
    EXPECT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
    EXPECT_EQ(fs.finished[1], 0);
    EXPECT_EQ(fs.started[2], 0);
    EXPECT_GT(scene->localTime, 65.2);

    dt = 0.02;
    EXPECT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::HandedOver);
    EXPECT_EQ(fs.finished[1], 1);
    EXPECT_EQ(fs.started[2], 1);
    EXPECT_EQ(dt, 0.02);  // not shaped: nothing of this frame is the scene's
    EXPECT_EQ(scene->frameCounter, 1);
}

TEST(FacesVideoFrame, TheSharedStepSlowsDownWhereTheFactorsChange) {
    struct Case {
        double t;
        double factor;  // of the step
    };
    const double late = 0.94 + 0.098 * std::clamp((14.0 - 12.0) * 0.176, 0.0, 1.0);
    for (const Case c : {
             Case{0.0, 0.7},
             Case{7.99, 0.7},
             Case{8.0, 1.0},          // only the late factor, 1 before 30 s
             Case{8.01, 0.94 * 0.7},  // the 0.94 ramp and the 0.7 factor
             Case{11.99, 0.94 * 0.7},
             Case{12.0, 0.94},
             Case{14.0, late},
             Case{20.0, 0.94 + 0.098},  // the ramp at its top from 17.68 s
             Case{35.0, (0.94 + 0.098) * (1.0 - 0.11 * 0.5)},
             Case{60.0, (0.94 + 0.098) * 0.89},
         }) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(FacesVideoScene::shapeStep(c.t, 0.05), 0.05 * c.factor, 1e-15);
        auto scene = std::make_unique<FacesVideoScene>();
        FrameState fs = playing();
        scene->localTime = c.t;
        double dt = 0.05;
        ASSERT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
        EXPECT_NEAR(dt, 0.05 * c.factor, 1e-15);
        EXPECT_NEAR(scene->localTime, c.t + 0.05 * c.factor, 1e-12);
    }
}

TEST(FacesVideoFrame, ScrubbingTakesTheClockFromDebugXAfterTheStepIsShaped) {
    auto scene = std::make_unique<FacesVideoScene>();
    FrameState fs = playing();
    fs.scrubMode = 1;
    fs.debugX = 2.5;
    fs.debugY = -1.0;
    scene->localTime = 5.0;
    double dt = 0.1;
    ASSERT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
    EXPECT_DOUBLE_EQ(scene->localTime, 30.0);
    EXPECT_DOUBLE_EQ(dt, 0.1 * 0.7);  // shaped by the time before the scrub
    EXPECT_EQ(scene->frameStateCopy.debugX, 2.5);
    EXPECT_EQ(scene->frameStateCopy.debugY, -1.0);
}

TEST(FacesVideoFrame, TheVideoFetchRule) {
    struct Case {
        double t;
        int count;
        int face2;  // index fetched from face2 at t, −1 for none
        int face1;  // index fetched from face1 at t2 = t − 30, −1 for none
    };
    for (const Case c : {
             Case{25.0, 220, -1, -1},  // face2's window is open at both ends
             Case{25.2, 220, 0, -1},   // index 0 of face2 is fetched
             Case{25.5, 220, 0, -1}, Case{26.0, 220, 13, -1},  // int(0.5 × 27)
             Case{32.85, 220, 198, -1}, Case{32.9, 220, -1, -1},
             Case{50.0, 470, -1, -1},  // index 0 of face1 is never fetched
             Case{50.04, 470, -1, 1}, Case{60.0, 470, -1, 300}, Case{65.0, 470, -1, 450},
             Case{29.5, 101, 8, -1},                 // int(4 × 27) = 108, modulo 100
             Case{50.0 + 10.01 / 30.0, 11, -1, -1},  // int(10.01) = 10, modulo 10: index 0
             Case{28.0, 1, -1, -1},                  // one frame: no index range
             Case{55.0, 1, -1, -1}, Case{28.0, 0, -1, -1},
             Case{1.0e12, 470, -1, -1},  // a clock scrubbed far away
         }) {
        SCOPED_TRACE(c.t);
        SCOPED_TRACE(c.count);
        EXPECT_EQ(FacesVideoScene::face2FrameIndex(c.t, c.count), c.face2);
        EXPECT_EQ(FacesVideoScene::face1FrameIndex(std::max(c.t - 30.0, 0.0), c.count), c.face1);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(FacesVideoScene::face2FrameIndex(nan, 220), -1);
    EXPECT_EQ(FacesVideoScene::face1FrameIndex(nan, 470), -1);
}

TEST(FacesVideoFrame, TheCameraStaysFiniteWhereItsTermsDivideByAVanishingCube) {
    // (t − 6)³ + 1 vanishes at 5 s and (t − 7)³ + 1 at 6 s: reachable by scrubbing or a jump.
    std::vector<double> times = {5.0, 6.0, 10.0, std::nextafter(5.0, 0.0),
                                 std::nextafter(6.0, 9.0)};
    for (double t = -30.0; t <= 80.0; t += 0.01) times.push_back(t);
    for (double t : times) {
        for (bool finished : {false, true}) {
            const CameraPose camera = FacesVideoScene::cameraAt(t, finished);
            ASSERT_TRUE(finite(camera)) << t << " " << finished;
            ASSERT_TRUE(finite(FacesVideoScene::lightPoseAt(t, camera))) << t;
        }
        const double fov = 75.0 + FacesVideoScene::fieldOfViewChange(t);
        ASSERT_GT(fov, 0.0) << t;
        ASSERT_LT(fov, 180.0) << t;
        const CameraPose second = FacesVideoScene::secondCameraAt(std::max(t - 30.0, 0.0));
        ASSERT_TRUE(finite(second)) << t;
    }
    // Away from the vanishing points the camera is the path's own: at 8 s it circles at a
    // radius of 40 / 9 + 15 from the axis.
    const CameraPose at8 = FacesVideoScene::cameraAt(8.0, true);
    const double a = -3.3 - 4.0 / 2.0;
    EXPECT_NEAR(at8.eye.x, (40.0 / 9.0 + 15.0) * std::sin(a), 1e-4);
    EXPECT_NEAR(at8.eye.y, 15.0 * std::cos(a) + 1.0, 1e-4);
    EXPECT_NEAR(at8.eye.z, 0.1 - 4.9, 1e-5);
}

TEST(FacesVideoFrame, PictureLevelsAndTheGlowShell) {
    // Dark while the desert plays and until 8 s, back within 0.67 s; a dip to black at 12 s.
    EXPECT_EQ(FacesVideoScene::pictureLevel(7.9, 1), 0.0);
    EXPECT_DOUBLE_EQ(FacesVideoScene::pictureLevel(8.5, 1), 0.75);
    EXPECT_EQ(FacesVideoScene::pictureLevel(11.9, 1), 1.0);
    EXPECT_EQ(FacesVideoScene::pictureLevel(12.0, 1), 0.0);
    EXPECT_EQ(FacesVideoScene::pictureLevel(12.7, 1), 1.0);
    EXPECT_EQ(FacesVideoScene::pictureLevel(9.0, 0), 1.0);
    // The shell covers the whole head at 8 s, withdraws until about 13.9 s, is left out until
    // 25 s, then covers 0.4 of the faces.
    EXPECT_DOUBLE_EQ(FacesVideoScene::shellFraction(8.0), 1.0);
    EXPECT_TRUE(FacesVideoScene::shellDrawn(13.0));
    EXPECT_FALSE(FacesVideoScene::shellDrawn(14.0));
    EXPECT_FALSE(FacesVideoScene::shellDrawn(25.0));
    EXPECT_TRUE(FacesVideoScene::shellDrawn(25.01));
    EXPECT_EQ(FacesVideoScene::shellFraction(40.0), 0.4);
    for (double t = 0.0; t < 66.0; t += 0.37) {
        const FacesVideoScene::HeadTerms h = FacesVideoScene::headTerms(t);
        ASSERT_GE(h.noise, 0.0);
        ASSERT_LE(h.noise, 4.0);
        const FacesVideoScene::Lift lift = FacesVideoScene::partLift(t);
        ASSERT_GE(lift.shaped, 0.0);
        ASSERT_LE(lift.shaped, 0.3 + 1e-12);
    }
}

TEST(FacesVideoFrame, TheRandomTableFollowsItsSeed) {
    auto scene = std::make_unique<FacesVideoScene>();
    scene->fillRandomTable();
    ASSERT_EQ(scene->randomTable.size(), size_t(FacesVideoScene::kRandomCount));
    ReferenceLcg lcg(234234);
    for (int i = 0; i < 1000; ++i) lcg.unit();
    for (int i = 0; i < FacesVideoScene::kRandomCount; ++i)
        ASSERT_EQ(scene->randomTable[i], lcg.unit()) << i;
}

TEST(FacesVideoTimeline, MotionsWindowsFadesAndSeeds) {
    // Every camera path and moving layer at two times (one late in its window), every window and
    // fade that opens or closes a visible layer just inside and just outside its edge (with a
    // level inside the ramp), and one element of every seeded layout. The expected values are
    // worked out from the scene's own numbers; where a value comes from the program's generator,
    // the draws it uses are named (state · 214013 + 2531011, bits 16..30 over 32767).
    using S = FacesVideoScene;
    const auto cam = [](double t) { return S::cameraAt(t, true); };
    const auto second = [](double t2) { return S::secondCameraAt(t2); };
    const auto point = [](double t) { return S::headPointAt(t, 0, 5.0f, 0.0, 0.0, 0.8); };
    const auto drop = [](double t, int j) { return S::dropAt(t, j, 5.0f, 0.0, 0.0, 0.75, 0.25); };
    const auto layers = [](double t2) { return S::paperLayersAt(t2); };
    struct Row {
        const char* what;
        double actual;
        double expected;
        double tolerance = 1e-4;
    };
    const Row rows[] = {
        // ---- Cameras ----
        // While the desert plays: T = (t/6 − 4)·10, the eye at (28, T, −3) climbs in y.
        {"camera before the desert ends, eye y at 1 s", S::cameraAt(1.0, false).eye.y, -38.33333},
        {"camera before the desert ends, eye y at 5 s", S::cameraAt(5.0, false).eye.y, -31.66667},
        // Swinging round the head (the row at 8 s is in the finite-camera test): at 11.5 s
        // a = 0.7 − 3.3 − 4/92.125 = −2.64342, radius 40/167.375 + 15 = 15.23898.
        {"swing round the head, eye x at 11.5 s", cam(11.5).eye.x, -7.28152},
        {"swing round the head, eye y at 11.5 s", cam(11.5).eye.y, -12.17685},
        {"swing round the head, eye z at 11.5 s", cam(11.5).eye.z, -4.275},
        // Just before the cut at 12 s: a = 0.78 − 3.3 − 4/118.649 = −2.55371, eye y 15 cos a + 1.
        {"swing round the head, eye y at 11.9 s", cam(11.9).eye.y, -11.48178, 1e-3},
        // From 12 s, before the first blend (14.6 s): u = 1 − (t − 12)/4.
        {"after 12 s, eye y at 12.1 s (u = 0.975)", cam(12.1).eye.y, -5.25},
        {"after 12 s, eye y at 13 s (u = 0.75)", cam(13.0).eye.y, -7.5},
        {"after 12 s, eye z at 13 s: 5/9 + 2.1 − 4", cam(13.0).eye.z, -1.34444},
        {"after 12 s, eye y at 14.5 s (u = 0.375)", cam(14.5).eye.y, -11.25},
        {"after 12 s, centre z at 14.5 s", cam(14.5).centre.z, 12.45},
        // Circling: at 17 s weight (1 − cos 0.36π)/2 = 0.28711 toward g = −4.98; at 21.9 s the
        // circle alone, g = −5.666.
        {"circling, eye x at 17 s", cam(17.0).eye.x, 5.81083, 1e-3},
        {"circling, eye y at 17 s", cam(17.0).eye.y, -11.33677, 1e-3},
        {"circling, eye x at 21.9 s", cam(21.9).eye.x, 8.68113, 1e-3},
        {"circling, eye y at 21.9 s", cam(21.9).eye.y, 12.23266, 1e-3},
        {"circling, centre z at 21.9 s: 10 − 5 ease(0.58)", cam(21.9).centre.z, 6.87828, 1e-3},
        // Below the head, the view turning over: H = −2.5 ease(0.48) at 27 s, −2.5 from 30.25 s;
        // F = π ease(0.78, 2) at 27 s, π from 28.7 s; eye x 0.3 H sin(0.5 t), the gaze up at
        // 15.2 − 30 / (0.4 · 5.2^1.3 + 1).
        {"below the head, eye y at 27 s", cam(27.0).eye.y, -1.17151, 1e-3},
        {"below the head, eye x at 27 s: 0.3 H sin 13.5", cam(27.0).eye.x, -0.28249, 1e-3},
        {"below the head, centre z at 27 s", cam(27.0).centre.z, 8.39861, 1e-3},
        {"below the head, eye z at 27 s", cam(27.0).eye.z, -2.2, 1e-3},
        {"below the head, up x at 27 s", cam(27.0).up.x, 0.23719, 1e-3},
        {"below the head, up y at 27 s", cam(27.0).up.y, 0.97146, 1e-3},
        {"below the head, eye z at 30.5 s", cam(30.5).eye.z, -5.7, 1e-3},
        {"below the head, up y at 30.5 s", cam(30.5).up.y, 1.0, 1e-3},
        // Falling away from 34.33 s: J = t − 31, eye (0, −J − 6, −10.5), centre (0, −5J − 5, 40).
        {"falling away, eye y at 35 s", cam(35.0).eye.y, -10.0, 1e-3},
        {"falling away, centre y at 35 s", cam(35.0).centre.y, -25.0, 1e-3},
        {"falling away, eye y at 60 s", cam(60.0).eye.y, -35.0, 1e-3},
        {"falling away, centre y at 60 s", cam(60.0).centre.y, -150.0, 1e-3},
        // The light circling: radius 80 at height 60 until 12 s, radius 20 after.
        {"light before 12 s, eye x at 2 s: 80 sin 3.7", S::lightPoseAt(2.0, cam(2.0)).eye.x,
         -42.38689, 1e-3},
        {"light before 12 s, eye x at 11.5 s: 80 sin 2.275", S::lightPoseAt(11.5, cam(11.5)).eye.x,
         60.97019, 1e-3},
        {"light after 12 s, eye x at 12.1 s: 20 sin(−3.445)", S::lightPoseAt(12.1, cam(12.1)).eye.x,
         5.97547, 1e-3},
        {"light after 12 s, eye x at 13 s: 20 sin(−3.85)", S::lightPoseAt(13.0, cam(13.0)).eye.x,
         13.01250, 1e-3},
        {"light after 12 s, eye y at 29 s: 20 cos(−11.05)", S::lightPoseAt(29.0, cam(29.0)).eye.y,
         1.08798, 1e-3},
        // The second group's camera (t2 = t − 30), looking straight down.
        {"descent, eye y at t2 0.5", second(0.5).eye.y, 19.5, 1e-3},
        {"descent, eye z at t2 0.5: 20 − 4 sin 0.2", second(0.5).eye.z, 19.20532, 1e-3},
        {"descent, eye y at t2 3", second(3.0).eye.y, 12.0, 1e-3},
        {"descent, eye z at t2 3: 20 − 4 sin 1.2", second(3.0).eye.z, 16.27184, 1e-3},
        {"over the logo, eye x at t2 13", second(13.0).eye.x, -0.5, 1e-3},
        {"over the logo, eye z at t2 13", second(13.0).eye.z, 5.0, 1e-3},
        {"over the logo, eye x at t2 19.4", second(19.4).eye.x, 0.46, 1e-3},
        {"over the logo, eye z at t2 19.4", second(19.4).eye.z, 4.36, 1e-3},
        {"rising, eye x at t2 26: 5 cos 7.6", second(26.0).eye.x, 1.25630, 1e-3},
        {"rising, eye y at t2 26: 13 − 1.1 · 11", second(26.0).eye.y, 0.9, 1e-3},
        {"rising, eye z at t2 26", second(26.0).eye.z, 18.0, 1e-3},
        {"rising, eye x at t2 30.4: 5 cos 8.48", second(30.4).eye.x, -2.92961, 1e-3},
        {"rising, eye y at t2 30.4", second(30.4).eye.y, -3.94, 1e-3},
        {"rising, eye z at t2 30.4", second(30.4).eye.z, 14.48, 1e-3},
        // Toward the ribbons, weight (1 − cos 0.3π)/2 at t2 32 and (1 − cos 0.9π)/2 at 35.
        {"toward the ribbons, eye y at t2 32", second(32.0).eye.y, -11.12062, 1e-3},
        {"toward the ribbons, eye z at t2 32", second(32.0).eye.z, 14.60153, 1e-3},
        {"toward the ribbons, eye y at t2 35", second(35.0).eye.y, -43.14349, 1e-3},
        {"toward the ribbons, eye z at t2 35", second(35.0).eye.z, 19.77486, 1e-3},
        // Its light: 23 along the eye as seen from (8, 0, 0).
        {"second light, eye x at t2 0.5", S::secondLightPose(second(0.5)).eye.x, -6.45279, 1e-3},
        {"second light, eye z at t2 26", S::secondLightPose(second(26.0)).eye.z, 21.51448, 1e-3},

        // ---- The first group's layers ----
        // The lift of the parts, (1 − (1 − s)^7)·5 with s = 0.17 (t − 21.5) + 0.02.
        {"lift at 22 s", S::partLift(22.0).raw, 2.69998},
        {"lift at 26 s", S::partLift(26.0).raw, 4.99989},
        // The first echo falling into place: srand(34234), draws 1,001 and 1,002 (0.62276 and
        // 0.21009) give delay 0.12455 and rate 0.22101; q = 0.52500 at 19 s, 1 at 24.5 s, so
        // 20 − 20 ease(q, 2) + the lift.
        {"first echo's height at 19 s", S::echoHeights(19.0)[0], 10.55454},
        {"first echo's height at 24.5 s, in place", S::echoHeights(24.5)[0], 4.97467},
        // A head point raised to 5 running off with its speed drawn as 0.8:
        // 5 − (t − 21)²·0.912^8; it shrinks from 25 s (0.00375 s later per point).
        {"head point's height at 22 s", point(22.0).z, 4.52142},
        {"head point's height at 30 s", point(30.0).z, -33.76535},
        {"head point's size at 25 s", point(25.0).size, 0.1},
        {"head point's size at 27 s", point(27.0).size, 0.04},
        {"head point 400's size at 27 s", S::headPointAt(27.0, 400, 5.0f, 0.0, 0.0, 0.8).size,
         0.085},
        // A dark drop under a point raised to 5, speed drawn 0.75, turn drawn 0.25:
        // 2.8 − (t − 20.7)²·0.9075^8 and (5t + 360)·0.25 degrees.
        {"drop's height at 21.5 s", drop(21.5, 0).z, 2.50559},
        {"drop's height at 28.5 s", drop(28.5, 0).z, -25.18738},
        {"drop's turn at 21.5 s", drop(21.5, 0).angle, 116.875},
        {"drop's turn at 28.5 s", drop(28.5, 0).angle, 125.625},
        // The first drop fades in from 20.9 s, the third 0.2 s later, and all out after 25.4 s.
        {"first drop's opacity at 20.85 s", drop(20.85, 0).alpha, 0.0},
        {"first drop's opacity at 21 s", drop(21.0, 0).alpha, 0.1},
        {"third drop's opacity at 21.5 s", drop(21.5, 2).alpha, 0.2},
        {"first drop's opacity at 27 s: 1 − 0.48", drop(27.0, 0).alpha, 0.208},
        // The blood over the face2 video runs down from 25 s (the splash) and 27 s (the run).
        {"splash over the video, y at 26 s", S::face2VideoAt(26.0).splashY, -1.3},
        {"splash over the video, y at 32 s", S::face2VideoAt(32.0).splashY, -4.9},
        {"run over the video, y at 26.5 s", S::face2VideoAt(26.5).runY, -0.7},
        {"run over the video, y at 32 s", S::face2VideoAt(32.0).runY, -4.7},
        // Windows of the first group.
        {"face layer at 26.3 s", double(S::headLayersAt(26.3).face), 1.0},
        {"face layer at 26.4 s", double(S::headLayersAt(26.4).face), 0.0},
        {"head at 34.7 s", double(S::headLayersAt(34.7).head), 1.0},
        {"head at 34.9 s", double(S::headLayersAt(34.9).head), 0.0},
        {"glow shell at 34.2 s", double(S::headLayersAt(34.2).shell), 1.0},
        {"glow shell at 34.4 s", double(S::headLayersAt(34.4).shell), 0.0},
        {"echoes at 17.9 s", double(S::headLayersAt(17.9).echoes), 0.0},
        {"echoes at 18.1 s", double(S::headLayersAt(18.1).echoes), 1.0},
        {"echoes at 24.9 s", double(S::headLayersAt(24.9).echoes), 1.0},
        {"echoes at 25.1 s", double(S::headLayersAt(25.1).echoes), 0.0},
        {"skull cap at 32.4 s", double(S::headLayersAt(32.4).cap), 1.0},
        {"skull cap at 32.6 s", double(S::headLayersAt(32.6).cap), 0.0},
        {"head points at 21.1 s", double(S::headLayersAt(21.1).points), 0.0},
        {"head points at 21.3 s", double(S::headLayersAt(21.3).points), 1.0},
        {"head points at 30.9 s", double(S::headLayersAt(30.9).points), 1.0},
        {"head points at 31.1 s", double(S::headLayersAt(31.1).points), 0.0},
        {"drops at 28.9 s", double(S::headLayersAt(28.9).drops), 1.0},
        {"drops at 29.1 s", double(S::headLayersAt(29.1).drops), 0.0},
        {"face2 video at 24.9 s", double(S::face2VideoAt(24.9).shown), 0.0},
        {"face2 video at 25.1 s", double(S::face2VideoAt(25.1).shown), 1.0},
        {"face2 video at 32.8 s", double(S::face2VideoAt(32.8).shown), 1.0},
        {"face2 video at 33 s", double(S::face2VideoAt(33.0).shown), 0.0},
        {"face2 video's level at 25.5 s: 0.6 · 0.5", S::face2VideoAt(25.5).level, 0.3},
        {"blood over the video at 32.2 s", double(S::face2VideoAt(32.2).blood), 1.0},
        {"blood over the video at 32.4 s", double(S::face2VideoAt(32.4).blood), 0.0},
        // The night sky goes between 31.5 and 32.5 s.
        {"night sky at 31.4 s", S::nightSkyLevel(31.4), 1.0},
        {"night sky at 32 s", S::nightSkyLevel(32.0), 0.5},
        {"night sky at 32.6 s", S::nightSkyLevel(32.6), 0.0},
        // The heads' brightness dips at 8 s and at 12 s: 1.3 · 0.5 (the noise is 0 then).
        {"heads' brightness at 8.5 s", S::headTerms(8.5).level, 0.65},
        {"heads' brightness at 12.25 s", S::headTerms(12.25).level, 0.65},
        // From 25 s it brightens by 0.25 clamp((t − 25) 0.4) over the noise: 1.3 + 0.2 at 27 s.
        {"heads' brightness at 27 s less the noise",
         S::headTerms(27.0).level - 0.25 * S::headTerms(27.0).noise, 1.5},
        // The field of view: 5 at 10.5 s, less 32 ease(0.24) for the zoom from 9.9 s; from 33 s
        // it narrows by 14 clamp(0.05 (t − 33)).
        {"zoom at 10.5 s", S::fieldOfViewChange(10.5), 5.0 - 32.0 * 0.1355156, 1e-4},
        {"zoom at 34 s", S::fieldOfViewChange(34.0), 4.3},
        // The glow swells from 25.1 s (0.4 sin(0.2π) + 0.5 at 25.6 s) and goes from 27 to 29.5 s.
        {"glow at 25 s", S::glowLevel(25.0), 0.5},
        {"glow at 25.6 s", S::glowLevel(25.6), 0.73511},
        {"glow at 28 s", S::glowLevel(28.0), 0.74},
        {"glow at 29.4 s", S::glowLevel(29.4), 0.516},
        {"glow at 29.6 s", S::glowLevel(29.6), 0.5},
        // The glow's trail shortens from 55 s.
        {"glow trail at 54.9 s", S::glowTrailAlpha(54.9), 0.7},
        {"glow trail at 55.5 s", S::glowTrailAlpha(55.5), 0.715},
        {"glow trail at 60 s", S::glowTrailAlpha(60.0), 0.85},
        // The picture spreads into six copies over 7.3..9.3, 12..13, 23.3..25.8 and 49.7..52.1 s.
        {"spread at 8.5 s: 0.013 sin(0.6π), clamped", S::spreadAmount(8.5), 0.01},
        {"spread at 9.4 s", S::spreadAmount(9.4), 0.0},
        {"spread at 11.9 s", S::spreadAmount(11.9), 0.0},
        {"spread at 12.5 s", S::spreadAmount(12.5), 0.01},
        {"spread at 13.1 s", S::spreadAmount(13.1), 0.0},
        {"spread at 23.2 s", S::spreadAmount(23.2), 0.0},
        {"spread at 23.5 s: 0.013 sin(0.08π)", S::spreadAmount(23.5), 0.0032330, 1e-6},
        {"spread at 25.9 s", S::spreadAmount(25.9), 0.0},
        {"spread at 49.6 s", S::spreadAmount(49.6), 0.0},
        {"spread at 50 s: 0.013 sin(0.125π)", S::spreadAmount(50.0), 0.0049749, 1e-6},
        {"spread at 52.2 s", S::spreadAmount(52.2), 0.0},

        // ---- The second group's layers (t2) ----
        {"night sky again at t2 1.9", layers(1.9).sky, 0.0},
        {"night sky again at t2 2.3: 1.3 · 0.3", layers(2.3).sky, 0.39},
        {"night sky again at t2 9.9", layers(9.9).sky, 1.0},
        {"night sky again at t2 10.1", layers(10.1).sky, 0.0},
        {"backdrop at t2 9.9", double(layers(9.9).backdrop), 0.0},
        {"backdrop at t2 10.1", double(layers(10.1).backdrop), 1.0},
        {"first scrap at t2 2.4", double(layers(2.4).firstScrap), 0.0},
        {"first scrap at t2 2.6", double(layers(2.6).firstScrap), 1.0},
        {"dark plate at t2 3.9", double(layers(3.9).plate), 0.0},
        {"dark plate at t2 4.1", double(layers(4.1).plate), 1.0},
        {"figure's generations at t2 7.9", layers(7.9).figureShare, 0.0},
        {"figure's generations at t2 8.1", layers(8.1).figureShare, 0.05},
        {"figure's generations at t2 9", layers(9.0).figureShare, 0.5},
        // The white face1 copy slides out to 0.1 and back: 0.1 min(2 sin(0.1π (t2 − 20)), 1).
        {"face1 copy's shift at t2 20.5", layers(20.5).videoSlide, 0.031287},
        {"face1 copy's shift at t2 25", layers(25.0).videoSlide, 0.1},
        {"face1 copy's shift at t2 29.5", layers(29.5).videoSlide, 0.031287},
        {"face1 copy's shift at t2 30.5", layers(30.5).videoSlide, 0.0},
        // The ribbons: srand(42356); the first ribbon's draws 1 and 2 (0.22227 and 0.65297)
        // give its shade 0.2 · 1.11113 · 0.2 and its rate (1.15297) · 0.4 from t2 32.6.
        {"first ribbon's shade", S::ribbonsAt(33.0)[0].shade, 0.044445},
        {"first ribbon unrolled at t2 32.5", S::ribbonsAt(32.5)[0].amount, 0.0},
        {"first ribbon unrolled at t2 33", S::ribbonsAt(33.0)[0].amount, 0.18448},
        {"first ribbon unrolled at t2 35", S::ribbonsAt(35.0)[0].amount, 1.0},
        // The sheets: srand(42334); sheet 0 takes draw 1, sheet 1 draws 2..6 (0.43663,
        // 0.92779, 0.21900, 0.99026, 0.42467): depth, y, x, spin, turn.
        {"sheet 1's x", S::sheetLayout(5.0)[1].x, -14.04996},
        {"sheet 1's y", S::sheetLayout(5.0)[1].y, 21.38966},
        {"sheet 1's z", S::sheetLayout(5.0)[1].z, -11.26743},
        {"sheet 1's turn", S::sheetLayout(5.0)[1].turn, 152.87942},
        {"sheet 1's spin at t2 5", S::sheetLayout(5.0)[1].spin, 14.70794},
        {"sheet 1's spin at t2 30", S::sheetLayout(30.0)[1].spin, 88.24763},
        // They open from t2 1, each 0.1 s after the one before: ease(0.3 (t2 − 1 − 0.1 m)).
        {"sheet 0 open at t2 0.95", S::sheetOpening(0.95, 0), 0.0},
        {"sheet 0 open at t2 1.5", S::sheetOpening(1.5, 0), 0.054497},
        {"sheet 0 open at t2 2", S::sheetOpening(2.0, 0), 0.20611},
        {"sheet 5 open at t2 2", S::sheetOpening(2.0, 5), 0.054497},
        // The blood below the middle: its splash sinks from −2.6 − 0.1 (t2 − 21) and fades in
        // from t2 21, its runs from t2 19; the first run climbs 0.2 per second above it.
        {"splash's y at t2 22", S::bloodSplashAt(22.0).y, -2.7},
        {"splash's y at t2 34", S::bloodSplashAt(34.0).y, -3.9},
        {"first run's y at t2 22", S::bloodSplashAt(22.0).firstRunY, 1.3},
        {"first run's y at t2 34", S::bloodSplashAt(34.0).firstRunY, 2.5},
        {"splash at t2 20.9", S::bloodSplashAt(20.9).splash, 0.0},
        {"splash at t2 22", S::bloodSplashAt(22.0).splash, 0.15},
        {"runs at t2 18.9", S::bloodSplashAt(18.9).runs, 0.0},
        {"runs at t2 20", S::bloodSplashAt(20.0).runs, 0.15},
        // The dark plate: srand(452452), one draw per vertex pair, strip by strip; the pair
        // (k 0, i 12) takes draw 138 (0.34803): 0.85 · 4.5 (t2 − 7.2 − 0.17402), deepened
        // to 0.15 · 0.5 (t2 − 19) + 0.85 from t2 19.
        {"plate at k 0, i 12, t2 6.5", S::plateGreys(6.5)[5][12], 0.0},
        {"plate at k 0, i 12, t2 7.5", S::plateGreys(7.5)[5][12], 0.48189},
        {"plate at k 0, i 12, t2 19", S::plateGreys(19.0)[5][12], 0.85},
        {"plate at k 0, i 12, t2 20", S::plateGreys(20.0)[5][12], 0.925},
        // The logo's outlines: glyphs (more than 9 points) from t2 15.5, small pieces from 21;
        // paths of more than 15 points fade in from t2 6.
        {"glyph outline at t2 15.4", double(S::logoOutlineDrawn(15.4, 10)), 0.0},
        {"glyph outline at t2 15.6", double(S::logoOutlineDrawn(15.6, 10)), 1.0},
        {"small piece's outline at t2 20.9", double(S::logoOutlineDrawn(20.9, 9)), 0.0},
        {"small piece's outline at t2 21.1", double(S::logoOutlineDrawn(21.1, 9)), 1.0},
        {"long outline's level at t2 5.9", S::logoOutlineFade(5.9, 16), 0.0},
        {"long outline's level at t2 6.5", S::logoOutlineFade(6.5, 16), 0.2},
        {"short outline's level at t2 5.9", S::logoOutlineFade(5.9, 15), 1.0},
        // Sparkles of a path whose entries are 0.5 and 0.5: in from t2 2.667 at 0.35 · 0.75 a
        // second, out from 18 at 0.26 a second, 0.014 earlier for each path before.
        {"sparkles at t2 2.6", S::sparkleLevel(2.6, 0.5, 0.5, 0), 0.0},
        {"sparkles at t2 3", S::sparkleLevel(3.0, 0.5, 0.5, 0), 0.0875},
        {"sparkles at t2 20", S::sparkleLevel(20.0, 0.5, 0.5, 0), 0.48},
        {"sparkles of the eleventh path at t2 20", S::sparkleLevel(20.0, 0.5, 0.5, 10), 0.62},

        // ---- Seeds ----
        // The heads' noise: srand(32300), 1,000 draws skipped, then 16 pairs (r1, r2) of
        // 0.5 sin(2π r2 + 2.4 r1 t); the first pair is (0.95358, 0.20011). At 10 s it sums to
        // 0.28000.
        {"heads' noise at 10 s", S::headTerms(10.0).noise, 0.28000},
    };
    for (const Row& r : rows) EXPECT_NEAR(r.actual, r.expected, r.tolerance) << r.what;

    // The draws named above, from the reference generator.
    const auto draws = [](uint32_t seed, int skip, int count) {
        ReferenceLcg lcg(seed);
        for (int i = 0; i < skip; ++i) lcg.unit();
        std::vector<double> values;
        for (int i = 0; i < count; ++i) values.push_back(lcg.unit());
        return values;
    };
    EXPECT_NEAR(draws(34234, 1000, 2)[0], 0.62276, 1e-5);
    EXPECT_NEAR(draws(34234, 1000, 2)[1], 0.21009, 1e-5);
    EXPECT_NEAR(draws(42356, 0, 2)[1], 0.65297, 1e-5);
    EXPECT_NEAR(draws(42334, 0, 6)[2], 0.92779, 1e-5);
    EXPECT_NEAR(draws(452452, 137, 1)[0], 0.34803, 1e-5);
    EXPECT_NEAR(draws(32300, 1000, 1)[0], 0.95358, 1e-5);
}

TEST(FacesVideoOutlines, ShortFigurePathsStayWithACountOfZeroAndTheFirstIsKept) {
    std::vector<SplinePath> paths = {circlePath(40, 0.5f), circlePath(20, 0.3f),
                                     circlePath(21, 0.2f), circlePath(3, 0.1f)};
    for (SplinePath& p : paths) p.closed = false;
    SplinePath first, second;
    FacesVideoScene::prepareFigurePaths(&paths, &first, &second);
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[0].count, 350);
    EXPECT_EQ(paths[1].count, 0);
    EXPECT_EQ(paths[2].count, 350);
    EXPECT_EQ(paths[3].count, 0);
    for (const SplinePath& p : paths) EXPECT_TRUE(p.closed);
    // The copies are of the first path as traced, before it was resampled.
    EXPECT_EQ(first.count, 40);
    EXPECT_EQ(second.count, 40);
    EXPECT_FLOAT_EQ(second.points[10].x, circlePath(40, 0.5f).points[10].x);

    std::vector<SplinePath> none;
    FacesVideoScene::prepareFigurePaths(&none, &first, &second);
    EXPECT_EQ(first.count, 40);

    std::vector<SplinePath> logo = {circlePath(30, 0.4f), circlePath(31, 0.4f),
                                    circlePath(5, 0.1f)};
    FacesVideoScene::prepareLogoPaths(&logo);
    EXPECT_EQ(logo[0].count, 30);
    EXPECT_EQ(logo[1].count, 100);
    EXPECT_EQ(logo[2].count, 5);
}

TEST(FacesVideoOutlines, EachRoundOutlinesTheShapeLeftByTheRoundBefore) {
    cv::Mat image(256, 256, CV_8UC1, cv::Scalar(0));
    cv::circle(image, cv::Point(128, 128), 80, cv::Scalar(255), cv::FILLED);
    cv::rectangle(image, cv::Rect(20, 20, 3, 3), cv::Scalar(255), cv::FILLED);  // a speck
    std::vector<SplinePath> paths;
    const int traced = traceOutlineGenerations(&image, 5, &paths);
    EXPECT_EQ(traced, int(paths.size()));
    // The speck is outlined in the first round and smoothed away after it; the disc stays.
    EXPECT_EQ(paths.size(), 6u);
    for (const SplinePath& p : paths) EXPECT_GT(p.count, 3);

    cv::Mat empty;
    EXPECT_EQ(traceOutlineGenerations(&empty, 30, &paths), 0);
    cv::Mat colour(64, 64, CV_8UC3, cv::Scalar(255, 255, 255));
    EXPECT_EQ(traceOutlineGenerations(&colour, 30, &paths), 0);
    EXPECT_EQ(paths.size(), 6u);
}

// The scene's own generated files, written once for the tests below.
class FacesVideoContent : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempFolder>("faces_content");
        root_ = folder_->path();
        GenerateOptions options;
        options.root = root_;
        options.force = true;
        ProducerList producers;
        for (AssetProducer& p : contentProducers("faces_video"))
            if (p.outputs[0].find(".avi") == std::string::npos) producers.push_back(std::move(p));
        const GenerateResult result = generateTree(producers, options);
        ok_ = result.ok;
        setAssetRoot(root_);
        setNonInteractive(true);
    }
    static void TearDownTestSuite() {
        setAssetRoot(".");
        folder_.reset();
    }
    void SetUp() override { ASSERT_TRUE(ok_); }
    static inline std::unique_ptr<TempFolder> folder_;
    static inline fs::path root_;
    static inline bool ok_ = false;
};

TEST_F(FacesVideoContent, TheFigureStaysTraceableThroughThirtyRounds) {
    cv::Mat figure = loadOutlineImage(faces_video_assets::kFigureOutline);
    ASSERT_FALSE(figure.empty());
    for (int round = 0; round < FacesVideoScene::kOutlinePasses; ++round) {
        std::vector<SplinePath> paths;
        const int outlines = traceOutlineGenerations(&figure, 1, &paths);
        EXPECT_GE(outlines, 1) << round;
        EXPECT_LE(outlines, 3) << round;
        // Every round, the last included, outlines the figure with many points.
        const auto most =
            std::max_element(paths.begin(), paths.end(),
                             [](const auto& a, const auto& b) { return a.count < b.count; });
        ASSERT_NE(most, paths.end());
        EXPECT_GT(most->count, 20) << round;
    }

    cv::Mat logo = loadOutlineImage(faces_video_assets::kLogoOutline);
    std::vector<SplinePath> glyphs;
    traceOutlineGenerations(&logo, 1, &glyphs);
    const auto large = std::count_if(glyphs.begin(), glyphs.end(),
                                     [](const SplinePath& p) { return p.count > 30; });
    EXPECT_GE(large, 2);
}

TEST_F(FacesVideoContent, AMissingLineArtGivesTheNoticeAndNoOutlines) {
    testing::internal::CaptureStderr();
    cv::Mat missing = loadOutlineImage("textures/nothing.png");
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(missing.empty());
    EXPECT_NE(messages.find("Jpg !: textures/nothing.png"), std::string::npos) << messages;
    std::vector<SplinePath> paths;
    EXPECT_EQ(traceOutlineGenerations(&missing, 30, &paths), 0);
}

TEST_F(FacesVideoContent, TheHeadIsInPartsWhoseFacesBuildUpFromTheCrown) {
    Model3ds parts;
    ASSERT_TRUE(parts.load(faces_video_assets::kHeadParts)) << parts.lastError();
    ASSERT_GE(parts.objects.size(), 9u);
    for (const MeshObject3ds& object : parts.objects) {
        EXPECT_GT(object.faceCount(), 0);
        EXPECT_EQ(object.texCoords.size(), object.vertices.size());
    }
    // Object 1, the head: the first 40 % of its faces (the glow shell's share after 25 s) lie
    // above the rest.
    const MeshObject3ds& head = parts.objects[1];
    const int share = int(head.faceCount() * 0.4);
    const auto centreZ = [&](int f) {
        float z = 0.0f;
        for (uint16_t k : head.faces[f].index) z += head.vertices[k].z;
        return z / 3.0f;
    };
    float lowestOfShare = 1e9f, highestOfRest = -1e9f;
    for (int f = 0; f < head.faceCount(); ++f) {
        if (f < share) {
            lowestOfShare = std::min(lowestOfShare, centreZ(f));
        } else {
            highestOfRest = std::max(highestOfRest, centreZ(f));
        }
    }
    EXPECT_GE(lowestOfShare, highestOfRest - 0.3f);

    Model3ds whole;
    ASSERT_TRUE(whole.load(faces_video_assets::kWholeHead)) << whole.lastError();
    EXPECT_EQ(whole.objects.size(), 1u);
    Model3ds figure;
    ASSERT_TRUE(figure.load(faces_video_assets::kFigure)) << figure.lastError();
    EXPECT_FALSE(figure.objects.empty());
}

}  // namespace
