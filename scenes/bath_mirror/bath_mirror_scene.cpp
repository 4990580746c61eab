/*
 * Runs the bath mirror scene. init builds and loads the cloths, textures, meshes and programs.
 * render goes through openSceneFrame, steps the cloths, sets the camera, light and field of view,
 * and runs the scene pass, one glow pass and the window composite. The static functions of local
 * time t shape the clock, camera, fades, brightness and room draws, and need no GL. The scene pass
 * reaches the instance only through the static current, so current must point at this scene while
 * renderScenePass runs.
 */
#include "scenes/bath_mirror/bath_mirror_scene.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "math/easing.h"
#include "resources/engine_context.h"
#include "resources/load_failure.h"
#include "scenes/bath_mirror/bath_mirror_assets.h"
#include "scenes/common/composite.h"
#include "scenes/scene_frame.h"
#include "toolkit/render/glow_pass.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/scene_pass.h"
#include "toolkit/render/shadow_mesh.h"

// Read by drawCallback; while it is null, the scene pass draws nothing for this scene.
BathMirrorScene* BathMirrorScene::current = nullptr;

namespace {

// Near and far clip distances handed to beginScenePicture.
constexpr double kNearPlane = 0.01;
constexpr double kFarPlane = 100.0;

double eased(double x) {
    const double p = 1.0;
    return easeCurve(&x, &p);
}

}  // namespace

BathMirrorScene::BathMirrorScene() {
    // All three vectors of previousCamera start as the same zeroed vector, whose first field is 1.
    const TaggedVec4 zero{1, 0.0f, 0.0f, 0.0f};
    previousCamera.setVectors(zero, zero, zero);
}

void BathMirrorScene::drawCallback(EngineContext* ctx) {
    if (current != nullptr) current->draw(ctx);
}

// ---- Frame logic ----

double BathMirrorScene::sectionStepFactor(double t) {
    // Each band multiplies in on its own. At exactly t = 32 two bands apply: 1.244 × 1.03 =
    // 1.28132. A negative or NaN t matches no band and gives 1.
    double factor = 1.0;
    if (t >= 0.0 && t <= 16.0) factor *= 1.072;
    if (t > 16.0 && t <= 24.0) factor *= 0.8999999999999999;
    if (t > 24.0 && t <= 32.0) factor *= 1.244;
    if (t >= 32.0) factor *= 1.03;
    return factor;
}

double BathMirrorScene::slowStartFactor(double t) {
    return 0.7 + 0.3 * ramp(t, 3.0, 0.1);
}

FrameStep BathMirrorScene::advanceFrame(double* dt, FrameState* fs) {
    // Both factors are taken from localTime before this frame's step is added, so a frame is
    // scaled by the time it starts at.
    copyDebugValues(fs, &frameStateCopy);
    const double t = localTime;
    *dt *= sectionStepFactor(t);
    debugX = fs->debugX;
    debugY = fs->debugY;
    wheel = fs->wheel;
    *dt *= slowStartFactor(t);
    // Scrubbing replaces the clock before the step is added: debugX 2.5 gives 10 s plus dt.
    if (fs->scrubMode != 0) localTime = debugX * kScrubFactor;
    localTime += *dt;
    if (localTime > kStartsNextAt) fs->started[kSlot + 1] = 1;
    // Past 39 s this returns handOver's result instead of Draw, after started[6] has already been
    // set by the line above.
    if (localTime > kFinishesAt) return handOver(fs, kSlot);
    return FrameStep::Draw;
}

int BathMirrorScene::clothSpringsStepped(double t) {
    // A NaN or infinite t would make the int conversion undefined, so it steps no springs.
    if (!std::isfinite(t)) return 0;
    // The share falls linearly over 4 to 5 s: at t = 4.5, half of kClothSprings are stepped.
    return int(kClothSprings * (1.0 - std::clamp(t - 4.0, 0.0, 1.0)));
}

