// The liquid plants scene drawn whole under a real window and pbuffer, from the files it loads:
// frames across its span render without GL errors in either context, leave the stacks and the
// shared state as they found them, and draw a fresh picture into the pass target, the glow and
// the window, in which the liquid is dark under a pale sky that the clouds darken; the window
// shows the picture 1.3 x its own aspect high, and the sprite, cloud and city textures keep GL's
// default wrap; the frame past 30 s draws nothing.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/shader_programs.h"
#include "resources/engine_context.h"
#include "scenes/liquid_plants/liquid_plants_assets.h"
#include "scenes/liquid_plants/liquid_plants_scene.h"
#include "tests/support/scene_gl_harness.h"
#include "tests/support/scene_gl_suite.h"
#include "toolkit/render/pass_sizes.h"
#include "toolkit/render/scene_pass.h"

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

    // The pass picture of the scene as its last frame left it (clock, particles, camera), drawn
    // again by one scene pass of its own draw into the pass target, as kWidth x kHeight RGBA rows.
    // The draw moves nothing it shows, so two such pictures differ only by what was changed
    // between them.
    std::vector<uint8_t> passPictureAgain() {
        EXPECT_TRUE(gl_.makePbufferCurrent());
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        LiquidPlantsScene::current = scene_;
        renderScenePass(ctx_, &gl_.rc, 0, &LiquidPlantsScene::drawCallback, 0, 16, 0, &ctx_->camera,
                        &ctx_->lightPose, true, 800, passTarget());
        glPopAttrib();
        EXPECT_EQ(drainErrors(), std::vector<GLenum>{});
        EXPECT_TRUE(gl_.makeWindowCurrent());
        return readPictures().pass;
    }

    // Pixels of two kWidth x kHeight pictures that differ in any channel.
    static int pixelsDiffering(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        return countPixels(a, kWidth, {0, 0, kWidth, kHeight}, [&](int x, int y, const uint8_t* p) {
            const uint8_t* q = &b[(size_t(y) * kWidth + x) * 4];
            return p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
        });
    }

    // The frame at t drawn again with the table texture `id` a 2 x 2 checker of black and white,
    // loaded into the scene's own texture so that it keeps the wrap the scene left on it: the
    // edges of every quad drawn with it filter into the opposite edge under GL's default wrap and
    // keep their own colour when clamped. The pass picture is the default wrap's, and a clamped
    // one differs from it in at least `least` pixels. The texture comes back as it was.
    void expectTheDefaultWrap(int id, double t, int least) {
        FrameState fs;
        fs.started[LiquidPlantsScene::kSlot] = 1;
        expectClean(frameAt(t, &fs));
        ASSERT_TRUE(gl_.makePbufferCurrent());
        glBindTexture(GL_TEXTURE_2D, ctx_->textureName(id));
        GLint w = 0, h = 0, format = 0, wrapS = 0, wrapT = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
        ASSERT_GT(w, 0);
        std::vector<uint8_t> texels(size_t(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        const uint8_t checker[16] = {0,   0,   0,   255, 255, 255, 255, 255,
                                     255, 255, 255, 255, 0,   0,   0,   255};
        glTexImage2D(GL_TEXTURE_2D, 0, format, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, checker);
        const auto withWrap = [&](GLint wrap) {
            ASSERT_TRUE(gl_.makePbufferCurrent());
            glBindTexture(GL_TEXTURE_2D, ctx_->textureName(id));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            ASSERT_TRUE(gl_.makeWindowCurrent());
        };
        ASSERT_TRUE(gl_.makeWindowCurrent());

        passPictureAgain();  // after a pass, as every picture below is
        const std::vector<uint8_t> own = passPictureAgain();
        withWrap(GL_CLAMP_TO_EDGE);
        const std::vector<uint8_t> clamped = passPictureAgain();
        withWrap(GL_REPEAT);
        const std::vector<uint8_t> repeated = passPictureAgain();

        ASSERT_TRUE(gl_.makePbufferCurrent());
        glBindTexture(GL_TEXTURE_2D, ctx_->textureName(id));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
        glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        EXPECT_EQ(drainErrors(), std::vector<GLenum>{});
        ASSERT_TRUE(gl_.makeWindowCurrent());

        EXPECT_EQ(pixelsDiffering(own, repeated), 0) << "not drawn with GL's default wrap";
        EXPECT_GE(pixelsDiffering(own, clamped), least) << "the texture's edges are clamped";
    }

    // After the frame at t: the factor by which the window shows the pass picture taller than it
    // is, about the window's middle row, its width as it is. The factor, in steps of 0.01 from 0.8
    // to 2, for which the window's pixels differ least in brightness from the pass picture's
    // pixels they show (the glow added over it is spread the same way).
    double windowStretchAt(double t) {
        FrameState fs;
        fs.started[LiquidPlantsScene::kSlot] = 1;
        expectClean(frameAt(t, &fs));
        const ScenePictures pictures = readPictures();
        const auto brightness = [](const std::vector<uint8_t>& rgba, int x, int y) {
            const uint8_t* p = &rgba[(size_t(y) * kWidth + x) * 4];
            return (p[0] + p[1] + p[2]) / 3.0;
        };
        const double middle = 0.5 * kHeight;
        double best = 0.0, least = 1e300;
        for (int step = 80; step <= 200; ++step) {
            const double stretch = 0.01 * step;
            double difference = 0.0;
            for (int y = 0; y < kHeight; ++y) {
                const int from = int(std::floor(middle + (y + 0.5 - middle) / stretch));
                if (from < 0 || from >= kHeight) {
                    difference += kWidth * 255.0;  // the window shows what the picture has not
                    continue;
                }
                for (int x = 0; x < kWidth; ++x)
                    difference += std::abs(brightness(pictures.window, x, y) -
                                           brightness(pictures.pass, x, from));
            }
            if (difference < least) least = difference, best = stretch;
        }
        return best;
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
        markGlowTargets({{1002, 128}});
        expectClean(frameAt(t, &fs));
        expectGlowTargetsDrawn({{1002, 128}});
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
    // At 14 s the camera has drawn back: the sky fills the top of the picture, the whole liquid
    // the middle (the window shows the picture's middle rows only, so the pass picture is read).
    // Played up from 13.5 s so that the surface has settled.
    FrameState fs;
    fs.started[LiquidPlantsScene::kSlot] = 1;
    for (double t = 13.5; t < 14.0; t += 0.1) frameAt(t, &fs);
    const std::vector<uint8_t> picture = readPictures().pass;
    EXPECT_GT(bandMean(picture, 0.9, 1.0), 0.6);   // sky
    EXPECT_LT(bandMean(picture, 0.3, 0.6), 0.12);  // liquid
}

TEST_F(LiquidPlantsSceneGlTest, TheCloudsDarkenTheSkyDrawnBeforeThem) {
    // At 14 s, with the cloud picture a white texel the clouds take the pale sky behind them
    // away; a black one leaves it: the top of the pass picture is far darker with the white one.
    constexpr int kClouds = LiquidPlantsScene::kIdBase + 22;
    const auto skyWith = [&](uint8_t level) {
        const uint8_t texel[4] = {level, level, level, 255};
        return withOneTexelTexture(kClouds, texel, [&] {
            FrameState fs;
            fs.started[LiquidPlantsScene::kSlot] = 1;
            expectClean(frameAt(14.0, &fs));
            return readPictures().pass;
        });
    };
    const double clear = bandMean(skyWith(0), 0.9, 1.0);
    const double clouded = bandMean(skyWith(255), 0.9, 1.0);
    EXPECT_GT(clear, 0.6);
    EXPECT_LT(clouded, 0.5 * clear);
}

TEST_F(LiquidPlantsSceneGlTest, TheCompositeAndTheTexturesAsTheStepsLeaveThem) {
    // At 14 s the sky and the liquid lie across the frame and every texture shows.
    constexpr int kBase = LiquidPlantsScene::kIdBase;
    struct Case {
        const char* what;
        double t;
        std::function<void(double)> check;
    };
    const Case cases[] = {
        {"the picture and its glow are 1.3 wide and 1.3 x renderWidth / renderHeight high", 14.0,
         [&](double t) { EXPECT_NEAR(windowStretchAt(t), double(kWidth) / kHeight, 0.03); }},
        {"the blob sprite", 14.0, [&](double t) { expectTheDefaultWrap(kBase + 10, t, 200); }},
        {"the clouds", 14.0, [&](double t) { expectTheDefaultWrap(kBase + 22, t, 200); }},
        {"the city", 14.0, [&](double t) { expectTheDefaultWrap(kBase + 23, t, 200); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(c.t);
    }
}

TEST_F(LiquidPlantsSceneGlTest, TheFrameThatFinishesDrawsNothing) {
    FrameState fs;
    double step = 0.1;
    expectTheFinishingFrameDrawsNothing(&fs, 29.99, &step);
    EXPECT_NEAR(step, 0.1095, 1e-12);  // scaled in place for the scenes after it
}

// The liquid's sprite field as the scene's draw grabs it into texture 1000: emitters, drops and
// lattice added up before anything else is drawn.
class LiquidPlantsFieldGlTest : public LiquidPlantsSceneGlTest {
  protected:
    static constexpr int kBlob = LiquidPlantsScene::kIdBase + LiquidPlantsScene::kBlobTexture;

    // One scene pass with the scene's own draw, after texture 1000 is cleared, whose closing copy
    // goes into the glow texture 1003 instead of 1000, so that 1000 keeps the grab. The pass uses
    // the context's camera and whatever pbuffer gl_.rc names.
    std::vector<uint8_t> grabbedField() {
        EXPECT_TRUE(gl_.makePbufferCurrent());
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        const std::vector<uint8_t> zeros(size_t(kWidth) * kHeight * 4, 0);
        glBindTexture(GL_TEXTURE_2D, ctx_->textureName(1000));
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                        zeros.data());
        LiquidPlantsScene::current = scene_;
        renderScenePass(ctx_, &gl_.rc, 0, &LiquidPlantsScene::drawCallback, 0, 16, 0, &ctx_->camera,
                        &ctx_->lightPose, true, 800, 1003);
        EXPECT_EQ(drainErrors(), std::vector<GLenum>{});
        std::vector<uint8_t> field = gl_.readTexture(ctx_, 1000, kSceneTargetSide);
        glPopAttrib();
        EXPECT_TRUE(gl_.makeWindowCurrent());
        return field;
    }

    // Brightest channel of texel (x, y) of a picture read from texture 1000.
    static int level(const std::vector<uint8_t>& field, int x, int y) {
        const uint8_t* p = &field[(size_t(y) * kSceneTargetSide + x) * 4];
        return std::max({p[0], p[1], p[2]});
    }

    // Texels of the render-size block whose brightest channel lies in [low, high].
    static int texelsBetween(const std::vector<uint8_t>& field, int x0, int y0, int x1, int y1,
                             int low, int high) {
        return countPixels(field, kSceneTargetSide, {x0, y0, x1 - x0, y1 - y0},
                           [&](int x, int y, const uint8_t*) {
                               const int l = level(field, x, y);
                               return l >= low && l <= high;
                           });
    }

    // The scene as at `camera` seconds (close on the liquid), then only one emitter in the field:
    // the clock past the drops and the lattice, the emitter at the point the camera looks at (the
    // middle of the picture) at its full size, the others far outside the picture. The emitters
    // come back afterwards.
    void withOneEmitterInView(double camera, const std::function<void()>& check) {
        FrameState fs;
        fs.started[LiquidPlantsScene::kSlot] = 1;
        frameAt(camera, &fs);
        const std::vector<LiquidParticle> emitters = scene_->emitters;
        const double clock = scene_->localTime, fade = scene_->fade;
        scene_->localTime = 27.5;
        scene_->fade = 1.0;
        for (LiquidParticle& e : scene_->emitters) e.position = makeVec(-1e4f, -1e4f, 0.0f);
        const TaggedVec4 centre = ctx_->camera.centre;
        const float cellsPerUnit = 40.0f;  // 160 cells over 4 units, 80 over 2
        scene_->emitters[0].position = makeVec((centre.x / 1.01f + 2.0f) * cellsPerUnit,
                                               (centre.y + 1.0f) * cellsPerUnit, 0.0f);
        check();
        scene_->emitters = emitters;
        scene_->localTime = clock;
        scene_->fade = fade;
    }

    // Runs `check` with the particle sprite's level 0 replaced by `texel`(x, y, width, height)
    // (grey), put back afterwards; its mipmaps follow.
    void withSpriteTexture(const std::function<uint8_t(int, int, int, int)>& texel,
                           const std::function<void()>& check) {
        glBindTexture(GL_TEXTURE_2D, ctx_->textureName(kBlob));
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        ASSERT_GT(w, 0);
        std::vector<uint8_t> saved(size_t(w) * h * 4), replaced(size_t(w) * h * 4, 255);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, saved.data());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    replaced[(size_t(y) * w + x) * 4 + c] = texel(x, y, w, h);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, replaced.data());
        check();
        glBindTexture(GL_TEXTURE_2D, ctx_->textureName(kBlob));
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, saved.data());
        EXPECT_EQ(drainErrors(), std::vector<GLenum>{});
    }
};

