// The bath mirror's frame logic without GL: the guard, the clock shaping and scrubbing, the
// hand-over boundaries, the cloths' stepping window, the camera and light at chosen times, the
// field of view, the composite's fades, the room's brightness and which room objects draw when;
// one table follows each motion, window and seeded layout through the scene.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "resources/engine_context.h"
#include "scenes/bath_mirror/bath_mirror_scene.h"
#include "scenes/bath_mirror/tendril_paths.h"
#include "tests/support/reference_lcg.h"

namespace {

FrameState playingFrame() {
    FrameState fs;
    fs.started[BathMirrorScene::kSlot] = 1;
    return fs;
}

// (1 − cos πx) / 2: the ease the scene's fades and key blends use.
double ease(double x) {
    return (1.0 - std::cos(3.141592653589793 * x)) * 0.5;
}

void expectVec(const TaggedVec4& v, double x, double y, double z) {
    EXPECT_NEAR(v.x, x, 1e-4);
    EXPECT_NEAR(v.y, y, 1e-4);
    EXPECT_NEAR(v.z, z, 1e-4);
}

TEST(BathMirrorFrame, GuardLeavesEverythingUntouchedWhenNotPlaying) {
    struct Case {
        uint8_t started;
        uint8_t finished;
    };
    for (const Case c : {Case{0, 0}, Case{0, 1}, Case{1, 1}}) {
        BathMirrorScene scene;
        scene.localTime = 38.5;
        FrameState fs;
        fs.started[5] = c.started;
        fs.finished[5] = c.finished;
        fs.debugX = 1.5;
        double dt = 0.02;
        // The whole render returns before touching the contexts (null here) or the step.
        scene.render(&dt, nullptr, nullptr, &fs);
        EXPECT_EQ(dt, 0.02);
        EXPECT_EQ(scene.localTime, 38.5);
        EXPECT_EQ(scene.debugX, 0.0);
        EXPECT_EQ(fs.started[6], 0);
        EXPECT_EQ(fs.finished[5], c.finished);
        EXPECT_EQ(BathMirrorScene::current, nullptr);
    }
}

TEST(BathMirrorFrame, SectionFactorsChangeAtTheSectionBoundaries) {
    struct Case {
        double t;
        double factor;
    };
    const Case cases[] = {{-0.5, 1.0},          {0.0, 1.072},   {8.0, 1.072},    {16.0, 1.072},
                          {16.001, 0.9},        {24.0, 0.9},    {24.001, 1.244}, {31.999, 1.244},
                          {32.0, 1.244 * 1.03}, {32.001, 1.03}, {39.0, 1.03}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(BathMirrorScene::sectionStepFactor(c.t), c.factor, 1e-12);
    }
    EXPECT_DOUBLE_EQ(BathMirrorScene::slowStartFactor(0.0), 0.7);
    EXPECT_DOUBLE_EQ(BathMirrorScene::slowStartFactor(3.0), 0.7);
    EXPECT_DOUBLE_EQ(BathMirrorScene::slowStartFactor(8.0), 0.85);
    EXPECT_DOUBLE_EQ(BathMirrorScene::slowStartFactor(13.0), 1.0);
    EXPECT_DOUBLE_EQ(BathMirrorScene::slowStartFactor(30.0), 1.0);
}

TEST(BathMirrorFrame, TheSharedStepIsScaledInPlaceAndAdvancesTheClock) {
    struct Case {
        double t;
        double factor;  // worked out by hand from the section and the slow start
    };
    for (const Case c :
         {Case{1.0, 1.072 * 0.7}, Case{20.0, 0.9}, Case{28.0, 1.244}, Case{35.0, 1.03}}) {
        SCOPED_TRACE(c.t);
        BathMirrorScene scene;
        FrameState fs = playingFrame();
        fs.debugX = 0.3;
        fs.wheel = 0.5;
        scene.localTime = c.t;
        double dt = 0.02;
        EXPECT_EQ(scene.advanceFrame(&dt, &fs), FrameStep::Draw);
        EXPECT_NEAR(dt, 0.02 * c.factor, 1e-12);
        EXPECT_DOUBLE_EQ(scene.localTime, c.t + dt);
        EXPECT_EQ(scene.debugX, 0.3);
        EXPECT_EQ(scene.wheel, 0.5);
        EXPECT_EQ(scene.frameStateCopy.wheel, 0.5);
    }
}

TEST(BathMirrorFrame, ScrubbingTakesTheTimeFromTheCursor) {
    BathMirrorScene scene;
    FrameState fs = playingFrame();
    fs.scrubMode = 1;
    fs.debugX = 2.5;
    scene.localTime = 20.0;  // scaled by 0.9 × 1 before the time is replaced
    double dt = 0.02;
    EXPECT_EQ(scene.advanceFrame(&dt, &fs), FrameStep::Draw);
    EXPECT_NEAR(dt, 0.018, 1e-12);
    EXPECT_DOUBLE_EQ(scene.localTime, 10.0 + dt);
}

TEST(BathMirrorFrame, HandsOverAfterItsBoundaries) {
    // Scrubbing lands the clock exactly: debugX × 4 + dt.
    struct Case {
        double debugX;
        double dt;
        bool draws;
        bool startsNext;
        bool finishes;
    };
    const Case cases[] = {
        {9.25, 0.0, true, false, false},  // 37.0: slot 6 not yet
        {9.25, 1e-6, true, true, false},  // just past 37
        {9.75, 0.0, true, true, false},   // 39.0 still draws
        {9.75, 1e-6, false, true, true},  // the first frame past 39 draws nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.debugX * 4.0 + c.dt);
        BathMirrorScene scene;
        FrameState fs = playingFrame();
        fs.scrubMode = 1;
        fs.debugX = c.debugX;
        scene.localTime = 36.0;
        double dt = c.dt / 1.03;  // the section factor of 36 s brings it back to c.dt
        EXPECT_EQ(scene.advanceFrame(&dt, &fs) == FrameStep::Draw, c.draws);
        EXPECT_EQ(fs.started[6] != 0, c.startsNext);
        EXPECT_EQ(fs.finished[5] != 0, c.finishes);
    }
    // 38.99 with a step that carries it past 39.
    BathMirrorScene scene;
    FrameState fs = playingFrame();
    scene.localTime = 38.99;
    double dt = 0.05;
    EXPECT_EQ(scene.advanceFrame(&dt, &fs), FrameStep::HandedOver);
    EXPECT_EQ(fs.finished[5], 1);
    EXPECT_EQ(fs.started[6], 1);
}

TEST(BathMirrorFrame, ClothSpringsAreSteppedOnlyUntilFiveSeconds) {
    EXPECT_EQ(BathMirrorScene::clothSpringsStepped(0.0), 2312);
    EXPECT_EQ(BathMirrorScene::clothSpringsStepped(4.0), 2312);
    EXPECT_EQ(BathMirrorScene::clothSpringsStepped(4.5), 1156);
    EXPECT_EQ(BathMirrorScene::clothSpringsStepped(4.99), 23);
    EXPECT_EQ(BathMirrorScene::clothSpringsStepped(5.0), 0);
    EXPECT_EQ(BathMirrorScene::clothSpringsStepped(30.0), 0);
    EXPECT_EQ(BathMirrorScene::clothSpringsStepped(std::nan("")), 0);
}

TEST(BathMirrorFrame, CameraKeysBySection) {
    auto ctx = std::make_unique<EngineContext>();
    // First section before the blend: above the bath, looking down it.
    BathMirrorScene::setCameraKeys(ctx.get(), 2.0, 0.0);
    expectVec(ctx->camera.eye, 0.0, 1.8, 1.1);
    expectVec(ctx->camera.centre, 0.0, 16.0, -10.0);
    expectVec(ctx->camera.up, 0.0, 0.0, 1.0);

    // Halfway into the blend (v = 0.5 at 13.33 s), and at 16 s (still the first section).
    for (const double t : {10.0 + 1.0 / 0.3, 16.0}) {
        SCOPED_TRACE(t);
        const double v = ease(std::min(1.0, (t - 10.0) * 0.15));
        BathMirrorScene::setCameraKeys(ctx.get(), t, 0.0);
        expectVec(ctx->camera.eye, -3.4 * v, 1.8 + (-15.0 - 1.8) * v, 1.1 + (6.0 - 1.1) * v);
        expectVec(ctx->camera.centre, -8.4 * v, (15.2 + 0.4 * t) * (1.0 - v), -10.0 * (1.0 - v));
        expectVec(ctx->camera.up, 0.2 * v * v, 0.0, 1.0);
    }

    // Second section, with the wheel value shifting the gaze.
    BathMirrorScene::setCameraKeys(ctx.get(), 20.0, 0.5);
    const double b = 1.7 * 4.0 - 13.0;
    expectVec(ctx->camera.eye, 11.5, -b, -17.0);
    expectVec(ctx->camera.centre, -10.0, -b - 6.8 - 0.5, 0.8 * 4.0 - 9.0);
    expectVec(ctx->camera.up, 1.0 / 1.6, 0.0, 1.0);

    BathMirrorScene::setCameraKeys(ctx.get(), 26.0, 0.0);
    expectVec(ctx->camera.eye, 9.0, 7.0 - 2.0 + 6.6, 0.0);
    expectVec(ctx->camera.centre, 0.0, -10.0, -std::pow(0.6, 1.9) - 3.0);
    expectVec(ctx->camera.up, 1.0 / 1.4, 0.0, 1.0);

    BathMirrorScene::setCameraKeys(ctx.get(), 35.0, 0.0);
    expectVec(ctx->camera.eye, -3.78, 4.2, -2.8);
    expectVec(ctx->camera.centre, -12.0, 4.2, -2.8);

    // The light stands behind the eye, 0.4 of the view distance back.
    const CameraPose light = BathMirrorScene::lightPoseFor(ctx->camera);
    expectVec(light.eye, -3.78 - 0.4 * (-12.0 + 3.78), 4.2, -2.8);
    expectVec(light.centre, -12.0, 4.2, -2.8);
}

TEST(BathMirrorFrame, FieldOfViewZoomsOutThenInTowardTheGlass) {
    EXPECT_NEAR(BathMirrorScene::fieldOfViewOffsetAt(0.0), -73.0, 1e-12);
    EXPECT_NEAR(BathMirrorScene::fieldOfViewOffsetAt(0.3), -73.0, 1e-12);
    EXPECT_NEAR(BathMirrorScene::fieldOfViewOffsetAt(10.3), -65.0 / 2.5 - 8.0, 1e-12);
    const double e = 36.5 - 0.3;
    EXPECT_NEAR(BathMirrorScene::fieldOfViewOffsetAt(36.5), -65.0 / (1.0 + 0.015 * e * e) - 8.0,
                1e-12);
    const double late = 39.0 - 0.3;
    EXPECT_NEAR(BathMirrorScene::fieldOfViewOffsetAt(39.0),
                -65.0 / (1.0 + 0.015 * late * late) - 8.0 - 28.0, 1e-12);
    // A usable angle however far the clock is scrubbed.
    for (const double t : {-40.0, 1e9, std::nan("")}) {
        const double fov = 75.0 + BathMirrorScene::fieldOfViewOffsetAt(t);
        EXPECT_GT(fov, 0.0);
        EXPECT_LT(fov, 180.0);
    }
}

TEST(BathMirrorFrame, CompositeFadesInAndDipsAtEachSection) {
    EXPECT_EQ(BathMirrorScene::pictureFadeIn(0.1), 0.0);
    EXPECT_NEAR(BathMirrorScene::pictureFadeIn(1.35), 0.5, 1e-12);
    EXPECT_EQ(BathMirrorScene::pictureFadeIn(2.6), 1.0);
    EXPECT_EQ(BathMirrorScene::sectionFade(15.9), 1.0);
    for (const double start : {16.0, 24.0, 32.0}) {
        SCOPED_TRACE(start);
        EXPECT_EQ(BathMirrorScene::sectionFade(start), 0.0);
        EXPECT_NEAR(BathMirrorScene::sectionFade(start + 0.2), ease(0.3), 1e-12);
        EXPECT_EQ(BathMirrorScene::sectionFade(start + 1.0), 1.0);
    }
}

TEST(BathMirrorFrame, TheRoomDimsWhileTheMirrorFlickersAtTheEnd) {
    const BathMirrorScene::Brightness steady = BathMirrorScene::brightnessAt(34.5);
    EXPECT_EQ(steady.k, 1.0);
    EXPECT_EQ(steady.flicker, 0.0);
    const double t = 35.0, g = 0.2;
    const double f =
        (g - std::fabs(std::sin(16.0 * t) * std::sin(12.0 * t) * 2.0) * (1.0 - g)) * 1.6;
    const BathMirrorScene::Brightness flicker = BathMirrorScene::brightnessAt(t);
    EXPECT_NEAR(flicker.flicker, f, 1e-12);
    EXPECT_NEAR(flicker.k, 1.0 - 0.5 * g - 0.28 * std::clamp(f, 0.0, 1.0), 1e-12);
    const BathMirrorScene::Brightness settled = BathMirrorScene::brightnessAt(38.0);
    EXPECT_NEAR(settled.flicker, 1.6, 1e-12);
    EXPECT_NEAR(settled.k, 0.22, 1e-12);
}

std::vector<int> objectsAt(double t) {
    BathMirrorScene::RoomObjectDraw draws[BathMirrorScene::kMaxRoomDraws];
    const int n = BathMirrorScene::roomObjectDraws(t, 1.0, draws);
    std::vector<int> objects;
    for (int i = 0; i < n; ++i) objects.push_back(draws[i].object);
    return objects;
}

TEST(BathMirrorFrame, RoomObjectsAppearBySection) {
    struct Case {
        double t;
        std::vector<int> objects;
    };
    const Case cases[] = {
        {3.0, {4, 0}},
        {7.4, {4, 0}},
        {7.5, {2, 4, 0}},
        {11.5, {2, 4, 6, 5, 0}},
        {16.0, {2, 4, 6, 5, 0}},  // nothing guarded by t > 16 yet
        {16.01, {1, 2, 3, 4, 6, 5, 229, 0}},
        {24.2, {1, 3, 4, 6, 5, 229, 0}},  // the bath blinks out
        {24.6, {1, 2, 3, 4, 6, 5, 229, 0}},
        {32.0, {1, 2, 3, 4, 6, 5, 229, 0}},
        {32.01, {1, 2, 4, 6, 5, 229, 0}},  // the water is gone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(objectsAt(c.t), c.objects);
    }
}

TEST(BathMirrorFrame, RoomBuildsUpAndTheColonnadeCompletesForAWhile) {
    BathMirrorScene::RoomObjectDraw draws[BathMirrorScene::kMaxRoomDraws];
    const auto fraction = [&](double t, int object) {
        const int n = BathMirrorScene::roomObjectDraws(t, 1.0, draws);
        for (int i = 0; i < n; ++i)
            if (draws[i].object == object) return draws[i].faceFraction;
        return -1.0;
    };
    EXPECT_EQ(fraction(4.2, 0), 0.0);
    EXPECT_NEAR(fraction(5.2, 0), 0.38, 1e-12);
    EXPECT_EQ(fraction(7.0, 0), 1.0);
    EXPECT_NEAR(fraction(5.2, 4), 0.38, 1e-12);  // the colonnade builds up with the rest
    EXPECT_EQ(fraction(6.5, 4), 0.5);            // then stands half built
    EXPECT_EQ(fraction(24.0, 4), 0.5);
    EXPECT_NEAR(fraction(25.0, 4), 0.65, 1e-12);
    EXPECT_EQ(fraction(30.0, 4), 1.0);
    EXPECT_EQ(fraction(32.5, 4), 0.5);

    // The mirror takes its own program in the last section; the rest keep the bath's.
    int n = BathMirrorScene::roomObjectDraws(31.0, 1.0, draws);
    for (int i = 0; i < n; ++i) EXPECT_EQ(draws[i].program, BathMirrorScene::kBathProgram);
    n = BathMirrorScene::roomObjectDraws(33.0, 0.5, draws);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(draws[i].object);
        EXPECT_EQ(draws[i].program, draws[i].object == 5 ? BathMirrorScene::kMirrorProgram
                                                         : BathMirrorScene::kBathProgram);
    }
    // Brightness tints the lit fittings, not the water, the mirror or the shell.
    EXPECT_NEAR(draws[0].colour[0], 0.3, 1e-12);  // object 1 at k = 0.5
    EXPECT_NEAR(draws[n - 1].colour[2], 0.43, 1e-12);
}

