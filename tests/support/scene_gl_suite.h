#pragma once
// The fixture of a scene's GL test suite: the scene's generated assets, one window and pbuffer
// as the demo opens them, the shared pass targets, and the scene made and initialised once for
// the whole suite. A suite derives from SceneGlSuite<ItsScene>, calls openSuite from its
// SetUpTestSuite and closeSuite from its TearDownTestSuite; every test then starts in the
// window's context, or fails with what went wrong in the set-up.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/shader_programs.h"
#include "resources/engine_context.h"
#include "tests/support/scene_gl_harness.h"
#include "toolkit/render/pass_sizes.h"
#include "tools/assetgen/asset_table.h"

// What a frame left on the two pictures it draws: the block of the scene's pass target that the
// scene pass copies into (the window's size) and the window, both gl_.width x gl_.height RGBA rows
// bottom-up.
struct ScenePictures {
    std::vector<uint8_t> pass;
    std::vector<uint8_t> window;
};

// A layer of a scene's pass at a time when it shows, told by its table textures (see
// SceneGlSuite::layerPixels; `lit` stands in for them, one white texel when it is 0). Without a
// cover at least `least` pixels move by `rise`; with one, at least `least` pixels are the
// cover's, and the layer changes most of them when it is drawn over the cover, next to none
// when it lies under it.
struct LayerCase {
    const char* layer;  // what the failure messages name
    double t;           // local time of the frames
    std::vector<int32_t> textures;
    int rise;
    int least;
    std::vector<int32_t> cover = {};
    bool overCover = false;
    GLuint lit = 0;
};
template <class SceneType>
class SceneGlSuite : public ::testing::Test {
  protected:
    static void openSuite(const ProducerList& producers, const char* title, int width, int height) {
        assets_ = new GeneratedAssets(producers);
        if (!assets_->ok()) {
            setupError_ = "assets: " + assets_->errors();
            return;
        }
        openSuite(assets_->root(), title, width, height);
    }
    // The same on an asset tree made beforehand (read only), such as the build's.
    static void openSuite(const std::filesystem::path& tree, const char* title, int width,
                          int height) {
        if (!gl_.open(title, width, height, tree, &setupError_)) return;
        EngineContext* ctx = &engineContext;
        SceneGlHarness::makeSharedPassTargets(ctx);
        scene_ = new SceneType();
        scene_->init(ctx);
        const std::vector<GLenum> errors = drainErrors();
        if (!errors.empty()) setupError_ = "GL error " + std::to_string(errors[0]) + " in init";
    }

    // Notes every program id that did not compile (a failed program would leave its stage in
    // fixed function and still draw something).
    static void requireCompiled(std::initializer_list<int> programs) {
        for (int program : programs)
            if (!shaderProgramCompiled(engineContext.programHandle(program)))
                setupError_ += "program " + std::to_string(program) + " did not compile; ";
    }

    static void closeSuite() {
        delete scene_;
        scene_ = nullptr;
        SceneType::current = nullptr;
        gl_.close();
        delete assets_;
        assets_ = nullptr;
        setupError_.clear();
    }

    void SetUp() override {
        ASSERT_TRUE(setupError_.empty()) << setupError_;
        ctx_ = &engineContext;
        ASSERT_TRUE(gl_.makeWindowCurrent());
    }

    // One frame at local time t with a step of 0, so that it is drawn at t itself.
    FrameCheck frameAt(double t, FrameState* fs) {
        fs->started[SceneType::kSlot] = 1;
        scene_->localTime = t;
        double step = 0.0;
        return gl_.checkFrame([&] { scene_->render(&step, &gl_.rc, ctx_, fs); });
    }

    // Each part of a frame's check on its own, so that a failure says which.
    static void expectClean(const FrameCheck& check) {
        EXPECT_TRUE(check.endedInWindow);
        EXPECT_EQ(check.windowErrors, std::vector<GLenum>{});
        EXPECT_EQ(check.pbufferErrors, std::vector<GLenum>{});
        EXPECT_TRUE(check.windowStacksKept);
        EXPECT_TRUE(check.pbufferStacksKept);
    }

