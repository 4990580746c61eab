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
    return std::fabs(t - static_cast<int>(t)) < 0.0001;
}

// Position and radius at t: the control point itself when t is (nearly) whole.
RingSample sampleWithRadius(SplinePath* path, double t) {
    RingSample s;
    if (nearInteger(t)) {
        const int i = static_cast<int>(t);
        s.position = *path->pointAt(i);
        s.radius = path->attributeAt(i)->x;
        return s;
    }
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
    return makeVec(static_cast<float>(double(u.x) * s + double(w.x) * c),
                   static_cast<float>(double(u.y) * s + double(w.y) * c),
                   static_cast<float>(double(u.z) * s + double(w.z) * c));
}

TaggedVec4 offsetPoint(const TaggedVec4& centre, float radius, const TaggedVec4& direction) {
    return makeVec(static_cast<float>(centre.x + double(radius) * direction.x),
                   static_cast<float>(centre.y + double(radius) * direction.y),
                   static_cast<float>(centre.z + double(radius) * direction.z));
}

}  // namespace

int buildTubeSweep(SplinePath* path, const TaggedVec4* referenceAxis, const double* tStart,
                   const double* tEnd, int segmentsAlong, int sides, TubeMesh* mesh) {
    mesh->stations = 0;
    mesh->vertices.clear();
    const double start = *tStart;
    const double end = *tEnd;
    if (path->usablePointCount() < 2 || sides < 1 || segmentsAlong < 1 || end == 0.0 ||
        !(std::fabs(start) <= kParameterLimit) || !(std::fabs(end) <= kParameterLimit)) {
        mesh->sides = std::clamp(sides, 0, kMaxTubeSides);
        return 0;
    }
    sides = std::min(sides, kMaxTubeSides);
    mesh->sides = sides;

    for (int k = 0; k <= sides; ++k) {
        const double angle = -2.0 * std::numbers::pi / sides * k;
        tubeRingSines[k] = static_cast<float>(std::sin(angle));
        tubeRingCosines[k] = static_cast<float>(std::cos(angle));
    }

    const double step =
        static_cast<double>(static_cast<int>(end) - static_cast<int>(start)) / segmentsAlong;
    const double stationsExact =
        segmentsAlong + (end - static_cast<int>(end)) * segmentsAlong / end;
    const int stations =
        static_cast<int>(std::clamp(stationsExact, 0.0, static_cast<double>(kMaxTubeStations)));

    mesh->vertices.reserve(static_cast<size_t>(stations) * mesh->stripLength());
    double t0 = start, t1 = start + step, t2 = start + 2.0 * step;
    for (int station = 0; station < stations; ++station) {
        path->mode = SplinePathMode::kSwept;
        const RingSample a = sampleWithRadius(path, t0);
        const RingSample b = sampleWithRadius(path, t1);
        const TaggedVec4 c = samplePosition(path, t2);

        TaggedVec4 ua, wa, ub, wb;
        ringFrame(a.position, b.position, *referenceAxis, &ua, &wa);
        ringFrame(b.position, c, *referenceAxis, &ub, &wb);
        t0 += step;
        t1 += step;
        t2 += step;

        for (int k = 0; k <= sides; ++k) {
            const float s = tubeRingSines[k];
            const float co = tubeRingCosines[k];
            const TaggedVec4 na = ringDirection(ua, wa, s, co);
            const TaggedVec4 nb = ringDirection(ub, wb, s, co);
            mesh->vertices.push_back(TubeVertex{na, offsetPoint(a.position, a.radius, na)});
            mesh->vertices.push_back(TubeVertex{nb, offsetPoint(b.position, b.radius, nb)});
        }
    }
    mesh->stations = stations;
    return stations;
}