TEST_F(LiquidPlantsFieldGlTest, TheFieldIsGrabbedAtTheFullRenderSize) {
    // At 2 s the lattice fills the frame: its sprites land in every quarter of the render-size
    // block of the grab, not in one corner of it.
    FrameState fs;
    fs.started[LiquidPlantsScene::kSlot] = 1;
    frameAt(2.0, &fs);
    const std::vector<uint8_t> field = grabbedField();
    const int hw = kWidth / 2, hh = kHeight / 2;
    for (int quarter = 0; quarter < 4; ++quarter) {
        SCOPED_TRACE(quarter);
        const int x0 = (quarter % 2) * hw, y0 = (quarter / 2) * hh;
        EXPECT_GT(texelsBetween(field, x0, y0, x0 + hw, y0 + hh, 8, 255), hw * hh / 4);
    }
}

TEST_F(LiquidPlantsFieldGlTest, TheFieldIsGrabbedOverAClearOfItsOwn) {
    // Whatever clear colour the pbuffer was left with (another scene's), the field is drawn over
    // transparent black: with one emitter in the middle, the corners of the grab are black.
    withOneEmitterInView(2.0, [&] {
        ASSERT_TRUE(gl_.makePbufferCurrent());
        glClearColor(0.8f, 0.1f, 0.7f, 1.0f);
        const std::vector<uint8_t> field = grabbedField();
        ASSERT_TRUE(gl_.makePbufferCurrent());
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        ASSERT_TRUE(gl_.makeWindowCurrent());
        const int corner = 16;
        for (const PictureRegion& r :
             {PictureRegion{0, 0, corner, corner},
              PictureRegion{kWidth - corner, 0, corner, corner},
              PictureRegion{0, kHeight - corner, corner, corner},
              PictureRegion{kWidth - corner, kHeight - corner, corner, corner}})
            EXPECT_EQ(texelsBetween(field, r.x, r.y, r.x + r.width, r.y + r.height, 8, 255), 0)
                << "the colour the pbuffer was left with shows in the field";
    });
}

