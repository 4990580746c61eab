/*
 * Runs the liquid plants scene's clock, simulation, timing curves, loading and frame
 * orchestration. init resets the clock, sizes the fluid grid, loads textures, mesh and programs,
 * then seeds the particles. Each render opens the frame, steps the lattice, emitters, drops,
 * lattice forces and fluid solver, then sets fade, camera and light for the clock. It runs the
 * scene pass, whose callback forwards to current->draw, then a glow pass and the on-screen
 * composite. The draw pass calls the stirring, smoothing and timing helpers here, sharing the
 * particle vectors, the fluid grid, fade and the random sequence.
 */
#include "scenes/liquid_plants/liquid_plants_scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "math/easing.h"
#include "math/matrix4d.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/common/composite.h"
#include "scenes/liquid_plants/liquid_plants_assets.h"
#include "scenes/scene_frame.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/glow_pass.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/scene_pass.h"
#include "toolkit/render/shadow_mesh.h"

// While null, drawCallback draws nothing.
LiquidPlantsScene* LiquidPlantsScene::current = nullptr;

namespace {

constexpr double kPi = std::numbers::pi;

// Copies its arguments so callers can pass temporaries to the pointer-taking easeCurve.
double ease(double x, double p) {
    return easeCurve(&x, &p);
}

// Lets the camera blends below take a pose built from temporaries.
CameraPose poseOf(const TaggedVec4& eye, const TaggedVec4& centre, const TaggedVec4& up) {
    CameraPose pose;
    pose.setVectors(eye, centre, up);
    return pose;
}

TaggedVec4 vec(double x, double y, double z) {
    return makeVec(float(x), float(y), float(z));
}

// *a += b · s for the particles' tag-1 vectors, rounded as the vector operations round: the
// product to float, then the sum. Inline, for the tens of thousands of particles a frame.
void addScaled(TaggedVec4* a, const TaggedVec4& b, float s) {
    // Only x, y and z are written; a's tag keeps its value.
    a->x = float(double(a->x) + double(float(double(b.x) * s)));
    a->y = float(double(a->y) + double(float(double(b.y) * s)));
    a->z = float(double(a->z) + double(float(double(b.z) * s)));
}

}  // namespace

// 100 emitters, 32,400 surface slots of which the lattice uses 20,000, and 10,000 drops;
// savedCamera starts from all-zero vectors.
LiquidPlantsScene::LiquidPlantsScene()
    : emitters(kEmitterCount), surfaceParticles(kSurfaceCapacity), rainParticles(kRainCount) {
    savedCamera.setVectors(vec(0, 0, 0), vec(0, 0, 0), vec(0, 0, 0));
}

// Static so that renderScenePass can take it as a plain function pointer.
void LiquidPlantsScene::drawCallback(EngineContext* ctx) {
    if (current != nullptr) current->draw(ctx);
}

// ---- Frame logic ----

FrameStep LiquidPlantsScene::advanceFrame(double* dt, FrameState* fs) {
    // Must come first: scrubbing below reads debugX from this copy.
    copyDebugValues(fs, &frameStateCopy);
    *dt *= kClockRate;
    double t = localTime + *dt;
    // Scrubbing replaces the clock outright: debugX 2.5 gives t = 10 whatever the step.
    if (fs->scrubMode != 0) t = frameStateCopy.debugX * kScrubFactor;
    localTime = t;
    frameCounter += 1;
    // Reseeding every frame makes the frame's draws repeat for the same sequence of calls.
    seedRandom(kFrameSeed);
    plants.liquidClock = t;
    // Written every frame past 28 s; setting it again changes nothing.
    if (t > kStartsNextAt) fs->started[kSlot + 1] = 1;
    if (t > kFinishesAt) return handOver(fs, kSlot);
    return FrameStep::Draw;
}

