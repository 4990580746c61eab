#pragma once
// The liquid plants: running-order slot 3. A dark liquid whose body is a lattice of 20,000
// particles pushed about by a 160 x 80 stable-fluids grid, 10,000 drops that fall into it and
// are swept sideways, 100 rising emitters that stir the fluid, and black plants that grow out of
// it, stir it from their leaf tips and end in petals that close over the picture.

#include <array>
#include <cstdint>
#include <vector>

#include "math/tagged_vec4.h"
#include "resources/camera_pose.h"
#include "scenes/frame_state.h"
#include "scenes/liquid_plants/plant_geometry.h"
#include "scenes/scene.h"
#include "scenes/scene_frame.h"
#include "scenes/scene_resource_ids.h"
#include "toolkit/sim/fluid_grid.h"

// A particle of the liquid: its position, its rest place on the lattice, its velocity and the
// force the fluid puts on it (the drops keep their falling velocity in `force`).
struct LiquidParticle {
    TaggedVec4 position;
    TaggedVec4 anchor;
    TaggedVec4 velocity;
    TaggedVec4 force;
};

class LiquidPlantsScene : public Scene {
  public:
    static constexpr int kSlot = 3;
    static constexpr double kStartsNextAt = 28.0;  // local seconds; slot 4 starts after this
    static constexpr double kFinishesAt = 30.0;    // local seconds; the first frame past it ends
    static constexpr double kClockRate = 1.095;    // the shared step is scaled by this in place
    static constexpr double kScrubFactor = 4.0;    // scrubbing: local time = debugX × this
    static constexpr int kGridWidth = 160;
    static constexpr int kGridHeight = 80;
    static constexpr double kViscosity = 0.01;
    static constexpr int kEmitterCount = 100;
    static constexpr int kLatticeRows = 100;
    static constexpr int kLatticeColumns = 200;
    static constexpr int kLatticeCount = kLatticeRows * kLatticeColumns;  // 20,000 used
    static constexpr int kSurfaceCapacity = 32400;
    static constexpr int kMovingLatticeCount = 19600;  // rows 0..97; rows 98 and 99 never move
    static constexpr double kLatticeSpacing = 0.02;
    static constexpr int kSurfaceRow = 94;  // the lattice row whose line is the liquid's surface
    static constexpr int kRainCount = 10000;
    static constexpr int kDrawnRainCount = 1000;
    static constexpr double kParticlesStopAt = 26.0;  // lattice and drops freeze from here
    static constexpr double kFluidStopsAt = 24.0;     // the solver stops stepping from here
    static constexpr double kDropsSweptBelow = 0.6;   // drops below this height meet the fluid
    static constexpr uint32_t kFrameSeed = 23444;
    static constexpr uint32_t kEmitterSeed = 14423;
    static constexpr uint32_t kGlowSpriteSeed = 23423;
    static constexpr int kGlowSpriteCount = 18;
    static constexpr int kEmitterSeedDiscarded = 100;
    static constexpr int32_t kIdBase = 4000;

    // Texture and program ids, relative to kIdBase.
    static constexpr int32_t kBlobTexture = 10;
    static constexpr int32_t kWarmBlobTexture = 20;
    static constexpr int32_t kCloudTexture = 22;
    static constexpr int32_t kCityTexture = 23;
    static constexpr int32_t kOnedTexture = 100;
    static constexpr int32_t kLiquidProgram = 25;

