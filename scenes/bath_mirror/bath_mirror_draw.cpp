// The bath mirror's scene pass: the head (first section), its tendrils, the room object by
// object, the room's tendrils, the veil, the tip sprites, the starbursts, the glass and the
// cloths.

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "math/easing.h"
#include "resources/engine_context.h"
#include "scenes/bath_mirror/bath_mirror_scene.h"
#include "scenes/common/world_drawing.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/paths/tube_sweep.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/shadow_mesh.h"

namespace {

// The room mesh sits this far down in z; its tendrils and their tips are in its space.
constexpr float kRoomDrop = -3.4f;
// Parameter slot of the head's vertex program that takes its "alpha" ripple.
constexpr int kAlphaSlot = 3;

constexpr int kHeadTubeSides = 3;
constexpr int kHeadTipSides = 7;
constexpr int kRoomTubeSides = 5;
constexpr int kRoomTipSides = 9;
constexpr float kRoomTipRadius = 0.08f;

const TaggedVec4 kAlongY = makeVec(0.0f, 1.0f, 0.0f);

void meshDraw(EngineContext* ctx, int slot, int textureA, int textureB, int program) {
    drawShadowMappedMesh(ctx, slot, textureA, textureB, program, &ctx->camera, &ctx->lightPose,
                         ctx->meshTime);
}

int sweep(SplinePath* path, const TaggedVec4& axis, const TubeSpan& span, int sides) {
    return sweepTubeAlongPath(path, &axis, &span.tStart, &span.tEnd, span.segments, sides);
}

void billboardAt(const TaggedVec4& at, double angle, double size) {
    drawBillboardAt(at.x, at.y, at.z, angle, size, size);
}

}  // namespace

void BathMirrorScene::storeTip(const TaggedVec4& p) {
    if (tipCount < kMaxTipPoints) tipPoints[tipCount++] = p;
}

void BathMirrorScene::draw(EngineContext* ctx) {
    const double t = localTime;
    const Brightness light = brightnessAt(t);

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    tipCount = 0;

    if (layerShows(Layer::Head, t)) {
        drawHead(ctx, t);
        drawFaceTendrils(t);
    }
    drawRoom(ctx, t, light);
    drawRoomTendrils(t);
    drawVeil(ctx);
    drawTipSprites(ctx, t);
    if (layerShows(Layer::Head, t)) drawStarbursts(ctx, t);
    drawGlass(ctx, t);
    drawCloths(ctx, t);
}

// The head drifts up the bath, face up, turning and sinking from 11 s; its back ripples.
void BathMirrorScene::drawHead(EngineContext* ctx, double t) {
    const int b = idBase;
    const int slot = ids.meshSlots[1];
    const int face = ids.programs[0];
    const HeadPose pose = headPose(t);
    ObjectTransform& o = ctx->objectTransform;
    o.scale = TaggedVec4{1, 1.1f, 1.0f, 1.0f};
    o.axis = TaggedVec4{1, 1.0f, 0.0f, 0.0f};
    o.angle = pose.angle;
    o.position = pose.position;
    ctx->faceFraction = 1.0f;

    ctx->fetchParameter(face, kAlphaSlot, "alpha");
    ctx->setParameter3f(face, kAlphaSlot, float(-std::max(t - 3.5, 0.0)),
                        float(std::clamp(t - 5.0, 0.0, 1.0) * std::sin(t) * 0.2),
                        float(std::cos(1.2 * t + 1.0) * 0.2));
    ctx->onlyObject = 0;
    glColor3f(0.2f, 0.2f, 0.2f);
    meshDraw(ctx, slot, b + kGlowTexture, b + kFaceShellEnvironmentTexture, face);
    ctx->onlyObject = 1;
    glColor3f(0.8f, 0.45f, 0.4f);
    meshDraw(ctx, slot, b + kGlowTexture, b + kWarmEnvironmentTexture, softBathProgram);
    ctx->onlyObject = 2;
    ctx->setParameter3f(face, kAlphaSlot, 0.0f, 0.0f, 0.0f);
    glColor3f(0.2f, 0.2f, 0.19f);
    meshDraw(ctx, slot, b + kGlowTexture, b + kWarmEnvironmentTexture, softBathProgram);

    // Draws no face: binds the tube pair with the head's object matrix for the tendrils.
    ctx->faceFraction = 0.0f;
    meshDraw(ctx, slot, b + kGlowTexture, b + kFaceShellEnvironmentTexture, ids.programs[2]);
    ctx->faceFraction = 1.0f;
    ctx->onlyObject = -1;
    enableCgProfiles(ctx);
}

