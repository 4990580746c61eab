#include <GL/gl.h>

#include <vector>

#include <gtest/gtest.h>

#include "resources/engine_context.h"
#include "tests/support/gl_test_context.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_geometry.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/draw/vertex_batch.h"

namespace {

constexpr int kSize = 64;

class DrawGlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error();
        ASSERT_TRUE(gl.makeCurrent());
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    std::vector<unsigned char> readPixels() {
        std::vector<unsigned char> pixels(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // A 2x1 texture: left texel red, right texel blue.
    GLuint makeTwoTexelTexture() {
        GLuint tex = 0;
        glGenTextures(1, &tex);
        const unsigned char texels[6] = {255, 0, 0, 0, 0, 255};
        uploadRgbTexture(tex, 2, 1, texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return tex;
    }
    EglTestContext gl{kSize, kSize};
};

TEST_F(DrawGlTest, BillboardFacesViewerAndMirrors) {
    GLuint tex = makeTwoTexelTexture();
    glEnable(GL_TEXTURE_2D);
    // A rotated modelview: the billboard ignores the rotation and keeps the translation.
    glRotated(60, 0, 1, 0);
    const double angle = 0.0, sx = 0.5, sy = 0.5;
    drawBillboard(&angle, &sx, &sy);
    std::vector<unsigned char> px = readPixels();
    auto at = [&](int x, int y) { return &px[(y * kSize + x) * 4]; };
    EXPECT_EQ(at(20, 32)[0], 255);  // left half red
    EXPECT_EQ(at(44, 32)[2], 255);  // right half blue
    EXPECT_EQ(at(4, 32)[0], 0);     // outside the half-size quad
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    const double mirrored = -0.5;
    drawBillboard(&angle, &mirrored, &sy);
    px = readPixels();
    EXPECT_EQ(at(20, 32)[2], 255);  // mirrored: blue on the left
    EXPECT_EQ(at(44, 32)[0], 255);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteTextures(1, &tex);
}

TEST_F(DrawGlTest, OddWidthUploadAndFrameCopyReadBack) {
    // 3 pixels of 3 bytes per row: rows are not 4-byte aligned, which the upload must respect.
    const unsigned char texels[9 * 2] = {10, 20, 30, 40, 50, 60, 70, 80, 90,
                                         11, 21, 31, 41, 51, 61, 71, 81, 91};
    GLuint tex = 0;
    glGenTextures(1, &tex);
    uploadRgbTexture(tex, 3, 2, texels);
    unsigned char back[18] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back);
    EXPECT_EQ(std::vector<unsigned char>(back, back + 18),
              std::vector<unsigned char>(texels, texels + 18));
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);  // restored

    // Copy a green frame into a 16x16 texture, asking for more than it holds.
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    GLuint target = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 16, 16, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    copyFramebufferToTexture(target, 800, 450);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    std::vector<unsigned char> copied(16 * 16 * 3);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, copied.data());
    EXPECT_EQ(copied[0], 0);
    EXPECT_EQ(copied[1], 255);
    EXPECT_EQ(copied[copied.size() - 2], 255);
    GLuint textures[2] = {tex, target};
    glDeleteTextures(2, textures);
}

