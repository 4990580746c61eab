// The second group of the faces scene's layers, on the clock t2 = max(t − 30, 0), seen from
// above: the camera of its own, a dark backdrop, ribbons that unroll, torn paper and blood, a
// dark plate wiped in under the logo, the logo's outlines with sparkles, the figure's outline
// generations, the face1 video and the ground.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "math/easing.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/common/ribbon_strip.h"
#include "scenes/common/world_drawing.h"
#include "scenes/faces_video/faces_video_scene.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/paths/spline_path.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kLogoScale = 4.0;  // outline units to scene units
// How far each of the figure's outline generations is shifted, at most (outline units).
constexpr double kFigureShake = 0.05;
constexpr int kRibbonFirst = -12;  // the ribbons lie at z = −12..15
// Where each logo path's and each figure path's own entries of the random table start.
constexpr int kLogoRandomBase = 3000;
constexpr int kFigureRandomBase = 6000;
constexpr int kSparkleRandomBase = 9000;

double ease(double x, double p) {
    return easeCurve(&x, &p);
}

// The ribbons' colours along their stack: yellow-white, green, violet, rose.
const SplinePath& ribbonColours() {
    static const SplinePath path = [] {
        SplinePath p;
        p.points = {makeVec(1.0f, 1.0f, 0.2f), makeVec(0.2f, 1.0f, 0.2f), makeVec(1.0f, 0.2f, 1.0f),
                    makeVec(1.0f, 0.5f, 0.5f)};
        p.count = 4;
        return p;
    }();
    return path;
}

// Tells which sprites lie wholly behind the opaque middle of the first sheet, as seen through
// the current modelview, so that they need not be drawn: every sprite is a camera-facing square
// at one eye-space depth, and a sprite farther away whose outline falls inside the first sheet's
// opaque square on screen fails the depth test everywhere.
class SheetCover {
  public:
    // The first sheet at the world origin, its opaque middle `coreHalf` across from its centre
    // (0: it hides nothing).
    SheetCover(double coreHalf) {
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview_);
        const Eye c = eye(0.0, 0.0, 0.0);
        depth_ = c.z;
        valid_ = coreHalf > 0.0 && c.z < -kNearest;
        if (!valid_) return;
        left_ = (c.x - coreHalf) / -c.z;
        right_ = (c.x + coreHalf) / -c.z;
        bottom_ = (c.y - coreHalf) / -c.z;
        top_ = (c.y + coreHalf) / -c.z;
    }
    // A sprite centred at world (x, y, z) whose corners lie within `radius` of its centre.
    bool hides(double x, double y, double z, double radius) const {
        if (!valid_) return false;
        const Eye e = eye(x, y, z);
        if (!(e.z < depth_ - kNearest)) return false;
        const double w = -e.z;
        return (e.x - radius) / w > left_ && (e.x + radius) / w < right_ &&
               (e.y - radius) / w > bottom_ && (e.y + radius) / w < top_;
    }

  private:
    static constexpr double kNearest = 0.01;  // scene units
    struct Eye {
        double x, y, z;
    };
    Eye eye(double x, double y, double z) const {
        const double* m = modelview_;  // column-major
        return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                m[2] * x + m[6] * y + m[10] * z + m[14]};
    }
    double modelview_[16] = {};
    double depth_ = 0.0;
    bool valid_ = false;
    double left_ = 0.0, right_ = 0.0, bottom_ = 0.0, top_ = 0.0;
};

// The share of the torn paper's half-size that is opaque in every direction (the torn edge lies
// outside it).
constexpr double kPaperCore = 0.65;

double cornerRadius(double sx, double sy) {
    return std::sqrt(sx * sx + sy * sy);
}

}  // namespace

