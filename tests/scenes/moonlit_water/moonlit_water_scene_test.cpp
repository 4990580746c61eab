// The moonlit water scene's frame logic without GL: the guard, the clock and its scaling of the
// shared step, scrubbing, the hand-over boundary, the camera keys and their blend, the shake, the
// light, the waves, the composite levels, the hand animation's frames and the swirl's records
// and their sort. Expected values were worked out separately from the formulas.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "math/random.h"
#include "scenes/moonlit_water/moonlit_water_scene.h"
#include "tests/support/reference_lcg.h"

namespace {

using Scene = MoonlitWaterScene;

FrameState playingFrame() {
    FrameState fs;
    fs.started[Scene::kSlot] = 1;
    return fs;
}

void expectVec(const TaggedVec4& v, double x, double y, double z, double tolerance = 1e-5) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

TEST(MoonlitWaterFrame, GuardLeavesEverythingUntouchedWhenNotPlaying) {
    struct Case {
        uint8_t started, finished;
    };
    for (const Case c : {Case{0, 0}, Case{0, 1}, Case{1, 1}}) {
        auto scene = std::make_unique<Scene>();
        scene->localTime = 30.0;  // past the hand-over
        FrameState fs;
        fs.started[Scene::kSlot] = c.started;
        fs.finished[Scene::kSlot] = c.finished;
        fs.debugX = 1.5;
        double dt = 0.02;
        Scene::current = nullptr;
        // The whole render returns before touching the contexts (null here) or the step.
        scene->render(&dt, nullptr, nullptr, &fs);
        EXPECT_EQ(dt, 0.02);
        EXPECT_EQ(scene->localTime, 30.0);
        EXPECT_EQ(scene->frameCounter, 0);
        EXPECT_EQ(scene->frameStateCopy.debugX, 0.0);
        EXPECT_EQ(fs.started[Scene::kSlot + 1], 0);
        EXPECT_EQ(Scene::current, nullptr);
    }
}

TEST(MoonlitWaterFrame, StepIsScaledInPlaceAndTheClockShaped) {
    struct Case {
        double t;      // local time before the step
        double scale;  // what the shared step is multiplied by
        double rate;   // local seconds per scaled second
    };
    const Case cases[] = {
        {0.07, 0.958, 1.19},         // before the easing of the rate starts
        {1.1, 0.958, 1.095},         // halfway through it
        {5.0, 0.958, 1.0},           // after it
        {20.7, 0.958, 1.0},          // the step's own easing starts here
        {21.74, 0.9068290, 1.0},     // 0.958 (1 − 0.107 × 0.4992): ramp (21.74 − 20.7) × 0.48
        {25.0, 0.958 * 0.893, 1.0},  // after it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        auto scene = std::make_unique<Scene>();
        scene->localTime = c.t;
        FrameState fs = playingFrame();
        fs.debugX = 0.4;
        fs.debugY = -0.3;
        fs.wheel = 2.0;
        double dt = 0.01;
        EXPECT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
        EXPECT_NEAR(dt, 0.01 * c.scale, 2e-7);
        EXPECT_NEAR(scene->localTime, c.t + c.rate * dt, 1e-12);
        EXPECT_EQ(scene->localTimeCopy, scene->localTime);
        EXPECT_EQ(scene->frameCounter, 1);
        EXPECT_EQ(scene->frameStateCopy.debugX, 0.4);
        EXPECT_EQ(scene->frameStateCopy.debugY, -0.3);
        EXPECT_EQ(scene->frameStateCopy.wheel, 2.0);
    }
}

TEST(MoonlitWaterFrame, ScrubbingTakesTheTimeFromTheCursorNeverBelowTheStart) {
    struct Case {
        double debugX, expected;
    };
    for (const Case c : {Case{0.0, 0.07}, Case{-3.0, 0.07}, Case{2.0, 12.0}, Case{4.0, 24.0}}) {
        auto scene = std::make_unique<Scene>();
        scene->localTime = 5.0;
        FrameState fs = playingFrame();
        fs.scrubMode = 1;
        fs.debugX = c.debugX;
        double dt = 0.5;
        EXPECT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
        EXPECT_DOUBLE_EQ(scene->localTime, c.expected);
        EXPECT_NEAR(dt, 0.5 * 0.958, 1e-12);  // the shared step is scaled all the same
    }
}

TEST(MoonlitWaterFrame, TheBoundaryStillDrawsAndTheFirstFramePastItHandsOver) {
    auto scene = std::make_unique<Scene>();
    FrameState fs = playingFrame();
    // A step that ends short of 26.3 draws: the rate is 1 there and the scaling known.
    const double scale = 0.958 * (1.0 - 0.107);
    scene->localTime = 26.3 - 0.02 * scale;
    double dt = 0.01;
    EXPECT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
    EXPECT_LT(scene->localTime, 26.3);
    EXPECT_EQ(fs.finished[Scene::kSlot], 0);
    EXPECT_EQ(fs.started[Scene::kSlot + 1], 0);
    // So does a frame whose clock ends exactly on 26.3: an empty step from 26.3 itself (a step
    // added to a time just short of it can round either way).
    scene->localTime = 26.3;
    dt = 0.0;
    EXPECT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
    EXPECT_EQ(scene->localTime, 26.3);
    EXPECT_EQ(fs.finished[Scene::kSlot], 0);
    EXPECT_EQ(fs.started[Scene::kSlot + 1], 0);
    // The first frame past it hands over, however little past: a step of a microsecond.
    dt = 1e-6;
    EXPECT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::HandedOver);
    EXPECT_GT(scene->localTime, 26.3);
    EXPECT_LT(scene->localTime, 26.300001);
    EXPECT_EQ(fs.finished[Scene::kSlot], 1);
    EXPECT_EQ(fs.started[Scene::kSlot + 1], 1);
    const int frames = scene->frameCounter;
    dt = 0.01;
    scene->render(&dt, nullptr, nullptr, &fs);  // returns at its guard
    EXPECT_EQ(scene->frameCounter, frames);
    EXPECT_EQ(dt, 0.01);
}

