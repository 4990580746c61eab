// The bath mirror's tendrils: the walks grown after their seeds (checked against the generator
// written out independently), their radii and offsets, and how far each tube is drawn at its
// start times (zero-length tubes build nothing).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "scenes/bath_mirror/tendril_paths.h"
#include "tests/support/reference_lcg.h"
#include "toolkit/paths/tube_sweep.h"

namespace {

// The grown groups, shared by the tests (growing them all takes a moment).
const TendrilGroups& grown() {
    static TendrilGroups* groups = [] {
        auto* g = new TendrilGroups;
        growTendrils(g);
        return g;
    }();
    return *groups;
}

void expectPoint(const TaggedVec4& p, double x, double y, double z) {
    EXPECT_NEAR(p.x, x, 1e-4);
    EXPECT_NEAR(p.y, y, 1e-4);
    EXPECT_NEAR(p.z, z, 1e-4);
}

TEST(BathTendrils, EveryPathIsAResampledWalkWithItsGroupsRadius) {
    const TendrilGroups& groups = grown();
    for (int g = 1; g <= kTendrilGroupCount; ++g) {
        SCOPED_TRACE(g);
        ASSERT_EQ(groups.pathCount(g), kTendrilPathCounts[g - 1]);
        for (int i = 0; i < groups.pathCount(g); ++i) {
            const SplinePath& path = groups.paths(g)[i];
            // 400 steps and 20 more per turn, kept at 0.7 of that.
            EXPECT_GE(path.count, int(400 * 0.7));
            EXPECT_EQ(path.count, int(path.points.size()));
            EXPECT_EQ(path.attributes.size(), path.points.size());
            EXPECT_FALSE(path.closed);
            for (const TaggedVec4& a : path.attributes) {
                ASSERT_EQ(a.tag, 1);
                ASSERT_FLOAT_EQ(a.x, float(tendrilRadius(g)));
            }
        }
    }
}

TEST(BathTendrils, WalksStartWhereTheirSeedsPutThem) {
    const TendrilGroups& groups = grown();
    // Group 1 draws nothing for its start: path 0 heads down from (0, 15, 0); the first point
    // after one step, y and z swapped, plus the group's offset.
    expectPoint(groups.group1[0].points[0], 0.0, -0.9, 14.9 - 14.0);
    // Group 2: x spread by the first draw after its seed; offset at k = 0 is (0, −4.4, −20).
    ReferenceLcg second(kTendrilSeed);
    const double r = second.unit();
    expectPoint(groups.group2[0].points[0], (2.0 * r - 1.0) * 0.5, -4.4, 14.9 - 20.0);
    // Group 4 keeps its axes and heads up; offset at k = 0 is (−4, −19.8, −15.8).
    ReferenceLcg fourth(kTendrilSeed);
    const double r4 = fourth.unit();
    expectPoint(groups.group4[0].points[0], (2.0 * r4 - 1.0) * 7.5 - 4.0, 15.1 - 19.8, -15.8);
    // Group 5, an even path: three draws (the start replaced by r1's heading and r2's place),
    // x and z swapped, offset (−17, −5, −2.8).
    ReferenceLcg fifth(kTendrilSeed);
    fifth.unit();
    const double r1 = fifth.unit(), r2 = fifth.unit();
    expectPoint(groups.group5[0].points[0], -0.1 - 17.0, 8.0 - 0.03 - 0.05 * r1 - 5.0,
                (2.0 * r2 - 1.0) * 4.5 + 6.0 - 2.8);
}

TEST(BathTendrils, GrowingAgainGivesTheSamePaths) {
    SplinePath again[20];
    growTendrilGroup(3, again, 20);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(again[i].count, grown().group3[i].count);
        for (int k = 0; k < again[i].count; k += 37) {
            EXPECT_EQ(again[i].points[k].x, grown().group3[i].points[k].x);
            EXPECT_EQ(again[i].points[k].z, grown().group3[i].points[k].z);
        }
    }
}

TEST(BathTendrils, OffsetsAndTurnChances) {
    expectPoint(tendrilOffset(2, 0), 0.0, -4.4, -20.0);
    expectPoint(tendrilOffset(2, 90), 0.0, -0.9, -20.0);  // the rise done, the bump passed
    expectPoint(tendrilOffset(2, 200), 0.0, 1.5 - 0.9, -20.0);
    expectPoint(tendrilOffset(3, 0), -4.0, -18.7, -7.0);
    expectPoint(tendrilOffset(3, 16), -4.0, 9.0 - 1.0 - 18.7, -7.0);
    expectPoint(tendrilOffset(4, 0), -4.0, -19.8, -15.8);
    expectPoint(tendrilOffset(4, 50), -4.0, -19.8, -15.8);  // the hump is over
    EXPECT_EQ(tendrilTurnChance(1, 190), 0.03);
    EXPECT_EQ(tendrilTurnChance(1, 191), 0.02);
    EXPECT_EQ(tendrilTurnChance(2, 25), 0.0);
    EXPECT_EQ(tendrilTurnChance(2, 26), 0.19);
    EXPECT_EQ(tendrilTurnChance(4, 15), 0.0);
    EXPECT_EQ(tendrilTurnChance(4, 16), 0.19);
}

// Stations a sweep of the span builds along a path.
int stations(const SplinePath& path, const TubeSpan& span, int sides) {
    SplinePath copy = path;
    TubeMesh mesh;
    const TaggedVec4 axis = makeVec(0.0f, 1.0f, 0.0f);
    return buildTubeSweep(&copy, &axis, &span.tStart, &span.tEnd, span.segments, sides, &mesh);
}