void FacesVideoScene::drawPaperAndOutlines(EngineContext* ctx) {
    const double t2 = std::max(localTime - 30.0, 0.0);
    const auto rnd = [this](size_t i) {
        return randomTable.empty() ? 0.5 : randomTable[i % randomTable.size()];
    };

    if (t2 > 0.01) {
        ctx->camera = secondCameraAt(t2);
        seedRandom(23423);
        ctx->lightPose = secondLightPose(ctx->camera);
    }
    const PaperLayers layers = paperLayersAt(t2);

    seedRandom(43000);
    glDisable(GL_BLEND);
    ctx->objectTransform.scale = TaggedVec4{1, 1.0f, 1.0f, 1.0f};
    beginWorldDrawing(ctx);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Back faces stay culled, as the head's layers leave them: the ribbons show only their
    // fronts. The night sky (seen from inside), the dark plate and the ground (both wound
    // clockwise as seen from above) would vanish whole with it, so they alone are drawn from
    // both sides.

    // The night sky once more, dark blue, over the first ten seconds.
    if (layers.sky > 0.0001) {
        const double z = layers.sky, half = 26.0;
        glColor3d(0.08 * z, 0.15 * z, 0.23 * z);
        glDisable(GL_CULL_FACE);
        glPushMatrix();
        glTranslated(0.0, 10.0, 0.0);
        drawSkyCube(ctx, kNightSkyTexture, &half);
        glPopMatrix();
        glEnable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_2D);
    }

    // A deep blue backdrop far below, brightening toward its top.
    if (layers.backdrop) {
        glPushMatrix();
        glScaled(50.0, 70.0, 50.0);
        glBegin(GL_QUAD_STRIP);
        for (int i = 0; i < 40; ++i) {
            const double c = clamp01(0.06 * i);
            const float y = static_cast<float>(0.02 * i + 0.1 - 1.0);
            glColor3d(0.0, 0.1 * c, 0.2 * c * c);
            glVertex3f(-1.0f, y, -0.5f);
            glVertex3f(1.0f, y, -0.5f);
        }
        glEnd();
        glPopMatrix();
    }

    // Twenty-eight ribbons stacked into a wall, rolled up until 32.6 s of t2, then unrolling one
    // after another.
    const std::array<Ribbon, kRibbons> ribbons = ribbonsAt(t2);
    for (int n = 0; n < kRibbons; ++n) {
        const double along = double(n) / kRibbons;
        TaggedVec4 colour;
        ribbonColours().evaluate(static_cast<float>(5.0 * along), &colour);
        const double k = ribbons[n].shade;
        glColor3d(colour.x * k, colour.y * k, colour.z * k);
        glPushMatrix();
        glTranslated(0.0, -41.0, n + kRibbonFirst);
        drawRibbonStrip(ribbons[n].amount);
        glPopMatrix();
    }

    // Torn paper sheets spreading open, the first in the middle, the others scattered below it
    // and turning slowly.
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    bindTableTexture(ctx, kPaperTexture);
    const double firstSize = 15.0 * sheetOpening(t2, 0);
    const SheetCover cover(kPaperCore * firstSize);
    const std::array<SheetPlace, kSheets> sheets = sheetLayout(t2);
    for (int m = 0; m < kSheets; ++m) {
        const SheetPlace& s = sheets[m];
        const double o = sheetOpening(t2, m);
        const double size = 15.0 * o;
        if (m == 0) {
            glColor4d(0.4, 0.5, 0.6, 1.0);
            if (o > 0.0) drawBillboardAt(0.0, 0.0, 0.0, 0.0, size, size);
            continue;
        }
        glColor4d(0.3 * s.depth, 0.4 * s.depth, 0.7 * s.depth, 1.0);
        if (o > 0.0 && !cover.hides(s.x, s.y, s.z, cornerRadius(size, size)))
            drawBillboardAt(s.x, s.y, s.z, s.turn + s.spin + 30.0 * (1.0 - o), size, size);
    }

    // Blood on the paper: a splash below the middle and three runs around it, then stains on the
    // scattered sheets, alternating the two pictures. Each stain faces the viewer at its sheet's
    // own depth and shows on it because it comes after it: the depth test passes equal depths
    // (GL_LEQUAL, as the head's glow shell left it).
    glAlphaFunc(GL_GREATER, 0.05f);
    const BloodSplash splash = bloodSplashAt(t2);
    const float bx = 0.0f, by = splash.y, bz = 0.2f;
    for (int m = 0; m < kSheets; ++m) {
        const SheetPlace& s = sheets[m];
        if (m == 0) {
            bindTableTexture(ctx, kBloodSplashTexture);
            if (splash.splash > 0.001) {
                glColor4d(1.0, 0.0, 0.0, 0.5 * splash.splash);
                drawBillboardAt(bx, by - 3.6, bz + 0.1, 0.0, 7.0, 10.0);
            }
            bindTableTexture(ctx, kBloodRunTexture);
            if (splash.runs > 0.001) {
                glColor4d(1.0, 0.0, 0.0, 0.5 * splash.runs);
                drawBillboardAt(bx, splash.firstRunY, bz - 0.15, 180.0, 6.3, 9.0);
                drawBillboardAt(bx + 4.0, by + 2.0, bz - 0.15, 90.0, 5.6, 8.0);
                drawBillboardAt(bx - 4.0, by + 3.4, bz - 0.15, -90.0, 5.6, 8.0);
            }
            continue;
        }
        const double o = clamp01(0.12 * (t2 - 12.0 - 0.4 * m));
        bindTableTexture(ctx, m % 2 == 1 ? kBloodSplashTexture : kBloodRunTexture);
        glColor4d(0.55 + 0.35 * s.depth, 0.02, 0.03, 0.7 * o);
        const double size = (3.0 + 4.0 * s.depth) * ease(o, 1.0);
        if (o > 0.001 && !cover.hides(s.x, s.y, s.z, cornerRadius(size, 1.3 * size)))
            drawBillboardAt(s.x, s.y, s.z, s.turn + 0.5 * s.spin, size, 1.3 * size);
    }

    // Scraps torn from the sheets, lying over the blood, lighter and smaller. They keep the
    // blood's alpha test, so their torn edges show down to a twentieth opaque.
    bindTableTexture(ctx, kPaperTexture);
    for (int m = 0; m < kSheets; ++m) {
        const SheetPlace& s = sheets[m];
        const double o = ease(clamp01((t2 - 2.5 - 0.15 * m) * 0.25), 1.0);
        if (m == 0) {
            glColor4d(0.45, 0.47, 0.5, 1.0);
            if (layers.firstScrap) drawBillboardAt(1.5, 5.5, 0.1, 200.0, 4.0 * o, 3.0 * o);
            continue;
        }
        const double shade = 0.35 + 0.4 * s.depth;
        glColor4d(shade, 0.95 * shade, 0.9 * shade, 1.0);
        const double size = 5.0 * o;
        if (o > 0.0 &&
            !cover.hides(s.x + 3.0, s.y - 2.0, s.z + 0.1, cornerRadius(size, 0.7 * size)))
            drawBillboardAt(s.x + 3.0, s.y - 2.0, s.z + 0.1, s.turn - 2.0 * s.spin + 90.0, size,
                            0.7 * size);
    }
    glDisable(GL_ALPHA_TEST);

    // A dark plate wiped in diagonally under the logo: untextured strips that darken what lies
    // behind them, their edges fading out.
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    glDisable(GL_CULL_FACE);
    const PlateGreys greys = plateGreys(t2);
    if (layers.plate) {
        for (int k = -5; k <= 19; ++k) {
            glBegin(GL_QUAD_STRIP);
            for (int i = 0; i <= 24; ++i) {
                const double g = greys[k + 5][i];
                const float x = static_cast<float>(0.33 * (i - 10));
                glColor3d(k == -5 ? 0.0 : g, k == -5 ? 0.0 : g, k == -5 ? 0.0 : g);
                glVertex3f(x, static_cast<float>(0.31000000000000005 * (k - 10)), 0.0f);
                glColor3d(k == 19 ? 0.0 : g, k == 19 ? 0.0 : g, k == 19 ? 0.0 : g);
                glVertex3f(x, static_cast<float>(0.31000000000000005 * (k - 9)), 0.0f);
            }
            glEnd();
        }
    }
    glEnable(GL_CULL_FACE);

    // The logo's outlines drawing themselves in: the glyphs from 15.5 s, the small pieces from
    // 21 s, each point appearing a moment after the one before and brightening slowly.
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    glRotated(90.0, 0.0, 0.0, 1.0);
    glLineWidth(1.5f);
    seedRandom(423423);
    const int logoPaths = static_cast<int>(outlinePaths2.size()) - 1;
    for (int m = 0; m < logoPaths; ++m) {
        SplinePath& path = outlinePaths2[static_cast<size_t>(m)];
        const int n = path.usablePointCount();
        const double phase = 2.0 * kPi * randomUnit();
        const bool glyph = n > 9;
        const double start = logoOutlineStart(n);
        const double delay = glyph ? 0.0048 : 0.0024;
        const double rate = glyph ? 0.1008 : 0.154;
        const double fade = logoOutlineFade(t2, n);
        if (n < 2 || !logoOutlineDrawn(t2, n)) continue;
        glBegin(GL_LINE_STRIP);
        for (int k = 0; k <= n; ++k) {
            const double local = t2 - start - delay * (k + 6 * m);
            if (local <= 0.0) break;
            const TaggedVec4& p = *path.pointAt(k % n);
            const double b =
                fade * (0.25 + 0.75 * clamp01(local * rate) + 0.8 * (1.0 - clamp01(3.0 * local)));
            const double wobble = 0.006 * std::sin(9.0 * t2 + 0.7 * k + phase);
            glColor3d(0.85 * b, 0.8 * b, 0.75 * b);
            glVertex3d(kLogoScale * (p.x + wobble), kLogoScale * (p.y - wobble), 0.0);
        }
        glEnd();
    }

    // Sparkles along the glyphs, each glyph's flickering in on its own and going again.
    glEnable(GL_TEXTURE_2D);
    bindTableTexture(ctx, kSparkleTexture);
    seedRandom(42342);
    glBegin(GL_QUADS);
    int sparkled = 0;
    for (int m = 0; m < logoPaths; ++m) {
        SplinePath& path = outlinePaths2[static_cast<size_t>(m)];
        const int n = path.usablePointCount();
        if (n <= 10) continue;
        const double a = rnd(kSparkleRandomBase + 2 * m), b = rnd(kSparkleRandomBase + 2 * m + 1);
        const double level = sparkleLevel(t2, a, b, sparkled);
        ++sparkled;
        if (level <= 0.0) continue;
        const double half = 0.07;
        for (int k = 0; k < n; ++k) {
            const double phase = 2.0 * kPi * rnd(kLogoRandomBase + 131 * m + k);
            const double s = std::pow(1.15 * std::sin(1.6 * t2 + phase), 20.0) + 0.3;
            glColor3d(0.8 * s * level, 0.4 * s * level, 0.6 * s * level);
            const TaggedVec4& p = *path.pointAt(k);
            const TaggedVec4 centre =
                makeVec(float(kLogoScale * p.x), float(kLogoScale * p.y), 0.0f);
            emitQuadXY(&centre, &half, &half);
        }
    }
    glEnd();

    // The figure's outline generations, each a little out of register, appearing one after
    // another from 8 s.
    glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    glScaled(1.45, 1.35, 1.35);
    if (!outlinePaths1.empty()) outlinePathB.assign(outlinePaths1.front());
    glLineWidth(1.0f);
    glColor3f(1.0f, 1.0f, 1.0f);
    const int shown = static_cast<int>(layers.figureShare * outlinePaths1.size());
    for (int m = 0; m < shown; ++m) {
        SplinePath& path = outlinePaths1[static_cast<size_t>(m)];
        const int n = path.usablePointCount();
        if (n < 2) continue;
        const double dx = kFigureShake * (2.0 * rnd(kFigureRandomBase + 2 * m) - 1.0);
        const double dy = kFigureShake * (2.0 * rnd(kFigureRandomBase + 2 * m + 1) - 1.0);
        glBegin(GL_LINE_STRIP);
        for (int k = 0; k <= n; ++k) {
            const TaggedVec4& p = *path.pointAt(k % n);
            glVertex3d(p.x + dx, p.y + dy, 0.0);
        }
        glEnd();
    }
    glPopMatrix();
    glPopMatrix();

    // The face1 video in the middle, a blue copy beside it that slides out and back.
    fetchVideoFrame(ctx, &faceVideo1, face1FrameIndex(t2, frameCount1));
    bindTableTexture(ctx, videoTexture);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor3d(0.0, 0.0, 0.32);
    drawBillboardAt(0.0, 1.1, 0.0, 0.0, 5.4, 4.5);
    glColor3d(1.0, 1.0, 1.0);
    drawBillboardAt(layers.videoSlide, 1.1, 0.0, 0.0, 5.4, 4.5);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);

    // The ground the ribbons stand on, drawn last and with the depth test still off, as the
    // videos left it: it covers whatever lies in its part of the picture.
    glColor3d(0.13, 0.05, 0.0);
    glDisable(GL_CULL_FACE);
    glPushMatrix();
    glTranslated(0.0, -41.0, 15.0);
    glBegin(GL_QUADS);
    glVertex3f(-100.0f, 0.0f, 0.0f);
    glVertex3f(100.0f, 0.0f, 0.0f);
    glVertex3f(100.0f, -100.0f, 0.0f);
    glVertex3f(-100.0f, -100.0f, 0.0f);
    glEnd();
    glPopMatrix();

    glEnable(GL_DEPTH_TEST);
    glLineWidth(1.0f);
    endWorldDrawing();
}
