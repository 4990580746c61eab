#include "toolkit/draw/sprite_batch.h"

#include <cmath>
#include <numbers>

#include "toolkit/draw/draw_geometry.h"

namespace {

// The outline of a sprite in quad units (the quad is −1..1 on both axes), as a fan.
struct Outline {
    double x[8];
    double y[8];
    int count = 0;
};

Outline outlineFor(double reach) {
    Outline o;
    if (reach <= 0.0 || reach > 1.0) {
        const double x[4] = {-1.0, 1.0, 1.0, -1.0}, y[4] = {-1.0, -1.0, 1.0, 1.0};
        for (int k = 0; k < 4; ++k) {
            o.x[k] = x[k];
            o.y[k] = y[k];
        }
        o.count = 4;
        return o;
    }
    // The octagon whose edges touch the circle: corners at reach / cos(22.5°), which for
    // reach 1 lie on the quad's edges.
    const double corner = reach / std::cos(std::numbers::pi / 8.0);
    for (int k = 0; k < 8; ++k) {
        const double a = std::numbers::pi / 8.0 + k * std::numbers::pi / 4.0;
        o.x[k] = corner * std::cos(a);
        o.y[k] = corner * std::sin(a);
    }
    o.count = 8;
    return o;
}

}  // namespace

void SpriteBatch::begin() {
    double m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    beginWithFrame(m);
}

void SpriteBatch::beginWithFrame(const double* columnMajor) {
    for (int i = 0; i < 16; ++i) frame_[i] = columnMajor[i];
    triangles_.clear();
    sprites_ = 0;
}

void SpriteBatch::add(const TaggedVec4& position, double angleDegrees, double scaleX, double scaleY,
                      float r, float g, float b, float a) {
    const double* m = frame_;
    const double px = position.x, py = position.y, pz = position.z;
    // The translation drawBillboard keeps: the frame applied to the position.
    const double cx = m[0] * px + m[4] * py + m[8] * pz + m[12];
    const double cy = m[1] * px + m[5] * py + m[9] * pz + m[13];
    const double cz = m[2] * px + m[6] * py + m[10] * pz + m[14];
    const double radians = angleDegrees * (std::numbers::pi / 180.0);
    const double c = std::cos(radians), s = std::sin(radians);
    const double sx = std::fabs(scaleX);
    // The quad's texture coordinates, as drawBillboard gives them (mirrored for scaleX <= 0),
    // are affine in its corners: s = s0 + ds·x, t = 0.5 + 0.5·y.
    const Quad quad = billboardQuad(scaleX);
    const double s0 = 0.5 * (quad[0].texCoord[0] + quad[1].texCoord[0]);
    const double ds = 0.5 * (quad[1].texCoord[0] - quad[0].texCoord[0]);
    const Outline outline = outlineFor(reach_);
    const auto corner = [&](int k) {
        const double x = outline.x[k], y = outline.y[k];
        triangles_.texCoord(static_cast<float>(s0 + ds * x), static_cast<float>(0.5 + 0.5 * y));
        triangles_.vertex(static_cast<float>(cx + sx * (c * x - s * y)),
                          static_cast<float>(cy + scaleY * (s * x + c * y)),
                          static_cast<float>(cz));
    };
    triangles_.colour(r, g, b, a);
    for (int k = 1; k + 1 < outline.count; ++k) {
        corner(0);
        corner(k);
        corner(k + 1);
    }
    ++sprites_;
}

void SpriteBatch::draw() {
    if (sprites_ == 0) return;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    triangles_.draw(GL_TRIANGLES, VertexBatch::kColours | VertexBatch::kTexCoords);
    glPopMatrix();
    glColor4fv(colour);
    triangles_.clear();
    sprites_ = 0;
}
