/*
 * Holds the scene's clock, its time curves, its loading and its per-frame render. init builds the
 * pass target, the glow programs, the photograph textures and the outline display lists, and
 * starts the local clock at −3 s. Each render gets t from openSceneFrame, then sets the camera,
 * light, beat and field of view from the static curves of t, and renders the scene pass through
 * drawCallback, which forwards to current->draw. The glow and an additive composite onto the
 * window follow. The curves and discCloud use no GL, and the draw reads the same curves, so every
 * layer keeps to one timeline.
 */
#include "scenes/photographs/photographs_scene.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "math/easing.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "resources/optional_loads.h"
#include "scenes/common/composite.h"
#include "scenes/common/scene_light.h"
#include "scenes/photographs/photographs_assets.h"
#include "scenes/scene_frame.h"
#include "toolkit/render/glow_pass.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/scene_pass.h"

// drawCallback draws nothing while this is null, so the instance must be stored here before the
// scene pass runs.
PhotographsScene* PhotographsScene::current = nullptr;

namespace {

// The widest and narrowest field of view the projection is given, degrees.
constexpr double kWidestView = 179.99;
// Both bounds are in whole degrees; fieldOfViewOffsetAt subtracts 75 from them because it returns
// an offset from the 75-degree base.
constexpr double kNarrowestView = 0.01;

}  // namespace

PhotographsScene::PhotographsScene() {
    localTime = 0.0;
    localTimeCopy = 0.0;
    const TaggedVec4 zero{1, 0.0f, 0.0f, 0.0f};
    // cameraCopy holds zero vectors until the first render stores the context camera in it.
    cameraCopy.setVectors(zero, zero, zero);
}

void PhotographsScene::drawCallback(EngineContext* ctx) {
    if (current != nullptr) current->draw(ctx);
}

// ---- Frame logic ----

int PhotographsScene::playSlot() const {
    // An unset or out-of-range slot, e.g. −1, falls back to the scene's own slot 7.
    return slot >= 0 && slot < kSceneSlots ? slot : kSlot;
}

bool PhotographsScene::drawsOverPredecessor(const FrameState* fs) const {
    const int k = playSlot();
    // The k > 0 test keeps the k − 1 index valid, so slot 0 always clears.
    return k > 0 && fs->finished[k - 1] == 0;
}

FrameStep PhotographsScene::advanceFrame(double* dt, FrameState* fs) {
    const int k = playSlot();
    // Copied before the clock moves, because the scrub below reads debugX from this copy.
    copyDebugValues(fs, &frameStateCopy);
    // rawClock takes the unshaped step, so the beat keeps real time while the local clock is
    // slowed or sped.
    rawClock += *dt;
    double t = localTime;
    *dt = shapeStep(*dt, t);
    // A shaped step of 0.01 s advances the local time by 0.012 s.
    t += kClockRate * *dt;
    // Scrubbing replaces the stepped time: debugX = −2 gives max(−10, −18) = −10.
    if (fs->scrubMode != 0) t = std::max(kEarliestScrub, kScrubFactor * frameStateCopy.debugX);
    localTime = t;
    localTimeCopy = t;
    frameCounter += 1;
    // The frame is still counted and the time stored before the hand-over.
    if (t > kHandsOverAt) return handOver(fs, k);
    return FrameStep::Draw;
}

double PhotographsScene::shapeStep(double dt, double t) {
    // When their ramps are complete, these three factors scale the step by 0.91, 0.93 and 1.81.
    dt *= 1.0 - 0.09 * ramp(t, 4.0, 0.3);
    dt *= 1.0 - 0.07 * ramp(t, 34.7, 0.35);
    dt *= 1.0 + 0.81 * ramp(t, 29.6, 0.2);
    // e runs from 3.0769 where easedRamp gives 0 down to 1.0 where it gives 1. Just past 13 s the
    // factor is about 0.5 × 3.0769 × 0.65 ≈ 1.0, so the step does not jump there.
    const double e = 3.0769 - 2.0769 * easedRamp((t - 13.0) * 0.32);
    if (t > 13.0) dt = dt * (0.5 + 0.1 * std::max(0.0, t - 15.0)) * e * 0.65;
    return dt;
}

