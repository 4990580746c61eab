// The second scene pass: the heart half first (while t < 53.43), then from 43.43 s the statue
// half: the statue in light that swirls through a fluid, the old hand with the clock in its
// palm, the clock's face in the sky, the heart around them, and the fade into the closing
// picture.

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "math/easing.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/common/world_drawing.h"
#include "scenes/statue_heart/statue_heart_scene.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_geometry.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/shadow_mesh.h"

namespace {

double ease(double x) {
    const double p = 1.0;
    return easeCurve(&x, &p);
}

constexpr double kFluidViscosity = 0.000015;
constexpr int kStirsPerFrame = 40;
// The palm of the old hand, in the hand mesh's own coordinates; the size of the clock's face in
// the sky.
constexpr TaggedVec4 kPalm{1, 1.2f, 0.86f, 0.2f};
constexpr double kClockFaceHalfSize = 3.1;
// The statue's raised hand, where the clock rests until the old hand takes it; the tiny clock
// spins beside the clock.
constexpr TaggedVec4 kStatueHand{1, 5.25f, 4.35f, 0.75f};
constexpr TaggedVec4 kSecondClockOffset{1, 1.3f, 1.0f, 0.6f};

// The clock's axes turned by `angle` radians about its face normal, which looks up out of the
// palm toward the camera: x, y (in the face) and z (the normal).
void clockAxes(double angle, TaggedVec4* x, TaggedVec4* y, TaggedVec4* z) {
    TaggedVec4 normal = makeVec(0.3f, 0.45f, 0.84f);
    normal.normalize();
    normal.tag = 1;
    TaggedVec4 across = makeVec(0.0f, 1.0f, 0.0f).cross(normal);
    across.normalize();
    across.tag = 1;
    const TaggedVec4 up = normal.cross(across);
    const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    *x = across * c + up * s;
    *y = up * c - across * s;
    *z = normal;
}

}  // namespace

void StatueHeartScene::stirFluid(double u) {
    for (int i = 0; i < kStirsPerFrame; ++i) {
        const int x = static_cast<int>(kFluidSide * randomUnit());
        randomUnit();
        randomUnit();
        const double r4 = randomUnit();
        const double r5 = randomUnit();
        const double a = 10.0 * r5 + 0.2 * u * r4;
        const double du = 38.0 * std::sin(a), dv = 38.0 * std::cos(a);
        fluid.addVelocity(x, 5, &du, &dv);
    }
}

