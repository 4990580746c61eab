/*
 * Runs one scene slot. advanceFrame shapes the local clock, and render then opens the frame, sets
 * the field of view, builds the camera in setCameraKeys, runs the scene pass through drawCallback,
 * runs two chained glow passes and composites onto the window with an optional smear and a closing
 * veil. Most helpers are pure functions of local time t built from clamped ramps c01((t − t0)·f),
 * which rise from 0 at t0 to 1 at t0 + 1/f. init must run before render: it fills the random
 * tables, assigns ids from base 2000, loads textures, meshes and programs, traces the logo
 * outlines and builds the member paths that setCameraKeys reads.
 */
#include "scenes/mask_hand/mask_hand_scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "math/easing.h"
#include "math/matrix4d.h"
#include "math/random.h"
#include "platform/message_box.h"
#include "resources/engine_context.h"
#include "resources/obj_reader.h"
#include "scenes/common/composite.h"
#include "scenes/common/scene_light.h"
#include "scenes/mask_hand/mask_hand_assets.h"
#include "scenes/scene_frame.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/paths/image_contours.h"
#include "toolkit/render/glow_pass.h"
#include "toolkit/render/pass_sizes.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/scene_pass.h"
#include "toolkit/render/shadow_mesh.h"

// drawCallback forwards to this pointer and does nothing while it is null.
MaskHandScene* MaskHandScene::current = nullptr;

namespace {

constexpr double kPi = std::numbers::pi;

double ease(double x, double p) {
    // easeCurve takes its arguments by pointer, so these by-value copies let callers pass
    // temporaries.
    return easeCurve(&x, &p);
}

double c01(double x) {
    return clamp01(x);
}

// sin(π·clamp((t − t0)·f, 0, 1)): a bump over 1/f seconds from t0.
double bump(double t, double t0, double f) {
    return std::sin(kPi * c01((t - t0) * f));
}

// A weight of 0 gives a and 1 gives b; the weight is narrowed to float.
TaggedVec4 lerp(const TaggedVec4& a, const TaggedVec4& b, double w) {
    return a + (b - a) * float(w);
}

// Copies the angles into locals so that rotateByEulerAngles can take them by pointer.
void turnAbout(TaggedVec4* v, double a, double b, double c) {
    rotateByEulerAngles(v, &a, &b, &c);
}

// The texture ids and the program ids of the scene, relative to its base.
constexpr int kGlowBlobId = 10, kFacadeId = 11, kCityId = 12, kShopFrontId = 13, kWiresId = 14,
              kBicycleId = 15, kCarId = 21, kLogoBackId = 22, kPaperStripId = 23, kFishId = 30;
constexpr int kFrameCopyId = 60;  // the sky and stars copied after 61.5 s
constexpr int kKnifeProgram = 2, kGlassProgram = 4;
constexpr int kGlowBlurProgram = 21, kSecondGlowBlurProgram = 23;
constexpr int kFishBlurPasses = 4;

// Reads the hand's OBJ file and compiles its first face group into a display list of quads,
// each corner turned a quarter turn about x, with the face's normal from the corners as read.
// Returns 0 (after the loaders' notice) when the file cannot be read or holds no face.
GLuint compileHandList(const char* file) {
    ObjMesh mesh;
    std::string error;
    if (!mesh.load(file, &error)) {
        showMessageBox(error.c_str(), "Obj", BoxKind::Information);
        return 0;
    }
    if (mesh.groups.empty() || mesh.groups.front().empty()) {
        const std::string text = std::string(file) + ": no faces";
        showMessageBox(text.c_str(), "Obj", BoxKind::Information);
        return 0;
    }
    const GLuint list = glGenLists(1);
    if (list == 0) return 0;
    const double quarter = kPi / 2.0, zero = 0.0;
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    for (const ObjFace& face : mesh.groups.front()) {
        const TaggedVec4 n = objFaceNormal(face.corners);
        glNormal3f(n.x, n.y, n.z);
        // The corner is taken by value, so the quarter turn does not alter the mesh, and the
        // normal above comes from the unturned corners.
        for (TaggedVec4 corner : face.corners) {
            rotateByEulerAngles(&corner, &quarter, &zero, &zero);
            glVertex3f(corner.x, corner.y, corner.z);
        }
    }
    glEnd();
    glEndList();
    return list;
}

}  // namespace