void BathMirrorScene::setCameraKeys(EngineContext* ctx, double t, double wheel) {
    // Above the head's drift, looking down the bath, easing toward a view up the hall.
    ctx->setCamera(0.0, 1.8, 1.1, 0.0, 15.2 + 0.4 * t, -10.0, 0.0, 0.0, 1.0);
    // The first section blends from the pose just set toward the hall pose by v. Each later
    // section that t has passed overwrites the camera entirely, so only the last one reached
    // counts.
    const double v = eased(ramp(t, 10.0, 0.15));
    CameraPose hall;
    hall.set(-3.4, -15.0, 6.0, -8.4, 0.0, 0.0, 0.2 * v, 0.0, 1.0);
    ctx->camera.blend(v, ctx->camera, hall);
    // Low across the floor toward the mirror wall, sliding back along it.
    if (t > 16.0) {
        // Example: t = 20 gives a = 4 and b = -6.2.
        const double a = t - 16.0, b = 1.7 * a - 13.0;
        ctx->setCamera(11.5, -b, -17.0, -10.0, -b - 6.8 - wheel, 0.8 * a - 9.0,
                       1.0 / (0.15 * a + 1.0), 0.0, 1.0);
    }
    // High, rising up the hall while looking back down it.
    if (t > 24.0) {
        const double a = t - 24.0;
        ctx->setCamera(9.0, 3.5 * a - 6.0 / (a + 1.0) + 6.6, 0.0, 0.0, -10.0,
                       -std::pow(0.30000000000000004 * a, 1.9) - 3.0, 1.0 / (0.2 * a + 1.0), 0.0,
                       1.0);
    }
    // Toward the mirror's glass.
    if (t > 32.0) {
        ctx->setCamera(-1.26 * (t - 32.0), 4.2, -2.8, -12.0, 4.2, -2.8, 0.0, 0.0, 1.0);
    }
}

CameraPose BathMirrorScene::lightPoseFor(const CameraPose& camera) {
    CameraPose light = camera;
    // The eye moves away from the centre. With the eye at 0 and the centre at 10, the light's eye
    // is at -4.
    light.eye = camera.eye - (camera.centre - camera.eye) * 0.4f;
    return light;
}

double BathMirrorScene::fieldOfViewOffsetAt(double t) {
    // e stays 0 until 0.3 s, giving -65 - 8 = -73 before the zoom term. At t = 10.3, e = 10 and
    // the first term is -65 / 2.5 = -26. A non-finite t is treated as e = 0 with no zoom.
    const double e = std::isfinite(t) ? std::max(t - 0.3, 0.0) : 0.0;
    const double zoom = std::isfinite(t) ? eased(ramp(t, 36.5, 0.4)) : 0.0;
    return -65.0 / (1.0 + 0.015 * e * e) - 8.0 - 28.0 * zoom;
}

double BathMirrorScene::pictureFadeIn(double t) {
    return ramp(t, 0.1, 0.4);
}

double BathMirrorScene::sectionFade(double t) {
    double fade = 1.0;
    // Only the latest boundary reached counts, since each later band overwrites the fade. Before
    // 16 s the fade is 1, and it is passed through eased like the rest.
    if (t >= 16.0) fade = ramp(t, 16.0, 1.5);
    if (t >= 24.0) fade = ramp(t, 24.0, 1.5);
    if (t >= 32.0) fade = ramp(t, 32.0, 1.5);
    return eased(fade);
}

BathMirrorScene::Brightness BathMirrorScene::brightnessAt(double t) {
    Brightness b;
    if (t > 34.5) {
        const double g = ramp(t, 34.5, 0.4);
        const double f =
            (g - std::fabs(std::sin(16.0 * t) * std::sin(12.0 * t) * 2.0) * (1.0 - g)) * 1.6;
        // Once g reaches 1, f = 1.6 and k = 1 - 0.5 - 0.28 = 0.22.
        b.k = 1.0 - 0.5 * g - 0.27999999999999997 * clamp01(f);
        b.flicker = f;
    }
    return b;
}

bool BathMirrorScene::layerShows(Layer layer, double t) {
    switch (layer) {
        // The bounds are exclusive. At exactly 16 s neither Head nor TipSprites shows, and between
        // 36.6 and 37 s neither glass layer shows.
        case Layer::Head: return t < 16.0;
        case Layer::TipSprites: return t > 16.0;
        case Layer::GlassStreaks: return t < 36.6;
        case Layer::GlassPicture: return t > 37.0;
    }
    return false;
}

BathMirrorScene::HeadPose BathMirrorScene::headPose(double t) {
    // m stays 0 until 11 s, so the angle holds at 280. At t = 13, m = 2: the angle is 274.2 and z
    // is -18.2. At t = 10 the position is (2, 40.3, -15).
    const double m = std::max(t - 11.0, 0.0);
    HeadPose pose;
    pose.angle = 280.0 - 1.45 * m * m;
    pose.position =
        makeVec(float(0.2 * t), float(t * (0.165 * t + 2.0) + 3.8), float(-15.0 - 0.8 * m * m));
    return pose;
}

double BathMirrorScene::starburstTurn(int which, double t) {
    // Any value of which other than 0 takes the second turn.
    return which == 0 ? -5.1 * t : 6.0 * t;
}

double BathMirrorScene::starburstGlow(double t) {
    return eased(ramp(t, 14.8, 0.2));
}

