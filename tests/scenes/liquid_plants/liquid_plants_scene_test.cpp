// The liquid plants scene's frame logic without GL: the guard, the scaled step and the clock,
// the two hand-overs, the particles' starting state, the lattice, drop, force and solver updates
// against steps worked out by hand, the stirring by emitters and leaf tips, the surface line, the
// camera and light, and the timing curves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "math/matrix4d.h"
#include "math/random.h"
#include "scenes/liquid_plants/liquid_plants_scene.h"
#include "tests/support/reference_lcg.h"

namespace {

using Scene3 = LiquidPlantsScene;

std::unique_ptr<Scene3> initialisedScene() {
    auto scene = std::make_unique<Scene3>();
    scene->fluid.init(Scene3::kGridWidth, Scene3::kGridHeight);
    seedRandom(1);
    scene->seedParticles();
    return scene;
}

FrameState playingFrame() {
    FrameState fs;
    fs.started[Scene3::kSlot] = 1;
    return fs;
}

void expectVec(const TaggedVec4& v, double x, double y, double z, double tolerance,
               const char* what) {
    EXPECT_NEAR(v.x, x, tolerance) << what;
    EXPECT_NEAR(v.y, y, tolerance) << what;
    EXPECT_NEAR(v.z, z, tolerance) << what;
}

LiquidParticle& latticeAt(Scene3& scene, int row, int column) {
    return scene.surfaceParticles[size_t(row * Scene3::kLatticeColumns + column)];
}

// ---- Guard, clock and hand-overs ----

TEST(LiquidPlantsFrame, GuardLeavesEverythingUntouchedWhenNotPlaying) {
    struct Case {
        uint8_t started;
        uint8_t finished;
    };
    for (const Case c : {Case{0, 0}, Case{0, 1}, Case{1, 1}}) {
        auto scene = std::make_unique<Scene3>();
        scene->localTime = 40.0;  // past both hand-over times
        FrameState fs;
        fs.started[Scene3::kSlot] = c.started;
        fs.finished[Scene3::kSlot] = c.finished;
        double dt = 0.02;
        // The whole render returns before touching the contexts (null here) or the step.
        scene->render(&dt, nullptr, nullptr, &fs);
        EXPECT_EQ(dt, 0.02);
        EXPECT_EQ(scene->localTime, 40.0);
        EXPECT_EQ(scene->frameCounter, 0);
        EXPECT_EQ(fs.started[Scene3::kSlot + 1], 0);
        EXPECT_EQ(Scene3::current, nullptr);
    }
}

TEST(LiquidPlantsFrame, TheSharedStepIsScaledInPlaceAndDrivesTheClock) {
    auto scene = std::make_unique<Scene3>();
    FrameState fs = playingFrame();
    fs.debugX = 0.7;
    fs.wheel = 2.0;
    scene->localTime = 1.0;
    double dt = 0.25;
    EXPECT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
    EXPECT_DOUBLE_EQ(dt, 0.25 * 1.095);  // the scenes after this one see the scaled step
    EXPECT_DOUBLE_EQ(scene->localTime, 1.0 + 0.25 * 1.095);
    EXPECT_EQ(scene->plants.liquidClock, scene->localTime);
    EXPECT_EQ(scene->frameCounter, 1);
    EXPECT_EQ(scene->frameStateCopy.debugX, 0.7);
    EXPECT_EQ(scene->frameStateCopy.wheel, 2.0);
    // The frame seed: the next draw is the first after seeding 23444.
    EXPECT_EQ(nextRandom(), ReferenceLcg(23444).next());
}

TEST(LiquidPlantsFrame, ScrubbingTakesTheTimeFromDebugXAfterTheStep) {
    auto scene = std::make_unique<Scene3>();
    FrameState fs = playingFrame();
    fs.scrubMode = 1;
    fs.debugX = 2.5;
    scene->localTime = 29.0;
    double dt = 0.1;
    EXPECT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
    EXPECT_EQ(scene->localTime, 10.0);
    EXPECT_DOUBLE_EQ(dt, 0.1095);
    EXPECT_EQ(fs.started[Scene3::kSlot + 1], 0);
}

TEST(LiquidPlantsFrame, HandOverBoundariesOverlapTheNextSceneForTwoSeconds) {
    const double above28 = std::nextafter(28.0, 100.0);
    const double above30 = std::nextafter(30.0, 100.0);
    struct Case {
        double time;  // local time after the step
        uint8_t startsNext;
        FrameStep step;
    };
    const Case cases[] = {
        {0.0, 0, FrameStep::Draw},  {28.0, 0, FrameStep::Draw}, {above28, 1, FrameStep::Draw},
        {29.9, 1, FrameStep::Draw}, {30.0, 1, FrameStep::Draw}, {above30, 1, FrameStep::HandedOver},
    };
    for (const Case& c : cases) {
        auto scene = std::make_unique<Scene3>();
        FrameState fs = playingFrame();
        scene->localTime = c.time;
        double dt = 0.0;
        EXPECT_EQ(scene->advanceFrame(&dt, &fs), c.step) << c.time;
        EXPECT_EQ(fs.started[Scene3::kSlot + 1], c.startsNext) << c.time;
        EXPECT_EQ(fs.finished[Scene3::kSlot], c.step == FrameStep::HandedOver ? 1 : 0) << c.time;
    }
}

TEST(LiquidPlantsFrame, AfterFinishingTheSceneNeverStepsAgain) {
    auto scene = std::make_unique<Scene3>();
    FrameState fs = playingFrame();
    scene->localTime = 29.95;
    double dt = 0.1;
    EXPECT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::HandedOver);
    const double finishedAt = scene->localTime;
    dt = 0.1;
    scene->render(&dt, nullptr, nullptr, &fs);  // returns at its guard
    EXPECT_EQ(dt, 0.1);
    EXPECT_EQ(scene->localTime, finishedAt);
    EXPECT_EQ(scene->frameCounter, 1);
}

