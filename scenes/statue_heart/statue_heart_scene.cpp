/*
 * Runs the frame of one scene: advanceFrame shapes and advances the local clock, steps the cloth
 * and hands over past the end, and render draws up to two scene passes into one target, then one
 * or two glow passes, then a composite on the window. Almost all timing is held in static
 * functions of the local time t, with u = t − 43.43 and T = t − 84.43, so every pose, level and
 * window is computed afresh from whatever time the clock holds, including a scrubbed one. The two
 * static pass callbacks forward to the instance in current and do nothing while it is null.
 */
#include "scenes/statue_heart/statue_heart_scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "math/easing.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/common/composite.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/glow_pass.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/scene_pass.h"

StatueHeartScene* StatueHeartScene::current = nullptr;

namespace {

constexpr double kPi = std::numbers::pi;

// Hands x and a fixed parameter of 1 to easeCurve by pointer; every eased ramp in this file goes
// through here.
double ease(double x) {
    const double p = 1.0;
    return easeCurve(&x, &p);
}

// One factor of the time shaping: a ramp clamp((t − start)·rate) that either raises the step
// linearly (1 + amount·r) or bumps it and lets it go again (1 + amount·sin(πr)).
struct ShapingFactor {
    double start;
    double rate;
    double amount;
    bool bump;
};
// Fifteen factors, applied in this order. Every start is at least 4, so before t = 4 every ramp is
// 0 and the step is unchanged. Bump entries return to 1 once their ramp reaches 1, because sin(π)
// = 0; linear entries keep their full amount after that.
constexpr ShapingFactor kShaping[] = {
    {4.0, 0.3, 0.044, false},    {4.0, 0.3, 0.036, false},  {9.8, 0.4, -0.18, false},
    {19.0, 0.4, 0.032, false},   {23.7, 0.2, -0.19, false}, {43.0, 0.25, 0.144, false},
    {39.5, 0.35, -0.2, true},    {46.9, 0.85, 0.07, true},  {52.0, 0.25, 0.074, false},
    {57.9, 0.85, 0.2, true},     {62.0, 0.85, 0.16, true},  {68.0, 0.85, -0.16, true},
    {61.0, 0.35, 0.1485, false}, {88.9, 0.69, 0.198, true}, {95.0, 0.35, -0.08, false},
};

// The step multiplied by each factor in turn.
double shapeStep(double dt, double t) {
    for (const ShapingFactor& f : kShaping) {
        // Example: the first entry at t = 6 gives r = clamp((6 − 4)·0.3) = 0.6, so that factor is
        // 1 + 0.044·0.6 = 1.0264.
        const double r = ramp(t, f.start, f.rate);
        dt *= f.bump ? 1.0 + f.amount * std::sin(kPi * r) : 1.0 + f.amount * r;
    }
    return dt;
}

// Is 0 before start, 1 at start + length/2, and 0 again from start + length on.
double bump(double t, double start, double length) {
    return std::sin(kPi * clamp01((t - start) / length));
}

// The field of view must stay a usable perspective angle whatever the time (scrubbing).
double usableFieldOfViewOffset(double offset) {
    // A non-finite offset falls back to the plain field of view rather than being clamped.
    if (!std::isfinite(offset)) return 0.0;
    return std::clamp(offset, -74.0, 104.0);
}

}  // namespace

StatueHeartScene::StatueHeartScene() {
    // The three vectors are zero with tag 1, so cameraCopy holds a defined pose before the first
    // render copies the context camera into it.
    const TaggedVec4 fresh{1, 0.0f, 0.0f, 0.0f};
    cameraCopy.setVectors(fresh, fresh, fresh);
    localTime = kStartTime;
}

void StatueHeartScene::firstPassCallback(EngineContext* ctx) {
    if (current != nullptr) current->drawFirstPass(ctx);
}

void StatueHeartScene::secondPassCallback(EngineContext* ctx) {
    if (current != nullptr) current->drawSecondPass(ctx);
}

// ---- Frame logic ----