double BathMirrorScene::glassPictureLevel(double t) {
    return eased(ramp(t, 37.0, 0.94));
}

double BathMirrorScene::roomBuildUp(double t) {
    return ramp(t, 4.2, 0.38);
}

int BathMirrorScene::roomObjectDraws(double t, double k, RoomObjectDraw* out) {
    const double build = roomBuildUp(t);
    int n = 0;
    // out must hold at least 8 entries. Between 16 and 32 s, outside 24 to 24.5 s, every add below
    // runs, which makes eight draws, the count of kMaxRoomDraws.
    const auto add = [&](int object, double r, double g, double b, int environment, int program,
                         double fraction) {
        RoomObjectDraw& d = out[n++];
        d.object = object;
        d.colour[0] = r;
        d.colour[1] = g;
        d.colour[2] = b;
        d.environmentTexture = environment;
        d.program = program;
        d.faceFraction = fraction;
    };
    // The tiled walls, the bath, the water, the half-built colonnade (completing from 24 s), the
    // basin, the mirror (its own program from 32 s), the chrome fittings and the hall's shell.
    if (t > 16.0) add(1, 0.6 * k, 0.7 * k, 0.7 * k, kWarmEnvironmentTexture, kBathProgram, build);
    // Object 2 is left out for half a second just after 24 s.
    if (t > 7.4 && !(t > 24.0 && t < 24.5))
        add(2, 0.6 * k, 0.7 * k, 0.7 * k, kWarmEnvironmentTexture, kBathProgram, build);
    // Object 3's colour is fixed and does not follow k.
    if (t > 16.0 && t <= 32.0) add(3, 0.23, 0.2, 0.2, kWarmEnvironmentTexture, kBathProgram, build);
    double colonnade = build;
    // After 6 s the colonnade's fraction no longer follows the build-up. It starts from half and
    // completes with the ramp at 24 s, then drops back to half after 32 s.
    if (t > 6.0) colonnade = (ramp(t, 24.0, 0.3) + 1.0) * 0.5;
    if (t > 32.0) colonnade = 0.5;
    add(4, 0.28 * k, 0.3 * k, 0.36 * k, kDarkEnvironmentTexture, kBathProgram, colonnade);
    if (t > 11.0) add(6, 0.2 * k, 0.2 * k, 0.2 * k, kDarkEnvironmentTexture, kBathProgram, build);
    if (t > 11.0)
        add(kMirrorObject, 0.3, 0.35, 0.35, kMirrorEnvironmentTexture,
            t > 32.0 ? kMirrorProgram : kBathProgram, build);
    if (t > 16.0) add(229, 0.6 * k, 0.7 * k, 0.8 * k, kWarmEnvironmentTexture, kBathProgram, build);
    // The shell is added unconditionally and always as the last entry.
    add(kRoomShellObject, 0.4, 0.4, 0.43, kDarkEnvironmentTexture, kBathProgram, build);
    return n;
}

// ---- Loading ----

