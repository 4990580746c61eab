/*
 * Drives the faces scene: advanceFrame moves localTime on each frame (shaped, or set directly
 * while scrubbing), and render turns that clock into a camera, a light and a field-of-view change,
 * renders the scene through drawCallback into the pass target, and builds the window picture and
 * glow from it. Most other members are pure functions of the clock. Many of them reseed the shared
 * generator with a fixed seed before drawing from it, so their random layouts come out the same on
 * every frame. init must run first: it loads the textures, programs, meshes and videos, traces the
 * outlines and fills the random table that the drawing reads.
 */
#include "scenes/faces_video/faces_video_scene.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "math/easing.h"
#include "math/random.h"
#include "platform/message_box.h"
#include "resources/engine_context.h"
#include "scenes/common/composite.h"
#include "scenes/common/spread_composite.h"
#include "scenes/faces_video/faces_video_assets.h"
#include "scenes/faces_video/outline_generations.h"
#include "scenes/scene_frame.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/glow_pass.h"
#include "toolkit/render/pass_sizes.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/scene_pass.h"
#include "toolkit/render/shadow_mesh.h"

// The object drawCallback forwards to; while it is null the callback draws nothing.
FacesVideoScene* FacesVideoScene::current = nullptr;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kGlowSide = 128;   // pixels
constexpr int kSpareSide = 512;  // pixels
constexpr int kDepthSide = 16;   // texels of the head's depth texture

// easeCurve takes its arguments by pointer, so this wrapper hands it copies and lets callers pass
// plain values.
double ease(double x, double p) {
    return easeCurve(&x, &p);
}

// x³ + 1, kept at least 0.05 away from zero: the camera divides by it, and scrubbing or a time
// jump can put the clock where it vanishes.
double cubeTerm(double x) {
    constexpr double kSmallest = 0.05;
    const double d = x * x * x + 1.0;
    // For example x = −1 gives d = 0 and returns 0.05, and x = −1.01 gives d ≈ −0.03 and returns
    // −0.05. A NaN passes through unchanged.
    if (std::fabs(d) >= kSmallest || std::isnan(d)) return d;
    return d < 0.0 ? -kSmallest : kSmallest;
}

// Lets a pose be built in one expression; the nine values reach CameraPose::set in the same order.
CameraPose pose(double ex, double ey, double ez, double cx, double cy, double cz, double ux,
                double uy, double uz) {
    CameraPose p;
    p.set(ex, ey, ez, cx, cy, cz, ux, uy, uz);
    return p;
}

}  // namespace

FacesVideoScene::FacesVideoScene() {
    // All three vectors start with zero x, y and z.
    savedCamera.setVectors(TaggedVec4{1, 0.0f, 0.0f, 0.0f}, TaggedVec4{1, 0.0f, 0.0f, 0.0f},
                           TaggedVec4{1, 0.0f, 0.0f, 0.0f});
}

// renderScenePass takes a plain function pointer, so this static member is what gets passed, and
// it reaches the scene through current.
void FacesVideoScene::drawCallback(EngineContext* ctx) {
    if (current != nullptr) current->draw(ctx);
}

// ---- Frame logic ----

FrameStep FacesVideoScene::advanceFrame(double* dt, FrameState* fs) {
    // The debug values are copied before any early return, so the copy is fresh even on the frame
    // that hands over.
    copyDebugValues(fs, &frameStateCopy);
    // Past the hand-over time the clock stops, and neither dt nor the frame counter changes.
    if (localTime > kHandsOverAt) return handOver(fs, kSlot);
    *dt = shapeStep(localTime, *dt);
    if (fs->scrubMode != 0) {
        // Scrubbing ignores dt completely and puts the clock where the debug slider points.
        localTime = frameStateCopy.debugX * kScrubFactor;
    } else {
        localTime += *dt;
    }
    frameCounter += 1;
    return FrameStep::Draw;
}

double FacesVideoScene::shapeStep(double t, double dt) {
    // Before 8 s the step is 0.7 of real time. Between 8 and 12 s it is 0.7 times the ramped
    // factor. At exactly t = 8 none of the first three factors apply.
    if (t < 8.0) dt *= 0.7;
    if (t > 8.0) dt *= 0.94 + 0.098 * ramp(t, 12.0, 0.176);
    if (t > 8.0 && t < 12.0) dt *= 0.7;
    // A last slowdown of up to 11 %, ramped in from t = 30.
    return dt * (1.0 - 0.11 * ramp(t, 30.0, 0.1));
}

