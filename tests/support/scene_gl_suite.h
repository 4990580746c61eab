#pragma once
// The fixture of a scene's GL test suite: the scene's generated assets, one window and pbuffer
// as the demo opens them, the shared pass targets, and the scene made and initialised once for
// the whole suite. A suite derives from SceneGlSuite<ItsScene>, calls openSuite from its
// SetUpTestSuite and closeSuite from its TearDownTestSuite; every test then starts in the
// window's context, or fails with what went wrong in the set-up.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/shader_programs.h"
#include "resources/engine_context.h"
#include "tests/support/scene_gl_harness.h"
#include "toolkit/render/pass_sizes.h"
#include "tools/assetgen/asset_table.h"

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

    // The frame whose step carries the clock from `from` past the scene's end: it hands over
    // (finished for its slot, started for the next), leaves the window as it was (cleared to
    // green here) and the next call is turned away by the guard. *step may be scaled in place.
    void expectTheFinishingFrameDrawsNothing(double from, double* step) {
        FrameState fs;
        fs.started[SceneType::kSlot] = 1;
        scene_->localTime = from;
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        const FrameCheck check = gl_.checkFrame([&] { scene_->render(step, &gl_.rc, ctx_, &fs); });
        expectClean(check);
        EXPECT_EQ(fs.finished[SceneType::kSlot], 1);
        EXPECT_EQ(fs.started[SceneType::kSlot + 1], 1);
        const std::vector<uint8_t> after = gl_.readWindow();
        const uint8_t* centre = &after[(size_t(gl_.height / 2) * gl_.width + gl_.width / 2) * 4];
        EXPECT_EQ(centre[0], 0);
        EXPECT_EQ(centre[1], 255);
        EXPECT_EQ(centre[2], 0);
        const double localTime = scene_->localTime;
        scene_->render(step, &gl_.rc, ctx_, &fs);
        EXPECT_EQ(scene_->localTime, localTime);
    }

    // The scene pass target (texture 1000), whole, as the pbuffer's context reads it.
    std::vector<uint8_t> readPassTarget() {
        gl_.makePbufferCurrent();
        std::vector<uint8_t> picture = gl_.readTexture(ctx_, 1000, kSceneTargetSide);
        gl_.makeWindowCurrent();
        return picture;
    }

    static inline GeneratedAssets* assets_ = nullptr;
    static inline std::string setupError_;
    static inline SceneGlHarness gl_;
    static inline SceneType* scene_ = nullptr;
    EngineContext* ctx_ = nullptr;
};
