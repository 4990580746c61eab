// Off-screen EGL contexts for GL tests.
#include "tests/support/gl_test_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The display every test context lives on, initialised once.
EGLDisplay testDisplay(std::string* error) {
    // Both statics persist across calls, so initialisation is tried only once; after a failed
    // attempt, every later call returns EGL_NO_DISPLAY without trying again.
    static EGLDisplay display = EGL_NO_DISPLAY;
    static bool tried = false;
    if (!tried) {
        tried = true;
        // Mesa's surfaceless platform needs no X server, so a test never depends on one;
        // without it, the default display (X11 under Xvfb).
        const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // Client extensions are queried with no display; a null answer skips the surfaceless
        // candidate.
        const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        // The candidates are tried in order, surfaceless first; the first that initialises and
        // binds desktop OpenGL becomes the display.
        EGLDisplay candidates[2] = {EGL_NO_DISPLAY, EGL_NO_DISPLAY};
        if (getPlatformDisplay != nullptr && extensions != nullptr &&
            std::strstr(extensions, "EGL_MESA_platform_surfaceless") != nullptr)
            candidates[0] =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        candidates[1] = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        for (EGLDisplay d : candidates) {
            if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr) == EGL_TRUE &&
                eglBindAPI(EGL_OPENGL_API) == EGL_TRUE) {
                display = d;
                break;
            }
        }
    }
    if (display == EGL_NO_DISPLAY && error) {
        // The message is rebuilt on each call that finds no display, but only when the caller
        // asked for it.
        char text[48];
        std::snprintf(text, sizeof text, "no EGL display (EGL error 0x%04x)",
                      static_cast<unsigned>(eglGetError()));
        *error = text;
    }
    return display;
}

}  // namespace

EglTestContext::EglTestContext(int width, int height, const EglTestContext* shareWith) {
    const EGLDisplay display = testDisplay(&error_);
    // testDisplay has already filled error_; context_ stays null, so ok() reports false.
    if (display == EGL_NO_DISPLAY) return;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       24,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Only one configuration is asked for, and a count below 1 means none matched the attributes.
    if (eglChooseConfig(display, configAttributes, &config, 1, &count) != EGL_TRUE || count < 1) {
        error_ = "no EGL pbuffer configuration with RGBA8 and depth 24";
        return;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) {
        error_ = "eglCreatePbufferSurface failed";
        return;
    }
    // A shared context sees the textures and other objects of shareWith.
    const EGLContext share =
        shareWith != nullptr ? static_cast<EGLContext>(shareWith->context_) : EGL_NO_CONTEXT;
    EGLContext context = eglCreateContext(display, config, share, nullptr);
    if (context == EGL_NO_CONTEXT) {
        // The surface is destroyed here because nothing else would free it; surface_ and context_
        // stay null.
        eglDestroySurface(display, surface);
        error_ = "eglCreateContext failed";
        return;
    }
    // Both are stored only after both creations succeeded, so ok() true means both handles are
    // valid.
    surface_ = surface;
    context_ = context;
}

EglTestContext::~EglTestContext() {
    const EGLDisplay display = testDisplay(nullptr);
    // A null context means the constructor failed and owns nothing to destroy.
    if (display == EGL_NO_DISPLAY || context_ == nullptr) return;
    // The context is released first if it is current on this thread, because EGL does not delete a
    // current context until it is released.
    if (eglGetCurrentContext() == context_) releaseCurrent();
    eglDestroyContext(display, static_cast<EGLContext>(context_));
    eglDestroySurface(display, static_cast<EGLSurface>(surface_));
}

bool EglTestContext::makeCurrent() const {
    const EGLDisplay display = testDisplay(nullptr);
    if (context_ == nullptr) return false;
    const EGLSurface surface = static_cast<EGLSurface>(surface_);
    // The pbuffer serves as both the draw and the read surface.
    return eglMakeCurrent(display, surface, surface, static_cast<EGLContext>(context_)) == EGL_TRUE;
}

void EglTestContext::releaseCurrent() {
    const EGLDisplay display = testDisplay(nullptr);
    if (display != EGL_NO_DISPLAY)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// egl_ is declared before width and height, so it is built first; when it fails, the context is
// not made current and ready() reports false.
GlTestContext::GlTestContext(int w, int h) : egl_(w, h), width(w), height(h) {
    if (egl_.ok()) egl_.makeCurrent();
}

void GlTestContext::beginFrame(double x0, double x1, double y0, double y1) const {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The depth range of -10 to 10 keeps geometry near z = 0 inside the view.
    glOrtho(x0, x1, y0, y1, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<uint8_t> GlTestContext::readPixels() const {
    std::vector<uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    // Waits for all drawing to finish before the read.
    glFinish();
    // Rows are read with no padding, which matches the buffer size of width × height × 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
