// The path layers of the mask and hand scene: the six ribbons unrolling along the member paths
// (the camera's road from 36 s on), the guide lines beside them, the grey ribbons over them, the
// cars riding them, the spirals and thin ribbons of the end, and the dive of path 0's end.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "math/easing.h"
#include "math/matrix4d.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/mask_hand/mask_hand_layers.h"
#include "scenes/mask_hand/mask_hand_scene.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"

namespace mask_hand_layers {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kCar = 21, kPaperStrip = 23;  // ids relative to the scene's base

// Colours of the thin ribbons and of the guide lines, path by path.
constexpr float kLineColours[kMemberPathCount][3] = {
    {1.0f, 0.2f, 0.2f}, {1.0f, 1.0f, 0.2f}, {0.2f, 1.0f, 0.2f},
    {0.2f, 1.0f, 1.0f}, {1.0f, 0.2f, 1.0f}, {1.0f, 0.5f, 0.5f},
};

// Points of path 0 that the end bends down, and the points of its final dive.
constexpr int kBendFirst = 5900, kBendCount = 342;
constexpr int kDiveFirst = 6300, kDiveCount = 200;
// After 71 s the main ribbons stop short of the dive's end.
constexpr int kLastPointAfter71 = 6315;
// Path 5's paper strip (between 63 s and 71 s, when path 5 is no longer drawn).
constexpr int kPaperStripFrom = 6285;

// The half width of a main ribbon at point i.
double ribbonHalfWidth(int i) {
    return 0.5 * std::min(3.0, 0.005 * i) + 0.2;
}

// The across vector of a ribbon at point i of `path`: a fixed y offset along the wave (up to
// point 300), then across the path as seen from the eye.
TaggedVec4 ribbonAcross(SplinePath& path, int i, const TaggedVec4& point, const TaggedVec4& eye,
                        double halfWidth) {
    if (i <= 300) return TaggedVec4{1, 0.0f, float(halfWidth), 0.0f};
    const TaggedVec4 along = *path.pointAt(i + 1) - *path.pointAt(i - 1);
    TaggedVec4 across = along.cross(eye - point);
    across.normalize();
    return across * float(halfWidth);
}

// The in-plane side of path k at point i (unit, z = 0).
TaggedVec4 planeSide(SplinePath& path, int i) {
    const TaggedVec4 along = *path.pointAt(i + 1) - *path.pointAt(i - 1);
    TaggedVec4 side{1, along.y, -along.x, 0.0f};
    side.normalize();
    return side;
}

// The main ribbons' colours, with the beat brightening one path at a time.
void ribbonColour(const MaskHandFrame& f, int k, float out[3]) {
    const double t = f.t, p = f.pulse;
    double c[3];
    switch (k) {
        case 0: {
            const double w = ease(c01((t - 59.0) * 0.4), 2.0);
            c[0] = 1.0;
            c[1] = 0.051 + (0.55 - 0.051) * w;
            c[2] = 0.051 + (0.18 - 0.051) * w;
            if (t > 71.0) {
                c[0] = 0.3;
                c[1] = 1.0;
                c[2] = 0.0;
            }
            break;
        }
        case 1:
            c[0] = 1.0;
            c[1] = 1.0;
            c[2] = p + 0.2;
            break;
        case 2:
            c[0] = p + 0.2;
            c[1] = 1.0;
            c[2] = p + 0.2;
            break;
        case 3:
            c[0] = p + 0.2;
            c[1] = 1.0;
            c[2] = 1.0;
            break;
        case 4:
            c[0] = 1.0;
            c[1] = p + 0.2;
            c[2] = 1.0;
            break;
        default:
            c[0] = 1.0;
            c[1] = p + 0.5;
            c[2] = p + 0.5;
            break;
    }
    const double beats = f.demoTime * 8.0 / 3.0;
    const double whole = std::floor(beats);
    if (t > 35.5 && t < 54.0 && std::isfinite(whole)) {
        const int beat = int(std::fmod(whole, 4.0));
        if (k == beat + 1) {
            const double d = dampedSine(beats - whole, 2.0, 5.0);
            for (double& v : c) v += (1.8 * v - v) * d;
        }
    }
    for (int i = 0; i < 3; ++i) out[i] = float(c[i]);
}

void turnAbout(TaggedVec4* v, double a, double b, double c) {
    rotateByEulerAngles(v, &a, &b, &c);
}

}  // namespace