// ---- Starting state ----

TEST(LiquidPlantsParticles, SeedingLaysTheLatticeDropsAndEmitters) {
    auto scene = std::make_unique<Scene3>();
    seedRandom(777);
    scene->seedParticles();

    // Drops: three draws each from the generator as it stood.
    ReferenceLcg drops(777);
    for (int i = 0; i < 3; ++i) {
        const double r1 = drops.unit(), r2 = drops.unit(), r3 = drops.unit();
        const LiquidParticle& d = scene->rainParticles[size_t(i)];
        expectVec(d.position, 4 * r2 - 2, 15 * r1 - 5, 0, 1e-6, "drop position");
        expectVec(d.force, 0, -0.05 * (r3 + 1), 0, 1e-7, "drop fall");
    }
    // The lattice: 0.02 apart around the origin, at rest on its anchors.
    expectVec(latticeAt(*scene, 0, 0).position, -2.0, -1.0, 0, 1e-6, "first");
    expectVec(latticeAt(*scene, 99, 199).position, 1.98, 0.98, 0, 1e-6, "last");
    expectVec(latticeAt(*scene, 50, 100).anchor, 0, 0, 0, 0, "middle");
    // Records past the lattice stay as constructed.
    expectVec(scene->surfaceParticles[Scene3::kLatticeCount].position, 0, 0, 0, 0, "spare");

    // Emitters: seed 14423, 100 draws skipped, then four draws each.
    ReferenceLcg emitters(14423);
    for (int i = 0; i < 100; ++i) emitters.next();
    for (int i = 0; i < 3; ++i) {
        const double a = -4 * emitters.unit(), b = emitters.unit(), c = emitters.unit();
        const double rise = 0.8 * (15 * emitters.unit() + 1);
        const LiquidParticle& e = scene->emitters[size_t(i)];
        expectVec(e.position, c * 160, (b + 1) * a * 32 + 1.8, 0, 1e-4, "emitter");
        expectVec(e.velocity, 0, rise, 0, 1e-5, "rise");
        EXPECT_LE(e.position.y, 1.8f);
    }
}

// ---- Updates ----

TEST(LiquidPlantsParticles, LatticeStepMatchesAHandComputedStep) {
    auto scene = initialisedScene();
    LiquidParticle& p = latticeAt(*scene, 10, 20);
    p.anchor = makeVec(0.0f, 0.0f, 0.0f);
    p.position = makeVec(0.1f, 0.2f, 0.0f);
    p.velocity = makeVec(1.0f, 0.0f, 0.0f);
    p.force = makeVec(0.0f, 2.0f, 0.0f);
    // Rows 98 and 99 are pushed too but never move.
    LiquidParticle& top = latticeAt(*scene, 98, 5);
    const TaggedVec4 topBefore = top.position;
    top.force = makeVec(5.0f, 5.0f, 0.0f);

    scene->moveLattice(0.5);
    // v = (1, 0) + (0, 2)·0.5 = (1, 1); p = (0.1, 0.2) + v·0.5 = (0.6, 0.7); v ×= 0.94;
    // p += (anchor − p)·0.05 = (0.57, 0.665).
    expectVec(p.velocity, 0.94, 0.94, 0, 1e-6, "velocity");
    expectVec(p.position, 0.57, 0.665, 0, 1e-6, "position");
    expectVec(top.position, topBefore.x, topBefore.y, 0, 0, "row 98");
    // A particle at rest with no force stays on its anchor.
    expectVec(latticeAt(*scene, 40, 40).position, 0.02 * (40 - 100), 0.02 * (40 - 50), 0, 1e-6,
              "resting");
}

