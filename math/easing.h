#pragma once
// Scalar shaping curves that scenes drive fades, swings and flicker with.

#include <algorithm>

// x limited to 0..1 (NaN stays NaN: callers that turn it into an index check it first).
inline double clamp01(double x) {
    return std::clamp(x, 0.0, 1.0);
}

// clamp((t - start) * rate, 0, 1): the linear fades and windows the scenes are timed with.
inline double ramp(double t, double start, double rate) {
    return clamp01((t - start) * rate);
}

// Rises from 0 at t = 0 to 1 at t = 1; p shapes the ease (p = 1 gives (1 - cos(pi t)) / 2).
double easeCurve(const double* t, const double* p);
// easeCurve of x limited to 0..1, by value: the eased ramps scene timing is written with
// (0 before the ramp, 1 after it). NaN gives 0.
inline double easedRamp(double x, double p = 1.0) {
    const double t = x >= 0.0 ? (x <= 1.0 ? x : 1.0) : 0.0;
    return easeCurve(&t, &p);
}
// A sine that fades out as t runs to 1: pow(1 - t, decay) * sin(t * frequency * pi + e + 0.5),
// with a phase ramp e over the first 1/28 of the range; exactly 0 below t = 0.0001.
double dampedSine(double t, double decay, double frequency);
// A rise over t in 0..1 that flickers: where a fixed sine of t squared is not negative it drops
// to 0 or below, elsewhere it follows 1 - (1 - t)^2.
double flickerCurve(double t);
