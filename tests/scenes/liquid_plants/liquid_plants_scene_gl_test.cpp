// The liquid plants scene drawn whole under a real window and pbuffer, from the files it loads:
// frames across its span render without GL errors in either context, leave the stacks and the
// shared state as they found them, and draw a fresh picture into the pass target and the window,
// in which the liquid is dark under a pale sky; the frame past 30 s draws nothing.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shader_programs.h"
#include "resources/engine_context.h"
#include "scenes/liquid_plants/liquid_plants_assets.h"
#include "scenes/liquid_plants/liquid_plants_scene.h"
#include "tests/support/scene_gl_harness.h"
#include "tests/support/scene_gl_suite.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

class LiquidPlantsSceneGlTest : public SceneGlSuite<LiquidPlantsScene> {
  protected:
    static void SetUpTestSuite() {
        openSuite(producersFor(liquid_plants_assets::kFiles), "liquid plants", kWidth, kHeight);
        if (!setupError_.empty()) return;
        // The pods' pair, both blurs and the liquid.
        requireCompiled({4002, 4003, 4021, 4023, 4025});
        if (engineContext.meshObjectCount(4000) != 3) setupError_ += "the pods did not load; ";
    }
    static void TearDownTestSuite() { closeSuite(); }

    // Plays one frame that ends at local time t.
    FrameCheck frameAt(double t, FrameState* fs) {
        const double dt = 0.02;
        scene_->localTime = t - dt * LiquidPlantsScene::kClockRate;
        double step = dt;
        return gl_.checkFrame([&] { scene_->render(&step, &gl_.rc, ctx_, fs); });
    }

    // Mean brightness of the rows from `from` to `to` (fractions of the height, 0 at the bottom).
    static double bandMean(const std::vector<uint8_t>& rgba, double from, double to) {
        const int y0 = int(from * kHeight), y1 = int(to * kHeight);
        std::vector<uint8_t> band(rgba.begin() + size_t(y0) * kWidth * 4,
                                  rgba.begin() + size_t(y1) * kWidth * 4);
        return pictureStats(band, kWidth, y1 - y0, kWidth).mean;
    }
};

TEST_F(LiquidPlantsSceneGlTest, FramesAcrossTheSpanRenderCleanlyAndShowAPicture) {
    ScenePictures previous;
    for (double t : {0.5, 3.0, 9.0, 14.0, 20.0, 23.5, 25.5, 27.5, 29.5}) {
        SCOPED_TRACE(t);
        FrameState fs;
        fs.started[LiquidPlantsScene::kSlot] = 1;
        const int framesBefore = scene_->frameCounter;
        markPictures();
        expectClean(frameAt(t, &fs));
        EXPECT_EQ(scene_->frameCounter, framesBefore + 1);
        EXPECT_NEAR(fs.aux, t, 1e-9);
        EXPECT_EQ(fs.started[LiquidPlantsScene::kSlot + 1], t > 28.0 ? 1 : 0);
        EXPECT_EQ(fs.finished[LiquidPlantsScene::kSlot], 0);
        // What the frame set in the shared context for itself it gives back.
        EXPECT_EQ(ctx_->onedTexture, -1);
        ASSERT_TRUE(gl_.makePbufferCurrent());
        EXPECT_TRUE(glIsEnabled(GL_MULTISAMPLE));
        ASSERT_TRUE(gl_.makeWindowCurrent());

        const ScenePictures now = freshPictures(previous);
        const PictureStats screen = pictureStats(now.window, kWidth, kHeight, kWidth);
        EXPECT_EQ(drainErrors(), std::vector<GLenum>{});
        // Until the camera draws back the frame is the dark liquid with its warm gaps, which
        // fills most of it; from then on the pale sky fills much of its top tenth.
        const PictureRegion whole{0, 0, kWidth, kHeight};
        const PictureRegion topTenth{0, kHeight * 9 / 10, kWidth, kHeight / 10};
        for (const std::vector<uint8_t>* shown : {&now.pass, &now.window}) {
            if (t < 12.0)
                EXPECT_GT(litShare(*shown, kWidth, whole, 0.01), 0.5);
            else
                EXPECT_GT(litShare(*shown, kWidth, topTenth, 0.5), 0.25);
        }
        EXPECT_GT(screen.spread, t < 12.0 ? 0.002 : 0.05);
        previous = now;
    }
}

TEST_F(LiquidPlantsSceneGlTest, TheLiquidIsDarkUnderAPaleSky) {
    // At 14 s the camera has drawn back: the sky fills the top of the frame, the whole liquid
    // the middle. Played up from 13.5 s so that the surface has settled.
    FrameState fs;
    fs.started[LiquidPlantsScene::kSlot] = 1;
    for (double t = 13.5; t < 14.0; t += 0.1) frameAt(t, &fs);
    const std::vector<uint8_t> screen = gl_.readWindow();
    EXPECT_GT(bandMean(screen, 0.9, 1.0), 0.6);   // sky
    EXPECT_LT(bandMean(screen, 0.3, 0.6), 0.12);  // liquid
}

TEST_F(LiquidPlantsSceneGlTest, TheFrameThatFinishesDrawsNothing) {
    FrameState fs;
    double step = 0.1;
    expectTheFinishingFrameDrawsNothing(&fs, 29.99, &step);
    EXPECT_NEAR(step, 0.1095, 1e-12);  // scaled in place for the scenes after it
}

}  // namespace
