#include "scenes/desert/desert_scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "resources/engine_context.h"
#include "scenes/desert/desert_assets.h"
#include "scenes/common/composite.h"
#include "scenes/common/world_drawing.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_geometry.h"
#include "toolkit/draw/draw_helpers.h"
#include "math/easing.h"
#include "math/matrix4d.h"
#include "math/random.h"
#include "toolkit/render/glow_pass.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/scene_pass.h"
#include "toolkit/render/shadow_mesh.h"

DesertScene* DesertScene::current = nullptr;

namespace {

// The two points the target pose and the photographs are built from (single precision).
constexpr TaggedVec4 kPointA{1, -11.0f, 21.5f, 2.0f};
constexpr TaggedVec4 kPointB{1, 6.0f, 9.9f, 2.0f};
constexpr TaggedVec4 kPhotographAim{1, 6.0f, 13.56f, 2.0f};
constexpr TaggedVec4 kUp{1, 0.0f, 0.0f, 1.0f};

// The photograph's card and the window in it, as fractions of the card's half-extents: the
// card is 0.1 × 0.113 (half-extents along u and v); the picture covers the window, which sits
// a little above the card's centre (the bottom margin is wider).
constexpr double kCardHalfU = 0.1, kCardHalfV = 0.113;
constexpr double kPictureScale = 0.27;   // the picture quad's extent factor
constexpr double kPictureHalfU = 0.088;  // world half-extents of the picture
constexpr double kPictureHalfV = 0.084;
constexpr float kPictureRaise = 0.0173f;  // window centre above the card centre, along v

}  // namespace

DesertScene::DesertScene() {
    cameraCopy.setVectors(TaggedVec4{1, 0.0f, 0.0f, 0.0f}, TaggedVec4{1, 0.0f, 0.0f, 0.0f},
                          TaggedVec4{1, 0.0f, 0.0f, 0.0f});
    spare = 0.0;
}

void DesertScene::drawCallback(EngineContext* ctx) {
    if (current != nullptr) current->draw(ctx);
}

// ---- Frame logic ----

bool DesertScene::advanceFrame(double dt, FrameState* fs) {
    if (!slotPlaying(fs, kSlot)) return false;
    frameStateCopy.debugX = fs->debugX;
    frameStateCopy.debugY = fs->debugY;
    frameStateCopy.wheel = fs->wheel;
    double t = localTime;
    if (fs->scrubMode != 0) t = frameStateCopy.debugX * kScrubFactor;
    t += dt;
    localTime = t;
    frameCounter += 1;
    timeCopy = t;
    if (t > kStartsNextAt) fs->started[kSlot + 1] = 1;
    if (t > kFinishesAt) fs->finished[kSlot] = 1;
    return true;
}

void DesertScene::fillRandomValues() {
    seedRandom(kRandomSeed);
    for (int i = 0; i < kRandomDiscarded; ++i) randomUnit();
    for (double& value : randomValues) value = randomUnit();
}

int DesertScene::nextRandomIndex(int index) {
    ++index;
    return index > kRandomWrapAfter ? 0 : index;
}

void DesertScene::setCameraKeys(EngineContext* ctx, double t, double dx, double dy, double w) {
    // A debugging view straight down the dunes, at once replaced by the drifting key.
    ctx->setCamera(2.0 * dx, dy + 15.0, w + 3.0, 2.0 * dx, -100.0, 0.0, 0.0, 0.0, 1.0);
    // Drifting along the dunes, the gaze lifting toward the sky after 12.3 s.
    const double lift = 0.9 * std::max(0.0, t - 12.3);
    ctx->setCamera(-1.0 - 0.56 * t, 25.4, 0.8, -1.0 - 0.56 * t, -100.0, 4.0 + lift * lift, 0.0, 0.0,
                   1.0);
    const CameraPose target = targetPose(t);
    const double e = targetWeight(t);
    ctx->camera.blend(e, ctx->camera, target);
}

CameraPose DesertScene::targetPose(double t) {
    const float s = float(2.0 - std::max(0.0, (t - 9.0) * 0.2));
    TaggedVec4 away = kPointA - kPointB;
    away.normalize();
    TaggedVec4 eye;
    const TaggedVec4 back = away * s;
    addVectors(&kPointA, &back, &eye);
    CameraPose pose;
    pose.setVectors(eye, kPointB, kUp);
    return pose;
}