MaskHandScene::MaskHandScene() {
    // Eye, target and up all start as the same tagged zero vector; setCameraKeys overwrites
    // cameraCopy each frame.
    const TaggedVec4 fresh{1, 0.0f, 0.0f, 0.0f};
    cameraCopy.setVectors(fresh, fresh, fresh);
}

void MaskHandScene::drawCallback(EngineContext* ctx) {
    if (current != nullptr) current->draw(ctx);
}

// ---- Frame logic ----

double MaskHandScene::clockFactor(double t) {
    // The sine arguments are clamped to [0, 1], so a rises to about 1.076 by 59.3 s and b falls to
    // about 0.795 by 67 s. Their product is about 0.855 from 67 s, and the factor returns to 1
    // after 71 s.
    if (t > kEndOfClockShaping) return 1.0;
    const double a = 1.0 + 0.09 * std::sin(c01((t - 45.0) * 0.07));
    const double b = 1.0 - 0.244 * std::sin(c01((t - 62.0) * 0.2));
    return b * a;
}

FrameStep MaskHandScene::advanceFrame(double* dt, FrameState* fs) {
    // The debug values are copied first because scrubbing below reads debugX from the copy.
    copyDebugValues(fs, &frameStateCopy);
    rawDelta = *dt;
    double t = localTime;
    // d1 peaks at 1.26 near 29.7 s, and d2 dips to 0.805 near 43.7 s; each bump lasts about 5.9 s.
    // The scaled step is written back through dt, so the caller sees it.
    const double d1 = 1.0 + 0.26 * bump(t, 26.8, 0.17);
    const double d2 = 1.0 - 0.195 * bump(t, 40.8, 0.17);
    *dt *= d1;
    *dt *= d2;
    // The factor is evaluated at the time before this step.
    t += *dt * clockFactor(t);
    // Scrubbing replaces the shaped clock outright and is clamped at zero.
    if (fs->scrubMode != 0) t = std::max(0.0, frameStateCopy.debugX * kScrubFactor);
    localTime = t;
    timeCopy = t;
    frameCounter += 1;
    if (t > kHandsOverAt) return handOver(fs, kSlot);
    return FrameStep::Draw;
}

double MaskHandScene::fieldOfViewOffsetAt(double t) {
    double offset = 0.0;
    offset -= 20.0 * ease(c01((t - 5.0) * 0.15), 2.0);
    offset += 25.0 * ease(c01((t - 12.0) * 0.1), 2.0);
    const double d = t - 63.5;
    // A fast ramp from 62.7 s (about 0.45 s long) minus a slow one from 62.1 s (about 4.35 s
    // long). The result is a brief narrowing that has returned to zero by about 66.45 s.
    offset -= 35.0 * ease(c01((d + 0.8) * 2.2) - c01((d + 1.4) * 0.23), 1.0);
    // Squared sine humps: this one narrows the view over 41–43.9 s, and the next widens it back
    // over 43–48 s.
    double s = c01(std::sin(kPi * c01((t - 41.0) * 0.35)));
    offset -= 40.0 * s * s;
    s = c01(std::sin(kPi * c01((t - 43.0) * 0.2)));
    offset += 40.0 * s * s;
    // This is the opening tilt; for example, at t = 10 it gives (1 − 0)·(−6.4 − 0.5) = −6.9, and
    // it fades out over 23–28 s.
    offset += (1.0 - c01((t - 23.0) * 0.2)) * (-6.4 - 0.05 * std::max(t, 0.0));
    offset -= 0.8;
    offset -= 8.0 * c01((t - 54.0) * 0.1);
    // The factor falls to −0.2 once t ≥ 65.33 s, which flips the sign of the whole offset.
    offset *= 1.0 - 1.2 * c01((t - 62.0) * 0.3);
    return offset;
}

double MaskHandScene::endFieldOfView(double t) {
    // This applies only to the scene pass. It is 30 just past 71 s and 5 at 72 s, then heads
    // toward −20.
    return t > kEndOfClockShaping ? 50.0 / ((t - 71.0) + 1.0) - 20.0 : 0.0;
}

int MaskHandScene::pathKeyIndex(double t, int n) {
    if (n <= 0) return 0;
    // The index is about 200 ± 20 until 36 s, then advances 224 points per second.
    double i = std::trunc(200.0 + 20.0 * std::sin(2.0 * t) + 224.0 * std::max(0.0, t - 36.0));
    if (t > 60.0) {
        const double run = 3.0 * std::max(0.0, t - 60.0);
        // After 60 s it adds 2·(3(t − 60))², for example 72 points at 62 s.
        i = std::trunc(i + 2.0 * run * run);
    }
    if (!(i >= 0.0)) return 0;  // also NaN
    // Clamped to the last index so that pointAt stays in range.
    return int(std::min(i, double(n - 1)));
}

