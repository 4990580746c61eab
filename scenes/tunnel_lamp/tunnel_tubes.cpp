/*
 * Turns a local time into the tube draws of the tunnel scene's six path sets. planTubes visits
 * sets A to F in a fixed order. For each path it works out how far the tube has grown, and for
 * some sets how far its start has been eaten, as a clamped straight-line function of time delayed
 * a little for each later path. Each stretch goes to Planner, which fills a TubeDraw and appends
 * it to the caller's vector. planTubes never clears *out, so the new tubes follow whatever it
 * already holds.
 */
#include "scenes/tunnel_lamp/tunnel_tubes.h"

#include <algorithm>
#include <cmath>

#include "math/easing.h"
#include "scenes/tunnel_lamp/tunnel_paths.h"

namespace {

constexpr TaggedVec4 kAlongX{1, 1.0f, 0.0f, 0.0f};
constexpr TaggedVec4 kAlongY{1, 0.0f, 1.0f, 0.0f};
constexpr TaggedVec4 kAlongZ{1, 0.0f, 0.0f, 1.0f};
constexpr float kBlack[3] = {0.0f, 0.0f, 0.0f};
constexpr float kWhite[3] = {1.0f, 1.0f, 1.0f};
constexpr float kHallTip[3] = {0.5f, 0.2f, 0.1f};
constexpr float kShaftTip[3] = {0.3f, 0.1f, 0.1f};

// Turns a double segment count into an int; anything not finite or below 1 draws nothing.
int segmentCount(double segments) {
    // The negated test also catches NaN, which fails every comparison; a count of 0.5 likewise
    // gives 0.
    if (!(segments >= 1.0)) return 0;
    // Capping before the cast keeps huge values inside int's range.
    return static_cast<int>(std::min(segments, 1.0e6));
}

// Binds the output vector so each tube call appends exactly one TubeDraw; out must not be null.
struct Planner {
    std::vector<TubeDraw>* out;
    void tube(PathSet set, int path, const TaggedVec4& axis, double from, double to,
              double segments, int sides, const float* colour) const {
        TubeDraw d;
        d.set = set;
        d.path = path;
        d.axis = axis;
        d.from = from;
        d.to = to;
        d.segments = segmentCount(segments);
        d.sides = sides;
        // colour must point at three floats.
        std::copy(colour, colour + 3, d.colour);
        out->push_back(d);
    }
};

}  // namespace

double clamp9(double x) {
    return std::clamp(x, 0.0, 0.9);
}

