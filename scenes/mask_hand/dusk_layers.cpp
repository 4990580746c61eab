// The dusk layers of the mask and hand scene: the warm backdrop with its sun and rays, the dust
// haze, silhouettes of a city, houses, wires and a bicycle, scribbled lines, drifting motes,
// toy cars on the wave and the traced title.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/mask_hand/mask_hand_layers.h"
#include "scenes/mask_hand/mask_hand_scene.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/program_helpers.h"

namespace mask_hand_layers {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kWaveRate = 4.084070449666731;  // the member paths' wave, radians per unit s

// Ids relative to the scene's base.
constexpr int kGlowBlob = 10, kFacade = 11, kCity = 12, kShopFront = 13, kWires = 14, kBicycle = 15,
              kCar = 21, kLogoBack = 22;

// This adds the source to the destination, so black draws nothing and dark edges fade out.
void additive() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
}

// Darkens where the source is bright: the silhouettes are bright motifs on black.
void darkening() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
}

}  // namespace

void drawBackdrop(const MaskHandFrame& f) {
    const double t = f.t;
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::Backdrop, t)) return;
    additive();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    // The warm glow rises from the bottom as the dusk colour of the clear fades, and eases out
    // as the camera leaves for the paths.
    const double v = (1.0 - ease(c01((t - 33.5) * 0.4), 2.0)) * c01((t - 19.0) * 0.36);
    // v is zero until 19 s and its second factor reaches 1 at about 21.8 s; the first factor falls
    // from 33.5 s over the next 2.5 s. The quad is warm at its bottom edge and black at its top.
    glBegin(GL_QUADS);
    glColor3d(0.25 * v, 0.14 * v, 0.08 * v);
    glVertex3d(-14.0, -5.0, 0.0);
    glVertex3d(14.0, -5.0, 0.0);
    glColor3d(0.0, 0.0, 0.0);
    glVertex3d(14.0, 8.0, 0.0);
    glVertex3d(-14.0, 8.0, 0.0);
    glEnd();

    // The low sun with its rays, leaving to the left after 33.5 s.
    glPushMatrix();
    // The ray radii below are in this ×2 frame, so the rays reach 16 units from the sun.
    glTranslated(MaskHandScene::sunX(t), -2.6, 6.6);
    glScaled(2.0, 2.0, 2.0);
    // The inner colour is 0.02 until 36 s, then falls to zero by about 39.3 s.
    const double inner = 0.1 * (1.0 - c01((t - 36.0) * 0.3)) * 0.2;
    constexpr double kInnerRadius = 0.3, kOuterRadius = 8.0, kHalfWidth = 0.07;
    glBegin(GL_QUADS);
    for (int i = 0; i < 8; ++i) {
        const double a = MaskHandScene::rayAngle(i, t);
        const double a0 = a - kHalfWidth, a1 = a + kHalfWidth;
        glColor3d(inner, 0.75 * inner, 0.45 * inner);
        glVertex3d(kInnerRadius * std::cos(a0), kInnerRadius * std::sin(a0), 0.0);
        glVertex3d(kInnerRadius * std::cos(a1), kInnerRadius * std::sin(a1), 0.0);
        glColor3d(0.0, 0.0, 0.0);
        // Each ray widens by 0.05 rad per side at its outer end and fades from the inner colour to
        // black.
        glVertex3d(kOuterRadius * std::cos(a1 + 0.05), kOuterRadius * std::sin(a1 + 0.05), 0.0);
        glVertex3d(kOuterRadius * std::cos(a0 - 0.05), kOuterRadius * std::sin(a0 - 0.05), 0.0);
    }
    glEnd();
    glEnable(GL_TEXTURE_2D);
    bindTableTexture(f.ctx, f.b + kGlowBlob);
    const double fade = 1.0 - c01((t - 36.0) * 0.3);
    const double halo = 2.4 * fade, core = 0.7 * fade;
    // Both sprites are skipped once fade has brought them to about zero, after roughly 39.3 s.
    if (halo > 0.0001) {
        glColor3d(0.55, 0.3, 0.14);
        drawBillboardAt(0.0, 0.0, 0.0, 0.0, halo, halo);
    }
    if (core > 0.0001) {
        glColor3d(1.0, 0.85, 0.6);
        drawBillboardAt(0.0, 0.0, 0.0, 0.0, core, core);
    }
    glPopMatrix();
}