double MaskHandScene::setCameraKeys(EngineContext* ctx, double t) {
    // The pose from before this frame's rewrite is kept; every later blend writes into ctx->camera
    // through the alias.
    cameraCopy = ctx->camera;
    CameraPose& camera = ctx->camera;

    // Sliding down over the backdrop, looking straight down onto the plane z = 0.
    const double x0 = 0.3 * t - 4.2;
    const double ts = std::max(t, 0.0);
    const double dip = std::sin(kPi * c01(0.1 * t));
    // 6/(4t + 1) falls fast (6 at 0 s, 1.2 at 1 s). The dip is a sine hump over 0–10 s, and the
    // last term lowers the camera from 3 s.
    const double y0 = 6.0 / (4.0 * ts + 1.0) - dip * dip - 1.8 * ease(c01((t - 3.0) * 0.1), 2.0);
    ctx->setCamera(x0, y0, 5.0, x0, y0, 0.0, 0.0, 1.0, 0.0);

    // Over the trees, then rising away after 32 s.
    {
        // q saturates at 2 from 37 s, so x settles at 4 − 8 = −4.
        const double q = std::clamp((t - 33.0) * 0.5, 0.0, 2.0);
        const double rise = 0.4 * std::max(0.0, t - 32.0);
        const double x = 4.0 - 2.0 * q * q;
        // The rise is cubic: at 35 s it is 1.2, adding 1.728 to y.
        const double y = 2.0 + 0.1 * (t - 15.0) + rise * rise * rise;
        CameraPose key;
        key.set(x, y, 6.0, x, y, 0.0, 0.0, 1.0, 0.0);
        camera.blend(ease(c01((t - 16.0) * 0.2), 2.0), camera, key);
    }

    // Down the member paths: path 2's, drifting onto path 0's from 54 s.
    {
        SplinePath& p2 = memberPaths[2];
        SplinePath& p0 = memberPaths[0];
        const int n = p2.usablePointCount();
        const int i = pathKeyIndex(t, n);
        // i2 looks 150 points ahead on path 2 and i0 looks 200 points back on path 0; each
        // difference gives a direction along its path. n − 1 is floored at 0 for an empty path.
        const int i2 = std::min(i + 150, std::max(n - 1, 0));
        const int i0 = std::max(i - 200, 0);
        TaggedVec4 f2 = *p2.pointAt(i2) - *p2.pointAt(i);
        f2.normalize();
        TaggedVec4 f0 = *p0.pointAt(i0) - *p0.pointAt(i);
        f0.normalize();
        const double m = ease(c01((t - 54.0) * 0.21), 2.0);
        const TaggedVec4 p = lerp(*p2.pointAt(i), *p0.pointAt(i), m);
        // d starts as +x and turns toward the blended path direction over 36–42.7 s.
        const TaggedVec4 d =
            lerp(TaggedVec4{1, 1.0f, 0.0f, 0.0f}, lerp(f2, f0, m), c01((t - 36.0) * 0.15));
        // Pulls the eye back along x in proportion to d.x. This fades out over 36–41 s and again
        // over 57–60.3 s.
        const double back =
            3.0 * (1.2 - 1.2 * c01((t - 36.0) * 0.2)) * d.x * (1.0 - c01((t - 57.0) * 0.3));
        const double height =
            13.5 - 4.0 * ease(c01((t - 36.0) * 0.15), 3.0) + 4.5 * c01((t - 52.0) * 0.2) - 5.0 * m;
        CameraPose key;
        // Eye above the path point at the computed height, target on z = 0 below it, and the path
        // direction d as the third vector.
        key.setVectors(TaggedVec4{1, float(p.x - back), p.y, float(height)},
                       TaggedVec4{1, p.x, p.y, 0.0f}, d);
        camera.blend(ease(c01((t - 34.0) * 0.24), 1.0), camera, key);
    }

    // Turning round the place where the knife falls.
    {
        // e brings in this key from 59.9 s over 4 s. The orbit angle phi turns slowly with t, and
        // its radius grows from 8 to 10 over 63.5–74.6 s.
        const double e = ease(c01((t - 59.9) * 0.25), 2.0);
        const double a = ease(c01((t - 62.7) * 2.2), 1.0);
        const double b = ease(c01((t - 63.5) * 0.09), 2.0);
        const double h = 0.5 * ease(c01((t - 62.7) * 0.25), 1.0);
        const double phi = -0.1 * (t - 69.0 + 4.0 * a);
        const double radius = 2.0 * b + 8.0;
        TaggedVec4 up{1, -1.0f, 0.0f, 0.0f};
        // up starts along −x and is turned by up to a quarter turn as e grows.
        turnAbout(&up, 0.0, e * kPi / 2.0, 0.0);
        CameraPose key;
        key.setVectors(
            TaggedVec4{1, float(76.0 - 4.0 * a + radius * std::sin(phi)),
                       float(20.0 + radius * std::cos(phi)),
                       float(0.5 * (t - 64.0) + 8.0 - 3.8 * e - 1.2 + 7.0 * a - 7.0 * h)},
            TaggedVec4{1, float(74.0 - 2.0 * a), 20.0f, float(6.0 * h - 5.0)}, up);
        camera.blend(e, camera, key);
    }
    {
        const double g = ease(c01((t - 59.0) * 0.24), 1.0);
        // The eye is raised by up to 0.4, and up turns a further quarter turn over 59–63.2 s,
        // which feeds the roll smear in render.
        camera.eye.y = float(camera.eye.y + 0.4 * g);
        turnAbout(&camera.up, 0.0, g * kPi / 2.0, 0.0);
    }

    double zoom = 0.0;
    // After 71 s, camera.set replaces everything blended above.
    if (t > kEndOfClockShaping) {
        const double e = ease(c01((t - 67.0 + 11.2) * 0.02), 2.0);
        // u starts near 72.51 s and rises 2/3 per second. Each whole step moves the camera on by
        // 0.16 of e, and zoom is a sawtooth from 0 to 1.5 that repeats every 1.5 s.
        const double u = std::max(0.0, (t - 71.9 - 0.8 + 2.0 / 3.0 - 0.48) * 2.0 / 3.0);
        const double whole = std::trunc(u);
        const double e2 = e + 0.16 * whole;
        camera.set(85.0 - 10.5 * e2, 21.8, -1.2 - 2.6 * e2, 50.0, 21.8, -15.0 - 2.6 * e2, 0.0,
                   0.3 - 1.2 * (e - 0.6 / (1.6 * (t - 71.0) + 1.0)), 1.0);
        zoom = 1.5 * (u - whole);
    }

    // The knife's landing shakes the view.
    turnAbout(&camera.eye, shakeAngle(t), 0.0, 0.0);
    return zoom;
}