void LiquidPlantsScene::seedParticles() {
    // Drops: scattered over four units across and fifteen up, each falling at its own rate.
    for (LiquidParticle& drop : rainParticles) {
        // Three draws per drop: with r1 = r2 = r3 = 0.5 the drop starts at (0, 2.5) with force
        // −0.075.
        const double r1 = randomUnit(), r2 = randomUnit(), r3 = randomUnit();
        drop.position = vec(4.0 * r2 - 2.0, 15.0 * r1 - 5.0, 0.0);
        drop.anchor = TaggedVec4{};
        drop.velocity = vec(0, 0, 0);
        drop.force = vec(0.0, -0.05 * (r3 + 1.0), 0.0);
    }
    // The lattice at rest: 100 rows of 200, 0.02 apart, around the origin.
    for (int i = 0; i < kLatticeRows; ++i) {
        for (int j = 0; j < kLatticeColumns; ++j) {
            LiquidParticle& p = surfaceParticles[size_t(kLatticeColumns * i + j)];
            p.position = vec(kLatticeSpacing * (j - 100), kLatticeSpacing * (i - 50), 0.0);
            p.anchor = p.position;
            p.velocity = vec(0, 0, 0);
            p.force = vec(0, 0, 0);
        }
    }
    // Emitters: spread across the grid, starting at or below its bottom, rising at own rates.
    seedRandom(kEmitterSeed);
    // Skips 100 draws after the reseed, so the emitters use a later stretch of the sequence.
    for (int i = 0; i < kEmitterSeedDiscarded; ++i) nextRandom();
    for (LiquidParticle& e : emitters) {
        const double a = -4.0 * randomUnit();
        const double b = randomUnit();
        const double c = randomUnit();
        // Emitters live in grid cells, not world units; a is never positive, so y ≤ 1.8: a = −2, b
        // = 0.5 gives −94.2.
        e.position = vec(c * gridWidth, (b + 1.0) * a * 32.0 + 1.8, 0.0);
        // A fourth draw per emitter: 0.5 gives a rise of 6.8 cells per second.
        e.velocity = vec(0.0, 0.8 * (15.0 * randomUnit() + 1.0), 0.0);
    }
}

void LiquidPlantsScene::updateSimulation(double t, double dt) {
    // Moves use the forces from the previous frame's computeLatticeForces, since forces are
    // recomputed after the moves.
    if (t < kParticlesStopAt) moveLattice(dt);
    riseEmitters(dt);
    if (t < kParticlesStopAt) moveRain(dt);
    computeLatticeForces(t);
    if (t < kFluidStopsAt) stepFluid(dt);
}

void LiquidPlantsScene::moveLattice(double dt) {
    const float step = float(dt);
    const float damping = 0.94f, pull = 0.05f;
    for (int i = 0; i < kMovingLatticeCount; ++i) {
        LiquidParticle& p = surfaceParticles[size_t(i)];
        // Velocity from force, then position from the new velocity; damping is 0.94 per frame
        // whatever dt is.
        addScaled(&p.velocity, p.force, step);
        addScaled(&p.position, p.velocity, step);
        p.velocity = vec(double(p.velocity.x) * damping, double(p.velocity.y) * damping,
                         double(p.velocity.z) * damping);
        const TaggedVec4 toAnchor =
            vec(double(p.anchor.x) - p.position.x, double(p.anchor.y) - p.position.y,
                double(p.anchor.z) - p.position.z);
        // Pulls 5 % of the way back to the anchor each frame: 0.1 off becomes 0.095 off.
        addScaled(&p.position, toAnchor, pull);
    }
}

void LiquidPlantsScene::riseEmitters(double dt) {
    const float step = float(dt);
    // Emitters never stop rising, even after the lattice freezes.
    for (LiquidParticle& e : emitters) e.position = e.position + e.velocity * step;
}

void LiquidPlantsScene::moveRain(double dt) {
    const float step = float(dt);
    const float sweep = 40.0f;
    for (LiquidParticle& drop : rainParticles) {
        // Position moves by last frame's velocity; the velocity is then reset to the fall rate, so
        // the fluid's sweep shows the next frame.
        drop.position = drop.position + drop.velocity * step;
        drop.velocity = drop.force;
        if (drop.position.y < kDropsSweptBelow) {
            const TaggedVec4 flow =
                sampleFluidVelocity(gridWidth, gridHeight, &fluid, drop.position);
            drop.velocity = drop.velocity + flow * sweep;
        }
    }
}

void LiquidPlantsScene::computeLatticeForces(double t) {
    // At t = 28 the upward kick reaches 20 × 0.5 = 10, scaled by each particle's random draw.
    const double rise = 20.0 * ramp(t, 23.0, 0.1);
    for (int i = 0; i < kLatticeCount; ++i) {
        LiquidParticle& p = surfaceParticles[size_t(i)];
        // World to cells: x −2..2 maps to 0..160, y −1..1 to 0..80, so the origin lands in cell
        // (80, 40).
        const double x = (double(p.position.x) + 2.0) * 0.25 * gridWidth;
        const double y = (double(p.position.y) + 1.0) * 0.5 * gridHeight;
        const int cx = cellIndex(x, gridWidth), cy = cellIndex(y, gridHeight);
        const double u = *fluid.velocityU(cx, cy), v = *fluid.velocityV(cx, cy);
        // One draw per lattice particle, 20,000 a frame; changing the count shifts every later
        // draw.
        const double r = randomUnit();
        p.force = vec(20.0 * u, 20.0 * v + rise * r, 0.0);
    }
}