CameraPose FacesVideoScene::cameraAt(double t, bool openingFinished) {
    if (!openingFinished) {
        // While the desert plays: a slow pan past the head, never shown.
        const double y = (t / 6.0 - 4.0) * 10.0;
        // At t = 0 this gives y = −40, eye (28, −40, −3), centre (−100, 20, 0) and up (1, 0, 1).
        return pose(28.0, y, -3.0, -100.0, y + 60.0, 0.0, 1.0 - 0.1 * t, 0.0, 1.0);
    }
    if (t < 12.0) {
        // Swinging round the head from below, the distance closing in.
        const double a = (t - 8.0) * 0.2 - 3.3 - 4.0 / cubeTerm(t - 7.0);
        // The radius closes from 55 at t = 6 to about 19.4 at t = 8 (cubeTerm 9) and about 15.2 at
        // t = 12 (cubeTerm 217).
        const double radius = 40.0 / cubeTerm(t - 6.0) + 15.0;
        const double h = t - 9.0;
        return pose(radius * std::sin(a), 15.0 * std::cos(a) + 1.0, 0.1 * h * h - 4.9, 0.0, 0.0,
                    4.0 - 0.3 * h * h, 0.6 - 0.3 * (t - 8.0), 0.0, 1.0);
    }
    // u runs from 1 at t = 12 down to 0 at t = 16, and keeps falling below zero after that.
    const double u = 1.0 - (t - 12.0) * 0.25;
    CameraPose camera =
        pose(2.0 - 1.3 * u, 10.0 * u - 15.0, 5.0 / cubeTerm(t - 11.0) + 2.8 * u - 4.0, -6.0, 10.0,
             25.2 * u + 3.0, 0.0, 0.3 * u, 1.0);

    // Circling the head at eye height, the gaze sinking from the crown to the middle.
    const double g = -2.6 - 0.14 * t;
    const CameraPose circling = pose(15.0 * std::sin(g), 15.0 * std::cos(g), 9.0, 0.0, 0.0,
                                     10.0 - 5.0 * ease(ramp(t, 19.0, 0.2), 1.0), 0.0, 0.0, 1.0);
    // Each blend below mixes the camera built so far with a new pose. Its weight is an eased ramp,
    // so the later stages take over in turn: the circling from 14.6 s, the view from below from 22
    // s and the fall from 31 s.
    camera.blend(ease(ramp(t, 14.6, 0.15), 1.0), camera, circling);

    // Sinking below the head and looking up at it, the view turning over.
    const double h = -2.5 * ease(ramp(t, 24.0, 0.16), 1.0);
    const double f = kPi * ease(ramp(t, 21.0, 0.13), 2.0);
    // Until t = 21.8 the denominator is 1 and the gaze is at −14.8. After that it climbs toward
    // 15.2.
    const double lookUp = 15.2 - 30.0 / (0.4 * std::pow(std::max(t - 21.8, 0.0), 1.3) + 1.0);
    const CameraPose below = pose(0.3 * h * std::sin(0.5 * t), h, 3.0 - (t - 22.0) + 0.6 - 0.8, 0.0,
                                  0.0, lookUp, std::sin(f), -std::cos(f), 0.0);
    camera.blend(ease(ramp(t, 22.0, 0.23), 1.0), camera, below);

    // Falling away under the sky.
    const double j = std::max(t - 31.0, 0.0);
    const CameraPose falling = pose(0.0, -j - 6.0, -10.5, 0.0, -5.0 * j - 5.0, 40.0, 0.0, 1.0, 0.0);
    camera.blend(ease(ramp(t, 31.0, 0.3), 1.0), camera, falling);
    return camera;
}

CameraPose FacesVideoScene::lightPoseAt(double t, const CameraPose& camera) {
    // Only eye, centre and up are reset on the copy, so everything else the camera pose holds
    // carries over to the light.
    CameraPose light = camera;
    double a = 4.0 - 0.15 * t;
    double radius = 80.0, height = 60.0;
    if (t > 12.0) {
        // The light jumps at t = 12: the angle goes from 2.2 to −3.4, and the orbit shrinks from
        // radius 80 at height 60 to radius 20 at height 40.
        a = 2.0 - 0.45 * t;
        radius = 20.0;
        height = 40.0;
    }
    light.set(radius * std::sin(a), radius * std::cos(a), height, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0);
    return light;
}

double FacesVideoScene::fieldOfViewChange(double t) {
    double d = 5.0 - 14.0 * ramp(t, 33.0, 0.05);
    // The early zoom grows with t. A clock scrubbed to t = −30 would add 90 degrees here, which is
    // why the result is clamped.
    if (t < 8.0) d -= 3.0 * t;
    if (t <= 12.0) d += 16.0 * (-2.0 * ease(ramp(t, 9.9, 0.4), 1.0));
    // Scrubbed far below zero the first zoom term would open the angle past 180 degrees.
    return std::isnan(d) ? 0.0 : std::clamp(d, -74.0, 104.0);
}

