/*
 * Writes contour files into a temporary asset root and loads them through ContourTessellator,
 * which compiles them into GL display lists. It then counts the pixels each list lights in a 64 by
 * 64 view of the unit square. The tests cover numbering lists from a chosen first number, and
 * frame files where list i of frame f takes number f × listsPerFrame + i. They also cover two
 * loads that both start at 0, and an end bound that refuses frames reaching it. Refused files must
 * compile nothing and take no GL list names, which is checked through the next name glGenLists
 * hands out.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/asset_files.h"
#include "resources/contours/contour_tessellator.h"
#include "tests/resources/contours/contour_capture.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/temp_asset_root.h"

namespace fs = std::filesystem;

namespace {

// Only the red byte of each RGBA pixel is looked at, and a value above 127 counts as lit.
int litPixels(const std::vector<uint8_t>& rgba) {
    int lit = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) lit += rgba[i] > 127;
    return lit;
}

// One square with its corner at the origin, at depth 10. With 30000 file units mapping to 1, a
// side of 15000 is 0.5, or 32 of the 64 pixels across.
ContourShape squareShape(int side) {
    ContourShape shape;
    shape.polygons = {makeSquare(0, 0, side, 10.0)};
    return shape;
}

class ContourListsGlTest : public ::testing::Test {
  protected:
    // A missing display fails the test here, before any asset directory is made under the
    // temporary root.
    void SetUp() override {
        ASSERT_TRUE(gl.ready()) << "no GL display (run under Xvfb)";
        fs::create_directories(root / "textures");
        fs::create_directories(root / "meshes");
    }
    // Writes the raw bytes to root/name, replacing any earlier file of that name.
    void writeAsset(const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream(root / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Pixels lit by one list of `tessellator`, the view being [0,1] x [0,1] on 64 x 64 pixels.
    int pixelsDrawnBy(const ContourTessellator& tessellator, int64_t number) {
        gl.beginFrame(0.0, 1.0, 0.0, 1.0);
        glColor3f(1.0f, 1.0f, 1.0f);
        glTranslatef(0.0f, 0.0f, -0.14f);  // the depth 10 maps to z 0.14
        // The number is looked up in this tessellator's own table, so the same number can draw
        // different lists in different tessellators.
        tessellator.callList(number);
        return litPixels(gl.readPixels());
    }

    GlTestContext gl{64, 64};
    TempAssetRoot assets;  // the asset root while the test runs
    // Members initialise in declaration order, so assets must stay declared before root, which
    // reads its path.
    const fs::path root = assets.path();
};

TEST_F(ContourListsGlTest, ShapeListsCompileIntoListsTheProgramAddressesByItsNumbers) {
    // Squares of side 0.5, 0.25 and nothing: 32 x 32 pixels, 16 x 16, none.
    writeAsset("textures/output3.txt",
               writeContourLists({squareShape(15000), squareShape(7500), ContourShape{}}));
    ContourTessellator tessellator;
    int32_t count = -1;
    std::string error;
    // Lists are numbered from 1000, so the three shapes become 1000, 1001 and 1002, and count
    // reports 3.
    ASSERT_TRUE(tessellator.loadContourLists("textures//output3.txt", &count, 1000, 1.0, &error))
        << error;
    EXPECT_EQ(count, 3);
    EXPECT_EQ(pixelsDrawnBy(tessellator, 1000), 32 * 32);
    EXPECT_EQ(pixelsDrawnBy(tessellator, 1001), 16 * 16);
    EXPECT_EQ(pixelsDrawnBy(tessellator, 1002), 0);
    EXPECT_TRUE(glIsList(tessellator.listName(1002)));  // compiled, though empty
    // Numbers just below and just above the loaded range have no list and give name 0.
    EXPECT_EQ(tessellator.listName(999), 0u);
    EXPECT_EQ(tessellator.listName(1003), 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ContourListsGlTest, FramesStartingAtListZeroAllCompileAndOverlappingLoadsDoNotClash) {
    ContourAnimation animation;
    animation.frameCount = 2;
    animation.listsPerFrame = 2;
    // Shapes are stored frame by frame. Frame 0 has sides 15000 and 3750, and frame 1 has 7500 and
    // 30000, which is 32, 8, 16 and 64 pixels across.
    animation.shapes = {squareShape(15000), squareShape(3750), squareShape(7500),
                        squareShape(30000)};
    writeAsset("textures/handd.txt", writeContourFrames(animation));
    writeAsset("meshes/outputh.txt", writeContourLists({squareShape(30000)}));

    ContourTessellator hand;
    int32_t frames = 0, perFrame = 0;
    std::string error;
    ASSERT_TRUE(hand.loadContourFrames("textures//handd.txt", &frames, &perFrame, 0, 1.0, &error))
        << error;
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(perFrame, 2);
    // Another load numbering its lists from 0 as well gets lists of its own.
    ContourTessellator other;
    int32_t count = 0;
    ASSERT_TRUE(other.loadContourLists("meshes/outputh.txt", &count, 0, 1.0, &error)) << error;

    // Number 0 maps to a real list name, since 0 means none, and to different GL names in the two
    // tessellators.
    EXPECT_NE(hand.listName(0), 0u);
    EXPECT_NE(hand.listName(0), other.listName(0));
    EXPECT_EQ(pixelsDrawnBy(hand, 0), 32 * 32);          // frame 0 list 0
    EXPECT_EQ(pixelsDrawnBy(hand, 1), 8 * 8);            // frame 0 list 1
    EXPECT_EQ(pixelsDrawnBy(hand, 2 * 1 + 0), 16 * 16);  // frame 1 list 0
    EXPECT_EQ(pixelsDrawnBy(hand, 2 * 1 + 1), 64 * 64);  // frame 1 list 1
    EXPECT_EQ(pixelsDrawnBy(other, 0), 64 * 64);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ContourListsGlTest, FramesThatWouldReachAnotherLoadsNumbersAreRefused) {
    // Three frames of two shapes from list 0 take the numbers 0..5.
    ContourAnimation animation;
    animation.frameCount = 3;
    animation.listsPerFrame = 2;
    animation.shapes.assign(6, squareShape(15000));
    writeAsset("textures/handd.txt", writeContourFrames(animation));
    struct Case {
        int64_t endList;
        bool loads;
    };
    // endList is the first number a load may not reach. A bound of 6 allows 0..5, while 5 or 0
    // refuses the load, and kNoListEnd lifts the bound.
    for (const Case c : {Case{6, true}, Case{5, false}, Case{0, false},
                         Case{ContourTessellator::kNoListEnd, true}}) {
        SCOPED_TRACE(c.endList);
        // A name taken just before the load. The check in the refused branch expects the next name
        // to be exactly one more, which holds only if the load took none.
        const GLuint before = glGenLists(1);
        ContourTessellator tessellator;
        int32_t frames = -1, perFrame = -1;
        std::string error;
        EXPECT_EQ(tessellator.loadContourFrames("textures//handd.txt", &frames, &perFrame, 0, 1.0,
                                                &error, c.endList),
                  c.loads)
            << error;
        if (c.loads) {
            EXPECT_EQ(frames, 3);
            // Number 5 is list 1 of frame 2, the last of 0..5, drawn as a 15000-unit square of 32
            // × 32 pixels.
            EXPECT_EQ(pixelsDrawnBy(tessellator, 5), 32 * 32);
        } else {
            EXPECT_NE(error.find("\"textures//handd.txt\""), std::string::npos) << error;
            EXPECT_EQ(frames, -1);
            EXPECT_EQ(tessellator.listName(0), 0u);
            EXPECT_EQ(glGenLists(1), before + 1);  // no names taken
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ContourListsGlTest, RefusedFilesCompileNothing) {
    std::vector<uint8_t> shortFile = writeContourLists({squareShape(100), squareShape(200)});
    // Cutting three bytes leaves the second shape short, so this file is refused while it is read.
    shortFile.resize(shortFile.size() - 3);
    writeAsset("textures/f.txt", shortFile);
    std::vector<ContourShape> crossed(2);
    crossed[0] = squareShape(100);
    // The second shape reads correctly, but its depth 1e300 cannot be tessellated. The first
    // shape's list must not be kept either.
    crossed[1].polygons = {makeSquare(0, 0, 10, 1e300)};
    writeAsset("textures/f3.txt", writeContourLists(crossed));

    const GLuint before = glGenLists(1);
    for (const char* file : {"textures//f.txt", "textures//f3.txt", "textures//missing.txt"}) {
        ContourTessellator tessellator;
        int32_t count = -1;
        std::string error;
        EXPECT_FALSE(tessellator.loadContourLists(file, &count, 33000, 1.0, &error)) << file;
        // Each refusal quotes the file name, leaves count at −1, leaves 33000 unbound, and takes
        // no list name.
        EXPECT_NE(error.find(std::string("\"") + file + "\""), std::string::npos) << error;
        EXPECT_EQ(count, -1);
        EXPECT_EQ(tessellator.listName(33000), 0u);
    }
    // No names were taken by the refused loads.
    const GLuint after = glGenLists(1);
    EXPECT_EQ(after, before + 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