TEST(MoonlitWaterCamera, StartsStraightDownAndEndsOnTheSecondKey) {
    const Scene::Shake still = Scene::shakeAt(15.0);  // no shake between 10 and 21 s
    // At the start the camera is key A: above the water, looking straight down.
    const CameraPose start = Scene::cameraAt(0.07, still);
    expectVec(start.eye, 0.0, -0.007, 0.0049 + 1.6306);
    expectVec(start.centre, 0.3 * 0.0049, 0.059, -7.36);
    EXPECT_DOUBLE_EQ(Scene::keyWeight(0.1), 0.0);
    // From 5.66 s on it is key B, whose values at 10 s are these.
    EXPECT_DOUBLE_EQ(Scene::keyWeight(0.1 + 1.0 / 0.18), 1.0);
    // Key B at 10 s: eye (30 sin 3.2, 30 cos 3.2 + 3 sin 3.3, 10 − 3.15), centre (sin 3.1, 0,
    // 60 / 16 + 5), up (0, 0.4 sin 4, 1).
    const CameraPose b = Scene::cameraAt(10.0, still);
    expectVec(b.eye, -1.7512243, -30.4220804, 6.85, 1e-4);
    expectVec(b.centre, 0.0415807, 0.0, 8.75, 1e-5);
    expectVec(b.up, 0.0, 0.4 * std::sin(4.0), 1.0);
    // Late on the eye sinks and the gaze lifts: at 25 s eye z 10 − 0.315 × 25 − 0.8 × 0.8, centre
    // z 60 / 38.5 + 5 + 10 × 0.65², up y 0.4 sin 10.
    const CameraPose late = Scene::keyB(25.0);
    EXPECT_NEAR(late.eye.z, 1.485, 1e-5);
    EXPECT_NEAR(late.centre.z, 10.7834416, 1e-4);
    EXPECT_NEAR(late.up.y, -0.2176084, 1e-6);
    // Halfway through the blend the eye lies between the keys.
    const double half = 0.1 + 0.5 / 0.18;
    const CameraPose mid = Scene::cameraAt(half, still);
    EXPECT_NEAR(Scene::keyWeight(half), 0.5, 1e-12);
    const CameraPose a = Scene::keyA(half), keyB = Scene::keyB(half);
    EXPECT_NEAR(mid.eye.z, 0.5 * (a.eye.z + keyB.eye.z), 1e-4);
}

