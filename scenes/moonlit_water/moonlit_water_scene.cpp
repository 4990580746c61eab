#include "scenes/moonlit_water/moonlit_water_scene.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "math/easing.h"
#include "math/matrix4d.h"
#include "resources/engine_context.h"
#include "resources/optional_loads.h"
#include "scenes/common/composite.h"
#include "scenes/common/scene_light.h"
#include "scenes/moonlit_water/moonlit_water_assets.h"
#include "scenes/scene_frame.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/glow_pass.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/scene_pass.h"
#include "toolkit/render/shadow_mesh.h"

MoonlitWaterScene* MoonlitWaterScene::current = nullptr;

MoonlitWaterScene::MoonlitWaterScene() {
    for (Billboard& record : billboards) record.position = TaggedVec4{1, 0.0f, 0.0f, 0.0f};
    for (TaggedVec4& offset : shakeOffsets) offset = TaggedVec4{1, 0.0f, 0.0f, 0.0f};
    spare = 0.0;
}

void MoonlitWaterScene::drawCallback(EngineContext* ctx) {
    if (current != nullptr) current->draw(ctx);
}

// ---- Frame logic ----

double MoonlitWaterScene::scaledStep(double dt, double t) {
    dt *= 0.958;
    return dt * (1.0 - 0.107 * ramp(t, 20.7, 0.48));
}

double MoonlitWaterScene::clockRate(double t) {
    return 1.19 - 0.19 * ramp(t, 0.1, 0.5);
}

FrameStep MoonlitWaterScene::advanceFrame(double* dt, FrameState* fs) {
    copyDebugValues(fs, &frameStateCopy);
    double t = localTime;
    *dt = scaledStep(*dt, t);
    if (fs->scrubMode != 0) {
        t = std::max(kInitialTime, kScrubFactor * frameStateCopy.debugX);
    } else {
        t += clockRate(t) * *dt;
    }
    localTime = t;
    localTimeCopy = t;
    frameCounter += 1;
    if (t > kHandsOverAt) return handOver(fs, kSlot);
    return FrameStep::Draw;
}

CameraPose MoonlitWaterScene::keyA(double t) {
    CameraPose pose;
    pose.set(0.0, -0.007, t * t + 1.6306, 0.3 * t * t, 0.059, -7.36, -0.00008, 0.0, 1.0);
    return pose;
}

CameraPose MoonlitWaterScene::keyB(double t) {
    const double eyeZ = 10.0 - 0.315 * t - 0.8 * std::max(0.0, t - 24.2);
    const double rise = 0.5 * std::max(0.0, t - 23.7);
    const double centreZ = 60.0 / (1.5 * t + 1.0) + 5.0 + 10.0 * rise * rise;
    CameraPose pose;
    pose.set(30.0 * std::sin(3.2), 30.0 * std::cos(3.2) + 3.0 * std::sin(0.33 * t), eyeZ,
             std::sin(0.31 * t), 0.0, centreZ, 0.0, 0.4 * std::sin(0.4 * t), 1.0);
    return pose;
}

double MoonlitWaterScene::keyWeight(double t) {
    return easedRamp((t - 0.1) * 0.18);
}

MoonlitWaterScene::Shake MoonlitWaterScene::shakeAt(double t) {
    double g = 0.0;
    if (t >= 21.0) {
        g = ramp(t, 21.0, 2.5);
        if (t >= 21.4) g += 1.0 / (1.0 + (t - 21.4)) + 2.4 / (7.0 * (t - 21.4) + 1.0);
    }
    Shake shake;
    shake.amplitude = 0.018 * g;
    shake.layerAmplitude = shake.amplitude;
    const double a = shake.amplitude;
    for (int i = 0; i < kShakeLayers; ++i) {
        const double s = t + i / 90.0;
        const double p = a * std::sin(120.0 * s) * std::sin(33.0 * s);
        const double q = a * std::sin(105.0 * s) * std::sin(45.28 * s);
        const double u = a * std::sin(155.0 * s) * std::sin(64.61 * s);
        if (i == 0) {
            shake.p0 = p;
            shake.q0 = q;
            shake.u0 = u;
        }
        shake.offsets[i] = TaggedVec4{1, float(q), float(p), 0.0f};
    }
    if (t < 10.0) {
        // The start: the layers drift apart a little along a diagonal and come together again.
        const double swell = std::sin(std::numbers::pi * ramp(t, 0.2, 0.43)) * 1.7;
        const double r = clamp01(swell) * 0.004;
        for (int i = 0; i < kShakeLayers; ++i)
            shake.offsets[i] = TaggedVec4{1, float(-0.2 * r * i), float(r * i), 0.0f};
        shake.layerAmplitude = r;
    }
    return shake;
}

