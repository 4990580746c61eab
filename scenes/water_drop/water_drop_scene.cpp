/*
 * Loads the water drop scene and runs its frames. init traces the eight drawings into outlines and
 * fills randomPoints and the school from the generator with no reseed in between, then loads
 * textures, meshes and programs. Each render steps the fluid, moves the fish through it and sets
 * the camera and light. It then runs the scene pass, whose drawCallback forwards to current, so
 * draw only runs while current is set. Two glow passes follow, and their targets are composited
 * under levels from the static timing helpers. Those helpers need no GL, so they can be called on
 * their own.
 */
#include "scenes/water_drop/water_drop_scene.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "math/easing.h"
#include "math/matrix4d.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/common/composite.h"
#include "scenes/common/scene_light.h"
#include "scenes/water_drop/water_drop_assets.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/paths/image_contours.h"
#include "toolkit/render/glow_pass.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/scene_pass.h"
#include "toolkit/render/shadow_mesh.h"

// The static drawCallback has no instance, so it reaches the scene through this pointer; while it
// is null the pass draws nothing.
WaterDropScene* WaterDropScene::current = nullptr;

namespace {

constexpr double kViscosity = 0.0045;
// The drift of each fish toward its drift position, per frame.
constexpr double kRelaxation = 0.04;
// The traced outlines are resampled at 0.4 and then at 2 points per pixel of their length.
constexpr double kFirstResampling = 0.4;
constexpr double kSecondResampling = 2.0;

// Narrows each double to float and gives the vector tag 1, as every vector built in this file has.
TaggedVec4 vec(double x, double y, double z) {
    return TaggedVec4{1, float(x), float(y), float(z)};
}

}  // namespace

// Zeroes the camera copy and every fish, so nothing holds indeterminate values before init runs.
WaterDropScene::WaterDropScene() {
    const TaggedVec4 zero = vec(0.0, 0.0, 0.0);
    cameraCopy.setVectors(zero, zero, zero);
    for (DriftParticle& p : particles) p = DriftParticle{zero, zero, zero, zero, zero};
}

void WaterDropScene::drawCallback(EngineContext* ctx) {
    if (current != nullptr) current->draw(ctx);
}

// ---- Frame logic ----

FrameStep WaterDropScene::advanceFrame(double* dt, FrameState* fs) {
    copyDebugValues(fs, &frameStateCopy);
    double t = localTime + kClockRate * *dt;
    // Reads the copy filled on the line above, so the copy must come first; debugX 0.4 gives t =
    // 10, and a negative debugX gives 0.
    if (fs->scrubMode != 0) t = std::max(0.0, kScrubFactor * frameStateCopy.debugX);
    localTime = t;
    timeCopy = t;
    frameCounter += 1;
    // The end of the last slot ends the demo.
    if (t > kFinishesAfter) return handOver(fs, kSlot);
    return FrameStep::Draw;
}

WaterDropScene::FluidStir WaterDropScene::fluidStir(double t) {
    FluidStir stir;
    stir.u1 = 15.5 * std::sin(3.0 * t);
    stir.v1 = 15.5 * std::cos(3.0 * t);
    stir.u2 = 5.5 * std::sin(2.0 * t);
    stir.v2 = 5.5 * std::cos(2.3 * t);
    return stir;
}

void WaterDropScene::stepFluid(double dt, double t) {
    const FluidStir stir = fluidStir(t);
    // The velocities are written into their cells before the step, so the step carries this
    // frame's stir.
    fluid.setVelocity(40, 40, &stir.u1, &stir.v1);
    fluid.setVelocity(10, 10, &stir.u2, &stir.v2);
    // A step the solver refuses (negative or not finite) leaves the fluid as it is.
    const double viscosity = kViscosity;
    fluid.step(&viscosity, &dt);
}

