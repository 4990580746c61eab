// Sprites the 8-bit picture cannot show, drawn as billboards over every level of grey: not one
// pixel changes. The faintest sprites the tests keep do change pixels, so the check would see one
// that mattered.

#include "toolkit/draw/blend_levels.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tests/support/gl_test_context.h"
#include "toolkit/draw/draw_helpers.h"

namespace {

constexpr int kSize = 96;

// Over the colour channels (the frame buffer's alpha is no part of the picture: the scenes copy
// their pictures into RGB textures).
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (i % 4 != 3) largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

TEST(BlendLevelsGlTest, SpritesTooFaintForEightBitsChangeNoPixel) {
    GlTestContext gl{kSize, kSize};
    ASSERT_TRUE(gl.ready()) << gl.error();
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.5, 0.5, -0.5, 0.5, 1.0, 50.0);
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_DEPTH_TEST);
    // A texture lit all over.
    const unsigned char white[3] = {255, 255, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    uploadRgbTexture(texture, 1, 1, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

    struct Case {
        bool added;  // GL_ONE as the destination factor, else blended by alpha
        float colour, alpha;
    };
    // Each invisible case beside a kept one a step or two away.
    const Case kCases[] = {
        {false, 1.0f, 0.49f / 255.0f}, {false, 1.0f, 1.0f / 255.0f}, {false, 0.0f, 0.3f / 255.0f},
        {true, 1.0f, 0.49f / 255.0f},  {true, 1.0f, 1.0f / 255.0f},  {true, 1.0f / 255.0f, 0.49f},
        {true, 1.0f / 255.0f, 0.6f},   {true, 2.0f / 255.0f, 0.24f}, {true, 2.0f / 255.0f, 0.3f},
        {true, 5.0f / 255.0f, 0.098f}, {true, 5.0f / 255.0f, 0.13f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.added << " " << c.colour << " " << c.alpha);
        const bool invisible =
            c.added ? additionAddsNothing(c.colour, c.alpha) : alphaBlendsToNothing(c.alpha);
        // A grey ramp over the whole view, drawn without the texture.
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        glColor3f(0.0f, 0.0f, 0.0f);
        glVertex2f(-1.0f, -1.0f);
        glColor3f(1.0f, 1.0f, 1.0f);
        glVertex2f(1.0f, -1.0f);
        glVertex2f(1.0f, 1.0f);
        glColor3f(0.0f, 0.0f, 0.0f);
        glVertex2f(-1.0f, 1.0f);
        glEnd();
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        const std::vector<uint8_t> before = gl.readPixels();
        // The sprite over all of it.
        glEnable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glBlendFunc(GL_SRC_ALPHA, c.added ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(c.colour, c.colour, c.colour, c.alpha);
        drawBillboardAt(0.0, 0.0, -1.5, 0.0, 1.0, 1.0);
        const int largest = largestDifference(before, gl.readPixels());
        if (invisible) {
            EXPECT_EQ(largest, 0);
        } else {
            EXPECT_GT(largest, 0);
        }
    }
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