void bendPathEnd(const MaskHandFrame& f) {
    const double t = f.t;
    if (t <= 61.0) return;
    SplinePath& path = f.scene->memberPaths[0];
    if (path.usablePointCount() < kDiveFirst + kDiveCount) return;
    double g = 0.0;
    for (int j = 0; j < kBendCount; ++j) {
        g = 20.0 * ease(c01((t - 60.6 - j / double(kBendCount)) * 0.19), 5.0);
        const double edge = 1.0 - c01((kBendCount - j - 2.4) * 0.02);
        path.points[size_t(kBendFirst + j)].z =
            float(-(1.0 - edge * edge * edge) * std::sin(kPi * j / kBendCount) * g);
    }
    for (int n = 0; n < kDiveCount; ++n) {
        const double x = n / (500.0 - 5.0 * g);
        const double dive = std::sin(kPi * x) * std::min(2.0, 4.0 * x);
        const double z =
            t <= 71.0 ? -0.56 * 21.6 * dive : 0.5 * c01((t - 71.0) * 0.1) - 1.4 - 0.56 * g * dive;
        path.points[size_t(kDiveFirst + n)].z = float(z);
    }
}

void drawEndRibbons(const MaskHandFrame& f) {
    const double t = f.t;
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::EndRibbons, t)) return;
    disableCgProfiles(f.ctx);
    resetFixedFunctionState();
    glEnable(GL_DEPTH_TEST);
    glColor3f(0.0f, 1.0f, 0.0f);
    seedRandom(kEndRibbonSeed);
    const int count = int(c01((t - 58.0) * 0.3) * 2000.0);
    VertexBatch& batch = f.scene->batch;
    batch.clear();
    for (int k = 0; k < kMemberPathCount; ++k) {
        SplinePath& path = f.scene->memberPaths[k];
        const int n = std::min(count, path.usablePointCount());
        const float* c = kLineColours[k];
        batch.colour(c[0], c[1], c[2]);
        batch.beginPrimitive();
        const TaggedVec4 pivot = *path.pointAt(800);
        const float lift = float(0.3 + 0.15 * k);
        for (int i = 0; i < n; ++i) {
            TaggedVec4 p = *path.pointAt(i);
            // A kink: the points between 800 and 1200 swing about point 800 and back.
            if (i > 800 && i < 1200) {
                TaggedVec4 arm = p - pivot;
                turnAbout(&arm, 0.0, 0.0, 0.5 * std::sin(kPi * (i - 800) / 400.0));
                p = pivot + arm;
            }
            p.z += lift;
            const TaggedVec4 side = planeSide(path, i) * 0.09f;
            batch.vertex(p + side);
            batch.vertex(p - side);
        }
    }
    batch.draw(GL_QUAD_STRIP, VertexBatch::kColours);
    glColor3f(1.0f, 1.0f, 1.0f);
}

