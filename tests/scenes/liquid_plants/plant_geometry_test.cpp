// The plants' geometry without GL: the petal outline, the petal fans and when they turn black,
// how the flowering kind sprouts level by level, and the leafy kind's tips and leaves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "math/matrix4d.h"
#include "math/random.h"
#include "scenes/liquid_plants/liquid_plants_scene.h"
#include "scenes/liquid_plants/plant_geometry.h"

namespace {

size_t triangles(const PlantDrawing& d) {
    return d.triangles.size() / 3;
}

size_t countColour(const PlantDrawing& d, float r) {
    size_t n = 0;
    for (const PlantVertex& v : d.triangles) n += v.colour[0] == r && v.colour[1] == 0.0f;
    return n;
}

TaggedVec4 vertexAt(const PlantDrawing& d, size_t index) {
    const PlantVertex& v = d.triangles[index];
    return makeVec(v.position[0], v.position[1], v.position[2]);
}

// Point k of the branch whose tube starts at triangle `tube` of the drawing. A tube is seven
// segments of seven quads, two triangles each, and the first corner of every quad lies on the
// segment's starting ring: the mean of those seven corners is the ring's centre, the point.
TaggedVec4 tubePoint(const PlantDrawing& d, size_t tube, int k) {
    const size_t first = 3 * tube + size_t(k) * 6 * kTubeSides;
    double sum[3] = {0.0, 0.0, 0.0};
    for (int j = 0; j < kTubeSides; ++j) {
        const TaggedVec4 corner = vertexAt(d, first + 6 * size_t(j));
        sum[0] += corner.x;
        sum[1] += corner.y;
        sum[2] += corner.z;
    }
    return makeVec(float(sum[0] / kTubeSides), float(sum[1] / kTubeSides),
                   float(sum[2] / kTubeSides));
}

// The largest difference between the coordinates of the vertices of `a` and of b's triangles from
// `from` on, in order (infinity when b has too few).
double largestDifference(const std::vector<PlantVertex>& a, const PlantDrawing& b, size_t from) {
    if (b.triangles.size() < from + a.size()) return INFINITY;
    double largest = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int axis = 0; axis < 3; ++axis)
            largest = std::max(largest, std::abs(double(a[i].position[axis]) -
                                                 b.triangles[from + i].position[axis]));
    return largest;
}

TEST(PlantGeometry, PetalOutlineRisesToABumpAtItsWidest) {
    EXPECT_NEAR(petalProfile(0.0), 0.0, 1e-12);
    EXPECT_NEAR(petalProfile(0.25), std::sin(0.25 * M_PI), 1e-12);
    // At 0.955 the bump starts from nothing, so the outline has no step there.
    const double u = std::asin(0.955) / M_PI;
    EXPECT_NEAR(petalProfile(u), 0.955, 1e-6);
    EXPECT_NEAR(petalProfile(u + 1e-7), 0.955, 1e-3);
    // At the middle: 0.955 + 0.45^(0.034 · (4³ + 1)).
    EXPECT_NEAR(petalProfile(0.5), 0.955 + std::pow(0.45, 0.034 * 65.0), 1e-9);
    EXPECT_NEAR(petalProfile(0.3), petalProfile(0.7), 1e-12);
}

TEST(PlantGeometry, PetalFansOpenTurnBlackLateAndSkipTheDegenerateCases) {
    const TaggedVec4 at = makeVec(1.0f, 2.0f, 0.0f);
    const TaggedVec4 down = makeVec(0.0f, -2.0f, 0.5f);  // its z is dropped
    struct Case {
        double opening;
        int petals;
        double clock;
        size_t red, black;  // triangles of each colour
    };
    const Case cases[] = {
        {0.000009, 3, 20.0, 0, 0},    // not open yet
        {0.5, 2, 20.0, 0, 0},         // too few petals
        {0.5, 3, 20.0, 100, 200},     // the fan and the strip that closes it
        {0.5, 3, 28.0, 100, 200},     // the black fan waits until past 28 s
        {0.5, 3, 28.0009, 100, 200},  // ... and a size above 0.001
        {0.5, 3, 28.5, 100, 300},     // then grows over the red one
    };
    for (const Case& c : cases) {
        PlantDrawing d;
        d.liquidClock = c.clock;
        drawPetalFan(&d, c.opening, at, down, c.petals);
        EXPECT_EQ(countColour(d, 0.2f) / 3, c.red) << c.opening << " " << c.clock;
        EXPECT_EQ(countColour(d, 0.0f) / 3, c.black) << c.opening << " " << c.clock;
    }
    // The fan's centre is 0.3 along the flattened direction; every point, the closing strip's
    // included, lies within the widest petal (0.3 × 1.126), in the picture plane.
    PlantDrawing d;
    drawPetalFan(&d, 1.0, at, down, 3);
    ASSERT_FALSE(d.triangles.empty());
    EXPECT_NEAR(d.triangles[0].position[0], 1.0, 1e-6);
    EXPECT_NEAR(d.triangles[0].position[1], 1.7, 1e-6);
    double widest = 0.0;
    for (const PlantVertex& v : d.triangles) {
        widest = std::max(widest, std::hypot(v.position[0] - 1.0, v.position[1] - 1.7));
        EXPECT_EQ(v.position[2], 0.0f);
    }
    EXPECT_LE(widest, 0.3 * petalProfile(0.5) + 1e-5);
    // A direction with nothing across the picture draws nothing.
    PlantDrawing none;
    drawPetalFan(&none, 1.0, at, makeVec(0.0f, 0.0f, 3.0f), 3);
    EXPECT_TRUE(none.triangles.empty());
}