CameraPose PhotographsScene::cameraAt(double t) {
    // The 600 term, eased in from 30.1 s, carries the view far off sideways at the end.
    const double x = -0.09 * easedRamp(0.2 * t, 2.0) - 0.4 * easedRamp((t - 17.4) * 0.2) +
                     1.8 * easedRamp((t - 21.8) * 0.25) + 2.0 * easedRamp((t - 19.5) * 0.5) +
                     6.4 * easedRamp((t - 22.0) * 0.4) - 16.64 * easedRamp((t - 26.1) * 0.4) +
                     600.0 * easedRamp((t - 30.1) * 0.2222222222222222) +
                     0.036 * (easedRamp((t - 15.3) * 0.3) - easedRamp((t - 16.9) * 0.31));
    const double y = 0.0084 * easedRamp((t - 6.0) * 0.2, 2.0) -
                     0.014 * easedRamp((t - 11.0) * 0.15, 2.0) - 1.6 * easedRamp((t - 20.4) * 0.5) +
                     11.0 * easedRamp((t - 22.0) * 0.4) - 20.9 * easedRamp((t - 29.2) * 0.4) +
                     0.05 * (easedRamp((t - 15.3) * 0.3) - 3.8 * easedRamp((t - 16.9) * 0.31));
    // z is 1 from t = 0 on; before that the eye starts higher, e.g. 3.1 at t = −3.
    const double z = 1.0 + std::max(0.0, -0.7 * t);
    // The up vector sways with a period of about 5.8 s (2π / 1.08), faded in at 18 s and out at 30
    // s.
    const double up =
        0.0585 * std::sin(1.08 * (t - 18.0)) * ramp(t, 18.0, 0.3) * (1.0 - ramp(t, 30.0, 0.2));
    CameraPose pose;
    // The eye and the target share x and y, so the view looks straight down −z whatever the path.
    pose.set(x, y, z, x, y, -10.0, up, 1.0, 0.0);
    return pose;
}

CameraPose PhotographsScene::lightPoseFor(const CameraPose& camera) {
    return lightBesideCamera(camera);
}

double PhotographsScene::fieldOfViewOffsetAt(double t, double wheel) {
    const double u = std::max(0.0, t);
    // At u = 0 this is 75 / 1.1 − 75 ≈ −6.8, a 68.2° view. At u = 14 it is 75 / 338.5 − 75 ≈
    // −74.8, about 0.2°.
    double f = 75.0 / (0.1 * (u + 1.0) * (u + 1.0) * (u + 1.0) + 1.0) - 75.0;
    const double swell = std::max(0.0, std::sin(std::numbers::pi * ramp(t, 11.7, 0.27)));
    f = std::min(104.93, f + 0.032 * std::pow(swell, 1.3));
    const double widen = 0.24 * std::max(0.0, t - 15.0);
    const double late = ramp(t, 36.3, 1.0);
    // atan of widen⁴ tends to π/2, so this term adds at most 180 degrees; the clamp below bounds
    // the sum.
    f += (360.0 / std::numbers::pi) * std::atan(widen * widen * widen * widen) + 0.04 * late * late;
    f += 10.0 * wheel;
    // The projection needs an angle strictly between 0 and 180 degrees.
    if (!std::isfinite(f)) return 0.0;
    // The whole angle ends in [0.01°, 179.99°]; a non-finite result falls back to the plain 75°.
    return std::clamp(f, kNarrowestView - 75.0, kWidestView - 75.0);
}

double PhotographsScene::beatAt(double rawClock, double wheel, double t) {
    // v counts beats at 2/3 per second, shifted 0.08 s and by a tenth of a second per unit of
    // wheel.
    const double v = (rawClock - 0.08 + 0.1 * wheel) * (2.0 / 3.0);
    // Keeps the int64 conversion in range.
    if (!std::isfinite(v) || std::fabs(v) > 1.0e9) return 0.0;
    const auto n = static_cast<int64_t>(v);
    // Only odd beats swing, starting from the fraction of the beat. v = 3.4 gives n = 3 and
    // dampedSine(0.4, …); a negative odd n gives a remainder of −1, which also counts.
    double beat = n % 2 != 0 ? 8.0 * dampedSine(v - double(n), 4.4, 6.0) : 0.0;
    // clamp01(t − 1.5) brings the beat in over the second after 1.5 s.
    beat *= clamp01(t - 1.5) * (1.0 - ramp(t, 32.5, 0.25));
    return beat;
}

bool PhotographsScene::layerShows(Layer layer, double t) {
    // The windows overlap. At t = 15.1 the ringed dot, the figure with the photograph, the
    // spinning figure and the photographs all show, and the early drawing does not.
    switch (layer) {
        case Layer::Backdrop:
            return t < 2.0;
        case Layer::RingedDot:
            return t > 10.0;
        case Layer::EarlyDrawing:
            return t <= 11.97;
        case Layer::WalkingFigure:
            return t <= 11.97 && t > 3.67;
        case Layer::FigureWithPhotograph:
            return t > 7.88 && t < 15.3;
        case Layer::SpinningFigure:
            return t > 14.0;
        case Layer::Photographs:
            return t > 15.0;
    }
    // Reached only for a value outside the enumerators.
    return false;
}

