/*
 * Builds tube geometry along a spline path. setUpSweep checks the request, fills the shared angle
 * tables and works out the station count and the parameter step. forEachStation then walks the
 * stations; for each one, stationRings samples two ring centres with their radii and builds a
 * perpendicular frame at each. buildTubeSweep turns every frame and table angle into a normal and
 * an offset vertex, alternating the two rings into one strip per station.
 */
#include "toolkit/paths/tube_sweep.h"

#include <algorithm>
#include <cmath>
#include <numbers>

float tubeRingSines[kTubeAngleTableSize];
float tubeRingCosines[kTubeAngleTableSize];

namespace {

// Parameters beyond this magnitude are refused before any becomes an index.
constexpr double kParameterLimit = 1e9;

struct RingSample {
    TaggedVec4 position;
    float radius = 0.0f;
};

bool nearInteger(double t) {
    // The cast truncates toward zero, so for positive t only [n, n + 0.0001) counts: 3.00005 is
    // read as 3, but 2.99995 is not.
    return std::fabs(t - static_cast<int>(t)) < 0.0001;
}

// Position and radius at t: the control point itself when t is (nearly) whole.
RingSample sampleWithRadius(SplinePath* path, double t) {
    RingSample s;
    if (nearInteger(t)) {
        const int i = static_cast<int>(t);
        // A whole parameter reads the control point and its attribute directly, and both accessors
        // clamp the index.
        s.position = *path->pointAt(i);
        s.radius = path->attributeAt(i)->x;
        return s;
    }
    // The preset means a call that leaves the attribute unwritten still yields the default radius.
    TaggedVec4 attribute = kDefaultPathAttribute;
    path->evaluateWithAttributes(static_cast<float>(t), &s.position, &attribute);
    s.radius = attribute.x;
    return s;
}

TaggedVec4 samplePosition(SplinePath* path, double t) {
    if (nearInteger(t)) return *path->pointAt(static_cast<int>(t));
    TaggedVec4 p;
    path->evaluate(static_cast<float>(t), &p);
    return p;
}

// Ring axes U and W around the direction from `from` to `to`.
void ringFrame(const TaggedVec4& from, const TaggedVec4& to, const TaggedVec4& axis, TaggedVec4* u,
               TaggedVec4* w) {
    TaggedVec4 tangent = to - from;
    tangent.normalize();
    *w = tangent.cross(axis);
    w->normalize();
    *u = tangent.cross(*w);
    *w = u->cross(tangent);
    u->normalize();
    w->normalize();
}

TaggedVec4 ringDirection(const TaggedVec4& u, const TaggedVec4& w, float s, float c) {
    // With sides 4, k = 0 (s 0, c 1) gives w, and k = 1 (s -1, c 0) gives -u.
    return makeVec(static_cast<float>(double(u.x) * s + double(w.x) * c),
                   static_cast<float>(double(u.y) * s + double(w.y) * c),
                   static_cast<float>(double(u.z) * s + double(w.z) * c));
}

TaggedVec4 offsetPoint(const TaggedVec4& centre, float radius, const TaggedVec4& direction) {
    return makeVec(static_cast<float>(centre.x + double(radius) * direction.x),
                   static_cast<float>(centre.y + double(radius) * direction.y),
                   static_cast<float>(centre.z + double(radius) * direction.z));
}

// A validated sweep: its sides (ring tables filled), station count, first parameter and step.
struct SweepSetup {
    bool ok = false;
    int sides = 0;
    int stations = 0;
    double start = 0.0;
    double step = 0.0;
};

SweepSetup setUpSweep(const SplinePath* path, double start, double end, int segmentsAlong,
                      int sides) {
    SweepSetup setup;
    // The refusal test below uses the unclamped sides; setup.sides is filled in even when the
    // sweep is refused.
    setup.sides = std::clamp(sides, 0, kMaxTubeSides);
    if (path->usablePointCount() < 2 || sides < 1 || segmentsAlong < 1 || end == 0.0 ||
        !(std::fabs(start) <= kParameterLimit) || !(std::fabs(end) <= kParameterLimit)) {
        return setup;
    }
    // Entry `sides` repeats angle 0 at -2π, which closes the ring.
    for (int k = 0; k <= setup.sides; ++k) {
        const double angle = -2.0 * std::numbers::pi / setup.sides * k;
        tubeRingSines[k] = static_cast<float>(std::sin(angle));
        tubeRingCosines[k] = static_cast<float>(std::cos(angle));
    }
    // Only the whole parts of start and end set the step. Example: start 0, end 3.5, 7 segments
    // gives step 3/7 and stationsExact 7 + 0.5 * 7 / 3.5 = 8, so 8 stations.
    setup.step =
        static_cast<double>(static_cast<int>(end) - static_cast<int>(start)) / segmentsAlong;
    const double stationsExact =
        segmentsAlong + (end - static_cast<int>(end)) * segmentsAlong / end;
    setup.stations =
        static_cast<int>(std::clamp(stationsExact, 0.0, static_cast<double>(kMaxTubeStations)));
    setup.start = start;
    setup.ok = true;
    return setup;
}

// The two rings of a station: centres, radii and frames at its parameters t0 and t1 (the frame
// at t1 looks toward t2).
struct StationRings {
    RingSample a, b;
    TaggedVec4 ua, wa, ub, wb;
};

StationRings stationRings(SplinePath* path, const TaggedVec4& axis, double t0, double t1,
                          double t2) {
    StationRings r;
    // This is set before sampling so that evaluateWithAttributes interpolates the radius rather
    // than leaving the preset default.
    path->mode = SplinePathMode::kSwept;
    r.a = sampleWithRadius(path, t0);
    r.b = sampleWithRadius(path, t1);
    const TaggedVec4 c = samplePosition(path, t2);
    ringFrame(r.a.position, r.b.position, axis, &r.ua, &r.wa);
    // Ring B samples t1 with its frame facing t2, as ring A of the next station does, so
    // neighbouring strips meet at the same ring, up to rounding of the running sums.
    ringFrame(r.b.position, c, axis, &r.ub, &r.wb);
    return r;
}

// Runs visit(station, rings) for every station of a validated sweep.
template <typename Visit>
void forEachStation(SplinePath* path, const TaggedVec4& axis, const SweepSetup& setup,
                    Visit visit) {
    double t0 = setup.start, t1 = setup.start + setup.step, t2 = setup.start + 2.0 * setup.step;
    for (int station = 0; station < setup.stations; ++station) {
        visit(station, stationRings(path, axis, t0, t1, t2));
        t0 += setup.step;
        t1 += setup.step;
        t2 += setup.step;
    }
}

}  // namespace

