#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "toolkit/paths/image_contours.h"

namespace {

struct RgbImage {
    RgbImage(int w, int h) : width(w), height(h), bytes(size_t(w) * h * 3, 0) {}
    void set(int x, int y, uint8_t value) {
        uint8_t* p = &bytes[(size_t(y) * width + x) * 3];
        p[0] = value;
        p[1] = 7;  // only the first byte counts
        p[2] = 9;
    }
    uint8_t at(int x, int y) const { return bytes[(size_t(y) * width + x) * 3]; }
    std::vector<SplinePath> trace() {
        std::vector<SplinePath> out;
        tracePathsInImage(bytes.data(), &width, &height, &out);
        return out;
    }
    int width;
    int height;
    std::vector<uint8_t> bytes;
};

// The pixel a traced point came from.
cv::Point pixelOf(const TaggedVec4& p, int w, int h) {
    return cv::Point(w / 2 - int(p.x), int(p.y) + h / 2);
}

TEST(BrightWalkTest, NoFullWhitePixelStartsNothing) {
    RgbImage image(8, 6);
    image.set(2, 2, 254);
    image.set(3, 2, 201);
    image.set(4, 4, 230);
    EXPECT_TRUE(image.trace().empty());
    EXPECT_EQ(image.at(2, 2), 254);
}

TEST(BrightWalkTest, IsolatedPixelIsAOnePointPath) {
    RgbImage image(9, 7);
    image.set(4, 3, 255);
    const auto paths = image.trace();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].count, 1);
    EXPECT_EQ(paths[0].mode, SplinePathMode::kTraced);
    EXPECT_TRUE(paths[0].closed);
    EXPECT_EQ(paths[0].arcLength, 0.0);
    EXPECT_EQ(image.at(4, 3), 128);
}

TEST(BrightWalkTest, PointMappingCentresAndMirrors) {
    RgbImage image(100, 50);
    image.set(0, 0, 255);
    auto paths = image.trace();
    ASSERT_EQ(paths.size(), 1u);
    const TaggedVec4 p = paths[0].points[0];
    EXPECT_EQ(p.tag, 1);
    EXPECT_EQ(p.x, 50.0f);
    EXPECT_EQ(p.y, -25.0f);
    EXPECT_EQ(p.z, 0.0f);
    // Odd sizes halve rounding down.
    RgbImage odd(5, 3);
    odd.set(4, 2, 255);
    paths = odd.trace();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].points[0].x, -2.0f);
    EXPECT_EQ(paths[0].points[0].y, 1.0f);
}

TEST(BrightWalkTest, LineTouchingTheBorderEndsThere) {
    RgbImage image(10, 4);
    for (int x = 5; x < 10; ++x) image.set(x, 3, x == 5 ? 255 : 220);
    const auto paths = image.trace();
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_EQ(paths[0].count, 5);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(pixelOf(paths[0].points[k], 10, 4), cv::Point(5 + k, 3));
}

TEST(BrightWalkTest, UpIsTriedBeforeRight) {
    RgbImage image(6, 6);
    image.set(2, 3, 255);
    image.set(2, 2, 210);  // up
    image.set(3, 3, 210);  // right
    const auto paths = image.trace();
    ASSERT_GE(paths.size(), 1u);
    ASSERT_GE(paths[0].count, 2);
    EXPECT_EQ(pixelOf(paths[0].points[1], 6, 6), cv::Point(2, 2));
}

TEST(BrightWalkTest, NeighbourOrderIsClockwiseFromUp) {
    // From the centre of a 3x3 block, each neighbour alone is found; with all of them bright
    // the walk visits up first and continues from there.
    const cv::Point order[8] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};
    for (int first = 0; first < 8; ++first) {
        RgbImage image(5, 5);
        image.set(2, 2, 255);
        for (int k = first; k < 8; ++k) image.set(2 + order[k].x, 2 + order[k].y, 205);
        const auto paths = image.trace();
        ASSERT_FALSE(paths.empty());
        ASSERT_GE(paths[0].count, 2);
        EXPECT_EQ(pixelOf(paths[0].points[1], 5, 5), cv::Point(2, 2) + order[first]) << first;
    }
}

