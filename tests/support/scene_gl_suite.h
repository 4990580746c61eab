#pragma once
// A test suite's scene drawn under a real window and pbuffer, opened once for all its tests as
// the demo opens them: the producers' files generated into a temporary folder, the window and
// pbuffer opened on them, the shared pass targets made, the scene constructed and initialised.
// Whatever goes wrong on the way (the assets, the window, a GL error in init, a listed program
// that does not compile) is kept and fails every test of the suite in SetUp.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/shader_programs.h"
#include "resources/engine_context.h"
#include "tests/support/scene_gl_harness.h"
#include "toolkit/render/pass_sizes.h"
#include "tools/assetgen/asset_table.h"

template <class SceneType>
class SceneGlSuite : public ::testing::Test {
  protected:
    struct Setup {
        ProducerList producers;
        const char* title = "scene";
        int width = 320;
        int height = 240;
        std::vector<int> programs;                       // program ids that must compile
        std::function<void(EngineContext*)> beforeInit;  // e.g. textures another scene loads
    };

    // For SetUpTestSuite.
    static void openSuite(const Setup& setup) {
        assets_ = new GeneratedAssets(setup.producers);
        if (!assets_->ok()) {
            setupError_ = "assets: " + assets_->errors();
            return;
        }
        if (!gl_.open(setup.title, setup.width, setup.height, assets_->root(), &setupError_))
            return;
        EngineContext* ctx = &engineContext;
        SceneGlHarness::makeSharedPassTargets(ctx);
        if (setup.beforeInit) setup.beforeInit(ctx);
        scene_ = new SceneType();
        scene_->init(ctx);
        const std::vector<GLenum> errors = drainErrors();
        if (!errors.empty()) setupError_ = "GL error " + std::to_string(errors[0]) + " in init";
        // A program that did not compile would leave its stage in fixed function and still
        // draw something.
        for (int program : setup.programs)
            if (!shaderProgramCompiled(ctx->programHandle(program)))
                setupError_ += "program " + std::to_string(program) + " did not compile; ";
    }
    // For TearDownTestSuite.
    static void closeSuite() {
        delete scene_;
        scene_ = nullptr;
        SceneType::current = nullptr;
        gl_.close();
        delete assets_;
        assets_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(setupError_.empty()) << setupError_;
        ctx_ = &engineContext;
        ASSERT_TRUE(gl_.makeWindowCurrent());
    }

    // The scene pass's picture: target 1000, whose lower-left render-size block it fills.
    std::vector<uint8_t> readPassTarget() { return gl_.readTexture(ctx_, 1000, kSceneTargetSide); }

    static inline GeneratedAssets* assets_ = nullptr;
    static inline std::string setupError_;
    static inline SceneGlHarness gl_;
    static inline SceneType* scene_ = nullptr;
    EngineContext* ctx_ = nullptr;
};
