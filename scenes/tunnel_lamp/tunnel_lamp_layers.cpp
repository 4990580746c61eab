// The tunnel and lamp's scene pass, second half: the tube pair bound through the tunnel, the
// tubes, the satellite dishes, the hand's shadow and back copies, the hall's
// ribbons, the city, the cloud sprites, the smoke in the shaft, the glow at the first wall and
// the figure animation.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "math/easing.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/common/world_drawing.h"
#include "scenes/tunnel_lamp/path_ribbon.h"
#include "scenes/tunnel_lamp/tunnel_lamp_assets.h"
#include "scenes/tunnel_lamp/tunnel_lamp_scene.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/paths/tube_sweep.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/shadow_mesh.h"

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

// The tunnel drawn with no face through the tube pair: it binds the pair with the camera's
// projection and the tunnel's object matrix, and sets the pair's "alpha" (the glow running
// along the tubes, rising from 6 s and gone by 14 s). The pair is left bound and on.
void TunnelLampScene::bindTubeProgram(EngineContext* ctx, double t) {
    const int b = textureBase;
    ObjectTransform& o = ctx->objectTransform;
    o.position = makeVec(0.0f, 0.0f, 0.0f);
    o.angle = 0.0;
    o.scale = makeVec(1.0f, 1.0f, 1.0f);
    ctx->faceFraction = 0.0f;
    ctx->fetchParameter(pairProgram, kAlphaSlot, "alpha");
    const double alpha = ramp(t, 6.0, 0.2) - clamp01(t - 13.0);
    ctx->setParameter3f(pairProgram, kAlphaSlot, static_cast<float>(alpha), 0.0f, 0.0f);
    drawShadowMappedMesh(ctx, ids.meshSlots[0], b + kGlowTexture, b + kBackdropTexture, pairProgram,
                         &ctx->camera, &ctx->lightPose, ctx->meshTime);
    ctx->faceFraction = 1.0f;
    ctx->onlyObject = -1;
    enableCgProfiles(ctx);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// The tubes of the frame, each swept and drawn on its own in the order planned. The pair's
// vertex stage places them; the modelview (the camera) gives it the normals' eye space.
void TunnelLampScene::drawTubes(EngineContext* ctx, double t) {
    static std::vector<TubeDraw> plan;  // reused: the frame runs on the one GL thread
    plan.clear();
    planTubes(t, &plan);
    reloadCamera(ctx);
    drawTubePlan(plan);
    glDisable(GL_BLEND);
}

void TunnelLampScene::drawTubePlan(const std::vector<TubeDraw>& plan) {
    glDisable(GL_CULL_FACE);
    for (const TubeDraw& d : plan) {
        int count = 0;
        SplinePath* set = pathSet(d.set, &count);
        if (d.path < 0 || d.path >= count) continue;
        glColor3fv(d.colour);
        glEnable(GL_CULL_FACE);
        sweepTubeAlongPath(&set[d.path], &d.axis, &d.from, &d.to, d.segments, d.sides);
        glDisable(GL_CULL_FACE);
    }
}

// Three black dishes below the tunnel's mouth, turning toward the first wall.
void TunnelLampScene::drawSatellites(EngineContext* ctx, double t) {
    if (!(t > 11.0)) return;
    const int b = textureBase;
    struct Dish {
        TaggedVec4 position;
        float scale;
        double angle;
        double from;  // drawn after this local time
    };
    const Dish dishes[] = {
        {makeVec(-15.5f, -17.2f, -2.6f), 2.7f, dishAngle(0, t), 11.0},
        {makeVec(-17.3f, -17.2f, -4.4f), 2.7f, dishAngle(1, t), 11.2},
        {makeVec(-16.5f, -15.2f, 1.4f), 1.2f, dishAngle(2, t), 11.5},
    };
    ObjectTransform& o = ctx->objectTransform;
    glColor3f(0.0f, 0.0f, 0.0f);
    o.axis = makeVec(0.0f, 1.0f, 0.0f);
    ctx->faceFraction = 1.0f;
    for (const Dish& dish : dishes) {
        if (!(t > dish.from)) continue;
        o.position = dish.position;
        o.scale = makeVec(dish.scale, dish.scale, dish.scale);
        o.angle = dish.angle;
        glEnable(GL_CULL_FACE);
        drawShadowMappedMesh(ctx, ids.meshSlots[1], b + kBackdropTexture, b + kGlowTexture,
                             pairProgram, &ctx->camera, &ctx->lightPose, ctx->meshTime);
        glDisable(GL_CULL_FACE);
        o.angle = 0.0;
    }
    o.position = makeVec(0.0f, 0.0f, 0.0f);
    o.scale = makeVec(1.0f, 1.0f, 1.0f);
}

// A large shadow of the hand over the first hall, darkening what lies under it.
void TunnelLampScene::drawHandShadow(EngineContext* ctx, double t) {
    reloadCamera(ctx);
    resetFixedFunctionState();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPushMatrix();
    glTranslated(2.0, 0.2, 0.2);
    glScaled(2.0, 2.0, 2.0);
    glScaled(1.143, 0.9, 1.0);
    glRotated(90.0, 1.0, 0.0, 0.0);
    glRotated(90.0, 0.0, 0.0, 1.0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    const int f = shadowFrame(t, animationA.frameCount);
    glColor3f(0.4f, 0.4f, 0.4f);
    glScaled(2.0, 2.0, 2.0);
    glScaled(-2.0, 1.5, 0.1);
    if (layerShows(Layer::HandLists, t)) callHandShape(f, 1);
    glDisable(GL_BLEND);
    glPopMatrix();
}

// Thin cool ribbons along set A in the first hall, running ahead of the tubes from 2.5 s.
void TunnelLampScene::drawHallRibbons(EngineContext* ctx, double t) {
    if (!layerShows(Layer::HallRibbons, t)) return;
    const GLuint sides = ctx->textureName(textureBase + kSideLightTexture);
    const TaggedVec4 eye = ctx->camera.eye;
    reloadCamera(ctx);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    for (int i = 0; i < kPathSetACount; ++i) {
        const double a = 0.035 * i;
        const double p = clamp9((t - 2.4 - a) * 0.3);
        const double q = clamp9((t - 3.4 - a) * 0.6);
        const double wide = 0.054, thin = 0.015;
        drawPathRibbon(eye, &pathSetA[i], static_cast<int>(300.0 * p), &wide, sides, 1,
                       static_cast<int>(300.0 * q));
        const double p2 = clamp9((t - 3.0 - a) * 0.3);
        const double q2 = clamp9((t - 4.0 - a) * 0.6);
        drawPathRibbon(eye, &pathSetA[i], static_cast<int>((0.5 - q2) * 300.0), &thin, sides, 1,
                       static_cast<int>((0.5 - p2) * 300.0));
    }
    glDepthMask(GL_TRUE);
}

// The hand's back copy, played once and held, darkening the hall's floor and swaying a little.
void TunnelLampScene::drawHandBack(EngineContext* ctx, double t) {
    disableCgProfiles(ctx);
    reloadCamera(ctx);
    resetFixedFunctionState();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPushMatrix();
    placeHand();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    const int f = backFrame(t, animationA.frameCount);
    glColor3f(0.25f, 0.25f, 0.25f);
    glScaled(1.8, 1.8, 1.8);
    glScaled(-2.0, 1.5, 0.1);
    glTranslated(-0.06 * std::fabs(std::sin(3.0 * t)), 0.06 * std::sin(3.0 * t), 0.0);
    if (layerShows(Layer::HandLists, t)) callHandShape(f, 1);
    glDisable(GL_BLEND);
    glPopMatrix();
}

// The skyline behind the first wall, rising out of view from 14 s over a teal gradient; the
// towers keep the gradient and the sky darkens what lies behind it.
void TunnelLampScene::drawCity(EngineContext* ctx, double t) {
    reloadCamera(ctx);
    resetFixedFunctionState();
    glEnable(GL_DEPTH_TEST);
    glPushMatrix();
    glTranslated(-14.8, -17.0, -1.0);
    glDepthMask(GL_FALSE);
    glTranslated(-9.0, cityRise(t), 0.0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glBegin(GL_QUADS);
    glColor3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, -5.0f, -15.0f);
    glVertex3f(0.0f, -5.0f, 15.0f);
    glColor3f(0.0f, 0.08f, 0.12f);
    glVertex3f(0.0f, 3.0f, 15.0f);
    glVertex3f(0.0f, 3.0f, -15.0f);
    glEnd();
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_TEXTURE_2D);
    bindTableTexture(ctx, textureBase + kCityTexture);
    glColor3f(1.0f, 1.0f, 1.0f);
    drawBillboardAt(makeVec(0.0f, 1.8f, 0.0f), 0.0, 12.0, 6.0);
    glBlendFunc(GL_ONE, GL_ONE);
    glPopMatrix();
}

// Seventy faint puffs around the shaft's lower end, drifting along z from 11 s.
void TunnelLampScene::drawCloudSprites(EngineContext* ctx, double t) {
    reloadCamera(ctx);
    const int b = textureBase;
    seedRandom(234444);
    glColor3f(0.05f, 0.05f, 0.05f);
    const TaggedVec4 around = *pathSetB[9].pointAt(680);
    for (int i = 0; i < 70; ++i) {
        bindTableTexture(ctx, b + kPuffTexture + i % 2);
        TaggedVec4 c = around + randomVector() * 6.2f + makeVec(2.2f, 1.6f, 0.0f);
        c.z = static_cast<float>(c.z + cloudSpriteDrift(randomUnit(), t) - 3.0);
        const double m = 0.5 * randomUnit() + 2.8;
        const double angle = 360.0 * randomUnit() + 3.0 * t;
        drawBillboardAt(c, angle, m, m);
    }
    for (int i = 0; i < 3; ++i) randomVector();
}

// Smoke in the shaft between 3.4 and 11.25 s: soft, half-transparent puffs turning slowly.
void TunnelLampScene::drawSmoke(EngineContext* ctx, double t) {
    const int b = textureBase;
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    const double n = smokeCount(t);
    glColor4f(0.75f, 0.75f, 0.75f, 0.06f);
    for (int l = 0; l < n; ++l) {
        bindTableTexture(ctx, b + kPuffAlphaTexture + l % 2);
        const double x1 = 8.0 * randomUnit() - 4.0;
        const double x2 = 8.0 * randomUnit() - 4.0;
        const double x3 = randomUnit();
        const double r4 = randomUnit();
        const double r5 = randomUnit();
        const double angle = 360.0 * r5 + 43.0 * t * (2.0 * r4 - 1.0);
        drawBillboardAt(makeVec(static_cast<float>(x3 - 0.5), static_cast<float>(x2 - 2.5),
                                static_cast<float>(x1)),
                        angle, 1.32, 1.32);
    }
}

// A warm glow where the first wall's ribbons start, swelling from 13.7 s.
void TunnelLampScene::drawStartGlow(EngineContext* ctx, double t) {
    const double g = startGlow(t);
    glDisable(GL_DEPTH_TEST);
    bindTableTexture(ctx, textureBase + kGlowTexture);
    if (!(g > 0.0001)) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    const TaggedVec4 at = makeVec(-14.9f, -18.45f, 2.2f);
    glColor3d(0.5 * g, 0.5 * g, 0.5 * g);
    drawBillboardAt(at, 0.0, 0.5, 0.5);
    glColor3d(0.5 * g, 0.4 * g, 0.3 * g);
    drawBillboardAt(at, 0.0, 3.8, 3.8);
}

// The figure on the second wall between 21 and 26 s, opening faster and faster, turning slowly.
void TunnelLampScene::drawFigure(EngineContext* ctx, double t) {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    resetFixedFunctionState();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (!layerShows(Layer::Figure, t)) return;
    const int f = figureFrame(t, animationB.frameCount);
    if (f < 0 || animationB.listsPerFrame < 2) return;
    reloadCamera(ctx);
    glPushMatrix();
    glTranslated(-14.9, -44.4, figureDepth(t));
    glScaled(0.0, 3.6, 3.8);
    glRotated(figureTurn(t), 1.0, 0.0, 0.0);
    glRotated(90.0, 0.0, 1.0, 0.0);
    glColor3f(1.0f, 1.0f, 1.0f);
    animationB.lists.callList(int64_t{kFigureListBase} + int64_t{animationB.listsPerFrame} * f + 1);
    glPopMatrix();
}
