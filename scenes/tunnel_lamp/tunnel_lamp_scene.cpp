/*
 * Runs one scene's frame and its loading. init traces the hand drawing's outlines, loads the
 * textures, meshes, programs and contour animations, then grows the spline path sets. render
 * shapes the clock, places the camera and light, and draws the scene pass through the static
 * drawCallback. It then adds a blurred glow pass and composites both onto the window. Most timing
 * lives in small static functions of local time t, in seconds from -9.08, that the drawing code
 * reads each frame. rawClock counts unscaled steps and drives the beat, while localTime advances
 * by scaled steps.
 */
#include "scenes/tunnel_lamp/tunnel_lamp_scene.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "math/easing.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "resources/optional_loads.h"
#include "scenes/common/composite.h"
#include "scenes/common/spread_composite.h"
#include "scenes/tunnel_lamp/camera_track.h"
#include "scenes/tunnel_lamp/tunnel_lamp_assets.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/paths/image_contours.h"
#include "toolkit/render/glow_pass.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/scene_pass.h"
#include "toolkit/render/shadow_mesh.h"

// The instance drawCallback forwards to; while it is null the callback draws nothing.
TunnelLampScene* TunnelLampScene::current = nullptr;

namespace {

constexpr double kPi = std::numbers::pi;
// Near and far clip distances handed to beginScenePicture for the scene pass.
constexpr double kNearPlane = 0.01;
constexpr double kFarPlane = 100.0;

// Shapes x with easeCurve, which takes both arguments by pointer; the second is held at 1.
double eased(double x) {
    const double p = 1.0;
    return easeCurve(&x, &p);
}

// An index from a double: NaN and values beyond the int range are brought into it first.
int64_t wholePart(double x) {
    // x == x fails only for NaN, which maps to 0. Clamping to ±1e15 keeps the cast defined. The
    // cast truncates toward zero, so -0.5 gives 0.
    if (!(x == x)) return 0;
    return static_cast<int64_t>(std::clamp(x, -1.0e15, 1.0e15));
}

// x modulo n into 0..n-1 (n > 0).
int wrapFrame(int64_t x, int n) {
    // In C++, % keeps the sign of x, so a negative remainder is shifted up: x = -3, n = 10 gives r
    // = -3 and returns 7.
    const int64_t r = x % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

void loadAnimation(OutlineAnimation* animation, const char* file, int firstList) {
    // The counts start at zero before the load writes them; the frame functions return -1 for a
    // frameCount of 0.
    animation->frameCount = 0;
    animation->listsPerFrame = 0;
    animation->loaded = loadOptionalContourFrames(
        &animation->lists, file, firstList, 1.0, &animation->frameCount, &animation->listsPerFrame);
}

}  // namespace

TunnelLampScene::TunnelLampScene() {
    // Every loop camera point and side, and the copied camera, start from this one value.
    const TaggedVec4 zero{1, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < kLoopCameraPoints; ++i) {
        cameraPoints[i] = zero;
        cameraSides[i] = zero;
    }
    cameraCopy.setVectors(zero, zero, zero);
}

void TunnelLampScene::drawCallback(EngineContext* ctx) {
    // Static so renderScenePass can take it as a plain function pointer; it reaches the scene
    // through current.
    if (current != nullptr) current->draw(ctx);
}

// ---- Paths ----

void TunnelLampScene::traceHandOutlines(uint8_t* rgb, int width, int height) {
    // Cleared first so a second trace replaces the outlines rather than appending to them. width
    // and height go by pointer to local copies, so the caller's values are untouched.
    handOutlines.clear();
    tracePathsInImage(rgb, &width, &height, &handOutlines);
    // 0.4 then 2 points per pixel of length.
    resampleTracedOutlines(&handOutlines, 0.4, 2.0);
}

void TunnelLampScene::generatePaths() {
    buildCameraTrack(&cameraPath);
    generatePathSetA(pathSetA);
    generatePathSetB(pathSetB);
    generatePathSetC(pathSetC);
    generatePathSetD(pathSetD);
    // Sets E and F also take the loop's camera points and sides.
    generatePathSetE(pathSetE, cameraPoints, cameraSides);
    generatePathSetF(pathSetF, cameraPoints, cameraSides);
}

SplinePath* TunnelLampScene::pathSet(PathSet set, int* count) {
    switch (set) {
        case PathSet::A:
            *count = kPathSetACount;
            return pathSetA;
        case PathSet::B:
            *count = kPathSetBCount;
            return pathSetB;
        case PathSet::C:
            *count = kPathSetCCount;
            return pathSetC;
        case PathSet::D:
            *count = kPathSetDCount;
            return pathSetD;
        case PathSet::E:
            *count = kPathSetECount;
            return pathSetE;
        case PathSet::F:
            // F breaks out to the code after the switch, which also catches any value outside the
            // enum.
            break;
    }
    *count = kPathSetFCount;
    return pathSetF;
}

// ---- Frame logic ----

double TunnelLampScene::stepFactor(double t) {
    // ramp(t, 5, 0.3) adds 1 % over about 3.3 s. The rush term is 2 sin(π r), clamped to 1 while r
    // is in 1/6..5/6, that is t of about 27.9 to 34.5 s.
    const double settle = 1.0 + 0.01 * ramp(t, 5.0, 0.3);
    const double rush = 1.0 + 0.3 * std::clamp(2.0 * std::sin(kPi * ramp(t, 26.2, 0.1)), 0.0, 1.0);
    return settle * rush;
}

void TunnelLampScene::holdRawClockBeforeStart() {
    // Called at the top of render, so while local time sits below 0.00001 the raw clock starts
    // again from 0 each frame.
    if (localTime < 0.00001) rawClock = 0.0;
}

FrameStep TunnelLampScene::advanceFrame(double* dt, FrameState* fs) {
    // Copied first, so the scrub below and setCameraKeys later read this frame's debug values.
    copyDebugValues(fs, &frameStateCopy);
    // The raw clock takes the step before scaling, so the beat keeps real time while local time
    // speeds up.
    rawClock += *dt;
    // The factors are stepFactor's, taken at the previous frame's local time. At t = 30 both are
    // full, so a 0.02 s step becomes 0.02 × 1.01 × 1.3 = 0.02626 s. *dt keeps that scaled value
    // for the caller.
    double t = localTime;
    *dt = *dt * (1.0 + 0.01 * ramp(t, 5.0, 0.3));
    *dt = *dt * (1.0 + 0.3 * std::clamp(2.0 * std::sin(kPi * ramp(t, 26.2, 0.1)), 0.0, 1.0));
    t += *dt;
    // Scrubbing ignores the step: debugX 2.0 puts local time at 28 s.
    if (fs->scrubMode != 0) t = frameStateCopy.debugX * kScrubFactor;
    localTimeCopy = t;
    localTime = t;
    frameCounter += 1;
    // Set again on every frame past 37.2 s. Past 40.3 s the hand-over's result is returned instead
    // of Draw.
    if (t > kStartsNextAt) fs->started[kSlot + 1] = 1;
    if (t > kFinishesAt) return handOver(fs, kSlot);
    return FrameStep::Draw;
}

TaggedVec4 TunnelLampScene::keyFiveTarget(double t) const {
    // The ramp walks k from 0 to 300 over about 12.8 s from 22.2 s. The const_cast lets this const
    // method call pointAt.
    const int k = static_cast<int>(300.0 * ramp(t, 22.2, 0.078));
    SplinePath& path = const_cast<SplinePath&>(pathSetD[kPathSetDCount - 1]);
    return *path.pointAt(k);
}

void TunnelLampScene::setCameraKeys(EngineContext* ctx, double t, double dx, double dy, double dw) {
    // Two views for looking around outside release mode; the flight replaces both at once.
    ctx->setCamera(8.0 * dx * std::sin(t), 10.0 - 10.0 * dy, 8.0 * dx * std::cos(t), 0.0, 0.0, 0.0,
                   0.0, 1.0, 0.0);
    ctx->setCamera(-3.0 * dx, 3.0 * dy, dw, -3.0 * dx, 3.0 * dy - 10.0, dw, 0.0, 0.0, 1.0);

    // Along the track, looking a little ahead and down; the up vector turns from z to x.
    const double u = 4.0 * t * clamp01(0.45 * t);
    // u is 1.8 t² until about 2.22 s and 4 t after, so the flight starts from rest without a jump;
    // it stays 0 for t ≤ 0.
    TaggedVec4 p1, p2, p3, p4;
    cameraPath.evaluate(static_cast<float>(u), &p1);
    cameraPath.evaluate(static_cast<float>(u + 0.6), &p2);
    // The lift is eased(1) below -6 s and eased(0) once the ramp reaches 1, near -1.56 s.
    p1.y = static_cast<float>(p1.y + eased(1.0 - ramp(t, -6.0, 0.225)));
    const double a = eased(ramp(t, 5.5, 0.25));
    // m, from 10.5 s, moves where the camera and light look: at full weight 3.8 units further
    // along -x and one unit up.
    const double m = eased(ramp(t, 10.5, 0.45));
    ctx->setCamera(-3.0 * p1.x, 3.0 * p1.y, p1.z, -3.0 * p2.x - 3.8 * m, 3.0 * p2.y - 2.0 + m, p2.z,
                   a, 0.0, 1.0 - a);

    // The light rides half a sample ahead, breathing a little.
    cameraPath.evaluate(static_cast<float>(u + 0.5), &p3);
    // Scales the point about the origin by 1 ± 2 %, with a period of about 2.09 s.
    p3 = p3 * static_cast<float>(1.0 + 0.02 * std::sin(3.0 * t - 3.2));
    cameraPath.evaluate(static_cast<float>(u + 1.1), &p4);
    ctx->lightPose.set(-3.0 * p3.x, 3.0 * p3.y, p3.z, -3.0 * p4.x - 3.8 * m, 3.0 * p4.y - 2.0 + m,
                       p4.z, a, 0.0, 1.0 - a);

    // The key poses, each blended in over the one before.
    const auto key = [ctx](double w, const TaggedVec4& eye, const TaggedVec4& centre,
                           const TaggedVec4& up) {
        CameraPose pose;
        pose.setVectors(eye, centre, up);
        // Each key is blended with the camera as the earlier keys left it, so the keys must run in
        // this order.
        ctx->camera.blend(w, ctx->camera, pose);
    };
    const auto vec = [](double x, double y, double z) {
        return makeVec(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    };
    // 1: out of the tunnel, sinking past the dishes.
    const double a1 = -1.1 * (t - 13.0);
    key(eased(ramp(t, 12.28, 0.44)), vec(-6.0, a1 - 14.0, -1.0), vec(-10.0, a1 - 15.54, -1.0),
        vec(0.0, -1.0, 0.0));
    // 2: backing away from the first wall.
    key(eased(ramp(t, 13.8, 0.4)), vec(2.94 * (t - 15.0) - 6.0, -21.0, 3.0 * (t - 15.0) + 6.5),
        vec(-10.0, -21.0, 3.0 * (t - 15.0) + 6.5), vec(0.0, -1.0, 1.04));
    // 3: down the wall toward the figure.
    const double y3 = -34.0 - 1.9 * std::max(0.0, t - 19.0);
    key(eased(ramp(t, 18.0, 0.3)), vec(-3.5, y3, 20.0), vec(-10.0, y3, 20.0), vec(0.0, -1.0, 0.0));
    // 4: back from the second wall.
    key(eased(ramp(t, 23.6, 0.4)), vec(11.5, -47.4, 30.0), vec(-10.0, -47.4, 30.0),
        vec(0.0, -1.0, 0.5));
    // 5: following the last path of set D as it grows.
    const TaggedVec4 target = keyFiveTarget(t);
    // turn swings the up vector from (0, -1, 0.5) toward (0, 0, -1); the eye stays 15 units along
    // +x of the target.
    const double turn = eased(ramp(t, 24.0, 0.12));
    key(eased(ramp(t, 24.0, 0.5)), target + makeVec(15.0f, 0.0f, 0.0f), target,
        vec(0.0, -1.0 + turn, 0.5 - 1.5 * turn));
    // 6 and 7: down the loop's drop.
    const double y6 = -77.4 - std::max(0.0, t - 28.0);
    key(eased(ramp(t, 28.0, 0.3)), vec(11.5, y6, 20.0), vec(-10.0, y6, 20.0), vec(0.0, 0.0, -1.0));
    // Unlike y6, y7 is not held: it already moves while the key blends in from 30 s.
    const double y7 = -109.4 - 4.6 * (t - 31.0);
    key(eased(ramp(t, 30.0, 0.16)), vec(40.9, y7, 24.0), vec(-10.0, y7, 24.0), vec(0.0, 0.1, -1.0));
    // 8: turned about, toward the last tubes.
    key(eased(ramp(t, 34.0, 0.176)), vec(-27.0, -140.8, 23.6), vec(-100.0, -140.8, 23.6),
        vec(0.0, 1.0, 0.0));
}

double TunnelLampScene::fieldOfView(double t) {
    // From 38 s the view widens 14° a second and reaches the 65° cap near 39.43 s.
    const double f = 45.0 - 5.0 * eased(clamp01(0.2 * t)) + 14.0 * std::max(0.0, t - 38.0);
    return std::min(f, 65.0);
}

double TunnelLampScene::beatAt(double rawClock, double t) {
    // Scaling by 2/3 gives one count per 1.5 s. The offset puts count 1's start at raw clock 0.452
    // s, where its kick begins at phase 0.
    const double v = (rawClock + 1.048) * 2.0 / 3.0;
    const int64_t n = wholePart(v);
    double beat = 0.0;
    // Only odd counts kick, so kicks come every 3 s; v - n is the phase within the count.
    if (n % 2 != 0) beat = 8.0 * dampedSine(v - static_cast<double>(n), 4.4, 6.0);
    return beat * ramp(t, 12.1, 0.2);
}

double TunnelLampScene::flicker(double t) {
    if (t < -7.0) {
        // Before -7 s the meshes show only when |sin(19.9 t) sin(14 t)| reaches 0.75, at a level
        // of 0.2 to 0.8.
        if (std::fabs(2.0 * std::sin(19.9 * t) * std::sin(14.0 * t)) * 0.2 < 0.3) return 0.0;
        return 0.5 + 0.3 * std::sin(23.0 * t);
    }
    // k climbs from 0.2 at -7 s to 1 near -3.52 s. The flicker term scales with 1 - k, so at -7 s
    // it can reach 0.2 - 1.6 = -1.4, and it vanishes once k is 1.
    const double k = std::min(0.8, std::max(0.0, (t + 7.0) * 0.23)) + 0.2;
    return k - std::fabs(2.0 * std::sin(11.1 * t)) * (1.0 - k);
}

bool TunnelLampScene::whiteWindow(double t) {
    return t >= -2.32 && t < 2.5;
}

double TunnelLampScene::clearGrey(double t) {
    // Black before 11 s; from 14 s the grey eases away over 2.5 s.
    if (t < 11.0) return 0.0;
    return 0.07 * eased(1.0 - ramp(t, 14.0, 0.4));
}

double TunnelLampScene::compositeSpread(double t) {
    // Three bumps that never overlap, each held flat at its peak by the clamp: about 6.7 to 8.4 s,
    // 10.3 to 12.3 s and 27.8 to 29.8 s.
    const double r = std::clamp(1.2 * std::sin(kPi * ramp(t, 6.7, 0.6)), 0.0, 1.0);
    const double v = std::clamp(1.4 * std::sin(kPi * ramp(t, 10.3, 0.5)), 0.0, 1.0);
    const double z = std::clamp(1.4 * std::sin(kPi * ramp(t, 27.8, 0.5)), 0.0, 1.0);
    return 0.015 * r + 0.01 * v + 0.01 * z;
}

double TunnelLampScene::glowLevel(double t, double beat) {
    // 0.5 falls to 0.3 over 5 s from 9 s; a beat of 1 raises it by 40 %.
    return (0.5 - 0.2 * ramp(t, 9.0, 0.2)) * (1.0 + 0.4 * beat);
}

bool TunnelLampScene::layerShows(Layer layer, double t) {
    switch (layer) {
        case Layer::Meshes: return t > -7.0;
        case Layer::HandLists: return t > -5.0;
        case Layer::Lamp: return t < 2.4;
        case Layer::HallRibbons: return t > 2.5 && t < 5.0;
        case Layer::WallRibbons: return t > 14.0 && t < 45.0;
        case Layer::SecondWallRibbons: return t > 24.0 && t < 35.0;
        case Layer::LoopRibbons: return t > 27.0 && t < 39.55;
        case Layer::LastRibbons: return t > 35.0 && t < 39.9;
        case Layer::TracedOutlines: return t > 24.0 && t < 36.0;
        case Layer::CloudPuffs: return t > 14.0;
        case Layer::LightPlanes: return t > 11.62;
        case Layer::Birds: return t > 21.6 && t < 26.8;
        case Layer::Figure: return t > 21.0 && t < 26.0;
    }
    // Reached only for a value outside the enum, which never shows.
    return false;
}

double TunnelLampScene::lampSwing(double t) {
    return 10.0 * std::sin(3.0 * t);
}

TaggedVec4 TunnelLampScene::lampBulb(double t) {
    // x swings 13.75 ± 1.6 with the lamp. |cos(3t + π/2)| equals |sin 3t|, so z rises from -5.74
    // to -5.44 twice per swing.
    return makeVec(static_cast<float>(1.6 * std::sin(3.0 * t) + 13.75), 3.5f,
                   static_cast<float>(3.0 * std::fabs(0.1 * std::cos(3.0 * t + kPi / 2.0)) - 5.74));
}

double TunnelLampScene::lampGlowFade(double t) {
    // 1 until 0.7 s, 0 from 1.2 s.
    return 1.0 - clamp01((t - 0.7) * 2.0);
}

double TunnelLampScene::dishAngle(int copy, double t) {
    switch (copy) {
        case 0: return 42.0 * eased(ramp(t, 13.3, 1.7)) - 32.0;
        case 1: return 84.0 * eased(ramp(t, 13.0, 0.6)) + 104.0;
        // Any copy other than 0 and 1 takes copy 2's turn.
        default: return 84.0 * eased(ramp(t, 11.8, 0.4)) - 54.0;
    }
}

double TunnelLampScene::cityRise(double t) {
    const double rise = std::max(0.0, t - 14.0);
    // Holds at 3.6 until 14 s, then grows with the square: 15.6 at 16 s.
    return 3.0 * rise * rise + 3.6;
}

double TunnelLampScene::outlineDrift(double t) {
    // Equals -31.6 - 0.8 (t - 24): -31.6 at 24 s, moving 0.8 units a second.
    return 0.4 * ((0.8 - 0.2 * (t - 24.0)) * 10.0 - 87.0);
}

double TunnelLampScene::figureDepth(double t) {
    const double w = ramp(t, 22.4, 1.2), x = ramp(t, 23.42, 1.3);
    const double y = ramp(t, 22.9, 4.0), z = ramp(t, 23.4, 2.0);
    // 18.2 moved by a tenth of the ramp mix, so it stays between about 17.9 and 18.9.
    return 18.2 + 0.1 * (-2.0 * w + 6.0 * x + 0.4 * std::sin(kPi * y) - 0.3 * std::sin(kPi * z));
}

double TunnelLampScene::figureTurn(double t) {
    return 104.4 + 1.8 * std::max(0.0, t - 23.0);
}

double TunnelLampScene::doveLift(double r, int i, double t) {
    // Dove i starts 0.06 s after dove i - 1. The max keeps pow's base non-negative, so the lift is
    // 0 until then; r + 1 scales its speed.
    return std::pow((r + 1.0) * std::max(0.0, t - 21.5 - 0.06 * i) * 0.8, 1.2);
}

double TunnelLampScene::cloudSpriteDrift(double r, double t) {
    // Zero until 11 s, then r × 1.48 units a second.
    return r * std::max(0.0, t - 11.0) * 1.48;
}

double TunnelLampScene::cloudPuffLevel(double t) {
    // 0 at 14 s, 1 from 14.5 s.
    return clamp01((t - 14.0) * 2.0);
}

double TunnelLampScene::startGlow(double t) {
    return eased(ramp(t, 13.7, 2.68));
}

double TunnelLampScene::smokeCount(double t) {
    // 120 from about 4.65 s to 10 s, rising and falling over 1.25 s on each side; the count is
    // fractional in between.
    return 120.0 * (ramp(t, 3.4, 0.8) - ramp(t, 10.0, 0.8));
}

void TunnelLampScene::cloudPuffLayout(double t, Puff (&out)[kCloudPuffs]) {
    // Reseeding on every call repeats the same draws each frame, so the puffs stay put and only
    // their angle turns, 10° a second. Each puff draws y, z and angle in that order; reordering
    // the draws would move every puff.
    seedRandom(23424222);
    struct Band {
        double spread, y, z, scale;
    };
    int n = 0;
    // Two bands of six fill all twelve slots, so n runs from 0 to 11.
    for (const Band band : {Band{13.0, -17.6, 11.4, 9.0}, Band{15.0, -34.0, 23.4, 11.0}}) {
        for (int i = 0; i < 6; ++i, ++n) {
            const double y = band.spread * (2.0 * randomUnit() - 1.0) + band.y;
            const double z = band.spread * (2.0 * randomUnit() - 1.0) + band.z;
            out[n].angle = 360.0 * randomUnit() + 10.0 * t;
            out[n].centre = makeVec(-16.0f, static_cast<float>(y), static_cast<float>(z));
            out[n].scale = band.scale;
        }
    }
}

int TunnelLampScene::frontFrame(double t, int frameCount) {
    if (frameCount <= 0) return -1;
    // 46 frames a second, with frame 0 at -3 s, looping; earlier, negative indices wrap too.
    return wrapFrame(wholePart((t + 3.0) * 46.0), frameCount);
}

int TunnelLampScene::shadowFrame(double t, int frameCount) {
    if (frameCount <= 0) return -1;
    // 18.4 frames a second, with frame 0 at -4 s, looping.
    return wrapFrame(wholePart((t + 4.0) * 18.4), frameCount);
}

int TunnelLampScene::backFrame(double t, int frameCount) {
    // Below 0 (before about -3.02 s, or with fewer than ten frames) the frame's lists would lie
    // below the hand's own: the copy draws nothing.
    const int64_t f = std::min<int64_t>(wholePart((t + 3.0) * 46.0), int64_t{frameCount} - 10);
    return f < 0 ? -1 : static_cast<int>(f);
}

int TunnelLampScene::figureFrame(double t, int frameCount) {
    if (frameCount <= 0) return -1;
    // x reaches 1 at 26.2 s, where x⁴ × 600 asks for frame 600. Before about 22.3 s the index is
    // below 40, so frame 40 is held. A file of 40 frames or fewer shows its last frame.
    const double x = 0.125 * std::max(0.0, t - 18.2);
    const int64_t f = std::min<int64_t>(wholePart(x * x * x * x * 600.0), frameCount - 1);
    return static_cast<int>(std::clamp<int64_t>(std::max<int64_t>(f, 40), 0, frameCount - 1));
}

// ---- Loading ----

void TunnelLampScene::init(EngineContext* ctx) {
    using namespace tunnel_lamp_assets;
    // Zeroed while loading; set to kStartTime once everything is loaded.
    localTime = 0.0;
    localTimeCopy = 0.0;
    frameCounter = 0;
    textureBase = kIdBase;
    const int b = textureBase;

    int32_t width = 0, height = 0;
    DecodedImage drawing = ctx->loadJpegPixels(kHandDrawing, &width, &height);
    // Only a three-channel decode is traced; any other leaves handOutlines as it was.
    if (drawing.channels == 3) traceHandOutlines(drawing.pixels.data(), width, height);

    ids = SceneResourceIds{};  // the shared pass targets 1000 to 1003
    // Each id is kIdBase plus an offset from the header, so the scene's ids stay in one range.
    ids.meshSlots[0] = b + kTunnelSlot;
    ids.meshSlots[1] = b + kSatelliteSlot;
    ids.meshSlots[2] = b + kLampSlot;
    ids.programs[0] = b + kTunnelProgram;
    ids.programs[1] = b + kLampProgram;
    ids.blurProgram = b + kGlowBlurProgram;
    ids.secondBlurProgram = b + kSecondGlowBlurProgram;
    pairProgram = b + kPairProgram;

    // The loads begin by clamping whatever texture is bound as they start (what the scenes
    // loaded before left bound), then the glow, which is also the projected light: clamped, it
    // ends at its edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ctx->loadJpegTexture(kGlow, b + kGlowTexture);
    bindTableTexture(ctx, b + kGlowTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ctx->loadJpegTexture(kBackdrop, b + kBackdropTexture);
    ctx->loadJpegTexture(kCityline, b + kCityTexture);
    ctx->loadJpegTexture(kBrightClouds, b + kCloudTexture);
    ctx->loadJpegTexture(kPuffs, b + kPuffTexture);
    ctx->loadJpegTexture(kThinPuffs, b + kPuffTexture + 1);
    // Both arguments name the same image, for the plain puffs and the thin ones alike.
    ctx->loadJpegTextureWithAlpha(kPuffs, kPuffs, b + kPuffAlphaTexture);
    ctx->loadJpegTextureWithAlpha(kThinPuffs, kThinPuffs, b + kPuffAlphaTexture + 1);
    ctx->loadJpegTexture(kSideLight, b + kSideLightTexture);

    // The tunnel and the lamp share ids.depthTexture.
    setupShadowMappedMesh(ctx, kTunnelVertex, kTunnelFragment, kTunnel, ids.meshSlots[0],
                          ids.depthTexture, 16, ids.programs[0]);
    setupShadowMappedMesh(ctx, kLampVertex, kLampFragment, kLamp, ids.meshSlots[2],
                          ids.depthTexture, 16, ids.programs[1]);
    ctx->loadMesh(ids.meshSlots[1], 1.0, kSatellite);
    loadFragmentProgram(ctx, kGlowBlur, ids.blurProgram);
    loadFragmentProgram(ctx, kSecondGlowBlur, ids.secondBlurProgram);
    loadProgramPair(ctx, kTubeVertex, kTubeFragment, pairProgram);

    // A file that cannot be read leaves loaded false, and its layer is left out.
    loadAnimation(&animationA, kHandAnimation, kHandListBase);
    loadAnimation(&animationB, kFigureAnimation, kFigureListBase);

    generatePaths();
    // The clock starts at -9.08 s and the raw clock at 0.
    localTime = kStartTime;
    rawClock = 0.0;
}

// ---- Frame ----

void TunnelLampScene::render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) {
    holdRawClockBeforeStart();
    double t = 0.0;
    // Anything but Draw ends the frame before any drawing.
    if (openSceneFrame(this, kSlot, dt, ctx, fs, &t) != FrameStep::Draw) return;
    beginScenePicture(ctx, rc, kNearPlane, kFarPlane);
    // The camera as found, kept before setCameraKeys overwrites it.
    cameraCopy = ctx->camera;
    setCameraKeys(ctx, t, frameStateCopy.debugX, frameStateCopy.debugY, frameStateCopy.wheel);

    // The field of view narrows on the beat, which also nods the camera.
    beat = beatAt(rawClock, t);
    // A larger beat narrows the view: a beat of 2 takes 2° off.
    const double fov = fieldOfView(t) - beat;
    ctx->camera.up.z = static_cast<float>(ctx->camera.up.z + 0.02 * beat);
    ctx->camera.up.y = static_cast<float>(ctx->camera.up.y + 0.01 * beat);

    // Lowered by fov for the pass and raised back after it, so later passes see the offset
    // unchanged.
    ctx->fieldOfViewOffset -= fov;
    renderScenePass(ctx, rc, 0, &TunnelLampScene::drawCallback, 0, 16, 0, &ctx->camera,
                    &ctx->lightPose, true, 800, ids.passTarget);
    ctx->fieldOfViewOffset += fov;

    // The glow pass runs at 800; the quad resolution returns to 512 after it.
    ctx->quadResolution = 800;
    renderGlowPass(ctx, rc, ids.passTarget, ids.glowTarget, 128, 0.8, 3, ids.blurProgram);
    ctx->quadResolution = 512;

    // Composite: six copies of the picture spread apart (enlarged before 20 s, turned after),
    // each in a sixth of the grey, while the spread is up, else the picture alone; the glow over
    // them, reddened on the beat.
    beginWindowComposite(ctx, rc);
    glDisable(GL_BLEND);
    const double spread = compositeSpread(t);
    // At a spread of 0.001 or less the six copies would nearly coincide, so the picture is drawn
    // once.
    if (spread > 0.001) {
        bindTableTexture(ctx, ids.passTarget);
        glEnable(GL_TEXTURE_2D);
        const double scaleY = 1.3 * windowAspectCorrection();
        drawSpreadLayers(t < 20.0 ? zoomSpreadLayers(spread, 1.3, scaleY)
                                  : turnSpreadLayers(spread, 1.3, scaleY),
                         800, 1.0);
    } else {
        drawCompositePicture(ctx, ids.passTarget, 1.0);
    }
    const double g = glowLevel(t, beat);
    // Red gets 0.3 × beat more than green and blue.
    addCompositeGlow(ctx, ids.glowTarget, g + 0.3 * beat, g, g);

    closeSceneFrame(fs, t);
}
