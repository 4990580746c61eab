// The tunnel and lamp's scene pass, first half: the layer order, then the hand's front copy,
// the ribbons on the walls, the traced hand, the cloud puffs, the light planes, the doves, the
// tunnel's first pass and the lamp. The rest is in tunnel_lamp_layers.cpp.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "math/easing.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/common/world_drawing.h"
#include "scenes/tunnel_lamp/path_ribbon.h"
#include "scenes/tunnel_lamp/tunnel_lamp_assets.h"
#include "scenes/tunnel_lamp/tunnel_lamp_scene.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/shadow_mesh.h"

namespace {

constexpr double kPi = std::numbers::pi;
// The ribbons' width and the traced strips' half width, in scene units.
constexpr double kOutlineStripHalfWidth = 0.4;

// Every mesh in this pass goes through here with the context's camera and mesh time; callers
// choose only the slot, the two textures, the program and the pose passed as light.
void meshDraw(EngineContext* ctx, int slot, int textureA, int textureB, int program,
              CameraPose* light) {
    drawShadowMappedMesh(ctx, slot, textureA, textureB, program, &ctx->camera, light,
                         ctx->meshTime);
}

// Advances the shared random stream by count draws, so later draws start at a fixed place after
// seedRandom; the values themselves are thrown away.
void discardDraws(int count) {
    for (int i = 0; i < count; ++i) randomUnit();
}

}  // namespace

// Changes the current matrix without pushing it, so callers wrap it in glPushMatrix and
// glPopMatrix; drawHandFront and drawHandBack share this placement.
void TunnelLampScene::placeHand() {
    glTranslated(12.4, 0.6, -4.8);
    glScaled(1.143, 0.9, 1.0);
    glRotated(90.0, 1.0, 0.0, 0.0);
    glRotated(90.0, 0.0, 0.0, 1.0);
}

// Display lists are laid out frame by frame, listsPerFrame to a frame: frame 3, shape 1 with two
// lists a frame calls kHandListBase + 7. A negative frame or a shape past the frame's lists calls
// nothing, and the sum is widened to 64 bits before multiplying.
void TunnelLampScene::callHandShape(int f, int shape) const {
    const int lists = animationA.listsPerFrame;
    if (f < 0 || shape >= lists) return;
    animationA.lists.callList(int64_t{kHandListBase} + int64_t{lists} * f + shape);
}