double MaskHandScene::shakeAngle(double t) {
    return 0.072 * dampedSine(c01(t - 63.0), 2.0, 5.0);
}

CameraPose MaskHandScene::lightPoseFor(const CameraPose& camera) {
    return lightBesideCamera(camera);
}

MaskHandScene::Smear MaskHandScene::smearAt(double t, double zoom, double upTurn) {
    const auto s = [t](double t0, double f) { return bump(t, t0, f); };
    // Bumps and ramps weighted by how far the camera rolled this frame; with no roll, m is zero.
    double m = (120.0 * s(61.7, 0.5) + 9000.0 * s(49.0, 0.6) + 600.0 * s(59.0, 0.8) +
                1500.0 * s(45.0, 0.5) +
                (1.0 - c01(t - 65.0)) * (6.0 * c01(t - 53.0) + 3.0 * c01(t - 38.0))) *
               upTurn * 0.1;
    Smear smear;
    // Only between 20 and 65 s and above 0.05. The amount is clamped to ±0.9 and is the angle step
    // between the six copies in render.
    if (m > 0.05 && t >= 20.0 && t <= 65.0) {
        smear.on = true;
        smear.amount = std::clamp(m, -0.9, 0.9);
    }
    // After 74 s the smear follows the zoom sawtooth: zoom 0.1 gives 0.7·0.017 ≈ 0.012, and from
    // zoom 1/3 on the amount is 0 but the smear stays on.
    if (t > 74.0 && zoom > 0.0) {
        smear.on = true;
        smear.amount = c01(1.0 - 3.0 * zoom) * 0.017;
    }
    return smear;
}