TEST(MoonlitWaterCamera, ShakeGhostsTheStartAndShakesTheEnd) {
    // The start: the layers part along a diagonal, fully at 1.363 s (the swell's peak), and come
    // together again by 2.53 s.
    const Scene::Shake peak = Scene::shakeAt(0.2 + 0.5 / 0.43);
    EXPECT_NEAR(peak.layerAmplitude, 0.004, 1e-12);
    for (int i = 0; i < Scene::kShakeLayers; ++i)
        expectVec(peak.offsets[i], -0.2 * 0.004 * i, 0.004 * i, 0.0, 1e-7);
    EXPECT_EQ(peak.amplitude, 0.0);
    EXPECT_LT(Scene::shakeAt(2.6).layerAmplitude, 0.0001);
    // The calm middle: nothing moves, and the camera is key B as it is.
    const Scene::Shake calm = Scene::shakeAt(15.0);
    EXPECT_EQ(calm.layerAmplitude, 0.0);
    for (const TaggedVec4& offset : calm.offsets) expectVec(offset, 0.0, 0.0, 0.0, 0.0);
    const CameraPose still = Scene::cameraAt(15.0, calm), key = Scene::keyB(15.0);
    expectVec(still.centre, key.centre.x, key.centre.y, key.centre.z, 1e-6);
    // The end: the amplitude 0.018 g with g = 1 + 1 + 2.4 at 21.4 s, 2.0865 at 22 s.
    EXPECT_NEAR(Scene::shakeAt(21.4).amplitude, 0.0792, 1e-12);
    EXPECT_NEAR(Scene::shakeAt(22.0).amplitude, 0.0375577, 1e-6);
    const Scene::Shake shaking = Scene::shakeAt(22.0);
    EXPECT_EQ(shaking.layerAmplitude, shaking.amplitude);
    const double s = 22.0 + 3.0 / 90.0;
    expectVec(shaking.offsets[3], shaking.amplitude * std::sin(105 * s) * std::sin(45.28 * s),
              shaking.amplitude * std::sin(120 * s) * std::sin(33 * s), 0.0, 1e-6);
    // The camera turns with it.
    const CameraPose shaken = Scene::cameraAt(22.0, shaking), unshaken = Scene::keyB(22.0);
    EXPECT_GT(std::fabs(shaken.centre.x - unshaken.centre.x) +
                  std::fabs(shaken.centre.y - unshaken.centre.y) +
                  std::fabs(shaken.centre.z - unshaken.centre.z),
              1e-3);
}

TEST(MoonlitWaterCamera, LightStands23FromTheOriginBesideTheEye) {
    CameraPose camera;
    camera.set(3.0, 4.0, 12.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0);
    const CameraPose light = Scene::lightPoseFor(camera);
    EXPECT_EQ(light.eye.tag, 2);
    const double length = std::sqrt(25.0 + 16.0 + 144.0);  // (3 − 8, 4, 12)
    expectVec(light.eye, 23.0 * -5.0 / length, 23.0 * 4.0 / length, 23.0 * 12.0 / length, 1e-5);
    expectVec(light.centre, 0.0, 0.0, 0.0, 0.0);
}

TEST(MoonlitWaterWater, WavesRiseAfterThreeSecondsAndJumpWithTheShake) {
    expectVec(Scene::waterWaves(2.0), 2.0, 2.3 + 0.08 * std::sin(2.0), 0.0);
    // (t, 2.3 + 0.08 sin t, 0.22 min(t − 3, 1)) until 19.1 s: sin 3.5 = −0.350783 and
    // sin 10 = −0.544021.
    expectVec(Scene::waterWaves(3.5), 3.5, 2.2719373, 0.11);
    expectVec(Scene::waterWaves(10.0), 10.0, 2.2564783, 0.22);
    expectVec(Scene::waterWaves(21.4), 21.4, 2.3 + 0.08 * std::sin(21.4) - 0.4 * 2.3, 0.22);
    // 0.1 s into the jump: w = 0.018 (1 / 1.7 + 1 / 1.1) = 0.0269519; (t + 156 w,
    // 2.3 + 0.08 sin 21.5 − 0.4 × 2.4 − 20 w, 0.22 + 10 w) with sin 21.5 = 0.471639.
    expectVec(Scene::waterWaves(21.5), 25.704492, 0.8386937, 0.4895187, 2e-5);
    EXPECT_DOUBLE_EQ(Scene::waterClearLift(12.99), 0.0);
    EXPECT_NEAR(Scene::waterClearLift(13.0), 0.3, 1e-12);
    EXPECT_NEAR(Scene::waterClearLift(14.5), 0.15, 1e-12);
    EXPECT_DOUBLE_EQ(Scene::waterClearLift(16.5), 0.0);
}

