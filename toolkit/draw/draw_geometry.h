#pragma once
// The geometry of the drawing helpers as plain functions: corners, texture coordinates and
// extents, computed without GL so they can be checked directly.

#include <array>

#include "math/tagged_vec4.h"

struct QuadVertex {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float texCoord[2] = {0.0f, 0.0f};
};
// Four corners in emission order (GL_QUADS).
using Quad = std::array<QuadVertex, 4>;

// The unit billboard (−1, −1)..(1, 1) at z = 0. scaleX <= 0 mirrors the picture horizontally.
Quad billboardQuad(double scaleX);
// The same quad, never mirrored, with texture extent (sMax, tMax).
Quad billboardQuadExtent(double sMax, double tMax);

// Texture extent of a screen-copy quad: the whole texture for sources narrower than 640, else
// the share of a 2048-wide target that a render of renderWidth x renderHeight fills.
struct TextureExtent {
    double s = 1.0;
    double t = 1.0;
};
TextureExtent screenCopyExtent(int sourceWidth, int renderWidth, int renderHeight);

// Face `face` (0..5) of the sky cube scaled by (float)size; corners overlap by 0.1 % to hide seams.
Quad skyCubeFace(int face, double size);

// An axis-aligned quad around centre at z = centre.z.
Quad quadXY(const TaggedVec4& centre, double halfWidth, double halfHeight);
// c − u − v, c + u − v, c + u + v, c − u + v with texture (0,0), (sMax,0), (sMax,tMax), (0,tMax).
Quad quadAxes(const TaggedVec4& centre, const TaggedVec4& u, const TaggedVec4& v, double sMax,
              double tMax);
// A segment from→to widened by halfWidth across the view from viewPoint. A view point on the
// segment's line gives a zero normal: a degenerate quad.
Quad segmentRibbonQuad(const TaggedVec4& viewPoint, const TaggedVec4& from, const TaggedVec4& to,
                       double halfWidth);

// Right and up axes of a quad facing a viewer that looks along `forward` with `up` above it.
void facingAxes(const TaggedVec4& forward, const TaggedVec4& up, TaggedVec4* right,
                TaggedVec4* upAxis);
// Turns the pair (u, v) by angle radians within its plane.
void turnInPlane(TaggedVec4* u, TaggedVec4* v, double angle);

// The block a frame-buffer copy of width x height writes into a texture of textureWidth x
// textureHeight: a width of 800 always copies height 600, and the block never leaves the texture.
struct CopyBlock {
    int width = 0;
    int height = 0;
};
CopyBlock framebufferCopyBlock(int width, int height, int textureWidth, int textureHeight);