void drawDust(const MaskHandFrame& f) {
    const double t = f.t;
    const int n = MaskHandScene::dustCount(t);
    // The seed is set before the early return, so whatever draws from the generator next sees the
    // same state whether or not dust is shown.
    seedRandom(2423);
    if (n <= 0) return;
    additive();
    glEnable(GL_TEXTURE_2D);
    bindTableTexture(f.ctx, f.b + kGlowBlob);
    const TaggedVec4 eye = f.ctx->camera.eye;
    const TaggedVec4 up = f.ctx->camera.up;
    VertexBatch& batch = f.scene->batch;
    batch.clear();
    for (int i = 0; i < n; ++i) {
        const MaskHandScene::DustSprite sprite = f.scene->dustSprite(i);
        const TaggedVec4 p{1, float(sprite.x), float(sprite.y), 0.0f};
        const double half = sprite.half;
        const double grey = MaskHandScene::dustLevel(i, t);
        if (!(grey > 0.0)) continue;  // adds nothing
        // The first 200 sprites are warm and brighten with their index: at i = 0 warm is 2.1·grey,
        // and at i = 199 it is about 13.05·grey. The remaining sprites are neutral grey at 0.4.
        if (i < 200) {
            const double warm = grey * (2.1 + 0.055 * i);
            batch.colour(float(0.11 * warm), float(0.06 * warm), float(0.03 * warm));
        } else {
            batch.colour(float(0.4 * grey), float(0.4 * grey), float(0.4 * grey));
        }
        TaggedVec4 right, upAxis;
        // Each sprite is turned to face the eye and scaled by half along both facing axes.
        facingQuadAxes(eye, up, p, &right, &upAxis);
        batch.quad(p, right * float(half), upAxis * float(half));
    }
    batch.draw(GL_QUADS, VertexBatch::kColours | VertexBatch::kTexCoords);
    glColor3f(1.0f, 1.0f, 1.0f);
}

void drawCity(const MaskHandFrame& f) {
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::City, f.t)) return;
    darkening();
    glEnable(GL_TEXTURE_2D);
    bindTableTexture(f.ctx, f.b + kCity);
    glColor3f(1.0f, 1.0f, 1.0f);
    // Darkening multiplies the frame by one minus texel·colour, so the second, dimmer-tinted copy
    // darkens less than the white one.
    drawBillboardAt(-2.0, -2.49, -1.84, 0.0, 3.4, 1.1);
    glColor3f(0.3f, 0.4f, 0.4f);
    drawBillboardAt(-2.0, -3.94, 0.0, 0.0, 2.6, 0.85);
}

void drawScribbles(const MaskHandFrame& f) {
    const double t = f.t;
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::City, t)) return;
    // Blending and texturing as the city left them: the grey lines darken what lies under them
    // by the city's texel at the current texture coordinate.
    const double fade = 1.0 - 0.6 * c01((t - 30.0) * 0.25);
    const double* a = f.scene->randomValuesA;
    constexpr int kSteps = 300;
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass is shifted by (0.35, −0.55) and reads the random table 500 entries
        // further on.
        const double dx = pass == 0 ? 0.0 : 0.35, dy = pass == 0 ? 0.0 : -0.55;
        for (int thick = 0; thick < 2; ++thick) {
            glLineWidth(thick == 0 ? 1.0f : 4.0f);
            const double scale = thick == 0 ? 0.3 * 2.5 : 0.2 * 1.5;
            glBegin(GL_LINE_STRIP);
            for (int j = 0; j < kSteps; ++j) {
                const double s = double(j) / kSteps;
                // slot advances by one every ten vertices, and jitter interpolates between
                // neighbouring entries. At j = 15, slot 1.5 gives index 1 and w 0.5, the mean of
                // a[1] and a[2]. In all, the loop reads a[0..69] and a[500..569].
                const double slot = 30.0 * j / kSteps;
                const int index = int(slot) + 500 * pass;
                const double w = slot - std::floor(slot);
                const double jitter = (1.0 - w) * a[index] + w * a[index + 1];
                // Both strips brighten along x: the thin one reaches about 0.209 and the thick one
                // about 0.120 at the last vertex. Both are then scaled by fade, which is 1 until
                // 30 s and 0.4 from 34 s.
                const double grey = (thick == 0 ? 0.0007 * j : 0.6 * j / 1500.0) * fade;
                glColor3d(grey, grey, grey);
                glVertex3d(12.0 * s - 3.8 + dx,
                           -1.4 + 0.7 * std::sin(kWaveRate * s - kPi / 2.0 + 0.4 * std::sin(t)) +
                               dy + scale * jitter,
                           -0.3 + 0.3 * scale * a[index + 40]);
            }
            glEnd();
        }
    }
    glLineWidth(1.0f);
}

