// The loads a scene goes on without: a missing or unreadable image read through OpenCV and a
// missing or refused shape-list file each show the loaders' box naming the file and the report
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

// SetUp writes into a temporary asset root a good 24 x 16 colour JPEG and 300 bytes that are no
// picture. It also writes a list file of two squares cut 6 bytes short and an animation of 2
// frames of 2 lists cut 10 bytes short.
class OptionalLoadsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Boxes must not wait for a user; the tests read each box back from stderr as a "caption:
        // text" line.
        setNonInteractive(true);
        assets.write("textures/good.jpg", encodeJpeg(makePattern(24, 16, 3, 5)));
        assets.write("textures/garbage.jpg", std::vector<uint8_t>(300, 0x5A));
        ContourShape square;
        square.polygons.push_back(
            ContourPolygon{0.0, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}});
        std::vector<uint8_t> shapes = writeContourLists({square, square});
        shapes.resize(shapes.size() - 6);  // the last polygon cut short
        assets.write("textures/cut.txt", shapes);
        ContourAnimation animation;
        animation.frameCount = 2;
        animation.listsPerFrame = 2;
        animation.shapes = {square, square, square, square};
        std::vector<uint8_t> frames = writeContourFrames(animation);
        frames.resize(frames.size() - 10);  // the last frame cut short
        assets.write("meshes/cutframes.txt", frames);
    }

    TempAssetRoot assets;
};

// Picks which of the three optional loaders a case drives.
enum class Reader { Image, ContourLists, ContourFrames };

struct FailureCase {
    const char* what;
    const char* file;
    Reader reader;
    const char* box;   // regular expression for the box's line ("caption: text")
    const char* kind;  // "missing" or "unreadable"
};

TEST_F(OptionalLoadsTest, AFailedLoadShowsItsBoxNamesTheFileAndReturnsEmptyHanded) {
    // Paths with doubled slashes must appear in the box exactly as passed, and a missing file of
    // either contour kind gets the same caption.
    const FailureCase cases[] = {
        {"image missing", "textures//photo.jpg", Reader::Image, "Jpg: textures//photo\\.jpg",
         "missing"},
        {"image not a picture", "textures/garbage.jpg", Reader::Image,
         "Jpg !: textures/garbage\\.jpg", "unreadable"},
        {"shape lists missing", "textures//f9.txt", Reader::ContourLists,
         "  = Morvalent\\. KVT 2007 = - File is missing !: textures//f9\\.txt", "missing"},
        {"shape lists cut short", "textures/cut.txt", Reader::ContourLists,
         "Contours !: contour file \"textures/cut\\.txt\": .+", "unreadable"},
        {"frames missing", "meshes/none.txt", Reader::ContourFrames,
         "  = Morvalent\\. KVT 2007 = - File is missing !: meshes/none\\.txt", "missing"},
        {"frames cut short", "meshes/cutframes.txt", Reader::ContourFrames,
         "Contours !: contour file \"meshes/cutframes\\.txt\": .+", "unreadable"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        bool empty = false;
        // Out-of-range starting values show that a failed load leaves its count outputs unwritten.
        int32_t listCount = -7, listsPerFrame = -5;
        if (c.reader == Reader::Image) {
            empty = loadOptionalImage(c.file, 1).empty();
        } else {
            ContourTessellator tessellator;
            empty = c.reader == Reader::ContourLists
                        ? !loadOptionalContourLists(&tessellator, c.file, 33000, 1.0, &listCount)
                        : !loadOptionalContourFrames(&tessellator, c.file, 33000, 1.0, &listCount,
                                                     &listsPerFrame);
            // A failed contour load leaves no list name recorded under the id it was given.
            EXPECT_EQ(tessellator.listName(33000), 0u);
        }
        const std::string output = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(empty);
        EXPECT_EQ(listCount, -7);
        EXPECT_EQ(listsPerFrame, -5);
        // The box line must start a line and be followed by exactly one report line ending the
        // output, whose path is absolute.
        const std::regex expected(std::string("(^|\n)") + c.box + "\nmorvalent: asset file " +
                                  c.kind + ": /.*\n$");
        EXPECT_TRUE(std::regex_search(output, expected)) << output;
    }
}

TEST_F(OptionalLoadsTest, AGoodImageComesBackWholeWithoutABox) {
    ::testing::internal::CaptureStderr();
    // The doubled slash resolves too; flag 1 yields three channels and flag 0 one grey channel.
    const cv::Mat colour = loadOptionalImage("textures//good.jpg", 1);
    const cv::Mat grey = loadOptionalImage("textures/good.jpg", 0);
    // A good load shows no box and prints nothing at all.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(colour.cols, 24);
    EXPECT_EQ(colour.rows, 16);
    EXPECT_EQ(colour.channels(), 3);
    EXPECT_EQ(grey.channels(), 1);
}

}  // namespace
