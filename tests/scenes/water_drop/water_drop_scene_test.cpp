// The water drop scene's frame logic without GL: the guard, the clock and its scrubbing, the
// last frame that ends the demo, the fish's step through the fluid, the camera, light and zoom,
// the composite's levels, the meshes' placements, the outlines' timing and geometry, the drops'
// bounds and the random tables against the reference generator.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>

#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/water_drop/water_drop_scene.h"
#include "tests/support/reference_lcg.h"

namespace {

using Scene9 = WaterDropScene;

// One clock step by dt. The water drop never scales the shared step.
FrameStep stepBy(Scene9& scene, double dt, FrameState* fs) {
    const double given = dt;
    const FrameStep step = scene.advanceFrame(&dt, fs);
    EXPECT_EQ(dt, given);
    return step;
}

FrameState playingFrame() {
    FrameState fs;
    fs.started[Scene9::kSlot] = 1;
    fs.finished[Scene9::kSlot - 1] = 1;
    return fs;
}

void expectVec(const TaggedVec4& v, double x, double y, double z, double tolerance = 1e-4) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// ---- Guard, clock and the end ----

TEST(WaterDropFrame, GuardLeavesEverythingUntouchedWhenNotPlaying) {
    struct Case {
        uint8_t started;
        uint8_t finished;
    };
    for (const Case c : {Case{0, 0}, Case{0, 1}, Case{1, 1}}) {
        auto scene = std::make_unique<Scene9>();
        scene->localTime = 60.0;  // past the end
        FrameState fs;
        fs.started[Scene9::kSlot] = c.started;
        fs.finished[Scene9::kSlot] = c.finished;
        double dt = 0.02;
        // The whole render returns before touching the contexts (null here) or the step.
        scene->render(&dt, nullptr, nullptr, &fs);
        EXPECT_EQ(scene->localTime, 60.0);
        EXPECT_EQ(scene->frameCounter, 0);
        EXPECT_EQ(fs.started[Scene9::kSlot + 1], 0);
        EXPECT_EQ(dt, 0.02);
        EXPECT_EQ(fs.finished[Scene9::kSlot], c.finished);
        EXPECT_EQ(Scene9::current, nullptr);
    }
}

TEST(WaterDropFrame, TheClockRunsAFifthFasterThanTheStepAndCopiesTheDebugValues) {
    auto scene = std::make_unique<Scene9>();
    FrameState fs = playingFrame();
    fs.debugX = 0.3;
    fs.debugY = -0.4;
    fs.wheel = 1.5;
    scene->localTime = 2.0;
    EXPECT_EQ(stepBy(*scene, 0.25, &fs), FrameStep::Draw);
    EXPECT_DOUBLE_EQ(scene->localTime, 2.0 + 1.118 * 0.25);
    EXPECT_EQ(scene->timeCopy, scene->localTime);
    EXPECT_EQ(scene->frameCounter, 1);
    EXPECT_EQ(scene->frameStateCopy.debugX, 0.3);
    EXPECT_EQ(scene->frameStateCopy.debugY, -0.4);
    EXPECT_EQ(scene->frameStateCopy.wheel, 1.5);
    EXPECT_EQ(fs.finished[Scene9::kSlot], 0);
}

TEST(WaterDropFrame, ScrubbingTakesTheTimeFromDebugXAndNeverBelowZero) {
    struct Case {
        double debugX;
        double time;
    };
    for (const Case c : {Case{0.8, 20.0}, Case{-1.0, 0.0}, Case{0.0, 0.0}}) {
        auto scene = std::make_unique<Scene9>();
        FrameState fs = playingFrame();
        fs.scrubMode = 1;
        fs.debugX = c.debugX;
        scene->localTime = 30.0;
        EXPECT_EQ(stepBy(*scene, 0.1, &fs), FrameStep::Draw) << c.debugX;
        EXPECT_DOUBLE_EQ(scene->localTime, c.time) << c.debugX;
    }
}

TEST(WaterDropFrame, TheFirstFramePastTheEndFinishesTheSceneAndTheDemo) {
    const double end = 50.3;  // local seconds
    struct Case {
        double time;  // local time after the step
        FrameStep step;
    };
    const Case cases[] = {{49.0, FrameStep::Draw},
                          {end, FrameStep::Draw},
                          {std::nextafter(end, 100.0), FrameStep::HandedOver},
                          {60.0, FrameStep::HandedOver}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        auto scene = std::make_unique<Scene9>();
        FrameState fs = playingFrame();
        scene->localTime = c.time;
        EXPECT_EQ(stepBy(*scene, 0.0, &fs), c.step);
        const uint8_t ended = c.step == FrameStep::HandedOver ? 1 : 0;
        EXPECT_EQ(fs.finished[Scene9::kSlot], ended);
        EXPECT_EQ(fs.started[Scene9::kSlot + 1], ended);
    }
    // The finishing frame draws nothing: render returns before it reaches the window or the
    // pbuffer (no contexts here) and leaves the step alone; the next frame does nothing at all.
    auto scene = std::make_unique<Scene9>();
    FrameState fs = playingFrame();
    fs.aux = -3.0;
    scene->localTime = 50.29;
    double dt = 0.01;
    auto ctx = std::make_unique<EngineContext>();
    scene->render(&dt, nullptr, ctx.get(), &fs);
    EXPECT_EQ(dt, 0.01);
    EXPECT_EQ(fs.finished[Scene9::kSlot], 1);
    EXPECT_EQ(fs.started[Scene9::kSlot + 1], 1);
    EXPECT_EQ(fs.aux, -3.0);
    const double finishedAt = scene->localTime;
    dt = 0.1;
    scene->render(&dt, nullptr, ctx.get(), &fs);  // returns at its guard
    EXPECT_EQ(scene->localTime, finishedAt);
}

// ---- Fluid and fish ----

TEST(WaterDropFrame, FishCellsAreTakenWithinTheGridAndNeverFromANonFiniteValue) {
    struct Case {
        double coordinate;
        int cell;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {{0.0, 5},   {3.9, 6},      {-10.0, 0}, {-80.0, -1},
                          {90.0, 50}, {1.0e300, 51}, {-inf, 0},  {nan, 0}};
    for (const Case& c : cases) EXPECT_EQ(Scene9::fluidCell(c.coordinate), c.cell) << c.coordinate;
}

TEST(WaterDropFrame, FishDriftFromFourSecondsOnAndTakeTheirFlowFromTheFluid) {
    auto scene = std::make_unique<Scene9>();
    ASSERT_TRUE(scene->fluid.init(Scene9::kFluidSide, Scene9::kFluidSide));
    DriftParticle& fish = scene->particles[0];
    fish.drift = TaggedVec4{1, 2.0f, 4.0f, -5.0f};
    fish.position = TaggedVec4{1, 1.0f, 3.0f, -5.0f};
    fish.flow = TaggedVec4{1, 1.0f, 0.0f, 0.0f};
    fish.driftSpeed = TaggedVec4{1, 5.0f, 0.0f, 0.0f};

    scene->moveParticles(0.5, 3.9);  // too early: nothing moves
    expectVec(fish.position, 1.0, 3.0, -5.0, 0.0);
    expectVec(fish.flow, 1.0, 0.0, 0.0, 0.0);

    // The fluid's cell under the fish's new place: x = int(0.5 x + 5), y = int(0.5 y + 5).
    double u = 0.02, v = -0.01;
    scene->fluid.setVelocity(5, 6, &u, &v);
    scene->moveParticles(0.5, 4.0);
    // P += F dt: (1.5, 3, -5); D += V dt: (4.5, 4, -5); P += (D - P) 0.04: (1.62, 3.04, -5).
    expectVec(fish.drift, 4.5, 4.0, -5.0);
    expectVec(fish.position, 1.62, 3.04, -5.0);
    expectVec(fish.flow, 50.0 * 0.02, 50.0 * -0.01, 10.0 * -0.01 - 20.0 * 0.02);
}

TEST(WaterDropFrame, TheFluidIsStirredAndSteppedFromTheFirstFrame) {
    auto scene = std::make_unique<Scene9>();
    ASSERT_TRUE(scene->fluid.init(Scene9::kFluidSide, Scene9::kFluidSide));
    scene->stepFluid(0.02, 0.1);
    // The stirrers at (40, 40) and (10, 10) have set the water moving there (a fish that does not
    // move yet will find it moving from 4 s on).
    EXPECT_GT(std::fabs(*scene->fluid.velocityV(40, 40)), 1e-3);
    EXPECT_GT(std::fabs(*scene->fluid.velocityV(10, 10)), 1e-3);
}

// ---- Camera, light and zoom ----

TEST(WaterDropFrame, TheCameraSinksAndLooksUpTowardTheSurface) {
    for (const double t : {0.0, 10.0, 33.3, 50.3}) {
        SCOPED_TRACE(t);
        const CameraPose pose = Scene9::cameraAt(t);
        expectVec(pose.eye, 0.0, -13.0 - 0.2 * t, -9.0 - 1.7 * t);
        expectVec(pose.centre, 4.0 * std::sin(0.27 * t), 0.8 * t, 0.5 * t - 12.8);
        expectVec(pose.up, 0.0, 0.0, 1.0, 0.0);
        // The light: the camera moved 8 to the side, its eye 23 from the origin.
        const CameraPose light = Scene9::lightPoseFor(pose);
        const double ex = -8.0, ey = -13.0 - 0.2 * t, ez = -9.0 - 1.7 * t;
        const double length = std::sqrt(ex * ex + ey * ey + ez * ez);
        expectVec(light.eye, 23.0 * ex / length, 23.0 * ey / length, 23.0 * ez / length);
        EXPECT_EQ(light.eye.tag, 2);
        expectVec(light.centre, pose.centre.x, pose.centre.y, pose.centre.z, 0.0);
    }
}

TEST(WaterDropFrame, TheZoomNarrowsFromFifteenSecondsAndSlowsFromThirtySix) {
    struct Case {
        double t;
        double change;  // degrees
    };
    const Case cases[] = {{0.0, 0.0},
                          {15.2, 0.0},
                          {20.0, -2.02 * 4.8},
                          {36.0, -42.016},
                          {40.0, 4.0 - 2.02 * 24.8},
                          {50.3, 14.3 - 2.02 * 35.1}};
    for (const Case& c : cases) EXPECT_NEAR(Scene9::fieldOfViewChange(c.t), c.change, 1e-9) << c.t;
}

// ---- The composite ----

TEST(WaterDropFrame, CompositeLevelsFadeInAndCloseTheSceneOver46To49Point7Seconds) {
    // Worked out from the eased ramps: easeCurve(x, 1) = (1 - cos(pi x)) / 2.
    struct Case {
        double t;
        double closing, picture, glow, secondGlow;
    };
    const Case cases[] = {
        {0.0, 1.0, 0.0, 0.0, 0.0},
        {1.0 / 0.54, 1.0, 0.5, 0.9010616, 0.9010616},  // the picture half faded in
        {10.0, 1.0, 1.0, 1.0, 1.0},
        {24.0, 1.0, 1.0, 1.0, 2.0},  // the second glow grows by 0.1 a second from 14 s
        {46.0, 1.0, 1.0, 1.0, 4.2},
        {46.0 + 0.5 / 0.27, 0.5, 0.1464466, 0.5, 1.9425926},  // half closed: k = 0.5
        {46.0 + 1.0 / 0.27, 0.0, 0.0, 0.0, 0.0},
        {50.3, 0.0, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(Scene9::closingLevel(c.t), c.closing, 1e-6);
        EXPECT_NEAR(Scene9::pictureLevel(c.t), c.picture, 1e-6);
        EXPECT_NEAR(Scene9::glowLevel(c.t), c.glow, 1e-6);
        EXPECT_NEAR(Scene9::secondGlowLevel(c.t), c.secondGlow, 1e-6);
    }
    EXPECT_NEAR(Scene9::skyLevel(17.5), 1.6, 1e-12);
    EXPECT_NEAR(Scene9::skyLevel(20.0), 1.6 - 0.375, 1e-12);
    EXPECT_NEAR(Scene9::skyLevel(22.5), 0.85, 1e-12);
    EXPECT_NEAR(Scene9::skyLevel(40.0), 0.85, 1e-12);
}

TEST(WaterDropFrame, OutlinesAreThreePixelsWideOnWindowsOf1200PixelsAndMore) {
    EXPECT_EQ(Scene9::outlineLineWidth(1024), 2.0f);
    EXPECT_EQ(Scene9::outlineLineWidth(1199), 2.0f);
    EXPECT_EQ(Scene9::outlineLineWidth(1200), 3.0f);
    EXPECT_EQ(Scene9::outlineLineWidth(1280), 3.0f);
}

TEST(WaterDropFrame, TheFrameSeedWrapsThroughSixtyFourBits) {
    // 50 s × 1.3413e11 = 6,706,500,000,000, far past an int: its low 32 bits.
    EXPECT_EQ(Scene9::frameSeed(50.0), 2056050944u);
    EXPECT_EQ(Scene9::frameSeed(0.0), 0u);
    EXPECT_EQ(Scene9::frameSeed(1.0e-11), 1u);
}

// ---- Meshes ----

TEST(WaterDropFrame, MeshesRiseInTheirWindowsWithTheirOwnTurns) {
    struct Case {
        int draw;
        double t;
        bool drawn;
    };
    const Case windows[] = {{0, 0.0, true},  {0, 24.99, true}, {0, 25.0, false}, {1, 5.0, false},
                            {1, 5.01, true}, {1, 25.0, false}, {2, 19.89, true}, {2, 19.9, false},
                            {3, 7.8, false}, {3, 7.81, true},  {3, 25.0, false}};
    for (const Case& c : windows)
        EXPECT_EQ(Scene9::meshPlacement(c.draw, c.t, 0.0).drawn, c.drawn)
            << c.draw << " at " << c.t;

    // At t = 10: r = 0.27, tilt 1.
    const double t = 10.0, r = 0.27, rise = std::pow(t, 1.2);
    const auto drop = Scene9::meshPlacement(0, t, 0.0);
    EXPECT_EQ(drop.slot, Scene9::kHandSlot);
    EXPECT_EQ(drop.onlyObject, Scene9::kDropObject);
    expectVec(drop.position, 6.4, -4.4, 0.8 * std::pow(t, 1.1) - 19.0);
    EXPECT_DOUBLE_EQ(drop.angle, 276.0 - 130.0);
    expectVec(drop.axis, 0.0, -0.2, 1.0);
    expectVec(drop.scale, 1.3, 1.3, 1.3);

    const auto second = Scene9::meshPlacement(1, t, 0.0);
    EXPECT_EQ(second.onlyObject, -1);
    expectVec(second.position, -5.0, -9.8, 0.6 * rise - 29.0);
    EXPECT_DOUBLE_EQ(second.angle, 276.0 - 280.0);
    expectVec(second.axis, -0.3, 0.0, 1.0);
    expectVec(second.scale, 1.7, 1.7, 1.7);

    // The third follows the wheel up and down.
    const auto third = Scene9::meshPlacement(2, t, 0.5);
    expectVec(third.position, 2.1 * t - 5.0, 4.2, rise * (r + 0.6) + 5.0 - 29.0, 1e-3);
    EXPECT_DOUBLE_EQ(third.angle, 276.0 - 180.0);
    expectVec(third.axis, 0.0, 1.0, 1.0);

    const auto cart = Scene9::meshPlacement(3, t, 0.0);
    EXPECT_EQ(cart.slot, Scene9::kCartSlot);
    EXPECT_EQ(cart.onlyObject, -1);
    expectVec(cart.position, 1.68 * t - 14.2, -7.8, 0.6 * rise * (r + 0.6) - 28.0, 1e-3);
    EXPECT_DOUBLE_EQ(cart.angle, 1.2 - 230.0);
    expectVec(cart.axis, 0.65, 1.0, 1.0);
    expectVec(cart.scale, 0.9, 0.72, 0.9);
    // Before 2 s the turn's tilt is 0, and the lag r stays 0 until 1 s.
    expectVec(Scene9::meshPlacement(3, 1.0, 0.0).axis, 0.65, 0.0, 1.0);
}

// ---- Outlines ----

TEST(WaterDropFrame, OutlinePointsGatherDrawAndScatterOnTheirDrawingsTimes) {
    struct Case {
        double o, n, t;
        int j, k;
        double progress;
    };
    const Case cases[] = {
        {0.0, 100.0, 0.0, 0, 0, 1.0},                // long before: on the ring
        {0.0, 100.0, 10.0, 0, 0, 0.0},               // photograph 0 starts drawing at 10 s
        {50.0, 100.0, 10.0, 0, 0, 0.5},              // later points arrive later
        {50.0, 100.0, 10.0, 0, 10, 0.64},            // and later paths later still (0.02 s each)
        {0.0, 100.0, 14.13, 1, 0, 0.0},              // photograph 1 at 14.13 s
        {50.0, 100.0, 11.0, 0, 0, 0.0},              // 0.5 - 0.7: held on the drawing
        {0.0, 100.0, 12.0, 0, 0, 0.0},               // -2 < p = -1.4 < 0: held on the drawing
        {0.0, 100.0, 13.0, 0, 0, -0.1},              // p = -2.1: scattering, p + 2
        {0.0, 100.0, 15.0, 0, 0, -1.5},              // p = -3.5
        {0.0, 100.0, 10.0 + 8.0 / 0.7, 0, 0, -6.0},  // p = -8: the last of the scatter
        {0.0, 100.0, 40.0, 0, 0, -6.0},              // long after: scattered
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Scene9::outlineProgress(c.o, c.n, c.t, c.j, c.k), c.progress, 1e-9)
            << c.o << "/" << c.n << " at " << c.t << ", drawing " << c.j << " path " << c.k;

    // A drawing's paths are drawn whole until 22 + 4.13 j s, then vanish over 3.3 s.
    EXPECT_EQ(Scene9::visibleShare(22.0, 0), 1.0);
    EXPECT_NEAR(Scene9::visibleShare(22.0 + 4.13 * 3 + 1.5, 3), 0.55, 1e-9);
    EXPECT_EQ(Scene9::visibleShare(22.0 + 4.13 * 7 + 3.34, 7), 0.0);
}

TEST(WaterDropFrame, AGlowRunsAlongEachLineOnce) {
    // w = clamp(t - 13 - 4 j - 0.0034 o + 0.002 k, 0, 1), a = 1.041 sin(pi w), the glow a^9.
    EXPECT_EQ(Scene9::lineGlow(12.0, 0, 0.0, 0), 0.0);
    EXPECT_NEAR(Scene9::lineGlow(13.5, 0, 0.0, 0), std::pow(1.041, 9.0), 1e-9);
    EXPECT_NEAR(Scene9::lineGlow(17.5 + 0.0034 * 100.0, 1, 100.0, 0), std::pow(1.041, 9.0), 1e-9);
    EXPECT_NEAR(Scene9::lineGlow(13.25, 0, 0.0, 0),
                std::pow(1.041 * std::sin(std::numbers::pi * 0.25), 9.0), 1e-9);
    EXPECT_EQ(Scene9::lineGlow(14.0, 0, 0.0, 0), 0.0);  // a = 1.041 sin(pi) is below 0.00001
}

TEST(WaterDropFrame, OutlinePointsMoveBetweenTheRingAndTheDrawing) {
    const TaggedVec4 point{1, 100.0f, -50.0f, 0.0f};  // a traced point (picture up is +y)
    const double o = 25.0, n = 100.0, around = o / n + 3.0;
    // On the drawing: 0.06 (x, -y), 16 below.
    expectVec(Scene9::outlineVertex(point, o, n, 0.0, 0.7, 0), 6.0, 3.0, -16.0);
    // The last drawing lies 176 pixels further along.
    expectVec(Scene9::outlineVertex(point, o, n, 0.0, 0.7, 7), 6.0, 0.06 * 226.0, -16.0);
    // On the ring of radius 4.8.
    expectVec(Scene9::outlineVertex(point, o, n, 1.0, 0.7, 0), 4.8 * std::sin(around),
              4.8 * std::cos(around), -16.0);
    // Scattering: away from a ring scaled by p q + 1.
    const double p = -2.0, q = 0.25, ringScale = p * q + 1.0;
    const double rx = 4.8 * std::sin(around) * ringScale, ry = 4.8 * std::cos(around) * ringScale;
    expectVec(Scene9::outlineVertex(point, o, n, p, q, 0), 6.0 + p * (rx - 6.0),
              3.0 + p * (ry - 3.0), -16.0);
}

TEST(WaterDropFrame, DropsStopCountingAt130AndNeverPassTheirTable) {
    auto scene = std::make_unique<Scene9>();
    const TaggedVec4 a{1, 1.0f, 0.0f, 0.0f}, b{1, 2.0f, 0.0f, 0.0f}, c{1, 3.0f, 0.0f, 0.0f};
    for (int i = 0; i < 200; ++i) scene->storeDrop(a, Scene9::kTracedDropLimit);
    EXPECT_EQ(scene->dropCount, 130);
    scene->storeDrop(b, Scene9::kTracedDropLimit);  // overwrites entry 130, still 130 counted
    EXPECT_EQ(scene->dropPoints[130].x, 2.0f);
    EXPECT_EQ(scene->dropCount, 130);
    // The last drawing's sparks count on, up to the table's end, and then overwrite its last
    // entry.
    for (int i = 0; i < 5000; ++i) scene->storeDrop(c, Scene9::kDropCapacity);
    EXPECT_EQ(scene->dropCount, Scene9::kDropCapacity);
    EXPECT_EQ(scene->dropPoints[Scene9::kDropCapacity - 1].x, 3.0f);
    scene->storeDrop(a, Scene9::kTracedDropLimit);
    EXPECT_EQ(scene->dropCount, Scene9::kDropCapacity);
    EXPECT_EQ(scene->dropPoints[Scene9::kDropCapacity - 1].x, 1.0f);
}

// ---- Random tables ----

TEST(WaterDropFrame, RandomPointsAndTheSchoolComeFromTheGeneratorInTheirOrder) {
    auto scene = std::make_unique<Scene9>();
    seedRandom(777);
    scene->fillRandomPoints();
    scene->seedParticles();
    ReferenceLcg ref(777);
    for (int i = 0; i < Scene9::kRandomPointCount; ++i) {
        const double z = 8.0 * ref.unit() - 4.0, y = 8.0 * ref.unit() - 4.0;
        const double x = 8.0 * ref.unit() - 4.0;
        ASSERT_EQ(scene->randomPoints[i].x, float(x)) << i;
        ASSERT_EQ(scene->randomPoints[i].y, float(y)) << i;
        ASSERT_EQ(scene->randomPoints[i].z, float(z)) << i;
    }
    for (int i = 0; i < Scene9::kParticleCount; ++i) {
        SCOPED_TRACE(i);
        const double r1 = ref.unit(), r2 = ref.unit(), r3 = ref.unit();
        ref.unit();
        const double r5 = ref.unit();
        const DriftParticle& p = scene->particles[i];
        ASSERT_EQ(p.position.x, float(60.0 * r3 - 80.0));
        ASSERT_EQ(p.position.y, float(15.0 * r2 - 7.5));
        ASSERT_EQ(p.position.z, float(-4.0 - 4.0 * r1));
        ASSERT_EQ(p.drift.x, p.position.x);
        ASSERT_EQ(p.driftSpeed.x, float(2.0 * r5 + 4.0));
        ASSERT_EQ(p.flow.x, p.driftSpeed.x);
        ASSERT_EQ(p.driftSpeed.y, 0.0f);
        ASSERT_EQ(p.acceleration.x, 0.0f);
    }
    EXPECT_EQ(nextRandom(), ref.next());  // nothing more was drawn
}

// ---- Motions, windows and seeds ----

TEST(WaterDropFrame, EachMotionWindowAndSeedIsWhereTheSceneSaysAtItsTimes) {
    // Each row: what is checked, the scene's value and the value worked out by hand from the
    // scene's own numbers (the seeded rows from the reference generator with the scene's seed).
    // The camera, the zoom, the composite's and the sky's fades, the outlines' progress and glow,
    // the meshes at 10 s and their windows, and the fish's start at 4 s have rows of their own
    // above.
    struct Row {
        const char* what;
        double got;
        double want;
        double tolerance;
    };
    const auto placed = [](int draw, double t) { return Scene9::meshPlacement(draw, t, 0.0); };
    const auto drawn = [&](int draw, double t) { return placed(draw, t).drawn ? 1.0 : 0.0; };

    // The fish drift along +x to the end: one step of 0.5 s at 45 s moves a fish's drift position
    // by its drift velocity (4.5, 0, 0) × 0.5.
    auto school = std::make_unique<Scene9>();
    ASSERT_TRUE(school->fluid.init(Scene9::kFluidSide, Scene9::kFluidSide));
    DriftParticle& fish = school->particles[0];
    fish.drift = TaggedVec4{1, 2.0f, 4.0f, -5.0f};
    fish.position = fish.drift;
    fish.driftSpeed = TaggedVec4{1, 4.5f, 0.0f, 0.0f};
    school->moveParticles(0.5, 45.0);

    // The rays: ray 0 takes draws 2 and 3 of seed 34234 (the first is discarded): its end lies
    // 50 r3 from the axis at the angle 2 pi r2, and reaches down 55 a below z = 10 as it grows
    // (a = 1.5 t - 0.01 i, 0..1).
    TaggedVec4 raysEarly[Scene9::kRayCount], raysLate[Scene9::kRayCount];
    Scene9::rayEnds(0.2, raysEarly);
    Scene9::rayEnds(1.2, raysLate);
    ReferenceLcg rays(34234);
    rays.unit();
    const double rayAngle = 2.0 * std::numbers::pi * rays.unit(), rayReach = 50.0 * rays.unit();
    // A ray seen along +x: its half-width 2.7 (0, -1, 2 sin(0.1 i + 0.9 t)) sways.
    const TaggedVec4 alongX{1, 10.0f, 0.0f, 0.0f}, origin{1, 0.0f, 0.0f, 0.0f};

    // The specks: speck 0 takes draws 1 to 3 of seed 657667 (r1 its sinking, r2 and r3 its sway);
    // from a random point at the origin its centre is 6 (-0.3 sin(0.9 t r2),
    // -0.7 sin(0.9 t r3), -2 - 0.2 t r1).
    auto speckScene = std::make_unique<Scene9>();
    speckScene->randomPoints[0] = TaggedVec4{1, 0.0f, 0.0f, 0.0f};
    TaggedVec4 specksAt10[Scene9::kSpeckCount], specksAt45[Scene9::kSpeckCount];
    speckScene->speckCentres(10.0, specksAt10);
    speckScene->speckCentres(45.0, specksAt45);
    ReferenceLcg specks(657667);
    const double s1 = specks.unit(), s2 = specks.unit(), s3 = specks.unit();

    // The glows on the surface: glow 0 takes draws 2 (y) and 3 (x) of seed 234 (the first, its
    // height, is not used), at 21 (4 r - 2).
    Scene9::GlowBlobPlace blobs[Scene9::kGlowBlobCount];
    Scene9::glowBlobPlaces(blobs);
    ReferenceLcg glows(234);
    glows.unit();
    const double blobY = 21.0 * (4.0 * glows.unit() - 2.0);
    const double blobX = 21.0 * (4.0 * glows.unit() - 2.0);

    // The outlines: path 0 of drawing 0 takes draws 1 (whether it flickers) and 2 (its scatter
    // spread q) of seed 2000. A path of 100 points at the origin, at 13.5 s: point 0 scatters
    // (progress 0 - 0.7 × 3.5 + 2 = -0.45) while the glow runs over it (w = 0.5), so its drop is
    // the first: -0.45 × 4.8 (sin 3, cos 3, 0) × (1 - 0.45 q), 16 down.
    auto traced = std::make_unique<Scene9>();
    SplinePath still;
    still.closed = false;
    still.points.assign(100, TaggedVec4{1, 0.0f, 0.0f, 0.0f});
    still.count = 100;
    traced->outlines[0].push_back(still);
    traced->traceOutlines(13.5);
    ReferenceLcg outlines(2000);
    outlines.unit();
    const double spread = 1.0 - 0.45 * outlines.unit();

    const Scene9::FluidStir stirEarly = Scene9::fluidStir(1.0), stirLate = Scene9::fluidStir(45.0);
    const Row rows[] = {
        // The drop, the hands and the cart rise and turn: at 24 s (19 s for the third hand,
        // drawn until 19.9 s; r = 0.3 there) against the rows at 10 s above.
        {"drop z at 24 s: 0.8 × 24^1.1 - 19", placed(0, 24.0).position.z, 7.3828892, 1e-4},
        {"drop angle at 24 s: 276 - 13 × 24", placed(0, 24.0).angle, -36.0, 1e-9},
        {"second hand z at 24 s: 0.6 × 24^1.2 - 29", placed(1, 24.0).position.z, -1.8102797, 1e-4},
        {"second hand angle at 24 s: 276 - 28 × 24", placed(1, 24.0).angle, -396.0, 1e-9},
        {"third hand x at 19 s: 2.1 × 19 - 5", placed(2, 19.0).position.x, 34.9, 1e-4},
        {"third hand z at 19 s: 19^1.2 × 0.9 - 29", placed(2, 19.0).position.z, 1.8139115, 1e-4},
        {"third hand angle at 19 s: 276 - 18 × 19", placed(2, 19.0).angle, -66.0, 1e-9},
        {"cart x at 24 s: 1.68 × 24 - 14.2", placed(3, 24.0).position.x, 26.12, 1e-4},
        {"cart z at 24 s: 0.6 × 24^1.2 × 0.9 - 28", placed(3, 24.0).position.z, -3.5292517, 1e-4},
        {"cart angle at 24 s: 1.2 - 23 × 24", placed(3, 24.0).angle, -550.8, 1e-9},
        // The second hand's and the cart's windows close at 25 s.
        {"second hand drawn at 24.9 s", drawn(1, 24.9), 1.0, 0.0},
        {"cart drawn at 24.9 s", drawn(3, 24.9), 1.0, 0.0},
        // The stirrers turn: (15.5 sin 3t, 15.5 cos 3t) and (5.5 sin 2t, 5.5 cos 2.3t).
        {"first stirrer u at 1 s", stirEarly.u1, 2.1873601, 1e-6},
        {"first stirrer v at 1 s", stirEarly.v1, -15.3448837, 1e-6},
        {"first stirrer u at 45 s", stirLate.u1, 1.3697146, 1e-6},
        {"first stirrer v at 45 s", stirLate.v1, -15.4393614, 1e-6},
        {"second stirrer u at 1 s", stirEarly.u2, 5.0011358, 1e-6},
        {"second stirrer v at 1 s", stirEarly.v2, -3.6645181, 1e-6},
        {"second stirrer u at 45 s", stirLate.u2, 4.9169816, 1e-6},
        {"second stirrer v at 45 s", stirLate.v2, -5.4183187, 1e-6},
        {"fish drift x after 0.5 s at 45 s", fish.drift.x, 4.25, 1e-5},
        // The rays reach down as they grow, ray 97 last, and sway.
        {"ray 0 reach at 0.2 s: a = 0.3", raysEarly[0].z, 10.0 - 16.5, 1e-4},
        {"ray 0 reach at 1.2 s: a = 1", raysLate[0].z, 10.0 - 55.0, 1e-4},
        {"ray 97 reach at 1.2 s: a = 0.83", raysLate[97].z, 10.0 - 45.65, 1e-4},
        {"ray 0 end x (seed 34234)", raysLate[0].x, rayReach * std::sin(rayAngle), 1e-4},
        {"ray 0 end y (seed 34234)", raysLate[0].y, rayReach * std::cos(rayAngle), 1e-4},
        {"ray 0 sway at 1 s: 5.4 sin 0.9", Scene9::raySide(alongX, origin, 0, 1.0).z, 4.2299653,
         1e-5},
        {"ray 0 sway at 40 s: 5.4 sin 36", Scene9::raySide(alongX, origin, 0, 40.0).z, -5.3556058,
         1e-5},
        {"ray 0 width across", Scene9::raySide(alongX, origin, 0, 40.0).y, -2.7, 1e-5},
        // The specks sink, each at its own pace, and sway.
        {"speck 0 z at 10 s (seed 657667)", specksAt10[0].z, 6.0 * (-2.0 - 2.0 * s1), 1e-4},
        {"speck 0 z at 45 s (seed 657667)", specksAt45[0].z, 6.0 * (-2.0 - 9.0 * s1), 1e-4},
        {"speck 0 x at 45 s (seed 657667)", specksAt45[0].x, -1.8 * std::sin(40.5 * s2), 1e-4},
        {"speck 0 y at 45 s (seed 657667)", specksAt45[0].y, -4.2 * std::sin(40.5 * s3), 1e-4},
        // The surface's glows fade in over two seconds.
        {"glow 0 x (seed 234)", blobs[0].x, blobX, 1e-9},
        {"glow 0 y (seed 234)", blobs[0].y, blobY, 1e-9},
        {"glows' grey at 1 s", Scene9::glowBlobLevel(1.0), 0.5, 1e-12},
        {"glows' grey at 1.9 s", Scene9::glowBlobLevel(1.9), 0.95, 1e-12},
        {"glows' grey at 2.1 s", Scene9::glowBlobLevel(2.1), 1.0, 1e-12},
        // The outlines' drops scatter by the spread their path drew.
        {"outline drops at 13.5 s", traced->dropCount >= 1 ? 1.0 : 0.0, 1.0, 0.0},
        {"first drop x (seed 2000)", traced->dropPoints[0].x, -0.45 * 4.8 * std::sin(3.0) * spread,
         1e-5},
        {"first drop y (seed 2000)", traced->dropPoints[0].y, -0.45 * 4.8 * std::cos(3.0) * spread,
         1e-5},
        {"first drop z", traced->dropPoints[0].z, -16.0, 1e-5},
        // Drawing 0 fades out over 22..25.33 s, drawing 6 over 46.78..50.11 s.
        {"drawing 0 share at 21.9 s", Scene9::visibleShare(21.9, 0), 1.0, 1e-12},
        {"drawing 0 share at 22.5 s", Scene9::visibleShare(22.5, 0), 0.85, 1e-9},
        {"drawing 0 share at 25.2 s", Scene9::visibleShare(25.2, 0), 0.04, 1e-9},
        {"drawing 0 share at 25.4 s", Scene9::visibleShare(25.4, 0), 0.0, 1e-12},
        {"drawing 6 share at 46.7 s", Scene9::visibleShare(46.7, 6), 1.0, 1e-12},
        {"drawing 6 share at 47.78 s", Scene9::visibleShare(47.78, 6), 0.7, 1e-9},
        {"drawing 6 share at 50 s", Scene9::visibleShare(50.0, 6), 0.034, 1e-9},
        // The last drawing arrives at 38.91 s and scatters from 38.91 + 2 / 0.7 = 41.77 s.
        {"drawing 7 point 0 at 38.41 s", Scene9::outlineProgress(0, 100, 38.41, 7, 0), 0.35, 1e-9},
        {"drawing 7 point 0 at 38.91 s", Scene9::outlineProgress(0, 100, 38.91, 7, 0), 0.0, 1e-9},
        {"drawing 7 point 0 at 41.7 s", Scene9::outlineProgress(0, 100, 41.7, 7, 0), 0.0, 1e-9},
        {"drawing 7 point 0 at 41.9 s", Scene9::outlineProgress(0, 100, 41.9, 7, 0), -0.093, 1e-9},
        {"drawing 7 point 0 at 43 s", Scene9::outlineProgress(0, 100, 43.0, 7, 0), -0.863, 1e-9},
        // Its sparks: 41.3..45.3 s, every fourth path, from 44.4 s every second one.
        {"sparks at 41.2 s", Scene9::throwsSparks(41.2, 7, 0) ? 1.0 : 0.0, 0.0, 0.0},
        {"sparks at 41.4 s", Scene9::throwsSparks(41.4, 7, 0) ? 1.0 : 0.0, 1.0, 0.0},
        {"sparks of path 2 at 44.3 s", Scene9::throwsSparks(44.3, 7, 2) ? 1.0 : 0.0, 0.0, 0.0},
        {"sparks of path 2 at 44.5 s", Scene9::throwsSparks(44.5, 7, 2) ? 1.0 : 0.0, 1.0, 0.0},
        {"sparks at 45.2 s", Scene9::throwsSparks(45.2, 7, 4) ? 1.0 : 0.0, 1.0, 0.0},
        {"sparks at 45.4 s", Scene9::throwsSparks(45.4, 7, 4) ? 1.0 : 0.0, 0.0, 0.0},
        {"sparks of drawing 6", Scene9::throwsSparks(43.0, 6, 0) ? 1.0 : 0.0, 0.0, 0.0},
    };
    for (const Row& row : rows) EXPECT_NEAR(row.got, row.want, row.tolerance) << row.what;
}

}  // namespace