double FacesVideoScene::pictureLevel(double t, uint8_t openingFinished) {
    double p = 1.0;
    // Only a flag of exactly 1 selects the first fade. From t = 12 on, the second ramp replaces it
    // whatever the flag.
    if (openingFinished == 1) p = ramp(t, 8.0, 1.5);
    if (t >= 12.0) p = ramp(t, 12.0, 1.5);
    return p;
}

double FacesVideoScene::spreadAmount(double t) {
    // Each bump is half a sine over its own window: 7.3–9.3 s, 12–13 s, 23.3–25.8 s and 49.7–52.1
    // s. Their sum times 1.3 is clamped to 1, so the spread never exceeds 0.01.
    const auto bump = [](double x) { return std::sin(kPi * clamp01(x)); };
    return 0.01 * clamp01(1.3 * (bump((t - 7.3) * 0.5) + bump(t - 12.0) + bump((t - 23.3) * 0.4) +
                                 bump((t - 49.7) * 0.4166666666666667)));
}

double FacesVideoScene::glowLevel(double t) {
    // The swell rises from 0 at t = 25.1 to 1 at t = 26.35 and then holds, because the clamp stops
    // at half a period. The result therefore stays between 0.5 and 0.9.
    const double swell = std::sin(kPi * std::clamp((t - 25.1) * 0.4, 0.0, 0.5));
    return 0.4 * clamp01(swell - ramp(t, 27.0, 0.4)) + 0.5;
}

double FacesVideoScene::glowTrailAlpha(double t) {
    return 0.7 + 0.3 * ramp(t, 55.0, 0.1);
}

int FacesVideoScene::face2FrameIndex(double t, int frameCount) {
    // With fewer than two frames the modulo below would divide by zero.
    if (!(t > 25.0 && t < 32.9) || frameCount < 2) return -1;
    // 27 frames per second from 25.5 s; for example t = 26 gives step 13.
    const int step = static_cast<int>(std::max(0.0, t - 25.5) * 27.0);
    return step % (frameCount - 1);
}

int FacesVideoScene::face1FrameIndex(double t2, int frameCount) {
    if (frameCount < 2) return -1;
    const double step = std::max(0.0, t2 - 20.0) * 30.0;
    // A scrubbed clock can run far ahead; past this the index means nothing anyway.
    if (!(step < 1.0e9)) return -1;
    // The index wraps over frameCount − 1 frames. An index of 0 also returns −1, so frame 0 is
    // never fetched, and fetchVideoFrame then leaves the texture as it was.
    const int index = static_cast<int>(step) % (frameCount - 1);
    return index > 0 ? index : -1;
}

void FacesVideoScene::prepareLogoPaths(std::vector<SplinePath>* paths) {
    for (SplinePath& path : *paths) {
        path.closed = true;
        // Paths of 30 points or fewer keep their traced points. Longer ones go through
        // resampleByArcLength twice, with 45 and then with 100.
        if (path.count > 30) {
            path.resampleByArcLength(45, 3);
            path.resampleByArcLength(100, 3);
        }
    }
}

void FacesVideoScene::prepareFigurePaths(std::vector<SplinePath>* paths, SplinePath* first,
                                         SplinePath* second) {
    // Closing the paths first means both copies taken below are closed as well.
    for (SplinePath& path : *paths) path.closed = true;
    if (!paths->empty()) {
        // The two copies are taken before the resampling below, so they keep the first path's
        // traced points.
        first->assign(paths->front());
        second->assign(*first);
    }
    for (SplinePath& path : *paths) {
        path.closed = true;
        if (path.count > 20) {
            path.resampleByArcLength(155, 3);
            path.resampleByArcLength(350, 3);
        } else {
            // Short paths are emptied rather than erased, so the indices of the others stay the
            // same.
            path.count = 0;
        }
    }
}

void FacesVideoScene::fillRandomTable() {
    seedRandom(kRandomSeed);
    // A fixed seed and a fixed number of discarded draws make the table identical on every run.
    // The paper drawing reads it modulo its size and falls back to 0.5 while it is empty.
    for (int i = 0; i < kRandomDiscarded; ++i) randomUnit();
    randomTable.resize(kRandomCount);
    for (double& value : randomTable) value = randomUnit();
}

