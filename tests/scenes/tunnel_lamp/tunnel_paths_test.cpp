// The tunnel and lamp's generated paths, its tube plan and its ribbons, without GL: the six sets
// grow the same every time after their seeds, lie where the draw expects them (the hall, the
// walls at x = -14.9 and -34.2), carry the radii their finish gives them, and set F starts at
// the loop's camera points; the tube plan opens and closes its windows at the right times and
// a tube whose window is shut sweeps nothing; a ribbon keeps to its path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "scenes/tunnel_lamp/path_ribbon.h"
#include "scenes/tunnel_lamp/tunnel_lamp_scene.h"
#include "scenes/tunnel_lamp/tunnel_paths.h"
#include "scenes/tunnel_lamp/tunnel_tubes.h"
#include "toolkit/paths/tube_sweep.h"

namespace {

double distance(const TaggedVec4& a, const TaggedVec4& b) {
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool samePath(const SplinePath& a, const SplinePath& b) {
    if (a.count != b.count || a.closed != b.closed || a.points.size() != b.points.size() ||
        a.attributes.size() != b.attributes.size())
        return false;
    for (size_t i = 0; i < a.points.size(); ++i)
        if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y ||
            a.points[i].z != b.points[i].z || a.attributes[i].x != b.attributes[i].x)
            return false;
    return true;
}

class TunnelPaths : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        scene_ = new TunnelLampScene();
        scene_->generatePaths();
    }
    static void TearDownTestSuite() {
        delete scene_;
        scene_ = nullptr;
    }
    struct Set {
        const char* name;
        SplinePath* paths;
        int count;
        int walkSteps;  // the fewest points a walk appends
    };
    static std::vector<Set> sets() {
        return {{"A", scene_->pathSetA, kPathSetACount, 400},
                {"B", scene_->pathSetB, kPathSetBCount, 950},
                {"C", scene_->pathSetC, kPathSetCCount, 550},
                {"D", scene_->pathSetD, kPathSetDCount, 650},
                {"E", scene_->pathSetE, kPathSetECount, 950 + 190},
                {"F", scene_->pathSetF, kPathSetFCount, 300}};
    }
    static inline TunnelLampScene* scene_ = nullptr;
};

TEST_F(TunnelPaths, EverySetGrowsTheSameAfterItsSeeds) {
    auto again = std::make_unique<TunnelLampScene>();
    again->generatePaths();
    const std::vector<Set> first = sets();
    const SplinePath* second[] = {again->pathSetA, again->pathSetB, again->pathSetC,
                                  again->pathSetD, again->pathSetE, again->pathSetF};
    for (size_t s = 0; s < first.size(); ++s)
        for (int k = 0; k < first[s].count; ++k) {
            SCOPED_TRACE(testing::Message() << first[s].name << k);
            EXPECT_TRUE(samePath(first[s].paths[k], second[s][k]));
        }
    for (int e = 0; e < kLoopCameraPoints; ++e) {
        EXPECT_EQ(again->cameraPoints[e].y, scene_->cameraPoints[e].y);
        EXPECT_EQ(again->cameraSides[e].z, scene_->cameraSides[e].z);
    }
    // The sets draw from one generator in turn, each after its own seed: paths of different
    // sets differ, and so do the paths within a set.
    EXPECT_FALSE(samePath(scene_->pathSetA[0], scene_->pathSetA[2]));
    EXPECT_FALSE(samePath(scene_->pathSetC[3], scene_->pathSetC[4]));
}

TEST_F(TunnelPaths, PathsAreOpenResampledAndCarryARadiusPerPoint) {
    for (const Set& set : sets()) {
        for (int k = 0; k < set.count; ++k) {
            SCOPED_TRACE(testing::Message() << set.name << k);
            const SplinePath& p = set.paths[k];
            EXPECT_FALSE(p.closed);
            EXPECT_EQ(size_t(p.count), p.points.size());
            EXPECT_EQ(p.points.size(), p.attributes.size());
            EXPECT_GE(p.count, static_cast<int>(0.9 * set.walkSteps));
            // Resampled at equal arc length: no gap much wider than the usual spacing (chords
            // across the walk's tightest turns come out a little shorter).
            std::vector<double> gaps;
            for (size_t i = 1; i < p.points.size(); ++i)
                gaps.push_back(distance(p.points[i], p.points[i - 1]));
            std::sort(gaps.begin(), gaps.end());
            EXPECT_LT(gaps.back(), 1.25 * gaps[gaps.size() / 2]);
        }
    }
}