void drawPathRibbons(const MaskHandFrame& f) {
    const double t = f.t;
    seedRandom(23423);
    // Path 0's ribbon is drawn longest, from 20 s to the end.
    if (!MaskHandScene::ribbonShown(0, t)) return;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    const TaggedVec4 eye = f.ctx->camera.eye;
    VertexBatch& batch = f.scene->batch;
    VertexBatch& paper = f.scene->secondBatch;
    paper.clear();
    // Each ribbon is drawn a step nearer in depth than the one before: until they fan out at
    // 35 s they lie in one plane, where the later one is to cover the earlier.
    glEnable(GL_POLYGON_OFFSET_FILL);
    for (int k = 0; k < kMemberPathCount; ++k) {
        if (!MaskHandScene::ribbonShown(k, t)) continue;
        batch.clear();
        SplinePath& path = f.scene->memberPaths[k];
        const int n = path.usablePointCount();
        const MaskHandScene::IndexRange range = MaskHandScene::ribbonRange(t, k, n);
        int last = range.last;
        if (t > 71.0) last = std::min(last, kLastPointAfter71);
        float colour[3];
        ribbonColour(f, k, colour);
        batch.colour(colour[0], colour[1], colour[2]);
        batch.beginPrimitive();
        const double lift = MaskHandScene::ribbonFan(k, t);
        const double reach = 250.0 * c01((t - 20.0 - 0.4 * k) * 0.3) - 20.0;
        const bool paperStrip = k == 5 && t > 63.0 && t < 71.0;
        for (int i = range.first; i <= last; ++i) {
            TaggedVec4 p = *path.pointAt(i);
            p.z += float(lift);
            // Before 35 s the growing head dives away from the eye.
            if (t < 35.0 && i > reach) {
                const double dive = 0.13 * (i - reach);
                p.z -= float(dive * dive);
            }
            if (paperStrip && i >= kPaperStripFrom) {
                const double w = 0.051 * (1.0 - (i - kPaperStripFrom) / 300.0);
                const TaggedVec4 a = ribbonAcross(path, i, p, eye, w);
                paper.texCoord(0.0f, 0.0f);
                paper.vertex(p + a);
                paper.texCoord(1.0f, 0.0f);
                paper.vertex(p - a);
                continue;
            }
            const TaggedVec4 a = ribbonAcross(path, i, p, eye, ribbonHalfWidth(i));
            batch.vertex(p + a);
            batch.vertex(p - a);
        }
        glPolygonOffset(0.0f, -4.0f * float(k));
        batch.draw(GL_QUAD_STRIP, VertexBatch::kColours);
    }
    glPolygonOffset(0.0f, 0.0f);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColor3f(1.0f, 1.0f, 1.0f);
    if (paper.vertexCount() > 0) {
        glEnable(GL_TEXTURE_2D);
        bindTableTexture(f.ctx, f.b + kPaperStrip);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.9f);
        paper.draw(GL_QUAD_STRIP, VertexBatch::kTexCoords);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
    }
}

void drawGuideLines(const MaskHandFrame& f) {
    const double t = f.t;
    seedRandom(23423);
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::GuideLines, t)) return;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glLineWidth(2.0f);
    VertexBatch& batch = f.scene->batch;
    batch.clear();
    for (int k = 0; k < kMemberPathCount; ++k) {
        SplinePath& path = f.scene->memberPaths[k];
        const int n = path.usablePointCount();
        const float* c = kLineColours[k];
        batch.colour(c[0], c[1], c[2]);
        batch.beginPrimitive();
        const float lift = float(MaskHandScene::ribbonFan(k, t) + 0.02);
        for (int i = 0; i < n; ++i) {
            TaggedVec4 p = *path.pointAt(i) + planeSide(path, i) * float(ribbonHalfWidth(i) + 0.3);
            p.z += lift;
            batch.vertex(p);
        }
    }
    batch.draw(GL_LINE_STRIP, VertexBatch::kColours);
    glColor3f(1.0f, 1.0f, 1.0f);
    glLineWidth(1.0f);
}

void drawGreyRibbons(const MaskHandFrame& f) {
    const double t = f.t;
    seedRandom(23423);
    for (int i = 0; i < 1000; ++i) randomUnit();
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::GreyRibbons, t)) return;
    const int count = MaskHandScene::greyRibbonCount(t);
    const double grey = MaskHandScene::greyRibbonLevel(t);
    if (count <= 0 || grey <= 0.0) return;
    // Grey ribbons a little above the coloured ones, opaque, in the depth test the main ribbons
    // left on.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    const TaggedVec4 eye = f.ctx->camera.eye;
    VertexBatch& batch = f.scene->batch;
    batch.clear();
    for (int j = 0; j < count; ++j) {
        SplinePath& path = f.scene->memberPaths[j];
        const int n = path.usablePointCount();
        const MaskHandScene::IndexRange range = MaskHandScene::ribbonRange(t, j, n);
        const float lift = float(MaskHandScene::greyRibbonLift(j, t));
        batch.beginPrimitive();
        for (int i = range.first; i <= range.last; ++i) {
            TaggedVec4 p = *path.pointAt(i);
            p.z += lift;
            const TaggedVec4 a = ribbonAcross(path, i, p, eye, ribbonHalfWidth(i));
            batch.vertex(p + a);
            batch.vertex(p - a);
        }
    }
    const float level = float(grey);
    glColor3f(level, level, level);
    batch.draw(GL_QUAD_STRIP, VertexBatch::kPositions);
    glColor3f(1.0f, 1.0f, 1.0f);
}

