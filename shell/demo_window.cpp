/*
 * Opens the demo window and its GL context, sets fixed-function state, loads the demo, and creates
 * the off-screen pbuffer the scene passes draw into. openDemoWindow ends in resizeViewport and
 * setupGlState, and setupGlState runs loadDemo, so loading happens with the window context
 * current. createPbuffer stores the window's surface and context beside the pbuffer's in a
 * RenderContexts. The file-level pbuffer handles stay live until closeDemoWindow releases them
 * along with the window. Set-up failures show a box and return false, while pbuffer failures end
 * the program.
 */
#include "shell/demo_window.h"

#include "resources/engine_context.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <string>

#include "platform/message_box.h"
#include "platform/window.h"
#include "shell/load_demo.h"
#include "shell/shell_state.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/render/pass_sizes.h"
#include "toolkit/render/render_contexts.h"

namespace {

// Owned here: currentPbuffer hands out a reference to it, and closeDemoWindow destroys it.
PbufferHandles pbuffer;
bool configurationLogged = false;

// A set-up failure: everything made so far is released first, then the box is shown.
bool failSetup(const char* text, const std::string& detail) {
    // closeDemoWindow handles a half-made set-up, since it destroys the pbuffer only when one of
    // its handles is set.
    closeDemoWindow();
    if (!detail.empty()) std::fprintf(stderr, "morvalent: %s\n", detail.c_str());
    showMessageBox(text, "ERROR", BoxKind::Warning);
    return false;
}

// The off-screen buffer cannot be made at all: the scene passes have nowhere to draw.
[[noreturn]] void failPbuffer(const std::string& detail) {
    std::fprintf(stderr, "morvalent: %s\n", detail.c_str());
    showMessageBox("Can't Create The Off-Screen Picture Buffer.", "ERROR", BoxKind::Error);
    closeDemoWindow();
    exitProgram(1);
}

// glGetString may return null, so a placeholder keeps the %s in the log from receiving a null
// pointer.
const char* glString(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "(unknown)";
}

void logConfiguration(int width, int height, int samples) {
    // Logs only on the first call, so a second pbuffer made in the same run is not reported.
    if (configurationLogged) return;
    configurationLogged = true;
    GLint windowSamples = 0;
    glGetIntegerv(GL_SAMPLES, &windowSamples);
    int clientWidth = 0, clientHeight = 0;
    windowClientSize(&clientWidth, &clientHeight);
    std::fprintf(stderr,
                 "morvalent: GL renderer \"%s\", version \"%s\"; window %dx%d%s, %d samples; "
                 "pbuffer %dx%d, %d samples\n",
                 glString(GL_RENDERER), glString(GL_VERSION), clientWidth, clientHeight,
                 windowFullscreen() ? " full screen" : "", windowSamples, width, height, samples);
}

// Pixel state of the window context as the passes expect it: nothing enabled that would alter
// a copy, identity pixel transfer, tightly defined packing.
void resetWindowPixelState() {
    const GLenum off[] = {GL_ALPHA_TEST, GL_BLEND,     GL_DEPTH_TEST,     GL_DITHER,
                          GL_FOG,        GL_LIGHTING,  GL_COLOR_LOGIC_OP, GL_STENCIL_TEST,
                          GL_TEXTURE_1D, GL_TEXTURE_2D};
    for (GLenum cap : off) glDisable(cap);
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    glPixelTransferf(GL_RED_SCALE, 1.0f);
    glPixelTransferf(GL_RED_BIAS, 0.0f);
    glPixelTransferf(GL_GREEN_SCALE, 1.0f);
    glPixelTransferf(GL_GREEN_BIAS, 0.0f);
    glPixelTransferf(GL_BLUE_SCALE, 1.0f);
    glPixelTransferf(GL_BLUE_BIAS, 0.0f);
    glPixelTransferf(GL_ALPHA_SCALE, 1.0f);
    glPixelTransferf(GL_ALPHA_BIAS, 0.0f);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
}

}  // namespace

