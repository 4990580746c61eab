#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "math/easing.h"

namespace {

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
    EXPECT_EQ(easedRamp(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

// The expected values below were worked out with bc -l (30 digits) from the curves' definitions,
// not with the code's own formulas.

TEST(EaseCurve, ValuesAtChosenPoints) {
    struct Case {
        double t, p, value;
    };
    const Case cases[] = {
        // Shape 1: (1 - cos(pi t)) / 2.
        {0.1, 1.0, 0.024471741852423214},
        {0.25, 1.0, 0.14644660940672624},
        {0.5, 1.0, 0.5},
        {0.8, 1.0, 0.90450849718747371},
        // Others: x = ((cos(pi t) + 1) / 2)^((p + 1) / 2), then (1 - x)^p.
        {0.5, 2.0, 0.41789321881345248},
        {0.25, 3.0, 0.020001071574348090},
        {0.75, 0.5, 0.87365131737516966},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ease(c.t, c.p), c.value, 1e-12) << c.t << " " << c.p;
    }
}

TEST(EaseCurve, RisesSteadily) {
    for (double p : {0.5, 1.0, 2.0, 3.5}) {
        double previous = 0.0;
        for (int i = 1; i <= 20; ++i) {
            const double v = ease(i / 20.0, p);
            EXPECT_GE(v, previous) << p << " " << i;
            previous = v;
        }
    }
}

TEST(DampedSine, ZeroBeforeThresholdAndAtTheEnd) {
    EXPECT_EQ(dampedSine(0.00005, 2.0, 3.0), 0.0);
    EXPECT_EQ(dampedSine(0.0, 2.0, 3.0), 0.0);
    EXPECT_EQ(dampedSine(-1.0, 2.0, 3.0), 0.0);
    EXPECT_NEAR(dampedSine(1.0, 1.5, 3.0), 0.0, 1e-12);
}

TEST(DampedSine, PhaseRampAndDecay) {
    struct Case {
        double t, decay, frequency, value;
    };
    const Case cases[] = {
        {0.01, 2.0, 4.0, 0.77117692805020841},   // inside the phase ramp: e = 0.28
        {0.02, 1.0, 2.0, 0.90821364527312372},   // e = 0.56
        {0.5, 3.0, 1.0, 0.0088421502084628638},  // past it: e = 1
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(dampedSine(c.t, c.decay, c.frequency), c.value, 1e-12) << c.t;
    }
}

TEST(FlickerCurve, ValuesAtChosenPoints) {
    EXPECT_EQ(flickerCurve(0.0), 0.0);
    EXPECT_EQ(flickerCurve(-3.0), 0.0);  // clamped to 0
    EXPECT_EQ(flickerCurve(2.0), 1.0);   // clamped to 1
    // Where sin(24.4 a^2 - 0.26648378273) is not negative the value is 1 - (2 - a)^2, elsewhere
    // 1 - (1 - a)^2; the sines at these points are at least 0.02 away from 0.
    struct Case {
        double a, value;
    };
    const Case cases[] = {{0.1, 0.19},  {0.2, -2.24}, {0.3, -1.89}, {0.4, 0.64},  {0.5, 0.75},
                          {0.6, -0.96}, {0.7, 0.91},  {0.8, -0.44}, {0.9, -0.21}, {1.0, 1.0}};
    for (const Case& c : cases) EXPECT_NEAR(flickerCurve(c.a), c.value, 1e-12) << c.a;
    // Everywhere it is one of the two curves.
    for (int i = 0; i <= 1000; ++i) {
        const double a = i / 1000.0;
        const double v = flickerCurve(a);
        const double smooth = 1.0 - (1.0 - a) * (1.0 - a), low = 1.0 - (2.0 - a) * (2.0 - a);
        EXPECT_TRUE(std::abs(v - smooth) < 1e-12 || std::abs(v - low) < 1e-12) << a;
    }
}

}  // namespace