double MaskHandScene::beatPulse(double t, double demoTime) {
    const double c = std::fabs(std::cos(demoTime * 8.377580409572781 - 0.55));
    // The fourth power of |cos| gives sharp peaks; the pulse fades in over 35–37 s and out over
    // 61–63 s.
    return 0.09 * c * c * c * c * (c01((t - 35.0) * 0.5) - c01((t - 61.0) * 0.5));
}

int MaskHandScene::dustCount(double t) {
    // Rises over 20–21 s and falls over 63–64 s.
    const double n = (c01(t - 20.0) - c01(t - 63.0)) * 2600.0;
    // Also returns 0 for NaN.
    if (!(n > 0.0)) return 0;
    return int(std::min(n, 2600.0));
}

MaskHandScene::IndexRange MaskHandScene::ribbonRange(double t, int k, int n) {
    IndexRange range;
    if (n < 1) return range;
    // Each path's ribbon starts 0.4 s after the one before it and grows to 300 points over 3.3 s.
    const double f = c01((t - 20.0 - 0.4 * k) * 0.3);
    const double a = std::max(0.0, t - 35.6);
    // first stays 0 until 2t − 81.6 > 0, that is after 40.8 s, then rises 144 points per second.
    const double first = std::trunc(72.0 * std::max(0.0, a + t - 46.0));
    const double last = std::min(300.0 * f + std::trunc((n - 300) * 0.03485 * a), double(n - 10));
    // Negative bounds, for example when n < 10, give the empty range.
    if (!(first >= 0.0) || !(last >= 0.0)) return range;
    // first can pass last, which leaves the range empty.
    range.first = int(std::min(first, double(n)));
    range.last = int(std::min(last, double(n - 1)));
    return range;
}

bool MaskHandScene::layerShown(Layer layer, double t) {
    // The bounds are strict except for Outlines, which includes 23.5 s and 34.9 s.
    switch (layer) {
        case Layer::Backdrop:
            return t < 68.0;
        case Layer::City:
            return t < 36.0;
        case Layer::Motes:
            return t < 38.0;
        case Layer::EndRibbons:
            return t > 58.0;
        case Layer::NightSky:
            return t > 61.0;
        case Layer::GuideLines:
            return t > 37.0 && t < 63.0;
        case Layer::GreyRibbons:
            return t > 37.0 && t < 62.0;
        case Layer::Spirals:
            return t > 55.0 && t < 61.7;
        case Layer::RibbonCars:
            return t > 39.0 && t < 61.0;
        case Layer::WaveCars:
            return t < 37.0;
        case Layer::Facade:
            return t < 40.0;
        case Layer::FirstTree:
            return t < 28.0;
        case Layer::Fish:
            return t < 28.2;
        case Layer::SecondTree:
            return t < 35.0;
        case Layer::TipLines:
            return t < 34.9;
        case Layer::Bicycle:
            return t < 41.0;
        case Layer::Wires:
            return t < 38.0;
        case Layer::Outlines:
            return t >= 23.5 && t <= 34.9;
        case Layer::Knife:
            return t > 60.7;
        case Layer::Hand:
            return t > 61.5;
        case Layer::SecondGlow:
            return t < 71.0;
    }
    // Reached only for a value outside the enumerators.
    return false;
}

bool MaskHandScene::ribbonShown(int k, double t) {
    // Before 20 s no ribbon is shown. Any other k, including 0, stays on from then on.
    if (t <= 20.0) return false;
    if (k == 5) return t <= 58.0;
    if (k == 4) return t <= 61.0;
    if (k >= 1 && k <= 3) return t <= 61.9;
    return true;
}

double MaskHandScene::sunX(double t) {
    const double away = 0.75 * std::max(0.0, t - 33.5);
    // The cube reaches the 20.4 cap near 37.1 s, leaving the sun at x = −23.6.
    return -3.2 - std::min(20.4, away * away * away);
}

double MaskHandScene::rayAngle(int i, double t) {
    // The rays are an eighth turn apart and all turn at 0.05 rad/s.
    return i * kPi / 4.0 + 0.4 + 0.05 * t;
}

double MaskHandScene::duskLevel(double t) {
    // Falls to 0.78 by about 7.6 s, then to zero over 37–47 s.
    return (1.0 - 0.22 * c01((t - 0.9) * 0.15)) * (1.0 - c01((t - 37.0) * 0.1));
}

