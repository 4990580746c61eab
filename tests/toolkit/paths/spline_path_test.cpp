/*
 * Tests SplinePath, a float control-point path that evaluates a Catmull-Rom curve at parameter t:
 * the whole part of t picks the segment and the fraction h is the position along it. The helpers
 * catmullRom, makePath, expectNear and distance give reference values in double precision and
 * compare points with them. The tests cover default fields, passing through control points,
 * clamped ends on open paths and wrapped ends on closed ones, and robustness on tiny, empty or
 * over-counted paths. They also cover clamped point and attribute access, attribute evaluation by
 * mode, arc length, resampling by arc length, and assign. Each path fills points and sets count
 * before any call, because count is a field kept apart from points.size().
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "toolkit/paths/spline_path.h"

namespace {

// Straightforward Catmull-Rom between p1 and p2, in double.
TaggedVec4 catmullRom(const TaggedVec4& p0, const TaggedVec4& p1, const TaggedVec4& p2,
                      const TaggedVec4& p3, double h) {
    // One coordinate at a time: a, b, d and e are the components of p0 to p3, the tangents at b
    // and d are half the span of their neighbours, and the Hermite basis mixes them. At h = 0 only
    // b's weight is 1; at h = 1 the weights are 0, 0, 1 and 0, so the result is d.
    auto c = [h](double a, double b, double d, double e) {
        const double m1 = 0.5 * (d - a), m2 = 0.5 * (e - b);
        const double h2 = h * h, h3 = h2 * h;
        return (2 * h3 - 3 * h2 + 1) * b + (h3 - 2 * h2 + h) * m1 + (-2 * h3 + 3 * h2) * d +
               (h3 - h2) * m2;
    };
    // Computed in double and narrowed to float only at the end, so the reference carries no
    // single-precision rounding from the middle of the formula.
    return makeVec(float(c(p0.x, p1.x, p2.x, p3.x)), float(c(p0.y, p1.y, p2.y, p3.y)),
                   float(c(p0.z, p1.z, p2.z, p3.z)));
}

// Point i sits at angle 0.7 i, with x stretched by 10% per index and z = 0.3 i² − 2 i, so no three
// segments look alike. For example, i = 0 gives (1, 0, 0) and i = 1 gives (1.1 cos 0.7, sin 0.7,
// −1.7).
SplinePath makePath(int n, bool closed) {
    SplinePath path;
    for (int i = 0; i < n; ++i) {
        const double a = 0.7 * i;
        path.points.push_back(makeVec(float(std::cos(a) * (1 + 0.1 * i)), float(std::sin(a)),
                                      float(0.3 * i * i - 2.0 * i)));
    }
    // count is set by hand to match the pushed points; the evaluation code reads it as a separate
    // field.
    path.count = n;
    path.closed = closed;
    return path;
}

// A tolerance of 0.0 turns each EXPECT_NEAR into an exact equality check.
void expectNear(const TaggedVec4& a, const TaggedVec4& b, double tolerance = 1e-4) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Differences are widened to double before squaring so the comparison adds no float rounding of
// its own.
double distance(const TaggedVec4& a, const TaggedVec4& b) {
    return std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y) +
                     double(a.z - b.z) * (a.z - b.z));
}

// A default-constructed path is closed, in kCleared mode, with no points and zero arc length; the
// mode constructor changes only the mode.
TEST(SplinePathTest, NewPathIsEmptyClosedAndCleared) {
    SplinePath path;
    EXPECT_TRUE(path.points.empty());
    EXPECT_TRUE(path.closed);
    EXPECT_EQ(path.count, 0);
    EXPECT_EQ(path.mode, SplinePathMode::kCleared);
    EXPECT_EQ(path.arcLength, 0.0);
    EXPECT_EQ(SplinePath(SplinePathMode::kTraced).mode, SplinePathMode::kTraced);
}

// At a whole t the fraction h is 0, so the Hermite basis keeps only p1, which is points[i]. This
// holds on both open and closed paths, end points included.
TEST(SplinePathTest, PassesThroughEveryControlPoint) {
    for (bool closed : {false, true}) {
        const SplinePath path = makePath(10, closed);
        for (int i = 0; i < 10; ++i) {
            TaggedVec4 out;
            path.evaluate(float(i), &out);
            SCOPED_TRACE(testing::Message() << "closed " << closed << " i " << i);
            expectNear(out, path.points[i], 1e-5);
        }
    }
}

TEST(SplinePathTest, MiddleBranchMatchesReferenceOnOpenAndClosedPaths) {
    for (bool closed : {false, true}) {
        const SplinePath path = makePath(10, closed);
        const auto& p = path.points;
        // With whole parts 2 to 7, the neighbours i − 1 and i + 2 stay within 0..9, so neither
        // clamping nor wrapping applies and open and closed paths must agree. 7.9375 is 7 + 15/16,
        // exact in float.
        for (float t : {2.25f, 4.5f, 6.75f, 7.9375f}) {
            const int i = int(t);
            TaggedVec4 out;
            path.evaluate(t, &out);
            expectNear(out, catmullRom(p[i - 1], p[i], p[i + 1], p[i + 2], t - i));
        }
    }
}

TEST(SplinePathTest, OpenPathEndsClampNeighboursAndCopyEndPointsWhole) {
    SplinePath path = makePath(10, false);
    // Tag 2 marks the end points, so a result carrying tag 2 was copied from them whole rather
    // than interpolated.
    path.points[9].tag = 2;
    path.points[0].tag = 2;
    const auto& p = path.points;
    TaggedVec4 out{1, 0, 0, 0};
    // 10.5 lies past the last index 9, so the output is point 9 exactly, tag included.
    path.evaluate(10.5f, &out);
    EXPECT_EQ(out.tag, 2);
    expectNear(out, p[9], 0.0);
    out = TaggedVec4{};
    // Below 0 the output is point 0 exactly, tag included.
    path.evaluate(-0.2f, &out);
    EXPECT_EQ(out.tag, 2);
    expectNear(out, p[0], 0.0);
    // From the last point to itself, the start tangent taken from points 8 and 9.
    out = TaggedVec4{};
    path.evaluate(9.5f, &out);
    // Tag 1, unlike point 9's tag of 2, shows this value is computed inside the last segment
    // rather than copied.
    EXPECT_EQ(out.tag, 1);
    expectNear(out, catmullRom(p[8], p[9], p[9], p[9], 0.5));
    // First segment: previous neighbour clamped to point 0.
    path.evaluate(0.5f, &out);
    // Segment 0 of an open path has no point before it, so p[0] serves as its own previous
    // neighbour.
    expectNear(out, catmullRom(p[0], p[0], p[1], p[2], 0.5));
}

// In a closed four-point path, segment 3 runs from p3 back to p0 with neighbours p2 and p1,
// segment 0 takes p3 as its previous neighbour, and segment 2 takes p0 as its far neighbour.
TEST(SplinePathTest, ClosedPathWrapsAroundItsEnds) {
    const SplinePath four = makePath(4, true);
    const auto& p = four.points;
    TaggedVec4 out;
    four.evaluate(3.5f, &out);
    expectNear(out, catmullRom(p[2], p[3], p[0], p[1], 0.5));
    four.evaluate(0.5f, &out);
    expectNear(out, catmullRom(p[3], p[0], p[1], p[2], 0.5));
    four.evaluate(2.25f, &out);
    expectNear(out, catmullRom(p[1], p[2], p[3], p[0], 0.25));
}

TEST(SplinePathTest, ClosedEndsUseTheSinglePrecisionShiftedParameter) {
    // 0.3 + 200000 in single precision keeps 1/64 steps: h becomes 19/64.
    const SplinePath path = makePath(20, true);
    const auto& p = path.points;
    TaggedVec4 out;
    path.evaluate(0.3f, &out);
    expectNear(out, catmullRom(p[19], p[0], p[1], p[2], 19.0 / 64.0), 1e-5);
    // The exact h = 0.3 gives a point more than 1e-4 away, so the check above really tells the
    // shifted parameter apart from the exact one.
    EXPECT_GT(distance(out, catmullRom(p[19], p[0], p[1], p[2], 0.3)), 1e-4);
}

TEST(SplinePathTest, TinyAndEmptyPathsReadOnlyTheirPoints) {
    TaggedVec4 out{7, 1, 2, 3};
    SplinePath empty;
    // An empty path writes nothing: out keeps its tag 7 and x of 1.
    empty.evaluate(0.5f, &out);
    EXPECT_EQ(out.tag, 7);
    EXPECT_EQ(out.x, 1.0f);
    for (int n : {1, 2}) {
        for (bool closed : {true, false}) {
            const SplinePath path = makePath(n, closed);
            // Far-out values, NaN and both infinities on one- and two-point paths must all give
            // finite coordinates.
            for (float t : {-5.0f, -0.5f, 0.0f, 0.5f, 1.0f, 1.5f, 2.5f, 3.0f, 100.0f, NAN, INFINITY,
                            -INFINITY}) {
                path.evaluate(t, &out);
                EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z));
            }
        }
    }
    // A one-point closed path is that point everywhere.
    const SplinePath one = makePath(1, true);
    one.evaluate(0.4f, &out);
    expectNear(out, one.points[0], 0.0);
    // count larger than the stored points never reads past them.
    SplinePath overCounted = makePath(3, true);
    overCounted.count = 50;
    // 30.5 lies far beyond the three stored points; only a finite result is required.
    overCounted.evaluate(30.5f, &out);
    EXPECT_TRUE(std::isfinite(out.x));
}

// pointAt clamps its index into the stored points: −3 gives point 0 and 5 gives point 4 of five.
// attributeAt with no attributes gives the default attribute, and with a single attribute index 4
// clamps to that one. An empty path still hands back a point, whose tag is 1.
TEST(SplinePathTest, PointAndAttributeAccessClampAndDefault) {
    SplinePath path = makePath(5, false);
    EXPECT_EQ(path.pointAt(-3), &path.points[0]);
    EXPECT_EQ(path.pointAt(5), &path.points[4]);
    EXPECT_EQ(path.attributeAt(2)->x, kDefaultPathAttribute.x);
    path.attributes.push_back(makeVec(0.25f, 0, 0));
    EXPECT_EQ(path.attributeAt(4), &path.attributes[0]);
    SplinePath empty;
    EXPECT_EQ(empty.pointAt(3)->tag, 1);
}

TEST(SplinePathTest, EvaluateWithAttributesWrapsAndInterpolatesFromSweptMode) {
    SplinePath path = makePath(6, false);
    for (int i = 0; i < 6; ++i) path.attributes.push_back(makeVec(0.1f * (i + 1), 0, 0));
    const auto& p = path.points;
    const auto& a = path.attributes;
    TaggedVec4 position, attribute{1, -1, -1, -1};
    path.mode = SplinePathMode::kTraced;
    // In kTraced mode only the position is written; the attribute keeps its −1.
    path.evaluateWithAttributes(5.5f, &position, &attribute);
    expectNear(position, catmullRom(p[4], p[5], p[0], p[1], 0.5));  // wraps although open
    EXPECT_EQ(attribute.x, -1.0f);                                  // mode 1: untouched
    path.mode = SplinePathMode::kSwept;
    // In kSwept mode the attribute is interpolated from the same wrapped neighbours as the
    // position.
    path.evaluateWithAttributes(5.5f, &position, &attribute);
    EXPECT_NEAR(attribute.x, catmullRom(a[4], a[5], a[0], a[1], 0.5).x, 1e-6);

    SplinePath empty;
    position = attribute = TaggedVec4{};
    // An empty path writes the same fallback to both outputs: tag 1, x of 100 and y of 0.
    empty.evaluateWithAttributes(1.0f, &position, &attribute);
    for (const TaggedVec4& v : {position, attribute}) {
        EXPECT_EQ(v.tag, 1);
        EXPECT_EQ(v.x, 100.0f);
        EXPECT_EQ(v.y, 0.0f);
    }
    SplinePath one = makePath(1, true);
    position = attribute = TaggedVec4{3, 9, 9, 9};
    // A one-point path writes neither output, so both keep x = 9 rather than taking the point's x
    // of 1.
    one.evaluateWithAttributes(0.5f, &position, &attribute);
    EXPECT_EQ(position.x, 9.0f);
    EXPECT_EQ(attribute.x, 9.0f);
    // Swept mode without attributes falls back to the default radius.
    SplinePath bare = makePath(5, true);
    bare.mode = SplinePathMode::kSwept;
    bare.evaluateWithAttributes(1.5f, &position, &attribute);
    EXPECT_FLOAT_EQ(attribute.x, kDefaultPathAttribute.x);
}

TEST(SplinePathTest, ArcLengthOfStraightAndCircularPaths) {
    SplinePath empty;
    empty.arcLength = 5.0;
    // computeArcLength resets a stale value to 0 when there are no chords to sum; the one-point
    // path below gives 0 as well.
    empty.computeArcLength();
    EXPECT_EQ(empty.arcLength, 0.0);
    SplinePath one = makePath(1, false);
    one.computeArcLength();
    EXPECT_EQ(one.arcLength, 0.0);

    SplinePath line;
    // Ten equal steps of (0.5, 0.25) give 10 · hypot(0.5, 0.25), about 5.590.
    for (int i = 0; i < 11; ++i) line.points.push_back(makeVec(0.5f * i, 0.25f * i, 0.0f));
    line.count = 11;
    line.closed = false;
    line.computeArcLength();
    EXPECT_NEAR(line.arcLength, 10 * std::hypot(0.5, 0.25), 1e-5);

    // A closed circle: the open polyline through its control points (n - 1 chords).
    const int n = 48;
    const double r = 3.0;
    SplinePath circle;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        circle.points.push_back(makeVec(float(r * std::cos(a)), float(r * std::sin(a)), 0.0f));
    }
    circle.count = n;
    // closed is left at its default of true, yet the sum has only n − 1 chords: 47 · 2 · 3 ·
    // sin(π/48), about 18.44, against the full circumference 6π, about 18.85.
    circle.computeArcLength();
    EXPECT_NEAR(circle.arcLength, (n - 1) * 2 * r * std::sin(std::numbers::pi / n), 1e-4);
}

// Length of the curve over [0, end] measured on a fine polyline.
double fineLength(const SplinePath& path, float end) {
    double total = 0.0;
    TaggedVec4 a, b;
    path.evaluate(0.0f, &a);
    const int steps = 20000;
    for (int k = 1; k <= steps; ++k) {
        path.evaluate(end * float(k) / steps, &b);
        total += distance(a, b);
        a = b;
    }
    return total;
}

// s = 3 (i/11)^1.5, so the first gap in angle is about 0.082 rad and the last about 0.400 rad on
// the radius-4 arc, while z rises 0.1 per point.
SplinePath crowdedArc() {
    // Control points crowded toward one end of an arc (not so much that a segment overshoots).
    SplinePath path;
    for (int i = 0; i < 12; ++i) {
        const double s = std::pow(i / 11.0, 1.5) * 3.0;
        path.points.push_back(makeVec(float(4 * std::cos(s)), float(4 * std::sin(s)), 0.1f * i));
    }
    path.count = 12;
    path.closed = false;
    return path;
}

TEST(SplinePathTest, ResamplingGivesEqualSpacing) {
    // The spacing is as even as the length table is fine: within 0.3% with 400 steps per
    // control point, 3% with 40 steps, 20% with the 3 steps the scenes use.
    struct Case {
        int steps;
        double tolerance;
    };
    for (const Case c : {Case{400, 0.003}, Case{40, 0.03}, Case{3, 0.2}}) {
        SplinePath path = crowdedArc();
        const double total = fineLength(path, 12.0f);
        const int samples = 60;
        // Replaces the points with 60 samples spaced evenly along the curve, using c.steps
        // length-table steps per control point.
        path.resampleByArcLength(samples, c.steps);

        ASSERT_EQ(path.count, samples);
        ASSERT_EQ(path.points.size(), size_t(samples));
        EXPECT_EQ(path.mode, SplinePathMode::kCleared);
        EXPECT_EQ(path.arcLength, 0.0);
        EXPECT_FALSE(path.closed);
        ASSERT_EQ(path.attributes.size(), size_t(samples));
        // Each resampled attribute gets the x of its point.
        for (int j = 0; j < samples; ++j) EXPECT_EQ(path.attributes[j].x, path.points[j].x);

        // Spacing is total / samples, not total / (samples − 1): the 59 gaps are each about a 60th
        // of the length, so the samples stop one gap short of the end, which is the sum checked
        // below.
        const double expected = total / samples;
        double sum = 0.0;
        for (int j = 1; j < samples; ++j) {
            const double d = distance(path.points[j - 1], path.points[j]);
            sum += d;
            EXPECT_NEAR(d, expected, c.tolerance * expected)
                << c.steps << " steps, between samples " << j - 1 << " and " << j;
        }
        EXPECT_NEAR(sum, total * (samples - 1) / samples, 0.01 * total);
    }
}

TEST(SplinePathTest, ResamplingRefusesSmallPathsAndBadCounts) {
    struct Case {
        int points;
        int samples;
        int steps;
    };
    // Refused cases: too few points (3, or 0 where 8 is accepted), zero or negative steps, and a
    // negative sample count.
    for (const Case c :
         {Case{3, 10, 3}, Case{8, 10, 0}, Case{8, 10, -2}, Case{8, -1, 3}, Case{0, 10, 3}}) {
        SplinePath path = makePath(c.points, true);
        path.mode = SplinePathMode::kTraced;
        path.arcLength = 2.0;
        // A copy of the whole path before the call, to compare count and points size afterwards.
        const SplinePath before = path;
        path.resampleByArcLength(c.samples, c.steps);
        EXPECT_EQ(path.count, before.count);
        EXPECT_EQ(path.points.size(), before.points.size());
        EXPECT_EQ(path.mode, SplinePathMode::kTraced);
        // A refused resample also leaves mode and arcLength as they were.
        EXPECT_EQ(path.arcLength, 2.0);
    }
}

// Six equal points give a curve of zero length; the ten samples must all land exactly on that
// point rather than turn non-finite.
TEST(SplinePathTest, ResamplingCollapsedPathStaysFinite) {
    SplinePath path;
    for (int i = 0; i < 6; ++i) path.points.push_back(makeVec(1, 2, 3));
    path.count = 6;
    path.resampleByArcLength(10, 3);
    ASSERT_EQ(path.count, 10);
    for (const TaggedVec4& p : path.points) expectNear(p, makeVec(1, 2, 3), 0.0);
}

// The copy constructor keeps arcLength, while assign takes count, closed, mode, attributes and
// points from the source but resets arcLength to 0.
TEST(SplinePathTest, AssignCopiesAllButArcLength) {
    SplinePath source = makePath(5, false);
    source.attributes.push_back(makeVec(1, 0, 0));
    source.mode = SplinePathMode::kTraced;
    source.arcLength = 9.0;
    SplinePath copy(source);
    EXPECT_EQ(copy.arcLength, 9.0);
    SplinePath target = makePath(9, true);
    target.arcLength = 4.0;
    target.assign(source);
    EXPECT_EQ(target.count, 5);
    EXPECT_FALSE(target.closed);
    EXPECT_EQ(target.mode, SplinePathMode::kTraced);
    EXPECT_EQ(target.arcLength, 0.0);
    EXPECT_EQ(target.attributes.size(), 1u);
    EXPECT_EQ(target.points[4].z, source.points[4].z);
}

}  // namespace
