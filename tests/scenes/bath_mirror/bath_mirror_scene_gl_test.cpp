// The bath mirror scene drawn whole under a real window and pbuffer, from its generated assets:
// it loads its meshes and programs, frames across its span render without GL errors in either
// context, keep the matrix and attribute stacks as they found them and draw a fresh picture
// into the pass target and the window, the glass shows the pass target's picture at the
// hand-over, and the frame past its end draws nothing.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/shader_programs.h"
#include "resources/engine_context.h"
#include "scenes/bath_mirror/bath_mirror_assets.h"
#include "scenes/bath_mirror/bath_mirror_scene.h"
#include "tests/support/scene_gl_harness.h"
#include "tests/support/scene_gl_suite.h"
#include "toolkit/render/pass_sizes.h"
#include "tools/assetgen/asset_table.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kBase = BathMirrorScene::kIdBase;

// The scene's own content, and the files it shares with other scenes.
ProducerList sceneProducers() {
    ProducerList list = contentProducers("bath_mirror");
    const std::string shared[] = {bath_mirror_assets::kGlow, bath_mirror_assets::kWarmEnvironment,
                                  bath_mirror_assets::kDarkEnvironment};
    for (const char* folder : {"shared", "desert"})
        for (AssetProducer& p : contentProducers(folder))
            if (std::find(std::begin(shared), std::end(shared), p.outputs[0]) != std::end(shared))
                list.push_back(std::move(p));
    return list;
}

class BathMirrorSceneGlTest : public SceneGlSuite<BathMirrorScene> {
  protected:
    static void SetUpTestSuite() {
        openSuite(sceneProducers(), "bath mirror", kWidth, kHeight);
        if (!setupError_.empty()) return;
        // Every pair and both blur programs.
        for (int program : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 21, 23})
            requireCompiled({kBase + program});
    }
    static void TearDownTestSuite() { closeSuite(); }

    // One frame at local time t (the step is scaled by the scene, so it starts just before).
    FrameCheck frameAt(double t, FrameState* fs) {
        fs->started[BathMirrorScene::kSlot] = 1;
        scene_->localTime = t;
        double step = 0.0;
        return gl_.checkFrame([&] { scene_->render(&step, &gl_.rc, ctx_, fs); });
    }
};

TEST_F(BathMirrorSceneGlTest, LoadsTheRoomTheHeadAndTheirMaps) {
    EXPECT_EQ(ctx_->meshObjectCount(kBase), 230);
    EXPECT_GE(ctx_->meshObjectCount(kBase + 1), 3);
    // Every object the draw names has faces.
    for (const int object : {0, 1, 2, 3, 4, 5, 6, 229}) {
        SCOPED_TRACE(object);
        EXPECT_GT(ctx_->meshSlot(kBase, "test")->objects[object].faceCount(), 0);
    }
    // Each object's colour map was loaded (the draw takes object j's from material entry j).
    for (const int object : {0, 1, 2, 3, 4, 5, 6, 229}) {
        SCOPED_TRACE(object);
        const int entry = ctx_->meshRemap(kBase)[object];
        EXPECT_LT(entry, 50);
        EXPECT_NE(ctx_->textureName(meshColourMapId(kBase, entry)), 0u);
    }
    for (const int object : {0, 1, 2}) {
        const int entry = ctx_->meshRemap(kBase + 1)[object];
        EXPECT_NE(ctx_->textureName(meshColourMapId(kBase + 1, entry)), 0u);
    }
    // The cloths came from their state files, not the flat grid.
    EXPECT_EQ(scene_->clothA.particles[0].mass, 1.0);
    EXPECT_NE(scene_->clothB.particles[40].position.z, 0.0f);
}

TEST_F(BathMirrorSceneGlTest, FramesAcrossTheSpanRenderCleanlyAndShowAPicture) {
    // One frame in each layer's window: cloths, head and its tendrils, the room building up,
    // the starbursts, each later section with its tendrils, the flicker and the hand-over.
    ScenePictures previous;
    for (const double t : {1.0, 5.2, 9.5, 14.9, 20.0, 27.0, 33.5, 36.0, 38.0}) {
        SCOPED_TRACE(t);
        FrameState fs;
        markPictures();
        expectClean(frameAt(t, &fs));
        EXPECT_DOUBLE_EQ(fs.aux, t);
        EXPECT_EQ(ctx_->onlyObject, -1);
        EXPECT_EQ(ctx_->faceFraction, 1.0f);
        EXPECT_EQ(ctx_->aspectFactor, 1.0);

        const ScenePictures now = freshPictures(previous);
        const PictureStats picture = pictureStats(now.pass, kWidth, kHeight, kWidth);
        const PictureStats screen = pictureStats(now.window, kWidth, kHeight, kWidth);
        EXPECT_EQ(drainErrors(), std::vector<GLenum>{});
        EXPECT_GT(picture.mean, 0.02);
        EXPECT_GT(picture.spread, 0.02);
        EXPECT_GT(screen.mean, 0.01);
        EXPECT_GT(screen.spread, 0.01);
        previous = now;
    }
}

TEST_F(BathMirrorSceneGlTest, TendrilTipsAreGatheredInTheRoomSections) {
    FrameState fs;
    frameAt(8.0, &fs);
    EXPECT_EQ(scene_->tipCount, 0);
    frameAt(25.0, &fs);
    EXPECT_GT(scene_->tipCount, 10);
    EXPECT_LE(scene_->tipCount, 50);
}

TEST_F(BathMirrorSceneGlTest, TheGlassShowsTheNextScenesPictureAtTheHandOver) {
    // What slot 6 leaves in the pass target before this scene draws: plain green.
    std::vector<uint8_t> green(size_t(kSceneTargetSide) * kSceneTargetSide * 4, 0);
    for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = 255;
    gl_.makePbufferCurrent();
    glBindTexture(GL_TEXTURE_2D, ctx_->textureName(1000));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSceneTargetSide, kSceneTargetSide, GL_RGBA,
                    GL_UNSIGNED_BYTE, green.data());
    gl_.makeWindowCurrent();
    FrameState fs;
    const FrameCheck check = frameAt(38.95, &fs);
    EXPECT_TRUE(check.clean());
    // The zoom has closed in on the glass: the picture is that green, nearly at full strength.
    const std::vector<uint8_t> picture = readPassTarget();
    double red = 0.0, greenSum = 0.0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = &picture[(size_t(y) * kSceneTargetSide + x) * 4];
            red += p[0];
            greenSum += p[1];
        }
    const double n = double(kWidth) * kHeight * 255.0;
    EXPECT_GT(greenSum / n, 0.8);
    EXPECT_LT(red / n, 0.15);
}

TEST_F(BathMirrorSceneGlTest, TheFrameThatFinishesDrawsNothing) {
    FrameState fs;
    double step = 0.05;
    expectTheFinishingFrameDrawsNothing(&fs, 38.99, &step);
}

}  // namespace