// Coordinate −10 gives cell 0, 100 gives 55 clamped to 51, −20 gives −1; int() truncates toward
// zero, so −0.6 also gives 0.
int WaterDropScene::fluidCell(double coordinate) {
    const double cell = 0.5 * coordinate + 5.0;
    if (!std::isfinite(cell)) return 0;
    // The fluid clamps its cells to 0..50; anything beyond reads the same border cell.
    return int(std::clamp(cell, -1.0, double(kFluidSide) + 1.0));
}

void WaterDropScene::moveParticles(double dt, double t) {
    // Before 4 s the fish stay where seedParticles put them, and their flow keeps its seeded
    // value.
    if (t < kParticlesMoveFrom) return;
    const float step = float(dt);
    for (DriftParticle& p : particles) {
        p.position = p.position + p.flow * step;
        p.drift = p.drift + p.driftSpeed * step;
        // Pulls the drawn position 4% of the way to the drift each step: 0 toward a drift of 10
        // moves to 0.4.
        p.position = p.position + (p.drift - p.position) * float(kRelaxation);
        p.flow = p.flow + p.acceleration * step;
        // The cell is read at the position already moved this step, and x, y and z of the flow are
        // overwritten from it, so the flow added next frame is the fluid's. For example, u = 0.1
        // and v = 0.2 give a flow of (5, 10, 0).
        const int cx = fluidCell(p.position.x), cy = fluidCell(p.position.y);
        const double u = *fluid.velocityU(cx, cy);
        const double v = *fluid.velocityV(cx, cy);
        p.flow.x = float(50.0 * u);
        p.flow.y = float(50.0 * v);
        p.flow.z = float(10.0 * v - 20.0 * u);
    }
}

CameraPose WaterDropScene::cameraAt(double t) {
    CameraPose pose;
    // At t = 0 the nine values are (0, −13, −9, 0, 0, −12.8, 0, 0, 1); only the fourth swings, by
    // ±4, while the other moving ones change linearly.
    pose.set(0.0, -13.0 - 0.2 * t, -9.0 - 1.7 * t, 4.0 * std::sin(0.27 * t), 0.8 * t,
             0.5 * t - 12.8, 0.0, 0.0, 1.0);
    return pose;
}

CameraPose WaterDropScene::lightPoseFor(const CameraPose& camera) {
    return lightBesideCamera(camera);
}

// Zero until 15.2 s, then −2.02 degrees a second, and −1.02 from 36 s: t = 20 gives −9.696, t = 40
// gives −46.096.
double WaterDropScene::fieldOfViewChange(double t) {
    return std::max(0.0, t - 36.0) - 2.02 * std::max(0.0, t - 15.2);
}

double WaterDropScene::closingLevel(double t) {
    return 1.0 - ramp(t, 46.0, 0.27);
}

double WaterDropScene::pictureLevel(double t) {
    const double k = closingLevel(t);
    // The picture fades in with clamp01(0.27 t), fully up after about 3.7 s, and fades out with
    // the square of the closing level.
    return easedRamp(k * k * clamp01(0.27 * t));
}

double WaterDropScene::glowLevel(double t) {
    return easedRamp(0.43 * t) * closingLevel(t);
}

double WaterDropScene::secondGlowLevel(double t) {
    // Glow level already carries the closing level, so its share closes with k², while the extra
    // 0.1 a second after 14 s closes with k; at t = 24 that extra is 1.
    return (std::max(0.0, 0.1 * (t - 14.0)) + glowLevel(t)) * closingLevel(t);
}

double WaterDropScene::skyLevel(double t) {
    return 1.6 - 0.75 * ramp(t, 17.5, 0.2);
}

float WaterDropScene::outlineLineWidth(int windowWidth) {
    return windowWidth > 1199 ? 3.0f : 2.0f;
}

uint32_t WaterDropScene::frameSeed(double t) {
    return seedFromValue(t * kFrameSeedScale);
}

