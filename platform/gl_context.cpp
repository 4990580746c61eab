// Provides the EGL pbuffer with its own context sharing objects with the window's, and context
// switching with eglMakeCurrent. Stands in for the system GL binding's pbuffer extension.
#include "platform/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

namespace {

// Holds the display seen by the last createPbuffer call that found a current context, so
// destroyPbuffer and makeContextCurrent can reach EGL even while no context is current.
struct ContextPlatform {
    EGLDisplay display = EGL_NO_DISPLAY;  // the display of the window's context
};

ContextPlatform platform;

// Must run right after the failing call, because eglGetError returns and clears the thread's last
// error. The result reads like "eglCreateContext failed (EGL error 0x" plus four hex digits;
// snprintf cuts off anything past 95 characters.
std::string eglErrorText(const char* call) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04x)", call,
                  static_cast<unsigned>(eglGetError()));
    return text;
}

}  // namespace

void currentContext(void** surface, void** context) {
    *surface = eglGetCurrentSurface(EGL_DRAW);
    *context = eglGetCurrentContext();
}

PbufferError createPbuffer(PbufferFormat format, int width, int height, PbufferHandles* out,
                           std::string* detail) {
    *out = PbufferHandles{};
    const EGLDisplay display = eglGetCurrentDisplay();
    // The context current now becomes the share context, so the pbuffer's context sees the
    // window's textures and display lists.
    const EGLContext shareContext = eglGetCurrentContext();
    if (display == EGL_NO_DISPLAY || shareContext == EGL_NO_CONTEXT) {
        if (detail) *detail = "no GL context is current";
        return PbufferError::NoCurrentContext;
    }
    // Recorded before any config or surface is made, so it is also set when a later step fails.
    platform.display = display;

    // The multisample format asks for no stencil, one sample buffer and 4 samples; the other asks
    // for stencil 8 and no sample buffers.
    const bool multisample = format == PbufferFormat::Multisample4;
    const EGLint attributes[] = {
        EGL_SURFACE_TYPE,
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
        EGL_STENCIL_SIZE,
        multisample ? 0 : 8,
        EGL_SAMPLE_BUFFERS,
        multisample ? 1 : 0,
        EGL_SAMPLES,
        multisample ? 4 : 0,
        EGL_NONE,
    };
    EGLConfig configs[256];
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, configs, 256, &count)) {
        if (detail) *detail = eglErrorText("eglChooseConfig");
        return PbufferError::NoFormat;
    }
    if (count < 1) {
        if (detail) *detail = "no configuration offers the format";
        return PbufferError::NoFormat;
    }
    // EGL returns matching configs in its own sort order; the first is taken and the rest are
    // ignored.
    const EGLConfig config = configs[0];

    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    const EGLSurface surface = eglCreatePbufferSurface(display, config, size);
    if (surface == EGL_NO_SURFACE) {
        if (detail) *detail = eglErrorText("eglCreatePbufferSurface");
        return PbufferError::SurfaceCreation;
    }

    // Binds desktop OpenGL for this thread, so eglCreateContext makes a GL context that fits the
    // EGL_OPENGL_BIT config.
    eglBindAPI(EGL_OPENGL_API);
    const EGLint contextAttributes[] = {
        EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
        EGL_NONE,
    };
    // Asks for the compatibility profile, so fixed-function state such as the matrix stacks stays
    // available in the pbuffer's context.
    const EGLContext context = eglCreateContext(display, config, shareContext, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        if (detail) *detail = eglErrorText("eglCreateContext");
        // The surface is released here, so a failed call leaves nothing allocated.
        eglDestroySurface(display, surface);
        return PbufferError::ContextCreation;
    }

    EGLint samples = 0;
    // Read back from the chosen config, because EGL_SAMPLES is a minimum when matching: a config
    // with more than 4 samples can be picked.
    eglGetConfigAttrib(display, config, EGL_SAMPLES, &samples);
    out->surface = surface;
    out->context = context;
    out->width = width;
    out->height = height;
    out->samples = samples;
    return PbufferError::None;
}

// If no display was ever recorded, nothing is released and the handles are only reset to empty.
void destroyPbuffer(PbufferHandles* handles) {
    if (platform.display != EGL_NO_DISPLAY) {
        if (handles->context != nullptr) eglDestroyContext(platform.display, handles->context);
        if (handles->surface != nullptr) eglDestroySurface(platform.display, handles->surface);
    }
    *handles = PbufferHandles{};
}

bool makeContextCurrent(void* surface, void* context) {
    EGLDisplay display = platform.display;
    // Falls back to the current display when no pbuffer was ever made; the same surface is used
    // for drawing and reading.
    if (display == EGL_NO_DISPLAY) display = eglGetCurrentDisplay();
    if (display == EGL_NO_DISPLAY) return false;
    return eglMakeCurrent(display, surface, surface, context) == EGL_TRUE;
}
