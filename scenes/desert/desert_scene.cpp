#include "scenes/desert/desert_scene.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "math/easing.h"
#include "math/matrix4d.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/common/composite.h"
#include "scenes/desert/desert_assets.h"
#include "scenes/scene_frame.h"
#include "toolkit/draw/draw_geometry.h"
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

FrameStep DesertScene::advanceFrame(double* dt, FrameState* fs) {
    copyDebugValues(fs, &frameStateCopy);
    double t = localTime;
    if (fs->scrubMode != 0) t = frameStateCopy.debugX * kScrubFactor;
    t += *dt;
    localTime = t;
    frameCounter += 1;
    timeCopy = t;
    if (t > kStartsNextAt) fs->started[kSlot + 1] = 1;
    // The scene still draws in the frame that finishes it.
    if (t > kFinishesAt) fs->finished[kSlot] = 1;
    return FrameStep::Draw;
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

CameraPose DesertScene::lightPose() {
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

double DesertScene::sparkBrightness(int n, double t, double value) {
    return clamp01(t - 1.2 - 0.002 * n) * value * 0.13;
}

double DesertScene::sparkTurn(double t, double value) {
    return (30.0 * t + 360.0) * value;
}

double DesertScene::darkCloudHeight(double t) {
    return 10.0 + 0.1 * t;
}

double DesertScene::redCloudHeight(double t) {
    return 20.0 - 0.1 * t;
}

bool DesertScene::rocksShown(double t) {
    return t < 16.5;
}

bool DesertScene::photographsShown(double t) {
    return t > 11.93;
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

    ids = singleMeshResourceIds(b);

    ctx->loadJpegTexture(kSunGlow, b + 10);
    // The glow fades to black inside its edge: clamped, it ends there when projected.
    bindTableTexture(ctx, b + 10);
    setClampToEdge();
    ctx->loadJpegTexture(kSand, b + 11);
    ctx->loadJpegTexture(kCloudLayer, b + 70);
    ctx->loadJpegTexture(kSpark, b + 71);
    ctx->loadJpegTextureWithAlpha(kPolaroid, kPolaroidAlpha, b + 72);
    setupShadowMappedMesh(ctx, kDuneVertex, kDuneFragment, kTerrain, ids.meshSlots[0],
                          ids.depthTexture, 16, ids.programs[0]);
    loadFragmentProgram(ctx, kGlowBlur, ids.blurProgram);
    loadFragmentProgram(ctx, kSecondGlowBlur, ids.secondBlurProgram);
}

// ---- Frame ----

void DesertScene::render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) {
    // The window is cleared once more before the frame opens.
    double t = 0.0;
    if (openSceneFrame(this, kSlot, dt, ctx, fs, &t, GL_COLOR_BUFFER_BIT) != FrameStep::Draw) {
        return;
    }
    beginScenePicture(ctx, rc, 0.01, 200.0);

    cameraCopy = ctx->camera;
    setCameraKeys(ctx, t, frameStateCopy.debugX, frameStateCopy.debugY, frameStateCopy.wheel);
    ctx->lightPose = lightPose();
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

    closeSceneFrame(fs, t);
}
