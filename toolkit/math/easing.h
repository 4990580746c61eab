#pragma once
// Scalar shaping curves that scenes drive fades, swings and flicker with.

// Rises from 0 at t = 0 to 1 at t = 1; p shapes the ease (p = 1 gives (1 - cos(pi t)) / 2).
double easeCurve(const double* t, const double* p);
// A sine that fades out as t runs to 1: pow(1 - t, decay) * sin(t * frequency * pi + e + 0.5),
// with a phase ramp e over the first 1/28 of the range; exactly 0 below t = 0.0001.
double dampedSine(double t, double decay, double frequency);
// A rise over t in 0..1 that flickers: where a fixed sine of t squared is not negative it drops
// to 0 or below, elsewhere it follows 1 - (1 - t)^2.
double flickerCurve(double t);