CameraPose MoonlitWaterScene::cameraAt(double t, const Shake& shake) {
    CameraPose b = keyB(t);
    const double centreA = 2.0 * shake.p0, centreB = 2.0 * shake.q0, centreC = 2.0 * shake.u0;
    rotateByEulerAngles(&b.centre, &centreA, &centreB, &centreC);
    const double eyeA = 0.2 * shake.p0, eyeB = 0.2 * shake.q0, eyeC = 0.2 * shake.u0;
    rotateByEulerAngles(&b.eye, &eyeA, &eyeB, &eyeC);
    CameraPose camera;
    camera.blend(keyWeight(t), keyA(t), b);
    return camera;
}

CameraPose MoonlitWaterScene::lightPoseFor(const CameraPose& camera) {
    return lightBesideCamera(camera);
}

TaggedVec4 MoonlitWaterScene::waterWaves(double t) {
    double w = 0.0;
    if (t > 21.4) {
        const double k = ramp(t, 21.4, 14.4);
        w = k / (7.0 * (t - 21.4) + 1.0) + k / ((t - 21.4) + 1.0);
    }
    w *= 0.018;
    const double phase = t + 156.0 * w;
    const double wavelength = 2.3 + 0.08 * std::sin(t) - 0.4 * std::max(0.0, t - 19.1) - 20.0 * w;
    const double amplitude = 0.22 * clamp01(t - 3.0) + 10.0 * w;
    return TaggedVec4{1, float(phase), float(wavelength), float(amplitude)};
}

double MoonlitWaterScene::waterClearLift(double t) {
    return t >= 13.0 ? std::max(0.0, 0.3 - 0.1 * (t - 13.0)) : 0.0;
}

double MoonlitWaterScene::pictureLevel(double t) {
    return 1.0 - std::max(0.0, (t - 22.1) * 0.3);
}

TaggedVec4 MoonlitWaterScene::glowColour(double t) {
    if (t > 13.0) return TaggedVec4{1, 0.45f, 0.3f, 0.2f};
    const float grey = float(0.25 * clamp01(t - 0.25));
    return TaggedVec4{1, grey, grey, grey};
}

double MoonlitWaterScene::secondGlowLevel(double t) {
    return 0.8 * clamp01(t - 0.1) *
           (std::max(0.2, 1.0 - std::max(0.0, (t - 14.0) * 0.1)) + 0.3 * std::max(0.0, t - 24.0));
}

double MoonlitWaterScene::fadeLevel(double t) {
    return 2.0 * std::max(0.0, t - 24.8);
}

bool MoonlitWaterScene::secondGlowDrawn(double t) {
    return t > 13.0;
}

bool MoonlitWaterScene::spriteLayersDrawn(double t) {
    return t - kSpriteLayersFrom > 0.001;
}

int MoonlitWaterScene::handFrame(double t, int32_t frameCount, int32_t listsPerFrame) {
    if (frameCount <= 0 || listsPerFrame < 2 || !(t > 5.0)) return -1;
    const double x = (t - 5.0) * 60.0;
    const int last = frameCount - 1;
    if (!std::isfinite(x) || x >= double(last)) return last;
    return int(x);
}

int64_t MoonlitWaterScene::handListNumber(int frame, int32_t listsPerFrame) {
    return kHandListBase + int64_t{listsPerFrame} * frame + 1;
}

bool MoonlitWaterScene::handAnimationFits(int32_t frameCount, int32_t listsPerFrame) {
    return kHandListBase + int64_t{frameCount} * listsPerFrame <= kShapeListBase;
}

// ---- Loading ----

void MoonlitWaterScene::init(EngineContext* ctx) {
    using namespace moonlit_water_assets;
    localTime = 0.15;
    localTimeCopy = 0.0;
    frameCounter = 0;
    idBase = kIdBase;
    const int b = idBase;
    ids = singleMeshResourceIds(b);
    reflectionTarget = kReflectionTarget;

    ctx->createBlankTexture(reflectionTarget, kReflectionSide, kReflectionSide, false);
    loadOptionalContourLists(&handAnimation, kShapes, kShapeListBase, 1.0, &shapeCount);
    // The blurred mirror picture is sampled near its edges by the rippled water: clamped there.
    bindTableTexture(ctx, reflectionTarget);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    ctx->loadJpegTexture(kGlow, b + kGlowId);
    ctx->loadJpegTextureWithAlpha(kSmoke, kSmoke, b + kSmokeId);
    ctx->loadJpegTextureWithAlpha(kPolaroid, kPolaroidAlpha, b + kPolaroidId);
    ctx->loadJpegTexture(kOrangeGlow, b + kOrangeGlowId);
    ctx->loadJpegTexture(kMoon, b + kMoonId);
    ctx->loadJpegTexture(kWaterMap, b + kWaterMapId);
    ctx->loadJpegTexture(kMountain, b + kMountainId);
    ctx->loadJpegTexture(kCloudVeil, b + kCloudVeilId);
    ctx->loadJpegTexture(kStarField, b + kStarFieldId);
    ctx->loadJpegTexture(kCityline, b + kCitylineId);

    // The hand's frames must stay below the shape file's numbers, which they would shadow.
    loadOptionalContourFrames(&handAnimation, kHandAnimation, kHandListBase, 1.0, &handFrameCount,
                              &handListsPerFrame, kShapeListBase);

    setupShadowMappedMesh(ctx, kWaterVertex, kWaterFragment, kWater, ids.meshSlots[0],
                          ids.depthTexture, 16, ids.programs[0]);
    loadFragmentProgram(ctx, kGlowBlur, ids.blurProgram);
    loadFragmentProgram(ctx, kSecondGlowBlur, ids.secondBlurProgram);
    localTime = kInitialTime;
    frameCounter = 0;
}