    // The frame whose step carries the clock from `from` past the scene's end, with the flags of
    // *fs (the scene's started flag set here): it hands over (finished for its slot, started for
    // the next) and draws nothing, neither into the pass target nor onto the window; the call
    // after it is turned away (expectTheNextFrameTouchesNothing). *step may be scaled in place.
    void expectTheFinishingFrameDrawsNothing(FrameState* fs, double from, double* step) {
        fs->started[SceneType::kSlot] = 1;
        scene_->localTime = from;
        const double aux = fs->aux;
        markPictures();
        expectClean(gl_.checkFrame([&] { scene_->render(step, &gl_.rc, ctx_, fs); }));
        EXPECT_EQ(fs->finished[SceneType::kSlot], 1);
        EXPECT_EQ(fs->started[SceneType::kSlot + 1], 1);
        EXPECT_EQ(fs->aux, aux) << "the overlay's time was written";
        expectUntouched(readPictures());
        expectTheNextFrameTouchesNothing(fs, step);
    }

    // A call once the scene has finished: the guard turns it away, so the clock, the step, the
    // overlay's time, the pass target and the window are all left as they were.
    void expectTheNextFrameTouchesNothing(FrameState* fs, double* step) {
        const double localTime = scene_->localTime;
        const double stepBefore = *step;
        const double aux = fs->aux;
        markPictures();
        expectClean(gl_.checkFrame([&] { scene_->render(step, &gl_.rc, ctx_, fs); }));
        EXPECT_EQ(scene_->localTime, localTime);
        EXPECT_EQ(*step, stepBefore);
        EXPECT_EQ(fs->aux, aux);
        expectUntouched(readPictures());
    }

    // What `draw` returns while the table texture `id` is a one-texel texture of colour `rgba`
    // in place of the scene's own, which is put back afterwards.
    template <class Draw>
    std::vector<uint8_t> withOneTexelTexture(int32_t id, const uint8_t (&rgba)[4], Draw draw) {
        const GLuint stand = oneTexelTexture(rgba);
        std::vector<uint8_t> picture = withStandIn({id}, stand, draw);
        glDeleteTextures(1, &stand);
        return picture;
    }

    // What `draw` returns while the GL texture `name` stands in for each table texture of `ids`;
    // their own are put back afterwards.
    template <class Draw>
    auto withStandIn(const std::vector<int32_t>& ids, GLuint name, Draw draw) {
        std::vector<GLuint> kept;
        for (int32_t id : ids) {
            kept.push_back(ctx_->textureName(id));
            *ctx_->textureEntry(id) = name;
        }
        auto result = draw();
        for (size_t i = 0; i < ids.size(); ++i) *ctx_->textureEntry(ids[i]) = kept[i];
        return result;
    }