void LiquidPlantsScene::stepFluid(double dt) {
    // Nothing to step before init has sized the grid.
    if (fluid.u.empty()) return;
    FluidGrid::velocityStep(fluid.width, fluid.height, fluid.u.data(), fluid.v.data(),
                            fluid.uPrev.data(), fluid.vPrev.data(), kViscosity, dt);
}

void LiquidPlantsScene::stirByEmitters(double t) {
    for (const LiquidParticle& e : emitters) {
        // One draw per emitter times t; v is never negative while fade ≥ 0, so the push points up.
        const double a = randomUnit() * t;
        const int cx = cellIndex(e.position.x, gridWidth);
        const int cy = cellIndex(e.position.y, gridHeight);
        // fade reaches 0 at t ≈ 23.67 and −0.25 by 24.33, after which the pushes flip downward.
        const double u = 0.4 * fade * std::sin(a);
        const double v = 0.4 * fade * (std::cos(a) + 1.0);
        fluid.setVelocity(cx, cy, &u, &v);
    }
}

void LiquidPlantsScene::stirByLeafTips(const std::vector<TaggedVec4>& tips, double t) {
    if (!(t > 4.0)) return;
    const double strength = 1.1 * (1.0 - ramp(t, 15.5, 0.14));
    const TaggedVec4 outOfPicture = vec(0, 0, 1);
    const TaggedVec4 down = vec(0, -3, 0);
    for (size_t i = 8; i < tips.size(); i += 2) {
        // Plant space to the world: the plants hang from 1.65 mirrored in y, and the liquid's
        // particles are drawn 1 % wider.
        TaggedVec4 tip = vec(tips[i].x * 0.4, tips[i].y * -0.4 + 1.65, 0.0);
        tip.x *= 1.01f;
        const double x = (double(tip.x) + 2.0) * 0.25 * gridWidth;
        const double y = (double(tip.y) + 1.0) * 0.5 * gridHeight;
        // 75 cells is world y 0.875; a NaN fails the comparison and is skipped too.
        if (!(y < 75.0)) continue;  // above the surface (or not a number)
        // tip × (0, 0, 1) is (y, −x, 0): a tip at (0.5, 0.2) pushes (0.2, −3.5) × strength;
        // strength falls from 1.1 at 15.5 s to 0 by about 22.6 s.
        const TaggedVec4 push = (tip.cross(outOfPicture) + down) * float(strength);
        const double du = push.x, dv = push.y;
        fluid.addVelocity(cellIndex(x, gridWidth), cellIndex(y, gridHeight), &du, &dv);
    }
}

int LiquidPlantsScene::cellIndex(double cells, int limit) {
    // Checked before the cast, which has no defined result for non-finite values.
    if (!std::isfinite(cells)) return 0;
    // Truncated then clamped: 80.7 gives 80, −3 gives 0, 200 with limit 160 gives 160.
    return static_cast<int>(std::clamp(cells, 0.0, double(limit)));
}

void LiquidPlantsScene::smoothSurfaceLine() {
    for (int i = 0; i < kLatticeColumns; ++i)
        surfaceLine[i] = surfaceParticles[size_t(kSurfaceRow * kLatticeColumns + i)].position;
    // Works in place, so each point averages with its already-smoothed left neighbour; points 0
    // and 199 keep the lattice's values.
    for (int pass = 0; pass < 8; ++pass) {
        for (int i = 1; i + 1 < kLatticeColumns; ++i) {
            const TaggedVec4& l = surfaceLine[i - 1];
            const TaggedVec4& r = surfaceLine[i + 1];
            TaggedVec4& s = surfaceLine[i];
            s = vec((double(l.x) + s.x + r.x) / 3.0, (double(l.y) + s.y + r.y) / 3.0,
                    (double(l.z) + s.z + r.z) / 3.0);
        }
    }
}

