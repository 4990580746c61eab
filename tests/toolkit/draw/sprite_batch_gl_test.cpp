// Sprite batches against drawBillboard: the same sprites drawn one by one and in one batch give
// the same pixels, in a perspective view under a turned and moved modelview; sprites cut to the
// octagon around their texture's circle change no pixel and fill fewer; the batch leaves the GL
// state as it found it; sprites the 8-bit picture cannot show change no pixel when drawn.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/support/gl_test_context.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/draw/sprite_batch.h"

namespace {

constexpr int kSize = 96;
constexpr int kTexture = 64;

struct Sprite {
    TaggedVec4 at;
    double angle, scaleX, scaleY;
    float r, g, b, a;
};

// Turned, stretched and mirrored sprites at several depths, overlapping.
const Sprite kSprites[] = {
    {{1, 0.0f, 0.0f, 0.0f}, 0.0, 1.0, 1.0, 1.0f, 1.0f, 1.0f, 1.0f},
    {{1, 0.6f, -0.3f, 1.5f}, 33.0, 0.7, 0.45, 0.9f, 0.3f, 0.2f, 0.6f},
    {{1, -0.8f, 0.5f, -2.0f}, -70.0, -0.9, 0.9, 0.2f, 0.8f, 0.4f, 0.8f},
    {{1, 0.2f, 0.9f, 0.5f}, 200.0, 0.5, 1.2, 0.4f, 0.5f, 1.0f, 0.5f},
};

class SpriteBatchGlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ready()) << gl.error();
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-0.5, 0.5, -0.5, 0.5, 1.0, 50.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    }
    // The sprites' frame: seen from a little aside, turned, pushed away.
    static void placeFrame() {
        glLoadIdentity();
        glTranslated(0.2, -0.1, -6.0);
        glRotated(35.0, 0.3, 1.0, 0.2);
        glScaled(1.0, 1.0, -1.0);  // a mirrored frame, as the reflection draws in
    }
    // A texture that is `inside` within the circle of the given radius (in half-extents of the
    // texture) and black outside it: a gradient, so that misplaced coordinates show.
    static GLuint roundTexture(double radius) {
        std::vector<unsigned char> texels(kTexture * kTexture * 3);
        for (int y = 0; y < kTexture; ++y)
            for (int x = 0; x < kTexture; ++x) {
                const double u = (x + 0.5) / kTexture * 2.0 - 1.0,
                             v = (y + 0.5) / kTexture * 2.0 - 1.0;
                const bool in = std::sqrt(u * u + v * v) < radius;
                unsigned char* t = &texels[(y * kTexture + x) * 3];
                t[0] = in ? static_cast<unsigned char>(60 + 190 * (u + 1) / 2) : 0;
                t[1] = in ? static_cast<unsigned char>(60 + 190 * (v + 1) / 2) : 0;
                t[2] = in ? 200 : 0;
            }
        GLuint texture = 0;
        glGenTextures(1, &texture);
        uploadRgbTexture(texture, kTexture, kTexture, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glEnable(GL_TEXTURE_2D);
        return texture;
    }
    std::vector<uint8_t> drawOneByOne() {
        glClear(GL_COLOR_BUFFER_BIT);
        placeFrame();
        for (const Sprite& s : kSprites) {
            glPushMatrix();
            glTranslatef(s.at.x, s.at.y, s.at.z);
            glColor4f(s.r, s.g, s.b, s.a);
            drawBillboard(&s.angle, &s.scaleX, &s.scaleY);
            glPopMatrix();
        }
        return gl.readPixels();
    }
    std::vector<uint8_t> drawBatched(double reach, int* litPixels = nullptr) {
        glClear(GL_COLOR_BUFFER_BIT);
        placeFrame();
        SpriteBatch batch;
        batch.begin();
        batch.setTextureReach(reach);
        for (const Sprite& s : kSprites)
            batch.add(s.at, s.angle, s.scaleX, s.scaleY, s.r, s.g, s.b, s.a);
        EXPECT_EQ(batch.size(), int(std::size(kSprites)));
        batch.draw();
        EXPECT_EQ(batch.size(), 0);
        std::vector<uint8_t> pixels = gl.readPixels();
        if (litPixels != nullptr) {
            *litPixels = 0;
            for (size_t i = 0; i < pixels.size(); i += 4) *litPixels += pixels[i + 2] > 0;
        }
        return pixels;
    }
    // Over the colour channels (the frame buffer's alpha is no part of the picture: the scenes
    // copy their pictures into RGB textures).
    static int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int largest = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (i % 4 != 3) largest = std::max(largest, std::abs(a[i] - b[i]));
        return largest;
    }

    GlTestContext gl{kSize, kSize};
};