void planTubes(double t, std::vector<TubeDraw>* out) {
    if (!std::isfinite(t)) return;
    const Planner plan{out};

    // A: grow from the hand along the first hall; the set thins out from 9.7 s.
    const double aLimit = kPathSetACount * (1.0 - ramp(t, 9.7, 0.5));
    // aLimit is compared as a double, so a limit of 12.4 still keeps paths 0 to 12.
    for (int i = 0; i < kPathSetACount && i < aLimit; ++i) {
        // At t = 5.8 path 0 has c = 0.5: a body from 4 to 159.5 with 160 segments, then a
        // one-segment tip from 158.5 to 159.5.
        const double c = std::min((t - 0.8 - 0.02 * i) * 0.1, 0.7);
        if (c <= 0.02) continue;
        plan.tube(PathSet::A, i, kAlongY, 4.0, 319.0 * c, static_cast<int>(320.0 * c), 5, kBlack);
        plan.tube(PathSet::A, i, kAlongY, 319.0 * c - 1.0, 319.0 * c, 1.0, 17, kHallTip);
    }

    // B: down the shaft and along the last corridor, eaten from their start.
    if (t < 25.0) {
        for (int i = 0; i < kPathSetBCount; ++i) {
            const double z = clamp9((t - 3.4 - 0.12 * i) * 0.085);
            // The tail s starts 2.8 s after the head z and grows faster, so it closes in until
            // both stop at 0.9: 760·0.9 − 600·0.9 = 144 segments remain.
            const double s = clamp9((t - 6.2 - 0.12 * i) * 0.095);
            if (z <= 0.02) continue;
            plan.tube(PathSet::B, i, kAlongZ, 600.0 * s + 4.0, 759.0 * z,
                      static_cast<int>(760.0 * z - 600.0 * s), 5, kBlack);
            plan.tube(PathSet::B, i, kAlongZ, 759.0 * z - 1.0, 759.0 * z, 1.0, 17, kShaftTip);
        }
    }

    // C: white tubes on the first wall, with two short pieces running ahead before 20 s.
    if (t > 14.0) {
        const double cLimit = kPathSetCCount * (1.0 - clamp01(t - 24.9));
        for (int i = 0; i < kPathSetCCount && i < cLimit; ++i) {
            const double p = clamp9((t - 14.0 - 0.035 * i) * 0.145);
            const double q = clamp9((t - 14.3 - 0.035 * i) * 0.222);
            // r counts down as time passes. For path 0 at t = 14, r = 0.9 − 0.851 = 0.049, a piece
            // from 14.7 to 18.7 that vanishes once r falls to 0.01.
            const double r = 0.9 - clamp9((t - 9.4 - 0.055 * i) * 0.185);
            if (p > 0.02)
                plan.tube(PathSet::C, i, kAlongZ, 4.0, 300.0 * p, static_cast<int>(301.0 * p), 4,
                          kWhite);
            if (t < 20.0) {
                // The 0.93 keeps this head piece at or below 300·0.837 ≈ 251.
                const double shortQ = 0.93 * q;
                if (shortQ > 0.01)
                    plan.tube(PathSet::C, i, kAlongZ, 300.0 * shortQ, 300.0 * shortQ + 2.0, 2.0, 5,
                              kWhite);
                if (r > 0.01)
                    plan.tube(PathSet::C, i, kAlongZ, 300.0 * r, 300.0 * r + 4.0, 4.0, 5, kWhite);
            }
        }
    }

    // D: white tubes on the second wall, thinning out from 34 s.
    const int dLimit = static_cast<int>(kPathSetDCount * (1.0 - clamp01(t - 34.0)));
    for (int i = 0; i < dLimit; ++i) {
        const double u = t - 24.2;
        const double p = clamp9((u - 0.021 * i) * 0.0745);
        // Paths above 20 are never eaten from their start.
        const double d = i > 20 ? 0.0 : clamp9((u - 1.6 - 0.021 * i) * 0.0995);
        const double s = clamp9((u - 0.4 - 0.021 * i) * 0.105);
        if (p > 0.02)
            plan.tube(PathSet::D, i, kAlongZ, 600.0 * d + 4.0, 600.0 * p,
                      static_cast<int>(601.0 * p - 600.0 * d), 4, kWhite);
        if (s > 0.02)
            plan.tube(PathSet::D, i, kAlongZ, 600.0 * s + 4.0, 603.0 * s + 9.0, 5.0, 4, kWhite);
        if (t > 24.0) {
            // x also counts down. For path 0 at t = 24.2 it is 0.9 − 0.714 = 0.186, so this
            // nine-segment piece starts near 115.6 and moves back toward 4.
            const double x = 0.9 - clamp9((u + 6.8 - 0.0336 * i) * 0.105);
            plan.tube(PathSet::D, i, kAlongZ, 600.0 * x + 4.0, 603.0 * x + 13.0, 9.0, 4, kWhite);
        }
    }

    // E: through the loop.
    if (t > 28.0 && t < 40.05) {
        for (int i = 0; i < kPathSetECount; ++i) {
            const double u = t - 28.4;
            const double p = clamp9((u - 0.021 * i) * 0.063);
            const double s = clamp9((u - 3.0 - 0.027 * i) * 0.105);
            if (p > 0.02)
                plan.tube(PathSet::E, i, kAlongX, 600.0 * s + 4.0, 1300.0 * p,
                          static_cast<int>(1301.0 * p - 600.0 * s), 4, kWhite);
        }
    }

    // F: from the loop's camera points, with four short pieces running along each.
    if (t > 36.0 && t < 39.6) {
        for (int i = 0; i < kPathSetFCount; ++i) {
            const double u = t - 35.0;
            const double p = clamp9((u - 2.2 - 0.051 * i) * 0.063);
            const double s = clamp9((u - 6.4 - 0.051 * i) * 0.063);
            plan.tube(PathSet::F, i, kAlongX, 440.0 * s + 1.0, 500.0 * p,
                      static_cast<int>(501.0 * p - 440.0 * s), 4, kWhite);
            for (int f = 0; f < 4; ++f) {
                // The speed factors 1, 1.7, 2.4 and 3.1 spread the four pieces apart. The cap of
                // 0.99 parks a piece near 595 once it arrives.
                double q = (t - 36.0 - 0.057 * i) * (0.7 * f + 1.0) * 0.07;
                if (!(q > 0.02)) continue;
                q = std::min(q, 0.99);
                plan.tube(PathSet::F, i, kAlongZ, 600.0 * q + 1.0, 600.0 * q + 4.0, 3.0, 4, kWhite);
            }
        }
    }
}
