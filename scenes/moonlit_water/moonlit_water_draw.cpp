// The moonlit water's scene pass: the landscape drawn mirrored and copied, its blurred copy, the
// water that shows both through its ripples, and the landscape above the water; with the
// photograph cards, the sky, the moon, the silhouettes and the two sprite layers.

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "math/easing.h"
#include "math/matrix4d.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/common/world_drawing.h"
#include "scenes/moonlit_water/moonlit_water_scene.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/glow_pass.h"
#include "toolkit/render/pass_sizes.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/shadow_mesh.h"

namespace {

constexpr uint32_t kCardSeed = 243243;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The water's plane and the mesh's parameter slot for its waves.
constexpr float kWaterLevel = -2.1f;
constexpr int32_t kWavesSlot = 3;

// The photograph card: its size, and where the picture's window sits in it (fractions of the
// card's half-extents; the bottom margin is the wider one).
constexpr double kCardHalfWidth = 0.30, kCardHalfHeight = 0.34;
constexpr double kWindowHalfWidth = 0.88, kWindowHalfHeight = 0.75, kWindowRaise = 0.153;

// The sky: two ceilings of the corners below (x, y), one above the other.
constexpr double kSkyCorners[4][2] = {
    {-140.0, -40.0}, {140.0, -40.0}, {130.0, 40.0}, {-130.0, 40.0}};
constexpr double kCloudHeight = 16.0, kStarHeight = 19.0;

// The silhouette of the horizon and the hand: where their shapes stand and how large.
constexpr double kSilhouetteAt[3] = {0.0, 40.0, 28.0};
constexpr double kSilhouetteScale[3] = {80.0, 160.0, 30.0};
constexpr double kHandAt[3] = {2.0, 40.0, 25.2};
constexpr double kHandScale[3] = {19.5, 19.5, -32.5};
constexpr double kHandFrom = 5.0;  // seconds: the hand rises from here on

// The sprite layers stand this far beyond the water's centre.
constexpr double kSpriteLayersAt = 80.0;

// A quad c − u − v .. c + u + v with texture coordinates s0..s1 across and t0..t1 up.
void emitQuadWindow(const TaggedVec4& c, const TaggedVec4& u, const TaggedVec4& v, double s0,
                    double s1, double t0, double t1) {
    const TaggedVec4 corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
    const double s[4] = {s0, s1, s1, s0}, t[4] = {t0, t0, t1, t1};
    for (int k = 0; k < 4; ++k) {
        glTexCoord2d(s[k], t[k]);
        glVertex3f(corners[k].x, corners[k].y, corners[k].z);
    }
}

}  // namespace

// ---- The cards ----

void MoonlitWaterScene::cardPoses(double t, CardPose* cards) {
    seedRandom(kCardSeed);
    const double flight = std::max(0.0, t - 21.5);
    for (int i = 0; i < kCardCount; ++i) {
        // Where the card floats: across the water below the camera's first view.
        const double x = 2.4 * (2.0 * randomUnit() - 1.0);
        const double y = 4.0 * (2.0 * randomUnit() - 1.0);
        const double bob = 0.012 * std::sin(1.3 * t + i);
        TaggedVec4 centre{1, float(x), float(y), float(kWaterLevel + 0.05 + 0.004 * i + bob)};

        // Its tilt: the water's normal turned a little, and a turn about it.
        TaggedVec4 normal{1, 0.0f, 0.0f, 1.0f};
        const double tiltA = 0.22 * (2.0 * randomUnit() - 1.0);
        const double tiltB = 0.22 * (2.0 * randomUnit() - 1.0);
        const double none = 0.0;
        rotateByEulerAngles(&normal, &tiltA, &tiltB, &none);
        const double spin = kTwoPi * randomUnit();
        const TaggedVec4 across{1, float(std::cos(spin)), float(std::sin(spin)), 0.0f};
        TaggedVec4 v = normal.cross(across);
        v.normalize();
        v.tag = 1;
        TaggedVec4 u = v.cross(normal);
        u.normalize();
        u.tag = 1;

        // From 21.5 s: off the water toward the camera (along −x of this frame), rising, each
        // tumbling about its own axes faster and faster.
        const double spreadSide = 0.25 * (2.0 * randomUnit() - 1.0);
        const double spreadUp = 0.16 + 0.12 * randomUnit();
        const double speed = 2.6 + 1.2 * randomUnit();
        const double tumbleA = 1.5 + 2.0 * randomUnit(), tumbleB = 2.0 * randomUnit() - 1.0;
        const double d = speed * flight * flight;
        centre = centre + TaggedVec4{1, float(-d), float(d * spreadSide), float(d * spreadUp)};
        const double a = tumbleA * flight * flight, b = tumbleB * flight * flight, c = 0.0;
        rotateByEulerAngles(&u, &a, &b, &c);
        rotateByEulerAngles(&v, &a, &b, &c);

        cards[i].centre = centre;
        cards[i].u = u * float(kCardHalfWidth);
        cards[i].v = v * float(kCardHalfHeight);
    }
}