FacesVideoScene::HeadTerms FacesVideoScene::headTerms(double t) {
    HeadTerms h;
    h.fade = 1.0 - ramp(t, 22.5, 0.5);
    h.wobble1 = 0.1 * h.fade * std::sin(3.0 * t - 0.5);
    h.wobble2 = 0.1 * h.fade * std::sin(3.0 * t);
    // The opening level: for example t = 10 gives 1.3 × clamp01(3) = 1.3, times clamp01(2) = 1, so
    // 1.3.
    double o = 1.3 * clamp01(0.3 * t);
    if (t > 8.0) o *= clamp01(t - 8.0);
    if (t > 12.0) o *= clamp01(2.0 * (t - 12.0));
    // Reseeding and discarding here gives the same 32 draws on every call, so the noise depends
    // only on t.
    seedRandom(32300);
    for (int i = 0; i < 1000; ++i) randomUnit();
    double n = 0.0;
    for (int i = 0; i < 16; ++i) {
        const double r1 = randomUnit();
        const double r2 = randomUnit();
        // The sixteen terms sum to between −8 and 8. The clamp below keeps only 0 to 4.
        n += 0.5 * std::sin(2.0 * kPi * r2 + 2.4 * r1 * t);
    }
    h.noise = std::clamp(n, 0.0, 4.0);
    h.level = o + 0.25 * (std::clamp((t - 25.0) * 0.4, 0.0, 2.0) + h.noise);
    return h;
}

double FacesVideoScene::shellFraction(double t) {
    if (t > 25.0) return 0.4;
    // For t ≤ 25 the first term is always 0, because t − 28 is negative, so only the ramp decides.
    return std::clamp((t - 28.0) * 0.1, 0.0, 0.7) + 1.0 - ramp(t, 8.0, 0.17);
}

bool FacesVideoScene::shellDrawn(double t) {
    return shellFraction(t) > 0.0 || t > 25.0;
}

FacesVideoScene::Lift FacesVideoScene::partLift(double t) {
    double s = ramp(t, 21.5, 0.17);
    // s tops out at 1.02, plus 0.02, which makes 1.04.
    if (s > 1.0) s = 1.02;
    if (s > 0.001) s += 0.02;
    Lift lift;
    // For example s = 0.52 gives 0.48⁷ ≈ 0.006 and raw ≈ 4.97. At s = 1.04 the power is a tiny
    // negative number, so raw is just over 5.
    lift.raw = (1.0 - std::pow(1.0 - s, 7.0)) * 5.0;
    double l = lift.raw;
    // shaped follows raw up to 0.3, then falls 1.3 per unit beyond that, and it is floored at zero
    // once raw reaches about 0.53. This gives a short bump instead of a rise.
    if (l > 0.3) l = 0.3 - 1.3 * (l - 0.3);
    lift.shaped = std::max(l, 0.0);
    return lift;
}

FacesVideoScene::HeadLayers FacesVideoScene::headLayersAt(double t) {
    HeadLayers l;
    l.face = t < 26.35;
    l.head = t < 34.8;
    l.shell = shellDrawn(t) && t < 34.3;
    l.echoes = t > 18.0 && t < 25.0;
    l.cap = t < 32.5;
    l.points = t > 21.2 && t < 31.0;
    l.drops = t < 29.0;
    return l;
}

std::array<double, FacesVideoScene::kEchoes> FacesVideoScene::echoHeights(double t) {
    // The fixed seed keeps each echo's delay and rate the same from frame to frame.
    seedRandom(34234);
    for (int i = 0; i < 1000; ++i) randomUnit();
    const double lift = partLift(t).raw;
    std::array<double, kEchoes> heights{};
    for (double& z : heights) {
        const double delay = 0.2 * randomUnit();
        const double rate = 0.1 * randomUnit() + 0.2;
        double q = clamp01((t - 16.5 - delay) * rate);
        // Above 0.85 the echo snaps to its final height.
        if (q > 0.85) q = 1.0;
        z = 20.0 - 20.0 * ease(q, 2.0) + lift;
    }
    return heights;
}

FacesVideoScene::Speck FacesVideoScene::headPointAt(double t, int j, float raised, double wobble1,
                                                    double wobble2, double speedDraw) {
    const double run = std::max(t - 21.0, 0.0);
    const double speed = std::pow(1.14 * speedDraw, 8.0);
    Speck s;
    // The fall starts at t = 21 and grows with the square of the run. speedDraw is raised to the
    // eighth power, so small differences in it spread the fall speeds widely.
    s.z = raised + wobble1 + wobble2 - run * run * speed;
    // Each point shrinks from 0.1 to 0 over about 3.3 s after t = 25. Each later point starts
    // 0.00375 s later.
    s.size = 0.1 * (1.0 - clamp01(0.3 * (t - 25.0 - 0.00375 * j)));
    return s;
}

FacesVideoScene::Speck FacesVideoScene::dropAt(double t, int j, float raised, double wobble1,
                                               double wobble2, double speedDraw, double turnDraw) {
    constexpr float kRaise = 2.2f;  // the head points' raise, taken off again
    const double run = std::max(t - 20.7, 0.0);
    const double speed = std::pow(1.21 * speedDraw, 8.0);
    Speck s;
    s.z = raised + wobble1 + wobble2 - kRaise - run * run * speed;
    // The fade-in reaches 1 at t = 21.3, minus 0.6 + 0.1 j. So drop 0 peaks at 0.4, and drops with
    // j ≥ 4 never get a positive alpha.
    s.alpha = clamp01(clamp01(t - 20.3) - 0.6 - 0.1 * j) * (1.0 - ramp(t, 25.4, 0.3));
    s.angle = (5.0 * t + 360.0) * turnDraw;
    s.size = 2.8 * (1.0 - clamp01(0.3 * (t - 25.0 - 0.0025 * j)));
    return s;
}