TEST(LiquidPlantsParticles, DropsFallUntilTheSurfaceAndAreSweptSidewaysBelowIt) {
    auto scene = initialisedScene();
    // A flow to the right everywhere.
    for (double& u : scene->fluid.u) u = 0.01;
    LiquidParticle& high = scene->rainParticles[0];
    LiquidParticle& low = scene->rainParticles[1];
    high.position = makeVec(0.5f, 2.0f, 0.0f);
    low.position = makeVec(0.5f, 0.0f, 0.0f);
    high.velocity = low.velocity = makeVec(0.0f, 0.0f, 0.0f);
    high.force = low.force = makeVec(0.0f, -0.1f, 0.0f);

    scene->moveRain(1.0);  // this frame's velocity was zero: the drops only take their new one
    expectVec(high.velocity, 0, -0.1, 0, 1e-7, "falling");
    expectVec(low.velocity, 40 * 0.01, -0.1, 0, 1e-6, "swept");
    scene->moveRain(0.5);
    expectVec(high.position, 0.5, 2.0 - 0.05, 0, 1e-6, "fallen");
    expectVec(low.position, 0.5 + 0.2, -0.05, 0, 1e-6, "carried");
}

TEST(LiquidPlantsParticles, ForcesReadTheNearestCellAndRiseLate) {
    auto scene = initialisedScene();
    // The particle at (0.1, 0.3) lies in cell (int(2.1 · 40), int(1.3 · 40)) = (84, 52).
    LiquidParticle& p = scene->surfaceParticles[0];
    p.position = makeVec(0.1f, 0.3f, 0.0f);
    const double u = 0.25, v = -0.5;
    scene->fluid.setVelocity(84, 52, &u, &v);
    // One far outside reads the clamped corner cell.
    LiquidParticle& far = scene->surfaceParticles[1];
    far.position = makeVec(50.0f, -70.0f, 0.0f);
    const double cu = 0.125, cv = 0.375;
    scene->fluid.setVelocity(160, 0, &cu, &cv);

    struct Case {
        double t;
        double rise;  // 20 · clamp((t − 23) · 0.1, 0, 1)
    };
    for (const Case c : {Case{10.0, 0.0}, Case{23.0, 0.0}, Case{28.0, 10.0}, Case{40.0, 20.0}}) {
        seedRandom(23444);
        scene->computeLatticeForces(c.t);
        ReferenceLcg r(23444);
        const double r0 = r.unit(), r1 = r.unit();
        expectVec(p.force, 20 * u, 20 * v + c.rise * r0, 0, 1e-5, "force");
        expectVec(far.force, 20 * cu, 20 * cv + c.rise * r1, 0, 1e-5, "clamped");
    }
}

TEST(LiquidPlantsParticles, LatticeAndDropsFreezeAt26AndTheSolverAt24) {
    struct Case {
        double t;
        bool particlesMove;
        bool fluidSteps;
    };
    for (const Case c :
         {Case{10.0, true, true}, Case{24.5, true, false}, Case{26.5, false, false}}) {
        auto scene = initialisedScene();
        LiquidParticle& p = latticeAt(*scene, 30, 30);
        p.force = makeVec(1.0f, 0.0f, 0.0f);
        const TaggedVec4 before = p.position;
        scene->rainParticles[0].velocity = scene->rainParticles[0].force;
        const TaggedVec4 drop = scene->rainParticles[0].position;
        const TaggedVec4 emitter = scene->emitters[0].position;
        // A swirl in the grid that one solver step would move.
        const double s = 1.0;
        scene->fluid.setVelocity(80, 40, &s, &s);
        const std::vector<double> gridBefore = scene->fluid.u;
        seedRandom(23444);
        scene->updateSimulation(c.t, 0.1);
        EXPECT_EQ(p.position.x != before.x, c.particlesMove) << c.t;
        EXPECT_EQ(scene->rainParticles[0].position.y != drop.y, c.particlesMove) << c.t;
        EXPECT_GT(scene->emitters[0].position.y, emitter.y) << c.t;  // emitters always rise
        EXPECT_EQ(scene->fluid.u != gridBefore, c.fluidSteps) << c.t;
        // Forces are recomputed whatever the time: from the (empty) grid, none at this cell.
        EXPECT_EQ(p.force.x, 0.0f) << c.t;
    }
}

TEST(LiquidPlantsParticles, EveryFrameStepsTheFluidOnceUntil24Seconds) {
    // Frames played as the scene plays them (its clock step, then the simulation at the frame's
    // time) from a stirred grid, against the solver itself stepped once a frame with the same
    // step (0.02 s scaled by 1.095) and viscosity 0.01 while the frame's time is below 24 s.
    for (const double from : {10.0, 23.93}) {
        SCOPED_TRACE(from);
        auto scene = initialisedScene();
        for (int i = 0; i < 24; ++i) {
            const double u = 0.3 * std::sin(0.7 * i), v = 0.3 * std::cos(0.5 * i);
            scene->fluid.setVelocity(50 + 4 * i, 15 + 2 * i, &u, &v);
        }
        FluidGrid reference = scene->fluid;
        FrameState fs = playingFrame();
        scene->localTime = from;
        double t = from;
        int steps = 0;
        for (int frame = 0; frame < 6; ++frame) {
            double dt = 0.02;
            ASSERT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
            scene->updateSimulation(scene->localTime, dt);
            const double step = 0.02 * 1.095, viscosity = 0.01;
            t += step;
            if (t < 24.0 && reference.step(&viscosity, &step)) ++steps;
        }
        EXPECT_EQ(steps, from < 20.0 ? 6 : 3);
        EXPECT_TRUE(scene->fluid.u == reference.u && scene->fluid.v == reference.v)
            << "the fluid was not stepped once a frame";
    }
}

