// The water drop scene's pass: the sky and the light above the surface, grabbed as the picture
// the water and the glassy meshes bend; the surface from below; the hands, the drop and the
// cart; then the fixed-function layers (water_drop_layers.cpp).

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "math/easing.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/water_drop/water_drop_scene.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/shadow_mesh.h"

namespace {

constexpr double kSkySize = 30.0;
constexpr double kGlowSpread = 21.0;  // the glows lie within ±2 × this of the origin

}  // namespace

void WaterDropScene::draw(EngineContext* ctx) {
    const double t = localTime;
    glClearColor(0.03f, 0.035f, 0.049f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    disableCgProfiles(ctx);
    resetFixedFunctionState();
    glEnable(GL_TEXTURE_2D);

    drawSkyAndGlows(ctx, t);

    // What lies above the surface becomes the picture the water and the meshes bend; the pass
    // then starts again under the water.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    seedRandom(frameSeed(t));
    copyFramebufferToTexture(ctx->textureName(kPassTarget, "water drop copy"),
                             displaySize.renderWidth, displaySize.renderHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glColor3f(1.0f, 1.0f, 1.0f);
    drawWater(ctx, t);
    drawMeshes(ctx, t);

    disableCgProfiles(ctx);
    resetFixedFunctionState();
    glLineWidth(outlineLineWidth(displaySize.windowWidth));
    drawOutlines(ctx, t);
    drawDrops();
    drawRays(ctx, t);
    drawSchool(ctx);
    drawSpecks(ctx, t);

    glDepthMask(GL_TRUE);
    glLineWidth(1.0f);
    glPopMatrix();
}

void WaterDropScene::glowBlobPlaces(GlowBlobPlace* places) {
    seedRandom(kGlowBlobSeed);
    for (int i = 0; i < kGlowBlobCount; ++i) {
        randomUnit();  // the height: the glows lie on the surface
        const double y = randomUnit(), x = randomUnit();
        places[i] = GlowBlobPlace{(4.0 * x - 2.0) * kGlowSpread, (4.0 * y - 2.0) * kGlowSpread};
    }
}

double WaterDropScene::glowBlobLevel(double t) {
    return clamp01(0.5 * t);
}

void WaterDropScene::drawSkyAndGlows(EngineContext* ctx, double t) {
    bindTableTexture(ctx, kSkyTexture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor3f(1.0f, 1.0f, 1.0f);
    glDisable(GL_CULL_FACE);
    // The night sky, dimmed to the colour of deep water; it needs the faces another scene loads.
    if (ctx->textureName(kNightSkyTexture, "water drop sky") != 0) {
        glPushMatrix();
        glTranslated(0.0, 0.0, 4.0);
        const double s = skyLevel(t);
        glColor3d(0.12 * s, 0.21 * s, 0.22 * s);
        drawSkyCube(ctx, kNightSkyTexture, &kSkySize);
        glPopMatrix();
    }
    glEnable(GL_CULL_FACE);

    // Light on the surface: soft glows over it, and a warm one in the middle.
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    bindTableTexture(ctx, kGlowSpriteTexture);
    GlowBlobPlace places[kGlowBlobCount];
    glowBlobPlaces(places);
    const double grey = glowBlobLevel(t);
    glColor3d(grey, grey, grey);
    for (const GlowBlobPlace& place : places) drawBillboardAt(place.x, place.y, 0.0, 0.0, 5.0, 2.0);
    glColor3d(1.0, 0.4, 0.2);
    drawBillboardAt(0.0, 0.0, 0.0, 0.0, 5.0, 5.0);
}

void WaterDropScene::drawWater(EngineContext* ctx, double t) {
    const int fragment = kWaterProgram + 1;
    const int32_t cubeBefore = ctx->cubeTexture;
    ctx->cubeTexture = kCubeTexture;
    const double ripplePhase = 0.08 * t;
    setProgramFloat(ctx, fragment, "alpha2", &ripplePhase);
    const TaggedVec4 extent{1, float(displaySize.renderWidth / 2048.0),
                            float(displaySize.renderHeight / 2048.0), 0.0f};
    setProgramVec3(ctx, fragment, "res", &extent);
    ObjectTransform& transform = ctx->objectTransform;
    transform.angle = 180.0;
    transform.axis = TaggedVec4{1, 1.0f, 0.0f, 0.0f};
    transform.position = TaggedVec4{1, 0.0f, 0.0f, 0.0f};
    transform.scale = TaggedVec4{1, 1.0f, 1.0f, 1.0f};
    ctx->aspectFactor = renderAspect();
    const TaggedVec4 reduction{1, float(t),
                               float(0.08 * std::sin(t) + 2.3 - 0.4 * std::max(0.0, t - 19.1)),
                               float(0.22 * std::clamp(t - 3.0, 0.0, 1.0))};
    setProgramVec3(ctx, kWaterProgram, "Reduction", &reduction);
    glEnable(GL_CULL_FACE);
    const double sharpness = std::min(2.0 * t, 20.0) + 20.0;
    setProgramFloat(ctx, fragment, "alpha3", &sharpness);
    drawShadowMappedMesh(ctx, kWaterSlot, kWarmBlobTexture, kPassTarget, kWaterProgram,
                         &ctx->camera, &ctx->camera, ctx->meshTime);
    transform.angle = 0.0;
    ctx->cubeTexture = cubeBefore;
}

void WaterDropScene::drawMeshes(EngineContext* ctx, double t) {
    ObjectTransform& transform = ctx->objectTransform;
    for (int i = 0; i < kMeshDraws; ++i) {
        const MeshPlacement m = meshPlacement(i, t, frameStateCopy.wheel);
        ctx->onlyObject = m.onlyObject;
        if (!m.drawn) continue;
        transform.position = m.position;
        transform.angle = m.angle;
        transform.axis = m.axis;
        transform.scale = m.scale;
        drawShadowMappedMesh(ctx, m.slot, kWarmBlobTexture, kPassTarget, kDropProgram, &ctx->camera,
                             &ctx->camera, ctx->meshTime);
        transform.position = TaggedVec4{1, 0.0f, 0.0f, 0.0f};
        transform.scale = TaggedVec4{1, 1.0f, 1.0f, 1.0f};
    }
    // What the next scene finds: no filter, an untransformed object, the plain aspect.
    ctx->onlyObject = -1;
    transform = ObjectTransform{};
    ctx->aspectFactor = 1.0;
}
