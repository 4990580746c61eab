/*
 * Chooses which points of a polyline to keep in one pass from the first point. At each point it
 * compares the line from the last kept point with the next step. Forced indices and the
 * longest-run rule keep a point without the angle test. The first point is always kept, and the
 * last one too when there are two or more points.
 */
#include "toolkit/paths/polyline_thinning.h"

#include <algorithm>
#include <cmath>

namespace {

// The angle between a and b (0 when either has no length).
double angleBetween(double ax, double ay, double az, double bx, double by, double bz) {
    const double la = std::sqrt(ax * ax + ay * ay + az * az);
    const double lb = std::sqrt(bx * bx + by * by + bz * bz);
    // Written as !(x > eps) so that NaN lengths also give 0.
    if (!(la > 1e-12) || !(lb > 1e-12)) return 0.0;
    const double c = std::clamp((ax * bx + ay * by + az * bz) / (la * lb), -1.0, 1.0);
    return std::acos(c);
}

}  // namespace

void thinPolyline(const std::vector<TaggedVec4>& points, const std::vector<int>& forced,
                  const PolylineThinning& settings, std::vector<int>* kept) {
    kept->clear();
    const int n = int(points.size());
    if (n == 0) return;
    std::vector<int> musts;
    for (int f : forced)
        if (f > 0 && f < n - 1) musts.push_back(f);
    std::sort(musts.begin(), musts.end());
    size_t nextMust = 0;

    kept->push_back(0);
    int anchor = 0;
    const int longest = std::max(1, settings.longestRun);
    for (int i = 1; i < n - 1; ++i) {
        while (nextMust < musts.size() && musts[nextMust] < i) ++nextMust;
        bool keep = nextMust < musts.size() && musts[nextMust] == i;
        keep = keep || i - anchor >= longest;
        if (!keep) {
            const TaggedVec4& a = points[size_t(anchor)];
            const TaggedVec4& p = points[size_t(i)];
            const TaggedVec4& q = points[size_t(i + 1)];
            // The angle is between anchor→p and p→q. A repeated point gives a zero-length vector,
            // and so an angle of 0.
            keep = angleBetween(double(p.x) - a.x, double(p.y) - a.y, double(p.z) - a.z,
                                double(q.x) - p.x, double(q.y) - p.y,
                                double(q.z) - p.z) > settings.bendTolerance;
        }
        if (keep) {
            kept->push_back(i);
            anchor = i;
        }
    }
    if (n > 1) kept->push_back(n - 1);
}