TEST(PlantGeometry, PetalCupIsClosedAlongTheFansOwnRim) {
    // Before 28 s a fan is its red triangles and the black strip that closes it. The strip lies
    // on the red fan's outline, neither inside nor outside it, and goes all the way round: every
    // corner of the strip is a corner of the fan, and every corner of the fan (its centre, where
    // the outline starts and ends, included) is one of the strip's.
    for (double opening : {0.1, 0.35, 1.0}) {
        SCOPED_TRACE(opening);
        PlantDrawing d;
        d.liquidClock = 20.0;
        drawPetalFan(&d, opening, makeVec(-0.4f, 0.9f, 0.0f), makeVec(0.7f, 0.2f, 0.0f), 3);
        std::vector<std::pair<float, float>> red, black;
        for (const PlantVertex& v : d.triangles)
            (v.colour[0] == 0.2f ? red : black).push_back({v.position[0], v.position[1]});
        ASSERT_EQ(red.size(), 300u);
        ASSERT_EQ(black.size(), 600u);
        const auto near = [](const std::vector<std::pair<float, float>>& among,
                             std::pair<float, float> p) {
            return std::any_of(among.begin(), among.end(), [&](const std::pair<float, float>& q) {
                return std::hypot(p.first - q.first, p.second - q.second) < 1e-5;
            });
        };
        size_t strayBlack = 0, uncoveredRed = 0;
        for (const auto& p : black) strayBlack += !near(red, p);
        for (const auto& p : red) uncoveredRed += !near(black, p);
        EXPECT_EQ(strayBlack, 0u);
        EXPECT_EQ(uncoveredRed, 0u);
    }
}

TEST(PlantGeometry, FloweringPlantsSproutLevelByLevelFromTheirSeed) {
    const auto grow = [](double growth) {
        PlantDrawing d;
        d.liquidClock = 25.0;
        seedRandom(23423);
        growFlowerBranch(&d, growth, makeVec(0.0f, 0.0f, 0.0f), makeVec(0.0f, -0.5f, 0.0f), 0, 1.0);
        return d;
    };
    // Nothing has sprouted at growth 0: no tube, thorn or petal.
    EXPECT_EQ(triangles(grow(0.0)), 0u);
    // The first level only: tubes (7 segments × 7 sides × 2) and thorns (6).
    const PlantDrawing first = grow(0.8);
    EXPECT_EQ(triangles(first), size_t(7 * 7 * 2 + 6));
    // All three levels, and petals open on the nine tips of the deepest.
    const PlantDrawing full = grow(4.0);
    EXPECT_EQ(countColour(full, 0.2f) / 3, size_t(9 * 100));
    EXPECT_GT(triangles(full), size_t(13 * (7 * 7 * 2 + 6)));
    // The same seed and growth draw the same plant.
    const PlantDrawing again = grow(4.0);
    ASSERT_EQ(again.triangles.size(), full.triangles.size());
    for (size_t i = 0; i < full.triangles.size(); ++i)
        ASSERT_EQ(again.triangles[i].position[1], full.triangles[i].position[1]);
    // It grows upward in the picture: the plant space points down.
    float lowest = 0.0f;
    for (const PlantVertex& v : full.triangles) lowest = std::min(lowest, v.position[1]);
    EXPECT_LT(lowest, -5.0f);
}

