// The photographs scene's frame logic without GL: the guard and the slot it plays on, the shaped
// step and the clock, scrubbing, the hand-over at 36.7 s, the camera, field of view and beat at
// chosen times, the photographs' opacities and layout, and the disc clouds after their seeds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "scenes/photographs/photograph_chain.h"
#include "scenes/photographs/photographs_draw.h"
#include "scenes/photographs/photographs_scene.h"
#include "tests/support/reference_lcg.h"

namespace {

namespace chain = photograph_chain;

FrameState playing(int slot = PhotographsScene::kSlot) {
    FrameState fs;
    fs.started[slot] = 1;
    return fs;
}

TEST(PhotographsSceneFrame, GuardLeavesEverythingUntouchedUnlessItsSlotPlays) {
    struct Case {
        int storedSlot;  // the table entry the loader stored it in; -1: made by hand
        int startedSlot;
        bool finished;
    };
    const Case cases[] = {
        {-1, -1, false}, {-1, 7, true}, {-1, 0, false}, {0, 7, false}, {0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedSlot << " " << c.startedSlot);
        PhotographsScene scene;
        scene.slot = c.storedSlot;
        scene.localTime = 50.0;
        FrameState fs;
        if (c.startedSlot >= 0) fs.started[c.startedSlot] = 1;
        if (c.finished) fs.finished[c.startedSlot] = 1;
        fs.debugX = 1.5;
        double dt = 0.02;
        // The whole render returns before touching the contexts (null here) or the step.
        scene.render(&dt, nullptr, nullptr, &fs);
        EXPECT_EQ(dt, 0.02);
        EXPECT_EQ(scene.localTime, 50.0);
        EXPECT_EQ(scene.rawClock, 0.0);
        EXPECT_EQ(scene.frameCounter, 0);
        EXPECT_EQ(scene.frameStateCopy.debugX, 0.0);
        EXPECT_EQ(PhotographsScene::current, nullptr);
        for (int k = 0; k < kSceneSlots; ++k) EXPECT_EQ(fs.started[k], k == c.startedSlot);
    }
}

TEST(PhotographsSceneFrame, PlaysOnTheSlotItWasStoredIn) {
    PhotographsScene own;
    EXPECT_EQ(own.playSlot(), 7);
    PhotographsScene preview;
    preview.slot = 0;  // the one-scene preview
    EXPECT_EQ(preview.playSlot(), 0);

    // In slot 0 it has no slot before it, and hands over to slot 1.
    FrameState fs = playing(0);
    EXPECT_FALSE(preview.drawsOverPredecessor(&fs));
    preview.localTime = 36.69;
    double dt = 0.1;
    EXPECT_EQ(preview.advanceFrame(&dt, &fs), FrameStep::HandedOver);
    EXPECT_EQ(fs.finished[0], 1);
    EXPECT_EQ(fs.started[1], 1);
    EXPECT_EQ(fs.finished[7], 0);
    EXPECT_EQ(fs.started[8], 0);

    // In its own slot it draws over slot 6 until slot 6 has finished.
    FrameState own7 = playing();
    EXPECT_TRUE(own.drawsOverPredecessor(&own7));
    own7.finished[6] = 1;
    EXPECT_FALSE(own.drawsOverPredecessor(&own7));
}

TEST(PhotographsSceneFrame, TheStepIsShapedInPlaceAndTheClockRunsAtOnePointTwo) {
    // Expected factors worked out by hand from the clock's rules at each t.
    struct Case {
        double t;
        double factor;
    };
    const Case cases[] = {
        {0.0, 1.0},
        {4.0, 1.0},                      // the first slow-down starts here
        {10.0, 0.91},                    // ... and is complete
        {13.0, 0.91},                    // the dive's slow-down starts after 13 s
        {13.000001, 0.91},               // ... continuously: 0.5 × 3.0769 × 0.65 ≈ 1
        {16.125, 0.91 * 0.6125 * 0.65},  // e has eased to 1
        {32.0, 0.91 * 1.3888 * 1.43},    // sped up across the photographs
        {36.0, 0.91 * 0.96815 * 1.81 * 1.69},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(PhotographsScene::shapeStep(0.02, c.t), 0.02 * c.factor, 2e-7);

        PhotographsScene scene;
        FrameState fs = playing();
        fs.debugX = 0.25;
        fs.debugY = -0.5;
        fs.wheel = 0.125;
        scene.localTime = c.t;
        scene.rawClock = 3.0;
        double dt = 0.02;
        EXPECT_EQ(scene.advanceFrame(&dt, &fs), FrameStep::Draw);
        EXPECT_NEAR(dt, 0.02 * c.factor, 2e-7);  // the shared step, shaped in place
        EXPECT_EQ(scene.rawClock, 3.02);         // the beat's clock takes it unshaped
        EXPECT_NEAR(scene.localTime, c.t + 1.2 * dt, 1e-12);
        EXPECT_EQ(scene.localTimeCopy, scene.localTime);
        EXPECT_EQ(scene.frameCounter, 1);
        EXPECT_EQ(scene.frameStateCopy.debugX, 0.25);
        EXPECT_EQ(scene.frameStateCopy.debugY, -0.5);
        EXPECT_EQ(scene.frameStateCopy.wheel, 0.125);
    }
}

TEST(PhotographsSceneFrame, ScrubbingTakesTheTimeFromTheCursorButNeverBeforeMinusTen) {
    struct Case {
        double debugX;
        double t;
    };
    for (const Case c : {Case{2.0, 18.0}, Case{-0.5, -4.5}, Case{-3.0, -10.0}}) {
        PhotographsScene scene;
        FrameState fs = playing();
        fs.scrubMode = 1;
        fs.debugX = c.debugX;
        scene.localTime = 5.0;
        double dt = 0.02;
        scene.advanceFrame(&dt, &fs);
        EXPECT_EQ(scene.localTime, c.t);
    }
}

TEST(PhotographsSceneFrame, HandsOverPastThirtySixPointSevenWithoutDrawing) {
    // A step that lands exactly on 36.7 s still draws; the first past it hands over: the next
    // slot starts and this one finishes in the same frame.
    PhotographsScene scene;
    FrameState fs = playing();
    fs.scrubMode = 1;
    fs.debugX = 36.7 / 9.0;
    double dt = 0.0;
    ASSERT_EQ(scene.advanceFrame(&dt, &fs), FrameStep::Draw);
    EXPECT_EQ(fs.started[8], 0);
    EXPECT_EQ(fs.finished[7], 0);

    fs.scrubMode = 0;
    dt = 0.001;
    EXPECT_EQ(scene.advanceFrame(&dt, &fs), FrameStep::HandedOver);
    EXPECT_GT(scene.localTime, 36.7);
    EXPECT_EQ(fs.started[8], 1);
    EXPECT_EQ(fs.finished[7], 1);
    EXPECT_EQ(scene.frameCounter, 2);
    dt = 0.001;
    scene.render(&dt, nullptr, nullptr, &fs);  // returns at its guard
    EXPECT_EQ(scene.frameCounter, 2);
    EXPECT_EQ(dt, 0.001);
}

TEST(PhotographsSceneCamera, KeyTimesGiveTheirPoses) {
    struct Case {
        double t;
        double x, y, z, up;
    };
    // Every ease complete at 40 s, so each term at its full size: x −0.09 − 0.4 + 1.8 + 2.0 + 6.4
    // − 16.64 + 600 (the 0.036 sway back to 0), y 0.0084 − 0.014 − 1.6 + 11.0 − 20.9
    // + 0.05 (1 − 3.8).
    const double late = 593.07;
    const double lateY = -11.6456;
    const double up30 = 0.0585 * 0.38361;  // sin(12.96) = sin(12.96 − 4π)
    const Case cases[] = {
        {-3.0, 0.0, 0.0, 3.1, 0.0},                                // backed off at the start
        {0.0, 0.0, 0.0, 1.0, 0.0},   {5.0, -0.09, 0.0, 1.0, 0.0},  // over the dot's column
        {30.0, 0.0, 0.0, 1.0, up30}, {40.0, late, lateY, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const CameraPose pose = PhotographsScene::cameraAt(c.t);
        if (c.t != 30.0) {
            EXPECT_NEAR(pose.eye.x, c.x, 1e-4);
            EXPECT_NEAR(pose.eye.y, c.y, 1e-4);
        }
        EXPECT_NEAR(pose.eye.z, c.z, 1e-6);
        EXPECT_EQ(pose.centre.x, pose.eye.x);  // looking straight down −z
        EXPECT_EQ(pose.centre.y, pose.eye.y);
        EXPECT_EQ(pose.centre.z, -10.0f);
        EXPECT_NEAR(pose.up.x, c.up, 2e-5);
        EXPECT_EQ(pose.up.y, 1.0f);
        EXPECT_EQ(pose.up.z, 0.0f);
    }
}

TEST(PhotographsSceneCamera, TheLightStandsTwentyThreeFromTheOriginAlongTheShiftedEye) {
    const CameraPose camera = PhotographsScene::cameraAt(0.0);  // eye (0, 0, 1)
    const CameraPose light = PhotographsScene::lightPoseFor(camera);
    const double length = std::sqrt(64.0 + 1.0);
    EXPECT_NEAR(light.eye.x, -8.0 / length * 23.0, 1e-4);
    EXPECT_NEAR(light.eye.y, 0.0, 1e-6);
    EXPECT_NEAR(light.eye.z, 1.0 / length * 23.0, 1e-4);
    EXPECT_EQ(light.centre.z, camera.centre.z);
}

TEST(PhotographsSceneCamera, TheFieldOfViewZoomsInThenOutAndStaysAProjection) {
    EXPECT_NEAR(PhotographsScene::fieldOfViewOffsetAt(0.0, 0.0), 75.0 / 1.1 - 75.0, 1e-9);
    EXPECT_NEAR(PhotographsScene::fieldOfViewOffsetAt(-5.0, 0.0), 75.0 / 1.1 - 75.0, 1e-9);
    EXPECT_NEAR(PhotographsScene::fieldOfViewOffsetAt(0.0, 1.0), 75.0 / 1.1 - 65.0, 1e-9);
    // Deepest around 15 s: a fifth of a degree in all.
    EXPECT_NEAR(75.0 + PhotographsScene::fieldOfViewOffsetAt(15.0, 0.0), 0.19, 0.01);
    // Out to nearly 180 degrees by the hand-over.
    EXPECT_NEAR(75.0 + PhotographsScene::fieldOfViewOffsetAt(36.7, 0.0), 179.865, 0.002);
    for (double t = -10.0; t < 60.0; t += 0.37)
        for (double wheel : {-20.0, 0.0, 20.0}) {
            const double fov = 75.0 + PhotographsScene::fieldOfViewOffsetAt(t, wheel);
            ASSERT_GT(fov, 0.0) << t;
            ASSERT_LT(fov, 180.0) << t;
        }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isfinite(PhotographsScene::fieldOfViewOffsetAt(nan, 0.0)));
}

TEST(PhotographsSceneCamera, TheBeatSwingsOnEverySecondBeatBetweenItsFades) {
    // v = (clock − 0.08) · 2/3: 1.5 lies in an odd beat, 2.5 in an even one. Halfway through
    // the beat the swing is 8 · 0.5^4.4 · sin(3π + 1.5).
    const double swing = 8.0 * std::pow(0.5, 4.4) * -std::sin(1.5);
    EXPECT_NEAR(PhotographsScene::beatAt(2.33, 0.0, 10.0), swing, 1e-9);
    EXPECT_EQ(PhotographsScene::beatAt(3.83, 0.0, 10.0), 0.0);
    EXPECT_EQ(PhotographsScene::beatAt(2.33, 0.0, 1.0), 0.0);  // before 1.5 s
    EXPECT_NEAR(PhotographsScene::beatAt(2.33, 0.0, 2.0), 0.5 * swing, 1e-9);
    EXPECT_EQ(PhotographsScene::beatAt(2.33, 0.0, 36.5), 0.0);                  // faded out
    EXPECT_NEAR(PhotographsScene::beatAt(2.33 - 0.1, 1.0, 10.0), swing, 1e-9);  // the wheel
    EXPECT_EQ(PhotographsScene::beatAt(std::numeric_limits<double>::infinity(), 0.0, 10.0), 0.0);
    EXPECT_EQ(PhotographsScene::beatAt(-5.0, 0.0, 10.0), 0.0);
}

TEST(PhotographsScenePhotographs, EachFadesInAtItsTimeAndLeavesTwoAndAHalfSecondsAfterTheNext) {
    struct Case {
        int i;
        double t;
        double debugY;
        double opacity;
    };
    const Case cases[] = {
        {0, 15.9, 0.0, 0.0},     // shown since 7 s, but the common fade starts at 15.9 s
        {0, 16.25, 0.0, 0.504},  // half way through the common fade
        {0, 19.1, 0.0, 1.0},    {0, 19.11, 0.0, 0.0},   // 2.5 s after the second one's time
        {1, 16.6, 0.0, 0.0},    {1, 16.755, 0.0, 0.5},  // over 0.31 s
        {2, 17.5, 0.0, 0.5},                            // over 1 s
        {2, 19.59, 0.0, 1.0},   {2, 19.61, 0.0, 0.0},
        {3, 17.1, 0.7, 0.7},  // exactly at its time the cursor value stands
        {8, 30.3, 0.0, 0.5},  // over 1.8 s
        {8, 36.7, 0.0, 1.0},  // the last one stays
        {9, 20.0, 0.0, 0.0},  // no such photograph
        {-1, 20.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.i << " at " << c.t);
        EXPECT_NEAR(PhotographsScene::photographOpacity(c.i, c.t, c.debugY), c.opacity, 1e-9);
    }
    EXPECT_EQ(PhotographsScene::photographTurn(10.0), -17.0);
    EXPECT_EQ(PhotographsScene::photographTurn(17.0), -8.5);
}

// The quad of the draw taken corner by corner through its transforms, the draw's quarter turn
// last: its bounding box is the photograph's rectangle in the scene.
TEST(PhotographsScenePhotographs, TheChainsRectanglesAreWhereTheDrawPutsTheQuads) {
    const auto turn = [](double degrees, double* x, double* y) {
        const double a = degrees * std::numbers::pi / 180.0;
        const double rx = std::cos(a) * *x - std::sin(a) * *y;
        *y = std::sin(a) * *x + std::cos(a) * *y;
        *x = rx;
    };
    for (int i = 0; i < chain::kCount; ++i) {
        SCOPED_TRACE(i);
        const chain::Placement& p = chain::kPlacements[i];
        double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
        for (const auto& [cx, cy] : {std::pair{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}}) {
            double x = cx * chain::kQuadWidth, y = cy;
            turn(-90.0, &x, &y);
            x = p.scaleX * (x + p.x);
            y = p.scaleY * (y + p.y);
            turn(90.0, &x, &y);
            lo[0] = std::min(lo[0], x), lo[1] = std::min(lo[1], y);
            hi[0] = std::max(hi[0], x), hi[1] = std::max(hi[1], y);
        }
        const chain::Rect r = chain::sceneRect(i);
        EXPECT_NEAR(r.centreX, 0.5 * (lo[0] + hi[0]), 1e-9 * p.scaleX);
        EXPECT_NEAR(r.centreY, 0.5 * (lo[1] + hi[1]), 1e-9 * p.scaleX);
        EXPECT_NEAR(r.halfWidth, 0.5 * (hi[0] - lo[0]), 1e-9 * p.scaleX);
        EXPECT_NEAR(r.halfHeight, 0.5 * (hi[1] - lo[1]), 1e-9 * p.scaleX);
        // The picture keeps its shape: the rectangle's sides are in the texture region's ratio.
        const chain::Region region = chain::pictureRegion(i);
        EXPECT_NEAR(r.halfWidth / r.halfHeight, double(region.width) / region.height, 2e-3);
        EXPECT_NEAR(chain::regionExtentS(i), region.width / 2048.0, 1e-7);
        EXPECT_NEAR(chain::regionExtentT(i), region.height / 1024.0, 1e-7);
    }
}

TEST(PhotographsScenePhotographs, EachLiesInsideTheNextAThirdOfItsSize) {
    for (int i = 0; i + 1 < chain::kCount; ++i) {
        SCOPED_TRACE(i);
        const chain::Area a = chain::nestedArea(i);
        EXPECT_GT(a.left, 0.05);
        EXPECT_GT(a.bottom, 0.05);
        EXPECT_LT(a.left + a.width, 0.95);
        EXPECT_LT(a.bottom + a.height, 0.95);
        EXPECT_GT(a.width, 0.2);
        EXPECT_LT(a.width, 0.33);
        EXPECT_NEAR(
            a.width / a.height,
            (chain::apparentRect(i).halfWidth / chain::apparentRect(i).halfHeight) /
                (chain::apparentRect(i + 1).halfWidth / chain::apparentRect(i + 1).halfHeight),
            1e-12);
        EXPECT_LT(chain::kShowTimes[i], chain::kShowTimes[i + 1]);
    }
    // Only the third photograph stands off the plane, nearer the eye, so it looks larger.
    for (int i = 0; i < chain::kCount; ++i) {
        const double grow = chain::apparentRect(i).halfHeight / chain::sceneRect(i).halfHeight;
        EXPECT_NEAR(grow, i == 2 ? 0.96 / 0.93 : 1.0, 1e-12) << i;
    }
}

TEST(PhotographsScenePhotographs, TheEyeStandsAtTheChainsViewpointWhileTheFirstOnesCrossFade) {
    // In the photographs' own frame (the common turn undone), from the second photograph's time
    // to the end of the fourth one's fade. Within 0.035 of it the third photograph, 0.03 nearer
    // the eye, shifts against the others by a thousandth of a unit: under a tenth of a texel.
    for (double t = chain::kShowTimes[1]; t <= chain::kShowTimes[3] + 1.0; t += 0.05) {
        SCOPED_TRACE(t);
        const CameraPose pose = PhotographsScene::cameraAt(t);
        const double a = -PhotographsScene::photographTurn(t) * std::numbers::pi / 180.0;
        const double x = std::cos(a) * pose.eye.x - std::sin(a) * pose.eye.y;
        const double y = std::sin(a) * pose.eye.x + std::cos(a) * pose.eye.y;
        EXPECT_LT(std::hypot(x - chain::kViewpoint.x, y - chain::kViewpoint.y), 0.035);
        EXPECT_EQ(pose.eye.z, chain::kViewpoint.z);
    }
}

TEST(PhotographsSceneDiscs, CloudsFollowTheirSeedsAndWindows) {
    using Cloud = PhotographsScene::DiscCloud;
    struct Window {
        Cloud cloud;
        double t;
        int count;
    };
    const Window windows[] = {
        {Cloud::White, -3.0, 60}, {Cloud::White, 7.49, 60}, {Cloud::White, 7.5, 0},
        {Cloud::Black, 6.86, 0},  {Cloud::Black, 6.87, 90}, {Cloud::Black, 30.0, 90},
        {Cloud::Red, 11.27, 0},   {Cloud::Red, 11.28, 90},  {Cloud::Red, 15.0, 0},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.t);
        EXPECT_EQ(PhotographsScene::discCloud(w.cloud, w.t).count, w.count);
    }

