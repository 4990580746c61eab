// The photographs scene's files as the generator writes them: the nine photographs nest (the
// part of photograph i + 1 where photograph i lies is photograph i, made smaller), and the three
// drawings are shape lists the tessellator fills whole, their outlines behind the figures, the
// early drawing's rings around the point the view dives onto.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "platform/asset_files.h"
#include "resources/contours/contour_file.h"
#include "scenes/photographs/photograph_chain.h"
#include "scenes/photographs/photographs_assets.h"
#include "scenes/photographs/photographs_scene.h"
#include "tests/resources/contours/contour_capture.h"
#include "tools/assetgen/content/photographs/outline_drawings.h"

namespace {

namespace chain = photograph_chain;
namespace assets = photographs_assets;

// The scene's content as the generator wrote it into the build's tree.
class PhotographsContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::is_directory(PHOTOGRAPHS_TEST_TREE "/textures"))
            << "no asset tree";
        setAssetRoot(PHOTOGRAPHS_TEST_TREE);
    }

    static cv::Mat photograph(int i) {
        std::string error;
        return cv::imread(resolveAssetPath(assets::kPhotographs[i], &error).string(),
                          cv::IMREAD_COLOR);
    }
    static std::vector<ContourShape> shapes(const char* file) {
        std::vector<uint8_t> bytes;
        std::vector<ContourShape> out;
        std::string error;
        EXPECT_TRUE(readAssetBytes(file, &bytes, &error)) << error;
        EXPECT_TRUE(readContourLists(bytes, file, &out, &error)) << error;
        return out;
    }
};

// Mean absolute difference per channel level between photograph `inner` made smaller and the
// part of the next one where the chain puts it (its outer three pixels left out: the painting
// blends them), with that part moved by `shift` of its width.
double nestingDifference(const cv::Mat& inner, const cv::Mat& outer, const chain::Area& area,
                         double shift) {
    const double x0 = (area.left + shift * area.width) * outer.cols;
    const double y0 = (1.0 - area.bottom - area.height) * outer.rows;
    const double width = area.width * outer.cols, height = area.height * outer.rows;
    // Averaged down to about the part's size, then placed on the outer picture's pixels.
    cv::Mat smaller;
    cv::resize(inner, smaller, cv::Size(int(std::lround(width)), int(std::lround(height))), 0.0,
               0.0, cv::INTER_AREA);
    const double sx = width / smaller.cols, sy = height / smaller.rows;
    const cv::Mat place =
        (cv::Mat_<double>(2, 3) << sx, 0.0, x0 + 0.5 * sx - 0.5, 0.0, sy, y0 + 0.5 * sy - 0.5);
    cv::Mat placed;
    cv::warpAffine(smaller, placed, place, outer.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT);
    constexpr int kInset = 3;
    const cv::Rect part(int(std::ceil(x0)) + kInset, int(std::ceil(y0)) + kInset,
                        int(width) - 2 * kInset - 1, int(height) - 2 * kInset - 1);
    cv::Mat difference;
    cv::absdiff(outer(part), placed(part), difference);
    const cv::Scalar mean = cv::mean(difference);
    return (mean[0] + mean[1] + mean[2]) / 3.0;
}

TEST_F(PhotographsContentTest, EachPhotographLiesInsideTheNextWhereTheChainPutsIt) {
    for (int i = 0; i + 1 < chain::kCount; ++i) {
        SCOPED_TRACE(assets::kPhotographs[i]);
        const cv::Mat inner = photograph(i), outer = photograph(i + 1);
        ASSERT_FALSE(inner.empty());
        ASSERT_FALSE(outer.empty());
        // The files have their pictures' shapes.
        const chain::Region region = chain::pictureRegion(i + 1);
        EXPECT_NEAR(double(outer.cols) / outer.rows, double(region.width) / region.height, 0.01);
        const chain::Area area = chain::nestedArea(i);
        // In place, only the JPEG coding of the two files differs; three pixels off (a
        // hundredth of its width) or a fifth of its width off, the pictures disagree.
        const double inPlace = nestingDifference(inner, outer, area, 0.0);
        EXPECT_LT(inPlace, 3.5);
        EXPECT_GT(nestingDifference(inner, outer, area, 0.01), 1.5 * inPlace);
        EXPECT_GT(nestingDifference(inner, outer, area, 0.2), 4.0 * inPlace);
    }
}

