// The ribbon strip's geometry: how far it lies flat, and how the rest rolls up into a spiral
// that tightens toward its end.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "scenes/common/ribbon_strip.h"

namespace {

struct Case {
    double amount;
    int flat;  // points of the flat part
    int curl;  // points of the curl
    double firstRadius;
};

TEST(RibbonStrip, LiesFlatUpToTheAmountAndCurlsBeyondIt) {
    // Flat points: int(amount * 150) + 1; curl points: int((1 - amount) * 150);
    // first radius: max(2.08 - 0.3 amount, 0.08) - 0.01.
    for (const Case c : {Case{1.0, 151, 0, 0.0}, Case{0.0, 1, 150, 2.07}, Case{0.5, 76, 75, 1.92},
                         Case{0.2, 31, 120, 2.01}}) {
        SCOPED_TRACE(c.amount);
        const std::vector<TaggedVec4> points = ribbonStripPoints(c.amount);
        ASSERT_EQ(points.size(), size_t(c.flat + c.curl));
        for (int k = 0; k < c.flat; ++k) {
            EXPECT_FLOAT_EQ(points[k].x, float(50.0 * k / 150.0 - 30.0)) << k;
            EXPECT_EQ(points[k].y, 0.0f);
            EXPECT_EQ(points[k].z, 0.0f);
        }
        if (c.curl == 0) continue;
        // The curl starts at the end of the flat part and turns up (+y) from it.
        const TaggedVec4 end = points[c.flat - 1];
        const TaggedVec4 first = points[c.flat];
        EXPECT_NEAR(first.x - end.x, c.firstRadius * std::sin(0.14), 1e-5);
        EXPECT_NEAR(first.y - end.y, c.firstRadius * (1.0 - std::cos(0.14)), 1e-5);
        // Every curl point lies on a circle about (P.x, P.y + ρ) of its own, shrinking by 0.01
        // a point: the spiral tightens.
        for (int j = 0; j < c.curl; ++j) {
            const double radius = std::max(c.firstRadius - 0.01 * j, 0.0);
            const TaggedVec4& p = points[c.flat + j];
            const double dx = p.x - end.x, dy = p.y - (end.y + radius);
            EXPECT_NEAR(std::hypot(dx, dy), radius, 1e-4) << j;
            EXPECT_EQ(p.z, 0.0f);
        }
    }
}

TEST(RibbonStrip, AnAmountOutsideItsRangeIsTakenAtTheNearestEnd) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ribbonStripPoints(-3.0).size(), ribbonStripPoints(0.0).size());
    EXPECT_EQ(ribbonStripPoints(nan).size(), ribbonStripPoints(0.0).size());
    EXPECT_EQ(ribbonStripPoints(7.0).size(), ribbonStripPoints(1.0).size());
    EXPECT_FLOAT_EQ(ribbonStripPoints(7.0).back().x, 20.0f);
}

}  // namespace
