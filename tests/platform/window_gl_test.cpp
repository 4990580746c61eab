#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gl_context.h"
#include "platform/message_box.h"
#include "platform/window.h"

namespace {

constexpr int kSize = 64;

class WindowGlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setNonInteractive(true);
        std::string error;
        ASSERT_TRUE(startVideo(&error)) << error;
        ASSERT_EQ(openWindow("window test", kSize, kSize, false, &error), WindowOpenError::None)
            << error;
        currentContext(&windowSurface, &windowContext);
        ASSERT_NE(windowContext, nullptr);
    }
    void TearDown() override {
        makeContextCurrent(nullptr, nullptr);
        destroyPbuffer(&pbuffer);
        closeWindow();
        // The video system stays up for the whole test process: stopping it unloads Mesa's
        // driver, whose own never-freed allocations would then show up as leaks.
    }

    // Draws a red background with a green triangle into the pbuffer, copies it into a new
    // texture, and returns the texture's pixels read back in the window context.
    std::vector<unsigned char> drawIntoPbufferAndCopy(GLuint* texture) {
        EXPECT_TRUE(makeContextCurrent(pbuffer.surface, pbuffer.context));
        glViewport(0, 0, kSize, kSize);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor3f(0.0f, 1.0f, 0.0f);
        glBegin(GL_TRIANGLES);  // a slanted edge through the middle
        glVertex2f(-1.0f, -1.0f);
        glVertex2f(1.0f, -1.0f);
        glVertex2f(-1.0f, 0.9f);
        glEnd();
        glGenTextures(1, texture);
        glBindTexture(GL_TEXTURE_2D, *texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kSize, kSize);
        glFinish();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        EXPECT_TRUE(makeContextCurrent(windowSurface, windowContext));
        std::vector<unsigned char> pixels(kSize * kSize * 4);
        glBindTexture(GL_TEXTURE_2D, *texture);  // the name is shared with the window context
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Pixels whose green is neither 0 nor 255: partly covered by the triangle's edge.
    static int blendedPixels(const std::vector<unsigned char>& rgba) {
        int count = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            if (rgba[i + 1] != 0 && rgba[i + 1] != 255) ++count;
        }
        return count;
    }

    void* windowSurface = nullptr;
    void* windowContext = nullptr;
    PbufferHandles pbuffer;
};

TEST_F(WindowGlTest, PbufferPictureReachesTheWindowThroughASharedTexture) {
    std::string error;
    ASSERT_EQ(createPbuffer(PbufferFormat::Multisample4, kSize, kSize, &pbuffer, &error),
              PbufferError::None)
        << error;
    EXPECT_EQ(pbuffer.samples, 4);
    EXPECT_EQ(pbuffer.width, kSize);

    // Each context keeps its own state: the window's viewport survives the pbuffer's.
    glViewport(0, 0, 10, 10);
    GLuint texture = 0;
    const std::vector<unsigned char> copied = drawIntoPbufferAndCopy(&texture);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 10);

    // Multisampling resolved in the copy: the slanted edge has partly covered pixels.
    EXPECT_GT(blendedPixels(copied), kSize / 2);
    const auto at = [&](int x, int y) { return &copied[(y * kSize + x) * 4]; };
    EXPECT_EQ(at(2, 2)[1], 255);  // inside the triangle: green
    EXPECT_EQ(at(2, 2)[0], 0);
    EXPECT_EQ(at(60, 60)[0], 255);  // outside: red
    EXPECT_EQ(at(60, 60)[1], 0);

    // Draw the texture over the whole window and read the window back.
    glViewport(0, 0, kSize, kSize);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(-1, -1);
    glTexCoord2f(1, 0), glVertex2f(1, -1);
    glTexCoord2f(1, 1), glVertex2f(1, 1);
    glTexCoord2f(0, 1), glVertex2f(-1, 1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    std::vector<unsigned char> window(kSize * kSize * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    int same = 0;
    for (std::size_t i = 0; i < window.size(); i += 4) {
        same += window[i] == copied[i] && window[i + 1] == copied[i + 1] &&
                window[i + 2] == copied[i + 2];
    }
    EXPECT_EQ(same, kSize * kSize);
    swapWindow();
    glDeleteTextures(1, &texture);
}

TEST_F(WindowGlTest, FallbackFormatHasStencilAndNoMultisampling) {
    std::string error;
    ASSERT_EQ(createPbuffer(PbufferFormat::StencilNoAA, kSize, kSize, &pbuffer, &error),
              PbufferError::None)
        << error;
    EXPECT_EQ(pbuffer.samples, 0);
    GLuint texture = 0;
    ASSERT_TRUE(makeContextCurrent(pbuffer.surface, pbuffer.context));
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_EQ(stencil, 8);
    const std::vector<unsigned char> copied = drawIntoPbufferAndCopy(&texture);
    EXPECT_EQ(blendedPixels(copied), 0);  // hard edges only
    glDeleteTextures(1, &texture);
}

TEST(WindowGl, PbufferNeedsACurrentContext) {
    std::string error;
    ASSERT_TRUE(startVideo(&error)) << error;
    makeContextCurrent(nullptr, nullptr);
    PbufferHandles handles;
    EXPECT_EQ(createPbuffer(PbufferFormat::Multisample4, 16, 16, &handles, &error),
              PbufferError::NoCurrentContext);
    EXPECT_EQ(handles.surface, nullptr);
    EXPECT_FALSE(error.empty());
    stopVideo();
}

TEST(WindowGl, ScreenModesAndFullScreen) {
    setNonInteractive(true);
    std::string error;
    ASSERT_TRUE(startVideo(&error)) << error;
    const std::vector<DisplayMode> modes = reportedDisplayModes();
    ASSERT_FALSE(modes.empty());
    const DisplayMode screen = modes.front();
    EXPECT_TRUE(displayModeAvailable(screen.width, screen.height));
    EXPECT_FALSE(displayModeAvailable(screen.width + 1, screen.height));

    EXPECT_EQ(openWindow("mode", screen.width + 1, screen.height, true, &error),
              WindowOpenError::FullscreenMode);
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(openWindow("empty", 0, 0, false, &error), WindowOpenError::WindowCreation);
    EXPECT_FALSE(windowOpen());

    ASSERT_EQ(openWindow("full", screen.width, screen.height, true, &error), WindowOpenError::None)
        << error;
    EXPECT_TRUE(windowFullscreen());
    closeWindow();
    EXPECT_FALSE(windowFullscreen());
    EXPECT_FALSE(windowOpen());
    closeWindow();  // twice is harmless
    stopVideo();
}

}  // namespace

namespace {

void reportFullscreenAtExit() {
    std::fprintf(stderr, "at exit: full screen %d\n", windowFullscreen() ? 1 : 0);
}

// In a child process: open full screen, then leave through the exit path.
void openFullscreenAndExit() {
    setNonInteractive(true);
    std::string error;
    if (!startVideo(&error)) std::exit(9);
    addExitHook(reportFullscreenAtExit);  // runs after the hooks registered later
    const DisplayMode screen = reportedDisplayModes().at(0);
    if (openWindow("exit", screen.width, screen.height, true, &error) != WindowOpenError::None) {
        std::exit(8);
    }
    std::fprintf(stderr, "open: full screen %d\n", windowFullscreen() ? 1 : 0);
    exitProgram(3);
}

TEST(WindowGlDeathTest, ExitPathLeavesFullScreenFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(openFullscreenAndExit(), ::testing::ExitedWithCode(3),
                "open: full screen 1\n(.|\n)*at exit: full screen 0");
}

}  // namespace
