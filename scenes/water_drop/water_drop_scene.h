#pragma once
// The water drop: the last scene (running-order slot 9). Seen from under a dark water surface:
// two hands, a lone drop and a cart rise past under the light of a projected drop, eight line
// drawings draw themselves out of a ring, glow along their lines and scatter again, leaving
// glowing drops behind; a school of fish drifts through a small fluid, light falls in rays and
// specks float in the water. One scene pass and two glow passes; past 50.3 s of its clock the
// scene finishes, and with it the demo.

#include <cstdint>
#include <vector>

#include "math/tagged_vec4.h"
#include "resources/camera_pose.h"
#include "scenes/frame_state.h"
#include "scenes/scene.h"
#include "scenes/scene_frame.h"
#include "scenes/scene_resource_ids.h"
#include "toolkit/draw/vertex_batch.h"
#include "toolkit/paths/spline_path.h"
#include "toolkit/sim/fluid_grid.h"

class EngineContext;

// One fish of the school: where it drifts, where it is drawn, the flow that carries it, its
// own drift and an acceleration (never set).
struct DriftParticle {
    TaggedVec4 drift;       // drift position
    TaggedVec4 position;    // drawn position
    TaggedVec4 flow;        // flow velocity, units per second
    TaggedVec4 driftSpeed;  // drift velocity, units per second
    TaggedVec4 acceleration;
};

class WaterDropScene : public Scene {
  public:
    static constexpr int kSlot = 9;
    static constexpr double kFinishesAfter = 50.3;  // local seconds; the first frame past it ends
    static constexpr double kClockRate = 1.118;     // local seconds per frame-step second
    static constexpr double kScrubFactor = 25.0;  // scrubbing: local time = max(0, debugX × this)
    static constexpr int kDrawingCount = 8;       // line drawings traced into outlines
    static constexpr int kParticleCount = 500;
    static constexpr int kRandomPointCount = 1000;
    static constexpr int kSpeckCount = 700;
    static constexpr int kRayCount = 98;
    static constexpr int kGlowBlobCount = 50;
    static constexpr int kDropCapacity = 1000;    // entries of dropPoints
    static constexpr int kTracedDropLimit = 130;  // the outlines' drops stop counting here
    static constexpr int kFluidSide = 50;
    static constexpr double kParticlesMoveFrom = 4.0;  // local seconds

    // Id base and the ids it gives.
    static constexpr int kBase = 1900;
    static constexpr int kPassTarget = 1000;
    static constexpr int kDepthTexture = 1001;
    static constexpr int kGlowTarget = kBase + 2;  // 256 x 256
    static constexpr int kSecondGlowTarget = 1003;
    static constexpr int kSpareTarget = kBase + 4;  // 256 x 256, made and not drawn into
    static constexpr int kGlowSpriteTexture = kBase + 10;
    static constexpr int kSkyTexture = kBase + 11;
    static constexpr int kWarmBlobTexture = kBase + 13;
    static constexpr int kFishTexture = kBase + 14;
    static constexpr int kSpeckTexture = kBase + 20;  // with alpha
    static constexpr int kCubeTexture = kBase + 100;  // the water's cube sampler (never loaded)
    static constexpr int kNightSkyTexture = 1080;     // six faces, loaded by the faces scene
    static constexpr int kWaterSlot = kBase;
    static constexpr int kHandSlot = kBase + 1;
    static constexpr int kCartSlot = kBase + 2;
    static constexpr int kWaterProgram = kBase + 2;  // vertex; its fragment program is + 1
    static constexpr int kDropProgram = kBase + 4;
    static constexpr int kGlowBlurProgram = kBase + 21;
    static constexpr int kSecondGlowBlurProgram = kBase + 23;
    static constexpr int kDropObject = 2;  // the hand mesh's object drawn on its own