TEST(MoonlitWaterComposite, LevelsChangeWhereTheyShould) {
    EXPECT_DOUBLE_EQ(Scene::pictureLevel(22.1), 1.0);
    EXPECT_NEAR(Scene::pictureLevel(24.1), 0.4, 1e-12);
    // The first glow: grey, turning orange-brown after 13 s.
    expectVec(Scene::glowColour(0.25), 0.0, 0.0, 0.0, 0.0);
    expectVec(Scene::glowColour(13.0), 0.25, 0.25, 0.25, 1e-7);
    expectVec(Scene::glowColour(13.01), 0.45, 0.3, 0.2, 1e-7);
    EXPECT_NEAR(Scene::secondGlowLevel(0.6), 0.4, 1e-12);
    EXPECT_NEAR(Scene::secondGlowLevel(20.0), 0.32, 1e-12);
    EXPECT_NEAR(Scene::secondGlowLevel(25.0), 0.4, 1e-12);
    // The veil: none until 24.8 s, opaque from 25.3 s; the picture's layers are black from
    // about 25.43 s.
    EXPECT_DOUBLE_EQ(Scene::fadeLevel(24.8), 0.0);
    EXPECT_NEAR(Scene::fadeLevel(25.05), 0.5, 1e-12);
    EXPECT_GE(Scene::fadeLevel(25.3), 1.0);
    EXPECT_GT(Scene::pictureLevel(25.43), 0.0);
    EXPECT_LE(Scene::pictureLevel(25.44), 0.0);
}

TEST(MoonlitWaterHand, FramesFollowTheClockWithinTheFile) {
    struct Case {
        double t;
        int32_t frames, lists;
        int expected;
    };
    const Case cases[] = {
        {4.99, 420, 2, -1},                                      // not yet
        {5.0, 420, 2, -1},                                       // from after 5 s
        {5.0 + 10.5 / 60.0, 420, 2, 10},                         // 60 frames a second
        {5.0 + 419.0 / 60.0, 420, 2, 419},                       // the last frame
        {40.0, 420, 2, 419},                                     // held there
        {1e300, 420, 2, 419},                                    // far out: still the last
        {6.0, 0, 2, -1},                                         // an empty file
        {6.0, 1, 2, 0},                                          // a single frame
        {6.0, 420, 1, -1},                                       // no second shape to draw
        {std::numeric_limits<double>::quiet_NaN(), 420, 2, -1},  // no time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(Scene::handFrame(c.t, c.frames, c.lists), c.expected);
    }
    EXPECT_EQ(Scene::handListNumber(0, 2), 1);
    EXPECT_EQ(Scene::handListNumber(499, 2), 999);
    EXPECT_EQ(Scene::handListNumber(10, 3), 31);
    // The shape file's lists start at 1000: 500 frames of two shapes fit, 501 do not.
    EXPECT_TRUE(Scene::handAnimationFits(500, 2));
    EXPECT_FALSE(Scene::handAnimationFits(501, 2));
    EXPECT_FALSE(Scene::handAnimationFits(1 << 30, 4));
    EXPECT_TRUE(Scene::handAnimationFits(0, 2));
}

TEST(MoonlitWaterSprites, CompareByDepthPutsTheFarthestFirst) {
    const auto at = [](float y) {
        Scene::Billboard b;
        b.position = TaggedVec4{1, 0.0f, y, 0.0f};
        return b;
    };
    EXPECT_LT(Scene::compareByDepth(at(5.0f), at(-3.0f)), 0);
    EXPECT_GT(Scene::compareByDepth(at(-3.0f), at(5.0f)), 0);
    EXPECT_EQ(Scene::compareByDepth(at(1.0f), at(1.0f)), 0);
    // Depths too far apart for a 32-bit difference of y × 10^7 still compare the right way.
    EXPECT_LT(Scene::compareByDepth(at(300.0f), at(-300.0f)), 0);
    EXPECT_GT(Scene::compareByDepth(at(-1e30f), at(1e30f)), 0);
}

