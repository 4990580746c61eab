#pragma once
// The picture the shader-program tests draw and read back: the quad the test program pair
// (tests/fixtures/shaders) is written for, its projection, small textures for its samplers, and
// pixel reads compared within rounding.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

using Rgba = std::array<int, 4>;

// The quad (0, 0)-(4, 4) at z = 0 with texture coordinate (0.25, 0.5) at every corner.
void drawTestQuad();

// A projection that maps the test quad onto the whole viewport; model-view identity.
void loadTestQuadProjection();

// A nearest-filtered RGBA texture of width x 1 texels, GL_TEXTURE_1D or GL_TEXTURE_2D, left
// unbound.
GLuint makeRowTexture(GLenum target, int width, const unsigned char* rgba);

// The pixel at (x, y) of the current surface, counted from the bottom left.
Rgba readRgba(int x, int y);

// Each component within 2 of the expected value (a rounding step either way and one more).
inline void expectRgbaNear(const Rgba& actual, const Rgba& expected, const std::string& what) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 2) << what << ", component " << i;
}