TEST_F(DrawGlTest, SkyCubeBindsFacesByTableId) {
    EngineContext& ctx = engineContext;
    // Six faces whose GL names are not consecutive.
    GLuint names[12];
    glGenTextures(12, names);
    for (int face = 0; face < 6; ++face) {
        *ctx.textureEntry(91000 + face) = names[face * 2 + 1];
        const unsigned char colour[3] = {static_cast<unsigned char>(40 * face + 10), 0, 0};
        uploadRgbTexture(names[face * 2 + 1], 1, 1, colour);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.1, 0.1, -0.1, 0.1, 0.1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotated(90, 0, 1, 0);  // look along +x: face 0
    const double size = 10.0;
    drawSkyCube(&ctx, 91000, &size);
    std::vector<unsigned char> px = readPixels();
    EXPECT_EQ(px[(32 * kSize + 32) * 4], 10);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (int face = 0; face < 6; ++face) *ctx.textureEntry(91000 + face) = 0;
    glDeleteTextures(12, names);
}

// Two strips in one batch, each with its own colour, drawn in one call: each covers its own half
// and nothing joins them; the client arrays are as they were afterwards.
TEST_F(DrawGlTest, VertexBatchDrawsSeparateStripsInOneCall) {
    VertexBatch batch;
    batch.colour(1.0f, 0.0f, 0.0f);
    batch.vertex(-1.0f, -1.0f, 0.0f);
    batch.vertex(-1.0f, -0.1f, 0.0f);
    batch.vertex(1.0f, -1.0f, 0.0f);
    batch.vertex(1.0f, -0.1f, 0.0f);
    batch.beginPrimitive();
    batch.beginPrimitive();  // an empty primitive is dropped
    batch.colour(0.0f, 0.0f, 1.0f);
    batch.vertex(-1.0f, 0.1f, 0.0f);
    batch.vertex(-1.0f, 1.0f, 0.0f);
    batch.vertex(1.0f, 0.1f, 0.0f);
    batch.vertex(1.0f, 1.0f, 0.0f);
    EXPECT_EQ(batch.primitiveCount(), 2);
    EXPECT_EQ(batch.vertexCount(), 8);
    glEnableClientState(
        GL_NORMAL_ARRAY);  // left on by a caller: drawing neither uses nor changes it
    batch.draw(GL_QUAD_STRIP, VertexBatch::kColours);
    std::vector<unsigned char> px = readPixels();
    auto at = [&](int x, int y) { return &px[(y * kSize + x) * 4]; };
    EXPECT_EQ(at(32, 10)[0], 255);
    EXPECT_EQ(at(32, 54)[2], 255);
    EXPECT_EQ(at(32, 32)[0], 0);  // the gap between the strips stays clear
    EXPECT_EQ(at(32, 32)[2], 0);
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    glDisableClientState(GL_NORMAL_ARRAY);

    // A quad with the whole texture across it, in the current colour.
    glClear(GL_COLOR_BUFFER_BIT);
    GLuint tex = makeTwoTexelTexture();
    glEnable(GL_TEXTURE_2D);
    batch.clear();
    EXPECT_EQ(batch.primitiveCount(), 0);
    batch.quad(TaggedVec4{1, 0.0f, 0.0f, 0.0f}, TaggedVec4{1, 0.5f, 0.0f, 0.0f},
               TaggedVec4{1, 0.0f, 0.5f, 0.0f});
    glColor3f(1.0f, 1.0f, 1.0f);
    batch.draw(GL_QUADS, VertexBatch::kTexCoords);
    px = readPixels();
    EXPECT_EQ(at(24, 32)[0], 255);  // s from 0 on the left: the red texel
    EXPECT_EQ(at(24, 32)[2], 0);
    EXPECT_EQ(at(40, 32)[2], 255);  // to 1 on the right: the blue one
    EXPECT_EQ(at(40, 32)[0], 0);
    EXPECT_EQ(at(4, 32)[0], 0);
    glDisable(GL_TEXTURE_2D);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteTextures(1, &tex);
}

// Textured quads added from their corners draw what the same corners draw inside
// glBegin(GL_QUADS), in the current colour, without a stray colour array.
TEST_F(DrawGlTest, QuadsInABatchDrawWhatImmediateQuadsDrawAndKeepClientState) {
    GLuint tex = makeTwoTexelTexture();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    // Overlapping quads, one mirrored, added up: order and coverage both show in the result.
    const Quad quads[] = {quadXY(makeVec(-0.3f, 0.0f, 0.0f), 0.5, 0.4),
                          quadXY(makeVec(0.2f, 0.1f, 0.0f), 0.4, 0.6),
                          quadXY(makeVec(0.0f, -0.5f, 0.0f), -0.3, 0.2)};
    glColor3f(0.5f, 0.5f, 0.5f);
    glBegin(GL_QUADS);
    for (const Quad& q : quads)
        for (const QuadVertex& v : q) {
            glTexCoord2fv(v.texCoord);
            glVertex3fv(v.position);
        }
    glEnd();
    const std::vector<unsigned char> immediate = readPixels();

    glClear(GL_COLOR_BUFFER_BIT);
    VertexBatch batch;
    for (const Quad& q : quads) batch.add(q);
    EXPECT_EQ(batch.vertexCount(), 12);
    glEnableClientState(GL_COLOR_ARRAY);  // the batch must not use a stray colour array
    batch.draw(GL_QUADS, VertexBatch::kTexCoords);
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    glDisableClientState(GL_COLOR_ARRAY);
    EXPECT_EQ(readPixels(), immediate);
    int lit = 0;
    for (size_t i = 0; i < immediate.size(); i += 4)
        lit += immediate[i] > 0 || immediate[i + 2] > 0;
    EXPECT_GT(lit, kSize * kSize / 4);

    // An empty batch draws nothing.
    glClear(GL_COLOR_BUFFER_BIT);
    batch.clear();
    batch.draw(GL_QUADS, VertexBatch::kTexCoords);
    const std::vector<unsigned char> empty = readPixels();
    for (size_t i = 0; i < empty.size(); i += 4)
        ASSERT_EQ(empty[i] + empty[i + 1] + empty[i + 2], 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDisable(GL_BLEND);
    glDeleteTextures(1, &tex);
}

}  // namespace
