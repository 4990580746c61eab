/*
 * Builds the points of a strip that is flat up to a point and curls beyond it, then draws it.
 * ribbonStripPoints does the geometry; drawRibbonStrip pairs each point with its copy one unit
 * toward -z in a quad strip.
 */
#include "scenes/common/ribbon_strip.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSteps = 150;           // points of a strip lying fully flat, less one
constexpr double kFlatLength = 50.0;  // scene units
constexpr double kFlatStart = -30.0;
constexpr double kCurlTurn = 0.14;     // radians per point
constexpr double kCurlTighten = 0.01;  // radius lost per point

}  // namespace

std::vector<TaggedVec4> ribbonStripPoints(double amount) {
    // For example, amount 0.5 gives flat = 75, so x runs from -30 to -5, followed by 75 curl
    // points starting at radius 1.92.
    const double a = std::isnan(amount) ? 0.0 : std::clamp(amount, 0.0, 1.0);
    const int flat = static_cast<int>(a * kSteps);
    const int curl = static_cast<int>((1.0 - a) * kSteps);
    std::vector<TaggedVec4> points;
    points.reserve(static_cast<size_t>(flat + 1 + std::max(curl, 0)));
    for (int k = 0; k <= flat; ++k)
        points.push_back(makeVec(float(kFlatLength * k / kSteps + kFlatStart), 0.0f, 0.0f));
    // amount 1 gives curl = 0, so only the 151 flat points are returned.
    if (curl <= 0) return points;
    const TaggedVec4 p = points.back();
    const double radius = std::max(2.08 - 0.3 * a, 0.08) - 0.01;
    for (int j = 0; j < curl; ++j) {
        const double turn = kCurlTurn * (j + 1);
        // Each point's radius shrinks by 0.01 and stops at 0, so the spiral tightens.
        const double r = std::max(radius - kCurlTighten * j, 0.0);
        points.push_back(
            makeVec(float(p.x + r * std::sin(turn)), float(p.y + r * (1.0 - std::cos(turn))), p.z));
    }
    return points;
}

void drawRibbonStrip(double amount) {
    const std::vector<TaggedVec4> points = ribbonStripPoints(amount);
    glBegin(GL_QUAD_STRIP);
    for (const TaggedVec4& p : points) {
        glVertex3f(p.x, p.y, p.z);
        glVertex3f(p.x, p.y, p.z - 1.0f);
    }
    glEnd();
}