double MaskHandScene::dustLevel(int i, double t) {
    // The even power keeps the pulse non-negative, with a peak of 1.01¹⁰ ≈ 1.10. Each sprite
    // starts its fade slightly later, so 2,600 sprites are spread over about 3 s.
    const double pulse = std::pow(1.01 * std::sin(0.75 * t + 0.033 * i), 10.0);
    return (1.0 + 0.2 * pulse) *
           (c01((t - 21.0 - i * 0.001142857142857143) * 0.2) - c01((t - 56.0) * 0.15));
}

MaskHandScene::DustSprite MaskHandScene::dustSprite(int i) const {
    // The clamp keeps all three reads inside the table, so sprites from index 3,333 on share the
    // last triple. Positions fall in [−7, 7], and the half size in 0.2–0.32.
    const double* v = &randomValuesB[std::clamp(3 * i, 0, kRandomCount - 3)];
    return DustSprite{7.0 * (2.0 * v[0] - 1.0), 7.0 * (2.0 * v[1] - 1.0), 0.12 * v[2] + 0.2};
}

double MaskHandScene::ribbonFan(int k, double t) {
    // Ribbon 3 stays put; at full spread ribbon 0 sits at −1.2 and ribbon 5 at +0.8.
    return (k - 3) * 0.4 * c01((t - 35.0) * 0.4);
}

double MaskHandScene::greyRibbonLift(int j, double t) {
    // Grey ribbon 0 stays at −0.2, and each following ribbon sits 0.4 higher at full spread.
    return 0.4 * j * c01((t - 35.0) * 0.4) - 0.2;
}

int MaskHandScene::greyRibbonCount(double t) {
    // For example, at 61 s this is trunc(6 − 3) = 3.
    return int(std::trunc(6.0 - 6.0 * c01((t - 60.0) * 0.5)));
}

double MaskHandScene::greyRibbonLevel(double t) {
    return c01((t - 37.0) * 0.6) - c01(t - 62.0);
}

int MaskHandScene::starCount(double t) {
    // None up to 61 s, all 1,100 from about 61.7 s.
    return int(c01((t - 61.0) * 1.5) * 1100.0);
}

double MaskHandScene::skyLevel(double t) {
    // Rises over 63–68.3 s.
    return c01((t - 63.0) * 0.19);
}

double MaskHandScene::leafShade(double t) {
    return c01(t - 17.2);
}

int MaskHandScene::strandLength(int j, double t) {
    // Grows from 0 to 150 quads over 5 s, with tip j starting j seconds after 22 s.
    return int(150.0 * c01((t - 22.0 - double(j)) * 0.2));
}

double MaskHandScene::knifeHeight(double t) {
    const double g = c01((t - 62.5) * 1.7);
    // Quadratic fall from 16.6 to −1.4, landing at about 63.1 s.
    return 18.0 - 18.0 * g * g - 1.4;
}

double MaskHandScene::knifeShiver(double t) {
    const double w = 1.0 - ease(c01((t - 65.0) * 0.55), 2.0);
    // A fast sine (34 rad/s) with amplitude 0.06·(w + 0.05), so a trace of shiver remains once w
    // has eased to its end.
    return (w + 0.05) * std::sin((t - 66.0) * 34.0) * 0.06;
}

double MaskHandScene::glassStrength(double t) {
    // Still about 0.37 at the 78.5 s hand-over.
    return 0.6 - 0.6 * c01((t - 73.0) * 0.07);
}

double MaskHandScene::glowLevel(double t) {
    const double e = c01((t - 65.0) * 0.2) - c01((t - 71.0) * 0.25);
    // Fades in over 0.4–1.8 s and peaks at 0.55 around 70–71 s, then drops to a flat 0.2.
    return t > 71.0 ? 0.2 : (0.3 * e + 0.25) * c01((t - 0.4) * 0.7);
}

double MaskHandScene::secondGlowLevel(double t) {
    // Reaches 0.3 at 70 s and is still 0.3 at 71 s, when its layer stops.
    return 0.3 * (c01((t - 65.0) * 0.2) - c01((t - 71.0) * 0.25));
}

double MaskHandScene::veilLevel(double t) {
    return ease(c01((t - 75.5) * 0.33), 1.0);
}

int MaskHandScene::fishFrame(double x) {
    if (!(x > 0.0)) return 0;
    // For example, x = 0.5 gives frame 10; NaN and values ≤ 0 give 0.
    return std::min(int(std::trunc(kFishFrames * std::min(x, 1.0))), kFishFrames - 1);
}

