/*
 * Checks the easing helpers against closed forms. easeCurve takes its time and shape by pointer
 * and must give 0 and 1 at its ends, a raised cosine for shape 1 and a fixed formula for shape 2.
 * easedRamp clamps its input to the unit range. dampedSine is zero before a small threshold and
 * decays with a phase ramp. flickerCurve switches between two branches by the sign of a sine whose
 * phase is recomputed here.
 */
#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "toolkit/math/easing.h"

namespace {

// Copies the literals into locals so the pointer-taking easeCurve can be called with plain values.
double ease(double t, double p) {
    return easeCurve(&t, &p);
}

TEST(EaseCurve, EndsAreZeroAndOneForAnyShape) {
    for (double p : {0.25, 0.5, 1.0, 2.0, 3.5, 8.0}) {
        EXPECT_NEAR(ease(0.0, p), 0.0, 1e-12) << p;
        EXPECT_NEAR(ease(1.0, p), 1.0, 1e-12) << p;
    }
}

TEST(EaseCurve, TheEasedRampHoldsItsEndsOutsideTheUnitRange) {
    for (double p : {1.0, 2.0}) {
        EXPECT_EQ(easedRamp(-3.0, p), 0.0) << p;
        EXPECT_NEAR(easedRamp(7.0, p), 1.0, 1e-12) << p;
        EXPECT_EQ(easedRamp(0.3, p), ease(0.3, p)) << p;
    }
    EXPECT_EQ(easedRamp(0.3), ease(0.3, 1.0));
    // NaN falls to the low end, so the ramp gives 0 rather than propagating NaN.
    EXPECT_EQ(easedRamp(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

TEST(EaseCurve, ShapeOneIsRaisedCosine) {
    for (double t : {0.1, 0.25, 0.5, 0.8}) {
        EXPECT_NEAR(ease(t, 1.0), (1.0 - std::cos(std::numbers::pi * t)) / 2.0, 1e-12) << t;
    }
    EXPECT_NEAR(ease(0.5, 1.0), 0.5, 1e-12);
}

TEST(EaseCurve, MiddleValueFollowsTheFormula) {
    // x = ((cos(pi/2) + 1) / 2)^((p - 1) / 2 + 1) = 0.5^1.5 for p = 2; result (1 - x)^2.
    const double x = std::pow(0.5, 1.5);
    EXPECT_NEAR(ease(0.5, 2.0), (1.0 - x) * (1.0 - x), 1e-12);
    double previous = 0.0;
    // Twenty samples, t = 0.05 up to 1.0, check that shape 2 never falls between neighbouring
    // steps.
    for (int i = 1; i <= 20; ++i) {
        const double v = ease(i / 20.0, 2.0);
        EXPECT_GE(v, previous);
        previous = v;
    }
}

TEST(DampedSine, ZeroBeforeThresholdAndAtTheEnd) {
    // A t of 0.00005 is treated as before the threshold, so the result is exactly zero, not just
    // small.
    EXPECT_EQ(dampedSine(0.00005, 2.0, 3.0), 0.0);
    EXPECT_EQ(dampedSine(0.0, 2.0, 3.0), 0.0);
    EXPECT_EQ(dampedSine(-1.0, 2.0, 3.0), 0.0);
    EXPECT_NEAR(dampedSine(1.0, 1.5, 3.0), 0.0, 1e-12);
}

TEST(DampedSine, PhaseRampAndDecay) {
    // Below 1/28 the phase ramp is 28 t; above, 1.
    const double t1 = 0.01;
    EXPECT_NEAR(dampedSine(t1, 2.0, 4.0),
                std::pow(1 - t1, 2.0) * std::sin(t1 * 4.0 * std::numbers::pi + 28 * t1 + 0.5),
                1e-12);
    const double t2 = 0.5;
    // At t2 = 0.5, past 1/28, the phase ramp is 1: decay 0.5^3 = 0.125 times sin(pi/2 + 1.5).
    EXPECT_NEAR(dampedSine(t2, 3.0, 1.0),
                std::pow(0.5, 3.0) * std::sin(0.5 * std::numbers::pi + 1.0 + 0.5), 1e-12);
}

TEST(FlickerCurve, EdgesAndBranches) {
    EXPECT_EQ(flickerCurve(0.0), 0.0);
    EXPECT_EQ(flickerCurve(-3.0), 0.0);  // clamped to 0
    double phase = 0.0;
    // The phase sums sin(13.2 i) for i = 0 to 19, then scales by 6, giving about -0.2665.
    for (int i = 0; i < 20; ++i) phase += std::sin(13.2 * i);
    phase *= 6.0;
    EXPECT_NEAR(phase, -0.26648378273, 1e-9);
    bool sawLow = false, sawSmooth = false;
    for (int i = 0; i <= 1000; ++i) {
        const double a = i / 1000.0;
        const double v = flickerCurve(a);
        // Where this sine is at least 0 the curve is 1 − (2 − a)², never above 0 on [0, 1];
        // elsewhere it is 1 − (1 − a)², never below 0.
        const bool high = std::sin(24.4 * a * a + phase) >= 0.0;
        if (high) {
            EXPECT_NEAR(v, 1.0 - (2.0 - a) * (2.0 - a), 1e-12) << a;
            EXPECT_LE(v, 0.0);
            sawLow = true;
        } else {
            EXPECT_NEAR(v, 1.0 - (1.0 - a) * (1.0 - a), 1e-12) << a;
            EXPECT_GE(v, 0.0);
            sawSmooth = true;
        }
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawSmooth);
    EXPECT_EQ(flickerCurve(2.0), flickerCurve(1.0));  // clamped to 1
}

}  // namespace