TEST_F(TunnelPaths, TheSetsLieWhereTheDrawLooksForThem) {
    // A leaves the hand along the hall's wall (y = 0.5), its even paths from the fingers, its odd
    // ones from the wrist, and turns down the shaft at its west end.
    for (int k = 0; k < kPathSetACount; ++k) {
        SCOPED_TRACE(k);
        const SplinePath& p = scene_->pathSetA[k];
        const TaggedVec4 start =
            k % 2 == 0 ? makeVec(12.05f, 0.5f, -4.3f) : makeVec(13.55f, 0.5f, -4.9f);
        EXPECT_LT(distance(p.points[0], start), 0.11);
        float lowest = 0.0f;
        for (const TaggedVec4& q : p.points) lowest = std::min(lowest, q.y);
        EXPECT_LT(lowest, -10.0f);
        for (const TaggedVec4& a : p.attributes) EXPECT_TRUE(a.x == 0.03f || a.x == 0.015f);
    }
    // B starts west of the shaft, 1.4 in front of the hall's wall.
    for (int k = 0; k < kPathSetBCount; ++k) {
        SCOPED_TRACE(k);
        const SplinePath& p = scene_->pathSetB[k];
        EXPECT_NEAR(p.points[0].x, -5.5, 1e-4);
        EXPECT_NEAR(p.points[0].y, 1.4, 1e-4);
        for (const TaggedVec4& a : p.attributes) EXPECT_EQ(a.x, k % 2 == 0 ? 0.015f : 0.03f);
    }
    // C and D are drawn on the wall x = -14.9, E and F on the loop's plane x = -34.2.
    const auto inPlane = [](const SplinePath* paths, int count, float x) {
        for (int k = 0; k < count; ++k)
            for (const TaggedVec4& q : paths[k].points)
                if (q.x != x) return false;
        return true;
    };
    EXPECT_TRUE(inPlane(scene_->pathSetC, kPathSetCCount, -14.9f));
    EXPECT_TRUE(inPlane(scene_->pathSetD, kPathSetDCount, -14.9f));
    EXPECT_TRUE(inPlane(scene_->pathSetE, kPathSetECount, -34.2f));
    EXPECT_TRUE(inPlane(scene_->pathSetF, kPathSetFCount, -34.2f));
    EXPECT_NEAR(scene_->pathSetC[0].points[0].y, -18.35, 0.12);
    EXPECT_NEAR(scene_->pathSetD[0].points[0].y, -45.2, 0.14);
}

TEST_F(TunnelPaths, RadiiFollowEachSetsFinish) {
    for (int k = 0; k < kPathSetCCount; ++k) {
        SCOPED_TRACE(k);
        const std::vector<TaggedVec4>& a = scene_->pathSetC[k].attributes;
        for (size_t j = 0; j < a.size(); ++j) {
            if (k >= 21 && j > 217) {
                // The last paths swell as they fall: (0.02 (j - 190))^2 reaches its cap 0.295.
                EXPECT_GE(a[j].x, 0.295f);
                EXPECT_LE(a[j].x, 0.3401f);
            } else if (k < 21) {
                EXPECT_GE(a[j].x, 0.0f);
                EXPECT_LE(a[j].x, 0.045f);
            }
        }
    }
    for (int k = 0; k < kPathSetDCount; ++k)
        for (const TaggedVec4& a : scene_->pathSetD[k].attributes) {
            EXPECT_GE(a.x, 0.0f);
            EXPECT_LE(a.x, 0.045f);
        }
    for (int k = 0; k < kPathSetECount; ++k) {
        const std::vector<TaggedVec4>& a = scene_->pathSetE[k].attributes;
        EXPECT_GE(a[0].x, 0.015f);
        EXPECT_LE(a[0].x, 0.1375f);
        for (size_t j = 700; j < a.size(); ++j) EXPECT_NEAR(a[j].x, 0.1, 1e-7);
    }
    for (int k = 0; k < kPathSetFCount; ++k)
        for (const TaggedVec4& a : scene_->pathSetF[k].attributes) EXPECT_EQ(a.x, 0.1f);
}