WaterDropScene::MeshPlacement WaterDropScene::meshPlacement(int draw, double t, double wheel) {
    // How far the later risers lag behind, growing over the first ten seconds.
    const double r = std::clamp(0.03 * (t - 1.0), 0.0, 0.3);
    // The max keeps a negative t from raising a negative base to 1.2, which would give NaN.
    const double rise = std::pow(std::max(t, 0.0), 1.2);
    const double tilt = ramp(t, 2.0, 0.2);
    MeshPlacement m;
    m.slot = kHandSlot;
    switch (draw) {
        case 0:  // the drop alone, close to the camera
            m.drawn = t < 25.0;
            m.onlyObject = kDropObject;
            m.position = vec(6.4, -4.4, 0.8 * std::pow(std::max(t, 0.0), 1.1) - 19.0);
            m.angle = 276.0 - 13.0 * t;
            m.axis = vec(0.0, -0.2, 1.0);
            m.scale = vec(1.3, 1.3, 1.3);
            break;
        case 1:
            m.drawn = t > 5.0 && t < 25.0;
            m.position = vec(-5.0, -9.8, 0.6 * rise - 29.0);
            m.angle = 276.0 - 28.0 * t;
            m.axis = vec(-0.3, 0.0, 1.0);
            m.scale = vec(1.7, 1.7, 1.7);
            break;
        case 2:
            m.drawn = t < 19.9;
            m.position =
                vec(2.1 * std::max(t, 0.0) - 5.0, 4.2, rise * (r + 0.6) + 10.0 * wheel - 29.0);
            m.angle = 276.0 - 18.0 * t;
            m.axis = vec(0.0, tilt, 1.0);
            m.scale = vec(1.7, 1.7, 1.7);
            break;
        default:  // the cart
            m.drawn = t > 7.8 && t < 25.0;
            m.slot = kCartSlot;
            m.position = vec(1.68 * std::max(t, 0.0) - 14.2, -7.8, 0.6 * rise * (r + 0.6) - 28.0);
            m.angle = 1.2 - 23.0 * t;
            m.axis = vec(0.65, tilt, 1.0);
            m.scale = vec(0.9, 0.72, 0.9);
            break;
    }
    return m;
}

double WaterDropScene::outlineProgress(double o, double n, double t, int j, int k) {
    // Piecewise: above 1 a point waits on its ring, 1 down to 0 it travels onto the drawing, then
    // it holds at 0 while the raw value lies in −2..0. From −2 to −8 it scatters as raw + 2,
    // continuous at both ends, then stays at −6. With o/n = 0.5 and j = k = 0, t = 10 gives 0.5, t
    // = 12 gives 0 and t = 15 gives −1.
    const double p = o / n - 0.7 * (t - 10.0 - 4.13 * j - 0.02 * k);
    if (p > 1.0) return 1.0;
    if (p >= 0.0) return p;
    if (p > -2.0) return 0.0;
    if (p >= -8.0) return p + 2.0;
    return -6.0;
}

double WaterDropScene::outlineAlpha(double p, double fade) {
    // Falls to 0 at p = 1, on the ring; after scattering it reaches 0 at p ≈ −3.33 and goes
    // negative, which the callers treat as clear.
    return p < 0.0 ? fade * (1.0 + 0.3 * p) : fade * (1.0 - p);
}

double WaterDropScene::visibleShare(double t, int j) {
    return 1.0 - ramp(t, 22.0 + 4.13 * j, 0.3);
}

double WaterDropScene::lineGlow(double t, int j, double o, int k) {
    // The glow passes each point in one second, starting at 13 + 4 j + 0.0034 o − 0.002 k s; its
    // ninth power peaks near 1.44, and values at or below 1e-5 give 0.
    const double w = clamp01(t - 13.0 - 4.0 * j - 0.0034 * o + 0.002 * k);
    const double a = 1.041 * std::sin(std::numbers::pi * w);
    return a > 0.00001 ? std::pow(a, 9.0) : 0.0;
}