std::vector<MoteOffset> moteOffsets(double t) {
    seedRandom(24322);
    std::vector<MoteOffset> motes;
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::Motes, t)) return motes;
    motes.resize(kMoteCount);
    for (MoteOffset& m : motes) {
        m.u = randomUnit() - 0.5;
        m.w = randomUnit() - 0.5;
        m.h = randomUnit() - 0.5;
    }
    return motes;
}

void drawMotes(const MaskHandFrame& f) {
    const double t = f.t;
    // moteOffsets is called before the window check, so the seeding happens on every frame.
    const std::vector<MoteOffset> motes = moteOffsets(t);
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::Motes, t)) return;
    additive();
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_POINTS);
    for (const MoteOffset& m : motes) {
        const double u = m.u, w = m.w, h = m.h;
        // rise runs from 0 to 9 and wraps, so each mote climbs from y = −4 to y = 5 at 0.09 units
        // a second and then restarts at the bottom. At t = 100, a mote with w = 0 has rise 4.5 and
        // y = 0.5.
        const double rise = std::fmod(1.5 * t * 0.06 + 9.0 * (w + 0.5), 9.0);
        // x spans about −6 to 10 and sways by ±0.3.
        const double x = 2.0 + 16.0 * u + 0.3 * std::sin(5.0 * u + 0.7 * t);
        const double y = -4.0 + rise;
        const double level = 0.2 * std::sin(3.0 * t + 17.0 * u) + 0.95;
        glColor3d(level, level, level);
        glVertex3d(x, y, 1.5 * h);
    }
    glEnd();
}

void drawWaveCars(const MaskHandFrame& f) {
    const double t = f.t;
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::WaveCars, t)) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    bindTableTexture(f.ctx, f.b + kCar);
    glColor4f(1.0f, 0.8f, 0.7f, 1.0f);
    constexpr int kCars = 9;
    glBegin(GL_QUADS);
    for (int i = 0; i < kCars; ++i) {
        // Along the wave, one after another, bouncing a little.
        const double s = std::fmod(0.07 * i + 0.012 * t, 0.75) - 0.05;
        const auto wave = [t](double at) {
            return -1.75 + 0.5 * std::sin(kWaveRate * at - kPi / 2.0 + 0.25 * std::sin(3.0 * t));
        };
        // Cars sit 0.07 apart in s, slide 0.012 per second and wrap within −0.05..0.7. At t = 0,
        // car 8 has s = 0.51 and x = 3.32.
        const double x = 12.0 * s - 2.8, y = wave(s) + 0.012 * std::sin(50.0 * t + i);
        // The tangent is a finite difference over 0.01 in s, which is 0.12 in x, so u follows the
        // wave's slope and v is u turned a quarter turn.
        const double ahead = wave(s + 0.01) - wave(s);
        TaggedVec4 u{1, float(12.0 * 0.01), float(ahead), 0.0f};
        u.normalize();
        TaggedVec4 v{1, -u.y, u.x, 0.0f};
        const TaggedVec4 centre{1, float(x - 0.12 * v.x), float(y + 0.12 * v.y), 0.05f};
        const double su = 0.22, sv = 0.13;
        emitQuadAxes(&su, &sv, &centre, &u, &v);
    }
    glEnd();
}

void drawFacade(const MaskHandFrame& f) {
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::Facade, f.t)) return;
    darkening();
    glEnable(GL_TEXTURE_2D);
    bindTableTexture(f.ctx, f.b + kFacade);
    glColor3f(1.0f, 1.0f, 1.0f);
    drawBillboardAt(-3.6, 0.9, -1.2, 0.0, 1.5, 1.9);
}

void drawPhotographs(const MaskHandFrame& f) {
    const double t = f.t;
    darkening();
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    // The bicycle and shop front share the bicycle window; the wires and the title's backing share
    // the wires window.
    if (MaskHandScene::layerShown(MaskHandScene::Layer::Bicycle, t)) {
        bindTableTexture(f.ctx, f.b + kBicycle);
        drawBillboardAt(0.0, -2.6, -2.2, 0.0, 1.1, 0.75);
        bindTableTexture(f.ctx, f.b + kShopFront);
        drawBillboardAt(1.6, -2.1, -2.0, 0.0, 1.2, 1.4);
    }
    if (MaskHandScene::layerShown(MaskHandScene::Layer::Wires, t)) {
        bindTableTexture(f.ctx, f.b + kWires);
        drawBillboardAt(2.6, -0.8, -1.6, 0.0, 3.6, 1.3);
        // The grey rises from 0 at 2 s to 1 at about 5.3 s, then from 30 s falls to 0 at about
        // 36.7 s.
        const double grey = c01((t - 2.0) * 0.3) * (1.0 - c01((t - 30.0) * 0.15));
        glColor3d(grey, grey, grey);
        bindTableTexture(f.ctx, f.b + kLogoBack);
        drawBillboardAt(0.0, 0.4, 1.0, 0.0, 2.4, 0.8);
    }
}