TEST_F(LiquidPlantsFieldGlTest, SpritesAreDrawnOnTheirWholeQuads) {
    // A sprite texture that is black but for a border of a sixteenth of its side: an emitter in
    // the middle of the picture adds that border to the field (so its quad is whole, not a middle
    // part of it) and nothing in its own middle.
    withSpriteTexture(
        [](int x, int y, int w, int h) {
            const int border = std::max(w, h) / 16;
            const bool edge = x < border || y < border || x >= w - border || y >= h - border;
            return uint8_t(edge ? 255 : 0);
        },
        [&] {
            withOneEmitterInView(2.0, [&] {
                const std::vector<uint8_t> field = grabbedField();
                EXPECT_GT(texelsBetween(field, 0, 0, kWidth, kHeight, 64, 255), 100);
                EXPECT_LT(level(field, kWidth / 2, kHeight / 2), 8);
            });
        });
}

TEST_F(LiquidPlantsFieldGlTest, EmittersFaceTheViewerUprightWhateverTheCamerasRoll) {
    // At 0.6 s the camera is rolled by π cos(0.42) / 3.62, about 45°. An emitter drawn with a
    // uniformly white texture in the middle of the picture is a square upright in it, not a
    // diamond: its texels fill the box they span.
    withSpriteTexture([](int, int, int, int) { return uint8_t(255); },
                      [&] {
                          withOneEmitterInView(0.6, [&] {
                              const std::vector<uint8_t> field = grabbedField();
                              int left = kWidth, right = -1, bottom = kHeight, top = -1;
                              const int lit = countPixels(
                                  field, kSceneTargetSide, {0, 0, kWidth, kHeight},
                                  [&](int x, int y, const uint8_t*) {
                                      if (level(field, x, y) < 128) return false;
                                      left = std::min(left, x), right = std::max(right, x);
                                      bottom = std::min(bottom, y), top = std::max(top, y);
                                      return true;
                                  });
                              ASSERT_GT(lit, 400);
                              EXPECT_GT(lit, 0.95 * (right - left + 1) * (top - bottom + 1))
                                  << "the emitter turns with the camera";
                          });
                      });
}

TEST_F(LiquidPlantsFieldGlTest, TheFieldIsMultisampled) {
    // In a pbuffer with four samples per pixel, as the demo opens it, an emitter drawn with a
    // uniformly white texture covers the pixels along its edges in part: the grab resolves them
    // to levels between black and white.
    withMultisampledPbuffer([&] {
        withSpriteTexture(
            [](int, int, int, int) { return uint8_t(255); },
            [&] {
                withOneEmitterInView(2.0, [&] {
                    const std::vector<uint8_t> field = grabbedField();
                    EXPECT_GT(texelsBetween(field, 0, 0, kWidth, kHeight, 250, 255), 400);
                    EXPECT_GT(texelsBetween(field, 0, 0, kWidth, kHeight, 16, 239), 20);
                });
            });
    });
}

}  // namespace