TaggedVec4 WaterDropScene::outlineVertex(const TaggedVec4& point, double o, double n, double p,
                                         double q, int j) {
    // Every drawing's y is flipped; the last one's is also shifted up by 176 units, 10.56 after
    // the 0.06 scale.
    const double lift = j == kDrawingCount - 1 ? 176.0 : 0.0;
    const TaggedVec4 drawn = vec(0.06 * point.x, 0.06 * (lift - point.y), 0.06 * point.z);
    // The ring the points gather on before they draw the picture, and spread from after it.
    const double around = o / n + 3.0;
    TaggedVec4 ring = vec(4.8 * std::sin(around), 4.8 * std::cos(around), 0.0);
    // While scattering, the ring point is scaled by p q + 1: q = 0.5 at p = −4 gives −1, mirroring
    // it through the origin before the blend below extrapolates past the drawing.
    if (p < 0.0) ring = ring * float(p * q + 1.0);
    TaggedVec4 v = drawn + (ring - drawn) * float(p);
    v.z -= 16.0f;
    return v;
}

void WaterDropScene::storeDrop(const TaggedVec4& at, int limit) {
    // Once dropCount reaches the limit, later drops keep overwriting the entry at dropCount: with
    // the limit 130, entry 130; at full capacity, entry 999.
    const int entry = std::min(dropCount, kDropCapacity - 1);
    dropPoints[entry] = at;
    if (dropCount < std::min(limit, kDropCapacity)) ++dropCount;
}

void WaterDropScene::fillRandomPoints() {
    for (TaggedVec4& point : randomPoints) {
        // z is drawn first, then y and x, each as 8 × randomUnit − 4.
        const double z = 8.0 * randomUnit() - 4.0;
        const double y = 8.0 * randomUnit() - 4.0;
        const double x = 8.0 * randomUnit() - 4.0;
        point = vec(x, y, z);
    }
}

void WaterDropScene::seedParticles() {
    for (DriftParticle& p : particles) {
        const double r1 = randomUnit(), r2 = randomUnit(), r3 = randomUnit();
        const TaggedVec4 at = vec(60.0 * r3 - 80.0, 15.0 * r2 - 7.5, -4.0 - 4.0 * r1);
        // The draw is spent, not used, so each fish takes five draws and the later fish keep their
        // values.
        randomUnit();  // the drift's y, always 0
        const double r5 = randomUnit();
        const TaggedVec4 speed = vec(2.0 * r5 + 4.0, 0.0, 0.0);
        // Drift and drawn position start together, and the drift speed doubles as the first flow
        // until the fish start to move.
        p = DriftParticle{at, at, speed, speed, vec(0.0, 0.0, 0.0)};
    }
}

// ---- Loading ----