// The steps run in a fixed order because later layers blend onto, multiply into or test depth
// against what earlier ones left; the numbered comments mark that order.
void TunnelLampScene::draw(EngineContext* ctx) {
    const double t = localTime;

    // 1. The meshes' flicker.
    const double s = flicker(t);

    // 2. White in the lamp's flash (the meshes are then multiplied onto it), else dark grey.
    const double grey = clearGrey(t);
    // In the flash window the clear is white, so the tunnel's first pass, blended with
    // GL_DST_COLOR, GL_ZERO, multiplies its colours onto white.
    if (whiteWindow(t)) {
        glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    } else {
        glClearColor(static_cast<float>(grey), static_cast<float>(grey), static_cast<float>(grey),
                     0.0f);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    disableCgProfiles(ctx);
    reloadCamera(ctx);

    drawHandFront(t);            // 3
    drawRibbons(ctx, t);         // 4
    drawTracedOutlines(ctx, t);  // 5
    // After this seed and a skip of 20 draws, the random stream is the same here in every frame;
    // drawBirds repeats the same seed and skip itself.
    seedRandom(628994);          // 6
    discardDraws(20);
    drawCloudPuffs(ctx, t);          // 7
    drawLightPlanes(ctx, t);         // 8
    drawBirds(ctx, t);               // 9
    drawTunnelFirstPass(ctx, t, s);  // 10, 11
    drawLamp(ctx, t, s);             // 12
    bindTubeProgram(ctx, t);         // 13
    drawTubes(ctx, t);               // 14
    drawSatellites(ctx, t);          // 15
    // 16: the tunnel's third pass, which binds the pair again and draws no face.
    bindTubeProgram(ctx, t);
    // bindTubeProgram leaves the pair's profiles on, so they are turned off before the
    // fixed-function layers that follow.
    disableCgProfiles(ctx);
    drawHandShadow(ctx, t);    // 17
    drawHallRibbons(ctx, t);   // 18
    drawHandBack(ctx, t);      // 19
    drawCity(ctx, t);          // 20
    drawCloudSprites(ctx, t);  // 21
    drawSmoke(ctx, t);         // 22
    drawStartGlow(ctx, t);     // 23
    drawFigure(ctx, t);        // 24
}

// The hand animation on the hall's floor: the white hand and its black lines, looping.
void TunnelLampScene::drawHandFront(double t) {
    resetFixedFunctionState();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPushMatrix();
    placeHand();
    const int f = frontFrame(t, animationA.frameCount);
    // The glScaled sits inside the loop, so it compounds: the white shape is drawn at (-2, 1.5,
    // 0.1) after placeHand and the black one at (4, 2.25, 0.01).
    for (int j = 0; j < 2; ++j) {
        const float c = j == 0 ? 1.0f : 0.0f;
        glColor3f(c, c, c);
        glScaled(-2.0, 1.5, 0.1);
        if (layerShows(Layer::HandLists, t)) callHandShape(f, j);
    }
    glPopMatrix();
}

// Glowing ribbons along sets C, D, E and F while the camera is outside the tunnel, with a warm
// glow at the start of every path of set E.
void TunnelLampScene::drawRibbons(EngineContext* ctx, double t) {
    if (!layerShows(Layer::WallRibbons, t)) return;
    const int b = textureBase;
    const GLuint sides = ctx->textureName(b + kSideLightTexture);
    const TaggedVec4 eye = ctx->camera.eye;
    reloadCamera(ctx);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor3f(1.0f, 1.0f, 1.0f);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);

    // w goes from 0 to 1 between 23.2 and 24.2 s and lowers the loop's bound, so set C vanishes
    // from its last path down: at w = 0.5 only the first half is drawn.
    const double w = clamp01(t - 23.2);
    for (int i = 0; i < kPathSetCCount && i < kPathSetCCount * (1.0 - w); ++i) {
        // Each path starts 0.035 s after the one before it; v sets both its drawn length (300 v
        // points) and its width, and paths after index 20 take the cool colour.
        const double v = clamp9((t - 14.0 - 0.035 * i) * 0.122);
        const double width = 0.15 * (v + 1.0);
        drawPathRibbon(eye, &pathSetC[i], static_cast<int>(300.0 * v), &width, sides, i > 20, 0);
    }
    if (layerShows(Layer::SecondWallRibbons, t)) {
        // After 30 s the first 20 paths of set D are skipped.
        for (int i = t > 30.0 ? 20 : 0; i < kPathSetDCount; ++i) {
            const double u = t - 24.5;
            const double f = clamp9((u - 0.035 * i) * 0.1);
            const double g = clamp9((u - 1.2 - 0.035 * i) * 0.12);
            if (f <= 0.06) continue;
            // The width eases out with f: at f = 0.5 it is (0.75 × 1.6 + 0.3) × 0.25 = 0.375.
            const double width = ((1.0 - (1.0 - f) * (1.0 - f)) * 1.6 + 0.3) * 0.25;
            // The start g follows f 1.2 s later, so the ribbon's tail is eaten from its first
            // point while its head runs on.
            drawPathRibbon(eye, &pathSetD[i], static_cast<int>(600.0 * f), &width, sides, i > 20,
                           static_cast<int>(600.0 * g));
        }
    }
    if (layerShows(Layer::LoopRibbons, t)) {
        for (int i = 0; i < kPathSetECount; ++i) {
            const double u = t - 28.4;
            const double g = clamp9((u + 0.2 - 0.021 * i) * 0.105);
            const double h = clamp9((u - 3.0 - 0.027 * i) * 0.105);
            if (g > 0.06) {
                const double width = ((1.0 - (1.0 - g) * (1.0 - g)) * 1.6 + 0.3) * 0.45;
                drawPathRibbon(eye, &pathSetE[i], static_cast<int>(700.0 * g), &width, sides, 0,
                               static_cast<int>(600.0 * h));
            }
            // The glow fades in from 27 s and dies as the path's ribbon grows: at g = 0.25 it
            // loses 8 × 0.0625 = 0.5.
            const double v = clamp01(t - 27.0) - 8.0 * g * g;
            if (v <= 0.0) continue;  // a colour below zero adds nothing
            bindTableTexture(ctx, b + kGlowTexture);
            glColor3d(0.26 * v, 0.12 * v, 0.08 * v);
            drawBillboardAt(*pathSetE[i].pointAt(0), 0.0, 9.0, 9.0);
        }
    }
    if (layerShows(Layer::LastRibbons, t)) {
        for (int i = 0; i < kPathSetFCount; ++i) {
            // v grows by 0.05 a second from 36.8 s, with each path 0.057 s later; the negated test
            // also skips a NaN, and the cap at 0.99 keeps the count at most 594 points.
            double v = (t - 36.8 - 0.057 * i) * 0.05;
            if (!(v > 0.0)) continue;
            v = std::min(v, 0.99);
            const double width = 0.8;
            drawPathRibbon(eye, &pathSetF[i], static_cast<int>(600.0 * v), &width, sides, 0, 4);
        }
    }
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

// The outlines traced from the hand drawing, reaching back into the depth as they are drawn:
// a thin line, then a wider textured strip following it.
void TunnelLampScene::drawTracedOutlines(EngineContext* ctx, double t) {
    if (!layerShows(Layer::TracedOutlines, t)) return;
    reloadCamera(ctx);
    resetFixedFunctionState();
    glDisable(GL_DEPTH_TEST);
    glLineWidth(1.5f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    const double drift = outlineDrift(t);
    // Scales the traced outline by 0.14 and shifts it by the drift, putting its x on world z and
    // its y on world y; q pushes the point along -x, by 32.9 units at q = 1.
    const auto place = [drift](const TaggedVec4& p, double q) {
        const double x = 0.14 * p.x + 5.2;
        const double y = 0.14 * p.y + drift;
        return makeVec(static_cast<float>(-32.9 * q), static_cast<float>(y - 27.8),
                       static_cast<float>(x + 12.6));
    };

    for (std::size_t j = 0; j < handOutlines.size(); ++j) {
        SplinePath& outline = handOutlines[j];
        const int n = outline.usablePointCount();
        // m is the share of outline j that is revealed, growing 0.22 a second from 20 s with each
        // outline 0.0144 s later, and full about 4.5 s after it starts.
        const double m = clamp01((t - 20.0 - 0.0144 * j) * 0.22);
        glBegin(GL_LINE_STRIP);
        for (int k = 0; k < n && k < n * m; ++k) {
            // q starts at m and rises toward the drawn tip: with n = 100 and m = 0.5, k = 0 gives
            // 0.5, and k = 49 gives 49/51 + 0.5, clamped to 1.
            const double q = clamp01(k / (n * m + 1.0) + m);
            glColor3d(0.25 * q, 0.17 * q, 0.14 * q);
            const TaggedVec4 v = place(*outline.pointAt(k), q);
            glVertex3f(v.x, v.y, v.z);
        }
        glEnd();
    }

    glLineWidth(8.0f);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    bindTableTexture(ctx, textureBase + kSideLightTexture);
    const TaggedVec4 alongX = makeVec(1.0f, 0.0f, 0.0f);
    for (std::size_t j = 0; j < handOutlines.size(); ++j) {
        SplinePath& outline = handOutlines[j];
        const int n = outline.usablePointCount();
        const double m = clamp01((t - 21.8 - 0.0144 * j) * 0.22);
        glBegin(GL_QUAD_STRIP);
        // Points are taken in pairs, k and k + 1, only for the direction; each pair puts its two
        // vertices at point k, and k + 1 < n keeps the second point inside the path.
        for (int k = 0; k + 1 < n && k < (n - 1) * m; k += 2) {
            const double q = clamp01(k / (n * m + 1.0) + m);
            glColor3d(0.11 * q, 0.095 * q, 0.085 * q);
            const TaggedVec4 a = place(*outline.pointAt(k), q);
            const TaggedVec4 b = place(*outline.pointAt(k + 1), q);
            TaggedVec4 along = b - a;
            along.normalize();
            // The side vector is at right angles to the outline's direction and to x; scaled by
            // the half width 0.4, it makes the strip at most 0.8 wide, the full 0.8 only where the
            // direction is at right angles to x.
            const TaggedVec4 side = along.cross(alongX);
            const TaggedVec4 left = a + side * static_cast<float>(kOutlineStripHalfWidth);
            const TaggedVec4 right = a - side * static_cast<float>(kOutlineStripHalfWidth);
            glTexCoord2f(0.0f, static_cast<float>(q));
            glVertex3f(left.x, left.y, left.z);
            glTexCoord2f(1.0f, static_cast<float>(q));
            glVertex3f(right.x, right.y, right.z);
        }
        glEnd();
    }
    glEnable(GL_CULL_FACE);
}

// Soft puffs drifting behind the first wall, once the camera is out of the tunnel.
void TunnelLampScene::drawCloudPuffs(EngineContext* ctx, double t) {
    if (!layerShows(Layer::CloudPuffs, t)) return;
    const int b = textureBase;
    reloadCamera(ctx);
    resetFixedFunctionState();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glDepthMask(GL_TRUE);
    const double level = cloudPuffLevel(t);
    glColor3d(0.1 * level, 0.09 * level, 0.08 * level);
    Puff puffs[kCloudPuffs];
    cloudPuffLayout(t, puffs);
    for (int n = 0; n < kCloudPuffs; ++n) {
        // Even puffs use the first puff texture and odd ones the texture after it in the table.
        bindTableTexture(ctx, b + kPuffTexture + n % 2);
        drawBillboardAt(puffs[n].centre, puffs[n].angle, puffs[n].scale, puffs[n].scale);
    }
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// Thirty tall planes of faint light far along -x, fading and then shrinking from 28 s.
void TunnelLampScene::drawLightPlanes(EngineContext* ctx, double t) {
    if (!layerShows(Layer::LightPlanes, t)) return;
    reloadCamera(ctx);
    resetFixedFunctionState();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    // e is 1 at 22 s and 0 from 24 to 28 s, then rises 0.36 a second to 3 at about 36.3 s; at e =
    // 0 the loop condition stops before any plane is drawn.
    const double e = 1.0 - clamp01((t - 22.0) * 0.5) + 3.0 * clamp01((t - 28.0) * 0.12);
    // Between 24 and 28 s the planes are black: added, they change nothing.
    for (int i = 0; i < 30 && e > 0.0; ++i) {
        // From 28 s each plane's bottom jumps to 0 and grows back down to -200 over 5 s, with
        // plane i starting 0.2 i s later.
        const double h = t > 28.0 ? clamp01((t - 28.0 - 0.2 * i) * 0.2) : 1.0;
        const float bottom = static_cast<float>(-200.0 * h);
        glPushMatrix();
        // Planes stand at x = -40, 15.8 apart along z with plane 20 at z = 0, each 10 wide in z.
        glTranslated(-40.0, 0.0, 15.8 * (i - 20));
        glColor3d(0.02 * e, 0.02 * e, 0.02 * e);
        glBegin(GL_QUADS);
        glVertex3f(0.0f, bottom, -5.0f);
        glVertex3f(0.0f, 200.0f, -5.0f);
        glVertex3f(0.0f, 200.0f, 5.0f);
        glVertex3f(0.0f, bottom, 5.0f);
        // After 31 s a strip 0.5 wide along each plane's -z edge is added on top, brightening that
        // edge.
        if (t > 31.0) {
            glColor3d(0.03 * e, 0.03 * e, 0.03 * e);
            glVertex3f(0.0f, bottom, -5.0f);
            glVertex3f(0.0f, 200.0f, -5.0f);
            glVertex3f(0.0f, 200.0f, -4.5f);
            glVertex3f(0.0f, bottom, -4.5f);
        }
        glEnd();
        glPopMatrix();
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

// Doves flying out from the figure, two from each of 17 places; their flip-book frames come
// from the statue scene, and a dove whose frame is not loaded is left out.
void TunnelLampScene::drawBirds(EngineContext* ctx, double t) {
    if (!layerShows(Layer::Birds, t)) return;
    // The same seed and skip as draw() give every dove the same random values each frame. Every
    // randomUnit call below runs whether or not the dove's frame is loaded, so adding or removing
    // a call shifts every dove after it.
    seedRandom(628994);
    discardDraws(20);
    reloadCamera(ctx);
    resetFixedFunctionState();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    for (int i = 0; i < 17; ++i) {
        const double a = doveLift(randomUnit(), i, t);
        const double flap = (randomUnit() + 1.0) * t * 22.0;
        const int frame = static_cast<int>(std::fmod(std::clamp(flap, 0.0, 1.0e9), kDoveFrames));
        const GLuint dove = ctx->textureName(kDoveFirstTexture + frame);
        glBindTexture(GL_TEXTURE_2D, dove);
        glColor3f(1.0f, 1.0f, 1.0f);
        const double ny = (0.6 * randomUnit() - 0.3) * 1.4, nz = 1.4;
        const double z = 0.4 * randomUnit() + 18.5 - a * nz;
        const double angle = 20.0 * randomUnit() + 25.0;
        if (dove != 0)
            drawBillboardAt(makeVec(-14.9f, static_cast<float>(ny * a + 0.32 * i - 44.0),
                                static_cast<float>(z)),
                        angle, 0.5, 0.65);

        // The second dove of place i leaves at 21.9 + 0.05 i s, and the power 1.3 makes it speed
        // up.
        const double c = std::pow((randomUnit() + 1.0) * std::max(0.0, t - 21.9 - 0.05 * i), 1.3);
        const double ny2 = (0.6 * randomUnit() - 0.3) * 1.4 * 1.5, nz2 = 1.4 * 1.5;
        const double angle2 = 20.0 * randomUnit() + 25.0 - 72.0;
        if (dove != 0)
            drawBillboardAt(makeVec(-14.9f, static_cast<float>(ny2 * c + 0.36 * i - 44.0),
                                static_cast<float>(c * nz2 + 18.5)),
                        angle2, -0.5, 0.65);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// The tunnel, lit by the light riding ahead of the camera; multiplied onto the white during
// the lamp's flash.
void TunnelLampScene::drawTunnelFirstPass(EngineContext* ctx, double t, double s) {
    const int b = textureBase;
    reloadCamera(ctx);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (whiteWindow(t)) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
    } else {
        glDisable(GL_BLEND);
    }
    glEnable(GL_CULL_FACE);
    glColor3d(s, s, s);

    // The object transform, face fraction and onlyObject live in the shared context, and other
    // passes change them, so they are reset before the tunnel is drawn.
    ObjectTransform& o = ctx->objectTransform;
    o.position = makeVec(0.0f, 0.0f, 0.0f);
    o.angle = 0.0;
    o.scale = makeVec(1.0f, 1.0f, 1.0f);
    ctx->faceFraction = 1.0f;
    ctx->onlyObject = -1;
    const double ambient =
        (0.08 - 0.05 * ramp(t, 2.0, 0.7) + 0.12 * std::sin(kPi * ramp(t, 6.7, 0.2))) * s;
    setProgramFloat(ctx, b + kTunnelProgram + 1, "alpha2", &ambient);
    if (layerShows(Layer::Meshes, t))
        meshDraw(ctx, ids.meshSlots[0], b + kBackdropTexture, b + kGlowTexture, ids.programs[0],
                 &ctx->lightPose);
}

// The lamp swinging over the hand until 2.4 s: its glass bends the picture behind it, with the
// shade, the filament and the cap, and a glow around the bulb that fades from 0.7 s.
void TunnelLampScene::drawLamp(EngineContext* ctx, double t, double s) {
    if (!layerShows(Layer::Lamp, t)) return;
    const int b = textureBase;
    ObjectTransform& o = ctx->objectTransform;
    o.position = makeVec(13.55f, 3.5f, 3.5f);
    o.axis = makeVec(0.2f, -1.0f, 0.0f);
    o.angle = lampSwing(t);
    o.scale = makeVec(1.0f, 1.0f, 1.0f);
    ctx->aspectFactor = renderAspect();
    // res is the render size over 2048: a 1024 by 768 render gives (0.5, 0.375, 1).
    const TaggedVec4 extent = makeVec(static_cast<float>(displaySize.renderWidth / 2048.0),
                                      static_cast<float>(displaySize.renderHeight / 2048.0), 1.0f);
    setProgramVec3(ctx, ids.programs[1] + 1, "res", &extent);

    // What lies behind the glass so far, for its look-up.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The frame so far is copied into the pass target before any lamp part is drawn, so the glass
    // program reads the picture without the lamp in it.
    copyFramebufferToTexture(ctx->textureName(ids.passTarget), displaySize.renderWidth,
                             displaySize.renderHeight);

    const int slot = ids.meshSlots[2];
    const int target = ids.passTarget;
    // The parts are chosen by onlyObject. First comes 1, the shade, in black, so the glass drawn
    // after it is depth-tested against it. Then comes 0, the glass. With depth testing off, 2, the
    // filament, and 3, the cap and cord, are drawn over everything.
    ctx->onlyObject = 1;
    glColor3f(0.0f, 0.0f, 0.0f);
    meshDraw(ctx, slot, target, target, pairProgram, &ctx->camera);
    ctx->onlyObject = 0;
    glColor3d(s, s, s);
    meshDraw(ctx, slot, target, target, ids.programs[1], &ctx->camera);
    glDisable(GL_DEPTH_TEST);
    ctx->onlyObject = 2;
    glColor3d(s, 0.9 * s, 0.8 * s);
    meshDraw(ctx, slot, target, target, pairProgram, &ctx->camera);
    ctx->onlyObject = 3;
    glColor3d(0.2 * s, 0.2 * s, 0.2 * s);
    meshDraw(ctx, slot, target, target, pairProgram, &ctx->camera);

    // The shared transform, aspect, face fraction and onlyObject go back to neutral values so
    // later passes do not inherit the lamp's.
    o.angle = 0.0;
    o.position = makeVec(0.0f, 0.0f, 0.0f);
    ctx->aspectFactor = 1.0;
    o.scale = makeVec(1.0f, 1.0f, 1.0f);
    ctx->faceFraction = 1.0f;
    ctx->onlyObject = -1;
    disableCgProfiles(ctx);
    reloadCamera(ctx);
    resetFixedFunctionState();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    const double c = lampGlowFade(t) * s;
    bindTableTexture(ctx, b + kGlowTexture);
    const TaggedVec4 bulb = lampBulb(t);
    // m is 0.4 at t = -7 and 1 from t = -6 on, so the two glow billboards are 2 m and 4 m wide.
    const double m = 0.6 * clamp01(t + 7.0) + 0.4;
    if (!(c > 0.0)) return;  // black (or below: clamped to black) adds nothing
    glColor3d(0.4 * c, 0.4 * c, 0.4 * c);
    drawBillboardAt(bulb, 0.0, 2.0 * m, 2.0 * m);
    glColor3d(0.1 * c, 0.2 * c, 0.3 * c);
    drawBillboardAt(bulb, 0.0, 4.0 * m, 4.0 * m);
}
