// Tube rings shared between stations and the batch built from them: the rings are those of the
// per-station sweep, and the batch's triangles are the strips' triangles with their winding.

#include <gtest/gtest.h>

#include <cmath>

#include "toolkit/paths/tube_batch.h"
#include "toolkit/paths/tube_sweep.h"

namespace {

// Point i at (i, sin 0.4i, 0.3i) with radius 0.05 + 0.01i.
SplinePath curvedPath(int n) {
    SplinePath path;
    for (int i = 0; i < n; ++i) {
        path.points.push_back(makeVec(float(i), float(std::sin(0.4 * i)), float(0.3 * i)));
        path.attributes.push_back(makeVec(0.05f + 0.01f * i, 0.0f, 0.0f));
    }
    path.count = n;
    path.closed = false;
    return path;
}

// Exact float equality: the rings must hold the very values the per-station sweep computes.
bool same(const TaggedVec4& a, const TaggedVec4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Cross product of the xyz parts.
TaggedVec4 cross(const TaggedVec4& a, const TaggedVec4& b) {
    return makeVec(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

TEST(TubeRings, AreTheStationsRingsWithEachSharedByItsTwoStations) {
    const TaggedVec4 axis = makeVec(0.0f, 0.0f, 1.0f);
    const double start = 3.0, end = 9.4;
    const int segments = 12, sides = 5;
    // Two identical paths, one per build, so neither build runs on a path the other has already
    // swept into kSwept mode.
    SplinePath a = curvedPath(14), b = curvedPath(14);
    TubeMesh mesh;
    const int stations = buildTubeSweep(&a, &axis, &start, &end, segments, sides, &mesh);
    std::vector<TubeVertex> rings;
    ASSERT_EQ(buildTubeRings(&b, &axis, &start, &end, segments, sides, &rings), stations);
    EXPECT_EQ(b.mode, SplinePathMode::kSwept);
    // A ring has sides + 1 vertices, the last repeating the first, and there are stations + 1
    // rings because neighbouring stations share one.
    const int ring = sides + 1;
    ASSERT_EQ(rings.size(), size_t(stations + 1) * ring);
    const int strip = mesh.stripLength();
    for (int k = 0; k < ring; ++k) {
        // Ring 0 is station 0's first ring; ring s + 1 is station s's second.
        EXPECT_TRUE(same(rings[k].position, mesh.vertices[2 * k].position));
        EXPECT_TRUE(same(rings[k].normal, mesh.vertices[2 * k].normal));
        for (int s = 0; s < stations; ++s) {
            // Station s's strip interleaves its two rings: even slots hold the first ring and odd
            // slot 2k + 1 holds vertex k of the second.
            const TubeVertex& second = mesh.vertices[s * strip + 2 * k + 1];
            EXPECT_TRUE(same(rings[(s + 1) * ring + k].position, second.position));
            EXPECT_TRUE(same(rings[(s + 1) * ring + k].normal, second.normal));
        }
    }
    // A refused sweep appends nothing.
    const double zero = 0.0;
    // An end parameter of 0 is refused: 0 stations and the vector keeps its size.
    EXPECT_EQ(buildTubeRings(&b, &axis, &start, &zero, segments, sides, &rings), 0);
    EXPECT_EQ(rings.size(), size_t(stations + 1) * ring);
}

TEST(TubeBatch, TrianglesFaceOutwardAsTheStripsDoAndColoursGroup) {
    SplinePath path = curvedPath(12);
    TubeBatch batch;
    const TaggedVec4 axis = makeVec(0.0f, 1.0f, 0.0f);
    // Black is used twice, so the third sweep joins the first one's colour group rather than
    // opening a new one.
    const int black = batch.sweep(&path, axis, 2.0, 8.0, 10, 6, 0.0f, 0.0f, 0.0f);
    const int tip = batch.sweep(&path, axis, 7.0, 8.0, 1, 17, 0.5f, 0.2f, 0.1f);
    const int again = batch.sweep(&path, axis, 3.0, 5.0, 4, 6, 0.0f, 0.0f, 0.0f);
    // A sweep with no segments adds no stations and no colour group.
    EXPECT_EQ(batch.sweep(&path, axis, 3.0, 5.0, 0, 6, 1.0f, 1.0f, 1.0f), 0);  // no segments
    ASSERT_EQ(batch.colourCount(), 2);
    EXPECT_EQ(batch.colour(1)[0], 0.5f);
    EXPECT_EQ(batch.stationCount(), black + tip + again);
    // Each sweep adds stations + 1 shared rings: 7 vertices per ring for 6 sides and 18 for 17
    // sides.
    EXPECT_EQ(batch.vertexCount(), (black + 1) * 7 + (tip + 1) * 18 + (again + 1) * 7);
    // Each station adds two triangles per side, 6 indices per side: 36 per station with 6 sides.
    EXPECT_EQ(batch.indices(0).size(), size_t(black + again) * 6 * 6);
    EXPECT_EQ(batch.indices(1).size(), size_t(tip) * 17 * 6);
    // Every triangle turns counter-clockwise seen from outside: its normal by the vertex order
    // points the way of its vertices' ring normals.
    const std::vector<TubeVertex>& v = batch.vertices();
    for (int g = 0; g < batch.colourCount(); ++g) {
        const std::vector<uint32_t>& idx = batch.indices(g);
        for (size_t i = 0; i < idx.size(); i += 3) {
            const TubeVertex &p = v[idx[i]], &q = v[idx[i + 1]], &r = v[idx[i + 2]];
            // The winding normal from the edge vectors must point the same way as the sum of the
            // three vertex normals.
            const TaggedVec4 n = cross(q.position - p.position, r.position - p.position);
            const TaggedVec4 outward = p.normal + q.normal + r.normal;
            EXPECT_GT(n.dot(outward), 0.0) << "group " << g << " triangle " << i / 3;
        }
    }
    // clear empties both the vertices and the colour groups.
    batch.clear();
    EXPECT_EQ(batch.vertexCount(), 0);
    EXPECT_EQ(batch.colourCount(), 0);
}

}  // namespace