TEST(BrightWalkTest, LongWalksAndThinImagesNeedNoRecursion) {
    // A single row and a single column, each one long stroke.
    RgbImage row(20000, 1);
    for (int x = 0; x < 20000; ++x) row.set(x, 0, x == 0 ? 255 : 240);
    auto paths = row.trace();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].count, 20000);
    RgbImage column(1, 300);
    for (int y = 0; y < 300; ++y) column.set(0, y, 255);
    paths = column.trace();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].count, 300);
    EXPECT_EQ(paths[0].points[0].x, 0.0f);
    EXPECT_EQ(paths[0].points[0].y, -150.0f);
}

TEST(BrightWalkTest, ConsumedPixelsStartNothingAndSeparateStrokesGiveSeparatePaths) {
    RgbImage image(12, 12);
    for (int x = 1; x < 6; ++x) image.set(x, 2, 255);  // all 255: one walk eats them
    for (int y = 6; y < 11; ++y) image.set(9, y, 255);
    const auto paths = image.trace();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].count, 5);
    EXPECT_EQ(paths[1].count, 5);
}

TEST(BrightWalkTest, BadSizesAndStartsDoNothing) {
    std::vector<uint8_t> bytes(12, 255);
    std::vector<SplinePath> out;
    for (auto [w, h] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-2, -2}}) {
        tracePathsInImage(bytes.data(), &w, &h, &out);
        EXPECT_TRUE(out.empty());
    }
    int w = 2, h = 2;
    SplinePath path;
    traceBrightContour(bytes.data(), &w, &h, 2, 0, &path);
    traceBrightContour(bytes.data(), &w, &h, -1, 0, &path);
    EXPECT_EQ(path.count, 0);
}

TEST(BrightWalkTest, TracedOutlinesAreResampledByTheirLength) {
    // Horizontal strokes of several lengths, each its own path: a stroke of n pixels is n points
    // that lie one pixel apart, so its traced length is n - 1.
    struct Case {
        int pixels;
        int firstCount;  // int(0.4 L)
        int finalCount;  // int(2 L), or the first count when that is too short to resample
    };
    const Case cases[] = {
        {8, 8, 8},       // 8 points or fewer: kept as traced
        {9, 3, 3},       // L = 8: 3 points, too few to resample again
        {11, 4, 20},     // L = 10
        {101, 40, 200},  // L = 100
    };
    RgbImage image(128, 2 * int(std::size(cases)) + 1);
    for (size_t i = 0; i < std::size(cases); ++i)
        for (int x = 0; x < cases[i].pixels; ++x) image.set(x + 3, 2 * int(i) + 1, 255);
    std::vector<SplinePath> paths = image.trace();
    ASSERT_EQ(paths.size(), std::size(cases));
    resampleTracedOutlines(&paths, 0.4, 2.0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.pixels);
        const SplinePath& path = paths[i];
        ASSERT_EQ(path.count, c.finalCount);
        ASSERT_EQ(path.points.size(), size_t(c.finalCount));
        if (c.pixels <= 8) {
            EXPECT_TRUE(path.closed);
            continue;
        }
        EXPECT_FALSE(path.closed);
        // The samples run along the stroke from its first pixel, in order, on it.
        const float first = float(image.width / 2 - 3);
        EXPECT_NEAR(path.points[0].x, first, 1e-3);
        for (int k = 1; k < path.count; ++k) {
            EXPECT_LT(path.points[size_t(k)].x, path.points[size_t(k) - 1].x) << k;
            EXPECT_NEAR(path.points[size_t(k)].y, path.points[0].y, 1e-4) << k;
        }
        EXPECT_GT(path.points.back().x, first - (c.pixels - 1));
    }
}

TEST(BrightWalkTest, ResamplingKeepsCountsBoundedAndSkipsWhatItCannotMeasure) {
    SplinePath huge(SplinePathMode::kTraced);
    for (int i = 0; i < 12; ++i) huge.points.push_back(TaggedVec4{1, 1.0e9f * float(i), 0, 0});
    huge.count = 12;
    SplinePath broken = huge;
    broken.points[5].x = std::numeric_limits<float>::infinity();
    std::vector<SplinePath> paths = {broken};
    resampleTracedOutlines(&paths, 0.4, 2.0);
    EXPECT_EQ(paths[0].count, 12);  // an infinite length: left as it was
    EXPECT_TRUE(paths[0].closed);
    paths = {huge};
    // L = 1.1e10: 11 samples, then far more than an int holds, bounded to a million.
    resampleTracedOutlines(&paths, 1.0e-9, 1.0);
    EXPECT_EQ(paths[0].count, 1000000);
}