// Groups 1 and 2, black tubes growing from the head; group 2 with glowing tips.
void BathMirrorScene::drawFaceTendrils(double t) {
    glEnable(GL_CULL_FACE);
    for (int i = 0; i < 12; ++i) {
        if (i == 10) continue;
        glColor3f(0.0f, 0.0f, 0.0f);
        sweep(&tendrils.group1[i], kAlongY, headTendrilState(1, i, t).tube, kHeadTubeSides);
    }
    for (int i = 0; i < int(tendrils.group2.size()); ++i) {
        const HeadTendrilState state = headTendrilState(2, i, t);
        glColor3f(0.0f, 0.0f, 0.0f);
        sweep(&tendrils.group2[i], kAlongY, state.tube, kHeadTubeSides);
        glColor3f(1.5f, 0.2f, 0.1f);
        if (state.hasTip) sweep(&tendrils.group2[i], kAlongY, state.tip, kHeadTipSides);
    }
}

// The room, object by object, building up face by face from 4.2 s.
void BathMirrorScene::drawRoom(EngineContext* ctx, double t, const Brightness& light) {
    const int b = idBase;
    const int slot = ids.meshSlots[0];
    glEnable(GL_CULL_FACE);
    ObjectTransform& o = ctx->objectTransform;
    o.angle = 0.0;
    o.position = makeVec(0.0f, 0.0f, kRoomDrop);
    o.scale = TaggedVec4{1, 1.0f, 1.0f, 1.0f};

    RoomObjectDraw draws[kMaxRoomDraws];
    const int count = roomObjectDraws(t, light.k, draws);
    for (int n = 0; n < count; ++n) {
        const RoomObjectDraw& d = draws[n];
        ctx->onlyObject = d.object;
        ctx->faceFraction = float(d.faceFraction);
        glColor3d(d.colour[0], d.colour[1], d.colour[2]);
        if (d.object == kMirrorObject) {
            const double flicker = light.flicker;
            setProgramFloat(ctx, mirrorProgram + 1, "alpha2", &flicker);
        }
        const bool shell = d.object == kRoomShellObject;
        float lightShift = 0.0f;
        if (shell) {
            // The shell takes the light from higher up (lower from 24 s), projected with the
            // picture's aspect; its program shades the frame's edges by the render's extent.
            const TaggedVec4 extent = makeVec(float(displaySize.renderWidth / 2048.0),
                                              float(displaySize.renderHeight / 2048.0), 1.0f);
            setProgramVec3(ctx, ids.programs[1] + 1, "res", &extent);
            ctx->aspectFactor = renderAspect();
            lightShift = t > 24.0 ? -32.0f : 16.0f;
            ctx->lightPose.eye.z += lightShift;
        }
        meshDraw(ctx, slot, b + kGlowTexture, b + d.environmentTexture, b + d.program);
        if (shell) {
            ctx->lightPose.eye.z -= lightShift;
            ctx->aspectFactor = 1.0;
        }
    }

    // Draws no face: binds the tube pair with the room's object matrix for its tendrils.
    ctx->onlyObject = kRoomShellObject;
    o.position = makeVec(0.0f, 0.0f, kRoomDrop);
    ctx->faceFraction = 0.0f;
    meshDraw(ctx, slot, b + kGlowTexture, b + kFaceShellEnvironmentTexture, ids.programs[2]);
    ctx->faceFraction = 1.0f;
    enableCgProfiles(ctx);
    ctx->onlyObject = -1;
}

