#include "scenes/statue_heart/heart_chains.h"

#include <algorithm>
#include <cmath>

#include "math/easing.h"

namespace {

constexpr double kChainMass = 0.1;
constexpr double kChainStiffness = 15.5;
constexpr double kChainDamping = 0.1;
constexpr double kBeatPeriod = 1.05;  // seconds per lub-dub

}  // namespace

void layChain(MassSpringSystem* chain, int particles, const TaggedVec4& start,
              const TaggedVec4& end, const TaggedVec4& gravity) {
    chain->initChain(particles);
    const double unit = 1.0;
    chain->linkChain(&unit, &kChainStiffness, &kChainDamping);
    layChainAlong(chain, kChainMass, start, end, 0.05, gravity);
}

void chainTubePath(const MassSpringSystem& chain, int samples, float radius, SplinePath* out) {
    chain.toSplinePath(out);
    // An open path: closed, the resampling would run on from the last particle back to the
    // first along the chord, and the tube would double back on itself.
    out->closed = false;
    out->resampleByArcLength(samples, 3);
    // Resampling copies each point into the attributes; the tube reads its radius there.
    for (TaggedVec4& attribute : out->attributes) attribute = TaggedVec4{1, radius, 0.0f, 0.0f};
}

double heartBeat(double t) {
    const double p = t / kBeatPeriod - std::floor(t / kBeatPeriod);
    const auto bump = [](double x, double width) { return std::exp(-(x * x) / (width * width)); };
    const double lub = bump(p - 0.08, 0.07) + bump(p - 1.08, 0.07);
    const double dub = 0.65 * bump(p - 0.36, 0.08);
    return std::clamp(lub + dub, 0.0, 1.0);
}

ChainPins hangingChainPins(int k, double t, const TaggedVec4& start, const TaggedVec4& end) {
    ChainPins pins;
    pins.first = start;
    pins.last = end;
    pins.holdFirst = true;
    pins.holdLast = true;
    // A slow sway of the upper ends, growing from 1 s.
    const double sway = 0.4 * ramp(t, 1.0, 0.5);
    pins.last = end + makeVec(float(sway * std::sin(0.6 * t + k)), 0.0f,
                              float(sway * std::cos(0.5 * t + 2.0 * k)));
    switch (k) {
        case 1:
            pins.holdLast = t <= 4.27;
            break;
        case 2:
            pins.holdFirst = t <= 14.5;
            break;
        case 3:
            pins.holdFirst = t <= 14.8;
            break;
        case 4: {
            const double a = 0.7 * std::max(t - 3.0, 0.0);
            const double r = 1.5 * ramp(t, 3.0, 0.25);
            pins.last = end + makeVec(float(r * std::sin(a)), float(0.5 * r * std::sin(0.5 * a)),
                                      float(r * (std::cos(a) - 1.0)));
            break;
        }
        default:
            break;
    }
    return pins;
}

ChainPins floatingChainPins(int k, double t, const TaggedVec4& start, const TaggedVec4& end) {
    ChainPins pins;
    // The first particle sits on the heart, which swells a little with each beat.
    const float swell = float(1.0 + 0.035 * heartBeat(t));
    pins.first = kHeartCentre + (start - kHeartCentre) * swell;
    pins.holdFirst = true;
    // The far end drifts about its place, rising a little between 7 s and 10 s.
    const double lift = 1.2 * ramp(t, 7.0, 1.0 / 3.0);
    pins.last = end + makeVec(float(0.5 * std::sin(0.7 * t + 1.3 * k)),
                              float(0.4 * std::sin(0.45 * t + 2.1 * k) + lift),
                              float(0.5 * std::cos(0.6 * t + 0.9 * k)));
    pins.holdLast = t <= 12.0 + 0.6 * k;
    return pins;
}

void pinChain(MassSpringSystem* chain, const ChainPins& pins) {
    if (chain->particles.empty()) return;
    const int last = chain->particleCount - 1;
    if (pins.holdFirst) {
        const double mass = chain->particles.front().mass;
        chain->placeParticle(0, &mass, &pins.first);
    }
    if (pins.holdLast) {
        const double mass = chain->particles[last].mass;
        chain->placeParticle(last, &mass, &pins.last);
    }
}
