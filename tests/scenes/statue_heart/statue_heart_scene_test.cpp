// The statue and heart scene's frame logic without GL: the guard, the clock shaping and the
// hand-over, the windows of the two passes, the cuts and the zoom, the cameras, the paths after
// their seeds, the trees' recursion, the doves' draws, the chains' paths and tubes, and the
// saved chains read back into the ropes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "math/random.h"
#include "platform/asset_files.h"
#include "scenes/statue_heart/heart_chains.h"
#include "scenes/statue_heart/heart_tree.h"
#include "scenes/statue_heart/statue_heart_assets.h"
#include "scenes/statue_heart/statue_heart_scene.h"
#include "tests/support/reference_lcg.h"
#include "tests/support/temp_asset_root.h"
#include "toolkit/paths/tube_sweep.h"
#include "tools/assetgen/asset_table.h"

namespace {

double distance(const TaggedVec4& a, const TaggedVec4& b) {
    const TaggedVec4 d = a - b;
    return std::sqrt(d.dot(d));
}

std::unique_ptr<StatueHeartScene> makeScene() {
    return std::make_unique<StatueHeartScene>();
}

FrameState playingFrame() {
    FrameState fs;
    fs.started[StatueHeartScene::kSlot] = 1;
    return fs;
}

// The fifteen factors' ends, multiplied out by hand.
constexpr double kFirstFive = 1.044 * 1.036 * 0.82 * 1.032 * 0.81;
constexpr double kAllSettled = kFirstFive * 1.144 * 1.074 * 1.1485 * 0.92;

TEST(StatueHeartFrame, GuardDrawsNothingAndKeepsTheStep) {
    for (const auto& [started, finished] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
        auto scene = makeScene();
        FrameState fs;
        fs.started[4] = uint8_t(started);
        fs.finished[4] = uint8_t(finished);
        double dt = 0.02;
        scene->render(&dt, nullptr, nullptr, &fs);  // returns before touching the contexts
        EXPECT_EQ(dt, 0.02);
        EXPECT_EQ(scene->localTime, StatueHeartScene::kStartTime);
        EXPECT_EQ(scene->frameCounter, 0);
        EXPECT_EQ(fs.started[5], 0);
    }
}

TEST(StatueHeartFrame, TimeShapingAtThePointsWhereItsFactorsChange) {
    // Every factor is 1 up to 4 s.
    for (double t : {-2.5, 0.0, 3.99, 4.0}) EXPECT_EQ(StatueHeartScene::timeShapingFactor(t), 1.0);
    struct Case {
        double t;
        double expected;
    };
    const Case cases[] = {
        // Factors 1 and 2 half way (r = 0.5 at 4 + 0.5 / 0.3).
        {4.0 + 0.5 / 0.3, (1.0 + 0.022) * (1.0 + 0.018)},
        // Factor 3 half way, 1 and 2 at their ends.
        {9.8 + 1.25, 1.044 * 1.036 * 0.91},
        // The first five at their ends and factor 7's bump at its top (r = 0.5).
        {39.5 + 0.5 / 0.35, kFirstFive * 0.8},
        // Everything settled: the ramps at their ends, the bumps back to 1.
        {97.9, kAllSettled},
        {200.0, kAllSettled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(StatueHeartScene::timeShapingFactor(c.t), c.expected, 1e-12);
    }
    EXPECT_NEAR(kAllSettled, 0.9625, 5e-4);
    EXPECT_DOUBLE_EQ(StatueHeartScene::advanceRate(0.5), 1.13);
    EXPECT_DOUBLE_EQ(StatueHeartScene::advanceRate(0.5 + 1.0 / 0.3), 1.0);
}

TEST(StatueHeartFrame, TheClockScalesTheSharedStepAndAdvances) {
    struct Case {
        double t;
        double extra;    // the factor applied before the shaping
        double shaping;  // the fifteen factors multiplied out by hand
    };
    // At 10 s factors 1 and 2 are at their ends and factor 3 is 1 − 0.18 × (10 − 9.8) × 0.4; at
    // 93.6 and 95 s every factor but the last is settled (the bumps back to 1) and the last,
    // from 95 s, has not begun. The clock runs at 1 local second per step second from 3.83 s.
    constexpr double kSettledButTheLast = kFirstFive * 1.144 * 1.074 * 1.1485;
    for (const Case c :
         {Case{10.0, 1.0, 1.044 * 1.036 * 0.9856}, Case{93.6, 1.0, kSettledButTheLast},
          Case{95.0, 1.105, kSettledButTheLast}}) {
        SCOPED_TRACE(c.t);
        auto scene = makeScene();
        scene->localTime = c.t;
        FrameState fs = playingFrame();
        fs.debugX = 0.25;
        fs.wheel = 3.0;
        double dt = 0.02;
        ASSERT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
        EXPECT_NEAR(dt, 0.02 * c.extra * c.shaping, 1e-15);
        EXPECT_EQ(scene->shapedDelta, dt);
        EXPECT_NEAR(scene->rawTime, 1.2 + 0.02 * c.extra, 1e-15);
        EXPECT_NEAR(scene->localTime, c.t + dt, 1e-12);
        EXPECT_EQ(scene->frameStateCopy.debugX, 0.25);
        EXPECT_EQ(scene->frameStateCopy.wheel, 3.0);
        EXPECT_EQ(scene->soloTime, 0.0);  // slot 3 still playing
    }
}

TEST(StatueHeartFrame, HandsOverOnlyPastItsLastSecond) {
    // A frame at 103.5 s still draws; the first one past it finishes the slot and starts the
    // next. The scene's span is the demo's timeline: the times are written out here.
    struct Case {
        double from, step;
        bool handsOver;
    };
    for (const Case c : {Case{103.5, 0.0, false}, Case{103.5, 0.001, true}}) {
        SCOPED_TRACE(c.from + c.step);
        auto scene = makeScene();
        FrameState fs = playingFrame();
        scene->localTime = c.from;
        double dt = c.step;
        const FrameStep step = scene->advanceFrame(&dt, &fs);
        EXPECT_EQ(step == FrameStep::HandedOver, c.handsOver) << "frame at " << scene->localTime;
        EXPECT_EQ(step == FrameStep::Draw, !c.handsOver);
        EXPECT_EQ(fs.finished[4], c.handsOver ? 1 : 0);
        EXPECT_EQ(fs.started[5], c.handsOver ? 1 : 0);
    }
}

TEST(StatueHeartFrame, SoloTimeClothAndScrubbing) {
    auto scene = makeScene();
    FrameState fs = playingFrame();
    fs.finished[3] = 1;
    scene->localTime = 99.43 - 1e-9;
    double dt = 0.0;
    ASSERT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
    EXPECT_FALSE(scene->clothActive);  // not past 99.43
    dt = 0.01;
    ASSERT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
    EXPECT_TRUE(scene->clothActive);
    EXPECT_EQ(scene->soloTime, dt);

    fs.scrubMode = 1;
    fs.debugX = 2.0;
    dt = 0.01;
    ASSERT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
    EXPECT_EQ(scene->localTime, 40.0);
}

TEST(StatueHeartFrame, TheClothTakesTwoHalfStepsAFramePastItsTime) {
    // Played through the scene's frame step from 99.3 s, the cloth (blown by a wind of its own
    // here) moves exactly as the toolkit's system does when it is stepped over all its 2312
    // springs twice a frame by half the frame's step, and only once 99.43 s has passed.
    auto scene = makeScene();
    auto twin = makeScene();
    const TaggedVec4 wind = makeVec(3.0f, 1.0f, 0.0f);
    for (StatueHeartScene* s : {scene.get(), twin.get()}) {
        s->buildCloth();
        for (Spring& spring : s->cloth.springs) spring.gravity = wind;
    }
    FrameState fs = playingFrame();
    scene->localTime = 99.3;
    for (int frame = 0; frame < 20; ++frame) {
        double dt = 0.02;
        ASSERT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
        if (scene->localTime > 99.43) {
            const double h = dt * 0.5;
            twin->cloth.stepFixed(2312, &h);
            twin->cloth.stepFixed(2312, &h);
        }
    }
    ASSERT_GT(scene->localTime, 99.43 + 0.2);
    const std::vector<MassParticle>& played = scene->cloth.particles;
    const std::vector<MassParticle>& stepped = twin->cloth.particles;
    ASSERT_EQ(played.size(), stepped.size());
    EXPECT_GT(distance(played[0].position, makeVec(-1.7f, -1.7f, 0.0f)), 0.01) << "it never moved";
    int apart = 0;
    for (size_t i = 0; i < played.size(); ++i)
        apart += distance(played[i].position, stepped[i].position) == 0.0 ? 0 : 1;
    EXPECT_EQ(apart, 0) << "particles where the frames left the cloth elsewhere";
}

TEST(StatueHeartFrame, ThePassesWindowsAndTheirOverlap) {
    using S = StatueHeartScene;
    EXPECT_FALSE(S::closingPassRuns(83.43));
    EXPECT_TRUE(S::closingPassRuns(83.44));
    EXPECT_TRUE(S::mainPassRuns(93.42));
    EXPECT_FALSE(S::mainPassRuns(93.43));
    EXPECT_TRUE(S::heartHalfDraws(53.42));
    EXPECT_FALSE(S::heartHalfDraws(53.43));
    EXPECT_FALSE(S::statueHalfDraws(43.42));
    EXPECT_TRUE(S::statueHalfDraws(43.43));
    // Both passes between 83.43 and 93.43, both halves between 43.43 and 53.43.
    for (double t = -2.5; t < 104.0; t += 0.01) {
        const bool bothPasses = S::closingPassRuns(t) && S::mainPassRuns(t);
        EXPECT_EQ(bothPasses, t > 83.43 && t < 93.43) << t;
        const bool bothHalves = S::heartHalfDraws(t) && S::statueHalfDraws(t);
        EXPECT_EQ(bothHalves, t >= 43.43 && t < 53.43) << t;
        EXPECT_TRUE(S::closingPassRuns(t) || S::mainPassRuns(t)) << t;
    }
}

TEST(StatueHeartFrame, EachCutStartsFromBlack) {
    for (double cut : {10.0, 18.0, 24.0, 40.0, 53.43, 59.43, 65.43, 71.43, 93.43}) {
        SCOPED_TRACE(cut);
        EXPECT_NEAR(StatueHeartScene::cutFlash(cut), 0.0, 1e-9);
        EXPECT_EQ(StatueHeartScene::cutFlash(cut - 0.001), 1.0);
        EXPECT_GT(StatueHeartScene::cutFlash(cut + 0.3), 0.25);
    }
    EXPECT_EQ(StatueHeartScene::cutFlash(5.0), 1.0);
}

TEST(StatueHeartFrame, FieldOfViewStartsNarrowAndStaysUsable) {
    // At the start the zoom term is 56: a field of view of 19 degrees.
    EXPECT_NEAR(StatueHeartScene::secondPassFieldOfView(-2.5), -56.0, 1e-12);
    // After the statue half's dips and the late narrowing: 45 degrees.
    EXPECT_NEAR(StatueHeartScene::secondPassFieldOfView(43.43 + 40.0), -30.0 - 50.0 / 325.0, 1e-9);
    for (double t = -1000.0; t <= 1000.0; t += 0.37) {
        const double view = 75.0 + StatueHeartScene::secondPassFieldOfView(t);
        EXPECT_GT(view, 0.0) << t;
        EXPECT_LT(view, 180.0) << t;
    }
    EXPECT_EQ(StatueHeartScene::zoomDip(5.0), 0.0);
    // Just past 10 the dip is at its full depth: −30 / (0.8 (1e-9)² + 1), and 1 + 8e-19 rounds
    // to 1. A second on, −30 / 1.8.
    EXPECT_EQ(StatueHeartScene::zoomDip(10.0 + 1e-9), -30.0);
    EXPECT_NEAR(StatueHeartScene::zoomDip(11.0), -16.666666666666667, 1e-12);
    EXPECT_EQ(StatueHeartScene::zoomDip(20.0), 0.0);
    EXPECT_EQ(StatueHeartScene::zoomDip(23.0), -25.0);
}

TEST(StatueHeartFrame, StatueAppearsStandsAndDissolves) {
    struct Case {
        double u, reference;
    };
    for (const Case c : {Case{0.0, 1.0}, Case{1.0, 0.5}, Case{9.0, 0.0}, Case{20.0, -0.5},
                         Case{28.0 + 6.25, 0.48}}) {
        EXPECT_NEAR(StatueHeartScene::statueAlphaReference(c.u), c.reference, 1e-12) << c.u;
    }
}

TEST(StatueHeartFrame, CamerasAtChosenTimes) {
    const auto expectPose = [](const CameraPose& pose, TaggedVec4 eye, TaggedVec4 centre,
                               TaggedVec4 up) {
        EXPECT_NEAR(distance(pose.eye, eye), 0.0, 1e-4);
        EXPECT_NEAR(distance(pose.centre, centre), 0.0, 1e-4);
        EXPECT_NEAR(distance(pose.up, up), 0.0, 1e-4);
    };
    // Rising along the statue, then across to its raised arm.
    expectPose(StatueHeartScene::statueHalfCamera(5.0), makeVec(0.0f, -0.2f, 9.4f),
               makeVec(0.0f, -0.2f, 0.0f), makeVec(0.0f, 1.0f, 0.0f));
    expectPose(StatueHeartScene::statueHalfCamera(13.0), makeVec(6.26f, 4.6f, 5.3f),
               makeVec(5.984f, 4.2f, 0.0f), makeVec(-0.12f, 1.0f, 0.0f));
    // The closing picture pulls away at the height of the crescent.
    expectPose(StatueHeartScene::closingCamera(10.0),
               makeVec(float(10.0 * std::sin(5.92)), float(10.0 * std::cos(6.0)), 40.0f),
               makeVec(0.0f, 0.0f, 43.0f), makeVec(0.0f, 0.0f, 1.0f));
    // The heart half's first key: below the heart, looking up along the chains.
    const double a = 0.4 + 6.8;
    expectPose(StatueHeartScene::heartHalfCamera(0.0),
               makeVec(float(7.0 * std::sin(a)), -14.0f, float(7.0 * std::cos(a))),
               makeVec(0.0f, -7.4f, 0.0f), makeVec(0.0f, 1.0f, 0.4f));
    // Every key looks somewhere: eye and centre apart, for every time of the heart half.
    for (double t = -2.5; t < 53.43; t += 0.1) {
        const CameraPose pose = StatueHeartScene::heartHalfCamera(t);
        EXPECT_GT(distance(pose.eye, pose.centre), 1.0) << t;
    }
}

TEST(StatueHeartPaths, WalksStepOneTenthAndTurnInTwentySteps) {
    std::vector<SplinePath> paths(StatueHeartScene::kWalkPathCount);
    StatueHeartScene::buildWalkPaths(paths.data());
    std::vector<SplinePath> again(StatueHeartScene::kWalkPathCount);
    StatueHeartScene::buildWalkPaths(again.data());
    for (int k = 0; k < StatueHeartScene::kWalkPathCount; ++k) {
        SCOPED_TRACE(k);
        const SplinePath& p = paths[k];
        ASSERT_GE(p.count, 400);
        EXPECT_EQ(p.count, static_cast<int>(p.points.size()));
        EXPECT_EQ((p.count - 400) % 20, 0);  // each turn adds twenty points
        const TaggedVec4 start = makeVec(0.0f, 15.0f, float(0.3 * k - 5.0));
        const TaggedVec4 first =
            k % 2 == 0 ? makeVec(0.0f, 14.9f, start.z) : makeVec(0.1f, 15.0f, start.z);
        EXPECT_NEAR(distance(p.points[0], first), 0.0, 1e-5);
        for (int i = 1; i < p.count; ++i) {
            EXPECT_NEAR(distance(p.points[i], p.points[i - 1]), 0.1, 1e-4) << i;
            EXPECT_EQ(p.points[i].z, start.z);  // turns stay in the path's plane
        }
        // The same seed, the same walk.
        ASSERT_EQ(again[k].count, p.count);
        EXPECT_EQ(distance(again[k].points.back(), p.points.back()), 0.0);
    }
}

TEST(StatueHeartPaths, RisingPathsAreOpenResampledAndTaperTowardTheirTips) {
    using Family = StatueHeartScene::RisingFamily;
    for (Family family : {Family::A, Family::B, Family::C}) {
        SCOPED_TRACE(int(family));
        std::vector<SplinePath> paths(StatueHeartScene::kRisingPathCount);
        StatueHeartScene::buildRisingPaths(family, paths.data());
        for (SplinePath& p : paths) {
            EXPECT_FALSE(p.closed);
            ASSERT_EQ(p.count, StatueHeartScene::kRisingPathPoints);
            ASSERT_EQ(p.attributes.size(), p.points.size());
            // They rise from near the heart's top.
            EXPECT_LT(distance(p.points.front(), makeVec(-0.8f, 6.8f, 0.6f)), 1.0);
            EXPECT_GT(p.points.back().y, p.points.front().y + 2.0f);
            // The radius is set after resampling: it is not the point's x, and it thins out.
            EXPECT_NE(p.attributes[10].x, p.points[10].x);
            for (int i = 1; i < p.count; ++i) EXPECT_LE(p.attributes[i].x, p.attributes[i - 1].x);
            EXPECT_GT(p.attributes.front().x, 0.3f);
            EXPECT_LT(p.attributes.back().x, 0.06f);
            // A tube sweeps along it.
            TubeMesh tube;
            const TaggedVec4 axis = makeVec(1.0f, 0.0f, 0.0f);
            const double from = 2.0, to = 79.0;
            EXPECT_EQ(buildTubeSweep(&p, &axis, &from, &to, 80, 8, &tube), 80);
        }
    }
}

TEST(StatueHeartTree, RecursionCountsAndRandomDraws) {
    TreeMesh mesh;
    seedRandom(33428);
    buildTree(&mesh, 1.0, makeVec(0.0f, 0.0f, 0.0f), makeVec(0.0f, 0.0f, 1.0f), 0, 1.2);
    // Three children down to depth 3 (the first two stop there), one more to depth 4.
    const int branches[] = {1, 3, 9, 27, 27, 0};
    const int leaves[] = {0, 0, 0, 0, 27, 27};
    for (int d = 0; d <= kTreeMaxDepth + 1; ++d) {
        EXPECT_EQ(mesh.branchesAtDepth[d], branches[d]) << d;
        EXPECT_EQ(mesh.leafPairsAtDepth[d], leaves[d]) << d;
    }
    // 67 branches of eight segments of seven quads, 54 pairs of leaves of two triangles each.
    EXPECT_EQ(mesh.triangleCount(), 67 * 8 * 7 * 2 + 54 * 2 * 2);
    // Their corners: nine rings of eight a branch, each shared by the segments beside it, and
    // four corners a leaf; every triangle refers to corners of the mesh.
    EXPECT_EQ(mesh.vertices.size(), size_t(3 * (67 * 9 * 8 + 54 * 2 * 4)));
    const uint32_t corners = uint32_t(mesh.vertices.size() / 3);
    EXPECT_TRUE(std::all_of(mesh.indices.begin(), mesh.indices.end(),
                            [corners](uint32_t i) { return i < corners; }));
    // Sixteen draws a branch, two a pair of leaves, in that order, nothing else.
    ReferenceLcg reference(33428);
    for (int i = 0; i < 67 * 16 + 54 * 2; ++i) reference.unit();
    EXPECT_EQ(randomUnit(), reference.unit());

    // Past the deepest level the call returns at once and draws nothing.
    TreeMesh deep;
    seedRandom(1);
    buildTree(&deep, 1.0, makeVec(0.0f, 0.0f, 0.0f), makeVec(0.0f, 0.0f, 1.0f), 5, 1.0);
    EXPECT_TRUE(deep.vertices.empty());
    ReferenceLcg untouched(1);
    EXPECT_EQ(randomUnit(), untouched.unit());
}

TEST(StatueHeartDoves, OnlyFlyingDovesDrawFromTheGenerator) {
    // The flock seeds the generator with 23423; the first tree then takes its height 4 + 14 r
    // from the next value. Until the doves fly (T > 5) none is drawn and that value is the
    // seed's first; once they fly, thirty doves take eight values each before it.
    struct Case {
        double T;
        int doves;
    };
    for (const Case c : {Case{4.9, 0}, Case{5.0, 0}, Case{5.1, 30}}) {
        SCOPED_TRACE(c.T);
        auto scene = makeScene();
        scene->shapedDelta = 0.02;
        StatueHeartScene::DoveFlight doves[StatueHeartScene::kDoveCount];
        seedRandom(1);
        EXPECT_EQ(scene->flyDoves(c.T, doves), c.doves);
        ReferenceLcg reference(23423);
        for (int i = 0; i < c.doves * 8; ++i) reference.unit();
        EXPECT_EQ(randomUnit(), reference.unit()) << "the first tree stands elsewhere";
        // Their wing beats only run while they fly.
        EXPECT_EQ(scene->dovePhases[0] > 0.0, c.doves > 0);
        for (int d = 0; d < c.doves; ++d) {
            EXPECT_GE(doves[d].frame, 0);
            EXPECT_LT(doves[d].frame, 18);
        }
    }
}

TEST(StatueHeartDoves, TakeTheirDrawsInTheOrderWritten) {
    // Eight draws a dove: its wing beat, two discarded, Z's two (the (r + 1) factor before the
    // r^7 term), X's, W's and the angle's: Z = (r4 + 1) 6 Y0 - 32 + 10 r5^7 with Y0 = T - 4.4.
    // Below T = 9 a dove's sprite stands at x = Z.
    for (double T : {5.4, 6.4}) {
        SCOPED_TRACE(T);
        auto scene = makeScene();
        scene->shapedDelta = 0.02;
        StatueHeartScene::DoveFlight doves[StatueHeartScene::kDoveCount];
        ASSERT_EQ(scene->flyDoves(T, doves), StatueHeartScene::kDoveCount);
        ReferenceLcg reference(23423);
        const double y0 = T - 4.4;
        for (int d = 0; d < StatueHeartScene::kDoveCount; ++d) {
            SCOPED_TRACE(d);
            double r[8];
            for (double& value : r) value = reference.unit();
            EXPECT_FLOAT_EQ(doves[d].at.x,
                            float((r[3] + 1.0) * 6.0 * y0 - 32.0 + 10.0 * std::pow(r[4], 7.0)));
            EXPECT_DOUBLE_EQ(doves[d].angle, 10.0 * r[7] - 5.0);
        }
        EXPECT_EQ(randomUnit(), reference.unit());
    }
}

// Where along the polyline of the particles a point lies (arc length of its nearest point).
double arcPosition(const MassSpringSystem& chain, const TaggedVec4& p) {
    double best = 1e30, at = 0.0, walked = 0.0;
    for (int i = 0; i + 1 < chain.particleCount; ++i) {
        const TaggedVec4 a = chain.particles[i].position, b = chain.particles[i + 1].position;
        const TaggedVec4 ab = b - a;
        const double len2 = ab.dot(ab);
        const double f = len2 > 0.0 ? std::clamp((p - a).dot(ab) / len2, 0.0, 1.0) : 0.0;
        const TaggedVec4 q = a + ab * float(f);
        const double d = distance(p, q);
        if (d < best) {
            best = d;
            at = walked + f * std::sqrt(len2);
        }
        walked += std::sqrt(len2);
    }
    return at;
}

TEST(StatueHeartChains, PathsAreOpenAndTheirTubesRunOneWayAlongTheChain) {
    // A floating chain as laid, and one bent by a few seconds of its own weight.
    MassSpringSystem chains[2];
    layChain(&chains[0], 20, makeVec(2.0f, 3.9f, -0.2f), makeVec(-1.0f, 9.7f, -0.5f),
             makeVec(0.0f, -0.05f, 0.0f));
    layChain(&chains[1], 20, makeVec(3.5f, -3.0f, -1.5f), makeVec(2.0f, 10.0f, 2.0f),
             makeVec(0.0f, -2.0f, 0.0f));
    const double dt = 0.02;
    const ChainPins ends = hangingChainPins(0, 0.0, chains[1].particles.front().position,
                                            chains[1].particles.back().position);
    for (int i = 0; i < 200; ++i) {
        chains[1].stepChain(&dt);
        pinChain(&chains[1], ends);
    }
    for (const MassSpringSystem& chain : chains) {
        SplinePath path;
        chainTubePath(chain, kChainPathSamples, 0.05f, &path);
        EXPECT_FALSE(path.closed);
        ASSERT_EQ(path.count, kChainPathSamples);
        EXPECT_LT(distance(path.points.front(), chain.particles.front().position), 1e-4);
        // Samples at equal steps of the length, the last one step short of the end.
        double length = 0.0;
        for (int i = 1; i < chain.particleCount; ++i)
            length += distance(chain.particles[i].position, chain.particles[i - 1].position);
        EXPECT_LT(distance(path.points.back(), chain.particles.back().position),
                  1.2 * length / kChainPathSamples);
        for (const TaggedVec4& a : path.attributes) EXPECT_EQ(a.x, 0.05f);

        TubeMesh tube;
        const TaggedVec4 axis = makeVec(1.0f, 0.0f, 0.0f);
        const double from = 0.0, to = kChainPathSamples - 1.0;
        ASSERT_EQ(buildTubeSweep(&path, &axis, &from, &to, kChainPathSamples, 6, &tube),
                  kChainPathSamples);
        double previous = -1.0;
        for (int s = 0; s < tube.stations; ++s) {
            TaggedVec4 centre = makeVec(0.0f, 0.0f, 0.0f);
            for (int k = 0; k < tube.sides; ++k)
                centre = centre + tube.vertices[size_t(s * tube.stripLength() + 2 * k)].position;
            centre = centre * (1.0f / tube.sides);
            const double at = arcPosition(chain, centre);
            EXPECT_GE(at, previous - 1e-3) << "station " << s;
            previous = at;
        }

        // Left closed, the samples would come back along the chord toward the first particle.
        SplinePath closed;
        chain.toSplinePath(&closed);
        closed.resampleByArcLength(kChainPathSamples, 3);
        EXPECT_LT(distance(closed.points.back(), chain.particles.front().position),
                  distance(closed.points.back(), chain.particles.back().position));
    }
}

TEST(StatueHeartChains, PinsHoldAndLetGoAtTheirTimes) {
    const TaggedVec4 a = makeVec(0.0f, 0.0f, 0.0f), b = makeVec(0.0f, 10.0f, 0.0f);
    EXPECT_TRUE(hangingChainPins(1, 4.27, a, b).holdLast);
    EXPECT_FALSE(hangingChainPins(1, 4.28, a, b).holdLast);
    EXPECT_TRUE(hangingChainPins(2, 14.5, a, b).holdFirst);
    EXPECT_FALSE(hangingChainPins(2, 14.51, a, b).holdFirst);
    EXPECT_FALSE(hangingChainPins(3, 14.81, a, b).holdFirst);
    EXPECT_TRUE(hangingChainPins(0, 50.0, a, b).holdFirst);
    EXPECT_TRUE(hangingChainPins(0, 50.0, a, b).holdLast);
    for (int k = 0; k < 7; ++k) {
        EXPECT_TRUE(floatingChainPins(k, 12.0, a, b).holdLast);
        EXPECT_FALSE(floatingChainPins(k, 12.0 + 0.6 * k + 0.01, a, b).holdLast);
    }
    for (double t = -2.5; t < 20.0; t += 0.01) {
        const double beat = heartBeat(t);
        EXPECT_GE(beat, 0.0);
        EXPECT_LE(beat, 1.0);
        EXPECT_NEAR(heartBeat(t + 1.05), beat, 1e-9);
    }
}

TEST(StatueHeartShell, PiecesFallOneAfterAnother) {
    EXPECT_EQ(StatueHeartScene::shellPieceDrop(0, 17.9), 0.0);
    EXPECT_EQ(StatueHeartScene::shellPieceDrop(0, 20.0), 0.0);
    EXPECT_NEAR(StatueHeartScene::shellPieceDrop(0, 21.0), 0.4, 1e-12);
    for (int i = 1; i < 9; ++i) {
        const double start = 21.4 - 0.16 * i;
        EXPECT_EQ(StatueHeartScene::shellPieceDrop(i, start), 0.0) << i;
        EXPECT_NEAR(StatueHeartScene::shellPieceDrop(i, start + 1.0), 0.4, 1e-9) << i;
        if (i > 1) {
            EXPECT_GT(StatueHeartScene::shellPieceDrop(i, 24.0),
                      StatueHeartScene::shellPieceDrop(i - 1, 24.0));
        }
    }
}

// The saved chains as the generator writes them, read by the program's own loader.
TEST(StatueHeartChains, SavedStatesReadBackIntoTheRopesHangingAtRest) {
    TempAssetRoot root;
    for (const AssetProducer& p : contentProducers("statue_heart")) {
        const bool state =
            std::any_of(p.outputs.begin(), p.outputs.end(), [](const std::string& o) {
                return o.find("textures/r") == 0 &&
                       o.size() == std::string("textures/r1.txt").size();
            });
        if (!state) continue;
        std::string error;
        ASSERT_TRUE(p.make(root.path(), &error)) << error;
    }
    for (int k = 0; k < statue_heart_assets::kChainStateCount; ++k) {
        SCOPED_TRACE(k);
        const auto& ends = statue_heart_assets::kSavedChainEnds[k];
        const TaggedVec4 start = makeVec(ends[0][0], ends[0][1], ends[0][2]);
        const TaggedVec4 end = makeVec(ends[1][0], ends[1][1], ends[1][2]);
        MassSpringSystem chain;
        layChain(&chain, 20, start, end, makeVec(0.0f, -2.0f, 0.0f));
        const TaggedVec4 laidLast = chain.particles.back().position;
        std::string error;
        ASSERT_EQ(chain.loadState(statue_heart_assets::kChainStates[k], &error),
                  StateFileRead::Whole)
            << error;
        // Whole records: one file, twenty particles of nineteen numbers.
        std::ifstream in(root.path() / statue_heart_assets::kChainStates[k]);
        int numbers = 0;
        for (double v = 0.0; in >> v;) ++numbers;
        EXPECT_EQ(numbers, 20 * 19);
        // Held at the ends it was laid between, hanging below the straight line.
        EXPECT_LT(distance(chain.particles.front().position, start), 1e-5);
        EXPECT_LT(distance(chain.particles.back().position, laidLast), 1e-5);
        const TaggedVec4 middle = chain.particles[10].position;
        const TaggedVec4 chord = start + (laidLast - start) * 0.5f;
        EXPECT_LT(middle.y, chord.y - 0.2f);
        // At rest: held at both ends, it barely moves.
        std::vector<TaggedVec4> before;
        for (const MassParticle& p : chain.particles) before.push_back(p.position);
        const double dt = 0.02;
        ChainPins pins;
        pins.holdFirst = pins.holdLast = true;
        pins.first = before.front();
        pins.last = before.back();
        for (int i = 0; i < 50; ++i) {
            chain.stepChain(&dt);
            pinChain(&chain, pins);
        }
        for (int i = 0; i < 20; ++i)
            EXPECT_LT(distance(chain.particles[i].position, before[i]), 0.05) << i;
    }
}

}  // namespace