bool openDemoWindow(const char* title, int width, int height, int bits, bool fullscreenRequested) {
    (void)bits;  // the display keeps its colour depth; the context always asks for 32-bit RGBA
    ShellState& s = shellState;
    s.fullscreen = fullscreenRequested ? 1 : 0;

    // A yes switches the request to a window and set-up goes on. A no shows the closing box, and
    // set-up returns false.
    const auto askWindowed = [&]() {
        if (askYesNo(kFullscreenQuestion, kFullscreenCaption, true)) {
            s.fullscreen = 0;
            return true;
        }
        showMessageBox("Program Will Now Close.", "ERROR", BoxKind::Error);
        return false;
    };
    // Checked before opening, so an unavailable mode is asked about first. A mode change that
    // still fails while opening takes the retry below.
    if (s.fullscreen && !displayModeAvailable(width, height) && !askWindowed()) return false;

    std::string detail;
    WindowOpenError error = openWindow(title, width, height, s.fullscreen != 0, &detail);
    if (error == WindowOpenError::FullscreenMode) {
        std::fprintf(stderr, "morvalent: %s\n", detail.c_str());
        if (!askWindowed()) return false;
        error = openWindow(title, width, height, false, &detail);
    }
    switch (error) {
        case WindowOpenError::None:
            break;
        case WindowOpenError::FullscreenMode:
        case WindowOpenError::WindowCreation:
            return failSetup("Window Creation Error.", detail);
        case WindowOpenError::ContextCreation:
            return failSetup("Can't Create A GL Rendering Context.", detail);
        case WindowOpenError::ContextActivation:
            return failSetup("Can't Activate The GL Rendering Context.", detail);
    }

    // The passes and scenes read the sizes from here.
    displaySize = DisplaySize{s.windowWidth, s.windowHeight, s.renderWidth, s.renderHeight};
    // Uses the width and height passed in, whereas displaySize above takes its sizes from
    // shellState.
    resizeViewport(width, height);
    if (!setupGlState()) return failSetup("Initialization Failed.", "");
    return true;
}

void closeDemoWindow() {
    // The frame-timing log is written once, at shutdown.
    if (shellState.timingLogEnabled) engineContext.writeTimingLog();
    if (pbuffer.surface != nullptr || pbuffer.context != nullptr) {
        // Unbinds the contexts before the pbuffer is destroyed, then clears renderContexts so no
        // pass can switch to the released handles.
        makeContextCurrent(nullptr, nullptr);
        destroyPbuffer(&pbuffer);
        renderContexts = RenderContexts{};
    }
    closeWindow();
}

void resizeViewport(int width, int height) {
    // Guards the aspect division, so a zero height is treated as one row. For example, a 896x503
    // window gives an aspect of about 1.781.
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / height, static_cast<double>(0.1f), 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

bool setupGlState() {
    glShadeModel(GL_SMOOTH);
    // The clear colour is black with alpha 0.5. Depth clears to the far value 1.0, and LEQUAL lets
    // equal depths draw again.
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    // Runs the loader while the window context is current. This function returns true on every
    // path.
    loadDemo();
    return true;
}

void createPbuffer(RenderContexts* contexts, int width, int height) {
    void* windowSurface = nullptr;
    void* windowContext = nullptr;
    // Read before the pbuffer is made, so that the window side of contexts holds the window's own
    // surface and context.
    currentContext(&windowSurface, &windowContext);

    if (width < 1 || height < 1) {
        failPbuffer("the picture size " + std::to_string(width) + "x" + std::to_string(height) +
                    " is empty");
    }
    // Larger than the picture where the passes copy more than it (an 800-wide copy is always
    // 600 rows high); the passes draw into its lower-left corner.
    const PixelSize size = pbufferSizeFor(width, height);
    width = size.width;
    height = size.height;
    std::string detail;
    PbufferError error =
        createPbuffer(PbufferFormat::Multisample4, width, height, &pbuffer, &detail);
    // This error ends the program at once, without trying the stencil format.
    if (error == PbufferError::NoCurrentContext) failPbuffer(detail);
    // Any other failure of the 4-sample format is logged, reported in an information box and
    // retried once without multisampling. A second failure ends the program.
    if (error != PbufferError::None) {
        std::fprintf(stderr, "morvalent: multisampled pbuffer: %s\n", detail.c_str());
        showMessageBox(kNoMultisampleText, kNoMultisampleCaption, BoxKind::Information);
        error = createPbuffer(PbufferFormat::StencilNoAA, width, height, &pbuffer, &detail);
        if (error != PbufferError::None) failPbuffer("pbuffer without multisampling: " + detail);
    }

    contexts->pbufferSurface = pbuffer.surface;
    contexts->pbufferContext = pbuffer.context;
    contexts->windowSurface = windowSurface;
    contexts->windowContext = windowContext;
    // This field repeats pbufferSurface.
    contexts->pbuffer = pbuffer.surface;

    resetWindowPixelState();
    // Logs the size and sample count the pbuffer actually got, after pbufferSizeFor and any
    // fallback.
    logConfiguration(pbuffer.width, pbuffer.height, pbuffer.samples);
}

const PbufferHandles& currentPbuffer() {
    // The reference stays valid until closeDemoWindow destroys the handles.
    return pbuffer;
}