double PhotographsScene::drawTurn(double t) {
    return 90.0 * easedRamp(0.2 * t);
}

double PhotographsScene::earlyDrawingGrowth(double t) {
    // Growth starts from the eased ramp's start at t = −2.4, before the clock's first −3 s frame
    // ends.
    return easedRamp((t + 2.4) * 0.23);
}

PhotographsScene::FigurePlace PhotographsScene::walkingFigureAt(double t) {
    const double g = easedRamp((t - 1.285) * 0.156, 2.0);
    // x runs from −0.089 at g = 0 to about 0.0023 at g = 1. The turn eases off 70° while falling
    // by 7° a second.
    return FigurePlace{0.1 * (0.913 * g - 0.89), 0.08, 70.0 * (1.0 - g) - 7.0 * t - 72.0};
}

double PhotographsScene::walkingFigureDark(double t) {
    return ramp(t, 4.67, 2.0);
}

PhotographsScene::FigurePlace PhotographsScene::photographFigureAt(double t) {
    // The figure stands at x = 0.01446 at 6.5 s and moves −0.00114 a second. Its turn is −71° at 5
    // s and changes by −9° a second.
    return FigurePlace{0.01446 - 0.00114 * (t - 6.5), 0.0896, -9.0 * (t - 5.0) - 71.0};
}

double PhotographsScene::spinningFigureTurn(double t) {
    // −314° at 14 s; one second later −(5.8^1.7) − 314 ≈ −334°.
    return -std::pow(5.8 * std::max(0.0, t - 14.0), 1.7) - 314.0;
}

double PhotographsScene::paperBlue(double t) {
    // The paper's blue goes from 1 down to 0.85.
    return 1.0 - 0.15 * ramp(t, 5.6, 0.32);
}

PhotographsScene::Drift PhotographsScene::driftAt(double t) {
    const double e = easedRamp((t - 15.2) * 0.75);
    const double f = std::max(0.0, t - 16.1);
    // After the eased offset of (0.018, −0.008), x keeps falling faster than linearly from 16.1 s.
    return Drift{0.018 * e - 0.012 * std::pow(f, 1.4), -0.008 * e};
}

double PhotographsScene::photographOpacity(int i, double t, double debugY) {
    using namespace photograph_chain;
    // Any index outside the chain is transparent.
    if (i < 0 || i >= kCount) return 0.0;
    const double show = kShowTimes[i];
    // debugY matters only when t equals the show time exactly. After it, the photograph fades in
    // over fadeSeconds(i); it hides kHiddenAfter past the next photograph's show time.
    double a = clamp01(debugY);
    if (t < show) a = 0.0;
    if (t > show) a = clamp01((t - show) / fadeSeconds(i));
    if (t > kShowTimes[i + 1] + kHiddenAfter) a = 0.0;
    // The whole chain also fades in from 15.9 s.
    return a * ramp(t, 15.9, 1.44);
}

double PhotographsScene::photographTurn(double t) {
    const double s = std::max(0.0, t - 16.0);
    // −17° at s = 0, −8.5° at s = 1, −1° at s = 2.
    return -17.0 / (s * s * s * s + 1.0);
}

