// The spread composite drawn off-screen: copies that coincide add up to the level asked for, a
// zoom spread widens the picture in steps of one copy's share, the first copy replaces what lay
// beneath, shifts move single copies, and the modelview comes back as it was.

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "scenes/common/spread_composite.h"
#include "tests/support/gl_test_context.h"

namespace {

constexpr int kSize = 100;

class SpreadCompositeGlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ready()) << gl.error();
        gl.beginFrame(-1.0, 1.0, -1.0, 1.0);
        // A white picture to spread.
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        const std::vector<unsigned char> white(4 * 4 * 3, 255);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, white.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glEnable(GL_TEXTURE_2D);
    }
    void TearDown() override { glDeleteTextures(1, &texture); }
    void clearTo(float grey) {
        glClearColor(grey, grey, grey, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The red of the pixel at (x, y) in [−1, 1]².
    int redAt(double x, double y) {
        const int px = int((x + 1.0) * 0.5 * kSize), py = int((y + 1.0) * 0.5 * kSize);
        unsigned char rgba[4] = {};
        glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return rgba[0];
    }
    GlTestContext gl{kSize, kSize};
    GLuint texture = 0;
};

TEST_F(SpreadCompositeGlTest, ZoomedCopiesAddUpToTheLevelAndWidenThePicture) {
    clearTo(0.5f);  // the first copy replaces it: no blending for it
    const auto layers = zoomSpreadLayers(0.1, 0.5, 0.5);
    drawSpreadLayers(layers, 0, 0.6);
    // Copy i reaches 0.5 (1 + 0.1 i): all six cover the middle, the three largest reach 0.6.
    EXPECT_NEAR(redAt(0.0, 0.0), 153, 3);
    EXPECT_NEAR(redAt(0.61, 0.0), 128 + 77, 3);   // three copies over the cleared grey
    EXPECT_NEAR(redAt(0.0, -0.72), 128 + 26, 3);  // only the largest
    EXPECT_EQ(redAt(0.9, 0.9), 128);
    GLboolean blend = GL_FALSE;
    glGetBooleanv(GL_BLEND, &blend);
    EXPECT_EQ(blend, GL_TRUE);  // additive blending stays on for what follows
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SpreadCompositeGlTest, ShiftsMoveSingleCopiesAndTheModelviewComesBack) {
    clearTo(0.0f);
    glTranslated(0.1, 0.0, 0.0);
    GLdouble before[16], after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    std::array<SpreadLayer, 2> layers;
    for (SpreadLayer& l : layers) l.scaleX = l.scaleY = 0.2;
    layers[1].shiftY = 0.5;
    drawSpreadLayers(layers, 0, 1.0);
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]) << i;
    // Each copy in half the level, at the common translation, the second raised by 0.5.
    EXPECT_NEAR(redAt(0.1, 0.0), 128, 3);
    EXPECT_NEAR(redAt(0.1, 0.5), 128, 3);
    EXPECT_EQ(redAt(0.1, 0.25), 0);
    EXPECT_EQ(redAt(-0.3, 0.0), 0);
}

}  // namespace