TEST(MoonlitWaterSprites, SortIsBackToFrontAndKeepsTheOrderOfEqualDepths) {
    std::vector<Scene::Billboard> records(7);
    const float ys[7] = {1.0f, 4.0f, 1.0f, -2.0f, 4.0f, 1.0f, 0.0f};
    for (int i = 0; i < 7; ++i) {
        records[i].position = TaggedVec4{1, 0.0f, ys[i], 0.0f};
        records[i].size = i;  // marks the original place
    }
    Scene::sortByDepth(records.data(), 7);
    const double order[7] = {1, 4, 0, 2, 5, 6, 3};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(records[i].size, order[i]) << i;
}

TEST(MoonlitWaterSprites, RecordsAreFilledFromTheirSeedsAndSorted) {
    auto scene = std::make_unique<Scene>();
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        for (const double t : {0.5, 3.0, 9.0, 13.0}) {
            SCOPED_TRACE(t);
            seedRandom(99);  // whatever the generator held before
            const int n = scene->fillSortedBillboards(t, mirrored);
            ASSERT_EQ(n, mirrored ? 270 : 900);
            std::vector<Scene::Billboard> first(scene->billboards, scene->billboards + n);
            seedRandom(12345);
            ASSERT_EQ(scene->fillSortedBillboards(t, mirrored), n);
            for (int k = 0; k < n; ++k) {
                const Scene::Billboard& r = scene->billboards[k];
                EXPECT_EQ(r.position.y, first[k].position.y);
                EXPECT_EQ(r.size, first[k].size);
                EXPECT_GE(r.size, 4.0);
                EXPECT_LE(r.size, 17.6);
                EXPECT_GE(r.alpha, 0.0);
                EXPECT_LE(r.alpha, 1.0);
                if (k > 0) {
                    EXPECT_LE(r.position.y, scene->billboards[k - 1].position.y);
                }
                // Nothing is lit in the first second of the shifted clock.
                if (t < 1.0) {
                    EXPECT_EQ(r.alpha, 0.0);
                }
            }
        }
    }
}

TEST(MoonlitWaterSprites, TheRingRisesWithTheShiftedClock) {
    auto scene = std::make_unique<Scene>();
    // The second layer stands around 2 t + 10 high: its mean height climbs 2 a second.
    const auto meanHeight = [&](double t) {
        const int n = scene->fillSortedBillboards(t, false);
        double sum = 0.0;
        int count = 0;
        for (int k = 0; k < n; ++k)
            if (scene->billboards[k].size >= 7.6) {
                sum += scene->billboards[k].position.z;
                ++count;
            }
        return sum / count;
    };
    EXPECT_NEAR(meanHeight(6.0) - meanHeight(2.0), 8.0, 1.0);
}

TEST(MoonlitWaterSprites, NearSmokeTakesItsDrawsInTheOrderWritten) {
    // Four draws a puff: its two places, then its angle's turning rate (2r - 1) before its
    // starting angle 60r - 30. At shifted time 0 the angle is the starting angle alone; a second
    // later it has turned by the rate, 40 degrees a second for the orange puffs and 30 for the
    // dark ones.
    Scene::SmokePuff orange[2][Scene::kNearSmokePuffs], dark[2][Scene::kNearSmokePuffs];
    for (int second = 0; second < 2; ++second) {
        seedRandom(23423);
        Scene::nearWaterSmoke(double(second), orange[second], dark[second]);
    }
    ReferenceLcg reference(23423);
    struct Kind {
        const char* name;
        Scene::SmokePuff (*puffs)[Scene::kNearSmokePuffs];
        double degreesPerSecond;
    };
    for (const Kind& kind : {Kind{"orange", orange, 40.0}, Kind{"dark", dark, 30.0}}) {
        for (int i = 0; i < Scene::kNearSmokePuffs; ++i) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(i));
            reference.unit();
            reference.unit();
            const double rate = 2.0 * reference.unit() - 1.0;
            const double start = 60.0 * reference.unit() - 30.0;
            EXPECT_DOUBLE_EQ(kind.puffs[0][i].angle, start);
            EXPECT_NEAR(kind.puffs[1][i].angle - start, rate * kind.degreesPerSecond, 1e-9);
        }
    }
    // Nothing else is drawn: the generator goes on after the 64 draws.
    EXPECT_EQ(randomUnit(), reference.unit());
}