double DesertScene::targetWeight(double t) {
    const double x = ramp(t, 9.0, 0.1);
    const double p = 1.0;
    return easeCurve(&x, &p);
}

CameraPose DesertScene::sunPose() {
    CameraPose pose;
    pose.set(50.0 * std::sin(1.2), 50.0 * std::cos(1.2), 3.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0);
    return pose;
}

double DesertScene::fieldOfViewOffsetAt(double t) {
    // The zoom term is taken from t >= 0 only: scrubbing can give negative local times, where
    // 1 + 0.15 t would reach zero (at t = −6.67 s) and the angle would leave its range.
    const double zoomTime = std::isfinite(t) ? std::max(0.0, t) : 0.0;
    const double offset = -70.0 / (1.0 + 0.15 * zoomTime) - 3.0 * std::max(0.0, zoomTime - 16.6);
    // Keep 75 + offset a usable perspective angle whatever the time (late scrubbed frames).
    return std::clamp(offset, -74.0, 104.0);
}

double DesertScene::pictureLevel(double t) {
    return ramp(t, 2.0, 0.2);
}

double DesertScene::glowLevel(double t) {
    return clamp01(0.4 * t);
}

double DesertScene::sunFlicker(double t) {
    const auto a = [t](double x) { return ramp(t, x, 6.0); };
    return (1.0 - a(11.4)) + a(12.3) - a(13.0) + a(15.4);
}

double DesertScene::photographDevelop(double t) {
    return ramp(t, 15.8, 0.7);
}

double DesertScene::photographFlight(int i, double t) {
    return std::pow(0.33 * std::max(0.0, t - 17.0 - 0.22 * i), 2.3);
}

int DesertScene::sparkCount(double t) {
    const double limit = kMaxSparks * clamp01(0.7 * t);
    int n = 0;
    while (n < limit) ++n;
    return n;
}

DesertScene::PhotographJitter DesertScene::photographJitter() {
    PhotographJitter jitter;
    seedRandom(kPhotographSeed);
    for (int i = 1; i < kPhotographCount; ++i) jitter.turn[i] = (2.0 * randomUnit() - 1.0) * 0.3;
    return jitter;
}

DesertScene::PhotographPose DesertScene::photographPose(int i, double t, double jitter) {
    // The group hangs 0.9 in front of A, toward the aim point, facing back along that line.
    TaggedVec4 toward = kPointA - kPhotographAim;
    toward.normalize();
    toward.tag = 1;
    const TaggedVec4 group = kPointA + toward * -0.9f;
    const TaggedVec4 forward = toward * -1.0f;
    TaggedVec4 right, up;
    facingAxes(forward, kUp, &right, &up);

    const double fixedSpread = std::sin(13.0 * i);  // each photograph's own place in the group
    const double sway = std::sin(0.7 * i + t);
    const double flight = photographFlight(i, t);

    PhotographPose pose;
    pose.centre = group + right * float(0.32 * fixedSpread) +
                  up * float(0.12 * std::cos(13.0 * i) + 0.025 * sway) + forward * float(0.02 * i);
    // Off they fly: back past the viewer, spreading sideways and rising, faster and faster.
    const TaggedVec4 flightDirection = toward + right * float(0.6 * fixedSpread) + kUp * 0.3f;
    pose.centre = pose.centre + flightDirection * float(flight);

    pose.u = right;
    pose.v = up;
    const double tilt = i == 0 ? 0.06 : jitter;
    turnInPlane(&pose.u, &pose.v, tilt + 0.05 * sway);
    const double a = 2.0 * flight, b = 1.2 * flight, c = 0.0;
    rotateByEulerAngles(&pose.u, &a, &b, &c);
    rotateByEulerAngles(&pose.v, &a, &b, &c);
    pose.phase = t + 1.3 * i;
    return pose;
}

TaggedVec4 DesertScene::dustPosition(const double* values, double t) {
    const double v0 = values[0], v1 = values[1], v2 = values[2], v3 = values[3];
    const double sway = 0.1 * (5.0 * v2 + 1.0) * std::sin(1000.0 * v3 + (v3 + 1.0) * 0.3 * t);
    const double scaled = v2 * 29.0;
    const double x = 40.0 * v0 - 20.0 + sway;
    const double y = 2.0 * v1 - 0.4;
    const double z = (scaled - std::floor(scaled)) * 40.0 - 20.0 + sway;
    return TaggedVec4{1, float(x), float(y), float(z)};
}