    // The first white disc at t = 1, from the generator written out independently: 40 draws
    // skipped, four for its place and size, then the disc's own.
    ReferenceLcg lcg(64235);
    for (int k = 0; k < 40; ++k) lcg.unit();
    const double r1 = lcg.unit(), r2 = lcg.unit(), r3 = lcg.unit(), r4 = lcg.unit();
    const double lobes = lcg.unit();
    const double length = std::sqrt(0.45 * 0.45 + 1.0);
    const double vx = -0.0045, vy = 0.01, nx = 0.01 / length, ny = 0.0045 / length;
    const double s = (r1 + 1.0) * 3.0 * -0.9;
    const PhotographsScene::DiscFrame white = PhotographsScene::discCloud(Cloud::White, 1.0);
    EXPECT_NEAR(white.discs[0].x, 15.0 * r2 * vx + (19.0 * r3 - 9.0) * nx + s * vx, 1e-12);
    EXPECT_NEAR(white.discs[0].y, 0.13 + 15.0 * r2 * vy + (19.0 * r3 - 9.0) * ny + s * vy, 1e-12);
    EXPECT_NEAR(white.discs[0].scale, (1.2 * r4 + 0.3) * 0.0017, 1e-15);
    EXPECT_EQ(white.discs[0].lobes, lobes);
    EXPECT_LT(white.discs[0].z, 0.0);
    EXPECT_EQ(white.discs[5].phase, 2.0 * 1.0 * std::sin(0.3 * 5));
    EXPECT_EQ(white.discs[5].turn, -0.5);