std::vector<OutlineJitter> outlineJitter(double t, const std::vector<SplinePath>& outlines) {
    // The seed is set on every call. The draws follow the same path and point order that
    // drawOutlines walks, so jitter[next++] lines up one entry per drawn point.
    seedRandom(234234);
    std::vector<OutlineJitter> jitter;
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::Outlines, t)) return jitter;
    // At t = 37, scatter is 0.0182, so point 100's drift is 1.82·(randomUnit() − 0.5).
    const double scatter = std::max(0.0, t - 27.0) * 0.0026 * 0.7;
    for (const SplinePath& path : outlines) {
        const int n = path.usablePointCount();
        for (int i = 0; i < n; ++i) {
            OutlineJitter& j = jitter.emplace_back();
            j.x = (randomUnit() - 0.5) * 4.0 * 0.018;
            j.y = (randomUnit() - 0.5) * 4.0 * 0.018;
            j.drift = scatter * i * (randomUnit() - 0.5);
        }
    }
    return jitter;
}

void drawOutlines(const MaskHandFrame& f) {
    const double t = f.t;
    glDisable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    glLineWidth(1.0f);
    // outlineJitter is called before the window check, so the seed is set every frame.
    const std::vector<OutlineJitter> jitter = outlineJitter(t, f.scene->outlinePaths);
    // Blending on with the photographs' factors: the light lines darken what lies under them.
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::Outlines, t)) {
        glDisable(GL_LINE_SMOOTH);
        return;
    }
    // The title sits on the wave, in a frame a tenth of the world's scale, drifting along it and
    // turned with it.
    const double s = 4.4 + 0.7 * (0.2 * c01((t - 23.5) / 11.4) + 0.004 * std::sin(50.0 * t));
    const auto waveY = [](double at) { return 0.5 * std::sin(kWaveRate * at - kPi / 2.0) + 0.2; };
    // s drifts from 4.4 to 4.54 between 23.5 s and 34.9 s, with a small shake of ±0.0028.
    const double x = 12.0 * s - 2.8, y = waveY(s);
    const double ahead = 0.026;
    // The slope is sampled 0.026 ahead in s (0.312 in x) and converted to degrees for glRotated.
    const double angle = std::atan2(waveY(s + ahead) - y, 12.0 * ahead) * 180.0 / kPi;
    const double wheel = f.scene->frameStateCopy.wheel;
    // grow starts once t + wheel passes 20.5 s.
    const double grow = 0.3 * ease(c01(((t - 21.5) + wheel + 1.0) * 0.18), 2.0);
    // burst is zero before 26.8 s and about 1 at 30.5 s; the width is then held to 0.1..10.
    const double burst = std::pow(std::max(0.0, (t - 26.8) * 0.27), 2.4);
    glLineWidth(float(std::clamp(3.0 * grow + burst, 0.1, 10.0)));
    const double grey = 0.8 + 0.2 * std::sin(3.0 * t);
    constexpr double kPixel = 0.12;  // frame units per pixel of the traced picture

    glPushMatrix();
    // Because the scale comes first, x, y and the 8-unit lift are all in tenth-size frame units.
    glScaled(0.1, 0.1, 0.1);
    glTranslated(x, y, 0.0);
    glRotated(angle, 0.0, 0.0, 1.0);
    glTranslated(0.0, 8.0, 0.0);
    VertexBatch& batch = f.scene->batch;
    batch.clear();
    glColor3d(grey, grey, grey);
    size_t next = 0;  // into jitter
    for (SplinePath& path : f.scene->outlinePaths) {
        const int n = path.usablePointCount();
        // Paths with no usable points start no primitive and took no jitter entries either.
        if (n <= 0) continue;
        batch.beginPrimitive();
        for (int i = 0; i < n; ++i) {
            const TaggedVec4& p = path.points[size_t(i)];
            const OutlineJitter& j = jitter[next++];
            // The sway's amplitude grows with the point index, by 0.00016 per point.
            const double sway = 0.4 * std::sin(6.0 * t - i * 0.025) * 0.01 * 0.04 * i;
            batch.vertex(float(kPixel * p.x + j.x + j.drift),
                         float(kPixel * p.y + j.y + sway + 0.6 * j.drift), 0.0f);
        }
    }
    batch.draw(GL_LINE_STRIP, VertexBatch::kPositions);
    glPopMatrix();
    glLineWidth(1.0f);
    glDisable(GL_LINE_SMOOTH);
}

}  // namespace mask_hand_layers
