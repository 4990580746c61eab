#pragma once
// The demo window with its GL context, the initial GL state, the viewport, and the pbuffer.

#include "platform/gl_context.h"

struct RenderContexts;

inline constexpr const char* kDemoWindowTitle = " = Morvalent KVT 2007 = ";

// Opens the window (full screen through a display-mode change, or windowed), makes its context
// current, sets the viewport and the GL state and runs the loading sequence. A full-screen size
// the display does not offer asks whether to go on windowed. Every failure has shown its message
// box and left nothing open when this returns false.
bool openDemoWindow(const char* title, int width, int height, int bits, bool fullscreenRequested);
// Leaves full screen, releases the pbuffer, the context and the window; safe with any missing.
void closeDemoWindow();

// Viewport (0, 0, width, height) and a 45° perspective of that shape; a height of 0 counts as 1.
void resizeViewport(int width, int height);
// Smooth shading, black clear colour with alpha 0.5, depth test less-or-equal, nicest
// perspective; then the loading sequence. Returns true.
bool setupGlState();

// Creates the width x height pbuffer with 4x multisampling, or after a notice without it (with
// 8-bit stencil), and fills *contexts from it and the current window context. Resets the pixel
// state of the window context. A pbuffer that cannot be made at all is a fatal error: the
// program says why and exits with code 1. Logs the GL configuration once on standard error.
void createPbuffer(RenderContexts* contexts, int width, int height);
// The pbuffer createPbuffer made (empty handles before).
const PbufferHandles& currentPbuffer();

// Message texts of the window's set-up.
inline constexpr const char* kFullscreenQuestion =
    "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode "
    "Instead?";
inline constexpr const char* kFullscreenCaption = "KVT GL ;-)";
inline constexpr const char* kNoMultisampleText =
    "Graphics card does not support FSAA. \n I'll try to disable FSAA and let you watch the "
    "demo. \n Proceed at your own risk.";
inline constexpr const char* kNoMultisampleCaption = "  = Morvalent. KVT 2007 = ";