// ---- Stirring ----

TEST(LiquidPlantsStirring, EmittersSetTheirCellsWithTheirOwnRates) {
    auto scene = initialisedScene();
    scene->fade = 0.5;
    for (LiquidParticle& e : scene->emitters) e.position = makeVec(150.5f, 70.5f, 0.0f);
    scene->emitters[0].position = makeVec(10.7f, 33.2f, 0.0f);
    scene->emitters[1].position = makeVec(-4.0f, -90.0f, 0.0f);  // below the grid: bottom row
    scene->emitters[2].position = makeVec(500.0f, 20.0f, 0.0f);  // beyond the right: last column
    const double t = 7.5;
    seedRandom(99);
    scene->stirByEmitters(t);
    ReferenceLcg r(99);
    const int cells[3][2] = {{10, 33}, {0, 0}, {160, 20}};
    for (int i = 0; i < 3; ++i) {
        const double a = r.unit() * t;
        EXPECT_NEAR(*scene->fluid.velocityU(cells[i][0], cells[i][1]), 0.2 * std::sin(a), 1e-12);
        EXPECT_NEAR(*scene->fluid.velocityV(cells[i][0], cells[i][1]), 0.2 * (std::cos(a) + 1),
                    1e-12);
    }
}

TEST(LiquidPlantsStirring, LeafTipsInTheLiquidPushItDown) {
    // Tips in plant space; the world is (0.4 x · 1.01, 1.65 − 0.4 y). Tips 0..7 are never used.
    const auto pushAt = [](double t) {
        auto scene = initialisedScene();
        std::vector<TaggedVec4> tips(12, makeVec(0.0f, 0.0f, 0.0f));
        tips[8] = makeVec(1.0f, 4.9f, 0.0f);    // world (0.404, −0.31): in the liquid
        tips[9] = makeVec(-1.0f, 4.9f, 0.0f);   // odd index: skipped
        tips[10] = makeVec(0.0f, -2.0f, 0.0f);  // world y 2.45: above cell row 75, skipped
        scene->stirByLeafTips(tips, t);
        return scene;
    };
    // Before 4 s nothing.
    {
        auto scene = pushAt(3.9);
        for (double u : scene->fluid.u) ASSERT_EQ(u, 0.0);
    }
    // At 10 s: push = (tip × z + (0, −3, 0)) · 1.1 at cell (int(2.404 · 40), int(0.69 · 40)).
    auto scene = pushAt(10.0);
    const double x = 0.404, y = 1.65 - 1.96;
    EXPECT_NEAR(*scene->fluid.velocityU(96, 27), 1.1 * y, 1e-5);
    EXPECT_NEAR(*scene->fluid.velocityV(96, 27), 1.1 * (-x - 3.0), 1e-5);
    double touched = 0.0;
    for (double u : scene->fluid.v) touched += u != 0.0;
    EXPECT_EQ(touched, 1.0);  // only the one tip
    // The push weakens from 15.5 s and is gone by 22.65 s.
    auto late = pushAt(23.0);
    EXPECT_EQ(*late->fluid.velocityV(96, 27), 0.0);
}

TEST(LiquidPlantsStirring, CellIndicesAreClampedBeforeTheyBecomeIntegers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double cells;
        int index;
    };
    for (const Case c : {Case{-0.5, 0}, Case{12.9, 12}, Case{160.0, 160}, Case{1e300, 160},
                         Case{-1e300, 0}, Case{nan, 0}, Case{inf, 0}}) {
        EXPECT_EQ(Scene3::cellIndex(c.cells, 160), c.index) << c.cells;
    }
}

// ---- Surface line ----