CameraPose LiquidPlantsScene::cameraAt(double t) {
    // a falls from 1 at t = 0 to 0 by about 16.7 s, b by 5 s.
    const double a = ease(1.0 - clamp01(0.06 * t), 1.0);
    const double b = ease(1.0 - clamp01(0.2 * t), 1.0);
    const double c = -0.02 * (1.0 - clamp01(0.2 * t));
    const double d = 0.06 * std::max(t - 15.0, 0.0);
    const double e = 0.02 * t;
    // Starts at π/2 and dies away as 1 / (2.7t + 2) while swinging with cos 0.7t.
    const double roll = kPi * std::cos(0.7 * t) / (2.7 * t + 2.0);

    // Down along the liquid with a roll that swings out, then back over the surface.
    TaggedVec4 up = vec(0, 1, 0);
    const double none = 0.0;
    rotateByEulerAngles(&up, &none, &none, &roll);
    const double y = d + 0.5 * b + c - 0.79 + 0.82 * (1.0 - a);
    CameraPose camera;
    // Eye and centre share x and y, so this pose looks straight down −z.
    camera.set(e - 0.2, y, 1.81 - 0.99 * a - 0.5 * b, e - 0.2, y, 0.0, up.x, up.y, up.z);

    // A close pass along the surface, halfway there at its height.
    const double x1 = (t - 6.0) * 0.5 - 0.8;
    // Zero until 6 s; the sine term peaks at about 9.57 s and is back to zero by about 13.14 s.
    const double w1 = 0.5 * ease(clamp01(std::sin(kPi * clamp01(0.14 * (t - 6.0)))), 1.0);
    camera.blend(w1, camera,
                 poseOf(vec(x1, 0.8, 0.02), vec(x1, 0.8, 0.0),
                        vec(0.7 * (1.0 - 0.3 * (t - 6.0)) + up.x, up.y, up.z)));
    // Up into the plants, looking straight at them.
    const double w2 = ease(ramp(t, 22.6, 0.19), 1.0);
    // Each blend takes the pose built so far as its first pose, so later blends override earlier
    // ones.
    camera.blend(w2, camera, poseOf(vec(0, 4.2, 3.9), vec(0, 4.2, 0), vec(0, 0, 1)));
    // And close in on one flower, turning.
    const double k = std::max((t - 24.0) * 0.5, 0.0);
    const double w3 = ease(ramp(t, 24.8, 0.19), 1.0);
    camera.blend(w3, camera,
                 poseOf(vec(-0.42, 4.88, 0.2), vec(-0.42, 4.88, 0.0), vec(0, k, 1.0 - 0.1 * k)));
    return camera;
}

CameraPose LiquidPlantsScene::lightPoseFor(const CameraPose& camera) {
    CameraPose light = camera;
    TaggedVec4 eye = camera.eye - vec(8, 0, 0);
    // The tag is set before normalising so the difference is treated as a direction.
    eye.tag = 1;
    eye.normalize();
    light.eye = eye * 23.0f;
    return light;
}

double LiquidPlantsScene::fadeAt(double t) {
    // At t = 22: 1 − 1.25 × 0.3 = 0.625.
    return 1.0 - 1.25 * ramp(t, 21.0, 0.3);
}

double LiquidPlantsScene::latticeRowScale(int row, double t) {
    if (!(t < 27.0)) return 0.0;
    // Edge rows draw at 2 until 26 s and shrink to 0 by 27 s; row 50 at t = 2 gets 0.8 × 0.7 =
    // 0.56.
    const bool edge = (row >= 4 && row <= 9) || row == 92 || row == 93;
    if (edge) return 2.0 - 2.0 * clamp01(t - 26.0);
    return 0.8 * clamp01(0.4 * (t - 0.15 - 0.002 * row)) * (1.0 - clamp01(t - 26.0));
}

int LiquidPlantsScene::skippedColumns(double t) {
    // 15 columns skipped up to 3 s, none from 5 s; at 4 s 7.5 truncates to 7.
    return cellIndex(15.0 - 15.0 * ramp(t, 3.0, 0.5), 15);
}

double LiquidPlantsScene::dropSize(int i, double t) {
    // Drop i starts 0.0001 i s late; drop 0 at t = 1 is 0.0162; sizes go negative after 24 s and
    // the draw skips them.
    return (clamp01(0.9 * (t - 0.0001 * i)) - ramp(t, 24.0, 0.5)) * 0.018;
}

double LiquidPlantsScene::plantSwayAt(double t) {
    const double grown = ease(ramp(t, 15.5, 0.25), 2.0);
    return 0.025 * grown * std::sin(0.5 * t) + 0.9 * (1.0 - grown) -
           0.13 * ease(1.0 - ramp(t, 17.2, 0.1), 1.0);
}

double LiquidPlantsScene::leafyTurnAt(double t) {
    // Turns from 0 to −π/2 between 15.5 and 19.5 s.
    return -0.5 * kPi * ease(ramp(t, 15.5, 0.25), 2.0);
}

LiquidPlantsScene::LayerLevels LiquidPlantsScene::layerLevelsAt(double t) {
    LayerLevels levels;
    levels.emitters = ramp(t, 0.8, 0.4);
    levels.warmGlow = clamp01(t);
    levels.faintGlows = ramp(t, 0.8, 0.5);
    levels.highCloud = 0.8 * ramp(t, 0.2, 0.35);
    levels.clouds = ramp(t, 0.3, 0.25);
    return levels;
}

