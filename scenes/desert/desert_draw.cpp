// The desert's scene pass: the dune mesh in four draws, the instant photographs, the sun and
// its glows, the clouds, the dust and the sparks.

#include <GL/gl.h>

#include <cmath>
#include <numbers>

#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/common/world_drawing.h"
#include "scenes/desert/desert_scene.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_geometry.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/shadow_mesh.h"

namespace {

// The photograph's card and the window in it, as fractions of the card's half-extents: the
// card is 0.1 × 0.113 (half-extents along u and v); the picture covers the window, which sits
// a little above the card's centre (the bottom margin is wider).
constexpr double kCardHalfU = 0.1, kCardHalfV = 0.113;
constexpr double kPictureScale = 0.27;   // the picture quad's extent factor
constexpr double kPictureHalfU = 0.088;  // world half-extents of the picture
constexpr double kPictureHalfV = 0.084;
constexpr float kPictureRaise = 0.0173f;  // window centre above the card centre, along v

}  // namespace

void DesertScene::draw(EngineContext* ctx) {
    const double t = localTime;
    const int b = idBase;
    const int slot = ids.meshSlots[0];
    const int program = ids.programs[0];

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glColor3f(1.0f, 1.0f, 1.0f);

    // The desert mesh, object by object: the dunes (their farthest rows left out), the rocks
    // (early on only), the horizon dunes with a rosy tint, and the ground plane.
    ctx->objectTransform.scale = TaggedVec4{1, 0.1f, 0.1f, 0.1f};
    ctx->onlyObject = 1;
    ctx->faceFraction = 0.84f;
    drawShadowMappedMesh(ctx, slot, b + 11, b + 10, program, &ctx->camera, &ctx->lightPose,
                         ctx->meshTime);
    ctx->faceFraction = 1.0f;
    ctx->onlyObject = 0;
    glColor3f(0.2f, 0.2f, 0.3f);
    if (rocksShown(t))
        drawShadowMappedMesh(ctx, slot, b + 11, b + 10, program, &ctx->camera, &ctx->lightPose,
                             ctx->meshTime);
    glColor3f(1.0f, 0.8f, 1.0f);
    ctx->onlyObject = 2;
    drawShadowMappedMesh(ctx, slot, b + 11, b + 10, program, &ctx->camera, &ctx->lightPose,
                         ctx->meshTime);
    ctx->onlyObject = 3;
    drawShadowMappedMesh(ctx, slot, b + 11, b + 10, program, &ctx->camera, &ctx->lightPose,
                         ctx->meshTime);
    ctx->objectTransform.scale = TaggedVec4{1, 1.0f, 1.0f, 1.0f};
    ctx->onlyObject = -1;

    // Fixed-function drawing in world space from here on; the matrix pushed here is popped at
    // the end of the pass.
    beginWorldDrawing(ctx);
    glDisable(GL_BLEND);
    seedRandom(kPhotographSeed);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);

    // Instant photographs of the previous frame, developing and then flying off.
    if (photographsShown(t)) {
        const PhotographJitter jitter = photographJitter();
        const double develop = photographDevelop(t);
        const double sMax = displaySize.renderWidth / 2048.0;
        const double tMax = displaySize.renderHeight / 2048.0;
        const double pictureU = kPictureHalfU / kPictureScale;
        const double pictureV = kPictureHalfV / (kPictureScale * renderAspect());
        const double cardU = kCardHalfU, cardV = kCardHalfV;
        const double scaleU = kPictureScale, scaleV = kPictureScale * renderAspect();
        for (int i = 0; i < kPhotographCount; ++i) {
            const PhotographPose pose = photographPose(i, t, jitter.turn[i]);
            glDisable(GL_CULL_FACE);
            glEnable(GL_TEXTURE_2D);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glColor4f(0.3f, 0.3f, 0.3f, 1.0f);
            bindTableTexture(ctx, b + 72);
            TaggedVec4 u = pose.u, v = pose.v;
            glBegin(GL_QUADS);
            emitQuadAxes(&cardU, &cardV, &pose.centre, &u, &v);
            glEnd();

            glBlendFunc(GL_ONE, GL_ZERO);
            bindTableTexture(ctx, 1000);
            const double s = pose.phase;
            glColor3d((1.0 + 0.3 * std::sin(1.7 * s)) * develop,
                      (1.0 + 0.3 * std::sin(1.5 * s)) * develop,
                      (1.0 + 0.3 * std::sin(1.3 * s)) * develop);
            u = pose.u * float(pictureU);
            v = pose.v * float(pictureV);
            const TaggedVec4 centre = pose.centre + pose.v * kPictureRaise;
            if (i > 0) u = u * -1.0f;
            if (i > 0 && i % 3 == 0) v = v * -1.0f;
            glBegin(GL_QUADS);
            emitQuadAxesExtent(&scaleU, &scaleV, &sMax, &tMax, &centre, &u, &v);
            glEnd();
            glEnable(GL_CULL_FACE);
        }
    }

    // Sun, glows and clouds: additive billboards, none of them writing depth.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_TEXTURE_2D);
    bindTableTexture(ctx, b + 10);
    glColor3f(1.0f, 1.0f, 1.0f);
    drawBillboardAt(40.0, -100.0, 0.0, 0.0, 155.0, 155.0);
    drawBillboardAt(40.0, -97.8, frameStateCopy.wheel + 17.6, 0.0, 55.0, 55.0);
    glDisable(GL_DEPTH_TEST);
    const double c = sunFlicker(t);
    glColor3d(0.6 * c, 0.4 * c, 0.2 * c);
    drawBillboardAt(40.0, -97.8, 16.0, 0.0, 75.0, 75.0);
    glEnable(GL_DEPTH_TEST);
    // A darkening cloud layer that rises slowly, and a faint reddish one that sinks.
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    bindTableTexture(ctx, b + 70);
    glColor3f(1.0f, 1.0f, 1.0f);
    drawBillboardAt(40.0, -96.8, darkCloudHeight(t), 0.0, 255.0, 155.0);
    glBlendFunc(GL_ONE, GL_ONE);
    bindTableTexture(ctx, b + 70);
    glColor3f(0.2f, 0.1f, 0.1f);
    drawBillboardAt(10.0, -94.8, redCloudHeight(t), 180.0, 155.0, 85.0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    // Dust: points that darken what lies behind them, swaying in the wind.
    seedRandom(kRandomSeed);
    glDisable(GL_TEXTURE_2D);
    glPointSize(3.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    int index = 0;
    const auto take = [this, &index](double* out, int count) {
        for (int k = 0; k < count; ++k) {
            out[k] = randomValues[index];
            index = nextRandomIndex(index);
        }
    };
    glBegin(GL_POINTS);
    for (int n = 0; n < kDustPoints; ++n) {
        double values[4];
        take(values, 4);
        const TaggedVec4 p = dustPosition(values, t);
        glVertex3f(p.x, p.y, p.z);
    }
    glEnd();

    // Sparks: additive sprites facing the camera, appearing over the first 1.4 s.
    glEnable(GL_TEXTURE_2D);
    bindTableTexture(ctx, b + 71);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    TaggedVec4 right, up;
    facingAxes(ctx->camera.centre - ctx->camera.eye, ctx->camera.up, &right, &up);
    const int sparks = sparkCount(t);
    const double half = 0.6;
    glBegin(GL_QUADS);
    for (int n = 0; n < sparks; ++n) {
        double values[kValuesPerSpark];
        take(values, kValuesPerSpark);
        const TaggedVec4 p = dustPosition(values, t);
        const double c = sparkBrightness(n, t, values[0]);
        glColor3d(1.2 * c, c, c);
        TaggedVec4 u = right, v = up;
        turnInPlane(&u, &v, sparkTurn(t, values[11]) * (std::numbers::pi / 180.0));
        emitQuadAxes(&half, &half, &p, &u, &v);
    }
    glEnd();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    endWorldDrawing();
}