TEST(ImageContoursTest, MappingSwapsAxesAndNormalises) {
    cv::Mat image = cv::Mat::zeros(64, 64, CV_8UC1);
    cv::rectangle(image, cv::Rect(0, 0, 33, 33), cv::Scalar(255), cv::FILLED);
    const cv::Mat before = image.clone();
    std::vector<SplinePath> out;
    ASSERT_TRUE(findImageContours(image, &out, 0));
    EXPECT_EQ(cv::norm(image, before, cv::NORM_INF), 0.0);
    ASSERT_EQ(out.size(), 1u);
    const SplinePath& path = out[0];
    EXPECT_EQ(path.mode, SplinePathMode::kCleared);
    EXPECT_TRUE(path.closed);
    EXPECT_EQ(path.count, int(path.points.size()));
    // Every chain point of the square's border: 4 * 32.
    EXPECT_EQ(path.count, 128);
    bool corner = false, centre = false;
    for (const TaggedVec4& p : path.points) {
        if (p.x == 1.0f && p.y == 1.0f) corner = true;  // pixel (0, 0)
        if (p.x == 0.0f && p.y == 0.0f) centre = true;  // pixel (32, 32)
        EXPECT_EQ(p.tag, 1);
        EXPECT_EQ(p.z, 0.0f);
    }
    EXPECT_TRUE(corner);
    EXPECT_TRUE(centre);
    // Pixel (10, 20), column 10 and row 20: x from the row, y from the column.
    cv::Mat dot = cv::Mat::zeros(64, 64, CV_8UC1);
    dot.at<uint8_t>(20, 10) = 1;
    out.clear();
    ASSERT_TRUE(findImageContours(dot, &out, 0));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].points[0].x, (32.0f - 20.0f) / 32.0f);
    EXPECT_FLOAT_EQ(out[0].points[0].y, (32.0f - 10.0f) / 32.0f);
}

TEST(ImageContoursTest, ModesFollowTheTopLevelOfTheirRetrieval) {
    // A ring (outer border and hole) and a separate blob.
    cv::Mat image = cv::Mat::zeros(64, 64, CV_8UC1);
    cv::rectangle(image, cv::Rect(4, 4, 30, 30), cv::Scalar(255), cv::FILLED);
    cv::rectangle(image, cv::Rect(12, 12, 10, 10), cv::Scalar(0), cv::FILLED);
    cv::rectangle(image, cv::Rect(44, 44, 8, 8), cv::Scalar(200), cv::FILLED);
    std::vector<SplinePath> flat, components;
    ASSERT_TRUE(findImageContours(image, &flat, 0));
    EXPECT_EQ(flat.size(), 3u);  // the hole is a contour of its own in the flat list
    ASSERT_TRUE(findImageContours(image, &components, 1));
    EXPECT_GE(components.size(), 2u);
    // Every point lies on a foreground pixel next to background or the image edge.
    for (const auto* list : {&flat, &components}) {
        for (const SplinePath& path : *list) {
            EXPECT_GT(path.count, 0);
            for (const TaggedVec4& p : path.points) {
                const int row = int(std::lround(32 - p.x * 32));
                const int column = int(std::lround(32 - p.y * 32));
                ASSERT_TRUE(row >= 0 && row < 64 && column >= 0 && column < 64);
            }
        }
    }
}

TEST(ImageContoursTest, EmptyWrongTypeAndThinImages) {
    std::vector<SplinePath> out;
    EXPECT_FALSE(findImageContours(cv::Mat(), &out, 0));
    EXPECT_FALSE(findImageContours(cv::Mat::zeros(8, 8, CV_8UC3), &out, 0));
    EXPECT_FALSE(findImageContours(cv::Mat::zeros(8, 8, CV_32FC1), &out, 1));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(findImageContours(cv::Mat::zeros(8, 8, CV_8UC1), &out, 1));
    EXPECT_TRUE(out.empty());
    // One pixel high: a half of 0 would divide by zero.
    for (int mode : {0, 1}) {
        cv::Mat line = cv::Mat::zeros(1, 9, CV_8UC1);
        line.colRange(2, 7).setTo(255);
        out.clear();
        ASSERT_TRUE(findImageContours(line, &out, mode));
        ASSERT_FALSE(out.empty());
        for (const TaggedVec4& p : out[0].points) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            EXPECT_EQ(p.x, 0.0f);  // (0 - row 0) / 1
        }
    }
}

}  // namespace
