// The tunnel and lamp scene drawn whole under a real window and pbuffer, from its generated
// assets: it loads its meshes, programs, outlines and animations; frames across its span render
// without GL errors in either context, keep the matrix and attribute stacks as they found them,
// put back the engine context's object state and show a picture; the doves appear once their
// frames are loaded; the frame past its end draws nothing; and a contour animation that cannot
// be read is reported and left out while the scene goes on.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/shader_programs.h"
#include "resources/engine_context.h"
#include "scenes/common/composite.h"
#include "scenes/tunnel_lamp/tunnel_lamp_assets.h"
#include "scenes/tunnel_lamp/tunnel_lamp_scene.h"
#include "tests/support/scene_gl_harness.h"
#include "toolkit/render/pass_sizes.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/file_output.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kBase = TunnelLampScene::kIdBase;

// The scene's own content, and the files it shares with other scenes.
ProducerList sceneProducers() {
    using namespace tunnel_lamp_assets;
    ProducerList list = contentProducers("tunnel_lamp");
    const std::string shared[] = {kGlow, kBackdrop, kCityline, kBrightClouds, kSideLight};
    for (const char* folder : {"shared", "desert"})
        for (AssetProducer& p : contentProducers(folder))
            if (std::find(std::begin(shared), std::end(shared), p.outputs[0]) != std::end(shared))
                list.push_back(std::move(p));
    return list;
}

class TunnelLampSceneGlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        assets_ = new GeneratedAssets(sceneProducers());
        if (!assets_->ok()) {
            setupError_ = "assets: " + assets_->errors();
            return;
        }
        if (!gl_.open("tunnel and lamp", kWidth, kHeight, assets_->root(), &setupError_)) return;
        EngineContext* ctx = &engineContext;
        SceneGlHarness::makeSharedPassTargets(ctx);
        scene_ = new TunnelLampScene();
        scene_->init(ctx);
        const std::vector<GLenum> errors = drainErrors();
        if (!errors.empty()) setupError_ = "GL error " + std::to_string(errors[0]) + " in init";
        // Every pair and both blur programs compiled (a failed one would leave its stage in
        // fixed function and still draw something).
        for (int program : {2, 3, 4, 5, 8, 9, 21, 23})
            if (!shaderProgramCompiled(ctx->programHandle(kBase + program)))
                setupError_ += "program " + std::to_string(kBase + program) + " did not compile; ";
    }
    static void TearDownTestSuite() {
        delete scene_;
        scene_ = nullptr;
        TunnelLampScene::current = nullptr;
        gl_.close();
        delete assets_;
        assets_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(setupError_.empty()) << setupError_;
        ctx_ = &engineContext;
        ASSERT_TRUE(gl_.makeWindowCurrent());
    }

    // One frame at local time t (the step is 0, so the frame is drawn at t itself).
    FrameCheck frameAt(double t, FrameState* fs) {
        fs->started[TunnelLampScene::kSlot] = 1;
        scene_->localTime = t;
        double step = 0.0;
        return gl_.checkFrame([&] { scene_->render(&step, &gl_.rc, ctx_, fs); });
    }

    // The scene pass's picture: the lower-left render-size block of target 1000.
    std::vector<uint8_t> readPassTarget() { return gl_.readTexture(ctx_, 1000, kSceneTargetSide); }

    // Plain stand-ins for the statue scene's dove frames (or none), in ids 5050 to 5067.
    void setDoveFrames(bool loaded) {
        for (int k = 0; k < TunnelLampScene::kDoveFrames; ++k) {
            GLuint* entry = ctx_->textureEntry(TunnelLampScene::kDoveFirstTexture + k);
            if (!loaded) {
                *entry = 0;
                continue;
            }
            if (*entry == 0)
                ctx_->createBlankTexture(TunnelLampScene::kDoveFirstTexture + k, 16, 16, false);
            const std::vector<uint8_t> white(16 * 16 * 3, 220);
            glBindTexture(GL_TEXTURE_2D, *entry);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 16, 16, GL_RGB, GL_UNSIGNED_BYTE, white.data());
        }
    }

    static inline GeneratedAssets* assets_ = nullptr;
    static inline std::string setupError_;
    static inline SceneGlHarness gl_;
    static inline TunnelLampScene* scene_ = nullptr;
    EngineContext* ctx_ = nullptr;
};

