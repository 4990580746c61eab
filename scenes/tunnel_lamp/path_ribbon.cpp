/*
 * Turns a SplinePath into a ribbon that faces the viewer. ribbonShade gives each point a colour
 * that fades toward the path's end, and in from a later start. ribbonVertices makes two offset
 * vertices for each point from start to count - 1. drawPathRibbon sends those vertices to GL as
 * one textured quad strip and reuses one static vertex buffer between calls.
 */
#include "scenes/tunnel_lamp/path_ribbon.h"

#include <algorithm>

#include "math/easing.h"

RibbonShade ribbonShade(int i, int count, int start, int colourFlag) {
    RibbonShade shade;
    // g is the point's share of the drawn length, and it is 0 when count is 0 so nothing divides
    // by zero; for i = 30 of 60, g = 0.5 and m = 1 - 0.0625 = 0.9375.
    const double g = count > 0 ? static_cast<double>(i) / count : 0.0;
    double m = 1.0 - g * g * g * g;
    if (start > 0) m *= clamp01(0.03 * (i - start));
    shade.level = m;
    const double r = colourFlag != 0 ? 0.1 : 0.4;
    const double gr = colourFlag != 0 ? 0.3 : 0.2;
    const double b = colourFlag != 0 ? 0.4 : 0.1;
    shade.colour[0] = static_cast<float>(r * m);
    shade.colour[1] = static_cast<float>(gr * m);
    shade.colour[2] = static_cast<float>(b * m);
    return shade;
}

void ribbonVertices(const TaggedVec4& eye, SplinePath* path, int count, double width,
                    int colourFlag, int start, std::vector<RibbonVertex>* out) {
    out->clear();
    const int points = path->usablePointCount();
    if (points <= 0) return;
    count = std::min(count, points);
    start = std::max(start, 0);
    if (start >= count) return;
    const float w = static_cast<float>(width);
    const TaggedVec4 first = *path->pointAt(start);
    // With no point before start, the point after it is mirrored through it, so the first
    // direction equals the next segment's.
    TaggedVec4 previous =
        start > 0 ? *path->pointAt(start - 1) : first + (first - *path->pointAt(start + 1));
    for (int i = start; i < count; ++i) {
        const RibbonShade shade = ribbonShade(i, count, start, colourFlag);
        const TaggedVec4 p = *path->pointAt(i);
        // Crossing the view direction with the path direction gives a side vector at right angles
        // to both, so the ribbon spreads across the screen.
        TaggedVec4 n = (eye - p).cross(p - previous);
        n.normalize();
        const float g = static_cast<float>(static_cast<double>(i) / count);
        RibbonVertex a, b;
        a.position = p + n * w;
        b.position = p - n * w;
        a.texCoord[1] = b.texCoord[1] = g;
        b.texCoord[0] = 1.0f;
        std::copy(shade.colour, shade.colour + 3, a.colour);
        std::copy(shade.colour, shade.colour + 3, b.colour);
        out->push_back(a);
        out->push_back(b);
        previous = p;
    }
}

void drawPathRibbon(TaggedVec4 eye, SplinePath* path, int count, const double* width,
                    GLuint glTexture, int colourFlag, int start) {
    if (path->usablePointCount() <= 0) return;
    static std::vector<RibbonVertex> strip;  // reused: the frame runs on the one GL thread
    ribbonVertices(eye, path, count, *width, colourFlag, start, &strip);
    glBindTexture(GL_TEXTURE_2D, glTexture);
    glBegin(GL_QUAD_STRIP);
    for (const RibbonVertex& v : strip) {
        glColor3fv(v.colour);
        glTexCoord2fv(v.texCoord);
        glVertex3f(v.position.x, v.position.y, v.position.z);
    }
    glEnd();
}