double FacesVideoScene::dropsOut(double t) {
    // Rises from 0 to 50 over the second after t = 20.3.
    return 50.0 * clamp01(t - 20.3);
}

double FacesVideoScene::nightSkyLevel(double t) {
    // Zero from t = 32.5 on.
    return (1.0 - clamp01(t - 31.5)) * ramp(t, 1.0, 0.5);
}

FacesVideoScene::Face2Video FacesVideoScene::face2VideoAt(double t) {
    Face2Video v;
    v.shown = t > 25.0 && t < 32.9;
    // The level caps at 0.6 from t = 26. Below, the splash slides down 0.6 per second from 25 s
    // and the run 0.8 per second from 27 s.
    v.level = 0.6 * clamp01(t - 25.0);
    v.blood = t < 32.3;
    v.splashY = -0.7 - std::max(0.6 * (t - 25.0), 0.0);
    v.runY = -0.7 - std::max(0.8 * (t - 27.0), 0.0);
    return v;
}

CameraPose FacesVideoScene::secondCameraAt(double t2) {
    // Looking straight down, sliding toward the logo.
    CameraPose camera = pose(0.0, 21.0 - 3.0 * t2, 20.0 - 4.0 * std::sin(0.4 * t2), 0.0,
                             21.0 - 3.0 * t2, 0.0, 0.0, 1.0, 0.0);
    // Close over the logo.
    const double y = 0.15 * (t2 - 3.0) - 2.0;
    // The value named y is used as the x of both eye and centre.
    const CameraPose close = pose(y, 0.0, 6.0 - 0.1 * (t2 - 3.0), y, 0.0, 0.0, 0.0, 1.0, 0.0);
    camera.blend(ease(ramp(t2, 3.0, 0.1), 1.0), camera, close);
    // Rising and swaying away.
    const double x = 5.0 * std::cos(0.2 * t2 + 2.4);
    const double y2 = 13.0 * ease(ramp(t2, 19.0, 0.22), 2.0) - 1.1 * (t2 - 15.0);
    const CameraPose rising =
        pose(x, y2, 14.0 - (t2 - 19.0) + 0.2 * (t2 - 16.0) + 9.0, x, y2, 0.0, 0.0, 1.0, 0.0);
    camera.blend(ease(ramp(t2, 19.5, 0.18), 1.0), camera, rising);
    // Sliding over to the ribbons and the ground.
    const double slide = -4.0 * (t2 - 24.0);
    const CameraPose ribbons = pose(0.0, slide, 20.0, 0.0, slide, 0.0, 0.0, 1.0, 0.0);
    // The blends take over at 3, 19.5 and 30.5 s of t2.
    camera.blend(ease(ramp(t2, 30.5, 0.2), 1.0), camera, ribbons);
    return camera;
}

CameraPose FacesVideoScene::secondLightPose(const CameraPose& camera) {
    CameraPose light = camera;
    // The light sits 23 units from the origin, in the direction of the camera's eye offset by −8
    // in x.
    TaggedVec4 away = camera.eye - makeVec(8.0f, 0.0f, 0.0f);
    away.normalize();
    light.eye = away * 23.0f;
    return light;
}

FacesVideoScene::PaperLayers FacesVideoScene::paperLayersAt(double t2) {
    PaperLayers l;
    // The sky fades in from t2 = 2 to about 2.77 and is cut off at 10, which is when the backdrop
    // starts.
    l.sky = t2 < 10.0 ? clamp01(1.3 * (t2 - 2.0)) : 0.0;
    l.backdrop = t2 > 10.0;
    l.firstScrap = t2 > 2.5;
    l.plate = t2 > 4.0;
    // The figure's generations appear from t2 = 8 and are all shown by t2 = 10.
    l.figureShare = clamp01(0.5 * t2 - 4.0);
    // The slide is 0 wherever the sine is zero or negative, and holds 0.1 wherever the sine is at
    // least 0.5.
    l.videoSlide = 0.1 * clamp01(2.0 * std::sin(0.3141592653589793 * (t2 - 20.0)));
    return l;
}