TEST(MoonlitWaterCards, FloatUntilTheShakeThenFlyTowardTheCamera) {
    Scene::CardPose before[Scene::kCardCount], again[Scene::kCardCount];
    seedRandom(7);
    Scene::cardPoses(10.0, before);
    seedRandom(8);
    Scene::cardPoses(10.0, again);
    for (int i = 0; i < Scene::kCardCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(before[i].centre.x, again[i].centre.x);
        // On the water (at −2.1), a little above it.
        EXPECT_GT(before[i].centre.z, -2.1f);
        EXPECT_LT(before[i].centre.z, -1.9f);
        EXPECT_NEAR(std::sqrt(before[i].u.dot(before[i].u)), 0.30, 1e-5);
        EXPECT_NEAR(std::sqrt(before[i].v.dot(before[i].v)), 0.34, 1e-5);
        EXPECT_NEAR(before[i].u.dot(before[i].v), 0.0, 1e-6);
    }
    Scene::CardPose still[Scene::kCardCount], flying[Scene::kCardCount];
    Scene::cardPoses(21.5, still);
    Scene::cardPoses(24.5, flying);
    for (int i = 0; i < Scene::kCardCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(flying[i].centre.x, still[i].centre.x - 20.0f);  // toward the camera
        EXPECT_GT(flying[i].centre.z, still[i].centre.z + 2.0f);   // and up
    }
}

