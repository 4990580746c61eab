// The photographs scene's pass: the paper, the early drawing, the disc clouds, the figures, the
// ringed dot and the photographs, in the draw's turned frame.
#include "scenes/photographs/photographs_draw.h"

#include <GL/gl.h>

#include <cmath>
#include <numbers>

#include "math/easing.h"
#include "math/random.h"
#include "resources/contours/contour_tessellator.h"
#include "resources/engine_context.h"
#include "scenes/common/world_drawing.h"
#include "scenes/photographs/photograph_chain.h"
#include "scenes/photographs/photographs_scene.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A filled circle around the origin: the centre and segments + 1 rim points.
void drawFan(double radius, int segments) {
    glBegin(GL_TRIANGLE_FAN);
    glVertex3d(0.0, 0.0, 0.0);
    for (int i = 0; i <= segments; ++i) {
        const double a = i * kTwoPi / segments;
        glVertex3d(std::sin(a) * radius, std::cos(a) * radius, 0.0);
    }
    glEnd();
}

void drawCloud(const PhotographsScene::DiscFrame& cloud) {
    for (int i = 0; i < cloud.count; ++i) {
        const PhotographsScene::Disc& d = cloud.discs[i];
        glPushMatrix();
        glTranslated(d.x, d.y, d.z);
        glScaled(d.scale, d.scale, 1.0);
        drawWobblyDisc(d.phase, d.turn, d.lobes);
        glPopMatrix();
    }
}

// One layer of an outline drawing: a quarter turn, the squeeze, and its display list.
void drawLayer(const ContourTessellator& lists, int64_t list, double narrow = 1.0) {
    glPushMatrix();
    glRotated(90.0, 0.0, 0.0, 1.0);
    glScaled(0.7, 1.0, -0.1);
    if (narrow != 1.0) glScaled(narrow, 1.0, 1.0);
    lists.callList(list);
    glPopMatrix();
}

}  // namespace

TaggedVec4 wobblyDiscRimPoint(int i, double phase, double turn, double lobes) {
    const double e = clamp01(2.0 * std::sin(i * 0.06283185307179587));
    const double angle = i * 0.12566370614359174 + turn;
    const double g = 1.0 + 0.2 * e * std::sin(angle * (2.0 * lobes + 1.0) * 0.7 + phase);
    return TaggedVec4{1, float(g * std::sin(angle)), float(g * std::cos(angle)), 0.0f};
}

