/*
 * Evaluates Catmull-Rom splines through a path's control points, and measures and resamples the
 * curve by arc length. The evaluate functions split a parameter t into a segment start i and a
 * fraction h, and pick the four control points around that segment. They wrap for closed paths or
 * clamp at the ends for open ones, then blend the points with catmullRomComponent.
 * resampleByArcLength builds a cumulative length table, inverts it to place evenly spaced samples,
 * and replaces the path's points and attributes with them.
 */
#include "toolkit/paths/spline_path.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Resampling tables and sample counts beyond these are refused (memory stays bounded).
constexpr int64_t kMaxResampleTable = int64_t{1} << 24;
constexpr int kMaxResampleCount = 1 << 22;

// Parameters are kept within this range before they become indices, so that no conversion to
// an integer overflows; NaN is read as 0.
constexpr float kParameterLimit = 1e15f;

float saneParameter(float t) {
    if (std::isnan(t)) return 0.0f;
    return std::clamp(t, -kParameterLimit, kParameterLimit);
}

// Brings the remainder into 0..n-1 even for negative k: wrapIndex(-1, 5) is 4.
int wrapIndex(int64_t k, int n) {
    const int64_t r = k % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

// Segment start, fraction and neighbours of one evaluation.
struct SegmentIndices {
    int previous = 0;   // m
    int start = 0;      // i
    int next = 0;       // l
    int afterNext = 0;  // o
};

// For n = 5: start 4 gives neighbours 3, 4, 0, 1, and start 0 gives 4, 0, 1, 2, its predecessor
// taken from the wrapped whole parameter minus one.
SegmentIndices closedNeighbours(int i, int64_t whole, int n) {
    SegmentIndices s;
    s.start = i;
    if (i > 0 && i < n - 2) {
        s.previous = i - 1;
        s.next = i + 1;
        s.afterNext = i + 2;
    } else if (i != 0) {
        s.previous = i - 1;
        s.next = (i + 1) % n;
        s.afterNext = (i + 2) % n;
    } else {
        s.previous = wrapIndex(whole - 1, n);
        s.next = 1 % n;
        s.afterNext = 2 % n;
    }
    return s;
}

void writeSegment(const std::vector<TaggedVec4>& v, const SegmentIndices& s, double h, double h2,
                  double h3, TaggedVec4* out) {
    const TaggedVec4& p0 = v[s.previous];
    const TaggedVec4& p1 = v[s.start];
    const TaggedVec4& p2 = v[s.next];
    const TaggedVec4& p3 = v[s.afterNext];
    out->x = static_cast<float>(catmullRomComponent(p0.x, p1.x, p2.x, p3.x, h, h2, h3));
    out->y = static_cast<float>(catmullRomComponent(p0.y, p1.y, p2.y, p3.y, h, h2, h3));
    out->z = static_cast<float>(catmullRomComponent(p0.z, p1.z, p2.z, p3.z, h, h2, h3));
}

double distance(const TaggedVec4& a, const TaggedVec4& b) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, dz = double(b.z) - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// Cubic Hermite blend whose tangents are half the differences of the neighbours. It gives p1 at h
// = 0 and p2 at h = 1; for p = 0, 1, 3, 4 at h = 0.5 it gives 2.
double catmullRomComponent(double p0, double p1, double p2, double p3, double h, double h2,
                           double h3) {
    const double t1 = 0.5 * (p2 - p0);
    const double t2 = 0.5 * (p3 - p1);
    return p1 + t1 * h + (3.0 * (p2 - p1) - 2.0 * t1 - t2) * h2 + (2.0 * (p1 - p2) + t1 + t2) * h3;
}

SplinePath::SplinePath() {
    clear();
}

SplinePath::SplinePath(int mode) {
    clear();
    this->mode = mode;
}

void SplinePath::clear() {
    arcLength = 0.0;
    count = 0;
    mode = SplinePathMode::kCleared;
    // Swapping with empty vectors also frees their storage; closed is not touched here.
    std::vector<TaggedVec4>().swap(points);
    std::vector<TaggedVec4>().swap(attributes);
}

void SplinePath::assign(const SplinePath& other) {
    if (&other == this) {
        arcLength = 0.0;
        return;
    }
    clear();
    count = other.count;
    mode = other.mode;
    closed = other.closed;
    points = other.points;
    attributes = other.attributes;
}

int SplinePath::usablePointCount() const {
    // Negative counts read as 0 and counts above the vector size read as the size.
    return std::clamp<int64_t>(count, 0, static_cast<int64_t>(points.size()));
}

TaggedVec4* SplinePath::pointAt(int i) {
    if (points.empty()) {
        // With no points, a shared static reset on each call is returned; otherwise i is clamped
        // into range, so -3 gives the first point.
        static TaggedVec4 none;
        none = TaggedVec4{};
        return &none;
    }
    return &points[std::clamp<int64_t>(i, 0, static_cast<int64_t>(points.size()) - 1)];
}

TaggedVec4* SplinePath::attributeAt(int i) {
    if (attributes.empty()) {
        static TaggedVec4 none;
        none = kDefaultPathAttribute;
        return &none;
    }
    return &attributes[std::clamp<int64_t>(i, 0, static_cast<int64_t>(attributes.size()) - 1)];
}

const TaggedVec4& SplinePath::attributeOrDefault(int i) const {
    if (attributes.empty()) return kDefaultPathAttribute;
    return attributes[std::clamp<int64_t>(i, 0, static_cast<int64_t>(attributes.size()) - 1)];
}

void SplinePath::evaluate(float t, TaggedVec4* out) const {
    const int n = usablePointCount();
    if (n <= 0) return;
    t = saneParameter(t);

    SegmentIndices seg;
    float h = 0.0f;
    // Interior case: for t in (2, n-2), all four points i-1..i+2 exist. With n = 10 and t = 4.25,
    // i is 4, h is 0.25 and the points used are 3, 4, 5, 6.
    if (static_cast<float>(n - 2) > t && t > 2.0f) {
        const int i = static_cast<int>(t);
        h = t - static_cast<float>(i);
        seg = SegmentIndices{i - 1, i, i + 1, i + 2};
    } else if (closed) {
        // Shifted far into the positive range so that truncation wraps; the sum is taken in
        // single precision, which quantises h near the ends of long paths.
        const float s = t + static_cast<float>(int64_t{10000} * n);
        const int64_t whole = static_cast<int64_t>(s);
        h = s - static_cast<float>(whole);
        // With n = 5 and t = -0.5: s = 49999.5, whole = 49999, h = 0.5, and the start is 4 with
        // neighbours 3, 4, 0, 1.
        seg = closedNeighbours(wrapIndex(whole, n), whole, n);
    } else {
        // Open paths return an end point for t outside 0..n. Inside that range, neighbours past
        // either end are clamped to it, so segment 0 uses points 0, 0, 1, 2.
        if (t < 0.0f) {
            *out = points[0];
            return;
        }
        if (t > static_cast<float>(n)) {
            *out = points[n - 1];
            return;
        }
        const int g = static_cast<int>(t);
        const int i = std::min(g, n - 1);
        h = t - static_cast<float>(g);
        seg = SegmentIndices{std::clamp(i - 1, 0, n - 1), i, std::clamp(i + 1, 0, n - 1),
                             std::clamp(i + 2, 0, n - 1)};
    }
    const float h2 = h * h;
    const float h3 = h2 * h;
    writeSegment(points, seg, h, h2, h3, out);
}

void SplinePath::evaluateWithAttributes(float t, TaggedVec4* position,
                                        TaggedVec4* attribute) const {
    // With no points, both outputs get a fixed value; with one point, neither output is written.
    if (points.empty()) {
        *position = TaggedVec4{1, 100.0f, 0.0f, 0.0f};
        *attribute = TaggedVec4{1, 100.0f, 0.0f, 0.0f};
        return;
    }
    const int n = usablePointCount();
    if (n < 2) return;
    t = saneParameter(t);

    SegmentIndices seg;
    double h = 0.0;
    if (static_cast<float>(n - 2) > t && t > 2.0f) {
        const int i = static_cast<int>(t);
        h = t - static_cast<float>(i);
        seg = SegmentIndices{i - 1, i, i + 1, i + 2};
    } else {
        // Outside the interior range the segment is always chosen by wrapping. The shift is summed
        // in double precision, so h is not quantised the way it is in evaluate.
        const double s = double(t) + 10000.0 * n;
        const int64_t whole = static_cast<int64_t>(s);
        h = s - static_cast<double>(whole);
        seg = closedNeighbours(wrapIndex(whole, n), whole, n);
    }
    const float h2 = static_cast<float>(h * h);
    const double h3 = double(h2) * h;
    writeSegment(points, seg, h, h2, h3, position);
    // Attributes use the same segment and weights as the position, and only for modes from kSwept
    // on; otherwise *attribute is left as it was.
    if (mode >= SplinePathMode::kSwept) {
        const TaggedVec4& a0 = attributeOrDefault(seg.previous);
        const TaggedVec4& a1 = attributeOrDefault(seg.start);
        const TaggedVec4& a2 = attributeOrDefault(seg.next);
        const TaggedVec4& a3 = attributeOrDefault(seg.afterNext);
        attribute->x = static_cast<float>(catmullRomComponent(a0.x, a1.x, a2.x, a3.x, h, h2, h3));
        attribute->y = static_cast<float>(catmullRomComponent(a0.y, a1.y, a2.y, a3.y, h, h2, h3));
        attribute->z = static_cast<float>(catmullRomComponent(a0.z, a1.z, a2.z, a3.z, h, h2, h3));
    }
}

void SplinePath::computeArcLength() {
    const int n = usablePointCount();
    double total = 0.0;
    TaggedVec4 previous, current;
    // Sums chord lengths between the curve at integer parameters 0..n-1; for a closed path this
    // leaves out the span from point n-1 back to point 0.
    if (n > 0) evaluate(0.0f, &previous);
    for (int i = 1; i < n; ++i) {
        evaluate(static_cast<float>(i), &current);
        total += distance(previous, current);
        previous = current;
    }
    arcLength = total;
}

void SplinePath::resampleByArcLength(int sampleCount, int stepsPerSegment) {
    const int n = usablePointCount();
    // Needs at least four points. Negative or oversized sample counts and oversized tables return
    // with the path unchanged.
    if (n < 4 || stepsPerSegment < 1 || sampleCount < 0 || sampleCount > kMaxResampleCount) return;
    const int64_t tableSize = int64_t{stepsPerSegment} * n;
    if (tableSize > kMaxResampleTable) return;
    const int steps = stepsPerSegment;
    const int last = static_cast<int>(tableSize);

    // Cumulative length of the curve sampled at 1/steps parameter intervals.
    std::vector<float> table(static_cast<size_t>(last) + 1, 0.0f);
    TaggedVec4 previous, current;
    evaluate(0.0f, &previous);
    // With n = 10 and 3 steps, the table has 31 entries over the parameters 0, 1/3, ..., 10.
    for (int k = 0; k < last; ++k) {
        evaluate(static_cast<float>(k + 1) / static_cast<float>(steps), &current);
        table[k + 1] = static_cast<float>(double(table[k]) + distance(previous, current));
        previous = current;
    }
    const float length = table[last];

    std::vector<TaggedVec4> samples(static_cast<size_t>(sampleCount));
    int k = 0;  // targets grow with j, so the search resumes where the previous one ended
    for (int j = 0; j < sampleCount; ++j) {
        // Targets run from 0 up to one step short of the full length.
        const float target = static_cast<float>(j) / static_cast<float>(sampleCount) * length;
        while (k < last - 1 && !(table[k] <= target && target <= table[k + 1])) ++k;
        float d = table[k + 1] - table[k];
        // A flat interval is widened to 0.001 so that the division stays finite.
        if (!(d > 0.001f)) d = 0.001f;
        // Linear inversion inside the interval: with 3 steps, k = 6 and a target a quarter of the
        // way through, u = (0.25 + 6) / 3 ≈ 2.083.
        const float u =
            ((target - table[k]) / d + static_cast<float>(k)) / static_cast<float>(steps);
        evaluate(u, &samples[j]);
    }

    clear();
    points = samples;
    // The attributes become copies of the samples. clear has also reset mode to kCleared and
    // arcLength to 0, while closed is kept.
    attributes = std::move(samples);
    count = sampleCount;
}
