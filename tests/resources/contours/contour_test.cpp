/*
 * Checks the contour file format and its tessellation without GL. Lists written by
 * writeContourLists and writeContourFrames must read back unchanged. Every truncated prefix and
 * each hostile count or depth must be refused, with the file name quoted and the reason given.
 * mapContourPoint must scale by 1/30000 and round depth through float. ContourTessellator, fed
 * shapes and a CaptureSink, must emit one closed list per shape with areas that follow a positive
 * winding rule, and no list at all when any shape fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "resources/contours/contour_file.h"
#include "resources/contours/contour_tessellator.h"
#include "tests/resources/contours/contour_capture.h"

namespace {

// 30000 file units map to 1.0, so a side of 3000 is 0.1 and a square of that side has area 0.01.
constexpr double kUnit = 1.0 / 30000.0;  // one file unit, mapped

// Exact comparison: shape and polygon counts, every point, and depths with ==, so a NaN depth
// would never match.
bool sameShapes(const std::vector<ContourShape>& a, const std::vector<ContourShape>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t s = 0; s < a.size(); ++s) {
        if (a[s].polygons.size() != b[s].polygons.size()) return false;
        for (std::size_t p = 0; p < a[s].polygons.size(); ++p) {
            const ContourPolygon& x = a[s].polygons[p];
            const ContourPolygon& y = b[s].polygons[p];
            if (x.depth != y.depth || x.points.size() != y.points.size()) return false;
            for (std::size_t i = 0; i < x.points.size(); ++i) {
                if (x.points[i].x != y.points[i].x || x.points[i].y != y.points[i].y) return false;
            }
        }
    }
    return true;
}

// Covers the int16 extremes −32768 and 32767, a negative depth, and an empty shape between two
// full ones.
std::vector<ContourShape> sampleShapes() {
    std::vector<ContourShape> shapes(3);
    shapes[0].polygons = {makeSquare(0, 0, 3000, 1.5),
                          makePolygon({{-32768, 32767}, {5, -7}, {0, 0}}, -2.0)};
    // shapes[1] has no polygons.
    shapes[2].polygons = {makeSquare(100, 200, 50, 0.25)};
    return shapes;
}

TEST(ContourFile, ShapeListsRoundTripThroughTheWriter) {
    const std::vector<ContourShape> shapes = sampleShapes();
    // The header is three int32 words. Each shape adds a 4-byte polygon count, each polygon adds
    // 12 bytes (an int32 point count and a float64 depth), and each point adds 4 bytes (two
    // int16). A square's points are 16 bytes and a triangle's 12.
    const std::vector<uint8_t> bytes = writeContourLists(shapes);
    // 12 header bytes; shapes: 4 + (12 + 16) + (12 + 12), 4, 4 + (12 + 16).
    EXPECT_EQ(bytes.size(), 12u + 56u + 4u + 32u);
    std::vector<ContourShape> read;
    std::string error;
    ASSERT_TRUE(readContourLists(bytes, "textures//f.txt", &read, &error)) << error;
    EXPECT_TRUE(sameShapes(read, shapes));
}

TEST(ContourFile, FramedFilesRoundTripFrameByFrame) {
    ContourAnimation animation;
    animation.frameCount = 3;
    animation.listsPerFrame = 2;
    for (int f = 0; f < 3; ++f) {
        for (int i = 0; i < 2; ++i) {
            ContourShape shape;
            // Frame f, list i is a square at (f × 1000, i × 1000) with side 500 + f + i and depth
            // f + 0.5i. The fourth shape (f = 1, i = 1) has side 502, so its second corner has x =
            // 1000 + 502.
            shape.polygons = {makeSquare(f * 1000, i * 1000, 500 + f + i, f + 0.5 * i)};
            animation.shapes.push_back(shape);
        }
    }
    const std::vector<uint8_t> bytes = writeContourFrames(animation);
    // Frame count first, then two unused words, then lists per frame.
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[12], 2);
    ContourAnimation read;
    std::string error;
    ASSERT_TRUE(readContourFrames(bytes, "meshes/output5.txt", &read, &error)) << error;
    EXPECT_EQ(read.frameCount, 3);
    EXPECT_EQ(read.listsPerFrame, 2);
    EXPECT_TRUE(sameShapes(read.shapes, animation.shapes));
    // Frame 1 list 1 is the fourth shape in the file.
    EXPECT_EQ(read.shapes[3].polygons[0].points[1].x, 1000 + 502);
}

TEST(ContourFile, EveryTruncationIsRefusedNamingTheFile) {
    const std::vector<uint8_t> lists = writeContourLists(sampleShapes());
    // Two frames of one list each, using shapes 0 and 2 of the sample.
    ContourAnimation animation{2, 1, {sampleShapes()[0], sampleShapes()[2]}};
    const std::vector<uint8_t> frames = writeContourFrames(animation);
    // Every prefix length from 0, the empty input, up to one byte short is refused.
    for (std::size_t n = 0; n < lists.size(); ++n) {
        std::vector<ContourShape> shapes;
        std::string error;
        EXPECT_FALSE(readContourLists(std::span(lists.data(), n), "cut.txt", &shapes, &error)) << n;
        EXPECT_NE(error.find("\"cut.txt\""), std::string::npos) << error;
    }
    for (std::size_t n = 0; n < frames.size(); ++n) {
        ContourAnimation read;
        std::string error;
        EXPECT_FALSE(readContourFrames(std::span(frames.data(), n), "cut.txt", &read, &error)) << n;
        EXPECT_NE(error.find("\"cut.txt\""), std::string::npos) << error;
    }
}

TEST(ContourFile, HostileCountsAndNumbersAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        bool framed;
        std::vector<double> values;  // int32 words, except where `depthAt` says a float64
        int depthAt;                 // index of the one float64 value, or -1
        const char* fault;
    };
    // Lists: h1 h2 listCount | polygonCount | pointCount depth | points...
    const Case cases[] = {
        {"negative list count", false, {0, 0, -1}, -1, "negative shape count"},
        {"huge list count", false, {0, 0, 2147483647, 0}, -1, "more than the rest"},
        {"negative polygon count", false, {0, 0, 1, -3}, -1, "negative polygon count"},
        {"huge polygon count", false, {0, 0, 1, 100000000}, -1, "more than the rest"},
        {"pool overflow", false, {0, 0, 1, 1, 8193, 0}, 5, "8193 points, more than 8192"},
        {"negative point count", false, {0, 0, 1, 1, -1, 0}, 5, "negative point count"},
        {"short points", false, {0, 0, 1, 1, 1000, 0, 0}, 5, "more than the rest"},
        {"nan depth", false, {0, 0, 1, 1, 0, nan}, 5, "depth is not a finite number"},
        {"infinite depth", false, {0, 0, 1, 1, 0, -inf}, 5, "depth is not a finite number"},
        {"negative frames", true, {-1, 0, 0, 1}, -1, "negative frame count"},
        {"negative lists per frame", true, {1, 0, 0, -1}, -1, "negative lists-per-frame"},
        {"frame product beyond int32", true, {65536, 0, 0, 65536, 0}, -1, "shape count 4294967296"},
        {"frame product beyond the file",
         true,
         {2147483647, 0, 0, 2147483647},
         -1,
         "more than the rest"},
    };
    // For example, "frame product beyond int32" writes 65536 frames, two unused words, then 65536
    // lists per frame. Their product, 4294967296, exceeds int32 and is reported with that value.
    // "pool overflow" asks for 8193 points in one polygon.
    for (const Case& c : cases) {
        ContourFileWriter writer;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            if (int(i) == c.depthAt)
                writer.putFloat64(c.values[i]);
            else
                writer.putInt32(static_cast<int32_t>(c.values[i]));
        }
        // Room for many small records after the header, so only the counts are at fault.
        for (int i = 0; i < 64; ++i) writer.putInt16(0);
        std::string error;
        bool ok = false;
        if (c.framed) {
            ContourAnimation animation;
            // The outputs are pre-filled (frameCount 7, or two shapes), so the checks show that a
            // refused read leaves them untouched.
            animation.frameCount = 7;
            ok = readContourFrames(writer.bytes(), "meshes/outputh.txt", &animation, &error);
            EXPECT_EQ(animation.frameCount, 7) << c.name;
        } else {
            std::vector<ContourShape> shapes(2);
            ok = readContourLists(writer.bytes(), "meshes/outputh.txt", &shapes, &error);
            EXPECT_EQ(shapes.size(), 2u) << c.name;
        }
        EXPECT_FALSE(ok) << c.name;
        EXPECT_NE(error.find("\"meshes/outputh.txt\""), std::string::npos)
            << c.name << ": " << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
    }
}

TEST(ContourFile, AnEmptyAnimationIsAValidFile) {
    ContourAnimation animation;
    // Zero frames of five lists means 0 × 5 = 0 shapes. The file is accepted and lists per frame
    // is still read.
    animation.frameCount = 0;
    animation.listsPerFrame = 5;
    ContourAnimation read;
    std::string error;
    ASSERT_TRUE(readContourFrames(writeContourFrames(animation), "e.txt", &read, &error)) << error;
    EXPECT_EQ(read.listsPerFrame, 5);
    EXPECT_TRUE(read.shapes.empty());
}

TEST(ContourPointMapping, ScalesByOneThirtyThousandthAndRoundsDepthThroughFloat) {
    // x and y are multiplied by the double 3.3333333333333335e-5. z is depth × zScale × 0.014,
    // rounded to float, which for (1/3, 2.0) is about 0.00933.
    const auto corner = mapContourPoint(ContourPoint{30000, -30000}, 0.0, 1.0);
    EXPECT_NEAR(corner[0], 1.0, 1e-15);
    EXPECT_NEAR(corner[1], -1.0, 1e-15);
    EXPECT_EQ(corner[2], 0.0);
    const auto p = mapContourPoint(ContourPoint{7, -32768}, 1.0 / 3.0, 2.0);
    EXPECT_EQ(p[0], 7.0 * 3.3333333333333335e-5);
    EXPECT_EQ(p[1], -32768.0 * 3.3333333333333335e-5);
    const double z = 1.0 / 3.0 * 2.0 * 0.014;
    EXPECT_EQ(p[2], double(static_cast<float>(z)));
    EXPECT_NE(p[2], z);  // the depth went through float
}

class TessellationTest : public ::testing::Test {
  protected:
    // init must succeed before tessellate is used, and each test gets its own tessellator.
    void SetUp() override { ASSERT_TRUE(tessellator.init()); }

    // Wraps one shape in a vector and expects exactly one list. If none came, it returns an empty
    // CapturedList, so later checks fail instead of indexing an empty vector.
    CapturedList tessellateOne(const ContourShape& shape, double zScale = 1.0) {
        CaptureSink sink;
        std::string error;
        const std::vector<ContourShape> shapes{shape};
        EXPECT_TRUE(tessellator.tessellate(shapes, zScale, &sink, "t.txt", &error)) << error;
        EXPECT_EQ(sink.lists.size(), 1u);
        return sink.lists.empty() ? CapturedList{} : sink.lists[0];
    }

    ContourTessellator tessellator;
};

TEST_F(TessellationTest, SquareFillsItsAreaAtItsDepth) {
    ContourShape shape;
    shape.polygons = {makeSquare(0, 0, 3000, 2.5)};
    const CapturedList list = tessellateOne(shape);
    EXPECT_TRUE(list.closed);
    // A 3000-unit square comes out as two triangles totalling (3000/30000)² = 0.01, all at z =
    // float(2.5 × 0.014).
    EXPECT_EQ(trianglesOf(list).size(), 2u);
    EXPECT_NEAR(areaOf(list), 0.01, 1e-12);
    const double z = double(static_cast<float>(2.5 * 1.0 * 0.014));
    for (const Triangle& t : trianglesOf(list)) {
        for (const auto& v : t) EXPECT_EQ(v[2], z);
    }
}

TEST_F(TessellationTest, PositiveWindingLeavesAReversedInnerLoopOpenAndFillsASameWayOne) {
    // One contour: the outer square anticlockwise, a slit in, the inner square, the slit out.
    ContourShape hole;
    hole.polygons = {makePolygon({{0, 0},
                                  {6000, 0},
                                  {6000, 6000},
                                  {0, 6000},
                                  {0, 0},
                                  {2000, 2000},
                                  {2000, 4000},
                                  {4000, 4000},
                                  {4000, 2000},
                                  {2000, 2000}})};
    ContourShape doubled;
    doubled.polygons = {makePolygon({{0, 0},
                                     {6000, 0},
                                     {6000, 6000},
                                     {0, 6000},
                                     {0, 0},
                                     {2000, 2000},
                                     {4000, 2000},
                                     {4000, 4000},
                                     {2000, 4000},
                                     {2000, 2000}})};
    // The outer loop is 0.2² = 0.04. The inner loop, (1/15)² ≈ 0.00444, runs clockwise, giving
    // winding 1 − 1 = 0 inside it, so the hole leaves about 0.03556.
    const double outer = std::pow(6000 * kUnit, 2), inner = std::pow(2000 * kUnit, 2);
    EXPECT_NEAR(areaOf(tessellateOne(hole)), outer - inner, 1e-12);
    // Inside the inner loop the winding number is 2: positive, so filled.
    EXPECT_NEAR(areaOf(tessellateOne(doubled)), outer, 1e-12);
}

TEST_F(TessellationTest, BowTieFillsOnlyItsPositiveLobeThroughACrossingVertex) {
    // A -> B crosses C -> D at (1500, 1500). The loop A X D has area 2.25e6 square units
    // (anticlockwise), the loop X B C 20.25e6 (clockwise); the larger sets the orientation.
    ContourShape bowTie;
    bowTie.polygons = {makePolygon({{0, 0}, {6000, 6000}, {6000, -3000}, {0, 3000}})};
    const CapturedList list = tessellateOne(bowTie);
    // 20.25e6 square units / 30000² = 0.0225. Requiring every vertex to have x ≥ 1500 units
    // excludes the small lobe, and the crossing point must appear as an emitted vertex.
    EXPECT_NEAR(areaOf(list), 20.25e6 * kUnit * kUnit, 1e-12);
    bool crossingEmitted = false;
    for (const Triangle& t : trianglesOf(list)) {
        for (const auto& v : t) {
            crossingEmitted |=
                std::fabs(v[0] - 1500 * kUnit) < 1e-12 && std::fabs(v[1] - 1500 * kUnit) < 1e-12;
            EXPECT_GE(v[0], 1500 * kUnit - 1e-12);  // nothing of the small lobe
        }
    }
    EXPECT_TRUE(crossingEmitted);
}

TEST_F(TessellationTest, PolygonsOfOneShapeGoToOneListAndEmptyShapesGiveEmptyLists) {
    std::vector<ContourShape> shapes(3);
    // Two 0.01 squares at different depths land in one list as 0.02. The empty shape still opens
    // and closes a list with no primitives, and the 30000-unit square gives 1.0.
    shapes[0].polygons = {makeSquare(0, 0, 3000), makeSquare(6000, 0, 3000, 1.0)};
    shapes[2].polygons = {makeSquare(0, 0, 30000)};
    CaptureSink sink;
    std::string error;
    ASSERT_TRUE(tessellator.tessellate(shapes, 1.0, &sink, "t.txt", &error)) << error;
    ASSERT_EQ(sink.lists.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sink.lists[i].shapeIndex, i);
        EXPECT_TRUE(sink.lists[i].closed);
    }
    EXPECT_NEAR(areaOf(sink.lists[0]), 0.02, 1e-12);
    EXPECT_TRUE(sink.lists[1].primitives.empty());
    EXPECT_NEAR(areaOf(sink.lists[2]), 1.0, 1e-12);
}

TEST_F(TessellationTest, FilesThatCannotBeTessellatedReachNoList) {
    // A star polygon {1001/500} crosses itself about half a million times.
    ContourPolygon star;
    for (int i = 0; i < 1001; ++i) {
        // Vertex i lies at angle 2π × ((500 i) mod 1001) / 1001 on a circle of radius 20000 units,
        // rounded to int16.
        const double a = 2.0 * M_PI * double((i * 500) % 1001) / 1001.0;
        star.points.push_back(ContourPoint{int16_t(std::lround(20000 * std::cos(a))),
                                           int16_t(std::lround(20000 * std::sin(a)))});
    }
    struct Case {
        const char* name;
        ContourPolygon polygon;
        double zScale;
        const char* fault;
    };
    const Case cases[] = {
        {"self-crossings", star, 1.0, "too many self-crossings"},
        {"depth beyond float", makeSquare(0, 0, 10, 1e300), 1.0, "depth out of range"},
        {"z scale beyond float", makeSquare(0, 0, 10, 1.0), 1e300, "depth out of range"},
    };
    for (const Case& c : cases) {
        std::vector<ContourShape> shapes(2);
        shapes[0].polygons = {makeSquare(0, 0, 100)};
        shapes[1].polygons = {c.polygon};
        CaptureSink sink;
        std::string error;
        EXPECT_FALSE(tessellator.tessellate(shapes, c.zScale, &sink, "textures//f2.txt", &error))
            << c.name;
        // The failing polygon sits in the second shape, after a valid one, so an empty sink shows
        // a failure anywhere stops the whole file before any list is emitted.
        EXPECT_TRUE(sink.lists.empty()) << c.name;
        EXPECT_NE(error.find("\"textures//f2.txt\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
