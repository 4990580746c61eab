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

}  // namespace
