// The night layers of the mask and hand scene: the sky cube round the place where the knife
// falls, stars rushing out from the eye, the knife itself and the glass hand beside it.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/mask_hand/mask_hand_layers.h"
#include "scenes/mask_hand/mask_hand_scene.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/pass_sizes.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/shadow_mesh.h"

namespace mask_hand_layers {

namespace {

constexpr int kGlowBlob = 10;                  // relative to the scene's base
constexpr int kNightSkyFirst = 1080;           // the night sky's six faces, loaded by slot 1
constexpr int kPassTarget = 1000;              // the last frame's picture while the pass draws
constexpr int kKnifeSlot = 0, kGlassSlot = 1;  // mesh slots, relative to the base
constexpr int kKnifeProgram = 2, kGlassProgram = 4;  // relative to the base
// Where the knife falls and the glass hand stands.
constexpr TaggedVec4 kHandPlace{1, 72.0f, 21.8f, -1.27f};

bool nightSkyLoaded(EngineContext* ctx) {
    return ctx->textureName(kNightSkyFirst, "nightSkyLoaded") != 0;
}

}  // namespace

void drawNightSky(const MaskHandFrame& f) {
    const double t = f.t;
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::NightSky, t)) return;
    disableCgProfiles(f.ctx);
    resetFixedFunctionState();
    glEnable(GL_TEXTURE_2D);
    const double s = MaskHandScene::skyLevel(t);
    if (t > 71.0) {
        glColor3d(0.24 * s * (1.0 + 0.4 * c01((t - 71.0) * 0.3)), 0.36 * s,
                  0.35 * s * (1.0 - 0.13 * (t - 71.0)));
    } else {
        glColor3d(0.02 * s, 0.06 * s, 0.07 * s);
    }
    glDisable(GL_CULL_FACE);
    glPushMatrix();
    glTranslated(kHandPlace.x, kHandPlace.y, kHandPlace.z);
    // The faces come from the faces scene; until they exist the layer is left out.
    if (s > 0.001 && nightSkyLoaded(f.ctx)) {
        const double size = 33.0;
        drawSkyCube(f.ctx, kNightSkyFirst, &size);
    }
    glPopMatrix();
    glColor3f(1.0f, 1.0f, 1.0f);
}

std::vector<TaggedVec4> starDirections(int count) {
    std::vector<TaggedVec4> directions(size_t(std::max(count, 0)));
    for (TaggedVec4& d : directions) {
        d = randomVector();
        d.normalize();
    }
    return directions;
}

void drawStars(const MaskHandFrame& f) {
    const double t = f.t;
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    bindTableTexture(f.ctx, f.b + kGlowBlob);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    const int count = MaskHandScene::starCount(t);
    if (count > 0) {
        // Stars in every direction round the eye, rushing outward as the night opens.
        const TaggedVec4 eye = f.ctx->camera.eye;
        const TaggedVec4 up = f.ctx->camera.up;
        const double distance = 25.0 * (0.4 + 0.6 * c01((t - 61.0) * 0.4));
        const std::vector<TaggedVec4> directions = starDirections(count);
        VertexBatch& batch = f.scene->batch;
        batch.clear();
        for (int i = 0; i < count; ++i) {
            const TaggedVec4 at = eye + directions[size_t(i)] * float(distance + 0.002 * i);
            if (i < 100) {
                batch.colour(0.1f * 6.0f, 0.07f * 6.0f, 0.04f * 6.0f);
            } else {
                batch.colour(0.45f, 0.45f, 0.5f);
            }
            TaggedVec4 right, upAxis;
            facingQuadAxes(eye, up, at, &right, &upAxis);
            batch.quad(at, right * 0.2f, upAxis * 0.2f);
        }
        batch.draw(GL_QUADS, VertexBatch::kColours | VertexBatch::kTexCoords);
        glColor3f(1.0f, 1.0f, 1.0f);
    }
    glDepthMask(GL_TRUE);
    // The sky and the stars alone, kept for the rest of the frame.
    if (t > 61.5)
        copyFramebufferToTexture(f.ctx->textureName(f.scene->frameCopyId, "drawStars"),
                                 displaySize.renderWidth, displaySize.renderHeight);
}

void drawKnife(const MaskHandFrame& f) {
    const double t = f.t;
    EngineContext* ctx = f.ctx;
    resetFixedFunctionState();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    // The blade mirrors a face of the night sky; without it the knife is left out.
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::Knife, t) || !nightSkyLoaded(ctx)) return;
    enableCgProfiles(ctx);
    // It falls from high above, lands at 63.1 s and shivers for a while. Only its place, its
    // size, its shiver and the flag are its own: the rest of its axes are the ones the glass
    // left in the frame before (x and z reversed: a half turn about the blade's y).
    ObjectTransform& place = ctx->objectTransform;
    place.position = TaggedVec4{1, 72.6f, 21.8f, float(MaskHandScene::knifeHeight(t))};
    place.scale = TaggedVec4{1, 1.0f, 1.0f, 1.0f};
    place.secondAxis.y = float(MaskHandScene::knifeShiver(t));
    place.flag = 1;
    ctx->cubeTexture = kNightSkyFirst;
    const int slot = f.b + kKnifeSlot, program = f.b + kKnifeProgram;
    const float colours[3][3] = {{1.0f, 1.0f, 1.0f}, {0.1f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    for (int object = 0; object < 3; ++object) {
        ctx->onlyObject = object;
        glColor3fv(colours[object]);
        drawShadowMappedMesh(ctx, slot, kPassTarget, kPassTarget, program, &ctx->camera,
                             &ctx->lightPose, 0.0);
        ctx->onlyObject = -1;
    }
    // Nothing is put back: the glass sets its own placement and draws with the night sky's face
    // still set.
}

void drawGlass(const MaskHandFrame& f) {
    const double t = f.t;
    EngineContext* ctx = f.ctx;
    const int slot = f.b + kGlassSlot, program = f.b + kGlassProgram;
    ctx->aspectFactor = 1.0;
    ObjectTransform& place = ctx->objectTransform;
    place.firstAxis = TaggedVec4{1, -1.0f, 0.0f, 0.0f};
    place.secondAxis = TaggedVec4{1, 0.0f, 0.0f, -1.0f};
    place.thirdAxis = TaggedVec4{1, 0.0f, 1.0f, 0.0f};
    place.position = kHandPlace;
    place.scale = TaggedVec4{1, 1.0f, 1.0f, 1.0f};
    place.flag = 1;
    const TaggedVec4 extent{1, float(displaySize.renderWidth / double(kSceneTargetSide)),
                            float(displaySize.renderHeight / double(kSceneTargetSide)), 0.0f};
    setProgramVec3(ctx, program, "res", &extent);
    const double strength = MaskHandScene::glassStrength(t);
    setProgramFloat(ctx, program, "alpha2", &strength);
    glColor3f(1.0f, 1.0f, 1.0f);
    // Draws no face: it leaves the glass programs bound with the hand's placement, the camera
    // and the picture behind, for the hand's list.
    ctx->faceFraction = 0.0f;
    drawShadowMappedMesh(ctx, slot, kPassTarget, kPassTarget, program, &ctx->camera, &ctx->camera,
                         0.0);
    ctx->faceFraction = 1.0f;
    place.flag = 0;
    enableCgProfiles(ctx);
    // The hand's placement stays in the context for the next frame's knife.
}

void drawHand(const MaskHandFrame& f) {
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::Hand, f.t) || f.scene->handList == 0)
        return;
    glCallList(f.scene->handList);
}

}  // namespace mask_hand_layers