TEST_F(TunnelLampSceneGlTest, LoadsItsMeshesOutlinesAndAnimations) {
    EXPECT_EQ(ctx_->meshObjectCount(kBase + TunnelLampScene::kTunnelSlot), 1);
    EXPECT_GE(ctx_->meshObjectCount(kBase + TunnelLampScene::kLampSlot), 4);
    EXPECT_GE(ctx_->meshObjectCount(kBase + TunnelLampScene::kSatelliteSlot), 1);
    // The tunnel's wall map was loaded for its object.
    const int entry = ctx_->meshRemap(kBase)[0];
    EXPECT_NE(ctx_->textureName(meshColourMapId(kBase, entry)), 0u);
    for (int id : {10, 11, 12, 13, 14, 15, 16, 17, 18})
        EXPECT_NE(ctx_->textureName(kBase + id), 0u) << id;
    EXPECT_TRUE(scene_->animationA.loaded);
    EXPECT_EQ(scene_->animationA.frameCount, 150);
    EXPECT_EQ(scene_->animationB.frameCount, 545);
    EXPECT_NE(scene_->animationA.lists.listName(TunnelLampScene::kHandListBase + 2 * 149 + 1), 0u);
    EXPECT_NE(scene_->animationB.lists.listName(TunnelLampScene::kFigureListBase + 2 * 544 + 1),
              0u);
    EXPECT_GE(scene_->handOutlines.size(), 3u);
    EXPECT_EQ(scene_->localTime, TunnelLampScene::kStartTime);
    EXPECT_EQ(scene_->pairProgram, kBase + 8);
}

TEST_F(TunnelLampSceneGlTest, FramesAcrossTheSpanRenderCleanlyAndShowAPicture) {
    // One frame in each part: the lamp alone, the hand in the white flash, the tubes in the
    // hall and down the shaft in smoke, out past the dishes, the first wall, the figure and
    // the doves, the traced hand, the loop and the last tubes.
    setDoveFrames(true);
    for (const double t : {-8.0, -1.0, 3.0, 8.0, 12.5, 17.0, 24.0, 29.5, 34.0, 38.5}) {
        SCOPED_TRACE(t);
        FrameState fs;
        const FrameCheck check = frameAt(t, &fs);
        EXPECT_TRUE(check.endedInWindow);
        EXPECT_EQ(check.windowErrors, std::vector<GLenum>{});
        EXPECT_EQ(check.pbufferErrors, std::vector<GLenum>{});
        EXPECT_TRUE(check.windowStacksKept);
        EXPECT_TRUE(check.pbufferStacksKept);
        EXPECT_DOUBLE_EQ(fs.aux, t);
        // The engine context's object state is put back for whoever draws next.
        EXPECT_EQ(ctx_->onlyObject, -1);
        EXPECT_EQ(ctx_->faceFraction, 1.0f);
        EXPECT_EQ(ctx_->aspectFactor, 1.0);
        EXPECT_EQ(ctx_->objectTransform.angle, 0.0);
        EXPECT_EQ(ctx_->objectTransform.position.x, 0.0f);
        EXPECT_EQ(ctx_->objectTransform.scale.y, 1.0f);
        EXPECT_EQ(ctx_->fieldOfViewOffset, 0.0);

        const PictureStats picture =
            pictureStats(readPassTarget(), kWidth, kHeight, kSceneTargetSide);
        const PictureStats screen = pictureStats(gl_.readWindow(), kWidth, kHeight, kWidth);
        EXPECT_EQ(drainErrors(), std::vector<GLenum>{});
        // Before -7 s only the lamp flickers, mostly dark.
        if (t > -7.0) {
            EXPECT_GT(picture.mean, 0.01);
            EXPECT_GT(picture.spread, 0.02);
            EXPECT_GT(picture.brightest, 0.1);
            EXPECT_GT(screen.mean, 0.01);
        }
    }
    setDoveFrames(false);
}

TEST_F(TunnelLampSceneGlTest, TheDovesFlyOnlyOnceTheirFramesAreLoaded) {
    FrameState fs;
    setDoveFrames(false);
    ASSERT_TRUE(frameAt(23.0, &fs).clean());
    const std::vector<uint8_t> without = readPassTarget();
    setDoveFrames(true);
    ASSERT_TRUE(frameAt(23.0, &fs).clean());
    const std::vector<uint8_t> with = readPassTarget();
    setDoveFrames(false);
    // Additive white doves: only brighter pixels, and a good many of them.
    int brighter = 0, darker = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = (size_t(y) * kSceneTargetSide + x) * 4;
            brighter += with[i] > without[i] + 8;
            darker += with[i] + 8 < without[i];
        }
    EXPECT_GT(brighter, 200);
    EXPECT_EQ(darker, 0);
}