double StatueHeartScene::timeShapingFactor(double t) {
    return shapeStep(1.0, t);
}

double StatueHeartScene::advanceRate(double t) {
    return 1.13 - 0.13 * ramp(t, 0.5, 0.3);
}

FrameStep StatueHeartScene::advanceFrame(double* dt, FrameState* fs) {
    // This comes first because the scrub step below reads debugX from this copy.
    copyDebugValues(fs, &frameStateCopy);
    // t is the time before this frame's advance. The 1.105 factor, the shaping and the advance
    // rate are all judged at that time.
    double t = localTime;
    if (t > kFasterAfter) *dt *= 1.105;
    // rawTime includes the 1.105 factor but not the shaping.
    rawTime += *dt;
    *dt = shapeStep(*dt, t);
    shapedDelta = *dt;
    // Example: at t = 0 with dt = 0.02, shaping leaves 0.02, and the rate of 1.13 moves localTime
    // by 0.0226.
    t += advanceRate(t) * *dt;
    localTime = t;
    // The hand-over returns before the solo count, the cloth and the frame counter, so none of
    // them changes on that frame.
    if (t > kHandsOverAfter) return handOver(fs, kSlot);
    // soloTime counts only while slot 3 (index kSlot − 1) reports finished == 1.
    if (fs->finished[kSlot - 1] == 1) soloTime += *dt;
    // clothActive is judged on the advanced, unscrubbed time, because the scrub below replaces
    // localTime only after this.
    clothActive = t > kClothAfter;
    if (fs->scrubMode != 0) localTime = frameStateCopy.debugX * kScrubFactor;
    if (clothActive) {
        // Two half steps cover the frame's shaped step.
        const double h = *dt * 0.5;
        cloth.stepFixed(kClothSprings, &h);
        cloth.stepFixed(kClothSprings, &h);
    }
    frameCounter += 1;
    // timeCopy takes the scrubbed time when scrubbing is on.
    timeCopy = localTime;
    return FrameStep::Draw;
}