int buildTubeSweep(SplinePath* path, const TaggedVec4* referenceAxis, const double* tStart,
                   const double* tEnd, int segmentsAlong, int sides, TubeMesh* mesh) {
    // The mesh is emptied before the checks, so a refused sweep leaves it with no stations.
    mesh->stations = 0;
    mesh->vertices.clear();
    const SweepSetup setup = setUpSweep(path, *tStart, *tEnd, segmentsAlong, sides);
    mesh->sides = setup.sides;
    if (!setup.ok) return 0;
    mesh->vertices.reserve(static_cast<size_t>(setup.stations) * mesh->stripLength());
    forEachStation(path, *referenceAxis, setup, [&](int, const StationRings& r) {
        // For each angle, ring A is pushed and then ring B, giving the alternating strip of 2 *
        // (sides + 1) vertices; sides 6 gives 14 per station.
        for (int k = 0; k <= setup.sides; ++k) {
            const float s = tubeRingSines[k];
            const float co = tubeRingCosines[k];
            const TaggedVec4 na = ringDirection(r.ua, r.wa, s, co);
            const TaggedVec4 nb = ringDirection(r.ub, r.wb, s, co);
            mesh->vertices.push_back(TubeVertex{na, offsetPoint(r.a.position, r.a.radius, na)});
            mesh->vertices.push_back(TubeVertex{nb, offsetPoint(r.b.position, r.b.radius, nb)});
        }
    });
    mesh->stations = setup.stations;
    return setup.stations;
}
