/*
 * Drives demoWindowProc with hand-built WindowEvents and checks what it writes into the shared
 * globals shellState and frameState, plus the calls it makes on a WindowProcHooks. RecordingHooks
 * counts quit requests, records resize sizes and hands back a fixed camera eye, so a test can
 * check every side effect without a real window. The fixture resets both globals before each test
 * because they persist between tests. The last test swaps in ShellWindowHooks to check that a
 * capture takes the eye from engineContext's camera.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/engine_context.h"
#include "shell/frame_driver.h"
#include "shell/shell_services.h"
#include "shell/shell_state.h"
#include "shell/window_proc.h"

namespace {

// Records the hook calls instead of acting on them: one quit count, one resize entry per call in
// call order, and an eye that a test sets before a capture.
class RecordingHooks final : public WindowProcHooks {
  public:
    int quits = 0;
    std::vector<std::pair<int, int>> resizes;
    double eye[3] = {0.0, 0.0, 0.0};
    void postQuit() override { ++quits; }
    void resizeViewport(int w, int h) override { resizes.emplace_back(w, h); }
    void cameraEye(double* x, double* y, double* z) override {
        *x = eye[0], *y = eye[1], *z = eye[2];
    }
};

// Builds an event carrying only the message kind, with every other field at its default.
WindowEvent message(WindowMessage m) {
    WindowEvent e;
    e.message = m;
    return e;
}

WindowEvent key(WindowMessage m, int code) {
    WindowEvent e = message(m);
    e.key = code;
    return e;
}

class WindowProcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without this reset, key entries, button flags or capture text left by an earlier test
        // would change the results of the next one.
        shellState = ShellState{};
        frameState = FrameState{};
    }
    RecordingHooks hooks;
};

TEST_F(WindowProcTest, WheelAddsOneFifthPerNotch) {
    WindowEvent wheel = message(WindowMessage::Wheel);
    wheel.wheelDelta = 120;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(demoWindowProc(wheel, hooks), MessageResult::Handled);
    // Three notches of 120 give 0.6, so each notch adds 0.2; the delta of -240 below takes off 0.4
    // and leaves 0.2.
    EXPECT_NEAR(shellState.wheelValue, 0.6, 1e-6);
    wheel.wheelDelta = -240;
    demoWindowProc(wheel, hooks);
    EXPECT_NEAR(shellState.wheelValue, 0.2, 1e-6);
}

TEST_F(WindowProcTest, KeysSetAndClearTheirEntry) {
    EXPECT_EQ(demoWindowProc(key(WindowMessage::KeyDown, keys::kEscape), hooks),
              MessageResult::Handled);
    EXPECT_EQ(shellState.keyDown[keys::kEscape], 1);
    // services is built after the key-down and reads the same shared key table, so escapeHeld
    // follows the entry: true here, false after the key-up.
    ShellServices services;
    EXPECT_TRUE(services.escapeHeld());
    demoWindowProc(key(WindowMessage::KeyDown, 'A'), hooks);
    demoWindowProc(key(WindowMessage::KeyUp, keys::kEscape), hooks);
    EXPECT_EQ(shellState.keyDown[keys::kEscape], 0);
    EXPECT_EQ(shellState.keyDown['A'], 1);
    EXPECT_FALSE(services.escapeHeld());
    // Codes outside the table land on the unknown entry, never outside it.
    demoWindowProc(key(WindowMessage::KeyDown, 4000), hooks);
    demoWindowProc(key(WindowMessage::KeyDown, -7), hooks);
    // Both the too-large code and the negative one set the single kUnknown entry.
    EXPECT_EQ(shellState.keyDown[keys::kUnknown], 1);
}

TEST_F(WindowProcTest, EscapeThroughTheHandlingStartsTheFade) {
    // Stub frame services whose escapeHeld reads the escape entry straight from shellState.
    class NoWindow final : public FrameServices {
      public:
        bool escapeHeld() override { return shellState.keyDown[keys::kEscape] != 0; }
    } services;
    shellState.windowActive = 0;  // no frame, the fade still starts
    shellState.demoTime = 12.5;
    demoWindowProc(key(WindowMessage::KeyDown, keys::kEscape), hooks);
    // The escape key-down set by the window procedure is seen here, and the fade start time is
    // taken from demoTime, 12.5.
    idlePass(services, nullptr);
    EXPECT_EQ(shellState.fadeStarted, 1);
    EXPECT_DOUBLE_EQ(shellState.fadeStartTime, 12.5);
}

TEST_F(WindowProcTest, ArrowNudgesOncePerDefaultMessage) {
    shellState.frameDelta = 0.1;
    shellState.keyDown[keys::kUp] = 1;
    shellState.keyDown[keys::kRight] = 1;
    // Key messages are handled without default processing: no nudge.
    demoWindowProc(key(WindowMessage::KeyDown, keys::kUp), hooks);
    EXPECT_EQ(frameState.nudgeY, 0.0);
    EXPECT_EQ(demoWindowProc(message(WindowMessage::Other), hooks), MessageResult::DefaultHandled);
    // With frameDelta 0.1, each default-handled message adds 1.5 × 0.1 = 0.15 to nudgeY for Up and
    // 1 × 0.1 = 0.1 to nudgeX for Right.
    EXPECT_DOUBLE_EQ(frameState.nudgeY, 0.15);
    EXPECT_DOUBLE_EQ(frameState.nudgeX, 0.1);
    // A left-button message also goes through default handling, so it nudges a second time: 0.3
    // and 0.2.
    demoWindowProc(message(WindowMessage::LeftDown), hooks);
    EXPECT_DOUBLE_EQ(frameState.nudgeY, 0.3);
    EXPECT_DOUBLE_EQ(frameState.nudgeX, 0.2);

    shellState.keyDown[keys::kUp] = 0;
    shellState.keyDown[keys::kRight] = 0;
    shellState.keyDown[keys::kDown] = 1;
    shellState.keyDown[keys::kLeft] = 1;
    // Down and Left take off the same amounts, so one message brings the nudges back to 0.15 and
    // 0.1.
    demoWindowProc(message(WindowMessage::Other), hooks);
    EXPECT_DOUBLE_EQ(frameState.nudgeY, 0.15);
    EXPECT_DOUBLE_EQ(frameState.nudgeX, 0.1);
}

TEST_F(WindowProcTest, ButtonsActivationCloseAndResize) {
    demoWindowProc(message(WindowMessage::LeftDown), hooks);
    demoWindowProc(message(WindowMessage::RightDown), hooks);
    EXPECT_EQ(shellState.leftButtonDown, 1);
    EXPECT_EQ(shellState.rightButtonDown, 1);
    demoWindowProc(message(WindowMessage::LeftUp), hooks);
    demoWindowProc(message(WindowMessage::RightUp), hooks);
    EXPECT_EQ(shellState.leftButtonDown, 0);
    EXPECT_EQ(shellState.rightButtonDown, 0);

    WindowEvent activate = message(WindowMessage::Activate);
    // A minimised activation clears windowActive; an activation that is not minimised sets it
    // again.
    activate.minimised = true;
    demoWindowProc(activate, hooks);
    EXPECT_EQ(shellState.windowActive, 0);
    activate.minimised = false;
    demoWindowProc(activate, hooks);
    EXPECT_EQ(shellState.windowActive, 1);

    // Close is handled by asking the hooks to quit, once.
    EXPECT_EQ(demoWindowProc(message(WindowMessage::Close), hooks), MessageResult::Handled);
    EXPECT_EQ(hooks.quits, 1);

    WindowEvent resize = message(WindowMessage::Resize);
    resize.width = 640;
    resize.height = 360;
    demoWindowProc(resize, hooks);
    ASSERT_EQ(hooks.resizes.size(), 1u);
    EXPECT_EQ(hooks.resizes[0], std::make_pair(640, 360));
}

TEST_F(WindowProcTest, MiddleClicksCaptureInClickOrder) {
    hooks.eye[0] = 1.0, hooks.eye[1] = 2.0, hooks.eye[2] = 3.5;
    frameState.debugX = 1.5;
    frameState.debugY = -2.0;
    frameState.wheel = 0.2;
    frameState.debugPoint[0] = 0.25;
    frameState.debugPoint[2] = 100.0;
    EXPECT_EQ(demoWindowProc(message(WindowMessage::MiddleDown), hooks),
              MessageResult::DefaultHandled);
    // The block holds debugX, debugY and wheel, then the debug point, then the camera eye; whole
    // numbers print with a trailing dot, as in "-2." and "100.", and the unset y of the point
    // prints as "0.".
    const std::string first = "Cam :1.5,-2.,0.2  \nPnt :0.25,0.,100.  \n \nMCr :1.,2.,3.5  \n \n";
    EXPECT_EQ(shellState.captureText, first);

    frameState.debugPoint[0] = -7.0;
    demoWindowProc(message(WindowMessage::MiddleDown), hooks);
    frameState.debugPoint[0] = 3.0;
    demoWindowProc(message(WindowMessage::MiddleDown), hooks);
    // Each middle click appends one captured point taken from debugPoint, stored as floats.
    ASSERT_EQ(frameState.capturedPoints.size(), 3u);
    EXPECT_EQ(frameState.capturedPoints[0].tag, 1);
    EXPECT_FLOAT_EQ(frameState.capturedPoints[0].x, 0.25f);
    EXPECT_FLOAT_EQ(frameState.capturedPoints[0].z, 100.0f);
    EXPECT_FLOAT_EQ(frameState.capturedPoints[1].x, -7.0f);
    EXPECT_FLOAT_EQ(frameState.capturedPoints[2].x, 3.0f);
    // Counting "Cam :" shows that each click appends a block to captureText and does not replace
    // it.
    std::size_t blocks = 0;
    for (std::size_t at = 0; (at = shellState.captureText.find("Cam :", at)) != std::string::npos;
         ++at) {
        ++blocks;
    }
    EXPECT_EQ(blocks, 3u);
    // The text keeps click order: the block with x = -7 comes before the one with x = 3.
    EXPECT_LT(shellState.captureText.find("Pnt :-7.,"), shellState.captureText.find("Pnt :3.,"));
}

}  // namespace


namespace {

TEST(ShellWindowHooksTest, CaptureTakesTheEngineCameraEye) {
    // This test has no fixture, so it resets both globals itself.
    shellState = ShellState{};
    frameState = FrameState{};
    engineContext.camera.eye = makeVec(4.0f, -0.5f, 12.0f);
    ShellWindowHooks hooks;
    captureCameraValues(hooks);
    EXPECT_NE(shellState.captureText.find("MCr :4.,-0.5,12.  \n \n"), std::string::npos)
        << shellState.captureText;
}

}  // namespace