TEST_F(SpriteBatchGlTest, BatchedSpritesLandWhereBillboardsDo) {
    const GLuint texture = roundTexture(2.0);  // lit all over
    const std::vector<uint8_t> single = drawOneByOne();
    const std::vector<uint8_t> batched = drawBatched(0.0);
    // Rounding of the corners may move an edge pixel's coverage, nothing more.
    int differing = 0;
    for (size_t i = 0; i < single.size(); i += 4)
        differing +=
            largestDifference({single.begin() + long(i), single.begin() + long(i) + 4},
                              {batched.begin() + long(i), batched.begin() + long(i) + 4}) > 2;
    EXPECT_LE(differing, 12);
    EXPECT_GT(std::count_if(batched.begin(), batched.end(), [](uint8_t v) { return v > 0; }), 500);
    glDeleteTextures(1, &texture);
}

TEST_F(SpriteBatchGlTest, OctagonsAroundTheTexturesCircleChangeNoPixelAndFillFewer) {
    struct Case {
        double circle;  // where the texture turns black, in half-extents
        double reach;   // the reach the sprites are cut to
    };
    for (const Case c : {Case{0.94, 1.0}, Case{0.84, 0.9}}) {
        SCOPED_TRACE(c.reach);
        const GLuint texture = roundTexture(c.circle);
        int quadPixels = 0, octagonPixels = 0;
        const std::vector<uint8_t> quads = drawBatched(0.0);
        const std::vector<uint8_t> octagons = drawBatched(c.reach);
        EXPECT_LE(largestDifference(quads, octagons), 1);
        // With a texture lit all over, the octagons cover less.
        glDeleteTextures(1, &texture);
        const GLuint lit = roundTexture(2.0);
        drawBatched(0.0, &quadPixels);
        drawBatched(c.reach, &octagonPixels);
        EXPECT_LT(octagonPixels, quadPixels * 0.9);
        EXPECT_GT(octagonPixels, quadPixels * 0.5);
        glDeleteTextures(1, &lit);
    }
}

// Sprites the blend tests call invisible, drawn over every level of grey with a texture lit all
// over: not one pixel changes. The faintest sprites they keep do change pixels, so the check
// would see one that mattered.
TEST_F(SpriteBatchGlTest, SpritesTooFaintForEightBitsChangeNoPixel) {
    const GLuint texture = roundTexture(2.0);
    struct Case {
        bool added;  // GL_ONE as the destination factor, else blended by alpha
        float colour, alpha;
    };
    // Each invisible case beside a kept one a step or two away.
    const Case kCases[] = {
        {false, 1.0f, 0.49f / 255.0f},       {false, 1.0f, 1.0f / 255.0f},
        {false, 0.0f, 0.3f / 255.0f},        {true, 1.0f, 0.49f / 255.0f},
        {true, 1.0f, 1.0f / 255.0f},         {true, 1.0f / 255.0f, 0.49f},
        {true, 1.0f / 255.0f, 0.6f},         {true, 2.0f / 255.0f, 0.24f},
        {true, 2.0f / 255.0f, 0.3f},         {true, 5.0f / 255.0f, 0.098f},
        {true, 5.0f / 255.0f, 0.13f},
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
        glEnable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glBlendFunc(GL_SRC_ALPHA, c.added ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        SpriteBatch batch;
        batch.beginWithFrame(std::array<double, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,
                                                    -1.5, 1}
                                 .data());
        batch.add(TaggedVec4{1, 0.0f, 0.0f, 0.0f}, 0.0, 1.0, 1.0, c.colour, c.colour, c.colour,
                  c.alpha);
        batch.draw();
        const int largest = largestDifference(before, gl.readPixels());
        if (invisible) {
            EXPECT_EQ(largest, 0);
        } else {
            EXPECT_GT(largest, 0);
        }
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDeleteTextures(1, &texture);
}

TEST_F(SpriteBatchGlTest, StateComesBackAsItWas) {
    roundTexture(2.0);
    placeFrame();
    GLdouble before[16], after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    SpriteBatch batch;
    batch.begin();
    batch.add(kSprites[1].at, 10.0, 1.0, 1.0, 1.0f, 0.0f, 0.0f, 1.0f);
    batch.draw();
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]) << i;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.25f);
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
    EXPECT_FLOAT_EQ(colour[2], 0.75f);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