double LiquidPlantsScene::surfaceGlowAt(int column, double t) {
    // Column 100 starts brightening at 22 s.
    return ramp(t, 21.0 + 0.01 * column, 0.3);
}

std::array<LiquidPlantsScene::GlowSpot, LiquidPlantsScene::kGlowSpriteCount>
LiquidPlantsScene::glowSpotsAt(double t) {
    std::array<GlowSpot, kGlowSpriteCount> spots;
    // Reseeded per call, so each spot keeps its x and base height; only the 0.1 r1 t term moves
    // it, and the fractional part wraps y into −2..1.
    seedRandom(kGlowSpriteSeed);
    for (GlowSpot& spot : spots) {
        const double r1 = randomUnit(), r2 = randomUnit(), r3 = randomUnit();
        const double rise = 10.0 * r2 + 0.1 * r1 * t;
        spot.x = 4.0 * r3 - 2.0;
        spot.y = 3.0 * (rise - std::floor(rise)) - 2.0;
    }
    return spots;
}

// ---- Loading ----

void LiquidPlantsScene::init(EngineContext* ctx) {
    using namespace liquid_plants_assets;
    localTime = 0.0;
    frameCounter = 0;
    textureBase = kIdBase;
    gridWidth = kGridWidth;
    gridHeight = kGridHeight;
    // The grid must be sized before seedParticles and the first frame read it.
    fluid.init(gridWidth, gridHeight);
    const int b = textureBase;
    ids = singleMeshResourceIds(b);

    ctx->loadJpegTexture(kBlob, b + kBlobTexture);
    ctx->loadJpegNormalMapWithHeight(kWarmBlob, kWarmBlobAlpha, b + kWarmBlobTexture);
    ctx->loadJpegTexture(kClouds, b + kCloudTexture);
    // The sprite, the clouds and the city keep GL's default wrap: each edge filters into the
    // opposite one, so the city's white sky along its top meets its bottom row at the liquid's
    // surface line in a faint seam.
    ctx->loadJpegTexture(kCity, b + kCityTexture);
    setupShadowMappedMesh(ctx, kMeshVertex, kMeshFragment, kSeedPods, ids.meshSlots[0],
                          ids.depthTexture, 16, ids.programs[0]);
    ctx->makeMeshFlatShaded(ids.meshSlots[0]);
    loadFragmentProgram(ctx, kGlowBlur, ids.blurProgram);
    loadFragmentProgram(ctx, kSecondGlowBlur, ids.secondBlurProgram);
    loadFragmentProgram(ctx, kLiquid, b + kLiquidProgram);

    // Last, so the drops draw from the generator as it stands after loading.
    seedParticles();
}

// ---- Frame ----

void LiquidPlantsScene::render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) {
    double t = 0.0;
    // Anything but Draw ends the frame here with nothing simulated or drawn.
    if (openSceneFrame(this, kSlot, dt, ctx, fs, &t) != FrameStep::Draw) return;
    updateSimulation(t, *dt);
    beginScenePicture(ctx, rc, 0.01, 100.0);
    // Set before the pass so draw's sprites and stirring use this frame's fade.
    fade = fadeAt(t);
    // Keeps the engine's camera as it was before this scene's pose replaces it.
    savedCamera = ctx->camera;
    ctx->camera = cameraAt(t);
    ctx->lightPose = lightPoseFor(ctx->camera);

    ctx->aspectFactor = 1.0;
    renderScenePass(ctx, rc, 0, &LiquidPlantsScene::drawCallback, 0, 16, 0, &ctx->camera,
                    &ctx->lightPose, true, 800, ids.passTarget);
    // Raised to 800 for the glow pass and put back to 512 after it.
    ctx->quadResolution = 800;
    disablePointSprites();
    renderGlowPass(ctx, rc, ids.passTarget, ids.glowTarget, 128, 0.8, 2, ids.blurProgram);
    ctx->quadResolution = 512;

    // Composite on screen: the picture, and its glow added at 0.45, both 1.3 across and 1.3 times
    // the picture's own aspect (renderWidth / renderHeight) up, in place of the window's
    // correction the other scenes take: the picture is framed taller than the window, which shows
    // its middle rows.
    beginWindowComposite(ctx, rc, kRaisedCompositeEye);
    drawCompositePictureScaled(ctx, ids.passTarget, 1.0, renderAspect());
    addCompositeGlowScaled(ctx, ids.glowTarget, 0.45, renderAspect());

    closeSceneFrame(fs, t);
}