std::array<FacesVideoScene::Ribbon, FacesVideoScene::kRibbons> FacesVideoScene::ribbonsAt(
    double t2) {
    seedRandom(42356);
    std::array<Ribbon, kRibbons> ribbons{};
    for (int n = 0; n < kRibbons; ++n) {
        const double along = double(n) / kRibbons;
        // Two draws per ribbon, in a fixed order. The shade grows along the stack, from 0.2–0.3
        // times 0.2 at the first ribbon.
        ribbons[n].shade = 0.2 * (0.5 * randomUnit() + 1.0) * (along + 0.2);
        // Each ribbon unrolls at 0.2 to 0.6 per second after t2 = 32.6, so it is fully out after
        // roughly 1.7 to 5 s.
        ribbons[n].amount = clamp01((randomUnit() + 0.5) * 0.4 * (t2 - 32.6));
    }
    return ribbons;
}

std::array<FacesVideoScene::SheetPlace, FacesVideoScene::kSheets> FacesVideoScene::sheetLayout(
    double t2) {
    seedRandom(42334);
    std::array<SheetPlace, kSheets> sheets{};
    for (int m = 0; m < kSheets; ++m) {
        SheetPlace& s = sheets[m];
        s.depth = randomUnit();
        // Sheet 0 takes only its depth draw and keeps the zero placement from the
        // value-initialised array. That keeps the draw order, and so every other sheet's values,
        // fixed.
        if (m == 0) continue;
        s.y = (20.0 * randomUnit() - 10.0) * 2.5;
        s.x = (20.0 * randomUnit() - 10.0) * 2.5;
        // Scattered within ±25 in x and y. A deeper value brings the sheet up toward z = 0 from z
        // = −20.
        s.z = -20.0 * (1.0 - s.depth);
        // The spin is proportional to t2, so each sheet turns at its own steady rate of up to 3
        // degrees per second.
        s.spin = (randomUnit() - 0.5) * t2 * 6.0;
        s.turn = 360.0 * randomUnit();
    }
    return sheets;
}

double FacesVideoScene::sheetOpening(double t2, int m) {
    // Sheet m starts opening at t2 = 1 + 0.1 m and is fully open 3.3 s later.
    return ease(clamp01((t2 - 1.0 - 0.1 * m) * 0.3), 1.0);
}

FacesVideoScene::BloodSplash FacesVideoScene::bloodSplashAt(double t2) {
    BloodSplash b;
    b.y = static_cast<float>(-2.6 - 0.1 * (t2 - 21.0));
    // The splash grows over 21 to about 27.7 s, and the runs over 19 to about 25.7 s.
    b.splash = clamp01(0.15 * (t2 - 21.0));
    b.runs = clamp01(0.15 * (t2 - 19.0));
    // y falls 0.1 per second, so the first run moves up by a net 0.1 per second.
    b.firstRunY = b.y + 0.2 * (t2 - 21.0) + 3.8;
    return b;
}

FacesVideoScene::PlateGreys FacesVideoScene::plateGreys(double t2) {
    seedRandom(452452);
    const double deepen = 0.15 * clamp01(0.5 * (t2 - 19.0)) + 0.85;
    PlateGreys greys{};
    for (int s = 0; s < kPlateStrips; ++s) {
        // k matches the −5..19 strip index of the drawing loop.
        const int k = s - 5;
        for (int i = 0; i < kPlatePairs; ++i) {
            // A higher k starts earlier and a higher i later, so the wipe crosses the plate
            // diagonally. Each cell reaches full grey within about 0.22 s of a jittered start of
            // up to 0.5 s.
            const double local = t2 - 6.0 + 0.1 * k - 0.1 * i;
            double g = clamp01(4.5 * (local - 0.5 * randomUnit())) * deepen;
            // Zero greys in the first and last columns fade the plate's side edges out.
            if (i == 0 || i == kPlatePairs - 1) g = 0.0;
            greys[s][i] = g;
        }
    }
    return greys;
}

double FacesVideoScene::logoOutlineStart(int points) {
    // The same threshold of more than 9 points decides in the drawing which paths count as glyphs.
    return points > 9 ? 15.5 : 21.0;
}

bool FacesVideoScene::logoOutlineDrawn(double t2, int points) {
    return t2 > logoOutlineStart(points);
}

double FacesVideoScene::logoOutlineFade(double t2, int points) {
    // Paths of more than 15 points fade in between t2 = 6 and 8.5. Smaller ones are at full
    // strength at once.
    return points > 15 ? clamp01(0.4 * (t2 - 6.0)) : 1.0;
}

double FacesVideoScene::sparkleLevel(double t2, double a, double b, int counted) {
    // a both delays and slows the appearance. a = 0 is full at about 2.9 s, and a = 1 starts at 8
    // s and is full at about 13.7 s.
    const double appear = clamp01(0.35 * ((1.0 - 0.5 * a) * t2 - 4.0 * a));
    // The fade-out starts at 16 + 4 b, and each glyph counted before this one pushes it about
    // 0.054 s later.
    const double go = clamp01(0.26 * (t2 - 16.0 - 4.0 * b) - 0.014 * counted);
    return appear * (1.0 - go);
}

