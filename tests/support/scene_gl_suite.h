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
#include <filesystem>
#include <initializer_list>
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
        const GLuint kept = ctx_->textureName(id);
        GLuint stand = 0;
        glGenTextures(1, &stand);
        glBindTexture(GL_TEXTURE_2D, stand);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        ctx_->textureNames[id] = stand;
        std::vector<uint8_t> picture = draw();
        ctx_->textureNames[id] = kept;
        glDeleteTextures(1, &stand);
        return picture;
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