void StatueHeartScene::drawSecondPass(EngineContext* ctx) {
    // The scene pass has just cleared colour and depth to this colour.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDisable(GL_BLEND);
    const CameraPose passCamera = ctx->camera;

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    if (heartHalfDraws(localTime)) drawSecondPassGeometry(ctx);
    glPopAttrib();
    resetFixedFunctionState();

    if (!statueHalfDraws(localTime)) return;
    // Everything below runs on the statue half's own clock.
    const double u = localTime - kStatueHalfFrom;
    localTime = u;
    ctx->camera = passCamera;

    // The fluid, stirred along one row for its first ten seconds; its speed image is the light
    // the statue stands in, growing brighter until it is white.
    if (fluidStirred(u)) {
        stirFluid(u);
        const double viscosity = kFluidViscosity;
        fluid.step(&viscosity, &shapedDelta);
        double scale = 550.0 * std::pow(ramp(u, 1.0, 0.11), 4.0) + 2.2;
        if (u > 8.0) scale += 500.0 * (u - 8.0);
        if (u < 8.7) {
            fluid.renderSpeedImage(&scale);
        } else {
            std::fill(fluid.image.begin(), fluid.image.end(), uint8_t{255});
        }
        if (!fluid.image.empty())
            uploadRgbTexture(ctx->textureName(kFluidTexture, "drawSecondPass"), kFluidSide,
                             kFluidSide, fluid.image.data());
    } else if (!fluidTextureFrozen) {
        std::fill(fluid.image.begin(), fluid.image.end(), uint8_t{255});
        if (!fluid.image.empty())
            uploadRgbTexture(ctx->textureName(kFluidTexture, "drawSecondPass"), kFluidSide,
                             kFluidSide, fluid.image.data());
        fluidTextureFrozen = true;
    }

    ctx->camera = statueHalfCamera(u);
    ctx->lightPose = statueHalfLight(ctx->camera, u);

    // The statue, built up through its alpha test and dissolved again from u = 28.
    const double built = buildUp(u);
    setProgramFloat(ctx, kStatueProgram + 1, "alpha2", &built);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, static_cast<GLclampf>(statueAlphaReference(u)));
    ctx->faceFraction = static_cast<float>(clamp01(5.0 * u));
    const double cool = ramp(u, 29.4, 0.2);
    glColor3d(1.0 + (0.2 - 1.0) * cool, 0.7, 0.4 + (1.0 - 0.4) * cool);
    if (statueShows(u))
        drawShadowMappedMesh(ctx, kStatueSlot, kStoneTexture, kFluidTexture, kStatueProgram,
                             &ctx->camera, &ctx->lightPose, ctx->meshTime);
    glDisable(GL_ALPHA_TEST);

    // The old hand: it rises into view from u = 32.8, crumbles from 34.4 and fades.
    ObjectTransform& object = ctx->objectTransform;
    object.position = makeVec(0.0f, 0.0f, float(oldHandDepth(u)));
    object.angle = 0.0;
    object.scale = makeVec(1.0f, 1.0f, 1.0f);
    object.flag = 0;
    ctx->setParameter3f(kOldHandProgram, kReductionSlot,
                        static_cast<float>(std::clamp((u - 34.4) * 2.3, 0.0, 10.0)), 0.0f, 0.0f);
    if (oldHandShows(u)) {
        const OldHandLook look = oldHandLook(u);
        glColor3d(0.5, 0.9, 1.0);
        ctx->onlyObject = 0;
        ctx->faceFraction = static_cast<float>(look.handShare);
        drawShadowMappedMesh(ctx, kOldHandSlot, kWarmTexture, kFluidTexture, kOldHandProgram,
                             &ctx->camera, &ctx->lightPose, ctx->meshTime);
        glColor3d(look.grey, look.grey, look.grey);
        ctx->onlyObject = 1;
        ctx->faceFraction = static_cast<float>(look.otherShare);
        drawShadowMappedMesh(ctx, kOldHandSlot, kWarmTexture, kFluidTexture, kOldHandProgram,
                             &ctx->camera, &ctx->lightPose, ctx->meshTime);
        ctx->onlyObject = -1;
    }
    object.angle = 0.0;
    // The share of faces stays as the statue or the old hand left it: until u = 0.2 the clock
    // builds up with the statue.
    const TaggedVec4 palm = kPalm + object.position;
    // From here the light looks from the eye at the palm.
    ctx->lightPose.setVectors(ctx->camera.eye, palm, makeVec(0.0f, 1.0f, 0.0f));

    // Fixed-function drawing in world space from here to the fade.
    glEnable(GL_CULL_FACE);
    beginWorldDrawing(ctx);

    // The clock's face, dark red in the sky, flickering in from u = 36.5. It writes no depth and
    // takes the depth test as it stands: the clock and the heart of rock drawn after it cover it.
    glEnable(GL_TEXTURE_2D);
    bindTableTexture(ctx, kClockFaceTexture);
    glPushMatrix();
    seedRandom(static_cast<uint32_t>(std::clamp(u * 23423423.0, 0.0, double(INT_MAX))));
    const double v = clockFaceLevel(u);
    if (u > 30.0) {
        glColor4d(0.5 * v, 0.1 * v, 0.05 * v, 1.0);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        if (clockFaceShows(u)) {
            const TaggedVec4 centre = clockFaceCentre();
            TaggedVec4 across, up;
            facingAxes(ctx->camera.centre - ctx->camera.eye, ctx->camera.up, &across, &up);
            const double half = kClockFaceHalfSize;
            glBegin(GL_QUADS);
            emitQuadAxes(&half, &half, &centre, &across, &up);
            glEnd();
        }
        glDepthMask(GL_TRUE);
    }
    glEnable(GL_CULL_FACE);
    glPopMatrix();
    enableCgProfiles(ctx);

    // The clock in the palm, turning, and a tiny one spinning beside it.
    glColor3f(1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    object.flag = 1;
    const auto drawClock = [&](const TaggedVec4& at, double angle, float scale, int part) {
        clockAxes(angle, &object.firstAxis, &object.thirdAxis, &object.secondAxis);
        object.position = at;
        object.scale = makeVec(scale, scale, scale);
        ctx->onlyObject = part;
        drawShadowMappedMesh(ctx, kClockSlot, kWarmTexture, kFluidTexture, kClockProgram,
                             &ctx->camera, &ctx->lightPose, ctx->meshTime);
    };
    // It rests in the statue's hand, then floats over into the old hand's palm.
    const float handOver = static_cast<float>(ease(ramp(u, 30.5, 0.4)));
    const TaggedVec4 clock = kStatueHand + (palm - kStatueHand) * handOver;
    if (clockShows(u, 0)) drawClock(clock, clockTurn(u, false), 0.3f, 0);
    if (clockShows(u, 1)) drawClock(clock, clockTurn(u, false), 0.3f, 1);
    if (clockShows(u, 2)) drawClock(clock + kSecondClockOffset, clockTurn(u, true), 0.1f, 0);
    // The clocks leave the object transform at the small clock, turned by its axes. The closing
    // picture's building, drawn in the next frame before this pass, would take it and leave the
    // picture; so the position and the axes go back with the scale.
    object.scale = makeVec(1.0f, 1.0f, 1.0f);
    object.position = makeVec(0.0f, 0.0f, 0.0f);
    object.flag = 0;
    ctx->onlyObject = -1;
    resetFixedFunctionState();
    glDisable(GL_BLEND);

    // The heart of rock, huge, turning slowly around everything.
    if (rockHeartShows(u)) {
        const double d = rockHeartLevel(u);
        glColor3d(0.19 * d, 0.12 * d, 0.08 * d);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        if (d > 0.0001) {
            glPushMatrix();
            glColor3f(1.0f, 1.0f, 1.0f);
            enableCgProfiles(ctx);
            object.scale = makeVec(17.0f, 17.0f, 17.0f);
            object.position = makeVec(0.0f, 12.0f, 0.0f);
            TaggedVec4 axis = makeVec(0.2f, 1.0f, 0.15f);
            axis.normalize();
            axis.tag = 1;
            object.axis = axis;
            object.angle = rockHeartAngle(u);
            ctx->setParameter3f(kHeartProgram, kReductionSlot, 0.0f, 0.0f, 0.0f);
            drawShadowMappedMesh(ctx, kHeartShellSlot, kStoneTexture, kStoneTexture, kHeartProgram,
                                 &ctx->camera, &ctx->lightPose, ctx->meshTime);
            object.angle = 0.0;
            object.scale = makeVec(1.0f, 1.0f, 1.0f);
            object.position = makeVec(0.0f, 0.0f, 0.0f);
            // The heart's own surface, through the same program and object matrix.
            enableCgProfiles(ctx);
            glColor3d(1.0, 1.0, 0.6);
            glDepthMask(GL_TRUE);
            if (heartList != 0) glCallList(heartList);
            disableCgProfiles(ctx);
            glPopMatrix();
        }
        glEnable(GL_CULL_FACE);
    }

    endWorldDrawing();
    // The closing picture, drawn just before this pass into the same target, fades in over it.
    const double fade = closingFade(u);
    if (fade > 0.0) {
        disableCgProfiles(ctx);
        resetFixedFunctionState();
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        gluLookAt(1.635, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
        bindTableTexture(ctx, ids.passTarget);
        ctx->quadResolution = 512;
        glDisable(GL_DEPTH_TEST);
        glPushMatrix();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4d(1.0, 1.0, 1.0, fade);
        // The copy is spread over the pass's whole width, as the closing picture fills it once
        // this pass stops at 93.43 s. Narrowed by the window's vertical correction instead, it
        // would fade in as a panel little more than half as wide, dark bands beside it, and
        // then jump to the full width.
        const double angle = 0.0, sy = 0.68, sx = 0.68 * renderAspect();
        drawScreenCopyBillboard(800, &angle, &sx, &sy);
        glPopMatrix();
    }
    localTime += kStatueHalfFrom;
}
