/*
 * Checks drawDarkeningQuad in a real off-screen GL context. After clearing to a known colour, the
 * quad must scale every pixel's RGB by one minus the amount. It must also leave the modelview
 * matrix, matrix mode, blending and lighting as it found them. OffscreenContext builds a
 * surfaceless EGL pbuffer context, and the fixture opens it in SetUp. SetUp then sets a
 * perspective projection and an off-centre, lit, depth-tested modelview that the quad has to
 * overcome. testBillboard is handed to drawDarkeningQuad as its draw callback.
 */
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "shell/fade_quad.h"

namespace {

// Side length shared by the pbuffer, the viewport and the pixel read; each pixel is 4 bytes.
constexpr int kSize = 64;

// An off-screen GL context of kSize × kSize for the test's own use.
class OffscreenContext {
  public:
    // Names the step open last attempted, so SetUp's failure message tells where setup stopped.
    const char* failure = "";

    // Runs the steps in order: display, initialise, config, surface, API, context, make current.
    // It returns false at the first failing step; a failed surface is only noticed in the final
    // check.
    bool open() {
        // Mesa's surfaceless platform needs no X server, so the test does not depend on one.
        display_ =
            eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        failure = "display";
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) return false;
        failure = "config";
        // The config asks for 8-bit RGB and a 24-bit depth buffer, which SetUp's depth test uses,
        // and desktop OpenGL rendering.
        const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                        EGL_PBUFFER_BIT,
                                        EGL_RED_SIZE,
                                        8,
                                        EGL_GREEN_SIZE,
                                        8,
                                        EGL_BLUE_SIZE,
                                        8,
                                        EGL_DEPTH_SIZE,
                                        24,
                                        EGL_RENDERABLE_TYPE,
                                        EGL_OPENGL_BIT,
                                        EGL_NONE};
        EGLConfig config;
        EGLint count = 0;
        if (!eglChooseConfig(display_, configAttribs, &config, 1, &count) || count < 1) {
            return false;
        }
        failure = "surface or context";
        const EGLint surfaceAttribs[] = {EGL_WIDTH, kSize, EGL_HEIGHT, kSize, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config, surfaceAttribs);
        // EGL creates contexts for the currently bound API, which defaults to OpenGL ES, so
        // desktop GL must be bound first.
        if (!eglBindAPI(EGL_OPENGL_API)) return false;
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, nullptr);
        return surface_ != EGL_NO_SURFACE && context_ != EGL_NO_CONTEXT &&
               eglMakeCurrent(display_, surface_, surface_, context_);
    }
    // Each handle is checked because open may have stopped partway. The context is released before
    // it is destroyed.
    ~OffscreenContext() {
        if (display_ == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        // The display stays initialised: terminating it unloads the driver, and the leak
        // checker could no longer tell the driver's own allocations apart.
    }

  private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
};

// A camera-facing quad as the toolkit draws it: the modelview's rotation replaced by the
// identity, scaled and rotated in the view plane.
void testBillboard(const double* angle, const double* scaleX, const double* scaleY) {
    // The matrix is column-major, so m[c*4+r] writes the upper 3×3. Replacing it with the identity
    // keeps the translation column, placing the quad at (1, 2, -7) facing the camera.
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) m[c * 4 + r] = c == r ? 1.0 : 0.0;
    }
    glLoadMatrixd(m);
    // A z scale of 0 flattens the quad into the view plane before the rotation about z.
    glScaled(std::fabs(*scaleX), *scaleY, 0.0);
    glRotated(*angle, 0.0, 0.0, 1.0);
    glBegin(GL_QUADS);
    glVertex3d(-1.0, -1.0, 0.0);
    glVertex3d(1.0, -1.0, 0.0);
    glVertex3d(1.0, 1.0, 0.0);
    glVertex3d(-1.0, 1.0, 0.0);
    glEnd();
}

// Rows come back bottom-up. The test only compares every pixel, so their order does not matter.
std::vector<uint8_t> readPixels() {
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

class FadeQuadTest : public ::testing::Test {
  protected:
    // ASSERT in SetUp ends the test before any GL call runs without a context.
    void SetUp() override {
        ASSERT_TRUE(context.open()) << "no EGL off-screen context: " << context.failure
                                    << " (EGL error 0x" << std::hex << eglGetError() << ")";
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, 1.0, 1.5, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The off-centre, pushed-back modelview means the quad covers the viewport only if
        // drawDarkeningQuad places it itself.
        glTranslated(1.0, 2.0, -7.0);
        // Lighting stays on, so the darkening must not depend on lit vertex colour.
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }
    void fill() {
        // Byte values 200, 100 and 40 give distinct, exactly representable channels to check.
        glClearColor(200.0f / 255.0f, 100.0f / 255.0f, 40.0f / 255.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    OffscreenContext context;
};

TEST_F(FadeQuadTest, EveryPixelIsMultipliedByOneMinusTheAmount) {
    for (double amount : {0.0, 0.25, 0.5, 1.0}) {
        fill();
        drawDarkeningQuad(amount, testBillboard);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const std::vector<uint8_t> pixels = readPixels();
        const std::array<double, 3> base = {200.0, 100.0, 40.0};
        int off = 0;
        for (int i = 0; i < kSize * kSize; ++i) {
            for (int c = 0; c < 3; ++c) {
                // The 1.5 tolerance absorbs rounding. At amount 0.25 the expected bytes are 150,
                // 75 and 30, and at 1.0 all are 0.
                if (std::fabs(pixels[i * 4 + c] - base[c] * (1.0 - amount)) > 1.5) ++off;
            }
        }
        EXPECT_EQ(off, 0) << "amount " << amount;
    }
}

// Blending is expected off afterwards. Lighting, enabled in SetUp, must still be on, and the
// matrix mode must be back to modelview.
TEST_F(FadeQuadTest, StateAndModelviewAreRestored) {
    GLdouble before[16], after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    fill();
    drawDarkeningQuad(0.5, testBillboard);
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]) << i;
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