TEST(LiquidPlantsSurface, SmoothingRunsOverTheInnerPointsOnly) {
    auto scene = initialisedScene();
    const int row = Scene3::kSurfaceRow;
    latticeAt(*scene, row, 0).position.y = 0.5f;     // an end: kept
    latticeAt(*scene, row, 100).position.y = 1.88f;  // a spike of 1 above the line
    scene->smoothSurfaceLine();
    EXPECT_EQ(scene->surfaceLine[0].y, 0.5f);
    EXPECT_NEAR(scene->surfaceLine[199].y, 0.88, 1e-6);
    // The spike spreads out: lower, wider, and the sum of the heights above the line is kept
    // only roughly (the in-place sweep leans to the right), never created from nothing.
    EXPECT_LT(scene->surfaceLine[100].y, 1.2f);
    EXPECT_GT(scene->surfaceLine[104].y, 0.881f);
    EXPECT_GT(scene->surfaceLine[96].y, 0.881f);
    // x stays on the lattice where nothing moved.
    EXPECT_NEAR(scene->surfaceLine[50].x, -1.0, 1e-6);
    for (int i = 1; i < 199; ++i) EXPECT_LE(scene->surfaceLine[i].y, 1.88f);
}

// ---- Camera, light and timing ----

TEST(LiquidPlantsCamera, LooksStraightAtThePictureFromItsKeyPoses) {
    // At 0 s: rolled a quarter turn, close over the liquid.
    const CameraPose start = Scene3::cameraAt(0.0);
    expectVec(start.eye, -0.2, -0.31, 0.32, 1e-6, "start eye");
    expectVec(start.up, -1.0, 0.0, 0.0, 1e-6, "start up");
    // At 30 s: all but at the last key, close to the flower.
    const CameraPose end = Scene3::cameraAt(30.0);
    expectVec(end.eye, -0.42, 4.88, 0.2, 0.01, "end eye");
    // Every pose looks straight along −z at the liquid's plane, rolled about the view.
    for (double t = -2.0; t <= 31.0; t += 0.37) {
        const CameraPose pose = Scene3::cameraAt(t);
        EXPECT_NEAR(pose.eye.x, pose.centre.x, 1e-5) << t;
        EXPECT_NEAR(pose.eye.y, pose.centre.y, 1e-5) << t;
        EXPECT_GT(pose.eye.z, pose.centre.z) << t;
        EXPECT_EQ(pose.centre.z, 0.0f) << t;
    }
}

TEST(LiquidPlantsCamera, LightSitsTwentyThreeAwayAlongTheEyeFromBesideTheScene) {
    const CameraPose camera = Scene3::cameraAt(12.0);
    const CameraPose light = Scene3::lightPoseFor(camera);
    const double dx = camera.eye.x - 8.0, dy = camera.eye.y, dz = camera.eye.z;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    expectVec(light.eye, 23 * dx / length, 23 * dy / length, 23 * dz / length, 1e-5, "light");
    expectVec(light.centre, camera.centre.x, camera.centre.y, camera.centre.z, 0, "centre");
}

TEST(LiquidPlantsTiming, CurvesAtThePointsWhereTheirFactorsChange) {
    EXPECT_EQ(Scene3::fadeAt(21.0), 1.0);
    EXPECT_NEAR(Scene3::fadeAt(22.0), 1.0 - 1.25 * 0.3, 1e-12);
    EXPECT_NEAR(Scene3::fadeAt(30.0), -0.25, 1e-12);  // past zero: the sprites mirror, stay small

    EXPECT_NEAR(Scene3::latticeRowScale(50, 0.15 + 0.1), 0.0, 1e-12);
    EXPECT_NEAR(Scene3::latticeRowScale(50, 2.0), 0.8 * 0.4 * (2.0 - 0.15 - 0.1), 1e-12);
    EXPECT_EQ(Scene3::latticeRowScale(50, 20.0), 0.8);
    EXPECT_NEAR(Scene3::latticeRowScale(50, 26.5), 0.4, 1e-12);
    EXPECT_EQ(Scene3::latticeRowScale(5, 0.0), 2.0);  // the outer rows are there from the start
    EXPECT_EQ(Scene3::latticeRowScale(93, 26.25), 1.5);
    EXPECT_EQ(Scene3::latticeRowScale(50, 27.0), 0.0);

    EXPECT_EQ(Scene3::skippedColumns(0.0), 15);
    EXPECT_EQ(Scene3::skippedColumns(4.0), 7);
    EXPECT_EQ(Scene3::skippedColumns(5.0), 0);
    EXPECT_EQ(Scene3::skippedColumns(std::numeric_limits<double>::quiet_NaN()), 0);

    EXPECT_NEAR(Scene3::dropSize(0, 0.5), 0.45 * 0.018, 1e-12);
    EXPECT_NEAR(Scene3::dropSize(999, 2.0), 0.018, 1e-12);
    EXPECT_NEAR(Scene3::dropSize(0, 25.0), 0.5 * 0.018, 1e-12);

    // The leafy plant starts bent by the sway and turns a quarter to the side by 19.5 s.
    EXPECT_NEAR(Scene3::plantSwayAt(11.0), 0.9 - 0.13, 1e-12);
    EXPECT_NEAR(Scene3::plantSwayAt(19.5),
                0.025 * std::sin(9.75) - 0.13 * 0.5 * (1 - std::cos(std::numbers::pi * 0.77)),
                1e-9);
    EXPECT_EQ(Scene3::leafyTurnAt(15.0), 0.0);
    EXPECT_NEAR(Scene3::leafyTurnAt(19.5), -0.5 * std::numbers::pi, 1e-12);
}

