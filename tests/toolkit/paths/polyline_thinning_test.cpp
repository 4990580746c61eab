// Thinning a dense polyline: straight runs collapse to their ends, bends keep their points,
// forced points and the longest run are honoured, and the kept points stay within a small
// distance of every point left out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/paths/polyline_thinning.h"

namespace {

std::vector<TaggedVec4> arc(int n, double step, double turnPerStep) {
    std::vector<TaggedVec4> points;
    double x = 0.0, y = 0.0, heading = 0.0;
    for (int i = 0; i < n; ++i) {
        points.push_back(TaggedVec4{1, float(x), float(y), 0.0f});
        x += step * std::cos(heading);
        y += step * std::sin(heading);
        heading += turnPerStep;
    }
    return points;
}

// The largest distance of a left-out point from the segment between the kept points around it.
double worstDeviation(const std::vector<TaggedVec4>& points, const std::vector<int>& kept) {
    double worst = 0.0;
    for (size_t k = 0; k + 1 < kept.size(); ++k) {
        const TaggedVec4 a = points[size_t(kept[k])], b = points[size_t(kept[k + 1])];
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        for (int i = kept[k] + 1; i < kept[k + 1]; ++i) {
            const TaggedVec4 p = points[size_t(i)];
            const double u = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
            const double ex = a.x + u * dx - p.x, ey = a.y + u * dy - p.y;
            worst = std::max(worst, std::sqrt(ex * ex + ey * ey));
        }
    }
    return worst;
}

TEST(PolylineThinning, StraightRunsKeepTheirEndsAndTheLongestRun) {
    const std::vector<TaggedVec4> line = arc(1000, 0.06, 0.0);
    std::vector<int> kept;
    PolylineThinning settings;
    settings.longestRun = 1000000;
    thinPolyline(line, {}, settings, &kept);
    EXPECT_EQ(kept, (std::vector<int>{0, 999}));
    settings.longestRun = 48;
    thinPolyline(line, {500, -3, 5000}, settings, &kept);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.front(), 0);
    EXPECT_EQ(kept.back(), 999);
    EXPECT_NE(std::find(kept.begin(), kept.end(), 500), kept.end());
    for (size_t k = 0; k + 1 < kept.size(); ++k) {
        EXPECT_GT(kept[k + 1], kept[k]);
        EXPECT_LE(kept[k + 1] - kept[k], 48);
    }
}

TEST(PolylineThinning, BendsKeepEnoughPointsToStayClose) {
    struct Case {
        double turn;  // radians per step
        double tolerance;
    };
    for (const Case c : {Case{0.01, 0.04}, Case{0.05, 0.04}, Case{0.172, 0.04}, Case{0.002, 0.1}}) {
        const std::vector<TaggedVec4> points = arc(2000, 0.06, c.turn);
        std::vector<int> kept;
        PolylineThinning settings;
        settings.bendTolerance = c.tolerance;
        thinPolyline(points, {}, settings, &kept);
        // A bend sharper than the tolerance at every step keeps every point.
        if (c.turn < c.tolerance) {
            EXPECT_LT(kept.size(), points.size() / 2);
        } else {
            EXPECT_EQ(kept.size(), points.size());
        }
        // A chord spanning an arc of up to twice the tolerance: sagitta r (1 − cos θ).
        const double radius = 0.06 / c.turn;
        const double bound = radius * (1.0 - std::cos(c.tolerance + c.turn)) + 1e-4;
        EXPECT_LE(worstDeviation(points, kept), bound) << c.turn;
    }
}

TEST(PolylineThinning, SmallAndRepeatedInputs) {
    std::vector<int> kept{7, 7};
    thinPolyline({}, {}, PolylineThinning{}, &kept);
    EXPECT_TRUE(kept.empty());
    thinPolyline({TaggedVec4{}}, {}, PolylineThinning{}, &kept);
    EXPECT_EQ(kept, std::vector<int>{0});
    const std::vector<TaggedVec4> same(5, TaggedVec4{1, 1.0f, 2.0f, 3.0f});
    thinPolyline(same, {}, PolylineThinning{}, &kept);
    EXPECT_EQ(kept, (std::vector<int>{0, 4}));
}

}  // namespace