PhotographsScene::DiscFrame PhotographsScene::discCloud(DiscCloud cloud, double t) {
    // The drift direction v and its normal n of each cloud, both of length 0.01.
    const auto frame = [](double vx, double* v, double* n) {
        const double length = std::sqrt(vx * vx + 1.0);
        v[0] = 0.01 * vx;
        v[1] = 0.01;
        // normalise(vx, 1, 0) × (0, 0, 1)
        n[0] = 0.01 * (1.0 / length);
        n[1] = 0.01 * (-vx / length);
    };
    DiscFrame out;
    double v[2], n[2];
    switch (cloud) {
        case DiscCloud::White: {
            // Seeding and skipping 40 draws on every call makes each disc's draws depend on t
            // alone.
            seedRandom(64235);
            for (int k = 0; k < 40; ++k) nextRandom();
            // Written as !(t < 7.5), so a NaN time also yields an empty cloud.
            if (!(t < 7.5)) return out;
            frame(-0.45, v, n);
            out.count = 60;
            for (int i = 0; i < out.count; ++i) {
                const double r1 = randomUnit(), r2 = randomUnit(), r3 = randomUnit(),
                             r4 = randomUnit();
                // s is never positive and grows with t, carrying the discs back along v.
                const double s = (r1 + 1.0) * std::max(0.0, t + 2.0) * -0.9;
                const double cx = 15.0 * r2 * v[0] + 19.0 * r3 * n[0] - 9.0 * n[0];
                const double cy = 0.13 + 15.0 * r2 * v[1] + 19.0 * r3 * n[1] - 9.0 * n[1];
                Disc& d = out.discs[i];
                d.x = cx + s * v[0];
                d.y = cy + s * v[1];
                // A tiny negative depth, 2⁻⁵⁸.
                d.z = -std::ldexp(1.0, -58);
                d.scale = (1.2 * r4 + 0.3) * 0.0017;
                d.lobes = randomUnit();
            }
            break;
        }
        case DiscCloud::Black: {
            seedRandom(64241);
            for (int k = 0; k < 40; ++k) nextRandom();
            if (!(t > 6.86)) return out;
            frame(-0.17, v, n);
            out.count = 90;
            for (int i = 0; i < out.count; ++i) {
                const double r1 = randomUnit(), r2 = randomUnit(), r3 = randomUnit(),
                             r4 = randomUnit();
                const double s =
                    (2.0 * r2 + 0.2) * (r1 + 0.7) * std::max(0.0, t - 2.0) * 0.5 * -1.17;
                const double cx = (5.0 * r3 - 6.0) * v[0] + 1.48 * n[0];
                const double cy = 0.13 + (5.0 * r3 - 6.0) * v[1] + 1.48 * n[1];
                Disc& d = out.discs[i];
                d.x = cx + 0.12 * s * n[0];
                d.y = cy + 0.12 * s * n[1];
                d.z = 0.1;
                // The first 40 discs share one small scale, 0.00016; the rest take a random one.
                d.scale = 0.0004 * (i < 40 ? 0.4 : 1.9 * r4 + 0.3);
                d.lobes = randomUnit();
            }
            break;
        }
        case DiscCloud::Red: {
            // This cloud takes the black cloud's seed and skip, but each disc uses six draws, and
            // the first two are thrown away.
            seedRandom(64241);
            for (int k = 0; k < 40; ++k) nextRandom();
            if (!(t > 11.27 && t < 15.0)) return out;
            frame(-0.17, v, n);
            out.count = 90;
            for (int i = 0; i < out.count; ++i) {
                randomUnit();
                randomUnit();
                const double r3 = randomUnit();
                const double s = (r3 + 1.0) * (t - 5.0) * 0.5 - 20.2;
                const double r4 = randomUnit();
                const double cx = (5.0 * r4 - 6.0) * v[0] + 1.48 * n[0];
                const double cy = 0.13 + (5.0 * r4 - 6.0) * v[1] + 1.48 * n[1];
                const double r5 = randomUnit();
                Disc& d = out.discs[i];
                d.x = cx + 0.12 * s * n[0];
                d.y = cy + 0.12 * s * n[1];
                d.z = 0.011;
                d.scale = 0.0004 * (i < 40 ? 0.3 : r5 + 0.3);
                d.lobes = randomUnit();
            }
            break;
        }
    }
    for (int i = 0; i < out.count; ++i) {
        // The phase grows with t at a per-disc rate sin(0.3 i); every cloud's rims turn together
        // at −0.5 rad a second.
        out.discs[i].phase = 2.0 * t * std::sin(0.3 * i);
        out.discs[i].turn = -0.5 * t;
    }
    return out;
}

// ---- Loading ----