    LiquidPlantsScene();
    // The frame: guard, the shared step scaled by 1.095 in place, the clock, the hand-overs
    // (slot 4 starts past 28 s; past 30 s the scene finishes without drawing), the particle and
    // fluid update, camera and light, the scene pass, a glow pass and the composite on screen.
    void render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) override;
    // Seeds the particles and the grid, fills the ids, loads the textures, the mesh and programs.
    void init(EngineContext* ctx) override;
    // The scene pass's geometry (liquid_plants_draw.cpp).
    void draw(EngineContext* ctx);
    // The scene-pass callback: forwards to current->draw.
    static void drawCallback(EngineContext* ctx);
    static LiquidPlantsScene* current;  // the instance being rendered

    // ---- Frame logic that needs no GL ----

    // The clock of a frame whose slot plays (openSceneFrame guards it): step scaling, clock
    // (scrubbing: debugX × 4 after the step), frame count, the frame seed 23444 and the hand-overs:
    // started[4] past 28 s, and past 30 s finished[3] with nothing drawn (HandedOver). Copies
    // debugX, debugY and wheel into frameStateCopy.
    FrameStep advanceFrame(double* dt, FrameState* fs);

    // The particles' and the grid's starting state (the drops draw from the generator as it
    // stands; the emitters reseed it).
    void seedParticles();
    // One frame of the simulation at clock t with step dt, after the frame seed: the lattice
    // and the drops (until 26 s), the emitters, the forces, the solver step (until 24 s).
    void updateSimulation(double t, double dt);
    // Its stages.
    void moveLattice(double dt);
    void riseEmitters(double dt);
    void moveRain(double dt);
    void computeLatticeForces(double t);  // draws one random value per lattice particle
    void stepFluid(double dt);
    // The stirring done by the draw pass: every emitter sets the velocity of its cell (one random
    // rate each, continuing the frame's sequence); the leaf tips below the surface push the grid.
    void stirByEmitters(double t);
    void stirByLeafTips(const std::vector<TaggedVec4>& tips, double t);

    // The grid cell of a coordinate already scaled to cells: truncated, clamped to 0..limit; a
    // coordinate that is not finite gives 0.
    static int cellIndex(double cells, int limit);
    // The liquid's surface: lattice row 94's positions, smoothed eight times over the inner
    // points by the three-point average, into surfaceLine.
    void smoothSurfaceLine();

    // The camera at clock t: the descent along the liquid, the close pass over the surface, and
    // the two rises into the plants.
    static CameraPose cameraAt(double t);
    // The light: the camera pose with its eye moved to 23 × the unit vector of (eye − (8, 0, 0)).
    static CameraPose lightPoseFor(const CameraPose& camera);
    // 1 − 1.25 clamp((t − 21) × 0.3, 0, 1): the emitters' stirring and sprites fade (past zero).
    static double fadeAt(double t);
    // Half-size factor of lattice row q at t (0 when the row is not drawn).
    static double latticeRowScale(int row, double t);
    // Columns at the start of every lattice row left out at t.
    static int skippedColumns(double t);
    // Half-size of drop i at t.
    static double dropSize(int i, double t);
    // The sway of the leafy plant and the angle by which its start direction turns.
    static double plantSwayAt(double t);
    static double leafyTurnAt(double t);
    // The levels (0..1) at t of the layers that fade in: the emitter sprites' grey, the warm glow
    // over the surface, the faint glows, the high cloud and the other clouds.
    struct LayerLevels {
        double emitters = 0.0;
        double warmGlow = 0.0;
        double faintGlows = 0.0;
        double highCloud = 0.0;
        double clouds = 0.0;
    };
    static LayerLevels layerLevelsAt(double t);
    // The warm light under the surface line at column i (0..199) at t: each column fades in 0.01 s
    // after the one to its left.
    static double surfaceGlowAt(int column, double t);
    // The centres of the faint glows at t: three draws each from seed 23423, spread across the
    // picture and rising through a band three units high, each at its own rate, wrapping round.
    struct GlowSpot {
        double x = 0.0;
        double y = 0.0;
    };
    static std::array<GlowSpot, kGlowSpriteCount> glowSpotsAt(double t);
    // The frame's plants at t in `plants`, in plant space (liquid_plants_draw.cpp): the leafy plant
    // while it grows, then the seven flowering plants, each from its own seed once it has come.
    void growPlants(double t);

    // ---- State ----
    int32_t gridWidth = kGridWidth;
    int32_t gridHeight = kGridHeight;
    // The leafy plant's start direction before its turn: straight up the picture, the length of
    // the flowering plants' first step (plant space points down).
    TaggedVec4 leafyStart = makeVec(0.0f, -0.5f, 0.0f);
    double fade = 1.0;
    TaggedVec4 surfaceLine[kLatticeColumns];
    std::vector<LiquidParticle> emitters;
    std::vector<LiquidParticle> surfaceParticles;
    std::vector<LiquidParticle> rainParticles;
    FluidGrid fluid;
    int32_t frameCounter = 0;
    CameraPose savedCamera;
    int32_t textureBase = kIdBase;
    FrameState frameStateCopy;
    SceneResourceIds ids;
    PlantDrawing plants;  // this frame's plant geometry and leaf tips
};