void StatueHeartScene::setCameraKeys(EngineContext* ctx, double t, double dx, double dy,
                                     double dw) {
    // Of the three poses, only the last does not use t. With dx = dy = dw = 0 it puts the eye at
    // (0, 0, 10), looking at the origin with y up.
    ctx->setCamera(std::sin(t) * dx, 10.0 - 10.0 * dy, std::cos(t) * dx, 0.0, 0.0, 0.0, 0.0, 1.0,
                   0.0);
    ctx->setCamera(3.1 * dy * std::sin(dx), 0.0, 3.1 * dy * std::cos(dx), 0.0, 0.0, 0.0, 0.0, 1.0,
                   0.0);
    ctx->setCamera(2.0 * dx, 2.0 * dy, 10.0 + dw, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
}

double StatueHeartScene::zoomDip(double u) {
    // Outside its dips the pass runs at the plain field of view: what another scene left in
    // the context is not taken over.
    double f = 0.0;
    // The first dip is −30 just after u = 10 and −16.7 at u = 11. At u = 16 it snaps to 0. The
    // second dip is −50 at u = 22 and −25 at u = 23, and then it fades toward 0.
    if (u > 10.0) f = -30.0 / (0.8 * (u - 10.0) * (u - 10.0) + 1.0);
    if (u > 16.0) f = 0.0;
    if (u > 22.0) f = -50.0 / ((u - 22.0) * (u - 22.0) + 1.0);
    return f;
}

double StatueHeartScene::secondPassFieldOfView(double t) {
    const double u = t - kStatueHalfFrom;
    // a is the statue half's term: the dip, narrowed by up to a further 30 degrees as u eases from
    // 32 over about 3.3 s.
    const double a = zoomDip(u) - 30.0 * ease(ramp(u, 32.0, 0.3));
    // z is the zoom term, and each later branch replaces it. Up to t = 10: at t = 8,
    // 10·(2·0.5)^1.1 = 10. Between 10 and 40: 15/(3.1·(t − 10) + 1), which is 3.66 at t = 11.
    double z = 10.0 * std::pow(std::max(t - 6.0, 0.0) * 0.5, 1.1);
    if (t > 10.0) z = 15.0 / (3.1 * (t - 10.0) + 1.0);
    if (t > 40.0) z = 67.5 / (0.4 * (t - 40.0) + 1.0) * (1.0 - ease(ramp(t, 41.0, 0.25)));
    // An extra wide angle of up to 56, eased away while t runs from −2.5 to 2.3.
    z += 56.0 * (1.0 - ease(clamp01((t + 2.5) / 4.8)));
    if (t > 4.16) z -= 40.0 * dampedSine(ramp(t, 4.16, 0.3), 2.0, 5.0);
    // A larger z subtracts more and narrows the view; the sum is then kept finite and in range.
    return usableFieldOfViewOffset(a - z);
}

double StatueHeartScene::cutFlash(double t) {
    // The later thresholds overwrite f, so only the most recent cut counts. A rate of 1.5 brings f
    // back to 1 in 0.67 s. Example: t = 10.3 gives 0.45.
    double f = 1.0;
    if (t >= 10.0) f = ramp(t, 10.0, 1.5);
    if (t >= 18.0) f = ramp(t, 18.0, 1.5);
    if (t >= 24.0) f = ramp(t, 24.0, 1.5);
    if (t >= 40.0) f = ramp(t, 40.0, 1.0);
    const double u = t - kStatueHalfFrom;
    // These are statue-half cuts, at t = 53.43, 59.43, 65.43, 71.43 and 93.43.
    for (double cut : {10.0, 16.0, 22.0, 28.0, 50.0})
        if (u >= cut) f = ramp(u, cut, 1.0);
    return f;
}

double StatueHeartScene::radialBlurStep(double t) {
    const double z =
        clamp01(2.0 * bump(t, 2.8, 1.0 / 0.3125) + 2.0 * bump(t, 13.5, 2.1) + bump(t, 78.9, 1.3) +
                1.8 * bump(t, 76.8, 1.2) + 1.3 * bump(t, 24.0, 1.1));
    double step = 0.008 * z;
    if (t > 21.0) step *= 1.2;
    return std::clamp(step, -0.9, 0.9);
}

CameraPose StatueHeartScene::heartHalfCamera(double t) {
    CameraPose pose;
    // At t = 0 the angle is 7.2 and rise is 2, so the eye is at height −14 looking at height −7.4.
    // The up vector leans 0.4 along z.
    const double a = 0.1 * (t + 4.0) + 6.8;
    const double rise = 0.5 * (t + 4.0);
    // Rising from below along the chains toward the heart.
    pose.set(7.0 * std::sin(a), rise - 16.0, 7.0 * std::cos(a), 0.0, rise - 9.4, 0.0, 0.0, 1.0,
             0.4);
    // Each later time section replaces the whole pose. Nothing carries over except through the
    // blend after t = 24.
    if (t > 10.0) {
        // Close on the heart, circling slowly.
        const double m = t - 10.0;
        const double b = 0.4 + 0.12 * m;
        pose.set(9.5 * std::sin(b), 1.0 + 0.25 * m, 9.5 * std::cos(b), 0.0, 1.6 + 0.05 * m, 0.3,
                 0.0, 1.0, 0.0);
    }
    if (t > 18.0) {
        // The rock falls away; the gaze climbs with the vessels.
        const double m = t - 18.0;
        const double b = 2.2 + 0.1 * m;
        const double r = 11.0 - 0.2 * m;
        pose.set(r * std::sin(b), 2.5 + 0.35 * m, r * std::cos(b), 0.0, 2.2 + 0.5 * m, 0.3, 0.0,
                 1.0, 0.0);
    }
    if (t > 24.0) {
        // A long orbit that eases from near the heart up and out over its vessels.
        const double m = t - 24.0;
        const double b = 3.0 + 0.08 * m;
        CameraPose near, far;
        near.set(12.0 * std::sin(b), 4.0 + 0.3 * m, 12.0 * std::cos(b), 0.0, 3.5 + 0.2 * m, 0.0,
                 0.0, 1.0, 0.0);
        far.set(19.0 * std::sin(b + 0.5), 15.0, 19.0 * std::cos(b + 0.5), 0.0, 7.5, 0.0, 0.0, 1.0,
                0.0);
        // The weight starts at m = 4 (t = 28) and reaches 1 at m = 12.33 (t = 36.33).
        pose.blend(ease(ramp(m, 4.0, 0.12)), near, far);
    }
    if (t > 40.0) {
        // Far out in front, where the narrow zoom finds the heart and lets it go.
        const double m = t - 40.0;
        pose.set(2.5 + 0.4 * m, 3.5 + 0.1 * m, 30.0 - 0.6 * m, 0.0, 2.0, 0.3, 0.0, 1.0, 0.0);
    }
    return pose;
}

TaggedVec4 StatueHeartScene::clockFaceCentre() {
    // 8.14 units from (-10, 3.6, -2.5), on the side away from where the camera comes to look
    // at it.
    TaggedVec4 direction = makeVec(-0.8f, -0.39f, 0.47f);
    direction.normalize();
    // The tag is set after normalize, so the direction carries tag 1 whatever normalize leaves in
    // it.
    direction.tag = 1;
    return makeVec(-10.0f, 3.6f, -2.5f) + direction * 8.14f;
}

CameraPose StatueHeartScene::statueHalfCamera(double u) {
    // The later branches override only some components. For example, after u = 16 the eye's x
    // still follows 0.52·(u − 10) + 4.7 from the u > 10 branch, and after u = 22 ey and cy keep
    // the u > 16 slopes.
    double ex = 0.0, ey = 0.5 * u - 2.7, ez = 10.4 - 0.2 * u;
    double cx = 0.0, cy = 0.5 * u - 2.7, cz = 0.0;
    double ux = 0.0, uy = 1.0, uz = 0.0;
    if (u > 10.0) {
        const double m = u - 10.0;
        ex = 0.52 * m + 4.7, ey = 4.6, ez = 5.9 - 0.2 * m;
        cx = 0.428 * m + 4.7, cy = 4.2, cz = 0.0;
        ux = -0.04 * m, uy = 1.0, uz = 0.0;
    }
    if (u > 16.0) {
        const double m = u - 16.0;
        ey = 0.9 * m - 1.4;
        ez = 4.8 - 0.14 * m;
        cx = 0.1 * u - 7.2 - 0.1 * m;
        cy = 0.97 * m - 1.4;
        ux = 0.03 * m, uy = 1.0, uz = 0.0;
    }
    if (u > 22.0) {
        const double m = u - 22.0;
        ez = 0.05 * m + 4.0;
        cx = 0.2 * m;
        ux = -0.02 * m, uy = 1.0, uz = 0.0;
    }
    CameraPose pose;
    pose.set(ex, ey, ez, cx, cy, cz, ux, uy, uz);
    if (u > 28.0) {
        const double l = u - 28.0;
        const double m = l - 5.0;
        // w is 0 until l = 2 and then grows quadratically. It lowers the eye, moves it back along
        // z and tilts the up vector.
        const double w = std::max(l - 2.0, 0.0) * std::max(l - 2.0, 0.0);
        pose.set(9.0 * std::sin(0.48 * m) + 7.0, 2.0 * std::cos(0.44 * m) + 3.4 - 0.42 * w,
                 0.3 * w + 5.2, 1.8, 1.2, -26.0, 0.2 * std::sin(0.2 * l), 1.0, -0.002 * w);
        // Down to the old hand and the clock in its palm, then away to the clock's face in
        // the sky, drifting slowly toward it.
        CameraPose hand;
        hand.set(3.3, 2.4, -2.0, 1.2, 0.7, -7.0, 0.0, 1.0, 0.0);
        // The hand weight runs from l = 4.6 to 7.46 and the sky weight from l = 6.9 to 11.45, so
        // the two blends overlap.
        pose.blend(ease(ramp(l, 4.6, 0.35)), pose, hand);
        const double drift = std::max(l - 10.0, 0.0);
        const TaggedVec4 face = clockFaceCentre();
        CameraPose sky;
        // The sky eye is the hand eye shifted by (−9.2, 3.2, −2.9), then backed off further for
        // each second after l = 10.
        sky.set(3.3 - 9.2 - 0.1 * drift, 2.4 + 3.2 - 0.05 * drift, -2.0 - 2.9 - 0.25 * drift,
                face.x, face.y, face.z, 0.0, 1.0, 0.0);
        pose.blend(ease(ramp(l, 6.9, 0.22)), pose, sky);
    }
    return pose;
}

CameraPose StatueHeartScene::statueHalfLight(const CameraPose& camera, double u) {
    // Target and up stay the camera's; only the eye moves. Example: at u = 0 the light sits 4
    // above the camera, at twice its z.
    CameraPose light = camera;
    light.eye.x = float(camera.eye.x + 8.0 * std::sin(u));
    light.eye.y = float(camera.eye.y + 4.0 * std::cos(u));
    light.eye.z = float(camera.eye.z * 2.0);
    return light;
}

CameraPose StatueHeartScene::closingCamera(double T) {
    CameraPose pose;
    // e eases while T runs from −0.8 to 9.2, and it lifts both the eye and the target toward z =
    // 44. Up is z here, not y.
    const double e = ease(clamp01((T + 0.8) * 0.1));
    const double r = 2.0 * e + 17.0;
    pose.set(r * std::sin(6.12 + 0.1 * T), r * std::cos(6.2 + 0.1 * T), 44.0 * e, 0.0, 0.0,
             12.6 * (1.0 - 1.4 * e) + 44.0 * e, 0.0, 0.0, 1.0);
    if (T > 9.0) {
        // Past T = 9 the pose is replaced outright: radius 7 just after T = 9, growing 3 per
        // second, at a fixed height of 40.
        const double r2 = 3.0 * (T - 8.0) + 4.0;
        pose.set(r2 * std::sin(6.12 - 0.02 * T), r2 * std::cos(6.2 - 0.02 * T), 40.0, 0.0, 0.0,
                 43.0, 0.0, 0.0, 1.0);
    }
    return pose;
}

double StatueHeartScene::statueAlphaReference(double u) {
    // Worked values: 1 for u ≤ 0.2, 0.5 from u = 0.7 to 4, 0 at u = 9, −0.5 from u = 14 to 28,
    // then rising to 0.48 at u = 34.25.
    return 0.5 - 0.5 * ramp(u, 0.2, 2.0) + 0.5 - ramp(u, 4.0, 0.1) + 0.98 * ramp(u, 28.0, 0.16);
}

double StatueHeartScene::sunBrightness(double T, double t) {
    const double a = clamp01(0.6 * T);
    const double m = ramp(T, 15.0, 0.34);
    // The flicker lies in [0, 1] and is scaled by m, so the sun flickers only while it fades. At m
    // = 1 the result lies between −0.5 and 0.
    const double flicker = std::pow(std::fabs(std::sin(17.9 * t) * std::sin(23.7 * t)), 4.0);
    return (a - m) - 0.5 * m * flicker;
}

// ---- Windows, levels and motions ----

bool StatueHeartScene::clockShows(double u, int part) {
    switch (part) {
        case 0:
            return u < 45.0;
        case 1:
            return u < 44.7;
        default:
            return u < 44.6;
    }
}

double StatueHeartScene::buildUp(double x) {
    // 1 up to x = 1 and 0 from x = 6.
    return 1.0 - ramp(x, 1.0, 0.2);
}

StatueHeartScene::OldHandLook StatueHeartScene::oldHandLook(double u) {
    // Hand share rises from u = 32.8 to 33.3 and falls from u = 42 to 44.5. Other share falls from
    // u = 45 to 46.25. Grey falls from u = 41.5 to 44.83.
    return {(1.0 - ramp(u, 42.0, 0.4)) * ramp(u, 32.8, 2.0), 1.0 - ramp(u, 45.0, 0.8),
            1.0 - ramp(u, 41.5, 0.3)};
}

double StatueHeartScene::oldHandDepth(double u) {
    // −6.8 until u = 34, and −7.2 from u = 36.5.
    return (1.0 - ramp(u, 34.0, 0.4)) * 0.4 - 7.2;
}

double StatueHeartScene::clockTurn(double u, bool small) {
    return (small ? -12.0 : -2.0) * u;
}

double StatueHeartScene::rockHeartLevel(double u) {
    // Just before the window closes at u = 43.07, the level has only dropped to 0.93.
    return rockHeartShows(u) ? 1.0 - ramp(u, 43.0, 1.0) : 0.0;
}

double StatueHeartScene::clockFaceLevel(double u) {
    const double shown = ease(ramp(u, 36.5, 0.35));
    // While shown is near 0, the flicker can subtract up to 3.3, so the level is often negative.
    // Once shown reaches 1, the flicker takes at most 0.3 off.
    return shown - std::fabs(std::sin(5.0 * u)) * (1.1 - shown) * 3.0;
}

double StatueHeartScene::closingFade(double u) {
    return ease(ramp(u, 40.0, 0.18));
}

double StatueHeartScene::skyLevel(double T) {
    // 0 until T = 3, 1 from T = 6.33 to 14, and 0 again from T = 17.33.
    return ramp(T, 3.0, 0.3) - ramp(T, 14.0, 0.3);
}

double StatueHeartScene::rayLevel(double T) {
    return ramp(T, 2.0, 0.6) - ramp(T, 14.0, 0.4);
}

double StatueHeartScene::rayAngle(int ray, double T) {
    // Rays sit π/4 apart and the whole fan turns 0.05 rad per second.
    return 0.05 * T + ray * kPi / 4.0;
}

double StatueHeartScene::rayReach(double T) {
    return 155.0 * ease(rayLevel(T));
}

double StatueHeartScene::mosqueGrowth(double T) {
    return clamp01(3.0 * T);
}

double StatueHeartScene::spireSwing(double T) {
    return 30.0 * std::sin(2.0 * T);
}

double StatueHeartScene::crescentSwing(double T) {
    // Same frequency as the spire, with a smaller swing, lagging by 0.35 rad.
    return 19.0 * std::sin(2.0 * T - 0.35);
}

TaggedVec4 StatueHeartScene::treeHeading(int tree, double T) {
    return makeVec(0.0f, float(0.05 * std::sin(0.2 * tree + T)), 1.0f);
}

double StatueHeartScene::clothSweep(double t) {
    // 0 until t = 98.43, then it grows 0.6 more negative each second.
    return -0.6 * std::max(t - 98.43, 0.0);
}

double StatueHeartScene::pictureLevel(double t) {
    const double f = cutFlash(t);
    // Squaring the flash deepens each cut: a flash of 0.5 gives 0.25. The first factor reaches 1
    // at t = −2.17.
    return clamp01((t + 2.5) * 3.0) * f * f;
}

double StatueHeartScene::firstGlowLevel(double t) {
    return clamp01(0.6 * t) * cutFlash(t);
}

double StatueHeartScene::secondGlowLevel(double t) {
    // Rises from t = 22 to 28.67, then falls over the 5 s after the statue half begins.
    return ramp(t, 22.0, 0.15) * (1.0 - ramp(t, kStatueHalfFrom, 0.2));
}

void StatueHeartScene::seedFrame() {
    // A fixed seed, so every frame's random draws come out the same.
    seedRandom(11434);
}

// ---- Frame ----

void StatueHeartScene::render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) {
    double t = 0.0;
    // Any result other than Draw, such as the hand-over, ends the frame before anything is drawn.
    if (openSceneFrame(this, kSlot, dt, ctx, fs, &t) != FrameStep::Draw) return;

    seedFrame();
    // Until 2 s the previous scene's picture stays under this one's.
    beginScenePicture(ctx, rc, 0.01, 200.0, t > 2.0 ? kColourAndDepth : 0);

    // This is the context camera as it stood before setCameraKeys changed it.
    cameraCopy = ctx->camera;
    setCameraKeys(ctx, t, frameStateCopy.debugX, frameStateCopy.debugY, frameStateCopy.wheel);
    // The closing pass gets ctx->camera by pointer, so this saved pose is restored before the main
    // pass runs.
    const CameraPose passCamera = ctx->camera;

    ctx->fieldOfViewOffset = 0.0;
    if (closingPassRuns(t)) {
        // Both passes render into passTarget. Between 83.43 and 93.43 both run, the closing pass
        // first.
        renderScenePass(ctx, rc, 0, &StatueHeartScene::firstPassCallback, 0, 16, 0, &ctx->camera,
                        &ctx->lightPose, true, 800, ids.passTarget);
    }
    ctx->camera = passCamera;
    ctx->fieldOfViewOffset = secondPassFieldOfView(t);
    if (mainPassRuns(t)) {
        renderScenePass(ctx, rc, 0, &StatueHeartScene::secondPassCallback, 0, 16, 0, &ctx->camera,
                        &ctx->lightPose, true, 800, ids.passTarget);
    }

    ctx->quadResolution = 800;
    ctx->fieldOfViewOffset = 0.0;
    // The first glow is rendered from passTarget, and it is drawn below under the same t > −1.5
    // condition.
    if (t > -1.5)
        renderGlowPass(ctx, rc, ids.passTarget, ids.glowTarget, 128, 0.8, 3, ids.blurProgram);
    ctx->quadResolution = 512;
    // The second glow blurs the first glow's target again, at the lower resolution, only during
    // the heart half after t = 18.
    if (t > 18.0 && t < kHeartHalfBefore)
        renderGlowPass(ctx, rc, ids.glowTarget, ids.secondGlowTarget, 128, 0.8, 2,
                       ids.secondBlurProgram);

    // Composite on the window.
    const double r = windowAspectCorrection();
    beginWindowComposite(ctx, rc);

    // The main layer: over the previous scene's picture until it finishes, opaque after.
    if (fs->finished[kSlot - 1] != 0) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE);
    }
    const double c = pictureLevel(t);
    const double step = radialBlurStep(t);
    const double angle = 0.0;
    if (step > 0.0001) {
        // A radial blur: six copies, each a little larger, added together.
        bindTableTexture(ctx, ids.passTarget);
        glEnable(GL_TEXTURE_2D);
        for (int k = 0; k < 6; ++k) {
            // Each copy carries c/6, so the six sum to c. Example: a step of 0.008 makes the sixth
            // copy 1.04 times the first's size.
            glColor3d(c / 6.0, c / 6.0, c / 6.0);
            const double sx = 1.3 * (1.0 + k * step), sy = r * 1.3 * (1.0 + k * step);
            glPushMatrix();
            drawScreenCopyBillboard(800, &angle, &sx, &sy);
            glPopMatrix();
            // Only the first copy uses the blend mode chosen above; the rest are added on top of
            // it.
            if (k == 0) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE);
            }
        }
    } else {
        drawCompositePicture(ctx, ids.passTarget, c);
    }

    // The glows: the first one tinted warm.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    const double sx = 1.3, sy = r * 1.3;
    bindTableTexture(ctx, ids.glowTarget);
    glPushMatrix();
    const double g = firstGlowLevel(t);
    // Additive, tinted warm, scaled by the first glow level.
    glColor3d(0.23 * g, 0.21 * g, 0.2 * g);
    if (t > -1.5) drawBillboard(&angle, &sx, &sy);
    glPopMatrix();
    const double h = secondGlowLevel(t);
    // Skipped when the level is negligible.
    if (h > 0.001) addCompositeGlow(ctx, ids.secondGlowTarget, 0.2 * h);

    closeSceneFrame(fs, t);
}
