// The loads a scene goes on without: a missing or unreadable image read through OpenCV, a
// missing or refused shape-list file and a missing, refused or oversized framed file each show the loaders' box naming the file and the report
// line, return empty-handed and leave the program running; a good image comes back whole. None of
// these cases reaches GL.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <regex>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "resources/contours/contour_file.h"
#include "resources/contours/contour_tessellator.h"
#include "resources/optional_loads.h"
#include "tests/resources/texture_test_support.h"

namespace {

class OptionalLoadsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setNonInteractive(true);
        assets.write("textures/good.jpg", encodeJpeg(makePattern(24, 16, 3, 5)));
        assets.write("textures/garbage.jpg", std::vector<uint8_t>(300, 0x5A));
        ContourShape square;
        square.polygons.push_back(
            ContourPolygon{0.0, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}});
        std::vector<uint8_t> shapes = writeContourLists({square, square});
        shapes.resize(shapes.size() - 6);  // the last polygon cut short
        assets.write("textures/cut.txt", shapes);
        // Three frames of two shapes: list numbers 0..5.
        ContourAnimation frames;
        frames.frameCount = 3;
        frames.listsPerFrame = 2;
        frames.shapes.assign(6, square);
        assets.write("textures/hand.txt", writeContourFrames(frames));
    }

    TempAssetRoot assets;
};

enum class Load { Image, Lists, Frames };

struct FailureCase {
    const char* what;
    const char* file;
    Load load;
    const char* box;   // regular expression for the box's line ("caption: text")
    const char* kind;  // "missing" or "unreadable"
};

TEST_F(OptionalLoadsTest, AFailedLoadShowsItsBoxNamesTheFileAndReturnsEmptyHanded) {
    const FailureCase cases[] = {
        {"image missing", "textures//photo.jpg", Load::Image, "Jpg: textures//photo\\.jpg",
         "missing"},
        {"image not a picture", "textures/garbage.jpg", Load::Image,
         "Jpg !: textures/garbage\\.jpg", "unreadable"},
        {"shape lists missing", "textures//f9.txt", Load::Lists,
         "  = Morvalent\\. KVT 2007 = - File is missing !: textures//f9\\.txt", "missing"},
        {"shape lists cut short", "textures/cut.txt", Load::Lists,
         "Contours !: contour file \"textures/cut\\.txt\": .+", "unreadable"},
        {"frames missing", "textures//handd.txt", Load::Frames,
         "  = Morvalent\\. KVT 2007 = - File is missing !: textures//handd\\.txt", "missing"},
        {"frames reaching another load's lists", "textures/hand.txt", Load::Frames,
         "Contours !: contour file \"textures/hand\\.txt\": 3 frames of 2 shapes .+",
         "unreadable"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        bool empty = false;
        int32_t listCount = -7, lists = -8;
        if (c.load == Load::Image) {
            empty = loadOptionalImage(c.file, 1).empty();
        } else if (c.load == Load::Lists) {
            ContourTessellator tessellator;
            empty = !loadOptionalContourLists(&tessellator, c.file, 33000, 1.0, &listCount);
            EXPECT_EQ(tessellator.listName(33000), 0u);
        } else {
            ContourTessellator tessellator;
            empty = !loadOptionalContourFrames(&tessellator, c.file, 0, 1.0, 5, &listCount,
                                               &lists);
            EXPECT_EQ(tessellator.listName(0), 0u);
        }
        const std::string output = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(empty);
        EXPECT_EQ(listCount, -7);
        EXPECT_EQ(lists, -8);
        const std::regex expected(std::string("(^|\n)") + c.box + "\nmorvalent: asset file " +
                                  c.kind + ": /.*\n$");
        EXPECT_TRUE(std::regex_search(output, expected)) << output;
    }
}

TEST_F(OptionalLoadsTest, AGoodImageComesBackWholeWithoutABox) {
    ::testing::internal::CaptureStderr();
    const cv::Mat colour = loadOptionalImage("textures//good.jpg", 1);
    const cv::Mat grey = loadOptionalImage("textures/good.jpg", 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(colour.cols, 24);
    EXPECT_EQ(colour.rows, 16);
    EXPECT_EQ(colour.channels(), 3);
    EXPECT_EQ(grey.channels(), 1);
}

}  // namespace