void MaskHandScene::fillRandomValues() {
    seedRandom(kRandomSeed);
    // The draws are discarded and then table A is filled before B, so the fill order decides which
    // draws land in which table.
    for (int i = 0; i < kRandomDiscarded; ++i) randomUnit();
    for (double& v : randomValuesA) v = randomUnit();
    for (double& v : randomValuesB) v = randomUnit();
}

void MaskHandScene::fillSignedValues() {
    seedRandom(kSignedSeed);
    // Must run after fillRandomValues, which would otherwise overwrite these values.
    for (int i = 0; i < kSignedCount; ++i) randomValuesA[i] = 2.0 * randomUnit() - 1.0;
}

void MaskHandScene::buildMemberPaths() {
    // setCameraKeys reads paths 0 and 2, so this must run before the first frame.
    for (int k = 0; k < kMemberPathCount; ++k) buildMemberPath(k, &memberPaths[k]);
}

// ---- Loading ----

void MaskHandScene::init(EngineContext* ctx) {
    using namespace mask_hand_assets;
    localTime = 0.0;
    timeCopy = 0.0;
    frameCounter = 0;
    // Every texture, mesh and program id below is this base plus a fixed offset.
    idBase = 2000;
    const int b = idBase;
    fillRandomValues();

    ids = SceneResourceIds{};  // the shared pass targets 1000 to 1003
    ids.meshSlots[0] = b;
    ids.meshSlots[1] = b + 1;
    ids.meshSlots[2] = b + 2;
    ids.programs[0] = b + kKnifeProgram;
    ids.programs[1] = b + kGlassProgram;
    ids.programs[2] = b + kGlassProgram;
    ids.blurProgram = b + kGlowBlurProgram;
    ids.secondBlurProgram = b + kSecondGlowBlurProgram;

    // The clamp falls on the texture still bound from the scene loaded before this one; the
    // scene's own textures keep GL's default wrap.
    setClampToEdge();
    ctx->loadJpegTexture(kGlowBlob, b + kGlowBlobId);
    ctx->loadJpegTexture(kFacade, b + kFacadeId);
    ctx->loadJpegTexture(kCity, b + kCityId);
    ctx->loadJpegTexture(kShopFront, b + kShopFrontId);
    ctx->loadJpegTexture(kWires, b + kWiresId);
    ctx->loadJpegTexture(kBicycle, b + kBicycleId);
    ctx->loadJpegTexture(kLogoBack, b + kLogoBackId);
    ctx->loadJpegTextureWithAlpha(kPaperStrip, kPaperStrip, b + kPaperStripId);
    ctx->loadJpegTextureWithAlpha(kCar, kCarAlpha, b + kCarId);
    ctx->loadJpegBlurSeries(kFish, b + kFishId, kFishFrames, kFishBlurPasses);
    // Offset 60 lies above the fish frames at offsets 30–49.
    frameCopyId = b + kFrameCopyId;
    ctx->createBlankTexture(frameCopyId, kSceneTargetSide, kSceneTargetSide, false);

    // All three meshes share the depth texture, and the glass hand and the mask share program id b
    // + 4.
    setupShadowMappedMesh(ctx, kKnifeVertex, kKnifeFragment, kKnife, ids.meshSlots[0],
                          ids.depthTexture, 16, ids.programs[0]);
    setupShadowMappedMesh(ctx, kGlassVertex, kGlassFragment, kGlassHand, ids.meshSlots[1],
                          ids.depthTexture, 16, ids.programs[1]);
    setupShadowMappedMesh(ctx, kGlassVertex, kGlassFragment, kMask, ids.meshSlots[2],
                          ids.depthTexture, 16, ids.programs[2]);

    // The list is 0 when the file fails; that value is kept.
    handList = compileHandList(kHand);

    loadFragmentProgram(ctx, kGlowBlur, ids.blurProgram);
    loadFragmentProgram(ctx, kSecondGlowBlur, ids.secondBlurProgram);

    fillSignedValues();

    int32_t width = 0, height = 0;
    DecodedImage logo = ctx->loadJpegPixels(kLogo, &width, &height);
    // Only three-channel, non-empty pixels are traced; otherwise outlinePaths is left as it was
    // and still passes through resampling.
    if (logo.channels == 3 && !logo.empty())
        tracePathsInImage(logo.pixels.data(), &width, &height, &outlinePaths);
    // Outlines of more than 8 points open, resampled to 0.2 then 1.8 points per pixel of length.
    resampleTracedOutlines(&outlinePaths, kOutlineFirstSamples, kOutlineSecondSamples);

    buildMemberPaths();
}

