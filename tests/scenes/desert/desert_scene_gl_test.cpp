// The desert scene drawn whole under a real window and pbuffer, from its own generated assets:
// frames at several local times render without GL errors in either context, leave the matrix
// and attribute stacks as they found them, and draw a fresh picture into the pass target and the
// window; the frame that finishes still draws, and the call after it touches nothing.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shader_programs.h"
#include "resources/engine_context.h"
#include "scenes/desert/desert_scene.h"
#include "tests/support/scene_gl_harness.h"
#include "tests/support/scene_gl_suite.h"
#include "toolkit/render/pass_sizes.h"
#include "tools/assetgen/asset_table.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// One window, pbuffer and initialised scene for the whole suite, as in the demo.
class DesertSceneGlTest : public SceneGlSuite<DesertScene> {
  protected:
    static void SetUpTestSuite() {
        openSuite(contentProducers("desert"), "desert", kWidth, kHeight);
        // The dune pair and both blur programs.
        if (setupError_.empty()) requireCompiled({2, 3, 21, 23});
    }
    static void TearDownTestSuite() { closeSuite(); }
};

TEST_F(DesertSceneGlTest, FramesAtSeveralTimesRenderCleanlyAndShowAPicture) {
    const double dt = 0.02;
    ScenePictures previous;
    for (double t : {0.5, 4.0, 9.0, 12.5, 16.0, 19.5, 23.1}) {
        SCOPED_TRACE(t);
        FrameState fs;
        fs.started[0] = 1;
        scene_->localTime = t - dt;
        double step = dt;
        const int framesBefore = scene_->frameCounter;
        markPictures();
        // Both glows are built afresh from this frame's picture.
        markGlowTargets({{1002, 128}, {1003, 128}});
        expectClean(gl_.checkFrame([&] { scene_->render(&step, &gl_.rc, ctx_, &fs); }));
        expectGlowTargetsDrawn({{1002, 128}, {1003, 128}});
        EXPECT_EQ(step, dt);
        EXPECT_EQ(scene_->frameCounter, framesBefore + 1);
        EXPECT_DOUBLE_EQ(fs.aux, t);

        const ScenePictures now = freshPictures(previous);
        const PictureStats screen = pictureStats(now.window, kWidth, kHeight, kWidth);
        const PictureStats picture = pictureStats(now.pass, kWidth, kHeight, kWidth);
        EXPECT_EQ(drainErrors(), std::vector<GLenum>{});
        // The scene pass always draws the desert; the screen shows it once faded in, and only
        // the glow before that: the sand's faint glow over the lower three quarters.
        EXPECT_GT(picture.mean, 0.05);
        EXPECT_GT(picture.spread, 0.02);
        if (t >= 4.0) {
            EXPECT_GT(screen.mean, 0.02);
            EXPECT_GT(screen.spread, 0.01);
        } else {
            EXPECT_GT(litShare(now.window, kWidth, {0, 0, kWidth, kHeight * 3 / 4}, 0.01), 0.9);
        }
        previous = now;
    }
}

TEST_F(DesertSceneGlTest, TheFinishingFrameDrawsAndTheNextTouchesNothing) {
    FrameState fs;
    fs.started[0] = 1;
    scene_->localTime = 23.1;
    double step = 0.1;
    const int framesBefore = scene_->frameCounter;
    markPictures();
    expectClean(gl_.checkFrame([&] { scene_->render(&step, &gl_.rc, ctx_, &fs); }));
    EXPECT_EQ(fs.finished[0], 1);
    EXPECT_EQ(fs.started[1], 1);
    EXPECT_EQ(scene_->frameCounter, framesBefore + 1);
    EXPECT_EQ(step, 0.1);
    const ScenePictures drawn = freshPictures(ScenePictures{});
    EXPECT_GT(pictureStats(drawn.window, kWidth, kHeight, kWidth).mean, 0.02);

    // The scene no longer draws.
    expectTheNextFrameTouchesNothing(&fs, &step);
    EXPECT_EQ(scene_->frameCounter, framesBefore + 1);
}

TEST_F(DesertSceneGlTest, TheCameraMovesThePicture) {
    // Two frames far apart in the camera's path show different pictures.
    std::vector<std::vector<uint8_t>> pictures;
    for (double t : {4.0, 19.5}) {
        FrameState fs;
        fs.started[0] = 1;
        scene_->localTime = t;
        double step = 0.0;
        scene_->render(&step, &gl_.rc, ctx_, &fs);
        pictures.push_back(readPassTarget());
    }
    EXPECT_GT(pictureDifference(pictures[0], pictures[1], kWidth, kHeight, kSceneTargetSide), 0.03);
}

}  // namespace