TEST_F(PhotographsContentTest, ThePhotographsArePicturesNotFlatFields) {
    for (int i = 0; i < chain::kCount; ++i) {
        const cv::Mat picture = photograph(i);
        ASSERT_FALSE(picture.empty()) << i;
        cv::Scalar mean, deviation;
        cv::meanStdDev(picture, mean, deviation);
        EXPECT_GT(deviation[0] + deviation[1] + deviation[2], 30.0) << i;
        EXPECT_GT(mean[0] + mean[1] + mean[2], 150.0) << i;
    }
}

// Twice the signed area of a polygon, in file units.
double twiceArea(const ContourPolygon& polygon) {
    double sum = 0.0;
    const std::size_t n = polygon.points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ContourPoint a = polygon.points[i], b = polygon.points[(i + 1) % n];
        sum += double(a.x) * b.y - double(b.x) * a.y;
    }
    return sum;
}

TEST_F(PhotographsContentTest, DrawingsAreFilledWholeWithTheirOutlinesBehind) {
    for (const char* file : {assets::kFigure, assets::kSecondFigure, assets::kEarlyDrawing}) {
        SCOPED_TRACE(file);
        const std::vector<ContourShape> list = shapes(file);
        ASSERT_GE(list.size(), 4u);
        for (int s : {1, 3}) EXPECT_FALSE(list[size_t(s)].polygons.empty()) << s;
        double polygonArea[4] = {};
        for (std::size_t s = 0; s < list.size(); ++s)
            for (const ContourPolygon& p : list[s].polygons) {
                ASSERT_GE(p.points.size(), 3u);
                ASSERT_LE(p.points.size(), size_t(kMaxContourPoints));
                EXPECT_GT(twiceArea(p), 0.0);  // counter-clockwise: positive winding fills it
                if (s < 4) polygonArea[s] += 0.5 * twiceArea(p);
                // The outline lies behind the figure: a larger depth is farther from the view.
                EXPECT_EQ(p.depth, s == 1 || s == 2 ? 0.0 : 1.0);
            }
        // Tessellated, each shape covers the whole area of its polygons.
        ContourTessellator tessellator;
        ASSERT_TRUE(tessellator.init());
        CaptureSink sink;
        std::string error;
        ASSERT_TRUE(tessellator.tessellate(list, 1.0, &sink, file, &error)) << error;
        ASSERT_EQ(sink.lists.size(), list.size());
        const double k = 1.0 / 30000.0;
        for (int s = 0; s < 4; ++s)
            EXPECT_NEAR(areaOf(sink.lists[size_t(s)]), polygonArea[s] * k * k,
                        1e-3 * polygonArea[s] * k * k + 1e-12)
                << s;
        // The outline is larger than the figure it surrounds.
        EXPECT_GT(polygonArea[3], polygonArea[1] + polygonArea[2]);
    }
}

TEST_F(PhotographsContentTest, TheEarlyDrawingsRingsSurroundThePointTheViewDivesOnto) {
    // Where the camera looks, in the drawing's plane, while the view narrows from 5 s to 11 s.
    for (double t = 5.0; t <= 11.0; t += 0.5) {
        const CameraPose pose = PhotographsScene::cameraAt(t);
        const double x = pose.centre.y, y = -pose.centre.x;  // undo the draw's quarter turn
        EXPECT_LT(std::hypot(x - kPupil.x, y - kPupil.y), 0.008) << t;
    }
    // The lines hold points on the smallest ring's two edges round the pupil.
    const std::vector<ContourShape> list = shapes(assets::kEarlyDrawing);
    ASSERT_GE(list.size(), 2u);
    int onInner = 0, onOuter = 0;
    for (const ContourPolygon& p : list[1].polygons)
        for (const ContourPoint q : p.points) {
            const double x = -q.y / 30000.0, y = 0.7 * q.x / 30000.0;
            const double r = std::hypot(x - kPupil.x, y - kPupil.y);
            onInner += std::fabs(r - 0.0095) < 0.0002;
            onOuter += std::fabs(r - 0.011) < 0.0002;
        }
    EXPECT_GE(onInner, 40);
    EXPECT_GE(onOuter, 40);
}

}  // namespace