std::vector<double> spiralPhases(double t, const SplinePath& path0) {
    seedRandom(23423);
    std::vector<double> phases;
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::Spirals, t)) return phases;
    if (path0.usablePointCount() < kMemberPathPoints) return phases;
    for (int s = 0; s < kSpiralCount; ++s) phases.push_back(2.0 * kPi * s / 3.0 + randomUnit());
    return phases;
}

void drawSpirals(const MaskHandFrame& f) {
    const double t = f.t;
    const std::vector<double> phases = spiralPhases(t, f.scene->memberPaths[0]);
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::Spirals, t)) return;
    // Three bands winding round the straight end of path 0, unwinding as they go.
    SplinePath& path = f.scene->memberPaths[0];
    if (path.usablePointCount() < kMemberPathPoints) return;
    const double fade = std::sin(kPi * c01((t - 55.0) / 6.7));
    // Opaque: blending is as the ribbons before left it, off.
    glDisable(GL_TEXTURE_2D);
    VertexBatch& batch = f.scene->batch;
    batch.clear();
    constexpr int kSteps = 390;
    for (int s = 0; s < kSpiralCount; ++s) {
        const double phase = phases[size_t(s)];
        const float level = float(0.5 * fade);
        batch.colour(level, float(level * (0.6 + 0.2 * s)), float(level * 0.4));
        batch.beginPrimitive();
        for (int q = 0; q < kSteps; ++q) {
            const TaggedVec4 centre = *path.pointAt(5700 + 2 * q);
            TaggedVec4 arm{1, 0.0f, float(1.0 + 0.6 * std::sin(0.02 * q + t)), 0.0f};
            turnAbout(&arm, 0.05 * q + phase + 1.5 * t, 0.0, 0.0);
            const TaggedVec4 p = centre + arm;
            const TaggedVec4 width{1, 0.12f, 0.0f, 0.0f};
            batch.vertex(p + width);
            batch.vertex(p - width);
        }
    }
    batch.draw(GL_QUAD_STRIP, VertexBatch::kColours);
    glColor3f(1.0f, 1.0f, 1.0f);
}

void drawRibbonCars(const MaskHandFrame& f) {
    const double t = f.t;
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::RibbonCars, t)) return;
    // Cars riding the heads of ribbons 1 to 4, six abreast, flickering in the light. They keep
    // the depth test the ribbons left on, so they ride on the grey ribbons (below those the
    // grey ribbons would hide them all), and the grey ribbons of the paths after theirs hide
    // them where they cross.
    glEnable(GL_TEXTURE_2D);
    bindTableTexture(f.ctx, f.b + kCar);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const double flicker = 0.85 + 0.15 * std::sin(63.0 * t);
    const double arrive = c01((t - 39.0) * 0.5) * (1.0 - c01((t - 59.5) * 0.7));
    glColor4d(flicker, flicker, flicker, arrive);
    VertexBatch& batch = f.scene->batch;
    batch.clear();
    for (int row = 0; row < 4; ++row) {
        const int k = row + 1;
        SplinePath& path = f.scene->memberPaths[k];
        const int n = path.usablePointCount();
        if (n <= 0) continue;
        const MaskHandScene::IndexRange range = MaskHandScene::ribbonRange(t, k, n);
        for (int i = 0; i < 6; ++i) {
            const int at = std::clamp(range.last - 40 - 12 * ((i * 5 + row * 3) % 7), 0, n - 1);
            TaggedVec4 along = *path.pointAt(at + 2) - *path.pointAt(at - 2);
            along.normalize();
            const TaggedVec4 side{1, along.y, -along.x, 0.0f};
            TaggedVec4 centre = *path.pointAt(at) + side * float((i - 3) * 0.4 + 0.2);
            centre.z += float(MaskHandScene::greyRibbonLift(k, t) + 0.05);
            batch.quad(centre, along * 0.3f, side * 0.17f);
        }
    }
    batch.draw(GL_QUADS, VertexBatch::kTexCoords);
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace mask_hand_layers