    // The red discs share the black ones' seed but skip two draws of each disc's four.
    ReferenceLcg red(64241);
    for (int k = 0; k < 42; ++k) red.unit();
    const double r3red = red.unit();
    const PhotographsScene::DiscFrame reds = PhotographsScene::discCloud(Cloud::Red, 12.0);
    const double sRed = (r3red + 1.0) * 7.0 * 0.5 - 20.2;
    const double nRedX = 0.01 / std::sqrt(0.17 * 0.17 + 1.0);
    const double r4red = red.unit();
    EXPECT_NEAR(reds.discs[0].x, (5.0 * r4red - 6.0) * -0.0017 + 1.48 * nRedX + 0.12 * sRed * nRedX,
                1e-12);
    EXPECT_EQ(reds.discs[0].z, 0.011);
    EXPECT_EQ(reds.discs[39].scale, 0.0004 * 0.3);

    // The same t gives the same discs: each cloud reseeds.
    const PhotographsScene::DiscFrame again = PhotographsScene::discCloud(Cloud::White, 1.0);
    for (int i = 0; i < white.count; ++i) {
        EXPECT_EQ(again.discs[i].x, white.discs[i].x);
        EXPECT_EQ(again.discs[i].lobes, white.discs[i].lobes);
    }
}

// The motions the tests above leave out, each at a second time late in its window, every
// window of a layer on both sides of each edge (a quarter of a second in and out), the fades
// inside their ramps, and the black discs after their seed. Worked by hand from the scene's
// timings, E1(x) = (1 − cos πx) / 2 and E2(x) = (1 − ((1 + cos πx) / 2)^1.5)^2 of x clamped:
// - the camera at 24 s, x = −0.09 − 0.4 + 2 + 1.8 E1(0.55) + 6.4 E1(0.8) and y = 0.0084 − 0.014
//   − 1.6 + 11 E1(0.8) + 0.05 (1 − 3.8); at 32 s, x = 1.8 + 2 + 6.4 − 0.49 − 16.64
//   + 600 E1(1.9 · 0.2222222222222222) and y with every term at its full size; its up sway
//   0.0585 sin(1.08 (t − 18)) at 20 s (ramped in to 0.6) and 32 s (ramped out to 0.6);
// - the draw's turn 90 E1(0.2 t); the early drawing's growth E1((t + 2.4) 0.23);
// - the walking figure at x = 0.1 (0.913 g − 0.89), turned 70 (1 − g) − 7 t − 72 degrees, with
//   g = E2((t − 1.285) 0.156): 0.26322 at 4 s, 1 at 11 s; darkening as clamp((t − 4.67) 2);
// - the figure with the photograph at x = 0.01446 − 0.00114 (t − 6.5), turned −9 (t − 5) − 71;
// - the spinning figure turned −(5.8 (t − 14))^1.7 − 314 degrees;
// - the dot's drift 0.018 − 0.012 (t − 16.1)^1.4 at 26.1 s; the photographs' turn −17 / (2^4 + 1)
//   at 18 s; the beat halved at 34.5 s, half way through its fade from 32.5 s to 36.5 s;
// - photograph i half faded in at T[i] + 0.5 and left out 2.5 s after T[i + 1], with the show
//   times T = 7.0, 16.6, 17.0, 17.1, 18.9, 20.8, 23.1, 26.2, 29.4.
TEST(PhotographsSceneTable, LayersMoveTheirWayAndShowInsideTheirWindows) {
    using Layer = PhotographsScene::Layer;
    using Cloud = PhotographsScene::DiscCloud;
    const auto shows = [](Layer layer, double t) {
        return PhotographsScene::layerShows(layer, t) ? 1.0 : 0.0;
    };
    const auto opacity = [](int i, double t) {
        return PhotographsScene::photographOpacity(i, t, 0.0);
    };
    const auto camera = [](double t) { return PhotographsScene::cameraAt(t); };
    const auto disc = [](Cloud cloud, double t) {
        return PhotographsScene::discCloud(cloud, t).discs[0];
    };

    // The first white disc late in its window (at 1 s above), from the generator after 64235
    // and 40 draws: r1, r2, r3 place it.
    ReferenceLcg white(64235);
    for (int k = 0; k < 40; ++k) white.unit();
    const double w1 = white.unit(), w2 = white.unit(), w3 = white.unit();
    const double wLength = std::sqrt(0.45 * 0.45 + 1.0);
    const double wnx = 0.01 / wLength, wny = 0.0045 / wLength;
    const double ws = (w1 + 1.0) * 9.0 * -0.9;  // at 7 s
    const double whiteX = 15.0 * w2 * -0.0045 + (19.0 * w3 - 9.0) * wnx + ws * -0.0045;
    const double whiteY = 0.13 + 15.0 * w2 * 0.01 + (19.0 * w3 - 9.0) * wny + ws * 0.01;
    // The first black disc, from the generator after 64241 and 40 draws: r1, r2 set its speed,
    // r3 its place along v = 0.01 (−0.17, 1); it streams along −n, n = 0.01 (1, 0.17) / |(1,
    // 0.17)|.
    ReferenceLcg black(64241);
    for (int k = 0; k < 40; ++k) black.unit();
    const double b1 = black.unit(), b2 = black.unit(), b3 = black.unit();
    const double bLength = std::sqrt(0.17 * 0.17 + 1.0);
    const double bnx = 0.01 / bLength, bny = 0.0017 / bLength;
    const auto blackAt = [&](double t, double* x, double* y) {
        const double s = (2.0 * b2 + 0.2) * (b1 + 0.7) * (t - 2.0) * 0.5 * -1.17;
        *x = (5.0 * b3 - 6.0) * -0.0017 + 1.48 * bnx + 0.12 * s * bnx;
        *y = 0.13 + (5.0 * b3 - 6.0) * 0.01 + 1.48 * bny + 0.12 * s * bny;
    };
    double black10x, black10y, black30x, black30y;
    blackAt(10.0, &black10x, &black10y);
    blackAt(30.0, &black30x, &black30y);
    // The first red disc late in its window (at 12 s above): the same seed, two draws skipped,
    // r3 its speed and r4 its place.
    ReferenceLcg red(64241);
    for (int k = 0; k < 42; ++k) red.unit();
    const double r3 = red.unit(), r4 = red.unit();
    const double redX = (5.0 * r4 - 6.0) * -0.0017 + 1.48 * bnx +
                        0.12 * ((r3 + 1.0) * 9.75 * 0.5 - 20.2) * bnx;  // at 14.75 s

    struct Row {
        const char* what;
        double t;
        double got;
        double expected;
        double tolerance;
    };
    const Row rows[] = {
        // Motions.
        {"camera x", 24.0, camera(24.0).eye.x, 8.339645400536039, 1e-5},
        {"camera x", 32.0, camera(32.0).eye.x, 220.49343132009938, 1e-3},
        {"camera y", 24.0, camera(24.0).eye.y, 8.20399346906221, 1e-5},
        {"camera y", 32.0, camera(32.0).eye.y, -11.6456, 1e-5},
        {"camera up sway", 20.0, camera(20.0).up.x, 0.029181559473331776, 1e-7},
        {"camera up sway", 32.0, camera(32.0).up.x, 0.01946882807764953, 1e-7},
        {"the draw's turn", 2.5, PhotographsScene::drawTurn(2.5), 45.0, 1e-9},
        {"the draw's turn", 4.5, PhotographsScene::drawTurn(4.5), 87.79754323328191, 1e-9},
        {"the early drawing grows", -2.0, PhotographsScene::earlyDrawingGrowth(-2.0),
         0.020739105491312027, 1e-12},
        {"the early drawing grows", 1.0, PhotographsScene::earlyDrawingGrowth(1.0),
         0.8872515300993669, 1e-12},
        {"the walking figure's x", 4.0, PhotographsScene::walkingFigureAt(4.0).x,
         -0.06496803886504184, 1e-9},
        {"the walking figure's x", 11.0, PhotographsScene::walkingFigureAt(11.0).x, 0.0023, 1e-12},
        {"the walking figure's turn", 4.0, PhotographsScene::walkingFigureAt(4.0).turn,
         -48.42538093589345, 1e-7},
        {"the walking figure's turn", 11.0, PhotographsScene::walkingFigureAt(11.0).turn, -149.0,
         1e-9},
        {"the photograph figure's x", 8.0, PhotographsScene::photographFigureAt(8.0).x, 0.01275,
         1e-12},
        {"the photograph figure's x", 15.0, PhotographsScene::photographFigureAt(15.0).x, 0.00477,
         1e-12},
        {"the photograph figure's turn", 8.0, PhotographsScene::photographFigureAt(8.0).turn, -98.0,
         1e-9},
        {"the photograph figure's turn", 15.0, PhotographsScene::photographFigureAt(15.0).turn,
         -161.0, 1e-9},
        {"the spinning figure's turn", 15.0, PhotographsScene::spinningFigureTurn(15.0),
         -333.85306612299024, 1e-9},
        {"the spinning figure's turn", 20.0, PhotographsScene::spinningFigureTurn(20.0),
         -731.5271439083012, 1e-9},
        {"the dot's drift", 26.1, PhotographsScene::driftAt(26.1).x, -0.28342637178114954, 1e-12},
        {"the photographs' turn", 18.0, PhotographsScene::photographTurn(18.0), -1.0, 1e-12},
        {"a white disc drifts, x", 7.0, disc(Cloud::White, 7.0).x, whiteX, 1e-12},
        {"a white disc drifts, y", 7.0, disc(Cloud::White, 7.0).y, whiteY, 1e-12},
        {"a black disc streams, x", 10.0, disc(Cloud::Black, 10.0).x, black10x, 1e-12},
        {"a black disc streams, y", 10.0, disc(Cloud::Black, 10.0).y, black10y, 1e-12},
        {"a black disc streams, x", 30.0, disc(Cloud::Black, 30.0).x, black30x, 1e-12},
        {"a black disc streams, y", 30.0, disc(Cloud::Black, 30.0).y, black30y, 1e-12},
        {"a red disc streams, x", 14.75, disc(Cloud::Red, 14.75).x, redX, 1e-12},
        {"a disc's rim turns", 30.0, disc(Cloud::Black, 30.0).turn, -15.0, 1e-12},
        {"a disc's rim wobbles", 30.0,
         PhotographsScene::discCloud(Cloud::Black, 30.0).discs[5].phase, 59.849699196243265, 1e-9},
        // Windows and fades.
        {"the backdrop", 1.75, shows(Layer::Backdrop, 1.75), 1.0, 0.0},
        {"the backdrop", 2.25, shows(Layer::Backdrop, 2.25), 0.0, 0.0},
        {"the ringed dot", 9.75, shows(Layer::RingedDot, 9.75), 0.0, 0.0},
        {"the ringed dot", 10.25, shows(Layer::RingedDot, 10.25), 1.0, 0.0},
        {"the early drawing", 11.72, shows(Layer::EarlyDrawing, 11.72), 1.0, 0.0},
        {"the early drawing", 12.22, shows(Layer::EarlyDrawing, 12.22), 0.0, 0.0},
        {"the walking figure", 3.42, shows(Layer::WalkingFigure, 3.42), 0.0, 0.0},
        {"the walking figure", 3.92, shows(Layer::WalkingFigure, 3.92), 1.0, 0.0},
        {"the walking figure", 11.72, shows(Layer::WalkingFigure, 11.72), 1.0, 0.0},
        {"the walking figure", 12.22, shows(Layer::WalkingFigure, 12.22), 0.0, 0.0},
        {"the walking figure still white", 4.42, PhotographsScene::walkingFigureDark(4.42), 0.0,
         0.0},
        {"the walking figure darkening", 4.92, PhotographsScene::walkingFigureDark(4.92), 0.5,
         1e-12},
        {"the photograph figure", 7.63, shows(Layer::FigureWithPhotograph, 7.63), 0.0, 0.0},
        {"the photograph figure", 8.13, shows(Layer::FigureWithPhotograph, 8.13), 1.0, 0.0},
        {"the photograph figure", 15.05, shows(Layer::FigureWithPhotograph, 15.05), 1.0, 0.0},
        {"the photograph figure", 15.55, shows(Layer::FigureWithPhotograph, 15.55), 0.0, 0.0},
        {"the spinning figure", 13.75, shows(Layer::SpinningFigure, 13.75), 0.0, 0.0},
        {"the spinning figure", 14.25, shows(Layer::SpinningFigure, 14.25), 1.0, 0.0},
        {"the photographs", 14.75, shows(Layer::Photographs, 14.75), 0.0, 0.0},
        {"the photographs", 15.25, shows(Layer::Photographs, 15.25), 1.0, 0.0},
        {"the red discs", 14.75, double(PhotographsScene::discCloud(Cloud::Red, 14.75).count), 90.0,
         0.0},
        {"the beat's fade-out", 34.5, PhotographsScene::beatAt(2.33, 0.0, 34.5),
         0.5 * 8.0 * std::pow(0.5, 4.4) * -std::sin(1.5), 1e-9},
        {"photograph 1 stays", 19.25, opacity(1, 19.25), 1.0, 0.0},
        {"photograph 1 is left out", 19.75, opacity(1, 19.75), 0.0, 0.0},
        {"photograph 3 fades in", 17.6, opacity(3, 17.6), 0.5, 1e-9},
        {"photograph 3 stays", 21.15, opacity(3, 21.15), 1.0, 0.0},
        {"photograph 3 is left out", 21.65, opacity(3, 21.65), 0.0, 0.0},
        {"photograph 4 fades in", 19.4, opacity(4, 19.4), 0.5, 1e-9},
        {"photograph 4 stays", 23.05, opacity(4, 23.05), 1.0, 0.0},
        {"photograph 4 is left out", 23.55, opacity(4, 23.55), 0.0, 0.0},
        {"photograph 5 fades in", 21.3, opacity(5, 21.3), 0.5, 1e-9},
        {"photograph 5 stays", 25.35, opacity(5, 25.35), 1.0, 0.0},
        {"photograph 5 is left out", 25.85, opacity(5, 25.85), 0.0, 0.0},
        {"photograph 6 fades in", 23.6, opacity(6, 23.6), 0.5, 1e-9},
        {"photograph 6 stays", 28.45, opacity(6, 28.45), 1.0, 0.0},
        {"photograph 6 is left out", 28.95, opacity(6, 28.95), 0.0, 0.0},
        {"photograph 7 fades in", 26.7, opacity(7, 26.7), 0.5, 1e-9},
        {"photograph 7 stays", 31.65, opacity(7, 31.65), 1.0, 0.0},
        {"photograph 7 is left out", 32.15, opacity(7, 32.15), 0.0, 0.0},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(r.got, r.expected, r.tolerance) << r.what << " at " << r.t;
}

TEST(PhotographsSceneDiscs, AWobblyDiscsRimClosesOnTheUnitCircle) {
    for (double lobes : {0.0, 0.37, 1.0}) {
        const TaggedVec4 first = wobblyDiscRimPoint(0, 1.3, 0.4, lobes);
        const TaggedVec4 last = wobblyDiscRimPoint(50, 1.3, 0.4, lobes);
        EXPECT_NEAR(std::hypot(first.x, first.y), 1.0, 1e-6);
        EXPECT_NEAR(std::hypot(last.x, last.y), 1.0, 1e-6);
        EXPECT_NEAR(first.x, last.x, 1e-5);  // fifty steps of 2π/50 round
        EXPECT_NEAR(first.y, last.y, 1e-5);
        double widest = 0.0;
        for (int i = 0; i <= 50; ++i) {
            const TaggedVec4 p = wobblyDiscRimPoint(i, 1.3, 0.4, lobes);
            const double r = std::hypot(p.x, p.y);
            EXPECT_GE(r, 0.8 - 1e-6);
            EXPECT_LE(r, 1.2 + 1e-6);
            widest = std::max(widest, std::fabs(r - 1.0));
            EXPECT_EQ(p.z, 0.0f);
        }
        EXPECT_GT(widest, 0.05);  // it does wobble
    }
}

TEST(PhotographsScenePaper, ThePaperYellowsAndTheDotDrifts) {
    EXPECT_EQ(PhotographsScene::paperBlue(5.6), 1.0);
    EXPECT_NEAR(PhotographsScene::paperBlue(7.1625), 0.925, 1e-12);
    EXPECT_NEAR(PhotographsScene::paperBlue(20.0), 0.85, 1e-12);
    const PhotographsScene::Drift before = PhotographsScene::driftAt(15.2);
    EXPECT_EQ(before.x, 0.0);
    EXPECT_EQ(before.y, 0.0);
    // Eased out by 16.53 s, while from 16.1 s on it slides back.
    const PhotographsScene::Drift settled = PhotographsScene::driftAt(16.6);
    EXPECT_NEAR(settled.x, 0.018 - 0.012 * std::pow(0.5, 1.4), 1e-12);
    EXPECT_NEAR(settled.y, -0.008, 1e-12);
    EXPECT_NEAR(PhotographsScene::driftAt(17.1).x, 0.018 - 0.012, 1e-12);
}

}  // namespace