    // How a layer shows in the pass picture, told by its table textures `layer`: two frames drawn
    // by `frame`, with one opaque black texel standing in for them and with the texture `lit`.
    // `cover`: the textures of a layer that darkens what lies under it (ZERO,
    // ONE_MINUS_SRC_COLOR), one white texel in both frames, so that its quads come out black
    // unless something is drawn over them (a third frame, with the cover black, finds them). A
    // layer drawn after the cover changes those pixels; one drawn before it leaves them black.
    struct LayerPixels {
        int changed = 0;       // pixels of which a channel moved by `rise` or more
        int cover = 0;         // pixels that the cover turned black (0 without a cover)
        int coverChanged = 0;  // of those, the pixels that the layer's textures changed
    };
    template <class Frame>
    LayerPixels layerPixels(const std::vector<int32_t>& layer, GLuint lit,
                            const std::vector<int32_t>& cover, int rise, Frame frame) {
        const uint8_t blackTexel[4] = {0, 0, 0, 255}, whiteTexel[4] = {255, 255, 255, 255};
        const GLuint black = oneTexelTexture(blackTexel);
        const GLuint white = oneTexelTexture(whiteTexel);
        const auto pass = [&](GLuint layerName, GLuint coverName) {
            return withStandIn(cover, coverName, [&] {
                return withStandIn(layer, layerName, [&] {
                    frame();
                    return readPictures().pass;
                });
            });
        };
        const std::vector<uint8_t> dark = pass(black, white), bright = pass(lit, white);
        const std::vector<uint8_t> bare = cover.empty() ? dark : pass(black, black);
        glDeleteTextures(1, &black);
        glDeleteTextures(1, &white);
        // Whether a channel of pixel i of `a` and of `b` differs by `by` or more.
        const auto moved = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                              size_t i, int by) {
            for (size_t c = 4 * i; c < 4 * i + 3; ++c)
                if (std::abs(a[c] - b[c]) >= by) return true;
            return false;
        };
        LayerPixels pixels;
        for (size_t i = 0; i < size_t(gl_.width) * gl_.height; ++i) {
            pixels.changed += moved(dark, bright, i, rise) ? 1 : 0;
            const bool darkened = dark[4 * i] == 0 && dark[4 * i + 1] == 0 && dark[4 * i + 2] == 0;
            if (cover.empty() || !darkened || !moved(dark, bare, i, 1)) continue;
            pixels.cover += 1;
            pixels.coverChanged += moved(dark, bright, i, 1) ? 1 : 0;
        }
        return pixels;
    }

    // Checks every case with frames that `frame`(t) draws.
    template <class Frame>
    void expectLayersShow(const std::vector<LayerCase>& cases, Frame frame) {
        const uint8_t whiteTexel[4] = {255, 255, 255, 255};
        const GLuint white = oneTexelTexture(whiteTexel);
        for (const LayerCase& c : cases) {
            SCOPED_TRACE(std::string(c.layer) + " at " + std::to_string(c.t));
            const LayerPixels p = layerPixels(c.textures, c.lit != 0 ? c.lit : white, c.cover,
                                              c.rise, [&] { frame(c.t); });
            if (c.cover.empty()) {
                EXPECT_GE(p.changed, c.least) << c.layer << ": too few of its pixels show";
                continue;
            }
            EXPECT_GE(p.cover, c.least) << "too few pixels of the cover show";
            if (c.overCover)
                EXPECT_GT(p.coverChanged, p.cover / 2) << c.layer << " lies under its cover";
            else
                EXPECT_LE(p.coverChanged, p.cover / 20) << c.layer << " shows over its cover";
        }
        glDeleteTextures(1, &white);
    }

    // A second load of the scene, with a texture of ours set to repeat bound as its loads
    // begin: the loads clamp the wrap (S and T) of the texture they find bound, and that of the
    // table texture `loadedId` (`what` names it in a failure).
    void expectTheLoadsClampTheBoundTextureAnd(int32_t loadedId, const char* what) {
        const auto wraps = [](GLuint name) {
            glBindTexture(GL_TEXTURE_2D, name);
            GLint s = 0, t = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t);
            return std::vector<GLint>{s, t};
        };
        const uint8_t texel[4] = {255, 255, 255, 255};
        const GLuint bound = oneTexelTexture(texel);
        glBindTexture(GL_TEXTURE_2D, bound);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        auto second = std::make_unique<SceneType>();  // large: off the stack
        second->init(ctx_);
        second.reset();
        SceneType::current = scene_;
        const std::vector<GLint> clamped = {GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
        EXPECT_EQ(wraps(bound), clamped) << "the texture bound as the loads began";
        EXPECT_EQ(wraps(ctx_->textureName(loadedId)), clamped) << what;
        EXPECT_EQ(drainErrors(), std::vector<GLenum>{}) << "GL errors in the second load";
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &bound);
    }

    // Level 0 of the table texture `id`, side x side, as the pbuffer's context reads it.
    std::vector<uint8_t> readTableTexture(int id, int side) {
        gl_.makePbufferCurrent();
        std::vector<uint8_t> picture = gl_.readTexture(ctx_, id, side);
        gl_.makeWindowCurrent();
        return picture;
    }

    // The scene's pass target, whole.
    std::vector<uint8_t> readPassTarget() {
        return readTableTexture(passTarget(), kSceneTargetSide);
    }

    // Before a frame whose pictures are checked: the pass target's copied block filled with the
    // target marker and the window with the marker colour, so that whatever they show afterwards
    // is that frame's own.
    void markPictures() {
        gl_.markTexture(ctx_, passTarget(), gl_.width, gl_.height);
        gl_.markWindow();
    }

    // Both pictures as the last frame left them.
    ScenePictures readPictures() {
        const std::vector<uint8_t> target = readPassTarget();
        ScenePictures pictures;
        pictures.pass.resize(size_t(gl_.width) * gl_.height * 4);
        for (int y = 0; y < gl_.height; ++y)
            std::copy_n(&target[size_t(y) * kSceneTargetSide * 4], size_t(gl_.width) * 4,
                        &pictures.pass[size_t(y) * gl_.width * 4]);
        pictures.window = gl_.readWindow();
        return pictures;
    }

    // After a frame of a run at different times, marked before it (markPictures): both pictures
    // read back. The frame drew them whole (no marker left in either) and afresh: each differs
    // from the previous frame's of the run (`previous`; empty for the first), which a frame that
    // drew nothing new would show again.
    ScenePictures freshPictures(const ScenePictures& previous) {
        ScenePictures now = readPictures();
        const int w = gl_.width, h = gl_.height;
        const int allowed = int(kMarkerLeftShare * w * h);
        EXPECT_LE(targetMarkerTexels(now.pass, w, h, w), allowed)
            << "texels of the pass target not drawn";
        EXPECT_LE(markerPixels(now.window, w, h, w), allowed) << "pixels of the window not drawn";
        if (!previous.pass.empty()) {
            EXPECT_GT(pictureDifference(now.pass, previous.pass, w, h, w), kFreshChange)
                << "the pass target shows the previous picture";
            EXPECT_GT(pictureDifference(now.window, previous.window, w, h, w), kFreshChange)
                << "the window shows the previous picture";
        }
        return now;
    }

    // A glow target of a scene: its table id and its side in texels.
    struct GlowTarget {
        int id;
        int side;
    };
    // Before a frame that must run the scene's glow passes: each glow target filled with the
    // target marker.
    void markGlowTargets(std::initializer_list<GlowTarget> targets) {
        for (const GlowTarget& g : targets) gl_.markTexture(ctx_, g.id, g.side, g.side);
    }
    // After it: every glow target was drawn afresh, with no more texels showing their marker than
    // a picture keeps by chance (a glow pass that did not run leaves its target as it was).
    void expectGlowTargetsDrawn(std::initializer_list<GlowTarget> targets) {
        for (const GlowTarget& g : targets) {
            const int left =
                targetMarkerTexels(readTableTexture(g.id, g.side), g.side, g.side, g.side);
            EXPECT_LE(left, int(kMarkerLeftShare * g.side * g.side))
                << "glow target " << g.id << " was not drawn";
        }
    }

    // Both pictures still wholly their markers: the frame drew nothing.
    void expectUntouched(const ScenePictures& pictures) {
        const int w = gl_.width, h = gl_.height;
        EXPECT_EQ(targetMarkerTexels(pictures.pass, w, h, w), w * h) << "the pass target was drawn";
        EXPECT_EQ(markerPixels(pictures.window, w, h, w), w * h) << "the window was drawn";
    }

    int passTarget() const { return scene_->ids.passTarget; }

    // Runs `draw` while the passes draw into a pbuffer of the suite's size with four samples per
    // pixel, as the demo opens it, in place of the suite's single-sampled one, which comes back
    // afterwards (the window's context current).
    template <class Draw>
    void withMultisampledPbuffer(Draw draw) {
        PbufferHandles multisampled;
        std::string error;
        const PixelSize size = pbufferSizeFor(gl_.width, gl_.height);
        if (createPbuffer(PbufferFormat::Multisample4, size.width, size.height, &multisampled,
                          &error) != PbufferError::None) {
            ADD_FAILURE() << "multisampled pbuffer: " << error;
            return;
        }
        const RenderContexts single = gl_.rc;
        gl_.rc.pbufferSurface = gl_.rc.pbuffer = multisampled.surface;
        gl_.rc.pbufferContext = multisampled.context;
        draw();
        gl_.rc = single;
        EXPECT_TRUE(gl_.makeWindowCurrent());
        destroyPbuffer(&multisampled);
    }

    // The share of a picture that may show its marker after a frame that drew it: a scene's own
    // colour now and then matches the marker of its place by chance.
    static constexpr double kMarkerLeftShare = 0.001;
    // The least mean difference (0..1) between the pictures of two frames at different times of
    // a run.
    static constexpr double kFreshChange = 0.005;

    static inline GeneratedAssets* assets_ = nullptr;
    static inline std::string setupError_;
    static inline SceneGlHarness gl_;
    static inline SceneType* scene_ = nullptr;
    EngineContext* ctx_ = nullptr;
};