TEST(BathMirrorFrame, MotionsWindowsFadesAndSeedsFollowTheirFormulas) {
    auto ctx = std::make_unique<EngineContext>();
    const auto camera = [&](double t) {
        BathMirrorScene::setCameraKeys(ctx.get(), t, 0.0);
        return ctx->camera;
    };
    using Scene = BathMirrorScene;
    const auto shows = [](Scene::Layer layer) {
        return [layer](double t) { return Scene::layerShows(layer, t) ? 1.0 : 0.0; };
    };
    // The first group after its seed, and the third after the seed the later groups share.
    SplinePath first[20], third[30];
    growTendrilGroup(1, first, 20);
    growTendrilGroup(3, third, 30);
    // Group 3, path 0 starts at x = (2 r - 1) 2.5 with r the first draw after its seed; one
    // step down, y and z swapped, offset (-4, -18.7, -7) at its first point.
    ReferenceLcg thirdSeed(134423);
    const double r3 = thirdSeed.unit();
    // Group 1, path 0 runs straight down, one draw a step, until the first draw below its turn
    // chance 0.03: its first s + 1 points lie on x = 0, and so does the resampled path for the
    // length of those s steps of 0.1, less a step where the curve already bends toward the turn.
    ReferenceLcg firstSeed(234423);
    int straight = 0;
    while (firstSeed.unit() >= 0.03) ++straight;
    const SplinePath& down = first[0];
    const double spacing = std::hypot(down.points[1].y - down.points[0].y,
                                      down.points[1].z - down.points[0].z);
    const auto offTheLine = [&down](double) {
        int j = 0;
        while (j < down.count && std::fabs(down.points[j].x) < 1e-5f) ++j;
        return double(j);
    };

    struct Row {
        const char* what;
        double t;
        std::function<double(double)> got;
        double want;
        double tolerance;
    };
    const std::vector<Row> rows = {
        // The camera's four sections, each at two times while it moves.
        {"first section, gaze rising", 8.0, [&](double t) { return camera(t).centre.y; }, 18.4, 1e-4},
        {"second section, eye y", 17.0, [&](double t) { return camera(t).eye.y; }, 11.3, 1e-4},
        {"second section, eye y", 23.5, [&](double t) { return camera(t).eye.y; }, 0.25, 1e-4},
        {"second section, gaze z", 17.0, [&](double t) { return camera(t).centre.z; }, -8.2, 1e-4},
        {"second section, gaze z", 23.5, [&](double t) { return camera(t).centre.z; }, -3.0, 1e-4},
        {"third section, eye y", 25.0, [&](double t) { return camera(t).eye.y; }, 7.1, 1e-4},
        {"third section, eye y", 31.5, [&](double t) { return camera(t).eye.y; }, 32.85 - 6.0 / 8.5, 1e-4},
        {"third section, gaze z", 25.0, [&](double t) { return camera(t).centre.z; }, -std::pow(0.3, 1.9) - 3.0, 1e-4},
        {"third section, gaze z", 31.5, [&](double t) { return camera(t).centre.z; }, -std::pow(2.25, 1.9) - 3.0, 1e-4},
        {"last section, eye x", 33.0, [&](double t) { return camera(t).eye.x; }, -1.26, 1e-4},
        {"last section, eye x", 38.5, [&](double t) { return camera(t).eye.x; }, -8.19, 1e-4},

        // The head drifts up the bath (y = t (0.165 t + 2) + 3.8), and from 11 s sinks
        // (z = -15 - 0.8 m^2) and turns (280 - 1.45 m^2 degrees), m = t - 11.
        {"head rises", 2.0, [](double t) { return Scene::headPose(t).position.y; }, 8.46, 1e-4},
        {"head rises", 15.0, [](double t) { return Scene::headPose(t).position.y; }, 70.925, 1e-4},
        {"head sinks", 12.0, [](double t) { return Scene::headPose(t).position.z; }, -15.8, 1e-4},
        {"head sinks", 15.0, [](double t) { return Scene::headPose(t).position.z; }, -27.8, 1e-4},
        {"head turns", 12.0, [](double t) { return Scene::headPose(t).angle; }, 278.55, 1e-9},
        {"head turns", 15.0, [](double t) { return Scene::headPose(t).angle; }, 256.8, 1e-9},
        // The starbursts turn -5.1 and 6 degrees a second.
        {"first starburst turns", 2.0, [](double t) { return Scene::starburstTurn(0, t); }, -10.2, 1e-12},
        {"first starburst turns", 15.0, [](double t) { return Scene::starburstTurn(0, t); }, -76.5, 1e-12},
        {"second starburst turns", 2.0, [](double t) { return Scene::starburstTurn(1, t); }, 12.0, 1e-12},
        {"second starburst turns", 15.0, [](double t) { return Scene::starburstTurn(1, t); }, 90.0, 1e-12},

        // Windows, just inside and just outside their edges.
        {"head", 15.9, shows(Scene::Layer::Head), 1.0, 0.0},
        {"head", 16.1, shows(Scene::Layer::Head), 0.0, 0.0},
        {"tip sprites", 15.9, shows(Scene::Layer::TipSprites), 0.0, 0.0},
        {"tip sprites", 16.1, shows(Scene::Layer::TipSprites), 1.0, 0.0},
        {"glass streaks", 36.5, shows(Scene::Layer::GlassStreaks), 1.0, 0.0},
        {"glass streaks", 36.7, shows(Scene::Layer::GlassStreaks), 0.0, 0.0},
        {"glass picture", 36.9, shows(Scene::Layer::GlassPicture), 0.0, 0.0},
        {"glass picture", 37.1, shows(Scene::Layer::GlassPicture), 1.0, 0.0},
        {"fourth group", 31.9, [](double t) { return roomTendrilGroupShown(4, t) ? 1.0 : 0.0; }, 1.0, 0.0},
        {"fourth group", 32.1, [](double t) { return roomTendrilGroupShown(4, t) ? 1.0 : 0.0; }, 0.0, 0.0},
        // Growth inside its ramp: group 1's path 3 reaches 319 (7.6 - 5 - 0.6) 0.13 at 7.6 s,
        // group 5's path 0 (33 - 29.6) 0.02 at 33 s.
        {"first group grows", 7.6, [](double t) { return headTendrilState(1, 3, t).tube.tEnd; }, 319.0 * 0.26, 1e-9},
        {"fifth group grows", 33.0, [](double t) { return roomTendrilState(5, 0, t).grown; }, 0.068, 1e-12},

        // Fades inside their ramps.
        {"starburst glow", 15.5, Scene::starburstGlow, ease(0.14), 1e-12},
        {"glass picture brightens", 37.5, Scene::glassPictureLevel, ease(0.47), 1e-12},

        // Seeded layouts.
        {"third group, path 0, first point x", 0.0, [&](double) { return double(third[0].points[0].x); }, (2.0 * r3 - 1.0) * 2.5 - 4.0, 1e-5},
        {"first group, path 0, straight run", 0.0, offTheLine, 0.1 * straight / spacing, 0.1 / spacing + 1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.what << " at " << row.t);
        EXPECT_NEAR(row.got(row.t), row.want, row.tolerance);
    }
    EXPECT_GT(straight, 5) << "a run long enough to tell";
}

}  // namespace
