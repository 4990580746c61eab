// The water drop scene's fixed-function layers, drawn after the meshes in the pass: the line
// drawings, the drops they leave, the rays of light, the school of fish and the specks.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "math/easing.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/water_drop/water_drop_scene.h"
#include "toolkit/draw/draw_geometry.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/draw/vertex_batch.h"
#include "toolkit/render/program_helpers.h"

namespace {

constexpr int kLastDrawing = WaterDropScene::kDrawingCount - 1;
constexpr double kDropSize = 3.4;
constexpr double kFishLength = 2.4;  // in units of the fish's 0.42 direction
constexpr double kFishHalfWidth = 0.3;
constexpr double kMurkSize = 3.0;
constexpr double kSpeckSize = 0.1;
constexpr double kLargeSpeckSize = 3.4;          // every 30th speck: out of focus
const TaggedVec4 kRayTop{1, 0.0f, 0.0f, 10.0f};  // where every ray starts

void billboardAt(const TaggedVec4& at, double scale) {
    drawBillboardAt(at.x, at.y, at.z, 0.0, scale, scale);
}

// Where a fish heads, level: its flow and drift together, 0.42 long.
TaggedVec4 fishHeading(const DriftParticle& p) {
    TaggedVec4 heading = p.flow + p.driftSpeed;
    heading.z = 0.0f;
    heading.normalize();
    return heading * 0.42f;
}

// The flicker of a path that flickers, at progress p of its point.
double flickerGlow(double p, int k, double t) {
    return 0.4 * 1.2 * 1.2 * 1.2 * std::sin(0.2 * p + 0.014 * k + 6.0 * t) *
           std::sin(0.3 * p + 5.4 * t + 0.008 * k) * std::sin(0.5 * p + 0.007 * k + 6.2 * t) *
           std::sin(0.003 * k + 2.6 * t + 0.23 * p);
}

}  // namespace

bool WaterDropScene::throwsSparks(double t, int j, int k) {
    return j == kLastDrawing && t > 41.3 && t < 45.3 && k % (t > 44.4 ? 2 : 4) == 0;
}

void WaterDropScene::traceOutlines(double t) {
    seedRandom(kOutlineSeed);
    outlineBatch.clear();
    dropCount = 0;
    const double sparkle = std::sin(7.6 * t) * std::sin(12.0 * t);
    for (int j = 0; j < kDrawingCount; ++j) {
        const double c = visibleShare(t, j);
        const double fade = c * c * c;
        for (int k = 0; k < int(outlines[j].size()); ++k) {
            const SplinePath& path = outlines[j][size_t(k)];
            const int n = path.usablePointCount();
            const bool flicker = randomUnit() < 0.1;
            const double q = randomUnit();
            const bool sparks = throwsSparks(t, j, k);
            // The points drawn: o < n c. A strip whose first and last points are both clear is
            // clear throughout (the clearness rises toward both ends of the progress), and is
            // only walked for the drops it leaves.
            const int drawn = std::min(n, int(std::ceil(n * c)));
            const bool shows =
                drawn > 0 && (outlineAlpha(outlineProgress(0, n, t, j, k), fade) > 0.0 ||
                              outlineAlpha(outlineProgress(drawn - 1, n, t, j, k), fade) > 0.0);
            if (shows) outlineBatch.beginPrimitive();
            for (int o = 0; o < drawn; ++o) {
                const double p = outlineProgress(o, n, t, j, k);
                const bool dropHere = p < 0.0 && o % 20 == 0;
                const bool spark = sparks && std::sin(14.0 * t + 0.0005 * o) * sparkle > 0.3;
                if (!shows && !dropHere && !spark) continue;
                double glow =
                    flicker ? flickerGlow(p, k, t) * (j == kLastDrawing ? 2.0 : 1.0) : 0.0;
                glow += lineGlow(t, j, o, k);
                const TaggedVec4 v = outlineVertex(path.points[size_t(o)], o, n, p, q, j);
                if (dropHere && glow > 0.1) storeDrop(v, kTracedDropLimit);
                if (spark) {
                    if (randomUnit() < 0.06) storeDrop(v, kDropCapacity);
                    glow += 4.1;
                }
                if (!shows) continue;
                const float alpha = float(outlineAlpha(p, fade));
                if (p < 0.0) {
                    outlineBatch.colour(float(1.3 * glow), float(0.32 * glow), float(0.1 * glow),
                                        alpha);
                } else {
                    outlineBatch.colour(float(1.8 * glow), float(0.22 * glow), float(0.15 * glow),
                                        alpha);
                }
                outlineBatch.vertex(v);
            }
        }
    }
}