    // Generator seeds of the draw pass's blocks.
    static constexpr uint32_t kGlowBlobSeed = 234;
    static constexpr uint32_t kOutlineSeed = 2000;
    static constexpr uint32_t kRaySeed = 34234;
    static constexpr uint32_t kSpeckSeed = 657667;
    static constexpr double kFrameSeedScale = 1.3413e11;  // the frame's seed is t × this

    WaterDropScene();
    // The frame: guard, clock, the end, fluid, fish, camera and light, the scene pass, two glow
    // passes and the composite on screen. Never changes *dt.
    void render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) override;
    // Traces the eight drawings, fills the random points and the school, and loads the
    // textures, the three meshes and the programs.
    void init(EngineContext* ctx) override;
    // The scene pass's geometry (water_drop_draw.cpp and water_drop_layers.cpp).
    void draw(EngineContext* ctx);
    static void drawCallback(EngineContext* ctx);
    static WaterDropScene* current;  // the instance being rendered

    // ---- Frame logic that needs no GL ----

    // The clock of a frame whose slot plays (openSceneFrame guards it): debug values copied, local
    // time advanced by 1.118 × *dt (from max(0, 25 debugX) while scrubbing), timeCopy, the frame
    // counted, and the end: past 50.3 s finished[9] and started[10] are set and nothing draws
    // (HandedOver). *dt is not scaled.
    FrameStep advanceFrame(double* dt, FrameState* fs);

    // The velocities the fluid's two stirrers set at t: (u1, v1) at cell (40, 40), turning three
    // radians a second, and (u2, v2) at cell (10, 10).
    struct FluidStir {
        double u1 = 0.0, v1 = 0.0, u2 = 0.0, v2 = 0.0;
    };
    static FluidStir fluidStir(double t);
    // The fluid's two stirrers at t, then one step of dt.
    void stepFluid(double dt, double t);
    // The school's step of dt (only from t = 4 on): drift, relaxation toward the drift, and the
    // flow read from the fluid's cell under each fish.
    void moveParticles(double dt, double t);
    // The fluid cell under a fish's position (x, y): int(0.5 x + 5), int(0.5 y + 5), taken
    // within the grid's clamped range (and 0 for values that are not finite).
    static int fluidCell(double coordinate);

    // The context camera at t, and the light the scene pass projects from it: the camera moved
    // 8 to the side and its eye put at 23 from the origin.
    static CameraPose cameraAt(double t);
    static CameraPose lightPoseFor(const CameraPose& camera);
    // Degrees added to the field of view during the pass: a zoom in from 15.2 s that slows
    // from 36 s.
    static double fieldOfViewChange(double t);

    // The composite's levels: k closes the scene over 46..49.7 s, the picture's grey e, the
    // first glow's g and the second glow's h.
    static double closingLevel(double t);
    static double pictureLevel(double t);
    static double glowLevel(double t);
    static double secondGlowLevel(double t);
    // The sky's brightness factor: 1.6, falling to 0.85 over 17.5..22.5 s.
    static double skyLevel(double t);
    // The glows on the surface: where each of them lies (seeded, the same every frame), and
    // their grey, fading in over the first two seconds.
    struct GlowBlobPlace {
        double x = 0.0, y = 0.0;
    };
    static void glowBlobPlaces(GlowBlobPlace* places);  // kGlowBlobCount places
    static double glowBlobLevel(double t);
    // The rays of light: how far ray i has grown at t (0..1, over the first second and a
    // half), where each ray ends (seeded; kRayCount ends, reaching down from (0, 0, 10) as they
    // grow), and the half-width across ray i, which sways with time, seen from `eye`.
    static double rayGrowth(double t, int i);
    static void rayEnds(double t, TaggedVec4* ends);
    static TaggedVec4 raySide(const TaggedVec4& end, const TaggedVec4& eye, int i, double t);
    // The specks' centres at t (seeded; kSpeckCount of them, from randomPoints): sinking and
    // swaying, each at its own pace.
    void speckCentres(double t, TaggedVec4* centres) const;
    // The outlines' line width in pixels: 3 on windows 1200 pixels wide or more, else 2.
    static float outlineLineWidth(int windowWidth);
    // The generator's seed of the frame at t (t × 1.3413e11 truncated, its low 32 bits).
    static uint32_t frameSeed(double t);

    // Where the meshes go: draw 0..2 the hand slot (draw 0 its drop alone), draw 3 the cart.
    struct MeshPlacement {
        bool drawn = false;
        int slot = 0;
        int onlyObject = -1;  // -1: every object
        TaggedVec4 position;
        double angle = 0.0;  // degrees
        TaggedVec4 axis;
        TaggedVec4 scale;
    };
    static constexpr int kMeshDraws = 4;
    static MeshPlacement meshPlacement(int draw, double t, double wheel);

    // The outlines' timing for drawing j's path k at point o of n: the progress p of the point
    // from its ring (1) onto the drawing (0) and away again (down to -6); the share of each
    // path drawn (1 until the drawing vanishes, from 22 + 4.13 j s over 3.3 s); the glow that
    // runs along the lines.
    static double outlineProgress(double o, double n, double t, int j, int k);
    static double visibleShare(double t, int j);
    static double lineGlow(double t, int j, double o, int k);
    // Whether drawing j's path k throws sparks at t: only the last drawing, over 41.3..45.3 s,
    // from every fourth path and from 44.4 s on from every second one.
    static bool throwsSparks(double t, int j, int k);
    // A line point's opacity at progress p, its drawing faded to `fade` (the visible share
    // cubed): rising as it arrives from the ring, fading as it scatters; 0 or less is clear.
    static double outlineAlpha(double p, double fade);
    // Where a point of drawing j at path point (x, y, z) goes at progress p (q: the path's
    // random spread of its scatter).
    static TaggedVec4 outlineVertex(const TaggedVec4& point, double o, double n, double p, double q,
                                    int j);

    // Walks every drawing's paths at t (no GL): the strips that show go into outlineBatch, and
    // the drops the points leave into dropPoints (dropCount of them). Seeds the generator.
    void traceOutlines(double t);

    // Adds a drop: stored at dropCount (the last entry once full) and counted while dropCount
    // is below `limit` (130 for the outlines' own drops, the capacity for the last drawing's
    // sparks).
    void storeDrop(const TaggedVec4& at, int limit);

    // Fills randomPoints from the generator (three draws a point, z first) and the school
    // (five draws a fish), as init does.
    void fillRandomPoints();
    void seedParticles();

    // ---- State ----
    DriftParticle particles[kParticleCount];
    TaggedVec4 dropPoints[kDropCapacity];
    TaggedVec4 randomPoints[kRandomPointCount];
    int32_t dropCount = 0;  // dropPoints used this frame
    FluidGrid fluid;
    double timeCopy = 0.0;  // the local time after the last step, seconds
    int32_t frameCounter = 0;
    CameraPose cameraCopy;  // the context camera as found at the start of the last frame
    int32_t idBase = kBase;
    std::vector<SplinePath> outlines[kDrawingCount];  // traced, resampled; one list a drawing
    FrameState frameStateCopy;  // debugX, debugY and wheel of the current frame
    SceneResourceIds ids;
    RenderContexts* renderContexts = nullptr;  // the frame's, kept for the draw pass
    // The draw pass's batches, their storage kept from frame to frame.
    VertexBatch outlineBatch;
    VertexBatch quadBatch;

  private:
    // The draw pass's layers, in drawing order.
    void drawSkyAndGlows(EngineContext* ctx, double t);
    void drawWater(EngineContext* ctx, double t);
    void drawMeshes(EngineContext* ctx, double t);
    void drawOutlines(EngineContext* ctx, double t);
    void drawDrops();
    void drawRays(EngineContext* ctx, double t);
    void drawSchool(EngineContext* ctx);
    void drawSpecks(EngineContext* ctx, double t);
};