// Groups 3, 4 and 5: pulsing black tubes, each with a thin glowing tip whose end is kept for
// the tip sprites.
void BathMirrorScene::drawRoomTendrils(double t) {
    for (int group = 3; group <= 5; ++group) {
        if (!roomTendrilGroupShown(group, t)) continue;
        const TaggedVec4 axis = tendrilReferenceAxis(group);
        SplinePath* paths = tendrils.paths(group);
        for (int i = 0; i < tendrils.pathCount(group); ++i) {
            SplinePath& path = paths[i];
            const RoomTendrilState state = roomTendrilState(group, i, t);
            for (size_t k = 0; k < path.attributes.size(); ++k)
                path.attributes[k] =
                    TaggedVec4{1, float(roomTendrilRadius(state, i, int(k), t)), 0.0f, 0.0f};
            glColor3f(0.0f, 0.0f, 0.0f);
            glEnable(GL_CULL_FACE);
            sweep(&path, axis, state.tube, kRoomTubeSides);
            for (TaggedVec4& a : path.attributes) a = TaggedVec4{1, kRoomTipRadius, 0.0f, 0.0f};
            const double c = std::clamp(5.0 * state.grown, 0.0, 1.0);
            glColor3d(1.5 * c, 0.2 * c, 0.1 * c);
            if (state.hasTip) {
                sweep(&path, axis, state.tip, kRoomTipSides);
                storeTip(*path.pointAt(state.tipPoint));
            }
        }
    }
}

