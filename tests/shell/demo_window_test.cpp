#include <GL/gl.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/engine_context.h"
#include "shell/demo_window.h"
#include "shell/load_demo.h"
#include "shell/program.h"
#include "shell/shell_services.h"
#include "shell/shell_state.h"
#include "tests/support/own_x_server.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/render/pass_sizes.h"

namespace {

class DemoWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shellState = ShellState{};
        frameState = FrameState{};
        setNonInteractive(true);
        // The window's set-up without any scene or the loading screen (a real load has its own
        // test), and without the asset report.
        shellState.assetListEnabled = 0;
        setLoaderSceneFactories(&noScenes_);
        std::string error;
        ASSERT_TRUE(startVideo(&error)) << error;
    }
    void TearDown() override {
        closeDemoWindow();
        stopVideo();
        setLoaderSceneFactories(nullptr);
    }
    void setRenderSize(int w, int h) {
        shellState.renderWidth = w;
        shellState.renderHeight = h;
    }
    static inline const SceneFactories noScenes_{};
};

// On an X server of the test's own whose one mode is 1280x1024: a full screen of 320x180 is
// offered by no mode.
class DemoWindowOwnServerTest : public DemoWindowTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.ready()) << server_.error();
        server_.useForThisProcess();
        DemoWindowTest::SetUp();
    }
    OwnXServer server_{1280, 1024};
};

TEST_F(DemoWindowOwnServerTest, UnsupportedFullScreenFallsBackToAWindow) {
    setRenderSize(320, 180);
    engineContext.speedFactor = 7.0;
    engineContext.slowCardModel = 1;
    const std::vector<DisplayMode> modes = reportedDisplayModes();
    ASSERT_EQ(modes.size(), 1u);
    ASSERT_EQ(modes[0].width, 1280);
    ASSERT_EQ(modes[0].height, 1024);
    ASSERT_TRUE(openDemoWindow(kDemoWindowTitle, 320, 180, 32, true));
    EXPECT_EQ(shellState.fullscreen, 0);
    EXPECT_TRUE(windowOpen());
    EXPECT_FALSE(windowFullscreen());
    int w = 0, h = 0;
    windowClientSize(&w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);

    // The loading step made the pbuffer and filled the render contexts.
    EXPECT_NE(renderContexts.windowContext, nullptr);
    EXPECT_NE(renderContexts.windowSurface, nullptr);
    EXPECT_NE(renderContexts.pbufferContext, nullptr);
    EXPECT_EQ(renderContexts.pbufferSurface, renderContexts.pbuffer);
    EXPECT_EQ(currentPbuffer().samples, 4);
    // Big enough for every copy the passes make of a 320x180 picture.
    const PixelSize pbufferSize = pbufferSizeFor(320, 180);
    EXPECT_EQ(currentPbuffer().width, pbufferSize.width);
    EXPECT_EQ(currentPbuffer().height, pbufferSize.height);
    EXPECT_EQ(frameState.started[0], 1);
    EXPECT_EQ(frameState.started[1], 0);
    EXPECT_EQ(displaySize.renderHeight, 180);
    // The card check ran on the software renderer: no known card, the base factor.
    EXPECT_EQ(engineContext.speedFactor, 1.0);
    EXPECT_EQ(engineContext.slowCardModel, 0);

    // The window context's state after set-up.
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[3], 0.5f);
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));  // the pbuffer set-up resets pixel state
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 320);
    EXPECT_EQ(viewport[3], 180);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    closeDemoWindow();
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(renderContexts.pbufferContext, nullptr);
}

TEST_F(DemoWindowTest, FullScreenInTheScreensOwnMode) {
    const DisplayMode screen = reportedDisplayModes().at(0);
    setRenderSize(screen.width, screen.width * 9 / 16);
    ASSERT_TRUE(openDemoWindow(kDemoWindowTitle, screen.width, screen.height, 32, true));
    EXPECT_EQ(shellState.fullscreen, 1);
    EXPECT_TRUE(windowFullscreen());
    EXPECT_EQ(currentPbuffer().height, screen.width * 9 / 16);
    closeDemoWindow();
    EXPECT_FALSE(windowFullscreen());
}

TEST_F(DemoWindowTest, ViewportTreatsZeroHeightAsOne) {
    setRenderSize(64, 36);
    ASSERT_TRUE(openDemoWindow(kDemoWindowTitle, 64, 36, 32, false));
    resizeViewport(50, 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 50);
    EXPECT_EQ(viewport[3], 1);
    GLdouble projection[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // 45° vertical field: f = 1 / tan(22.5°); x scale = f / aspect with aspect 50.
    EXPECT_NEAR(projection[0], 2.414213562 / 50.0, 1e-6);
    EXPECT_NEAR(projection[5], 2.414213562, 1e-6);
}

TEST_F(DemoWindowTest, MessageLoopRunsFramesUntilScriptedEscape) {
    setRenderSize(64, 36);
    ASSERT_TRUE(openDemoWindow(kDemoWindowTitle, 64, 36, 32, false));
    // The real fade-out ends the process; here it ends the loop instead.
    class LoopServices final : public ShellServices {
      public:
        void runFadeOut() override {
            if (!posted) postQuitMessage();
            posted = true;
        }
        bool posted = false;
    } services;
    ShellWindowHooks hooks;
    EXPECT_EQ(runMessageLoop(services, hooks, 0.2), 0);
    EXPECT_TRUE(services.posted);
    EXPECT_GT(shellState.frameNumber, 0);
    EXPECT_EQ(shellState.fadeStarted, 1);
    EXPECT_GT(shellState.demoTime, 0.0);
    EXPECT_FALSE(windowOpen());
}

}  // namespace