void drawWobblyDisc(double phase, double turn, double lobes) {
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(0.0f, 0.0f, 0.0f);
    for (int i = 0; i <= 50; ++i) {
        const TaggedVec4 p = wobblyDiscRimPoint(i, phase, turn, lobes);
        glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
}

void drawOutlineLayers(const ContourTessellator& lists, int set, bool inverted, double amount,
                       const TaggedVec4& paper) {
    const int first = PhotographsScene::kEarlyDrawingLists + 1000 * set;
    for (int i = 1; i <= 3; ++i) {
        if (set == 0 && i == 2) continue;
        const bool inner = i < 3;
        if (set == 2) {
            inner ? glColor3d(0.98, 1.0, 1.0) : glColor3d(0.0, 0.0, 0.0);
        } else if (inverted && set == 0) {
            inner ? glColor3d(0.0, 0.0, 0.0) : glColor3d(1.0, 1.0, 1.0);
        } else if (inverted) {
            const double grey = 1.0 - amount;
            inner ? glColor3d(grey, grey, grey) : glColor3f(paper.x, paper.y, paper.z);
        } else {
            inner ? glColor3d(amount * paper.x, amount * paper.y, amount * paper.z)
                  : glColor3d(0.0, 0.0, 0.0);
        }
        drawLayer(lists, first + i, set == 2 ? 0.9 : 1.0);
    }
}

void PhotographsScene::draw(EngineContext* ctx) {
    using namespace photograph_chain;
    const double t = localTime;
    const float p = float(paperBlue(t));
    paperColour = TaggedVec4{1, 1.0f, 1.0f, p};

    // The paper, black once the photographs come.
    if (layerShows(Layer::Photographs, t)) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    } else {
        glClearColor(1.0f, 1.0f, p, 0.0f);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    beginWorldDrawing(ctx);
    glDisable(GL_CULL_FACE);
    glRotated(drawTurn(t), 0.0, 0.0, 1.0);

    const Drift drift = driftAt(t);

    // A black backdrop behind the first moments.
    if (layerShows(Layer::Backdrop, t)) {
        glPushMatrix();
        glTranslated(0.0, 0.0, -0.034);
        glColor3f(0.0f, 0.0f, 0.0f);
        drawFan(10.2, 150);
        glPopMatrix();
    }

    // The ringed dot the view dives toward.
    if (layerShows(Layer::RingedDot, t)) {
        glPushMatrix();
        glTranslated(-0.006, 0.089, 0.0);
        glTranslated(drift.x, drift.y, 0.0);
        glColor3d(0.9, 1.0, 1.0);
        drawFan(0.006, 50);
        glColor3f(0.0f, 0.0f, 0.0f);
        glBegin(GL_QUAD_STRIP);
        for (int i = 0; i <= 190; ++i) {
            const double a = i * kTwoPi / 190.0;
            glVertex3d(std::sin(a) * 0.006, std::cos(a) * 0.006, 0.0);
            glVertex3d(std::sin(a) * 0.00775, std::cos(a) * 0.00775, 0.0);
        }
        glEnd();
        glPopMatrix();
    }

    // The early drawing: it grows from nothing, and everything drawn after it in this frame
    // grows with it.
    if (layerShows(Layer::EarlyDrawing, t)) {
        const double grow = earlyDrawingGrowth(t);
        glScaled(grow, grow, grow);
        glPushMatrix();
        glScaled(1.0 + 0.07 * (1.0 - ramp(t, 1.5, 0.7)), 1.0, 1.0);
        glColor3f(0.0f, 0.0f, 0.0f);
        drawLayer(outlines, kEarlyDrawingLists + 1);
        glColor3f(1.0f, 1.0f, 1.0f);
        drawLayer(outlines, kEarlyDrawingLists + 3);
        glPopMatrix();
    }

    // The disc clouds.
    glColor3f(1.0f, 1.0f, 1.0f);
    drawCloud(discCloud(DiscCloud::White, t));
    glColor3f(0.0f, 0.0f, 0.0f);
    drawCloud(discCloud(DiscCloud::Black, t));
    glColor3f(1.0f, 0.0f, 0.0f);
    drawCloud(discCloud(DiscCloud::Red, t));

    // The standing figure walking in, dark inside a paper-coloured outline.
    glTranslated(0.0, 0.0, 0.02);
    seedRandom(2342342);
    {
        glPushMatrix();
        const FigurePlace place = walkingFigureAt(t);
        glTranslated(place.x, place.y, 0.0);
        glScaled(0.034, 0.034, 1.0);
        glRotated(place.turn, 0.0, 0.0, 1.0);
        const double l = walkingFigureDark(t);
        if (layerShows(Layer::WalkingFigure, t)) {
            for (int i = 1; i <= 3; ++i) {
                if (i < 3) {
                    glColor3d(1.0 - l, 1.0 - l, 1.0 - l);
                } else {
                    glColor3f(paperColour.x, paperColour.y, paperColour.z);
                }
                drawLayer(outlines, kFigureLists + i);
            }
        }
        glPopMatrix();
    }

    // The figure holding up a photograph, drifting past the dot.
    glTranslated(0.0, 0.0, 0.02);
    seedRandom(2342342);
    {
        glPushMatrix();
        const FigurePlace place = photographFigureAt(t);
        glTranslated(place.x, place.y, 0.0);
        glScaled(0.0048, 0.0048, 1.0);
        glRotated(place.turn, 0.0, 0.0, 1.0);
        if (layerShows(Layer::FigureWithPhotograph, t))
            drawOutlineLayers(outlines, 2, false, 1.0, paperColour);
        glPopMatrix();
    }

    // The standing figure again, spinning in the dot.
    seedRandom(24342343);
    {
        glPushMatrix();
        glTranslated(drift.x, drift.y, 0.0);
        glTranslated(-0.00594, 0.089, 0.0);
        glScaled(0.006, 0.006, 1.0);
        glRotated(-90.0, 0.0, 0.0, 1.0);
        glScaled(-1.0, 1.0, 1.0);
        glRotated(spinningFigureTurn(t), 0.0, 0.0, 1.0);
        if (layerShows(Layer::SpinningFigure, t))
            drawOutlineLayers(outlines, 1, false, 1.0, paperColour);
        glPopMatrix();
    }

    // The photographs, each inside the next, over the black.
    if (layerShows(Layer::Photographs, t)) {
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        const double turn = photographTurn(t);
        // Each photograph lies inside the next: under a later one drawn fully opaque it would
        // not show, so it is left out (the picture is the same, with less to fill).
        int firstShown = 0;
        for (int i = 0; i < kCount; ++i)
            if (photographLoaded[i] && photographOpacity(i, t, frameStateCopy.debugY) >= 1.0)
                firstShown = i;
        for (int i = firstShown; i < kCount; ++i) {
            const double a = photographOpacity(i, t, frameStateCopy.debugY);
            if (!(a > 0.0001) || !photographLoaded[i]) continue;
            bindTableTexture(ctx, kFirstPhotographId + i);
            const Placement& place = kPlacements[i];
            glPushMatrix();
            glRotated(turn, 0.0, 0.0, 1.0);
            glScaled(place.scaleX, place.scaleY, kDepthScale);
            glTranslated(place.x, place.y, place.z);
            glColor4d(1.0, 1.0, 1.0, a);
            // Fully opaque, blending would give the texels as they are: they are just written.
            if (a >= 1.0) {
                glDisable(GL_BLEND);
            } else {
                glEnable(GL_BLEND);
            }
            glRotated(-90.0, 0.0, 0.0, 1.0);
            glScaled(kQuadWidth, 1.0, 1.0);
            const double s = regionExtentS(i), q = regionExtentT(i);
            glBegin(GL_QUADS);
            glTexCoord2d(0.0, 0.0);
            glVertex2d(-1.0, -1.0);
            glTexCoord2d(s, 0.0);
            glVertex2d(1.0, -1.0);
            glTexCoord2d(s, q);
            glVertex2d(1.0, 1.0);
            glTexCoord2d(0.0, q);
            glVertex2d(-1.0, 1.0);
            glEnd();
            glPopMatrix();
        }
    }

    glEnable(GL_CULL_FACE);
    endWorldDrawing();
}