// ---- The pass ----

void MoonlitWaterScene::draw(EngineContext* ctx) {
    const double t = localTime;
    const int width = displaySize.renderWidth, height = displaySize.renderHeight;

    // The picture the water mirrors.
    glClearColor(0.08f, 0.08f, 0.15f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawGeometry(ctx, 1);

    // It becomes the sharp mirror (the pass target, overwritten by the whole picture at the end
    // of the pass) and, through a glow pass, the blurred one. The glow pass takes its source as a
    // whole texture, so the blurred picture sits in the same corner of its target as the sharp
    // one in the pass target (the water samples both at the same coordinates).
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    enableCgProfiles(ctx);
    copyFramebufferToTexture(ctx->textureName(ids.passTarget, "MoonlitWaterScene::draw"), width,
                             height);
    const int32_t quadResolution = ctx->quadResolution;
    ctx->quadResolution = 512;
    renderGlowPass(ctx, renderContexts, ids.passTarget, reflectionTarget, kReflectionSide, 0.7, 2,
                   ids.blurProgram);
    ctx->quadResolution = quadResolution;

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(65.0, renderAspect(), 0.01, 124.0);
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, width, height);

    // The first drawGeometry turned depth writes off and nothing in the pass turns them on
    // again, so they stay off into the next frames: from here on (and after the first frame, in
    // the pass's opening clears too) a clear clears only colour, and the water writes no depth:
    // nothing drawn after it is hidden by it.
    const float lift = float(waterClearLift(t));
    glClearColor(0.08f + lift, 0.08f + lift, 0.15f + lift, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The water.
    const int vertexProgram = ids.programs[0], fragmentProgram = ids.programs[0] + 1;
    const double shimmer = 0.08 * t;
    setProgramFloat(ctx, fragmentProgram, "alpha2", &shimmer);
    const TaggedVec4 extent{1, float(width / double(kSceneTargetSide)),
                            float(height / double(kSceneTargetSide)), 1.0f};
    setProgramVec3(ctx, fragmentProgram, "res", &extent);
    const TaggedVec4 placedAt = ctx->objectTransform.position;
    const double aspectFactor = ctx->aspectFactor;
    ctx->objectTransform.scale = TaggedVec4{1, 1.0f, 1.0f, 1.0f};
    ctx->objectTransform.position = TaggedVec4{1, 0.0f, 0.0f, kWaterLevel};
    ctx->aspectFactor = renderAspect();
    ctx->onlyObject = -1;
    ctx->faceFraction = 1.0f;
    ctx->fetchParameter(vertexProgram, kWavesSlot, "Reduction");
    const TaggedVec4 waves = waterWaves(t);
    ctx->setParameter3f(vertexProgram, kWavesSlot, waves.x, waves.y, waves.z);
    glEnable(GL_CULL_FACE);
    drawShadowMappedMesh(ctx, ids.meshSlots[0], reflectionTarget, ids.passTarget, vertexProgram,
                         &ctx->camera, &ctx->camera, ctx->meshTime);
    // What the next draws (and the next scene) read comes back as it was.
    ctx->aspectFactor = aspectFactor;
    ctx->objectTransform.position = placedAt;

    // The landscape above the water.
    ctx->objectTransform.scale = TaggedVec4{1, 1.0f, 1.0f, 1.0f};
    drawGeometry(ctx, 0);
}

void MoonlitWaterScene::drawGeometry(EngineContext* ctx, int mirrored) {
    const double t = localTime;
    const int b = idBase;

    beginWorldDrawing(ctx);
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    // Photograph cards floating on the water: the picture in each window (this scene's pass
    // target, or the photographs scene's once that exists), then the card over its edges.
    CardPose cards[kCardCount];
    cardPoses(t, cards);
    const GLuint photographs = ctx->textureName(kPhotographsTarget, "MoonlitWaterScene");
    const double sMax = displaySize.renderWidth / double(kSceneTargetSide);
    const double tMax = displaySize.renderHeight / double(kSceneTargetSide);
    // The middle of the picture, cut to the window's shape.
    const double windowAspect =
        kWindowHalfWidth * kCardHalfWidth / (kWindowHalfHeight * kCardHalfHeight);
    const double share = std::min(1.0, windowAspect / renderAspect());
    const double s0 = sMax * 0.5 * (1.0 - share), s1 = sMax * 0.5 * (1.0 + share);
    glPushMatrix();
    glTranslated(-0.14, 0.0, 0.0);
    glRotated(90.0, 0.0, 0.0, 1.0);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    for (int i = 0; i < kCardCount; ++i) {
        const CardPose& card = cards[i];
        const bool ownPicture = i % 2 == 0;
        if (ownPicture || photographs != 0) {
            glBlendFunc(GL_ONE, GL_ZERO);
            if (ownPicture) {
                bindTableTexture(ctx, ids.passTarget);
            } else {
                glBindTexture(GL_TEXTURE_2D, photographs);
            }
            glColor4f(0.34f, 0.34f, 0.38f, 1.0f);
            glBegin(GL_QUADS);
            emitQuadWindow(card.centre + card.v * float(kWindowRaise),
                           card.u * float(kWindowHalfWidth), card.v * float(kWindowHalfHeight), s0,
                           s1, 0.0, tMax);
            glEnd();
        }
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        bindTableTexture(ctx, b + kPolaroidId);
        glColor4f(0.3f, 0.3f, 0.3f, 1.0f);
        TaggedVec4 u = card.u, v = card.v;
        const double one = 1.0;
        glBegin(GL_QUADS);
        emitQuadAxes(&one, &one, &card.centre, &u, &v);
        glEnd();
    }
    glPopMatrix();

    // Sky and landscape, the same in both views: only the outlines and the sprite layers after
    // them are mirrored for the reflection.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    // A moonlit range far off on the right, and the warm glow of the town low on the horizon.
    bindTableTexture(ctx, b + kMountainId);
    glColor3f(0.55f, 0.6f, 0.75f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-20.0f, 52.0f, -3.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(110.0f, 52.0f, -3.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(110.0f, 52.0f, 19.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-20.0f, 52.0f, 19.0f);
    glEnd();
    bindTableTexture(ctx, b + kOrangeGlowId);
    glColor3f(0.55f, 0.5f, 0.45f);
    drawBillboardAt(-6.0, 44.0, 2.0, 0.0, 42.0, 11.0);
    // The moon in its glow.
    glColor3f(0.6804f, 0.6804f, 1.2096f);
    drawBillboardAt(-12.0, 40.0, 21.0, 0.0, 17.0, 17.0);
    bindTableTexture(ctx, b + kMoonId);
    glColor3f(0.48f, 0.4f, 0.4f);
    drawBillboardAt(-12.0, 40.0, 21.0, 0.0, 3.2, 3.2);
    // Two ceilings of sky: cloud that darkens what lies behind it, then faint lit wisps and
    // stars added on top.
    const auto skyQuad = [](double height) {
        const double st[4][2] = {{0.0, 0.0}, {1.5, 0.0}, {1.5, 1.5}, {0.0, 1.5}};
        glBegin(GL_QUADS);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2d(st[k][0], st[k][1]);
            glVertex3d(kSkyCorners[k][0], kSkyCorners[k][1], height);
        }
        glEnd();
    };
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    bindTableTexture(ctx, b + kCloudVeilId);
    glColor3f(1.0f, 1.0f, 1.0f);
    skyQuad(kCloudHeight);
    glBlendFunc(GL_ONE, GL_ONE);
    bindTableTexture(ctx, b + kStarFieldId);
    glColor3f(0.8f, 0.8f, 0.9f);
    skyQuad(kStarHeight);
    // The town in front of its glow: dark towers, lit windows.
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    bindTableTexture(ctx, b + kCitylineId);
    glColor3f(1.0f, 1.0f, 1.0f);
    drawBillboardAt(-4.6, 40.0, 5.0, 0.0, 22.0, 7.5);

    // The black outlines: the silhouette of the horizon and, from 5 s, the hand rising.
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.0f, 0.0f, 0.0f);
    const auto placeOutline = [mirrored](const double* at, const double* scale) {
        if (mirrored != 0) glScaled(1.0, 1.0, -1.0);
        glTranslated(at[0], at[1], at[2]);
        glScaled(scale[0], scale[1], scale[2]);
        glRotated(-90.0, 0.0, 1.0, 0.0);
        glRotated(90.0, 1.0, 0.0, 0.0);
    };
    if (shapeCount > kSilhouetteShape) {
        glPushMatrix();
        placeOutline(kSilhouetteAt, kSilhouetteScale);
        handAnimation.callList(kShapeListBase + kSilhouetteShape);
        glPopMatrix();
    }
    const int frame = handFrame(t, handFrameCount, handListsPerFrame);
    if (t > kHandFrom && frame >= 0) {
        glPushMatrix();
        placeOutline(kHandAt, kHandScale);
        handAnimation.callList(handListNumber(frame, handListsPerFrame));
        glPopMatrix();
    }

    // The swirl and the smoke, on their own clock from 13 s.
    const double shifted = t - kSpriteLayersFrom;
    if (spriteLayersDrawn(t)) {
        for (int layer = 0; layer < 2; ++layer) {
            glPushMatrix();
            glTranslated(0.0, kSpriteLayersAt, 0.0);
            if (mirrored != 0) glScaled(1.0, 1.0, -1.0);
            localTime = shifted;
            if (layer == 0) {
                drawSortedBillboards(ctx, mirrored);
            } else {
                drawRandomBillboards(ctx, mirrored);
            }
            localTime = t;
            glPopMatrix();
        }
    }
    endWorldDrawing();
}