void WaterDropScene::drawOutlines(EngineContext*, double t) {
    traceOutlines(t);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    outlineBatch.draw(GL_LINE_STRIP, VertexBatch::kColours);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void WaterDropScene::drawDrops() {
    // The drops bind no texture of their own: they take the one the meshes left bound, the
    // projected light while a mesh is drawn, the picture above the surface after the last.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glColor3d(0.04, 0.02, 0.008);
    for (int i = 0; i < dropCount; ++i) billboardAt(dropPoints[i], kDropSize);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

double WaterDropScene::rayGrowth(double t, int i) {
    return clamp01(1.5 * t - 0.01 * i);
}

void WaterDropScene::rayEnds(double t, TaggedVec4* ends) {
    seedRandom(kRaySeed);
    for (int i = 0; i < kRayCount; ++i) {
        const double a = rayGrowth(t, i);
        randomUnit();
        const double angle = 2.0 * std::numbers::pi * randomUnit();
        const double r = randomUnit();
        ends[i] = kRayTop + TaggedVec4{1, float(50.0 * r * std::sin(angle)),
                                       float(50.0 * r * std::cos(angle)), float(-55.0 * a)};
    }
}

TaggedVec4 WaterDropScene::raySide(const TaggedVec4& end, const TaggedVec4& eye, int i, double t) {
    TaggedVec4 along = end - eye;
    along.normalize();
    const TaggedVec4 across{1, 0.0f, float(2.0 * std::sin(0.1 * i + 0.9 * t)), 1.0f};
    return along.cross(across) * 2.7f;
}

void WaterDropScene::drawRays(EngineContext* ctx, double t) {
    TaggedVec4 ends[kRayCount];
    rayEnds(t, ends);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < kRayCount; ++i) {
        const TaggedVec4 side = raySide(ends[i], ctx->camera.eye, i, t);
        const double g = 1.2 * rayGrowth(t, i);
        glColor3d(0.013 * g, 0.018 * g, 0.021 * g);
        glVertex3f(kRayTop.x, kRayTop.y, kRayTop.z);
        glColor3d(0.0, 0.0, 0.0);
        const TaggedVec4 left = ends[i] + side, right = ends[i] - side;
        glVertex3f(left.x, left.y, left.z);
        glVertex3f(right.x, right.y, right.z);
    }
    glEnd();
}

void WaterDropScene::drawSchool(EngineContext* ctx) {
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    glPointSize(5.0f);
    // In index order, as each darkening rounds: a fish, and behind every tenth one its murk. The
    // fish texture is bound once, before the school; the murk's soft sprite, bound for the first
    // murk, stays bound, so every fish after the first is drawn with it. The fish between two
    // murks go in one batch: nothing changes between them.
    bindTableTexture(ctx, kFishTexture);
    VertexBatch& fish = quadBatch;
    fish.clear();
    const TaggedVec4 eye = ctx->camera.eye;
    for (int i = 0; i < kParticleCount; ++i) {
        const DriftParticle& p = particles[i];
        const TaggedVec4 heading = fishHeading(p);
        fish.add(segmentRibbonQuad(eye, p.position - heading * float(kFishLength), p.position,
                                   kFishHalfWidth));
        if (i % 10 != 0) continue;
        glColor3d(0.9, 0.9, 0.9);
        fish.draw(GL_QUADS, VertexBatch::kTexCoords);
        fish.clear();
        bindTableTexture(ctx, kGlowSpriteTexture);
        glColor3d(0.5, 0.5, 0.5);
        const double speed = std::sqrt(p.flow.dot(p.flow));
        billboardAt(p.position - heading * float(0.25 * speed), kMurkSize);
    }
    glColor3d(0.9, 0.9, 0.9);
    fish.draw(GL_QUADS, VertexBatch::kTexCoords);
}

void WaterDropScene::speckCentres(double t, TaggedVec4* centres) const {
    seedRandom(kSpeckSeed);
    for (int i = 0; i < kSpeckCount; ++i) {
        const double r1 = randomUnit(), r2 = randomUnit(), r3 = randomUnit();
        TaggedVec4 p = randomPoints[i] * 0.5f;
        p.z = float(p.z - 2.0 - 0.2 * t * r1);
        p.x = float(p.x - 0.3 * std::sin(0.9 * t * r2));
        p.y = float(p.y - 0.7 * std::sin(0.9 * t * r3));
        centres[i] = p * 6.0f;
    }
}

void WaterDropScene::drawSpecks(EngineContext* ctx, double t) {
    TaggedVec4 centres[kSpeckCount];
    speckCentres(t, centres);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    bindTableTexture(ctx, kSpeckTexture);
    // One batch in index order, each speck in its own colour: every 30th is large, out of focus
    // and fainter.
    VertexBatch& specks = quadBatch;
    specks.clear();
    const CameraPose& camera = ctx->camera;
    for (int i = 0; i < kSpeckCount; ++i) {
        const TaggedVec4& centre = centres[i];
        const TaggedVec4 up = camera.up;
        TaggedVec4 across = (camera.eye - centre).cross(up);
        across.normalize();
        const bool out = i % 30 == 0;
        const float s = float(out ? kLargeSpeckSize : kSpeckSize);
        specks.colour(0.0f, 0.0f, 0.0f, out ? 0.4f : 0.8f);
        specks.add(quadAxes(centre, up * s, across * s, 1.0, 1.0));
    }
    specks.draw(GL_QUADS, VertexBatch::kColours | VertexBatch::kTexCoords);
    // The colour the last speck leaves, as when each is given its own.
    glColor4f(0.0f, 0.0f, 0.0f, 0.8f);
}