// ---- Frame ----

void MaskHandScene::render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) {
    double t = 0.0;
    // Any result but Draw skips the frame.
    if (openSceneFrame(this, kSlot, dt, ctx, fs, &t) != FrameStep::Draw) return;
    const double r = windowAspectCorrection();
    ctx->aspectFactor = 0.77;
    // Computed once so that it can be restored after the wider scene pass.
    const double fieldOfView = fieldOfViewOffsetAt(t);
    beginScenePicture(ctx, rc, 0.06, 100.0);

    // Kept in the member so that the composite below can read the zoom.
    endZoom = setCameraKeys(ctx, t);
    ctx->lightPose = lightPoseFor(ctx->camera);

    // The scene pass, wider after 71 s; the glows; then back on the window.
    ctx->fieldOfViewOffset = fieldOfView + endFieldOfView(t);
    renderScenePass(ctx, rc, 0, &MaskHandScene::drawCallback, 0, 16, 0, &ctx->camera,
                    &ctx->lightPose, true, kSceneResolution, ids.passTarget);
    ctx->fieldOfViewOffset = fieldOfView;
    // The first glow works at 800 and the second at 512.
    ctx->quadResolution = 800;
    renderGlowPass(ctx, rc, ids.passTarget, ids.glowTarget, 128, 0.8, 3, ids.blurProgram);
    ctx->quadResolution = 512;
    // The second glow blurs the first glow's target, not the scene.
    if (layerShown(Layer::SecondGlow, t))
        renderGlowPass(ctx, rc, ids.glowTarget, ids.secondGlowTarget, 128, 1.0, 1,
                       ids.secondBlurProgram);
    ctx->fieldOfViewOffset = 0.0;
    beginWindowComposite(ctx, rc);

    // The picture, smeared round the view's centre while the camera rolls, zoomed at the end.
    const double level = t > 71.0 ? 0.78 : 1.0;
    // Compares up with the copy saved after the composite of the last frame; this is 0 when the
    // roll has not changed.
    const double upTurn = 1.0 - std::fabs(ctx->camera.up.dot(ctx->secondaryCamera.up));
    const Smear smear = smearAt(t, endZoom, upTurn);
    if (!smear.on) {
        drawCompositePicture(ctx, ids.passTarget, level);
    } else {
        // Six copies at 1/6 grey each: the first replaces and the other five add, so they sum to
        // full brightness. Copy i is turned (i − 3)·amount, so an amount of 0.1 gives angles −0.3
        // to +0.2; after 74 s the copies are scaled from 1 − 3a to 1 + 2a instead.
        const double scale = 1.3, scaleY = 1.3 * r;
        bindTableTexture(ctx, ids.passTarget);
        glEnable(GL_TEXTURE_2D);
        glColor3d(1.0 / 6.0, 1.0 / 6.0, 1.0 / 6.0);
        for (int i = 0; i < 6; ++i) {
            if (i == 1) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE);
            }
            glPushMatrix();
            if (t <= 74.0) {
                const double angle = (i - 3) * smear.amount;
                drawScreenCopyBillboard(800, &angle, &scale, &scaleY);
            } else {
                const double k = 1.0 + (i - 3) * smear.amount;
                const double angle = 0.0, sx = scale * k, sy = scaleY * k;
                drawScreenCopyBillboard(800, &angle, &sx, &sy);
            }
            glPopMatrix();
        }
    }
    // Must come after upTurn is read, or the next frame would compare against the wrong pose.
    ctx->secondaryCamera = ctx->camera;

    // The glows, added; the second only while its pass runs.
    addCompositeGlow(ctx, ids.glowTarget, glowLevel(t));
    if (layerShown(Layer::SecondGlow, t))
        addCompositeGlow(ctx, ids.secondGlowTarget, secondGlowLevel(t));

    // A dark red veil at the very end.
    glDisable(GL_TEXTURE_2D);
    // Switches from additive to alpha blending for the veil.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const double veil = veilLevel(t);
    glColor4d(0.45, 0.0, 0.0, veil);
    glPushMatrix();
    if (veil > 0.001) {
        const double angle = 0.0, width = 1.3, height = r;
        drawBillboard(&angle, &width, &height);
    }
    glPopMatrix();

    closeSceneFrame(fs, t);
}