void PhotographsScene::init(EngineContext* ctx) {
    using namespace photographs_assets;
    using namespace photograph_chain;
    localTime = 0.0;
    localTimeCopy = 0.0;
    frameCounter = 0;
    textureBase = kIdBase;
    const int b = textureBase;

    ids = singleMeshResourceIds(b);
    ids.passTarget = kPassTarget;
    // The pass target is 2048 × 2048 and uncompressed.
    ctx->createBlankTexture(kPassTarget, 2048, 2048, false);

    loadFragmentProgram(ctx, kGlowBlur, ids.blurProgram);
    loadFragmentProgram(ctx, kSecondGlowBlur, ids.secondBlurProgram);

    // Each photograph resized into the lower-left region of a black image, upright. Its id gets
    // a blank compressed target first; the upload then gives the id the picture, compressed as
    // the program's other textures are under the compression switch (the driver's decoded
    // texels, kept uncompressed).
    for (int i = 0; i < kCount; ++i) {
        // Cleared before each try, so a photograph that fails anywhere below stays unshown.
        photographLoaded[i] = false;
        const cv::Mat photo = loadOptionalImage(kPhotographs[i], 1);
        // Only 8-bit three-channel images are taken.
        if (photo.empty() || photo.type() != CV_8UC3) continue;
        const Region region = pictureRegion(i);
        cv::Mat work(kTextureHeight, kTextureWidth, CV_8UC3, cv::Scalar::all(0));
        // Rows run top first here; the upload turns them over, so the picture's bottom row ends
        // up in the texture's first row.
        cv::Mat picture =
            work(cv::Rect(0, kTextureHeight - region.height, region.width, region.height));
        cv::resize(photo, picture, picture.size(), 0.0, 0.0, cv::INTER_LINEAR);
        // OpenCV keeps channels in BGR order; the texture wants RGB.
        cv::cvtColor(work, work, cv::COLOR_BGR2RGB);
        ctx->createBlankTexture(kFirstPhotographId + i, kTextureWidth, kTextureHeight, true);
        const GLuint blank = ctx->textureName(kFirstPhotographId + i);
        ctx->createTextureFromImage(&work, kFirstPhotographId + i);
        const GLuint uploaded = ctx->textureName(kFirstPhotographId + i);
        // Counts as loaded only when the upload left a nonzero texture name that differs from the
        // blank's.
        photographLoaded[i] = uploaded != 0 && uploaded != blank;
    }

    loadOptionalContourLists(&outlines, kFigure, kFigureLists, 1.0, nullptr);
    loadOptionalContourLists(&outlines, kSecondFigure, kSecondFigureLists, 1.0, nullptr);
    loadOptionalContourLists(&outlines, kEarlyDrawing, kEarlyDrawingLists, 1.0, nullptr);

    // init resets the clock to 0 above for the loads, then starts it at −3 s for play.
    localTime = kClockStart;
    rawClock = 0.0;
}

// ---- Frame ----

void PhotographsScene::render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) {
    double t = 0.0;
    // openSceneFrame yields t and any other outcome ends the frame here.
    if (openSceneFrame(this, playSlot(), dt, ctx, fs, &t) != FrameStep::Draw) return;
    // While the slot before this one may still be drawing, its picture stays and this one adds
    // to it.
    beginScenePicture(ctx, rc, 0.01, 100.0,
                      drawsOverPredecessor(fs) ? GL_DEPTH_BUFFER_BIT : kColourAndDepth);
    cameraCopy = ctx->camera;

    ctx->camera = cameraAt(t);
    ctx->lightPose = lightPoseFor(ctx->camera);
    const double wheel = frameStateCopy.wheel;
    const double beat = beatAt(rawClock, wheel, t);
    // The beat nudges the camera's up vector sideways, by 30% less once 15 s pass.
    ctx->camera.up.x += float(0.05 * beat * (1.0 - 0.3 * ramp(t, 15.0, 0.3)));
    ctx->fieldOfViewOffset = fieldOfViewOffsetAt(t, wheel);

    // The pass is drawn at the picture's own aspect, whatever an earlier scene left.
    const double previousAspect = ctx->aspectFactor;
    ctx->aspectFactor = 1.0;
    renderScenePass(ctx, rc, 0, &PhotographsScene::drawCallback, 0, 16, 0, &ctx->camera,
                    &ctx->lightPose, true, 800, ids.passTarget);
    ctx->aspectFactor = previousAspect;
    // Reset so the offset does not carry into what renders next.
    ctx->fieldOfViewOffset = 0.0;

    ctx->quadResolution = 800;
    if (t > 1.5)
        renderGlowPass(ctx, rc, ids.passTarget, ids.glowTarget, 128, 0.8, 3, ids.blurProgram);
    ctx->quadResolution = 512;

    // Composite: the picture added onto the window, and the glow tinted by the beat.
    beginWindowComposite(ctx, rc);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Additive blending, so the picture adds to whatever the window already holds.
    glBlendFunc(GL_ONE, GL_ONE);
    drawCompositePicture(ctx, ids.passTarget, 1.0);
    const double g = 0.22 * beat;
    // No glow is added while the beat is zero or below.
    if (g > 0.00001) addCompositeGlow(ctx, ids.glowTarget, g, 0.8 * g * g, 0.7 * g * g);

    // The modelview pushed for the picture is popped here along with the attributes: left on
    // the stack, it would grow by one every frame and overflow within a second of play.
    closeSceneFrame(fs, t);
}
