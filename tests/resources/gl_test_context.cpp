#include "tests/resources/gl_test_context.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace {

// One connection for the whole test process, never closed: closing it unloads the GL driver,
// whose own allocations would then show up as leaks of an unknown module instead of the
// driver's (suppressed) ones.
Display* sharedDisplay() {
    static Display* const display = XOpenDisplay(nullptr);
    return display;
}

}  // namespace

GlTestContext::GlTestContext(int w, int h) : width(w), height(h) {
    Display* dpy = sharedDisplay();
    if (!dpy) return;
    display = dpy;
    int attributes[] = {
        GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8,   GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE,
        8,        GLX_DEPTH_SIZE,   16,           None};
    XVisualInfo* visual = glXChooseVisual(dpy, DefaultScreen(dpy), attributes);
    if (!visual) return;
    XSetWindowAttributes windowAttributes{};
    windowAttributes.colormap =
        XCreateColormap(dpy, RootWindow(dpy, visual->screen), visual->visual, AllocNone);
    window =
        XCreateWindow(dpy, RootWindow(dpy, visual->screen), 0, 0, unsigned(w), unsigned(h), 0,
                      visual->depth, InputOutput, visual->visual, CWColormap, &windowAttributes);
    GLXContext glx = glXCreateContext(dpy, visual, nullptr, True);
    XFree(visual);
    if (!glx) return;
    XMapWindow(dpy, window);
    XSync(dpy, False);
    if (!glXMakeCurrent(dpy, window, glx)) {
        glXDestroyContext(dpy, glx);
        return;
    }
    context = glx;
}

GlTestContext::~GlTestContext() {
    auto* dpy = static_cast<Display*>(display);
    if (!dpy) return;
    if (context) {
        glXMakeCurrent(dpy, None, nullptr);
        glXDestroyContext(dpy, static_cast<GLXContext>(context));
    }
    if (window) XDestroyWindow(dpy, window);
    XSync(dpy, False);
}

void GlTestContext::beginFrame(double x0, double x1, double y0, double y1) const {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(x0, x1, y0, y1, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDrawBuffer(GL_BACK);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<uint8_t> GlTestContext::readPixels() const {
    std::vector<uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
