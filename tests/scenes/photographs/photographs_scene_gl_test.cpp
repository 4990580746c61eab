// The photographs scene drawn whole under a real window and pbuffer, from the build's generated
// asset tree (read only): it loads every photograph upright into its texture and every drawing into
// lists; frames across its span render without GL errors and with the stacks as they were, over a
// long run of frames too, and draw a fresh picture into the pass target and the window; it adds
// to the slot before it until that one finishes; it hands over at 36.7 s, drawing nothing; a
// photograph or drawing that cannot be read is reported and left out while the rest plays; and
// the photographs are compressed as the program's other compressed textures are.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "platform/asset_files.h"
#include "resources/engine_context.h"
#include "scenes/photographs/photograph_chain.h"
#include "scenes/photographs/photographs_assets.h"
#include "scenes/photographs/photographs_scene.h"
#include "tests/support/scene_gl_harness.h"
#include "tests/support/scene_gl_suite.h"
#include "tests/support/temp_folder.h"

namespace {

namespace chain = photograph_chain;
namespace assets = photographs_assets;

constexpr const char* kTree = PHOTOGRAPHS_TEST_TREE;
constexpr int kWidth = 320;
constexpr int kHeight = 180;

class PhotographsSceneGlTest : public SceneGlSuite<PhotographsScene> {
  protected:
    static void SetUpTestSuite() {
        openSuite(std::filesystem::path(kTree), "photographs", kWidth, kHeight);
        // Both blur programs.
        if (setupError_.empty()) requireCompiled({721, 723});
    }
    static void TearDownTestSuite() { closeSuite(); }

