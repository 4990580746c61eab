#pragma once
// The frame driver's and the window handling's services on the real window and GL contexts.

#include "shell/frame_driver.h"
#include "shell/window_proc.h"

class ShellServices : public FrameServices {
public:
    void cursorPosition(double* x, double* y) override;
    bool escapeHeld() override;
    void swapWindowBuffers() override;
    void enableMultisample() override;
    void setPreviewBlend() override;
    // Until the music and its fade-out exist, the end of the demo and Escape end the message
    // loop at once, which then tears the window down.
    void checkEndOfDemo() override;
    void runFadeOut() override;

private:
    bool quitPosted_ = false;
    void postQuitOnce();
};

class ShellWindowHooks : public WindowProcHooks {
public:
    void postQuit() override;
    void resizeViewport(int width, int height) override;
};