// ---- Motions, windows and seeds ----

double easeOf(double x, double p) {
    const double c = std::pow((std::cos(std::numbers::pi * x) + 1.0) * 0.5, (p - 1.0) * 0.5 + 1.0);
    return std::pow(1.0 - c, p);
}

double cl(double x) {
    return std::clamp(x, 0.0, 1.0);
}

TaggedVec4 turned(TaggedVec4 v, double a, double b, double c) {
    rotateByEulerAngles(&v, &a, &b, &c);
    return v;
}

// The first point a root branch lays: its start plus its direction turned once by the first two
// draws after the plant's seed, (0.8 r2 − 0.4, 0.05, 0.3 r1 − 0.15), r1 for the third angle. At
// the root neither kind adds a bend of its own.
TaggedVec4 firstRootPoint(uint32_t seed, const TaggedVec4& start, const TaggedVec4& direction) {
    ReferenceLcg r(seed);
    const double r1 = r.unit(), r2 = r.unit();
    return start + turned(direction, 0.8 * r2 - 0.4, 0.05, 0.3 * r1 - 0.15);
}

// Whether the drawing has a tube ring centred within 1e-4 of p. Every segment of a tube is seven
// quads of two triangles, the second corner of each quad's first triangle on the segment's far
// ring: the mean of those seven corners is the ring's centre, the branch point.
bool tubeRingAt(const PlantDrawing& d, const TaggedVec4& p) {
    const size_t segment = 6 * kTubeSides;
    for (size_t first = 0; first + segment <= d.triangles.size(); first += 3) {
        double sum[3] = {0.0, 0.0, 0.0};
        for (int j = 0; j < kTubeSides; ++j)
            for (int axis = 0; axis < 3; ++axis)
                sum[axis] += d.triangles[first + 6 * size_t(j) + 1].position[axis];
        if (std::abs(sum[0] / kTubeSides - p.x) < 1e-4 &&
            std::abs(sum[1] / kTubeSides - p.y) < 1e-4 &&
            std::abs(sum[2] / kTubeSides - p.z) < 1e-4)
            return true;
    }
    return false;
}

