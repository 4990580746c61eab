/*
 * Measures a link mesh's length along x and places link frames along a spline path at equal
 * arc-length steps. linkFramesAlongPath sums the polyline through the path's points, turns that
 * distance into the path parameter, evaluates each link's centre and a tangent from points 0.3
 * ahead and behind, and carries the across axis over from the previous link before
 * orthonormalising the three axes.
 */
#include "scenes/statue_heart/chain_links.h"

#include <algorithm>
#include <cmath>

#include "resources/model3ds/model3ds.h"

// The first vertex seeds both lo and hi through any; with no vertices both stay 0 and the length
// is 0.
float linkLength(const Model3ds& model) {
    bool any = false;
    float lo = 0.0f, hi = 0.0f;
    for (const MeshObject3ds& object : model.objects)
        for (const Vec3f& v : object.vertices) {
            lo = any ? std::min(lo, v.x) : v.x;
            hi = any ? std::max(hi, v.x) : v.x;
            any = true;
        }
    return hi - lo;
}

void linkFramesAlongPath(const SplinePath& path, double spacing, int maxLinks, const TaggedVec4& up,
                         std::vector<LinkFrame>* out) {
    std::vector<LinkFrame>& frames = *out;
    frames.clear();
    const int n = std::min(path.count, static_cast<int>(path.points.size()));
    if (n < 2 || !(spacing > 0.0) || maxLinks < 1) return;
    double length = 0.0;
    for (int i = 1; i < n; ++i) {
        const TaggedVec4 d = path.points[i] - path.points[i - 1];
        length += std::sqrt(d.dot(d));
    }
    // A NaN spacing or length fails these tests, so the call returns with out left empty.
    if (!(length > spacing) || !std::isfinite(length)) return;
    // The points lie at equal arc length, so the parameter runs evenly along the path.
    const double perUnit = (n - 1) / length;
    // Example: 11 points, polyline length 10 and spacing 3 give perUnit 1 and 3 links, at t 1.5,
    // 4.5 and 7.5.
    const int count = std::min(maxLinks, static_cast<int>(length / spacing));
    TaggedVec4 across = up;
    for (int k = 0; k < count; ++k) {
        const double t = (0.5 + k) * spacing * perUnit;
        LinkFrame f;
        path.evaluate(static_cast<float>(t), &f.centre);
        f.centre.tag = 1;
        TaggedVec4 ahead, behind;
        path.evaluate(static_cast<float>(std::min(t + 0.3, n - 1.0)), &ahead);
        path.evaluate(static_cast<float>(std::max(t - 0.3, 0.0)), &behind);
        f.along = ahead - behind;
        f.along.tag = 1;
        f.along.normalize();
        // A tangent that is zero, or whose tag is not 2 after normalize, drops that link and
        // leaves across unchanged, so out may hold fewer than count frames.
        if (f.along.tag != 2 || (f.along.x == 0.0f && f.along.y == 0.0f && f.along.z == 0.0f))
            continue;
        f.along.tag = 1;
        // Carry the across axis on from link to link, so the chain does not spin.
        f.across = across;
        // When the carried axis lies within about 11 degrees of along, it is replaced by the x
        // axis, or by z when along itself is close to x.
        if (std::fabs(f.along.dot(f.across)) > 0.98 * std::sqrt(f.across.dot(f.across)))
            f.across =
                std::fabs(f.along.x) < 0.7f ? makeVec(1.0f, 0.0f, 0.0f) : makeVec(0.0f, 0.0f, 1.0f);
        orthonormalizeFrame(&f.along, &f.across, &f.through);
        across = f.across;
        // Every second link stands a quarter turn about the path.
        if (k % 2 == 1) std::swap(f.across, f.through);
        frames.push_back(f);
    }
}
