// The bath mirror scene drawn whole under a real window and pbuffer, from its generated assets:
// it loads its meshes and programs, frames across its span render without GL errors in either
// context, keep the matrix and attribute stacks as they found them and draw a fresh picture
// into the pass target and the window, the glass shows the pass target's picture at the
// hand-over, and the frame past its end draws nothing.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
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
        clothsAfterInit_ =
            new std::vector<MassParticle>[2] { scene_->clothA.particles, scene_->clothB.particles };
    }
    static void TearDownTestSuite() {
        delete[] clothsAfterInit_;
        clothsAfterInit_ = nullptr;
        closeSuite();
    }

    // The particles of both cloths as init left them (from their state files), before any
    // frame moved them.
    static std::vector<MassParticle>* clothsAfterInit_;

    // One frame at local time t (the step is scaled by the scene, so it starts just before).
    FrameCheck frameAt(double t, FrameState* fs) {
        fs->started[BathMirrorScene::kSlot] = 1;
        scene_->localTime = t;
        double step = 0.0;
        return gl_.checkFrame([&] { scene_->render(&step, &gl_.rc, ctx_, fs); });
    }
};

std::vector<MassParticle>* BathMirrorSceneGlTest::clothsAfterInit_ = nullptr;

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

TEST_F(BathMirrorSceneGlTest, LoadingClampsTheTextureBoundAsItBeginsAndTheGlow) {
    // The loads begin by clamping whatever texture the loads before left bound, then load the
    // glow and clamp it too.
    expectTheLoadsClampTheBoundTextureAnd(kBase + 10, "the glow");
}

TEST_F(BathMirrorSceneGlTest, FramesAcrossTheSpanRenderCleanlyAndShowAPicture) {
    // One frame in each layer's window: cloths, head and its tendrils, the room building up,
    // the starbursts, each later section with its tendrils, the flicker and the hand-over.
    ScenePictures previous;
    for (const double t : {1.0, 5.2, 9.5, 14.9, 20.0, 27.0, 33.5, 36.0, 38.0}) {
        SCOPED_TRACE(t);
        FrameState fs;
        markPictures();
        markGlowTargets({{1002, 128}});
        expectClean(frameAt(t, &fs));
        expectGlowTargetsDrawn({{1002, 128}});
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

// The cloths settle under their springs and wind while their springs are stepped, up to 5 s of
// the scene's clock, and hang still from then on. Frames at 60 a second from the scene's start,
// as the demo plays them, with the cloths as init left them; the pinned edge is placed by the
// draw, so only the particles inside the sheets show the stepping.
TEST_F(BathMirrorSceneGlTest, TheClothsMoveOnlyWhileTheirSpringsAreStepped) {
    ASSERT_NE(clothsAfterInit_, nullptr);
    // Copied into the particles' own storage, which the springs point into.
    std::copy(clothsAfterInit_[0].begin(), clothsAfterInit_[0].end(),
              scene_->clothA.particles.begin());
    std::copy(clothsAfterInit_[1].begin(), clothsAfterInit_[1].end(),
              scene_->clothB.particles.begin());
    scene_->clothA.accumulator = scene_->clothB.accumulator = 0.0;
    constexpr int kInside = 17 + 34 * 17;
    struct Case {
        double from;
        int frames;
        bool moves;
    };
    FrameState fs;
    fs.started[BathMirrorScene::kSlot] = 1;
    for (const Case c : {Case{0.0, 30, true}, Case{5.0, 5, false}}) {
        SCOPED_TRACE(c.from);
        scene_->localTime = c.from;
        const TaggedVec4 a = scene_->clothA.particles[kInside].position;
        const TaggedVec4 b = scene_->clothB.particles[kInside].position;
        for (int frame = 0; frame < c.frames; ++frame) {
            double step = 1.0 / 60.0;
            expectClean(gl_.checkFrame([&] { scene_->render(&step, &gl_.rc, ctx_, &fs); }));
        }
        for (const auto& [before, cloth] :
             {std::pair{a, &scene_->clothA}, std::pair{b, &scene_->clothB}}) {
            const TaggedVec4 after = cloth->particles[kInside].position;
            ASSERT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z));
            EXPECT_EQ(after.x != before.x || after.y != before.y || after.z != before.z, c.moves)
                << (cloth == &scene_->clothA ? "cloth A" : "cloth B");
        }
    }
}