TEST_F(TunnelLampSceneGlTest, TheSpreadCopiesInOnePassMatchSixBlendedCopies) {
    // Enlarged copies (before 20 s) and turned ones (after).
    for (const double t : {7.5, 28.8}) {
        SCOPED_TRACE(t);
        FrameState fs;
        ASSERT_TRUE(frameAt(t, &fs).clean());
        const std::vector<uint8_t> frame = gl_.readWindow();
        // The composite again, as six quads: the first replacing, the others added.
        const double spread = TunnelLampScene::compositeSpread(t);
        ASSERT_GT(spread, 0.005);
        gl_.makeWindowCurrent();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        beginWindowComposite(ctx_, &gl_.rc);
        glDisable(GL_BLEND);
        for (int i = 0; i < 6; ++i) {
            if (i == 1) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE);
            }
            if (t < 20.0) {
                drawCompositeCopy(ctx_, 1000, 1.0 / 6.0, 0.0, 1.0 + i * spread);
            } else {
                drawCompositeCopy(ctx_, 1000, 1.0 / 6.0, 36.0 * i * spread, 1.0);
            }
        }
        const double g = TunnelLampScene::glowLevel(t, scene_->beat);
        addCompositeGlow(ctx_, 1002, g + 0.3 * scene_->beat, g, g);
        glPopAttrib();
        const std::vector<uint8_t> reference = gl_.readWindow();
        // The same picture but for rounding: a sum quantised once instead of six times.
        EXPECT_LT(pictureDifference(frame, reference, kWidth, kHeight, kWidth), 0.01);
        int far = 0;
        for (size_t i = 0; i < frame.size(); i += 4)
            for (int c = 0; c < 3; ++c) far += std::abs(frame[i + c] - reference[i + c]) > 6;
        EXPECT_LT(far, kWidth * kHeight / 200);
        EXPECT_GT(pictureStats(reference, kWidth, kHeight, kWidth).mean, 0.01);
    }
}

TEST_F(TunnelLampSceneGlTest, TheFrameThatFinishesDrawsNothing) {
    FrameState fs;
    fs.started[TunnelLampScene::kSlot] = 1;
    scene_->localTime = 40.29;
    double step = 0.05;
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const FrameCheck check = gl_.checkFrame([&] { scene_->render(&step, &gl_.rc, ctx_, &fs); });
    EXPECT_TRUE(check.clean());
    EXPECT_EQ(fs.finished[TunnelLampScene::kSlot], 1);
    EXPECT_EQ(fs.started[TunnelLampScene::kSlot + 1], 1);
    EXPECT_NEAR(step, 0.05 * 1.01, 1e-12);  // scaled in place for the scenes after it
    const std::vector<uint8_t> after = gl_.readWindow();
    const unsigned char* centre = &after[(size_t(kHeight / 2) * kWidth + kWidth / 2) * 4];
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 255);
    EXPECT_EQ(centre[2], 0);
    // And the next call is turned away by the guard.
    const double localTime = scene_->localTime;
    scene_->render(&step, &gl_.rc, ctx_, &fs);
    EXPECT_EQ(scene_->localTime, localTime);
}

TEST_F(TunnelLampSceneGlTest, AnUnreadableAnimationIsReportedAndItsLayerLeftOut) {
    // A second instance loads from a tree whose figure animation is cut short.
    const std::filesystem::path file =
        assets_->root() / treePath(tunnel_lamp_assets::kFigureAnimation);
    std::vector<char> bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 100u);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size() / 2));
    }
    testing::internal::CaptureStderr();
    TunnelLampScene* second = new TunnelLampScene();
    second->init(ctx_);
    const std::string reported = testing::internal::GetCapturedStderr();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    EXPECT_NE(reported.find("Contour !"), std::string::npos) << reported;
    EXPECT_NE(reported.find("morvalent: asset file unreadable:"), std::string::npos) << reported;
    EXPECT_NE(reported.find("outputh.txt"), std::string::npos) << reported;
    EXPECT_FALSE(second->animationB.loaded);
    EXPECT_EQ(second->animationB.frameCount, 0);
    EXPECT_TRUE(second->animationA.loaded);
    // It plays on without the figure.
    FrameState fs;
    fs.started[TunnelLampScene::kSlot] = 1;
    second->localTime = 23.5;
    double step = 0.0;
    const FrameCheck check = gl_.checkFrame([&] { second->render(&step, &gl_.rc, ctx_, &fs); });
    EXPECT_TRUE(check.clean());
    delete second;
    TunnelLampScene::current = scene_;
}

}  // namespace