TEST_F(TunnelPaths, SetFStartsAtTheLoopsCameraPoints) {
    for (int e = 0; e < kLoopCameraPoints; ++e) {
        SCOPED_TRACE(e);
        const TaggedVec4& side = scene_->cameraSides[e];
        EXPECT_EQ(side.x, 0.0f);
        EXPECT_NEAR(std::hypot(side.y, side.z), 1.0, 1e-5);
        // Half a unit off the loop of path 15 of set E.
        const TaggedVec4 onLoop = scene_->cameraPoints[e] + side * 0.5f;
        double nearest = 1e9;
        for (const TaggedVec4& q : scene_->pathSetE[kLoopCameraPath].points)
            nearest = std::min(nearest, distance(q, onLoop));
        EXPECT_LT(nearest, 0.1);
        // Path e of set F takes its first step of 0.25 from there, along the side.
        const TaggedVec4 firstStep = scene_->cameraPoints[e] + side * 0.25f;
        EXPECT_LT(distance(scene_->pathSetF[e].points[0], firstStep), 1e-3);
    }
}

TEST(TunnelTubePlan, WindowsOpenAndCloseOnTime) {
    struct Case {
        double t;
        int a, b, c, d, e, f;  // tubes planned per set
    };
    const Case cases[] = {
        {0.5, 0, 0, 0, 0, 0, 0},
        {2.0, 40, 0, 0, 0, 0, 0},    // every path of A grows, each with its tip
        {10.7, 20, 40, 0, 0, 0, 0},  // A is down to its first ten paths
        {11.8, 0, 40, 0, 0, 0, 0},   // and gone
        {17.0, 0, 40, 60, 0, 0, 0},  // C with one short piece running ahead of each
        {25.5, 0, 0, 12, 90, 0, 0},  // B ended at 25 s, C thins out; D from 24 s
        {36.5, 0, 0, 0, 0, 20, 35},  // E, and F with the first of its running pieces
        {40.06, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        std::vector<TubeDraw> plan;
        planTubes(c.t, &plan);
        int n[6] = {};
        for (const TubeDraw& d : plan) ++n[static_cast<int>(d.set)];
        EXPECT_EQ(n[0], c.a);
        EXPECT_EQ(n[1], c.b);
        EXPECT_EQ(n[2], c.c);
        EXPECT_EQ(n[3], c.d);
        EXPECT_EQ(n[4], c.e);
        EXPECT_EQ(n[5], c.f);
    }
    std::vector<TubeDraw> none;
    planTubes(std::numeric_limits<double>::quiet_NaN(), &none);
    EXPECT_TRUE(none.empty());
}

TEST(TunnelTubePlan, TheFirstHallsTubesAndTipsAtTwoSeconds) {
    std::vector<TubeDraw> plan;
    planTubes(2.0, &plan);
    ASSERT_GE(plan.size(), 2u);
    // Path 0: c = 0.12, a black tube from point 4 to 38.28 in 38 segments of 5 sides, and its
    // tip, the last point of it, in 17 sides.
    EXPECT_EQ(plan[0].set, PathSet::A);
    EXPECT_EQ(plan[0].path, 0);
    EXPECT_DOUBLE_EQ(plan[0].from, 4.0);
    EXPECT_NEAR(plan[0].to, 38.28, 1e-9);
    EXPECT_EQ(plan[0].segments, 38);
    EXPECT_EQ(plan[0].sides, 5);
    EXPECT_EQ(plan[0].colour[0], 0.0f);
    EXPECT_NEAR(plan[1].from, 37.28, 1e-9);
    EXPECT_EQ(plan[1].segments, 1);
    EXPECT_EQ(plan[1].sides, 17);
    EXPECT_EQ(plan[1].colour[0], 0.5f);
    EXPECT_EQ(plan[0].axis.y, 1.0f);
}

TEST_F(TunnelPaths, APlannedTubeWhoseWindowIsNotOpenDrawsNothing) {
    // At 36.5 s set F's long tubes have not begun to grow (no segments, end 0), and from about
    // 30.6 s set D's first paths are eaten faster than they grow.
    for (const double t : {36.5, 33.0}) {
        SCOPED_TRACE(t);
        std::vector<TubeDraw> plan;
        planTubes(t, &plan);
        int refused = 0, drawn = 0;
        for (const TubeDraw& d : plan) {
            int count = 0;
            SplinePath* set = scene_->pathSet(d.set, &count);
            ASSERT_LT(d.path, count);
            TubeMesh mesh;
            const int stations =
                buildTubeSweep(&set[d.path], &d.axis, &d.from, &d.to, d.segments, d.sides, &mesh);
            if (d.segments < 1) {
                EXPECT_EQ(stations, 0);
                ++refused;
            } else {
                ++drawn;
            }
        }
        EXPECT_GE(refused, 10);
        EXPECT_GT(drawn, 0);
    }
}

TEST(TunnelRibbon, KeepsToItsPathAndStartsAcrossIt) {
    // A straight path along x, viewed from above: the ribbon lies across it, in y.
    SplinePath path;
    for (int i = 0; i < 10; ++i) {
        path.points.push_back(makeVec(float(i), 0.0f, 0.0f));
        path.count += 1;
    }
    const TaggedVec4 eye = makeVec(4.5f, 0.0f, 10.0f);
    std::vector<RibbonVertex> strip;
    // More points asked for than the path has: clamped.
    ribbonVertices(eye, &path, 25, 0.5, 0, 0, &strip);
    ASSERT_EQ(strip.size(), 20u);
    for (size_t v = 0; v < strip.size(); v += 2) {
        SCOPED_TRACE(v);
        // Both sides of the first point too (seeded from its neighbour, not from the origin).
        EXPECT_NEAR(std::fabs(strip[v].position.y - strip[v + 1].position.y), 1.0, 1e-6);
        EXPECT_NEAR(strip[v].position.x, float(v / 2), 1e-6);
        EXPECT_FLOAT_EQ(strip[v].texCoord[1], float(v / 2) / 10.0f);
        EXPECT_EQ(strip[v].texCoord[0], 0.0f);
        EXPECT_EQ(strip[v + 1].texCoord[0], 1.0f);
    }
    // Warm colours fading toward the end: (0.4, 0.2, 0.1) × (1 − g⁴).
    EXPECT_FLOAT_EQ(strip[0].colour[0], 0.4f);
    EXPECT_NEAR(strip[10].colour[1], 0.2 * (1.0 - 0.0625), 1e-6);
    // A later start fades in from nothing, in the cool colours.
    ribbonVertices(eye, &path, 10, 0.5, 1, 3, &strip);
    ASSERT_EQ(strip.size(), 14u);
    EXPECT_EQ(strip[0].colour[2], 0.0f);
    EXPECT_NEAR(strip[2].colour[2], 0.4 * 0.03 * (1.0 - std::pow(0.4, 4.0)), 1e-6);
    EXPECT_NEAR(std::fabs(strip[0].position.y - strip[1].position.y), 1.0, 1e-6);
    // Nothing from a start past the end, or from an empty path.
    ribbonVertices(eye, &path, 5, 0.5, 0, 7, &strip);
    EXPECT_TRUE(strip.empty());
    SplinePath empty;
    ribbonVertices(eye, &empty, 5, 0.5, 0, 0, &strip);
    EXPECT_TRUE(strip.empty());
}

}  // namespace
