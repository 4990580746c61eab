#include "toolkit/draw/sprite_batch.h"

#include <cmath>
#include <cstddef>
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
    vertices_.clear();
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
    Vertex corners[8];
    for (int k = 0; k < outline.count; ++k) {
        const double x = outline.x[k], y = outline.y[k];
        Vertex& v = corners[k];
        v.position[0] = static_cast<float>(cx + sx * (c * x - s * y));
        v.position[1] = static_cast<float>(cy + scaleY * (s * x + c * y));
        v.position[2] = static_cast<float>(cz);
        v.colour[0] = r;
        v.colour[1] = g;
        v.colour[2] = b;
        v.colour[3] = a;
        v.texCoord[0] = static_cast<float>(s0 + ds * x);
        v.texCoord[1] = static_cast<float>(0.5 + 0.5 * y);
    }
    for (int k = 1; k + 1 < outline.count; ++k) {
        vertices_.push_back(corners[0]);
        vertices_.push_back(corners[k]);
        vertices_.push_back(corners[k + 1]);
    }
    ++sprites_;
}

void SpriteBatch::draw() {
    if (vertices_.empty()) return;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glClientActiveTexture(GL_TEXTURE0);
    constexpr GLsizei stride = sizeof(Vertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, vertices_.data()->position);
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, stride, vertices_.data()->colour);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, vertices_.data()->texCoord);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glPopClientAttrib();
    glPopMatrix();
    glColor4fv(colour);
    vertices_.clear();
    sprites_ = 0;
}