TEST(LiquidPlantsTable, MotionsWindowsAndSeedsAsTheirNumbersGiveThem) {
    // Every expected value is worked from the scene's own numbers: ease(x, p) =
    // (1 − ((cos πx + 1) / 2)^((p − 1) / 2 + 1))^p, a key blended in as from + (to − from) w.
    struct Row {
        std::string what;
        double t;  // local seconds
        std::function<std::vector<double>(double)> value;
        std::vector<double> expected;
        double tolerance;
    };
    std::vector<Row> rows;
    const auto camera = [](double t) {
        const CameraPose c = Scene3::cameraAt(t);
        return std::vector<double>{c.eye.x, c.eye.y, c.eye.z, c.up.x, c.up.y, c.up.z};
    };
    // The camera: eye, then up. Worked with A = ease(1 − cl(0.06 t)), B = ease(1 − cl(0.2 t)),
    // C = −0.02 (1 − cl(0.2 t)), D = 0.06 max(t − 15, 0), E = 0.02 t, the roll G = π cos(0.7 t) /
    // (2.7 t + 2) turning up to (−sin G, cos G, 0), and the three keys' weights w1 = 0.5 ease(cl(
    // sin(π cl(0.14 (t − 6))))), w2 = ease(cl(0.19 (t − 22.6))), w3 = ease(cl(0.19 (t − 24.8))).
    // 3 s: A 0.922164, B 0.345492, G −0.157032; the drift and the descent, a little rolled.
    rows.push_back({"camera, descending",
                    3.0,
                    camera,
                    {-0.14, -0.561429, 0.724312, 0.156387, 0.987696, 0.0},
                    2e-5});
    // 10 s: A 0.345492, G 0.081671, w1 0.499613 toward x (10 − 6) 0.5 − 0.8 = 1.2.
    rows.push_back({"camera, passing over the surface",
                    10.0,
                    camera,
                    {0.599536, 0.272941, 0.744542, -0.151526, 0.996667, 0.0},
                    2e-5});
    // 12 s: A 0.181288, G −0.047424, w1 0.235677 toward x 2.2, the key's up 0.7 (1 − 1.8) + up.x.
    rows.push_back({"camera, leaving the surface",
                    12.0,
                    camera,
                    {0.549063, 0.097850, 1.250961, -0.084573, 0.998876, 0.0},
                    2e-5});
    // 18 s: D 0.18, E 0.36, G 0.062052, no key yet: rising and drifting right.
    rows.push_back(
        {"camera, rising", 18.0, camera, {0.16, 0.21, 1.81, -0.062012, 0.998075, 0.0}, 2e-5});
    // 23.5 s: D 0.51, E 0.47, G −0.03538, w2 0.070431 toward (0, 4.2, 3.9) with up (0, 0, 1).
    rows.push_back({"camera, turning up into the plants",
                    23.5,
                    camera,
                    {0.250984, 0.797776, 1.9572, 0.032882, 0.928988, 0.070431},
                    2e-5});
    // 27 s: w2 0.935092, then w3 0.372615 toward (−0.42, 4.88, 0.2), up (0, k, 1 − 0.1 k), k 1.5.
    rows.push_back({"camera, closing in on a flower",
                    27.0,
                    camera,
                    {-0.142653, 4.312886, 2.436216, -0.001705, 0.599609, 0.903385},
                    2e-5});
    // 29.5 s: w2 1, w3 0.972016, k 2.75: the view turning on.
    rows.push_back({"camera, turning late",
                    29.5,
                    camera,
                    {-0.408247, 4.860971, 0.303542, 0.0, 2.673043, 0.732696},
                    2e-5});

    // The faint glows, drawn from seed 23423: glow 0 takes the first three draws r1, r2, r3 and
    // sits at (4 r3 − 2, 3 frac(10 r2 + 0.1 r1 t) − 2), rising at 0.3 r1 a second.
    const auto glowSpot = [](double t) {
        ReferenceLcg r(23423);
        const double r1 = r.unit(), r2 = r.unit(), r3 = r.unit();
        const double rise = 10.0 * r2 + 0.1 * r1 * t;
        return std::vector<double>{4.0 * r3 - 2.0, 3.0 * (rise - std::floor(rise)) - 2.0};
    };
    const auto sceneGlowSpot = [](double t) {
        const Scene3::GlowSpot spot = Scene3::glowSpotsAt(t)[0];
        return std::vector<double>{spot.x, spot.y};
    };
    for (double t : {2.0, 25.0})
        rows.push_back({"faint glow 0, rising", t, sceneGlowSpot, glowSpot(t), 1e-9});

    // The emitters' swirl turns at its own rate r and fades past zero from 21 s: at 25 s the
    // scene's fade is 1 − 1.25 cl(0.3 (25 − 21)) = −0.25, so emitter 0 (first draw after seed 99)
    // sets its cell to −0.1 (sin 25 r, cos 25 r + 1).
    const auto swirl = [](double t) {
        auto scene = initialisedScene();
        scene->fade = Scene3::fadeAt(t);
        scene->emitters[0].position = makeVec(10.7f, 33.2f, 0.0f);
        seedRandom(99);
        scene->stirByEmitters(t);
        return std::vector<double>{*scene->fluid.velocityU(10, 33),
                                   *scene->fluid.velocityV(10, 33)};
    };
    {
        const double a = ReferenceLcg(99).unit() * 25.0;
        rows.push_back({"emitter swirl, late",
                        25.0,
                        swirl,
                        {-0.1 * std::sin(a), -0.1 * (std::cos(a) + 1.0)},
                        1e-12});
    }

    // Fades, each just outside its edge and inside its ramp.
    const auto level = [](double Scene3::LayerLevels::*member) {
        return [member](double t) { return std::vector<double>{Scene3::layerLevelsAt(t).*member}; };
    };
    using L = Scene3::LayerLevels;
    const struct {
        const char* what;
        double L::*member;
        double outside, inside, inLevel;
    } fades[] = {
        {"emitter sprites, cl(0.4 (t − 0.8))", &L::emitters, 0.7, 1.3, 0.4 * 0.5},
        {"warm glow, cl(t)", &L::warmGlow, -0.1, 0.5, 0.5},
        {"faint glows, cl(0.5 (t − 0.8))", &L::faintGlows, 0.7, 1.3, 0.5 * 0.5},
        {"high cloud, 0.8 cl(0.35 (t − 0.2))", &L::highCloud, 0.1, 0.7, 0.8 * 0.35 * 0.5},
        {"clouds, cl(0.25 (t − 0.3))", &L::clouds, 0.2, 0.8, 0.25 * 0.5},
    };
    for (const auto& f : fades) {
        rows.push_back({f.what, f.outside, level(f.member), {0.0}, 1e-12});
        rows.push_back({f.what, f.inside, level(f.member), {f.inLevel}, 1e-12});
    }
    // The warm light under the surface, column 100: cl(0.3 (t − 21 − 1)).
    const auto surfaceGlow = [](double t) {
        return std::vector<double>{Scene3::surfaceGlowAt(100, t)};
    };
    rows.push_back({"surface light, column 100", 21.9, surfaceGlow, {0.0}, 1e-12});
    rows.push_back({"surface light, column 100", 22.5, surfaceGlow, {0.3 * 0.5}, 1e-12});
    // The leafy plant's sway late in its window: grown round (ease(1, 2) = 1), so
    // 0.025 sin(13.25) − 0.13 ease(1 − 0.93).
    rows.push_back({"leafy sway, late",
                    26.5,
                    [](double t) { return std::vector<double>{Scene3::plantSwayAt(t)}; },
                    {0.025 * std::sin(13.25) - 0.13 * easeOf(0.07, 1.0)},
                    1e-9});

    // The plants, each found by its root's first point (1 when a tube ring is centred on it).
    auto scene = initialisedScene();
    const auto rootDrawn = [&scene](const std::function<TaggedVec4(double)>& point) {
        return [&scene, point](double t) {
            scene->growPlants(t);
            return std::vector<double>{tubeRingAt(scene->plants, point(t)) ? 1.0 : 0.0};
        };
    };
    // The leafy plant, seed 34232, while 11 < t < 27: its start direction turned by
    // −π/2 ease(cl(0.25 (t − 15.5)), 2) and then by its sway at the root,
    // 0.025 B sin(0.5 t) + 0.9 (1 − B) − 0.13 ease(1 − cl(0.1 (t − 17.2))), B the same ease.
    const TaggedVec4 leafyStart = scene->leafyStart;
    const auto leafyPoint = [leafyStart](double t) {
        const double grown = easeOf(cl(0.25 * (t - 15.5)), 2.0);
        const double sway = 0.025 * grown * std::sin(0.5 * t) + 0.9 * (1.0 - grown) -
                            0.13 * easeOf(1.0 - cl(0.1 * (t - 17.2)), 1.0);
        const TaggedVec4 d =
            turned(turned(leafyStart, 0.0, 0.0, -0.5 * std::numbers::pi * grown), 0.0, 0.0, sway);
        return firstRootPoint(34232, makeVec(0.0f, 0.0f, 0.0f), d);
    };
    for (const auto& [t, drawn] :
         {std::pair{10.9, 0.0}, {11.1, 1.0}, {17.5, 1.0}, {26.9, 1.0}, {27.1, 0.0}})
        rows.push_back({"leafy plant (seed 34232)", t, rootDrawn(leafyPoint), {drawn}, 0.0});
    // The flowering plants: from their seeds, drawn once t passes their time, their roots grown
    // ease(cl(g)) of their direction with g = rate max(t − delay, 0) + start.
    const struct {
        uint32_t seed;
        double appears;  // seconds; the last two are always drawn
        double rate, delay, start;
        TaggedVec4 position, direction;
    } flowers[] = {
        {23423, 20.0, 0.54, 22.2, 0.21, makeVec(0.0f, -0.2f, 0.0f), makeVec(0.0f, -0.5f, 0.0f)},
        {23421, 20.3, 0.5, 22.1, 0.21, makeVec(0.0f, 0.0f, 0.0f), makeVec(-0.2f, -0.5f, 0.0f)},
        {23420, 20.1, 0.39, 22.2, 0.21, makeVec(0.0f, 0.0f, 0.0f), makeVec(0.2f, -0.5f, 0.0f)},
        {23427, 20.2, 0.49, 22.1, 0.21, makeVec(0.0f, 0.0f, 0.0f), makeVec(-0.4f, -0.5f, 0.0f)},
        {23428, 20.15, 0.52, 22.2, 0.21, makeVec(0.0f, 0.0f, 0.0f), makeVec(0.4f, -0.5f, 0.0f)},
        {2909, -1.0, 0.29, 22.0, 0.31, makeVec(0.0f, 0.0f, 0.0f), makeVec(-0.6f, -0.4f, 0.0f)},
        {9095, -1.0, 0.22, 22.0, 0.31, makeVec(0.0f, 0.0f, 0.0f), makeVec(0.6f, -0.4f, 0.0f)},
    };
    for (const auto& f : flowers) {
        const auto point = [f](double t) {
            const double g = f.rate * std::max(t - f.delay, 0.0) + f.start;
            return firstRootPoint(f.seed, f.position, f.direction * float(easeOf(cl(g), 1.0)));
        };
        const std::string name = "flowering plant (seed " + std::to_string(f.seed) + ")";
        if (f.appears > 0.0) {
            rows.push_back({name, f.appears - 0.05, rootDrawn(point), {0.0}, 0.0});
            rows.push_back({name, f.appears + 0.05, rootDrawn(point), {1.0}, 0.0});
        } else {
            rows.push_back({name, 1.0, rootDrawn(point), {1.0}, 0.0});
        }
        // Growing: partway at 23 s, its root whole by 29 s.
        for (double t : {23.0, 29.0})
            rows.push_back({name + ", grown", t, rootDrawn(point), {1.0}, 0.0});
    }

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what + " at " + std::to_string(row.t) + " s");
        const std::vector<double> value = row.value(row.t);
        ASSERT_EQ(value.size(), row.expected.size());
        for (size_t i = 0; i < value.size(); ++i)
            EXPECT_NEAR(value[i], row.expected[i], row.tolerance) << row.what << ", value " << i;
    }
}

}  // namespace