// A torn red veil hanging in the hall, half transparent.
void BathMirrorScene::drawVeil(EngineContext* ctx) {
    loadWorldDrawing(ctx);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    bindTableTexture(ctx, idBase + kVeilTexture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPushMatrix();
    glScaled(-1.0, 1.0, 1.0);
    glTranslated(-3.8, -10.24, -4.2);
    glRotated(-35.7, 0.0, 1.0, 0.0);
    glRotated(90.0, 1.0, 0.0, 0.0);
    glScaled(6.5, 6.5, 6.5);
    glColor4d(0.74, 0.1, 0.1, 0.915);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glPopMatrix();
    ObjectTransform& o = ctx->objectTransform;
    o.angle = 0.0;
    o.position = makeVec(0.0f, 0.0f, 0.0f);
    o.scale = TaggedVec4{1, 1.0f, 1.0f, 1.0f};
}

// Warm glows at the room tendrils' tips, pulled toward the eye so they sit in front of the
// tubes; additive and not writing depth, as the starbursts after them.
void BathMirrorScene::drawTipSprites(EngineContext* ctx, double t) {
    loadWorldDrawing(ctx);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    bindTableTexture(ctx, idBase + kGlowTexture);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    if (!layerShows(Layer::TipSprites, t)) return;
    const float pull = t > 24.0 ? 0.016f : 0.12f;
    const TaggedVec4 eye = ctx->camera.eye;
    glColor3f(0.22f, 0.08f, 0.03f);
    for (int n = 0; n < tipCount; ++n) {
        TaggedVec4 q = tipPoints[n] + makeVec(0.0f, 0.0f, kRoomDrop);
        q = q + (eye - q) * pull;
        billboardAt(q, 0.0, 2.0);
    }
}

// Two counter-turning starbursts high over the hall, and a broad glow swelling from 14.8 s.
void BathMirrorScene::drawStarbursts(EngineContext* ctx, double t) {
    const TaggedVec4 at = makeVec(-8.4f, 51.0f, 15.6f);
    bindTableTexture(ctx, idBase + kStarburstTexture);
    glColor3f(0.308f, 0.266f, 0.238f);
    billboardAt(at, starburstTurn(0, t), 37.0);
    billboardAt(at, starburstTurn(1, t), 37.0);
    bindTableTexture(ctx, idBase + kGlowTexture);
    const double e = starburstGlow(t);
    if (e > 0.001) {
        glColor3d(0.22 * e, 0.19 * e, 0.17 * e);
        billboardAt(at, starburstTurn(1, t), 96.0);
    }
}

// The mirror's glass: streaks that darken what lies behind, then from 37 s the picture the
// next scene has just rendered, brightening.
void BathMirrorScene::drawGlass(EngineContext* ctx, double t) {
    glDepthMask(GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    bindTableTexture(ctx, idBase + kGlassTexture);
    glColor3f(1.0f, 1.0f, 1.0f);
    const TaggedVec4 across = makeVec(0.0f, 1.0f, 0.0f), up = makeVec(0.0f, 0.0f, 1.0f);
    if (layerShows(Layer::GlassStreaks, t)) {
        const double half = 2.1, whole = 1.0;
        const TaggedVec4 centre = makeVec(-14.2f, 5.97f, -3.24f);
        TaggedVec4 u = across, v = up;
        glBegin(GL_QUADS);
        emitQuadAxesExtent(&half, &half, &whole, &whole, &centre, &u, &v);
        glEnd();
    }
    if (layerShows(Layer::GlassPicture, t)) {
        glBlendFunc(GL_ONE, GL_ZERO);
        bindTableTexture(ctx, ids.passTarget);
        const double h = glassPictureLevel(t);
        glColor3d(h, h, h);
        const double halfU = 2.07 * renderAspect(), halfV = 2.07;
        const double sMax = displaySize.renderWidth / 2048.0;
        const double tMax = displaySize.renderHeight / 2048.0;
        const TaggedVec4 centre = makeVec(-14.2f, 4.47f, -2.7f);
        TaggedVec4 u = across, v = up;
        glBegin(GL_QUADS);
        emitQuadAxesExtent(&halfU, &halfV, &sMax, &tMax, &centre, &u, &v);
        glEnd();
    }
    glBlendFunc(GL_ONE, GL_ONE);
}

// The two cloths in a view of their own, lit, for the first three seconds.
void BathMirrorScene::drawCloths(EngineContext* ctx, double t) {
    disableCgProfiles(ctx);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(80.0, 1.0, ctx->nearPlane, ctx->farPlane);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(0.0, 1.8, 1.1, 0.0, 1.8, -10.0, 0.0, 1.0, 0.0);
    const double rows = clothRowsShown(t);
    resetFixedFunctionState();
    ctx->applyDirectionalLight();
    const double ambientR = 0.03, ambientG = 0.02, ambientB = 0.02;
    const double diffuseR = 7.0, diffuseG = 4.0, diffuseB = 4.0;
    ctx->setMaterialColors(&ambientR, &ambientG, &ambientB, &diffuseR, &diffuseG, &diffuseB);
    ctx->applyMaterialColors();

    struct Cloth {
        MassSpringSystem* system;
        ClothSide side;
        double timeShift;  // seconds added to the local time for this cloth
        TaggedVec4 offset;
    };
    const Cloth cloths[] = {{&clothA, ClothSide::A, 3.4, makeVec(0.0f, 0.0f, 0.0f)},
                            {&clothB, ClothSide::B, 3.2, makeVec(0.5f, 0.0f, -0.8f)}};
    for (const Cloth& cloth : cloths) {
        const double time = t + cloth.timeShift;
        computeClothNormals(cloth.system, rows, cloth.side);
        pinClothEdge(cloth.system, rows, time, cloth.side);
        blowClothWind(cloth.system, rows, time);
        glDisable(GL_CULL_FACE);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        drawClothSheet(*cloth.system, rows, cloth.offset);
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