// ---- Frame ----

void MoonlitWaterScene::render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) {
    double t = 0.0;
    if (openSceneFrame(this, kSlot, dt, ctx, fs, &t) != FrameStep::Draw) return;
    ctx->aspectFactor = 1.0;
    // The passes and the composite assume the plain 75 degrees (another scene may leave a zoom).
    ctx->fieldOfViewOffset = 0.0;
    beginScenePicture(ctx, rc, 0.01, 124.0);
    cameraCopy = ctx->camera;

    const Shake shake = shakeAt(t);
    std::copy(std::begin(shake.offsets), std::end(shake.offsets), shakeOffsets);
    ctx->camera = cameraAt(t, shake);
    ctx->lightPose = lightPoseFor(ctx->camera);

    renderContexts = rc;
    // Every frame, under the black veil of the last second too: the water drop's glow passes
    // start their trails from the glow targets as this scene leaves them.
    const int passes = frameCounter == 1 ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        renderScenePass(ctx, rc, 0, &MoonlitWaterScene::drawCallback, 0, 16, 0, &ctx->camera,
                        &ctx->lightPose, true, 800, ids.passTarget);
    }
    ctx->quadResolution = 800;
    renderGlowPass(ctx, rc, ids.passTarget, ids.glowTarget, 128, 0.7, 3, ids.blurProgram);
    ctx->quadResolution = 512;
    if (secondGlowDrawn(t))
        renderGlowPass(ctx, rc, ids.glowTarget, ids.secondGlowTarget, 128, 0.8, 1,
                       ids.secondBlurProgram);

    // The composite: the picture (six shaken layers while the shake is on), the two glows, the
    // veil. The layers are moved one after another with nothing pushed between them, so each
    // starts where the one before it left the modelview: from the second layer on, its offset is
    // taken under the (1.3, 1.3 · aspect, 0) scale that the billboard before it left, so the
    // up-down offsets add up (scaled) and the right-left ones fall into depth, where they move
    // nothing. The glows and the veil are drawn under the offset the last layer left; a billboard
    // replaces the matrix's turn and scale by its own but keeps the offset. One push before the
    // group and one pop after it keep the stack as it was.
    const double aspect = windowAspectCorrection();
    beginWindowComposite(ctx, rc, kRaisedCompositeEye);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    const double f = pictureLevel(t);
    const double angle = 0.0, scale = 1.3, scaleY = 1.3 * aspect;
    glPushMatrix();
    if (shake.layerAmplitude < 0.0001) {
        drawCompositePicture(ctx, ids.passTarget, f);
    } else {
        bindTableTexture(ctx, ids.passTarget);
        glEnable(GL_TEXTURE_2D);
        for (int i = 0; i < kCompositeLayers; ++i) {
            glColor3d(f / 6.0, f / 6.0, f / 6.0);
            glTranslatef(0.0f, shakeOffsets[i].y, shakeOffsets[i].x);
            drawScreenCopyBillboard(800, &angle, &scale, &scaleY);
            if (i == 0) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE);
            }
        }
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    bindTableTexture(ctx, ids.glowTarget);
    const TaggedVec4 glow = glowColour(t);
    glColor3f(glow.x, glow.y, glow.z);
    drawBillboard(&angle, &scale, &scaleY);

    if (secondGlowDrawn(t)) addCompositeGlow(ctx, ids.secondGlowTarget, secondGlowLevel(t));

    const double d = fadeLevel(t);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float veil = t <= 10.0 ? 1.0f : 0.0f;
    glColor4f(veil, veil, veil, float(d));
    glDisable(GL_TEXTURE_2D);
    if (d > 0.001) drawBillboard(&angle, &scale, &scaleY);
    glPopMatrix();

    closeSceneFrame(fs, t);
}
