/*
 * Scalar curves computed in double: an eased rise shaped by an exponent, a decaying sine, and a
 * flicker whose pattern rests on a phase computed once.
 */
#include "math/easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double easeCurve(const double* t, const double* p) {
    const double x =
        std::pow((std::cos(std::numbers::pi * *t) + 1.0) * 0.5, (*p - 1.0) * 0.5 + 1.0);
    return std::pow(1.0 - x, *p);
}

double dampedSine(double t, double decay, double frequency) {
    if (t < 0.0001) return 0.0;
    const double e = std::clamp(28.0 * t, 0.0, 1.0);
    return std::pow(1.0 - t, decay) * std::sin(t * frequency * std::numbers::pi + e + 0.5);
}

namespace {

// 6 times the sum of sin(13.2 i) for i = 0..19.
double flickerPhase() {
    double sum = 0.0;
    for (int i = 0; i < 20; ++i) sum += std::sin(13.2 * i);
    return 6.0 * sum;
}

}  // namespace

double flickerCurve(double t) {
    static const double phase = flickerPhase();
    const double a = std::clamp(t, 0.0, 1.0);
    const double angle = 24.4 * a * a + phase;
    const double s = std::sin(angle) >= 0.0 ? 1.0 : 0.0;
    const double r = 1.0 - a + s;
    return 1.0 - r * r;
}