    // One frame of `scene` at local time t (reached by a zero step), slot 6 finished.
    FrameCheck frameAt(PhotographsScene* scene, double t, FrameState* fs) {
        fs->started[7] = 1;
        fs->finished[6] = 1;
        scene->localTime = t;
        double step = 0.0;
        return gl_.checkFrame([&] { scene->render(&step, &gl_.rc, ctx_, fs); });
    }
};

TEST_F(PhotographsSceneGlTest, InitLoadsEveryPhotographUprightAndEveryDrawing) {
    for (int list : {32001, 32003, 33001, 33002, 33003, 34001, 34002, 34003})
        EXPECT_NE(scene_->outlines.listName(list), 0u) << list;
    EXPECT_NE(ctx_->textureName(PhotographsScene::kPassTarget), 0u);
    for (int i = 0; i < chain::kCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(scene_->photographLoaded[i]);
        // The texture: 2048 x 1024, the picture in its lower-left region the right way up (the
        // texture's rows run bottom-up), black beyond it.
        const int id = PhotographsScene::kFirstPhotographId + i;
        glBindTexture(GL_TEXTURE_2D, ctx_->textureName(id));
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        ASSERT_EQ(w, chain::kTextureWidth);
        ASSERT_EQ(h, chain::kTextureHeight);
        std::vector<uint8_t> texels(size_t(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());

        std::string error;
        const cv::Mat file = cv::imread(resolveAssetPath(assets::kPhotographs[i], &error).string(),
                                        cv::IMREAD_COLOR);
        ASSERT_FALSE(file.empty());
        const chain::Region region = chain::pictureRegion(i);
        // Mean colours of a 4 x 4 grid of cells, in the texture and in the file.
        double worst = 0.0;
        for (int cy = 0; cy < 4; ++cy)
            for (int cx = 0; cx < 4; ++cx) {
                double tex[3] = {}, pic[3] = {};
                int n = 0, m = 0;
                for (int y = 0; y < region.height / 4; y += 3)
                    for (int x = 0; x < region.width / 4; x += 3) {
                        const int tx = cx * region.width / 4 + x;
                        const int ty = cy * region.height / 4 + y;  // from the bottom
                        const uint8_t* t = &texels[(size_t(ty) * w + tx) * 4];
                        for (int c = 0; c < 3; ++c) tex[c] += t[c];
                        ++n;
                    }
                const int fx0 = cx * file.cols / 4, fx1 = (cx + 1) * file.cols / 4;
                const int fy1 = file.rows - cy * file.rows / 4,
                          fy0 = file.rows - (cy + 1) * file.rows / 4;
                for (int y = fy0; y < fy1; y += 2)
                    for (int x = fx0; x < fx1; x += 2) {
                        const uint8_t* p = file.ptr<uint8_t>(y) + 3 * x;
                        for (int c = 0; c < 3; ++c) pic[c] += p[2 - c];  // blue first in OpenCV
                        ++m;
                    }
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(tex[c] / n - pic[c] / m));
            }
        EXPECT_LT(worst, 12.0);
        const uint8_t* beyond = &texels[(size_t(h - 1) * w + (w - 1)) * 4];
        EXPECT_EQ(beyond[0] + beyond[1] + beyond[2], 0);
        const uint8_t* above = &texels[(size_t(region.height + 4) * w + 10) * 4];
        EXPECT_EQ(above[0] + above[1] + above[2], 0);
    }
}

TEST_F(PhotographsSceneGlTest, FramesAcrossTheSpanRenderCleanlyAndShowAPicture) {
    ScenePictures previous;
    for (double t :
         {-1.0, 0.5, 2.0, 3.0, 6.0, 9.0, 12.5, 14.5, 16.0, 17.5, 20.0, 24.0, 28.0, 32.0, 36.6}) {
        SCOPED_TRACE(t);
        FrameState fs;
        const int framesBefore = scene_->frameCounter;
        markPictures();
        // The glow is built from this frame's picture from 1.5 s on, and left alone before.
        markGlowTargets({{1002, 128}});
        expectClean(frameAt(scene_, t, &fs));
        if (t > 1.5) {
            expectGlowTargetsDrawn({{1002, 128}});
        } else {
            EXPECT_EQ(targetMarkerTexels(readTableTexture(1002, 128), 128, 128, 128), 128 * 128)
                << "the glow target was built before 1.5 s";
        }
        EXPECT_EQ(scene_->frameCounter, framesBefore + 1);
        EXPECT_DOUBLE_EQ(fs.aux, t);
        EXPECT_EQ(ctx_->fieldOfViewOffset, 0.0);
        EXPECT_EQ(ctx_->quadResolution, 512);

        const ScenePictures now = freshPictures(previous);
        const PictureStats picture = pictureStats(now.pass, kWidth, kHeight, kWidth);
        const PictureStats screen = pictureStats(now.window, kWidth, kHeight, kWidth);
        EXPECT_EQ(drainErrors(), std::vector<GLenum>{});
        EXPECT_GT(picture.spread, 0.03);
        EXPECT_GT(picture.brightest, 0.5);
        EXPECT_GT(screen.spread, 0.03);
        previous = now;
    }
}

TEST_F(PhotographsSceneGlTest, AHundredAndTwentyFramesInARowKeepTheStacks) {
    // Through the dot, the photographs' arrival and the first cross-fades, at 60 frames a
    // second of the shared step.
    FrameState fs;
    fs.started[7] = 1;
    fs.finished[6] = 1;
    scene_->localTime = 15.7;
    scene_->rawClock = 18.0;
    const StackDepths before = stackDepths();
    for (int frame = 0; frame < 120; ++frame) {
        double step = 1.0 / 60.0;
        const FrameCheck check = gl_.checkFrame([&] { scene_->render(&step, &gl_.rc, ctx_, &fs); });
        ASSERT_TRUE(check.clean()) << "frame " << frame;
    }
    EXPECT_EQ(stackDepths(), before);
    EXPECT_GT(scene_->localTime, 16.4);
}

TEST_F(PhotographsSceneGlTest, ItAddsToTheSlotBeforeUntilThatOneFinishes) {
    // At -2.9 s the picture is black round a growing drawing: added to a green window, the
    // green stays; once slot 6 has finished, the window is cleared first.
    const auto greenAtCorner = [&](bool predecessorFinished) {
        glClearColor(0.0f, 0.5f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        FrameState fs;
        fs.started[7] = 1;
        fs.finished[6] = predecessorFinished ? 1 : 0;
        scene_->localTime = -2.9;
        double step = 0.0;
        scene_->render(&step, &gl_.rc, ctx_, &fs);
        const std::vector<uint8_t> window = gl_.readWindow();
        return int(window[(size_t(4) * kWidth + 4) * 4 + 1]);
    };
    EXPECT_GE(greenAtCorner(false), 120);
    EXPECT_LE(greenAtCorner(true), 10);
    EXPECT_EQ(drainErrors(), std::vector<GLenum>{});
}

TEST_F(PhotographsSceneGlTest, TheHandOverFrameDrawsNothingAndTheNextTouchesNothing) {
    FrameState fs;
    fs.finished[6] = 1;
    const int framesBefore = scene_->frameCounter;
    double step = 0.1;
    expectTheFinishingFrameDrawsNothing(&fs, 36.69, &step);
    EXPECT_EQ(scene_->frameCounter, framesBefore + 1);  // the hand-over frame is counted
}

TEST_F(PhotographsSceneGlTest, InThePreviewItPlaysInTheFirstSlot) {
    PhotographsScene* preview = scene_;
    const int ownSlot = preview->slot;
    preview->slot = 0;
    FrameState fs;
    fs.started[0] = 1;
    preview->localTime = 20.0;
    double step = 0.0;
    const int framesBefore = preview->frameCounter;
    const FrameCheck check = gl_.checkFrame([&] { preview->render(&step, &gl_.rc, ctx_, &fs); });
    preview->slot = ownSlot;
    EXPECT_TRUE(check.clean());
    EXPECT_EQ(preview->frameCounter, framesBefore + 1);
    EXPECT_GT(pictureStats(gl_.readWindow(), kWidth, kHeight, kWidth).spread, 0.03);
}

TEST_F(PhotographsSceneGlTest, AnUnreadablePhotographOrDrawingIsReportedAndLeftOut) {
    // The scene's files in a folder of their own, one photograph left out and one drawing cut
    // short.
    namespace fs = std::filesystem;
    const TempFolder broken("photographs-broken");
    for (const AssetFile& file : assets::kFiles) {
        std::string error;
        const fs::path from = resolveAssetPath(file.path, &error);
        ASSERT_FALSE(from.empty()) << error;
        const fs::path to = broken.path() / fs::relative(from, fs::path(kTree));
        fs::create_directories(to.parent_path());
        fs::copy_file(from, to);
    }
    fs::remove(broken.path() / "textures/image5.jpg");
    fs::resize_file(broken.path() / "textures/f2.txt", 40);
    setAssetRoot(broken.path());

    ::testing::internal::CaptureStderr();
    PhotographsScene scene;
    scene.init(ctx_);
    const std::string output = ::testing::internal::GetCapturedStderr();
    setAssetRoot(kTree);

    EXPECT_NE(output.find("Jpg: textures/image5.jpg\nmorvalent: asset file missing: "),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("Contours !: contour file \"textures//f2.txt\""), std::string::npos)
        << output;
    EXPECT_NE(output.find("morvalent: asset file unreadable: "), std::string::npos) << output;
    for (int i = 0; i < chain::kCount; ++i) EXPECT_EQ(scene.photographLoaded[i], i != 4) << i;
    EXPECT_EQ(scene.outlines.listName(34001), 0u);
    EXPECT_NE(scene.outlines.listName(33001), 0u);

    // It plays on without them, through the left-out photograph's cross-fades.
    for (double t : {10.0, 20.0, 21.5}) {
        FrameState state;
        EXPECT_TRUE(frameAt(&scene, t, &state).clean()) << t;
    }
    PhotographsScene::current = scene_;
}

// Level 0 of the texture `name` as tight RGB rows, bottom row first.
std::vector<uint8_t> rgbTexels(GLuint name, int width, int height) {
    std::vector<uint8_t> texels(size_t(width) * height * 3);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

TEST_F(PhotographsSceneGlTest, EveryPhotographIsCompressedAsTheOtherCompressedTexturesAre) {
    // The reference: the photograph resized to its region (linear), upright in the lower left
    // of a black texture, put through the driver's generic compression in a texture of the
    // test's own and read back decoded. The scene's texture holds exactly those texels, which
    // differ from the uncompressed picture.
    ASSERT_TRUE(ctx_->compressionSwitch);
    const int w = chain::kTextureWidth, h = chain::kTextureHeight;
    for (int i = 0; i < chain::kCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(scene_->photographLoaded[i]);
        std::string error;
        const cv::Mat file = cv::imread(resolveAssetPath(assets::kPhotographs[i], &error).string(),
                                        cv::IMREAD_COLOR);
        ASSERT_FALSE(file.empty()) << error;
        const chain::Region region = chain::pictureRegion(i);
        cv::Mat resized;
        cv::resize(file, resized, cv::Size(region.width, region.height), 0.0, 0.0,
                   cv::INTER_LINEAR);
        std::vector<uint8_t> plain(size_t(w) * h * 3, 0);
        for (int y = 0; y < region.height; ++y) {
            const uint8_t* row = resized.ptr<uint8_t>(region.height - 1 - y);
            for (int x = 0; x < region.width; ++x)
                for (int c = 0; c < 3; ++c)
                    plain[(size_t(y) * w + x) * 3 + c] = row[3 * x + 2 - c];  // blue first
        }
        GLuint reference = 0;
        glGenTextures(1, &reference);
        glBindTexture(GL_TEXTURE_2D, reference);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     plain.data());
        GLint compressed = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
        ASSERT_EQ(compressed, GL_TRUE);
        const std::vector<uint8_t> expected = rgbTexels(reference, w, h);
        glDeleteTextures(1, &reference);

        const std::vector<uint8_t> texels =
            rgbTexels(ctx_->textureName(PhotographsScene::kFirstPhotographId + i), w, h);
        EXPECT_NE(expected, plain);
        size_t differing = 0;
        for (size_t k = 0; k < texels.size(); ++k) differing += texels[k] != expected[k];
        EXPECT_EQ(differing, 0u);
    }
}

}  // namespace