TEST(MoonlitWaterTable, EachMotionWindowAndSeedIsWhereTheSceneSaysAtItsTimes) {
    // Each row: what is checked, the scene's value and the value worked out by hand from the
    // scene's own numbers (the seeded rows from the reference generator with the scene's seed).
    // The clock, key B at 10 and 25 s, the blend, the shake at 21.4 and 22 s, the waves, the
    // composite's levels, the hand's frames, the swirl's climb and the near smoke's turning have
    // rows of their own above. The sprite layers' times are the shifted clock, scene time - 13.
    struct Row {
        const char* what;
        double got;
        double want;
        double tolerance;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double pi = std::numbers::pi;
    const auto ease = [pi](double x) { return 0.5 * (1.0 - std::cos(pi * x)); };
    const auto yes = [](bool b) { return b ? 1.0 : 0.0; };
    auto scene = std::make_unique<Scene>();

    // The swirl's first layer: record 0 takes draws 1 to 6 of seed 2342342 (its bearing 2 pi r1,
    // its climb 2 r2 a second, its radius 1.2 r3, its size 10 r4^10 + 4, its spin r5 - 0.5 and
    // its starting angle 20 r6 - 10). It rises to h = 2 r2 t, closing in from a radius of 10 +
    // 1.2 r3 as it rises, and is found among the sorted records by its size and angle.
    ReferenceLcg first(2342342);
    const double a1 = first.unit(), a2 = first.unit(), a3 = first.unit(), a4 = first.unit(),
                 a5 = first.unit(), a6 = first.unit();
    const double firstSize = 10.0 * std::pow(a4, 10.0) + 4.0;
    const auto firstAngle = [&](double t) { return (a5 - 0.5) * t * 40.0 + 20.0 * a6 - 10.0; };
    // The second layer: record 112 (the first of it; one draw of seed 23423 is discarded) takes
    // draws 2 to 7: its phase 3 pi r1 and pace (r2 + 1) 0.3 around the ring, its turn r3, its
    // size 10 r4^10 + 7.6, its spin and starting angle. Its tint 4.5 - 2.1 (1 + sin v) follows it
    // round the ring; from 3.6 s it lights only on its side of the ring.
    ReferenceLcg second(23423);
    second.unit();
    const double b1 = second.unit(), b2 = second.unit();
    second.unit();
    const double b4 = second.unit(), b5 = second.unit(), b6 = second.unit();
    const double secondSize = 10.0 * std::pow(b4, 10.0) + 7.6;
    const auto secondAngle = [&](double t) { return (b5 - 0.5) * t * 40.0 + 20.0 * b6 - 10.0; };
    const auto phase = [&](double t) { return 3.0 * pi * b1 + (b2 + 1.0) * t * 0.3; };
    // The record of the given size and angle among those sorted at t (NaN throughout when none
    // is).
    const auto find = [&](double t, double size, double angle) {
        const int n = scene->fillSortedBillboards(t, false);
        const float none = std::numeric_limits<float>::quiet_NaN();
        Scene::Billboard found{TaggedVec4{1, none, none, none}, nan, nan, nan, nan};
        for (int k = 0; k < n; ++k) {
            const Scene::Billboard& r = scene->billboards[k];
            if (std::fabs(r.size - size) < 1e-9 && std::fabs(r.angle - angle) < 1e-9) found = r;
        }
        return found;
    };
    const Scene::Billboard firstAt2 = find(2.0, firstSize, firstAngle(2.0));
    const Scene::Billboard firstAt12 = find(12.0, firstSize, firstAngle(12.0));
    const Scene::Billboard secondAt2 = find(2.0, secondSize, secondAngle(2.0));
    const Scene::Billboard secondAt12 = find(12.0, secondSize, secondAngle(12.0));
    const Scene::Billboard secondAt3 = find(3.5, secondSize, secondAngle(3.5));
    const Scene::Billboard secondAt5 = find(5.0, secondSize, secondAngle(5.0));
    const auto radius = [&](double h) {
        return 1.2 * a3 + 10.0 * ease(std::max(0.0, 1.0 - 0.4 * h));
    };

    // The smoke over the near water draws on after the swirl's records: the first orange puff
    // takes draws 4,730 and 4,731 of seed 23423 (after the discarded one and six for each of the
    // 788 records of the second layer): at (10 r + 8, 18 r' - 62).
    scene->fillSortedBillboards(2.0, false);
    Scene::SmokePuff orange[Scene::kNearSmokePuffs], dark[Scene::kNearSmokePuffs];
    Scene::nearWaterSmoke(2.0, orange, dark);
    ReferenceLcg smoke(23423);
    for (int k = 0; k < 1 + 6 * 788; ++k) smoke.unit();
    const double puffX = 10.0 * smoke.unit() + 8.0, puffY = 18.0 * smoke.unit() - 62.0;

    // The cards: seeded with 243243; card 0's first draw places it across the water at
    // 2.4 (2 r - 1) (the scene's own spread; the seed is what the row guards). They float until
    // 21.5 s and then fly.
    Scene::CardPose at10[Scene::kCardCount], at21[Scene::kCardCount], at22[Scene::kCardCount];
    Scene::cardPoses(10.0, at10);
    Scene::cardPoses(21.4, at21);
    Scene::cardPoses(22.0, at22);
    ReferenceLcg cards(243243);
    const double cardX = 2.4 * (2.0 * cards.unit() - 1.0);

    const Row rows[] = {
        // Key A: the eye rises t² above 1.6306 and the gaze slides 0.3 t² along x.
        {"key A eye z at 3 s: 9 + 1.6306", Scene::keyA(3.0).eye.z, 10.6306, 1e-5},
        {"key A centre x at 3 s: 0.3 × 9", Scene::keyA(3.0).centre.x, 2.7, 1e-5},
        // Key B late: the eye sways 3 sin 0.33 t across, the gaze sin 0.31 t.
        {"key B eye y at 25 s: 30 cos 3.2 + 3 sin 8.25", Scene::keyB(25.0).eye.y, -27.1810306,
         1e-4},
        {"key B centre x at 25 s: sin 7.75", Scene::keyB(25.0).centre.x, 0.9945988, 1e-6},
        // The shake starts at 21 s, reaching 0.018 over 0.4 s before its jolt at 21.4 s.
        {"shake at 20.9 s", Scene::shakeAt(20.9).amplitude, 0.0, 0.0},
        {"shake at 21.2 s: 0.018 × 0.5", Scene::shakeAt(21.2).amplitude, 0.009, 1e-12},
        // The ghosting of the start: 0.004 clamp(1.7 sin(pi clamp(0.43 (t - 0.2)))).
        {"ghosting at 0.2 s", Scene::shakeAt(0.2).layerAmplitude, 0.0, 0.0},
        {"ghosting at 0.3 s", Scene::shakeAt(0.3).layerAmplitude, 0.00091581, 1e-8},
        {"ghosting at 2.45 s", Scene::shakeAt(2.45).layerAmplitude, 0.00069309, 1e-8},
        // The first glow fades in over 0.25..1.25 s, to a grey of 0.25.
        {"first glow's grey at 0.75 s", Scene::glowColour(0.75).x, 0.125, 1e-7},
        // The second glow and the sprite layers come after 13 s.
        {"second glow at 12.9 s", yes(Scene::secondGlowDrawn(12.9)), 0.0, 0.0},
        {"second glow at 13.1 s", yes(Scene::secondGlowDrawn(13.1)), 1.0, 0.0},
        {"sprite layers at 12.99 s", yes(Scene::spriteLayersDrawn(12.99)), 0.0, 0.0},
        {"sprite layers at 13.01 s", yes(Scene::spriteLayersDrawn(13.01)), 1.0, 0.0},
        // The rising smoke fades in from 7 s (0.28 a second), its dark sprites from 8 s
        // (0.2 a second), and sweeps past from 8 s: 10 - 50 (0.28 (t - 8))^3.
        {"rising smoke at 6.9 s", Scene::risingSmokeAt(6.9).fade, 0.0, 0.0},
        {"rising smoke at 7.5 s", Scene::risingSmokeAt(7.5).fade, 0.14, 1e-12},
        {"rising smoke's grey at 7.5 s", Scene::risingSmokeAt(7.5).greyAlpha, 0.0168, 1e-7},
        {"rising smoke's dark at 7.9 s", Scene::risingSmokeAt(7.9).shadowAlpha, 0.0, 0.0},
        {"rising smoke's dark at 9 s: 0.32 × 0.56 × 0.2", Scene::risingSmokeAt(9.0).shadowAlpha,
         0.03584, 1e-7},
        {"rising smoke's distance at 9 s", Scene::risingSmokeAt(9.0).distance, 8.9024, 1e-9},
        {"rising smoke's distance at 12 s", Scene::risingSmokeAt(12.0).distance, -60.2464, 1e-9},
        // The swirl's first layer rises and closes in.
        {"first layer record 0 height at 2 s (seed 2342342)", firstAt2.position.z, 4.0 * a2, 1e-5},
        {"first layer record 0 height at 12 s (seed 2342342)", firstAt12.position.z, 24.0 * a2,
         1e-4},
        {"first layer record 0 x at 2 s (seed 2342342)", firstAt2.position.x,
         radius(4.0 * a2) * std::sin(2.0 * pi * a1), 1e-5},
        {"first layer record 0 y at 12 s (seed 2342342)", firstAt12.position.y,
         radius(24.0 * a2) * std::cos(2.0 * pi * a1) - 12.0, 1e-5},
        {"first layer record 0 alpha at 2 s: 0.4 × 0.5", firstAt2.alpha, 0.2, 1e-12},
        // Its second layer circles the ring, and lights on one side of it from 3.6 s.
        {"second layer record 112 tint at 2 s (seed 23423)", secondAt2.tint,
         4.5 - 2.1 * (1.0 + std::sin(phase(2.0))), 1e-9},
        {"second layer record 112 tint at 12 s (seed 23423)", secondAt12.tint,
         4.5 - 2.1 * (1.0 + std::sin(phase(12.0))), 1e-9},
        {"second layer record 112 alpha at 3.5 s", secondAt3.alpha, 1.0, 1e-12},
        {"second layer record 112 alpha at 5 s: c = 3 × 0.182", secondAt5.alpha,
         1.0 + (std::clamp(std::sin(phase(5.0) - 0.546), 0.0, 1.0) - 1.0) * 0.546, 1e-9},
        // The near smoke's first orange puff.
        {"near smoke puff 0 x (seed 23423)", orange[0].at.x, puffX, 1e-5},
        {"near smoke puff 0 y (seed 23423)", orange[0].at.y, puffY, 1e-5},
        // The cards.
        {"card 0 x (seed 243243)", at10[0].centre.x, cardX, 1e-6},
        {"card 0 still at 21.4 s", at21[0].centre.x, at10[0].centre.x, 0.0},
        {"card 0 flying at 22 s", yes(std::fabs(at22[0].centre.x - at10[0].centre.x) > 0.5), 1.0,
         0.0},
    };
    for (const Row& row : rows) EXPECT_NEAR(row.got, row.want, row.tolerance) << row.what;
}

}  // namespace