// ---- Loading ----

void DesertScene::init(EngineContext* ctx) {
    using namespace desert_assets;
    localTime = 0.0;
    timeCopy = 0.0;
    frameCounter = 0;
    idBase = 0;
    const int b = idBase;
    fillRandomValues();

    ids.passTarget = b + 1000;
    ids.depthTexture = b + 1001;
    ids.glowTarget = b + 1002;
    ids.secondGlowTarget = b + 1003;
    ids.meshSlots[0] = b;
    ids.programs[0] = b + 2;
    ids.blurProgram = b + 21;
    ids.secondBlurProgram = b + 23;

    ctx->loadJpegTexture(kSunGlow, b + 10);
    // The glow fades to black inside its edge: clamped, it ends there when projected.
    bindTableTexture(ctx, b + 10);
    setClampToEdge();
    ctx->loadJpegTexture(kSand, b + 11);
    ctx->loadJpegTexture(kCloudLayer, b + 70);
    ctx->loadJpegTexture(kSpark, b + 71);
    ctx->loadJpegTextureWithAlpha(kPolaroid, kPolaroidAlpha, b + 72);
    setupShadowMappedMesh(ctx, kDuneVertex, kDuneFragment,
                          kTerrain, ids.meshSlots[0], ids.depthTexture, 16,
                          ids.programs[0]);
    loadFragmentProgram(ctx, kGlowBlur, ids.blurProgram);
    loadFragmentProgram(ctx, kSecondGlowBlur, ids.secondBlurProgram);
}

// ---- Frame ----

void DesertScene::render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) {
    if (!slotPlaying(fs, kSlot)) return;
    glClear(GL_COLOR_BUFFER_BIT);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    ctx->frameState = fs;
    current = this;
    advanceFrame(*dt, fs);
    const double t = localTime;

    ctx->nearPlane = 0.01;
    ctx->farPlane = 200.0;
    restoreWindowContext(ctx, rc);
    glPushMatrix();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    cameraCopy = ctx->camera;
    setCameraKeys(ctx, t, frameStateCopy.debugX, frameStateCopy.debugY, frameStateCopy.wheel);
    ctx->lightPose = sunPose();
    ctx->fieldOfViewOffset = fieldOfViewOffsetAt(t);

    renderScenePass(ctx, rc, 0, &DesertScene::drawCallback, 0, 16, 0, &ctx->camera, &ctx->lightPose,
                    true, 800, ids.passTarget);

    ctx->fieldOfViewOffset = 0.0;
    ctx->quadResolution = 800;
    renderGlowPass(ctx, rc, ids.passTarget, ids.glowTarget, 128, 0.79, 3, ids.blurProgram);
    ctx->quadResolution = 512;
    renderGlowPass(ctx, rc, ids.glowTarget, ids.secondGlowTarget, 128, 0.79, 2,
                   ids.secondBlurProgram);

    // Composite on screen: the picture fades in over 2..7 s, the glows over the first 2.5 s.
    const double a = pictureLevel(t);
    const double g = glowLevel(t);
    beginWindowComposite(ctx, rc);
    drawCompositePicture(ctx, ids.passTarget, a);
    addCompositeGlow(ctx, ids.glowTarget, 0.2 * g);
    addCompositeGlow(ctx, ids.secondGlowTarget, 0.3 * g);

    glPopMatrix();
    fs->aux = t;
    glPopAttrib();
    glFlush();
}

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
    if (t < 16.5)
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
    if (t > 11.93) {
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
    drawBillboardAt(40.0, -96.8, 10.0 + 0.1 * t, 0.0, 255.0, 155.0);
    glBlendFunc(GL_ONE, GL_ONE);
    bindTableTexture(ctx, b + 70);
    glColor3f(0.2f, 0.1f, 0.1f);
    drawBillboardAt(10.0, -94.8, 20.0 - 0.1 * t, 180.0, 155.0, 85.0);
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
        const double c = clamp01(t - 1.2 - 0.002 * n) * values[0] * 0.13;
        glColor3d(1.2 * c, c, c);
        TaggedVec4 u = right, v = up;
        turnInPlane(&u, &v, (30.0 * t + 360.0) * values[11] * (std::numbers::pi / 180.0));
        emitQuadAxes(&half, &half, &p, &u, &v);
    }
    glEnd();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    endWorldDrawing();
}
