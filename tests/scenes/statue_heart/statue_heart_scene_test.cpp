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

#include "math/matrix4d.h"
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

// Every motion at two times, the later one late in its window; every window at its edges, just
// inside and just outside; every fade at a level inside its ramp; every seeded layout by one
// element worked from the reference generator with the scene's seed. t is the scene's time,
// u = t − 43.43 the statue half's, T = t − 84.43 the closing picture's. Expected values are
// worked by hand from the scene's numbers (angles in radians unless said).
TEST(StatueHeartTable, MotionsWindowsFadesAndSeeds) {
    using S = StatueHeartScene;
    struct Case {
        const char* what;
        double actual;
        double expected;
        double tolerance;
    };
    const auto eye = [](const CameraPose& pose) { return pose.eye; };
    const auto shows = [](bool drawn) { return drawn ? 1.0 : 0.0; };

    // The light circles the statue half's camera: its eye moved by (8 sin u, 4 cos u) and its
    // depth doubled, here for a camera with its eye at (1, 2, 3).
    CameraPose fixed;
    fixed.set(1.0, 2.0, 3.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

    // Dove 0 from seed 23423 with its wing beat held (no step): draws r0 (beat), r1 and r2
    // (discarded), r3 and r4 (Z), r5 (X), r6 (W), r7 (angle). Y0 = T − 4.4, V = 7 Y0 − 30,
    // Z = (r3 + 1) 6 Y0 − 32 + 10 r4^7, X = (r5 − 0.5) Y0 2.4, W = X + 6 r6^7; it stands at
    // height W + V + 40 up to T = 9, and W − 28 + V + 40 after.
    const auto doveHeight = [](double T) {
        auto scene = makeScene();
        scene->shapedDelta = 0.0;
        StatueHeartScene::DoveFlight doves[StatueHeartScene::kDoveCount];
        scene->flyDoves(T, doves);
        return double(doves[0].at.z);
    };
    double dove[8];
    ReferenceLcg doveDraws(23423);
    for (double& r : dove) r = doveDraws.unit();
    const auto doveHeightByHand = [&](double T) {
        const double y0 = T - 4.4;
        const double w = (dove[5] - 0.5) * y0 * 2.4 + 6.0 * std::pow(dove[6], 7.0);
        return w + (T > 9.0 ? -28.0 : 0.0) + 7.0 * y0 - 30.0 + 40.0;
    };

    // The cloth's pinned first particle of row 0 after the pins at t: y = 0.1 (0 − 17) + 2 v with
    // v = −0.6 (t − 98.43) once t passes 98.43.
    const auto clothPin = [](double t) {
        auto scene = makeScene();
        scene->buildCloth();
        scene->blowCloth(t);
        return double(scene->cloth.particles[0].position.y);
    };

    // Walk path 0 (seed 234423) heads down along y, x staying 0 until its first turn: a turn
    // follows a draw below q (0.01, 0.02 after a turn past step 190) and takes one more draw for
    // its sign; it adds twenty points.
    std::vector<SplinePath> walks(S::kWalkPathCount);
    S::buildWalkPaths(walks.data());
    ReferenceLcg walkDraws(234423);
    int firstTurn = -1, turns = 0;
    double q = 0.01;
    for (int n = 0; n < 400; ++n) {
        if (walkDraws.unit() < q) {
            walkDraws.unit();
            if (n > 190) q = 0.02;
            if (firstTurn < 0) firstTurn = n;
            ++turns;
        }
    }
    int firstOffLine = -1;
    for (int i = 0; i < walks[0].count && firstOffLine < 0; ++i)
        if (walks[0].points[i].x != 0.0f) firstOffLine = i;

    // The last of path 0's forty control points in each family of rising paths: from
    // (-0.8, 6.8, 0.6), with s = 0.025 i, y moves s of the way to ty, x s² of the way to tx,
    // z s^ez of the way to tz, and the point turns by (0, B, C). A: seed 23423, targets
    // ((2 r3 − 1) 10, 10 + 5 r2, (2 r1 − 1) 10), ez 3, B = 2 s (0.2 + 0.9 r4), C = −0.05 s.
    // B: the same seed and targets, B = 0.1 (1 − s), C = 0. C: seed 13423, targets
    // ((2 r3 − 1) 8, 15 + 5 r2, (2 r1 − 1) 8), ez 2, B = 0.3 (1 − s), C = 0.
    const auto risingTipByHand = [](S::RisingFamily family) {
        const bool c = family == S::RisingFamily::C;
        ReferenceLcg lcg(c ? 13423 : 23423);
        const double r1 = lcg.unit(), r2 = lcg.unit(), r3 = lcg.unit(), r4 = lcg.unit();
        const double spread = c ? 8.0 : 10.0;
        const double tz = (2.0 * r1 - 1.0) * spread, ty = (c ? 15.0 : 10.0) + 5.0 * r2;
        const double tx = (2.0 * r3 - 1.0) * spread;
        TaggedVec4 p = makeVec(-0.8f, 6.8f, 0.6f);
        for (int i = 0; i < 40; ++i) {
            const double s = 0.025 * i;
            p.y = float(p.y + s * (ty - p.y));
            p.x = float(p.x + s * s * (tx - p.x));
            p.z = float(p.z + std::pow(s, c ? 2.0 : 3.0) * (tz - p.z));
            const double a = 0.0;
            double b = 0.0, turn = 0.0;
            if (family == S::RisingFamily::A) {
                b = 2.0 * s * (0.2 + 0.9 * r4);
                turn = -0.05 * s;
            } else {
                b = (1.0 - s) * (c ? 0.3 : 0.1);
            }
            rotateByEulerAngles(&p, &a, &b, &turn);
        }
        return p;
    };
    const auto risingTip = [](S::RisingFamily family) {
        std::vector<SplinePath> paths(S::kRisingPathCount);
        S::traceRisingPaths(family, paths.data());
        return paths[0].points[39];
    };
    const TaggedVec4 tipA = risingTip(S::RisingFamily::A), tipB = risingTip(S::RisingFamily::B);
    const TaggedVec4 tipC = risingTip(S::RisingFamily::C);
    const TaggedVec4 handA = risingTipByHand(S::RisingFamily::A);
    const TaggedVec4 handB = risingTipByHand(S::RisingFamily::B);
    const TaggedVec4 handC = risingTipByHand(S::RisingFamily::C);

    // Floating chain 6 (seed 234234, its seventh draw r) ends at its anchor × 0.36 × 2.5 moved by
    // 8 r − 4 along x: the anchor is the midpoint of (-1.17, 7.48, 3.04) and (-1.22, 8.4, 4.16).
    auto floating = makeScene();
    floating->layFloatingChains();
    ReferenceLcg floatingDraws(234234);
    for (int k = 0; k < 6; ++k) floatingDraws.unit();
    const double floatingEndX = -1.195 * 0.9 + floatingDraws.unit() * 8.0 - 4.0;

    // Tree -2 (seed 33426) at T = 3: its trunk starts at the origin heading
    // d0 = (0, 0.05 sin(−0.4 + 3), 1); the heading then turns by (0.8 r2 − 0.4, 0.05,
    // 0.3 r1 − 0.15) into d1, so its second point is d0 + d1. The trunk is the tree's last
    // branch: nine rings of eight corners, ring k around point k − 1.
    TreeMesh tree;
    S::growClosingTree(-2, 3.0, &tree);
    const TaggedVec4 d0 = makeVec(0.0f, float(0.05 * std::sin(2.6)), 1.0f);
    ReferenceLcg treeDraws(33426);
    const double tr1 = treeDraws.unit(), tr2 = treeDraws.unit();
    TaggedVec4 d1 = d0;
    const double turnX = 0.8 * tr2 - 0.4, turnY = 0.05, turnZ = 0.3 * tr1 - 0.15;
    rotateByEulerAngles(&d1, &turnX, &turnY, &turnZ);
    const TaggedVec4 secondPoint = d0 + d1;
    const auto ringCentre = [&tree](int ring) {
        const size_t first = tree.vertices.size() / 3 - 72 + size_t(8 * ring);
        TaggedVec4 sum = makeVec(0.0f, 0.0f, 0.0f);
        for (size_t i = first; i < first + 7; ++i)
            sum = sum +
                  makeVec(tree.vertices[3 * i], tree.vertices[3 * i + 1], tree.vertices[3 * i + 2]);
        return sum * (1.0f / 7.0f);
    };

    // The wind on the cloth's node 0 (row 0, column 0) at t = 100 from seed 21343's first three
    // draws: S1 = (5.3 sin((0.1 r1 + 1) 3.45 t) + 1)(5.3 sin(2.2 r2 t) + 1),
    // P = (1.2 sin(2.2 r3 t))^14, a = 0.8 (P + 1) S1; its springs pull by (3 (a + 1), a, 0).
    auto windy = makeScene();
    windy->buildCloth();
    windy->blowCloth(100.0);
    ReferenceLcg windDraws(21343);
    const double w1 = windDraws.unit(), w2 = windDraws.unit(), w3 = windDraws.unit();
    const double s1 = (5.3 * std::sin((0.1 * w1 + 1.0) * 3.45 * 100.0) + 1.0) *
                      (5.3 * std::sin(2.2 * w2 * 100.0) + 1.0);
    const double wind = 0.8 * (std::pow(1.2 * std::sin(2.2 * w3 * 100.0), 14.0) + 1.0) * s1;

    // The frame's seed (11434) and the statue half's stirring at u = 0.5: each push takes five
    // draws, x = int(128 r1), r2 and r3 unused, and adds 38 sin(10 r5 + 0.2 u r4) to the row's
    // speed along x at column x. The first push's column, with every push that lands on it.
    auto stirred = makeScene();
    stirred->fluid.init(S::kFluidSide, S::kFluidSide);
    S::seedFrame();
    stirred->stirFluid(0.5);
    ReferenceLcg stirDraws(11434);
    int column = -1;
    double push = 0.0;
    for (int i = 0; i < 40; ++i) {
        const int x = int(128.0 * stirDraws.unit());
        stirDraws.unit();
        stirDraws.unit();
        const double r4 = stirDraws.unit(), r5 = stirDraws.unit();
        if (column < 0) column = x;
        if (x == column) push += 38.0 * std::sin(10.0 * r5 + 0.2 * 0.5 * r4);
    }

    const Case cases[] = {
        // ---- Cameras ----
        // The closing picture, up to T = 9: E = ease(clamp((T + 0.8) 0.1)), R = 2 E + 17,
        // eye (R sin(6.12 + 0.1 T), R cos(6.2 + 0.1 T), 44 E): it circles toward +x and rises.
        {"closing camera eye x at T = 1", eye(S::closingCamera(1.0)).x, -1.08327, 1e-4},
        {"closing camera eye x at T = 8.5", eye(S::closingCamera(8.5)).x, 12.03220, 1e-4},
        {"closing camera eye z at T = 1", eye(S::closingCamera(1.0)).z, 3.42479, 1e-4},
        {"closing camera eye z at T = 8.5", eye(S::closingCamera(8.5)).z, 43.47017, 1e-4},
        // After T = 9 it pulls away: R2 = 3 (T − 8) + 4, eye (R2 sin(6.12 − 0.02 T),
        // R2 cos(6.2 − 0.02 T), 40).
        {"closing camera eye x at T = 10", eye(S::closingCamera(10.0)).x, -3.55254, 1e-4},
        {"closing camera eye x at T = 18.5", eye(S::closingCamera(18.5)).x, -18.04391, 1e-4},
        {"closing camera eye y at T = 18.5", eye(S::closingCamera(18.5)).y, 31.91652, 1e-4},
        // The statue half's first key: eye (0, 0.5 u − 2.7, 10.4 − 0.2 u), rising and closing in.
        {"statue camera eye y at u = 2", eye(S::statueHalfCamera(2.0)).y, -1.7, 1e-5},
        {"statue camera eye y at u = 9.5", eye(S::statueHalfCamera(9.5)).y, 2.05, 1e-5},
        {"statue camera eye z at u = 9.5", eye(S::statueHalfCamera(9.5)).z, 8.5, 1e-5},
        // From u = 10 (m = u − 10): eye (0.52 m + 4.7, 4.6, 5.9 − 0.2 m).
        {"statue camera eye x at u = 11", eye(S::statueHalfCamera(11.0)).x, 5.22, 1e-5},
        {"statue camera eye x at u = 15.5", eye(S::statueHalfCamera(15.5)).x, 7.56, 1e-5},
        {"statue camera eye z at u = 15.5", eye(S::statueHalfCamera(15.5)).z, 4.8, 1e-5},
        // From u = 16 (m = u − 16): eye y 0.9 m − 1.4, eye z 4.8 − 0.14 m, centre y 0.97 m − 1.4.
        {"statue camera eye y at u = 17", eye(S::statueHalfCamera(17.0)).y, -0.5, 1e-5},
        {"statue camera eye y at u = 21.5", eye(S::statueHalfCamera(21.5)).y, 3.55, 1e-5},
        {"statue camera centre y at u = 21.5", S::statueHalfCamera(21.5).centre.y, 3.935, 1e-5},
        {"statue camera eye z at u = 21.5", eye(S::statueHalfCamera(21.5)).z, 4.03, 1e-5},
        // From u = 22 (m = u − 22): eye z 0.05 m + 4, centre x 0.2 m; eye y still 0.9 (u − 16)
        // − 1.4.
        {"statue camera eye z at u = 23", eye(S::statueHalfCamera(23.0)).z, 4.05, 1e-5},
        {"statue camera eye z at u = 27.5", eye(S::statueHalfCamera(27.5)).z, 4.275, 1e-5},
        {"statue camera centre x at u = 27.5", S::statueHalfCamera(27.5).centre.x, 1.1, 1e-5},
        {"statue camera eye y at u = 27.5", eye(S::statueHalfCamera(27.5)).y, 8.95, 1e-5},
        // From u = 28 (L = u − 28, M = L − 5, W = max(L − 2, 0)²), before its blends begin at
        // L = 4.6: eye (9 sin(0.48 M) + 7, 2 cos(0.44 M) + 3.4 − 0.42 W, 0.3 W + 5.2).
        {"statue camera eye x at u = 29", eye(S::statueHalfCamera(29.0)).x, -1.45681, 1e-4},
        {"statue camera eye x at u = 32.5", eye(S::statueHalfCamera(32.5)).x, 4.86068, 1e-4},
        {"statue camera eye z at u = 32.5", eye(S::statueHalfCamera(32.5)).z, 7.075, 1e-4},
        {"statue camera eye y at u = 32.5", eye(S::statueHalfCamera(32.5)).y, 2.726795, 1e-5},
        {"statue camera centre z at u = 32.5", S::statueHalfCamera(32.5).centre.z, -26.0, 1e-5},
        // The heart half's first key: a = 0.1 (t + 4) + 6.8, eye (7 sin a, 0.5 (t + 4) − 16,
        // 7 cos a), rising up the chains and circling.
        {"heart camera eye y at t = -2", eye(S::heartHalfCamera(-2.0)).y, -15.0, 1e-5},
        {"heart camera eye y at t = 9.5", eye(S::heartHalfCamera(9.5)).y, -9.25, 1e-5},
        {"heart camera eye x at t = -2", eye(S::heartHalfCamera(-2.0)).x, 4.59891, 1e-4},
        {"heart camera eye z at t = 9.5", eye(S::heartHalfCamera(9.5)).z, -2.04200, 1e-4},
        {"statue light eye x at u = 1", eye(S::statueHalfLight(fixed, 1.0)).x, 7.73177, 1e-4},
        {"statue light eye y at u = 9", eye(S::statueHalfLight(fixed, 9.0)).y, -1.64452, 1e-4},
        {"statue light eye z at u = 9", eye(S::statueHalfLight(fixed, 9.0)).z, 6.0, 1e-5},

        // ---- Moving layers ----
        {"dove 0 height at T = 6", doveHeight(6.0), doveHeightByHand(6.0), 1e-3},
        {"dove 0 height at T = 8.99", doveHeight(8.99), doveHeightByHand(8.99), 1e-3},
        {"dove 0 height at T = 9.01", doveHeight(9.01), doveHeightByHand(9.01), 1e-3},
        {"dove 0 height at T = 18", doveHeight(18.0), doveHeightByHand(18.0), 1e-3},
        // A tree's first heading sways: (0, 0.05 sin(0.2 k + T), 1), here k = 0.
        {"tree 0 sway at T = 0.5", S::treeHeading(0, 0.5).y, 0.0239713, 1e-6},
        {"tree 0 sway at T = 4", S::treeHeading(0, 4.0).y, -0.0378401, 1e-6},
        // The spire swings by 30 sin 2T degrees, the crescent by 19 sin(2T − 0.35).
        {"spire swing at T = 0.5", S::spireSwing(0.5), 25.24413, 1e-4},
        {"spire swing at T = 18", S::spireSwing(18.0), -29.75337, 1e-4},
        {"crescent swing at T = 0.5", S::crescentSwing(0.5), 11.49854, 1e-4},
        {"crescent swing at T = 18", S::crescentSwing(18.0), -16.86766, 1e-4},
        // The rays turn by 0.05 T, ray k a quarter turn of π/4 on.
        {"ray 0 at T = 1", S::rayAngle(0, 1.0), 0.05, 1e-12},
        {"ray 0 at T = 13", S::rayAngle(0, 13.0), 0.65, 1e-12},
        {"ray 2 at T = 1", S::rayAngle(2, 1.0), 0.05 + 1.5707963267948966, 1e-12},
        // The cloth's pins sweep down at 2 × 0.6 a second from t = 98.43.
        {"cloth sweep at t = 98", S::clothSweep(98.0), 0.0, 1e-12},
        {"cloth pin y at t = 100", clothPin(100.0), -3.584, 1e-5},
        {"cloth pin y at t = 103", clothPin(103.0), -7.184, 1e-5},
        // The old hand sinks by 0.4 from u = 34: z = (1 − clamp((u − 34) 0.4)) 0.4 − 7.2.
        {"old hand z at u = 34.5", S::oldHandDepth(34.5), -6.88, 1e-12},
        {"old hand z at u = 36", S::oldHandDepth(36.0), -7.12, 1e-12},
        // The clock turns at −2u, the small one at −12u; the heart of rock at u + 70 degrees.
        {"clock turn at u = 10", S::clockTurn(10.0, false), -20.0, 1e-12},
        {"clock turn at u = 40", S::clockTurn(40.0, false), -80.0, 1e-12},
        {"small clock turn at u = 10", S::clockTurn(10.0, true), -120.0, 1e-12},
        {"heart of rock turn at u = 30", S::rockHeartAngle(30.0), 100.0, 1e-12},
        {"heart of rock turn at u = 43", S::rockHeartAngle(43.0), 113.0, 1e-12},

        // ---- Windows: the heart half's sections ----
        {"night sky at t = -1.97", shows(S::nightSkyShows(-1.97)), 1.0, 0.0},
        {"night sky at t = -1.99", shows(S::nightSkyShows(-1.99)), 0.0, 0.0},
        {"night sky at t = 17.99", shows(S::nightSkyShows(17.99)), 1.0, 0.0},
        {"night sky at t = 18.01", shows(S::nightSkyShows(18.01)), 0.0, 0.0},
        {"heart's glow at t = 0.51", shows(S::heartGlowShows(0.51)), 1.0, 0.0},
        {"heart's glow at t = 0.49", shows(S::heartGlowShows(0.49)), 0.0, 0.0},
        {"heart's glow at t = 17.99", shows(S::heartGlowShows(17.99)), 1.0, 0.0},
        {"heart's glow at t = 18.01", shows(S::heartGlowShows(18.01)), 0.0, 0.0},
        {"rock at t = 23.99", shows(S::rockShows(23.99)), 1.0, 0.0},
        {"rock at t = 24.01", shows(S::rockShows(24.01)), 0.0, 0.0},
        {"chains' tubes at t = 17.99", shows(S::chainTubesShow(17.99)), 1.0, 0.0},
        {"chains' tubes at t = 18.01", shows(S::chainTubesShow(18.01)), 0.0, 0.0},
        {"glass vessels at t = 17.99", shows(S::glassVesselsShow(17.99)), 0.0, 0.0},
        {"glass vessels at t = 18.01", shows(S::glassVesselsShow(18.01)), 1.0, 0.0},
        {"glass vessels at t = 53.42", shows(S::glassVesselsShow(53.42)), 1.0, 0.0},
        {"flesh vessels at t = 23.99", shows(S::fleshVesselsShow(23.99)), 0.0, 0.0},
        {"flesh vessels at t = 24.01", shows(S::fleshVesselsShow(24.01)), 1.0, 0.0},
        {"glass section at t = 17.99", shows(S::glassShows(17.99)), 0.0, 0.0},
        {"glass section at t = 18.01", shows(S::glassShows(18.01)), 1.0, 0.0},
        {"glass section at t = 43.42", shows(S::glassShows(43.42)), 1.0, 0.0},
        {"glass section at t = 43.44", shows(S::glassShows(43.44)), 0.0, 0.0},
        {"heart's sprite at t = 9.99", shows(S::heartSpriteShows(9.99)), 0.0, 0.0},
        {"heart's sprite at t = 10.01", shows(S::heartSpriteShows(10.01)), 1.0, 0.0},
        {"root's sprite at t = 17.99", shows(S::rootSpriteShows(17.99)), 1.0, 0.0},
        {"root's sprite at t = 18.01", shows(S::rootSpriteShows(18.01)), 0.0, 0.0},
        // ---- Windows: the statue half's draws ----
        {"fluid stirred at u = 9.99", shows(S::fluidStirred(9.99)), 1.0, 0.0},
        {"fluid stirred at u = 10", shows(S::fluidStirred(10.0)), 0.0, 0.0},
        {"statue at u = 34.29", shows(S::statueShows(34.29)), 1.0, 0.0},
        {"statue at u = 34.31", shows(S::statueShows(34.31)), 0.0, 0.0},
        {"old hand at u = 32.79", shows(S::oldHandShows(32.79)), 0.0, 0.0},
        {"old hand at u = 32.8", shows(S::oldHandShows(32.8)), 1.0, 0.0},
        {"clock's face at u = 30", shows(S::clockFaceShows(30.0)), 0.0, 0.0},
        {"clock's face at u = 30.01", shows(S::clockFaceShows(30.01)), 1.0, 0.0},
        {"clock's face at u = 46.99", shows(S::clockFaceShows(46.99)), 1.0, 0.0},
        {"clock's face at u = 47", shows(S::clockFaceShows(47.0)), 0.0, 0.0},
        {"clock at u = 44.99", shows(S::clockShows(44.99, 0)), 1.0, 0.0},
        {"clock at u = 45", shows(S::clockShows(45.0, 0)), 0.0, 0.0},
        {"clock's other object at u = 44.69", shows(S::clockShows(44.69, 1)), 1.0, 0.0},
        {"clock's other object at u = 44.7", shows(S::clockShows(44.7, 1)), 0.0, 0.0},
        {"small clock at u = 44.59", shows(S::clockShows(44.59, 2)), 1.0, 0.0},
        {"small clock at u = 44.6", shows(S::clockShows(44.6, 2)), 0.0, 0.0},
        {"heart of rock at u = 29.99", S::rockHeartLevel(29.99), 0.0, 0.0},
        {"heart of rock at u = 30", S::rockHeartLevel(30.0), 1.0, 0.0},
        {"heart of rock at u = 43.07", S::rockHeartLevel(43.07), 0.93, 1e-9},
        {"heart of rock at u = 43.08", S::rockHeartLevel(43.08), 0.0, 0.0},
        // ---- Windows: the closing picture ----
        {"closing picture at t = 84.42", shows(S::closingPictureDraws(84.42)), 0.0, 0.0},
        {"closing picture at t = 84.44", shows(S::closingPictureDraws(84.44)), 1.0, 0.0},
        {"rays at T = 0.49", shows(S::raysShow(0.49)), 0.0, 0.0},
        {"rays at T = 0.51", shows(S::raysShow(0.51)), 1.0, 0.0},

        // ---- Fades: edges and a level inside each ramp ----
        // The closing picture over the statue half: ease(clamp((u − 40) 0.18)), ease(x) =
        // (1 − cos πx) / 2.
        {"closing fade at u = 39.99", S::closingFade(39.99), 0.0, 0.0},
        {"closing fade at u = 42", S::closingFade(42.0), 0.287110, 1e-6},
        // The clock's face: k = ease(clamp((u − 36.5) 0.35)), level k − |sin 5u| (1.1 − k) 3.
        {"clock's face at u = 38", S::clockFaceLevel(38.0), -1.139380, 1e-6},
        // The sky: clamp((T − 3) 0.3) − clamp((T − 14) 0.3).
        {"sky at T = 2.99", S::skyLevel(2.99), 0.0, 0.0},
        {"sky at T = 4", S::skyLevel(4.0), 0.3, 1e-12},
        {"sky at T = 15", S::skyLevel(15.0), 0.7, 1e-12},
        // The rays: L = clamp((T − 2) 0.6) − clamp((T − 14) 0.4), reaching 155 ease(L).
        {"rays at T = 2.5", S::rayLevel(2.5), 0.3, 1e-12},
        {"rays at T = 15", S::rayLevel(15.0), 0.6, 1e-12},
        {"rays' reach at T = 2.5", S::rayReach(2.5), 31.946643, 1e-5},
        // The sun: clamp(0.6 T) − m − 0.5 m |sin 17.9t sin 23.7t|^4, m = clamp((T − 15) 0.34).
        {"sun at T = 1", S::sunBrightness(1.0, 85.43), 0.6, 1e-12},
        {"sun at T = 16", S::sunBrightness(16.0, 100.43), 0.639610, 1e-6},
        // The mosque grows clamp(3T); the mosque and the statue build up 1 − clamp((x − 1) 0.2).
        {"mosque growth at T = 0.1", S::mosqueGrowth(0.1), 0.3, 1e-12},
        {"build-up at 0.99", S::buildUp(0.99), 1.0, 0.0},
        {"build-up at 2", S::buildUp(2.0), 0.8, 1e-12},
        // The old hand: its hand's share (1 − clamp((u − 42) 0.4)) clamp((u − 32.8) 2), its
        // other object's 1 − clamp((u − 45) 0.8), the second draw's grey 1 − clamp((u − 41.5) 0.3).
        {"old hand's share at u = 33", S::oldHandLook(33.0).handShare, 0.4, 1e-12},
        {"old hand's share at u = 42.5", S::oldHandLook(42.5).handShare, 0.8, 1e-12},
        {"old hand's grey at u = 42.5", S::oldHandLook(42.5).grey, 0.7, 1e-12},
        {"old hand's other share at u = 45.5", S::oldHandLook(45.5).otherShare, 0.6, 1e-12},
        {"heart of rock at u = 43.04", S::rockHeartLevel(43.04), 0.96, 1e-9},
        // The window's layers: the picture clamp((t + 2.5) 3) f², the first glow clamp(0.6 t) f
        // (f = 1 before the first cut at 10 s), the second glow clamp((t − 22) 0.15)
        // (1 − clamp((t − 43.43) 0.2)).
        {"picture at t = -2.51", S::pictureLevel(-2.51), 0.0, 0.0},
        {"picture at t = -2.4", S::pictureLevel(-2.4), 0.3, 1e-9},
        {"first glow at t = 1", S::firstGlowLevel(1.0), 0.6, 1e-12},
        {"second glow at t = 21.99", S::secondGlowLevel(21.99), 0.0, 0.0},
        {"second glow at t = 25", S::secondGlowLevel(25.0), 0.45, 1e-12},
        {"second glow at t = 45.43", S::secondGlowLevel(45.43), 0.6, 1e-9},
        // The cuts come back from black at 1.5 a second (10, 18, 24 s) or 1 a second (40 s, and
        // u = 10, 16, 22, 28 and 50 in the statue half).
        {"cut at 10 s, half a second on", S::cutFlash(10.5), 0.75, 1e-12},
        {"cut at 18 s, half a second on", S::cutFlash(18.5), 0.75, 1e-12},
        {"cut at 24 s, half a second on", S::cutFlash(24.5), 0.75, 1e-12},
        {"cut at 40 s, half a second on", S::cutFlash(40.5), 0.5, 1e-12},
        {"cut at u = 10, half a second on", S::cutFlash(43.43 + 10.5), 0.5, 1e-9},
        {"cut at u = 16, half a second on", S::cutFlash(43.43 + 16.5), 0.5, 1e-9},
        {"cut at u = 22, half a second on", S::cutFlash(43.43 + 22.5), 0.5, 1e-9},
        {"cut at u = 28, half a second on", S::cutFlash(43.43 + 28.5), 0.5, 1e-9},
        {"cut at u = 50, half a second on", S::cutFlash(43.43 + 50.5), 0.5, 1e-9},

        // ---- Seeded layouts ----
        {"walk 0's first turn", double(firstOffLine), double(firstTurn + 1), 0.0},
        {"walk 0's points", double(walks[0].count), double(400 + 20 * turns), 0.0},
        {"rising A's tip x", tipA.x, handA.x, 1e-4},
        {"rising A's tip z", tipA.z, handA.z, 1e-4},
        {"rising B's tip x", tipB.x, handB.x, 1e-4},
        {"rising B's tip z", tipB.z, handB.z, 1e-4},
        {"rising C's tip x", tipC.x, handC.x, 1e-4},
        {"rising C's tip z", tipC.z, handC.z, 1e-4},
        {"floating chain 6's end x", floating->floatingChainEnd[6].x, floatingEndX, 1e-4},
        {"tree -2's second point x", ringCentre(2).x, secondPoint.x, 1e-4},
        {"tree -2's second point y", ringCentre(2).y, secondPoint.y, 1e-4},
        {"tree -2's first point y", ringCentre(1).y, d0.y, 1e-5},
        {"wind on node 0 at t = 100", windy->cloth.springs[0].gravity.y, wind,
         1e-5 * std::max(1.0, std::fabs(wind))},
        {"first push of the stirring", *stirred->fluid.velocityU(column, 5), push, 1e-9},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.actual, c.expected, c.tolerance) << c.what;
    ASSERT_GE(firstTurn, 0) << "walk 0 never turns";
}

}  // namespace
