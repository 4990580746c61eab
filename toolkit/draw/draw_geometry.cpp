/*
 * Computes the corners and texture coordinates of the drawing helpers' quads as plain data,
 * without GL, so callers can emit them or tests can check them. Each builder returns four
 * QuadVertex values in GL_QUADS order, made through the small vertex helpers. The sky cube takes
 * each face from a normal and two in-face axes, and the copy helpers size texture extents and copy
 * blocks from render and texture dimensions.
 */
#include "toolkit/draw/draw_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

QuadVertex vertex(float x, float y, float z, float s, float t) {
    QuadVertex v;
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    v.texCoord[0] = s;
    v.texCoord[1] = t;
    return v;
}

QuadVertex vertex(const TaggedVec4& p, double s, double t) {
    return vertex(p.x, p.y, p.z, static_cast<float>(s), static_cast<float>(t));
}

// n is the direction from the cube's centre to the face. a and c are the two axes spanning the
// face; corners lie at n ± a ± c.
struct FaceAxes {
    float n[3], a[3], c[3];
};
constexpr FaceAxes kSkyFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
};

}  // namespace

// For scaleX > 0, s runs 0→1 from left to right. Otherwise, including scaleX of exactly 0, s runs
// 1→0, mirroring the picture while the corners stay put.
Quad billboardQuad(double scaleX) {
    if (scaleX > 0.0) {
        return {vertex(-1, -1, 0, 0, 0), vertex(1, -1, 0, 1, 0), vertex(1, 1, 0, 1, 1),
                vertex(-1, 1, 0, 0, 1)};
    }
    return {vertex(-1, -1, 0, 1, 0), vertex(1, -1, 0, 0, 0), vertex(1, 1, 0, 0, 1),
            vertex(-1, 1, 0, 1, 1)};
}

Quad billboardQuadExtent(double sMax, double tMax) {
    const float s = static_cast<float>(sMax), t = static_cast<float>(tMax);
    return {vertex(-1, -1, 0, 0, 0), vertex(1, -1, 0, s, 0), vertex(1, 1, 0, s, t),
            vertex(-1, 1, 0, 0, t)};
}

TextureExtent screenCopyExtent(int sourceWidth, int renderWidth, int renderHeight) {
    // For example, a 512-wide source uses the whole texture (1, 1). A 1024 × 768 render otherwise
    // gives (0.5, 0.375) of the 2048 target.
    if (sourceWidth < 640) return {1.0, 1.0};
    return {renderWidth / 2048.0, renderHeight / 2048.0};
}

Quad skyCubeFace(int face, double size) {
    // An out-of-range face is clamped, so face 7 draws face 5 and -1 draws face 0.
    const FaceAxes& f = kSkyFaces[std::clamp(face, 0, 5)];
    const float k = static_cast<float>(size);
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const float tex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Quad q;
    for (int corner = 0; corner < 4; ++corner) {
        for (int axis = 0; axis < 3; ++axis) {
            // Example for face 0, corner 0: (1,0,0) - 1.001·(0,0,-1) - 1.001·(0,1,0) = (1, -1.001,
            // 1.001), then times size. The 1.001 pushes edges slightly past the neighbouring
            // faces.
            const double p = f.n[axis] + signs[corner][0] * 1.001 * f.a[axis] +
                             signs[corner][1] * 1.001 * f.c[axis];
            q[corner].position[axis] = static_cast<float>(p * k);
        }
        q[corner].texCoord[0] = tex[corner][0];
        q[corner].texCoord[1] = tex[corner][1];
    }
    return q;
}

Quad quadXY(const TaggedVec4& centre, double halfWidth, double halfHeight) {
    const double cx = centre.x, cy = centre.y;
    const float z = centre.z;
    // Half widths are added in double and only the results are narrowed to float.
    auto f = [](double v) { return static_cast<float>(v); };
    return {vertex(f(cx - halfWidth), f(cy - halfHeight), z, 0, 0),
            vertex(f(cx + halfWidth), f(cy - halfHeight), z, 1, 0),
            vertex(f(cx + halfWidth), f(cy + halfHeight), z, 1, 1),
            vertex(f(cx - halfWidth), f(cy + halfHeight), z, 0, 1)};
}

Quad quadAxes(const TaggedVec4& c, const TaggedVec4& u, const TaggedVec4& v, double sMax,
              double tMax) {
    return {vertex(c - u - v, 0, 0), vertex(c + u - v, sMax, 0), vertex(c + u + v, sMax, tMax),
            vertex(c - u + v, 0, tMax)};
}

Quad segmentRibbonQuad(const TaggedVec4& viewPoint, const TaggedVec4& from, const TaggedVec4& to,
                       double halfWidth) {
    // The cross product of the two view rays is perpendicular to both. It therefore lies across
    // the segment as seen from viewPoint, and the corners are offset along it by halfWidth.
    TaggedVec4 n = (viewPoint - from).cross(viewPoint - to);
    n.normalize();
    const TaggedVec4 w = n * static_cast<float>(halfWidth);
    return {vertex(from + w, 0, 0), vertex(from - w, 1, 0), vertex(to - w, 1, 1),
            vertex(to + w, 0, 1)};
}

CopyBlock framebufferCopyBlock(int width, int height, int textureWidth, int textureHeight) {
    // A width of 800 forces height 600 whatever height was passed. Both are then clamped to the
    // texture, and a negative texture size counts as 0. For example, 800 × 480 into 1024 × 512
    // gives 800 × 512.
    if (width == 800) height = 600;
    return {std::clamp(width, 0, std::max(textureWidth, 0)),
            std::clamp(height, 0, std::max(textureHeight, 0))};
}

void facingAxes(const TaggedVec4& forward, const TaggedVec4& up, TaggedVec4* right,
                TaggedVec4* upAxis) {
    // The tag is set to 1 both before and after normalize, so f carries tag 1 whatever normalize
    // does with it.
    TaggedVec4 f = forward;
    f.tag = 1;
    f.normalize();
    f.tag = 1;
    // right = f × up and upAxis = right × f, so upAxis is perpendicular to both. Only right is
    // normalised here.
    crossVectors(&f, &up, right);
    right->normalize();
    right->tag = 1;
    crossVectors(right, &f, upAxis);
}

void turnInPlane(TaggedVec4* u, TaggedVec4* v, double angle) {
    // u0 and v0 are copied first so the second line uses the old u. With angle π/2, u becomes v
    // and v becomes -u.
    const float c = float(std::cos(angle)), s = float(std::sin(angle));
    const TaggedVec4 u0 = *u, v0 = *v;
    *u = u0 * c + v0 * s;
    *v = v0 * c - u0 * s;
}
