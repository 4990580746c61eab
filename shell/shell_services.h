#pragma once
// The frame driver's and the window handling's services on the real window, GL contexts, music
// and timeline.

#include "shell/frame_driver.h"
#include "shell/window_proc.h"

class MusicController;

// The program's one music controller, on the system's sound device.
MusicController& demoMusic();

class ShellServices : public FrameServices {
  public:
    void cursorPosition(double* x, double* y) override;
    bool escapeHeld() override;
    void swapWindowBuffers() override;
    void enableMultisample() override;
    void setPreviewBlend() override;

    void synchroniseToMusic(double* frameDelta) override;
    void readMusicLevels(FrameState* fs) override;
    void seekMusic(int32_t sampleFrame) override;
    int32_t currentEvent(double demoTime, int32_t* lastIndex) override;
    void resetTextureBase() override;

    // Developer tools, each behind its switch.
    void recordFrameRate(double framesPerSecond, double demoTime) override;
    void recordSnapshot() override;
    void handleTimeJumpKeys() override;
    void showDebugOverlay(double aux) override;

    // Both may tear the window down and end the process.
    void checkEndOfDemo() override;
    void runFadeOut() override;
};

class ShellWindowHooks : public WindowProcHooks {
  public:
    void postQuit() override;
    void resizeViewport(int width, int height) override;
    void cameraEye(double* x, double* y, double* z) override;
};