TEST(BathTendrils, TubesHaveNoLengthBeforeTheirStartAndGrowAfter) {
    const TendrilGroups& groups = grown();
    // Group 1, path 3 starts at 5.6 s.
    HeadTendrilState head = headTendrilState(1, 3, 5.6);
    EXPECT_EQ(head.tube.tEnd, 0.0);
    EXPECT_EQ(head.tube.segments, 0);
    EXPECT_EQ(stations(groups.group1[3], head.tube, 3), 0);
    head = headTendrilState(1, 3, 10.0);
    EXPECT_GT(stations(groups.group1[3], head.tube, 3), 100);
    // Eaten from its start later: from 12.7 s on for path 3.
    EXPECT_EQ(headTendrilState(1, 3, 12.7).tube.tStart, 4.0);
    EXPECT_NEAR(headTendrilState(1, 3, 13.7).tube.tStart, 4.0 + 200.0 * 0.23, 1e-9);

    // Group 2 grows to 0.78 and shows its tip once grown past 0.01.
    EXPECT_FALSE(headTendrilState(2, 0, 8.6).hasTip);
    EXPECT_TRUE(headTendrilState(2, 0, 8.8).hasTip);
    EXPECT_EQ(headTendrilState(2, 0, 30.0).grown, 0.78);
    EXPECT_EQ(stations(groups.group2[0], headTendrilState(2, 0, 8.6).tube, 3), 0);

    // Room groups: nothing before their start, a tip and stations after.
    struct Case {
        int group;
        double start;  // path 0's start
    };
    for (const Case c : {Case{3, 18.0}, Case{4, 20.0}, Case{5, 29.6}}) {
        SCOPED_TRACE(c.group);
        const RoomTendrilState before = roomTendrilState(c.group, 0, c.start);
        EXPECT_EQ(before.grown, 0.0);
        EXPECT_FALSE(before.hasTip);
        EXPECT_LE(before.tube.segments, 0);
        EXPECT_EQ(stations(groups.paths(c.group)[0], before.tube, 5), 0);
        const RoomTendrilState after = roomTendrilState(c.group, 0, c.start + 3.0);
        EXPECT_TRUE(after.hasTip);
        EXPECT_GT(stations(groups.paths(c.group)[0], after.tube, 5), 0);
    }
    // The tip point is one past the grown end in group 3, one short of it in groups 4 and 5.
    // Group 3's path 0 at 20.5 s: grown (20.5 − 18) × 0.07 = 0.175, its end at 350 × 0.175 =
    // 61.25, the tip at 62. Group 4's at 30.5 s, on its own clock from 24 s: (30.5 − 26) × 0.07 =
    // 0.315, its end at 110.25, the tip at 109.
    const RoomTendrilState third = roomTendrilState(3, 0, 20.5);
    EXPECT_NEAR(third.grown, 0.175, 1e-12);
    EXPECT_EQ(third.tipPoint, 62);
    const RoomTendrilState fourth = roomTendrilState(4, 0, 30.5);
    EXPECT_NEAR(fourth.grown, 0.315, 1e-12);
    EXPECT_EQ(fourth.tipPoint, 109);
    // A clock that is not finite grows nothing.
    for (const double t : {std::nan(""), double(INFINITY)}) {
        EXPECT_EQ(headTendrilState(1, 0, t).tube.segments, 0);
        EXPECT_EQ(roomTendrilState(3, 0, t).tube.segments, 0);
        EXPECT_FALSE(roomTendrilState(5, 0, t).hasTip);
    }
    // Group 4 grows slowly, then from 24 s on its own, faster clock.
    EXPECT_NEAR(roomTendrilState(4, 0, 24.0).grown, 0.08, 1e-12);
    EXPECT_EQ(roomTendrilState(4, 0, 25.0).grown, 0.0);
    EXPECT_NEAR(roomTendrilState(4, 0, 27.0).grown, 0.07, 1e-12);
}

TEST(BathTendrils, RoomTubesPulseAndShowBySection) {
    const RoomTendrilState state = roomTendrilState(3, 2, 25.0);
    for (int k = 0; k < 60; k += 7) {
        const double r = roomTendrilRadius(state, 2, k, 25.0);
        EXPECT_GE(r, 0.17);
        EXPECT_LE(r, 0.21);
    }
    // Group 3's pulse 0.17 + 0.04 max(sin(0.1 i − 16 t + 0.08 k), 0) on path 2 at 25 s: the
    // phase −399.8 + 0.08 k, less 128π = 402.123860: at k = 0 sin 2.323860 = 0.729597; at k = 7
    // sin 2.883860 = 0.254889; at k = 14 sin 3.443860 < 0, the bare radius; at k = 56
    // sin 6.803860 = 0.497465.
    struct Pulse {
        int k;
        double radius;
    };
    for (const Pulse p :
         {Pulse{0, 0.199184}, Pulse{7, 0.180196}, Pulse{14, 0.17}, Pulse{56, 0.189899}}) {
        SCOPED_TRACE(p.k);
        EXPECT_NEAR(roomTendrilRadius(state, 2, p.k, 25.0), p.radius, 1e-6);
    }
    EXPECT_TRUE(roomTendrilGroupShown(3, 32.0));
    EXPECT_FALSE(roomTendrilGroupShown(3, 32.01));
    EXPECT_FALSE(roomTendrilGroupShown(4, 32.0));
    EXPECT_FALSE(roomTendrilGroupShown(5, 32.0));
    EXPECT_TRUE(roomTendrilGroupShown(5, 32.01));
}

}  // namespace
