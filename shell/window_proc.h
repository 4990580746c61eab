#pragma once
// The demo window's message handling: keys, buttons, wheel, arrow nudges and middle-button
// captures reach the shell's state here.

#include <string>

#include "platform/window.h"

// What the message handling reaches beyond the shell's state.
class WindowProcHooks {
  public:
    virtual ~WindowProcHooks() = default;
    virtual void postQuit() {}
    virtual void resizeViewport(int width, int height) { (void)width, (void)height; }
    // The eye of the engine context's current camera pose.
    virtual void cameraEye(double* x, double* y, double* z) { *x = 0.0, *y = 0.0, *z = 0.0; }
};

enum class MessageResult {
    Handled,         // the handling ends here
    DefaultHandled,  // went through default processing (arrow nudges applied)
};

// Handles one window message against shellState and frameState. Messages that reach default
// processing apply the arrow nudges once each, with the last frame's step.
MessageResult demoWindowProc(const WindowEvent& event, WindowProcHooks& hooks);

// Appends the middle-button capture: the debug point to the captured points, and three lines
// ("Cam :", "Pnt :", "MCr :") to the capture text.
void captureCameraValues(WindowProcHooks& hooks);