// The blended layers in their order: the torn veil, then the tip sprites, whose additive state
// the starbursts (before 16 s) are drawn in too. Each layer is found by standing one-texel
// textures in for its own and reading the pass target back.
TEST_F(BathMirrorSceneGlTest, TheSpritesAreAddedOverTheVeil) {
    const uint8_t clear[4] = {0, 0, 0, 0}, white[4] = {255, 255, 255, 255},
                  black[4] = {0, 0, 0, 255};
    const PictureRegion whole{0, 0, kWidth, kHeight};
    auto differ = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int by) {
        return [&a, &b, by](int x, int y, const uint8_t*) {
            const size_t i = (size_t(y) * kWidth + x) * 4;
            return std::abs(int(a[i]) - int(b[i])) + std::abs(int(a[i + 1]) - int(b[i + 1])) +
                       std::abs(int(a[i + 2]) - int(b[i + 2])) >
                   by;
        };
    };

    // 12 s: the starbursts light the sky. Added, a black starburst leaves the picture as a clear
    // one does; drawn in the veil's blending it would cover the sky in black squares.
    {
        FrameState fs;
        auto draw = [&] {
            frameAt(12.0, &fs);
            return readPictures().pass;
        };
        const int starburst = kBase + BathMirrorScene::kStarburstTexture;
        const std::vector<uint8_t> lit = withOneTexelTexture(starburst, white, draw);
        const std::vector<uint8_t> dark = withOneTexelTexture(starburst, black, draw);
        const std::vector<uint8_t> none = withOneTexelTexture(starburst, clear, draw);
        ASSERT_GT(countPixels(lit, kWidth, whole, differ(lit, dark, 30)), kWidth * kHeight / 10)
            << "the starbursts are not in view";
        EXPECT_EQ(countPixels(dark, kWidth, whole, differ(dark, none, 2)), 0)
            << "a black starburst darkens the picture";
    }

    // 22 s: tips glow at the edge of the veil. The veil's pixels are those an opaque texture
    // changes against a clear one; over them, white tip sprites add their full colour against
    // black ones. Drawn under the veil, they would show through its 0.085 transparency only
    // (as does the glow texture's change on the room's meshes, which also take it).
    {
        FrameState fs;
        auto draw = [&] {
            frameAt(22.0, &fs);
            return readPictures().pass;
        };
        const int veil = kBase + BathMirrorScene::kVeilTexture;
        const int glow = kBase + BathMirrorScene::kGlowTexture;
        const std::vector<uint8_t> unveiled = withOneTexelTexture(veil, clear, draw);
        const std::vector<uint8_t> veiled = withOneTexelTexture(veil, white, draw);
        auto veiledWithTips = [&](const uint8_t(&tips)[4]) {
            return withOneTexelTexture(veil, white,
                                       [&] { return withOneTexelTexture(glow, tips, draw); });
        };
        const std::vector<uint8_t> bright = veiledWithTips(white);
        const std::vector<uint8_t> dim = veiledWithTips(black);
        const auto underVeil = differ(unveiled, veiled, 30);
        ASSERT_GT(countPixels(veiled, kWidth, whole, underVeil), 2000) << "the veil is not in view";
        const int tipsOverVeil =
            countPixels(bright, kWidth, whole, [&](int x, int y, const uint8_t* p) {
                return underVeil(x, y, p) &&
                       int(p[0]) - int(dim[(size_t(y) * kWidth + x) * 4]) >= 40;
            });
        EXPECT_GT(tipsOverVeil, 1000) << "the tip sprites do not show over the veil";
    }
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
