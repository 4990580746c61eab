/*
 * Tests buildTubeSweep, which turns a SplinePath with radius attributes into a TubeMesh of
 * stations between a start and an end parameter. Each station is a triangle strip that pairs two
 * rings of sides + 1 vertices, the last repeating the first. The sweep helper fixes the axis to z
 * and passes the range by pointer. The tests check station counts, the ring angle tables read
 * after a sweep, ring placement on control points, the fit between neighbouring stations, refused
 * or clamped requests, and finite output past the path ends. A sweep leaves the path in kSwept
 * mode.
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "toolkit/paths/tube_sweep.h"

namespace {

// A gently curving open path along x with radius 0.1 * (i + 1) at point i.
SplinePath makeTubePath(int n) {
    SplinePath path;
    for (int i = 0; i < n; ++i) {
        // A small sine in y bends the path gently, so the tangent, and with it the ring frame,
        // changes along x.
        path.points.push_back(makeVec(float(i), float(0.2 * std::sin(0.5 * i)), 0.0f));
        path.attributes.push_back(makeVec(0.1f * (i + 1), 0.0f, 0.0f));
    }
    path.count = n;
    path.closed = false;
    return path;
}

double length(const TaggedVec4& v) {
    return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
}

// start and end are taken by value so their addresses can be passed to buildTubeSweep.
int sweep(SplinePath* path, double start, double end, int segments, int sides, TubeMesh* mesh) {
    const TaggedVec4 axis = makeVec(0, 0, 1);
    return buildTubeSweep(path, &axis, &start, &end, segments, sides, mesh);
}

TEST(TubeSweepTest, StationCountsFollowSegmentsAndEndFraction) {
    SplinePath path = makeTubePath(12);
    TubeMesh mesh;
    EXPECT_EQ(sweep(&path, 0.0, 10.0, 20, 6, &mesh), 20);
    // 20 stations of two rings, each ring 6 sides + 1 closing vertex: 280 vertices.
    EXPECT_EQ(mesh.vertices.size(), size_t(20 * 2 * 7));
    EXPECT_EQ(path.mode, SplinePathMode::kSwept);
    // int(20 + 0.5 * 20 / 10.5) = 20
    EXPECT_EQ(sweep(&path, 0.0, 10.5, 20, 6, &mesh), 20);
    // int(10 + 0.9 * 10 / 1.9) = 14
    EXPECT_EQ(sweep(&path, 0.0, 1.9, 10, 3, &mesh), 14);
    // 14 stations of two rings of 3 + 1 vertices: 112.
    EXPECT_EQ(mesh.vertices.size(), size_t(14 * 2 * 4));
}

TEST(TubeSweepTest, RingTablesHoldTheRingAngles) {
    SplinePath path = makeTubePath(8);
    TubeMesh mesh;
    sweep(&path, 0.0, 6.0, 6, 5, &mesh);
    for (int k = 0; k <= 5; ++k) {
        // The tables hold the angle −2πk/sides for k = 0..sides, so they run clockwise and entry 5
        // comes back to the start.
        const double angle = -2.0 * std::numbers::pi / 5 * k;
        EXPECT_NEAR(tubeRingSines[k], std::sin(angle), 1e-6);
        EXPECT_NEAR(tubeRingCosines[k], std::cos(angle), 1e-6);
    }
}

TEST(TubeSweepTest, RingsAtWholeParametersSitOnControlPointsWithTheirRadius) {
    SplinePath path = makeTubePath(12);
    TubeMesh mesh;
    // step 0.5: ring A of even stations is at a whole parameter.
    ASSERT_EQ(sweep(&path, 0.0, 10.0, 20, 8, &mesh), 20);
    const int strip = mesh.stripLength();
    for (int station = 0; station < 20; station += 2) {
        const int point = station / 2;
        const TaggedVec4 centre = path.points[point];
        TaggedVec4 next, radius;
        // The sample half a step ahead gives the direction the ring must lie across.
        path.evaluateWithAttributes(float(point) + 0.5f, &next, &radius);
        TaggedVec4 tangent = next - centre;
        tangent.normalize();
        // Even strip slots hold ring A, the station's first ring.
        for (int k = 0; k < strip; k += 2) {
            const TubeVertex& v = mesh.vertices[station * strip + k];
            const TaggedVec4 offset = v.position - centre;
            // The distance from the centre equals that point's radius attribute, 0.1 (p + 1).
            EXPECT_NEAR(length(offset), path.attributes[point].x, 1e-5);
            EXPECT_NEAR(length(v.normal), 1.0, 1e-5);
            // The ring lies across the direction to the next sample.
            EXPECT_NEAR(v.normal.dot(tangent), 0.0, 1e-5);
            // The normal points from the axis to the vertex.
            EXPECT_NEAR(offset.dot(v.normal), path.attributes[point].x, 1e-5);
        }
        // The strip closes the ring: last pair repeats the first.
        const TubeVertex& first = mesh.vertices[station * strip];
        const TubeVertex& last = mesh.vertices[station * strip + strip - 2];
        EXPECT_NEAR(length(first.position - last.position), 0.0, 1e-5);
    }
}

TEST(TubeSweepTest, RingBOfAStationMeetsRingAOfTheNext) {
    SplinePath path = makeTubePath(10);
    TubeMesh mesh;
    const int stations = sweep(&path, 1.0, 8.0, 14, 4, &mesh);
    const int strip = mesh.stripLength();
    for (int s = 0; s + 1 < stations; ++s) {
        for (int k = 0; k < strip; k += 2) {
            const TaggedVec4 b = mesh.vertices[s * strip + k + 1].position;
            const TaggedVec4 a = mesh.vertices[(s + 1) * strip + k].position;
            // Same centre and radius; the frames differ only by the direction used.
            EXPECT_NEAR(length(b - a), 0.0, 0.25);
        }
    }
}

TEST(TubeSweepTest, DegenerateRequestsAreRefusedOrClamped) {
    struct Case {
        int points;
        double start;
        double end;
        int segments;
        int sides;
        int expectedStations;
        int expectedSides;
    };
    const Case cases[] = {
        {8, 0.0, 6.0, 6, 0, 0, 0},                 // no sides
        {8, 0.0, 6.0, 6, -3, 0, 0},                // negative sides
        {8, 0.0, 6.0, 0, 4, 0, 4},                 // no segments
        {8, 0.0, 0.0, 6, 4, 0, 4},                 // end parameter 0
        {8, NAN, 6.0, 6, 4, 0, 4},                 // not a number
        {8, 0.0, INFINITY, 6, 4, 0, 4},            // infinite end
        {8, 0.0, 1e300, 6, 4, 0, 4},               // far beyond any index
        {0, 0.0, 6.0, 6, 4, 0, 4},                 // empty path
        {1, 0.0, 6.0, 6, 4, 0, 4},                 // one point
        {8, 0.0, 6.0, 3, 5000, 3, kMaxTubeSides},  // sides beyond the tables
    };
    for (const Case& c : cases) {
        SplinePath path = makeTubePath(c.points);
        TubeMesh mesh;
        const int stations = sweep(&path, c.start, c.end, c.segments, c.sides, &mesh);
        EXPECT_EQ(stations, c.expectedStations) << c.points << " " << c.sides;
        EXPECT_EQ(mesh.sides, c.expectedSides);
        // Even a refused sweep leaves exactly stations × stripLength vertices, which is none.
        EXPECT_EQ(mesh.vertices.size(), size_t(stations) * mesh.stripLength());
        for (const TubeVertex& v : mesh.vertices) EXPECT_TRUE(std::isfinite(v.position.x));
    }
}

TEST(TubeSweepTest, SweepBeyondThePathEndsStaysFinite) {
    SplinePath path = makeTubePath(6);
    path.attributes.clear();  // default radius
    TubeMesh mesh;
    // The range −3 to 12.3 runs past both ends of the six points, and with no attributes the
    // default radius applies.
    const int stations = sweep(&path, -3.0, 12.3, 31, 3, &mesh);
    EXPECT_GT(stations, 0);
    for (const TubeVertex& v : mesh.vertices) {
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) &&
                    std::isfinite(v.position.z));
    }
}

}  // namespace