// ---- Loading ----

void FacesVideoScene::openVideos() {
    using namespace faces_video_assets;
    videoAvailable = true;
    // Both videos must open and report at least one frame. Any failure closes both and shows the
    // notice once, and fetchVideoFrame then does nothing.
    if (!faceVideo1.open(kFaceVideo1)) videoAvailable = false;
    if (!faceVideo2.open(kFaceVideo2)) videoAvailable = false;
    if (videoAvailable) {
        frameCount1 = faceVideo1.frameCount();
        frameCount2 = faceVideo2.frameCount();
        if (frameCount1 < 1 || frameCount2 < 1) videoAvailable = false;
    }
    if (!videoAvailable) {
        faceVideo1.close();
        faceVideo2.close();
        showMessageBox(kNoVideoText, kNoVideoCaption, BoxKind::Information);
    }
}

void FacesVideoScene::traceOutlines(EngineContext* ctx) {
    using namespace faces_video_assets;
    // Clearing first stops a second trace from appending to the first one's paths.
    outlinePaths1.clear();
    outlinePaths2.clear();
    cv::Mat figure = loadOutlineImage(kFigureOutline);
    traceOutlineGenerations(&figure, kOutlinePasses, &outlinePaths1);
    cv::Mat logo = loadOutlineImage(kLogoOutline);
    traceOutlineGenerations(&logo, 1, &outlinePaths2);
    prepareLogoPaths(&outlinePaths2);
    // The figure paths are prepared last, after the logo paths have been set up.
    prepareFigurePaths(&outlinePaths1, &outlinePathA, &outlinePathB);
    // The smoothed and thresholded logo, for the scenes that show it as a picture.
    createOutlineTexture(ctx, &logo, kLogoTexture);
}

void FacesVideoScene::init(EngineContext* ctx) {
    using namespace faces_video_assets;
    localTime = 0.0;
    spare[0] = 0.0;
    frameCounter = 0;
    idBase = kIdBase;
    // The resource ids are reset before any texture or program is created under them.
    ids = SceneResourceIds{};  // the shared pass targets 1000 to 1003
    ids.meshSlots[0] = kHeadPartsSlot;
    ids.meshSlots[1] = kWholeHeadSlot;
    ids.meshSlots[2] = kFigureSlot;
    ids.programs[0] = kHeadProgram;
    ids.programs[1] = kHeadNormalProgram;
    ids.blurProgram = kGlowBlurProgram;
    ids.secondBlurProgram = kSecondGlowBlurProgram;

    // The pass targets every scene renders into.
    ctx->createBlankTexture(ids.glowTarget, kGlowSide, kGlowSide, false);
    ctx->createBlankTexture(ids.secondGlowTarget, kGlowSide, kGlowSide, false);
    ctx->createBlankTexture(ids.passTarget, kSceneTargetSide, kSceneTargetSide, false);

    ctx->loadJpegTextureWithAlpha(kBloodPoint, kBloodPoint, kBloodPointTexture);
    ctx->loadJpegTexture(kHeadSkin, kHeadSkinTexture);
    ctx->loadJpegTexture(kFaceSkin, kFaceSkinTexture);
    ctx->loadJpegTextureWithAlpha(kDropSprite, kDropSprite, kDropTexture);
    ctx->loadJpegTexture(kProjectedBlood, kProjectedBloodTexture);
    for (int face = 0; face < 6; ++face)
        ctx->loadJpegTexture(kNightSky[face], kNightSkyTexture + face);

    // Both meshes share the depth texture and the head program.
    setupShadowMappedMesh(ctx, kHeadVertex, kHeadFragment, kHeadParts, kHeadPartsSlot,
                          ids.depthTexture, kDepthSide, kHeadProgram);
    setupShadowMappedMesh(ctx, kHeadVertex, kHeadFragment, kFigure, kFigureSlot, ids.depthTexture,
                          kDepthSide, kHeadProgram);
    loadProgramPair(ctx, kHeadNormalVertex, kHeadFragment, kHeadNormalProgram);
    loadFragmentProgram(ctx, kGlowBlur, kGlowBlurProgram);
    loadFragmentProgram(ctx, kSecondGlowBlur, kSecondGlowBlurProgram);

    localTime = 0.0;
    textureBase = kTextureBase;
    openVideos();
    traceOutlines(ctx);

    videoTexture = kVideoTexture;
    ctx->createBlankTexture(kSpareTarget, kSpareSide, kSpareSide, false);
    ctx->loadJpegTexture(kSparkle, kSparkleTexture);
    ctx->loadJpegTextureWithAlpha(kSmoke, kSmokeAlpha, kSmokeTexture);
    ctx->loadJpegTexture(kSideLight, kSideLightTexture);
    ctx->loadJpegTexture(kGrid, kGridTexture);
    // The still image fills the video texture until the first video frame overwrites it.
    ctx->loadJpegTexture(kFaceStill, videoTexture);
    ctx->loadJpegTextureWithAlpha(kTornPaper, kTornPaperAlpha, kPaperTexture);
    ctx->loadJpegTextureWithAlpha(kBloodSplash, kBloodSplash, kBloodSplashTexture);
    ctx->loadJpegTextureWithAlpha(kBloodRun, kBloodRun, kBloodRunTexture);

    // fetchVideoFrame checks this size, so frames can only be uploaded after init.
    frameBuffer.assign(kVideoFrameBytes, 0);
    spare[0] = spare[1] = 0.0;
    for (std::vector<TaggedVec4>& points : headPoints)
        points.assign(kHeadPointCapacity, TaggedVec4{1, 0.0f, 0.0f, 0.0f});
    ctx->loadMesh(kWholeHeadSlot, 1.0, kWholeHead);
    // Each of the four point vectors is filled to capacity before the scatter writes into its
    // data.
    ctx->scatterPointsOnMesh(kWholeHeadSlot, kHeadPoints, 0.0, headPoints[0].data(),
                             headPoints[1].data(), headPoints[2].data(), headPoints[3].data());
    // Filled last. The paper drawing's random offsets come from this table.
    fillRandomTable();
}