void WaterDropScene::init(EngineContext* ctx) {
    using namespace water_drop_assets;
    localTime = 0.0;
    timeCopy = 0.0;
    frameCounter = 0;
    idBase = kBase;
    fluid.init(kFluidSide, kFluidSide);
    ids.passTarget = kPassTarget;
    ids.depthTexture = kDepthTexture;
    ids.glowTarget = kGlowTarget;
    ids.secondGlowTarget = kSecondGlowTarget;
    ids.meshSlots[0] = kWaterSlot;
    ids.meshSlots[1] = kHandSlot;
    ids.meshSlots[2] = kCartSlot;
    ids.programs[0] = kWaterProgram;
    ids.programs[1] = kDropProgram;
    ids.blurProgram = kGlowBlurProgram;
    ids.secondBlurProgram = kSecondGlowBlurProgram;

    for (int j = 0; j < kDrawingCount; ++j) {
        int32_t width = 0, height = 0;
        DecodedImage drawing = ctx->loadJpegPixels(kOutlineDrawings[j], &width, &height);
        outlines[j].clear();
        // Only three-channel images that decode to pixels are traced; otherwise outlines[j] stays
        // empty and the resampling gets an empty list.
        if (drawing.channels == 3 && !drawing.empty())
            tracePathsInImage(drawing.pixels.data(), &width, &height, &outlines[j]);
        resampleTracedOutlines(&outlines[j], kFirstResampling, kSecondResampling);
    }

    fillRandomPoints();

    // The wrap is set first on whatever texture is bound when the scene loads (another's, or
    // none), then on the glow target, whose edge is clamped so that the glow does not wrap.
    setClampToEdge();
    ctx->createBlankTexture(kGlowTarget, 256, 256, false);
    setClampToEdge();
    ctx->createBlankTexture(kSpareTarget, 256, 256, false);

    ctx->loadJpegTexture(kGlowSprite, kGlowSpriteTexture);
    ctx->loadJpegTexture(kSky, kSkyTexture);
    ctx->loadJpegTexture(kWarmBlob, kWarmBlobTexture);
    ctx->loadJpegTexture(kFish, kFishTexture);
    ctx->loadJpegTextureWithAlpha(kSpeck, kSpeckAlpha, kSpeckTexture);

    setupShadowMappedMesh(ctx, kWaterVertex, kWaterFragment, kWater, kWaterSlot, kDepthTexture, 16,
                          kWaterProgram);
    setupShadowMappedMesh(ctx, kDropVertex, kDropFragment, kHand, kHandSlot, kDepthTexture, 16,
                          kDropProgram);
    setupShadowMappedMesh(ctx, kDropVertex, kDropFragment, kCart, kCartSlot, kDepthTexture, 16,
                          kDropProgram);
    Matrix4d handMatrix;
    ctx->computeObjectMatrix(kHandSlot, 0, 0.0, &handMatrix);

    loadFragmentProgram(ctx, kGlowBlur, kGlowBlurProgram);
    loadFragmentProgram(ctx, kSecondGlowBlur, kSecondGlowBlurProgram);

    // Must follow fillRandomPoints: the school uses the draws after the points' 3000.
    seedParticles();
}

// ---- Frame ----

void WaterDropScene::render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) {
    // The frame that finishes the scene (and the demo) draws nothing.
    double t = 0.0;
    if (openSceneFrame(this, kSlot, dt, ctx, fs, &t) != FrameStep::Draw) return;
    renderContexts = rc;
    ctx->aspectFactor = 1.0;
    beginScenePicture(ctx, rc, 0.01, 200.0);
    cameraCopy = ctx->camera;

    // The fluid steps first so that moveParticles reads this frame's velocities.
    stepFluid(*dt, t);
    moveParticles(*dt, t);
    ctx->camera = cameraAt(t);
    ctx->lightPose = lightPoseFor(ctx->camera);

    const double zoom = fieldOfViewChange(t);
    // The offset is added only around the pass and taken away after it, so the context's field of
    // view is unchanged afterwards; at t = 20 it is −9.696 during the pass.
    ctx->fieldOfViewOffset += zoom;
    renderScenePass(ctx, rc, 0, &WaterDropScene::drawCallback, 0, 16, 0, &ctx->camera,
                    &ctx->lightPose, true, 800, kPassTarget);
    ctx->fieldOfViewOffset -= zoom;

    ctx->quadResolution = 800;
    // The first glow is taken from the pass picture at 256; the second from the first glow's
    // target at 128, each with its quad resolution set just before.
    renderGlowPass(ctx, rc, kPassTarget, kGlowTarget, 256, 0.85, 2, kGlowBlurProgram);
    ctx->quadResolution = 512;
    renderGlowPass(ctx, rc, kGlowTarget, kSecondGlowTarget, 128, 0.93, 1, kSecondGlowBlurProgram);

    // The picture, a little warm, then the two glows added over it.
    const double e = pictureLevel(t);
    const double g = glowLevel(t);
    const double h = secondGlowLevel(t);
    beginWindowComposite(ctx, rc);
    // Red and green get e³ and blue e²: e = 0.5 gives (0.125, 0.125, 0.25).
    drawCompositePicture(ctx, kPassTarget, e * e * e, e * e * e, e * e);
    addCompositeGlow(ctx, kGlowTarget, 0.3 * g, 0.3 * g, 0.33 * g);
    addCompositeGlow(ctx, kSecondGlowTarget, 0.364 * h);

    closeSceneFrame(fs, t);
}