TEST(PlantGeometry, LeafyPlantLeavesTipsAtItsTwoDeepestLevels) {
    const auto grow = [](TaggedVec4 start, double sway) {
        PlantDrawing d;
        d.plantSway = sway;
        seedRandom(34232);
        growLeafyBranch(&d, 20.0, makeVec(0.0f, 0.0f, 0.0f), start, 0, 1.0);
        return d;
    };
    LiquidPlantsScene scene;
    const PlantDrawing plant = grow(scene.leafyStart, 0.3);
    // Levels 0..4: 1, 3, 9, 27 and 27 branches (a branch at level 3 has one child); leaves at
    // the ends of levels 3 and 4.
    EXPECT_EQ(plant.leafTips.size(), size_t(27 + 27));
    EXPECT_EQ(plant.leafDirections.size(), plant.leafTips.size());
    const size_t leaves = 54 * kLeavesPerTip * 2;
    EXPECT_EQ(triangles(plant), size_t(67 * 7 * 7 * 2) + leaves);
    std::set<std::pair<float, float>> places;
    for (const TaggedVec4& tip : plant.leafTips) places.insert({tip.x, tip.y});
    EXPECT_GT(places.size(), 40u);  // spread over the plant

    // Grown from a zero direction every branch collapses into its root: only the leaves are
    // left, all at one point. The scene starts it from the flowering plants' first step instead.
    const PlantDrawing collapsed = grow(makeVec(0.0f, 0.0f, 0.0f), 0.3);
    EXPECT_EQ(triangles(collapsed), leaves);
    for (const TaggedVec4& tip : collapsed.leafTips) EXPECT_EQ(tip.x, 0.0f);
    EXPECT_NE(scene.leafyStart.y, 0.0f);

    // The sway bends it.
    const PlantDrawing swayed = grow(scene.leafyStart, -0.5);
    EXPECT_NE(swayed.leafTips.back().x, plant.leafTips.back().x);
}

TEST(PlantGeometry, LeafyChildrenSetOffFromTheDirectionTheirBranchEndsWith) {
    // A leafy branch turns its direction at each of its eight points. Its three children (from
    // points 1, 4 and 4) each turn and scale a copy of the direction it ends with, the one its
    // leaves record. Checked by growing the children of a root on their own from that direction,
    // with the generator where the root left it (two draws per point), and finding every one of
    // the plant's triangles again.
    // The root's last direction is read from the leaves of a depth-3 branch laid the same way: at
    // this growth sin(0.4 · 3 + growth) = −1 and the depth-3 branch has no bend, like the root
    // (depth 0), so from one seed and start both lay the same eight points and end alike.
    const double growth = 1.5 * M_PI - 1.2;
    const TaggedVec4 from = makeVec(0.3f, -0.2f, 0.0f), heading = makeVec(0.1f, -0.5f, 0.0f);
    struct Child {
        double a, b, c;
        float scale;
        int point;  // of the root, where it grows from
        double size;
    };
    const Child children[3] = {{0.2, 0.1, -0.1, 0.9f, 1, 0.7},
                               {-0.2, 0.1, -0.1, 0.7f, 4, 0.5},
                               {-0.2, -0.3, 0.2, 0.7f, 4, 0.5}};
    const size_t tube = 2 * (kBranchPoints - 1) * kTubeSides;  // triangles of one branch's tube
    for (uint32_t seed : {34232u, 77u, 5150u}) {
        SCOPED_TRACE(seed);
        PlantDrawing plant, probe;
        seedRandom(seed);
        growLeafyBranch(&plant, growth, from, heading, 0, 1.0);
        seedRandom(seed);
        growLeafyBranch(&probe, growth, from, heading, 3, 1.0);
        // Both end with their own tube, and it is the same branch.
        ASSERT_GT(triangles(plant), tube);
        ASSERT_GT(triangles(probe), tube);
        const std::vector<PlantVertex> rootTube(plant.triangles.end() - 3 * tube,
                                                plant.triangles.end());
        ASSERT_LT(largestDifference(rootTube, probe, probe.triangles.size() - 3 * tube), 1e-6);
        ASSERT_FALSE(probe.leafDirections.empty());
        const TaggedVec4 ends = probe.leafDirections.back();

        PlantDrawing grown;
        seedRandom(seed);
        for (int draw = 0; draw < 2 * kBranchPoints; ++draw) randomUnit();
        for (const Child& child : children) {
            TaggedVec4 direction = ends;
            rotateByEulerAngles(&direction, &child.a, &child.b, &child.c);
            growLeafyBranch(&grown, growth, tubePoint(plant, triangles(plant) - tube, child.point),
                            direction * child.scale, 1, child.size);
        }
        // Everything before the root's tube is its children (its own leaves begin a level
        // deeper), in the order they grow.
        EXPECT_EQ(triangles(grown) + tube, triangles(plant));
        EXPECT_LT(largestDifference(grown.triangles, plant, 0), 1e-5);
        EXPECT_EQ(grown.leafTips.size(), plant.leafTips.size());
    }
}

}  // namespace