// ---- Frame ----

void FacesVideoScene::fetchVideoFrame(EngineContext* ctx, VideoReader* video, int index) {
    // On any early return the texture keeps its previous content.
    if (!videoAvailable || index < 0 || frameBuffer.size() != kVideoFrameBytes) return;
    if (!video->readFrame(index, frameBuffer.data())) return;
    uploadRgbTexture(ctx->textureName(videoTexture, "faces video"), kVideoFrameSide,
                     kVideoFrameSide, frameBuffer.data());
}

void FacesVideoScene::render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) {
    double t = 0.0;
    // t comes from openSceneFrame, and the frame is skipped unless it asks to draw.
    if (openSceneFrame(this, kSlot, dt, ctx, fs, &t) != FrameStep::Draw) return;
    const bool openingFinished = fs->finished[0] != 0;
    const double aspect = windowAspectCorrection();
    ctx->aspectFactor = 0.8;
    beginScenePicture(ctx, rc, 0.01, 100.0);
    // Keeps the camera that was active before this scene replaced it.
    savedCamera = ctx->camera;
    ctx->camera = cameraAt(t, openingFinished);
    ctx->lightPose = lightPoseAt(t, ctx->camera);

    const double zoom = fieldOfViewChange(t);
    // The zoom is added only for the scene pass and taken off right after, so fieldOfViewOffset
    // ends the frame where it started.
    ctx->fieldOfViewOffset += zoom;
    renderScenePass(ctx, rc, 0, &FacesVideoScene::drawCallback, 0, 16, 0, &ctx->camera,
                    &ctx->lightPose, true, kSceneResolution, ids.passTarget);
    ctx->fieldOfViewOffset -= zoom;
    ctx->quadResolution = kSceneResolution;
    ctx->aspectFactor = 1.0;
    // The glow pass and the whole composite only happen once the opening has finished.
    if (openingFinished)
        renderGlowPass(ctx, rc, ids.passTarget, ids.glowTarget, kGlowSide, glowTrailAlpha(t), 3,
                       ids.blurProgram);
    ctx->quadResolution = 512;

    // The composite: the picture (spread into six layers while it pulses), then the glow.
    const double p = pictureLevel(t, fs->finished[0]);
    // Squaring deepens the fade: p = 0.5 gives a picture level of 0.25. The glow below is scaled
    // by p alone.
    const double level = p * p;
    beginWindowComposite(ctx, rc, kRaisedCompositeEye);
    if (openingFinished) {
        const double spread = spreadAmount(t);
        if (spread > 0.0001) {
            bindTableTexture(ctx, ids.passTarget);
            glEnable(GL_TEXTURE_2D);
            drawSpreadLayers(zoomSpreadLayers(spread, 1.3, 1.3 * aspect), kSceneResolution, level);
        } else {
            drawCompositePicture(ctx, ids.passTarget, level);
        }
        addCompositeGlow(ctx, ids.glowTarget, glowLevel(t) * p);
    }
    // The frame's own seed for whatever draws after it, from the clock in 1/43242342342 s.
    const double ticks = t * 43242342342.0;
    // NaN, infinite or overflowing clocks fall back to 0. The cast keeps only the low 32 bits of
    // the tick count.
    const int64_t whole = std::isfinite(ticks) && std::fabs(ticks) < 9.0e18 ? int64_t(ticks) : 0;
    seedRandom(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
    closeSceneFrame(fs, t);
}