void BathMirrorScene::init(EngineContext* ctx) {
    using namespace bath_mirror_assets;
    localTime = 0.0;
    idBase = kIdBase;
    clothSize = kClothSide;
    const int b = idBase;

    buildClothGrid(&clothA);
    buildClothGrid(&clothB);
    // A state file that ends early leaves the particles it does not reach flat.
    for (MassSpringSystem* cloth : {&clothA, &clothB}) {
        const char* file = cloth == &clothA ? kClothStateA : kClothStateB;
        std::string error;
        // A read that ends early is reported as a damaged asset. An unread file is only logged.
        // Any other result passes silently.
        const StateFileRead read = cloth->loadState(file, &error);
        if (read == StateFileRead::EndedEarly) {
            reportDamagedAsset(file, kDataEndsEarly);
        } else if (read == StateFileRead::Unread) {
            std::fprintf(stderr, "bath mirror: %s; the cloth starts flat\n", error.c_str());
        }
    }

    // Resets every shared id before the scene's own ids are filled in from the base, e.g. the bath
    // program at 500 + 4.
    ids = SceneResourceIds{};  // the shared pass targets 1000 to 1003
    ids.meshSlots[0] = b + kRoomSlot;
    ids.meshSlots[1] = b + kHeadSlot;
    ids.programs[0] = b + kFaceProgram;
    ids.programs[1] = b + kBathProgram;
    ids.programs[2] = b + kTubeProgram;
    ids.blurProgram = b + kGlowBlurProgram;
    ids.secondBlurProgram = b + kSecondGlowBlurProgram;
    reflectionProgram = b + kReflectionProgram;
    softBathProgram = b + kSoftBathProgram;
    mirrorProgram = b + kMirrorProgram;

    // The loads begin by clamping whatever texture is bound as they start (what the scenes
    // loaded before left bound), then the glow, which is also the projected spot: clamped, it
    // ends at its edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ctx->loadJpegTexture(kGlow, b + kGlowTexture);
    // The wrap modes are set again here because the first pair applied to whatever texture was
    // bound before the glow was loaded.
    bindTableTexture(ctx, b + kGlowTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // The starburst's thin rays would smear in a compressed texture.
    const bool compression = ctx->compressionSwitch;
    // The caller's compression setting is saved and restored around this single load.
    ctx->compressionSwitch = false;
    ctx->loadJpegTexture(kStarburst, b + kStarburstTexture);
    ctx->compressionSwitch = compression;

    // Only the textures loaded between here and the reset below get mipmaps.
    ctx->mipmapSwitch = true;
    ctx->loadJpegTexture(kFaceShellEnvironment, b + kFaceShellEnvironmentTexture);
    ctx->loadJpegTexture(kWarmEnvironment, b + kWarmEnvironmentTexture);
    ctx->loadJpegTexture(kDarkEnvironment, b + kDarkEnvironmentTexture);
    ctx->loadJpegTexture(kMirrorEnvironment, b + kMirrorEnvironmentTexture);
    ctx->loadJpegTextureWithAlpha(kVeil, kVeilAlpha, b + kVeilTexture);
    ctx->loadJpegTexture(kGlass, b + kGlassTexture);
    ctx->mipmapSwitch = false;

    // The room and the head share ids.depthTexture, each with its own program id.
    setupShadowMappedMesh(ctx, kBathVertex, kBathFragment, kRoom, ids.meshSlots[0],
                          ids.depthTexture, 16, ids.programs[1]);
    setupShadowMappedMesh(ctx, kFaceVertex, kFaceFragment, kHead, ids.meshSlots[1],
                          ids.depthTexture, 16, ids.programs[0]);
    loadFragmentProgram(ctx, kGlowBlur, ids.blurProgram);
    loadFragmentProgram(ctx, kSecondGlowBlur, ids.secondBlurProgram);
    loadProgramPair(ctx, kBathVertex, kMirrorFragment, mirrorProgram);
    loadProgramPair(ctx, kReflectionVertex, kReflectionFragment, reflectionProgram);
    loadProgramPair(ctx, kSoftBathVertex, kBathFragment, softBathProgram);
    loadProgramPair(ctx, kTubeVertex, kTubeFragment, ids.programs[2]);

    // The tendrils are grown after every resource is loaded.
    growTendrils(&tendrils);
}

// ---- Frame ----

void BathMirrorScene::render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) {
    double t = 0.0;
    // t comes from openSceneFrame; on any other step this frame draws nothing.
    if (openSceneFrame(this, kSlot, dt, ctx, fs, &t) != FrameStep::Draw) return;

    // The cloths settle while their springs are stepped, then freeze.
    const int springs = clothSpringsStepped(t);
    clothA.stepFixed(springs, dt);
    clothB.stepFixed(springs, dt);

    beginScenePicture(ctx, rc, kNearPlane, kFarPlane);
    // Taken before setCameraKeys overwrites ctx->camera.
    previousCamera = ctx->camera;
    setCameraKeys(ctx, t, wheel);
    ctx->lightPose = lightPoseFor(ctx->camera);
    ctx->fieldOfViewOffset = fieldOfViewOffsetAt(t);

    renderScenePass(ctx, rc, 0, &BathMirrorScene::drawCallback, 0, 16, 0, &ctx->camera,
                    &ctx->lightPose, true, 800, ids.passTarget);

    // Cleared after the scene pass so the glow and composite passes do not use it.
    ctx->fieldOfViewOffset = 0.0;
    ctx->quadResolution = 800;
    renderGlowPass(ctx, rc, ids.passTarget, ids.glowTarget, 128, 0.8, 3, ids.blurProgram);
    // The glow pass runs at 800; 512 is set once it is done.
    ctx->quadResolution = 512;

    // Composite: the picture fades in from black and dips to black at each section change.
    const double fadeIn = pictureFadeIn(t);
    const double section = sectionFade(t);
    beginWindowComposite(ctx, rc);
    // The section fade is squared for the picture but applied once to the glow. A fade of 0.5 with
    // full fade-in gives the picture 0.25 and the glow 0.2.
    drawCompositePicture(ctx, ids.passTarget, section * section * fadeIn);
    addCompositeGlow(ctx, ids.glowTarget, 0.4 * section * fadeIn);

    closeSceneFrame(fs, t);
}
