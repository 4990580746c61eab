#pragma once
// The mask and hand scene (running-order slot 2). Six long coloured ribbons unroll along
// generated paths that the camera then flies down, over a dusk of silhouettes (a city, house
// fronts, a bicycle, two black trees with fish swimming from their tips, the traced title);
// at the end the camera turns under a night sky where a knife falls beside a glass hand.

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "math/tagged_vec4.h"
#include "resources/camera_pose.h"
#include "scenes/frame_state.h"
#include "scenes/mask_hand/member_paths.h"
#include "scenes/scene.h"
#include "scenes/scene_frame.h"
#include "scenes/scene_resource_ids.h"
#include "toolkit/draw/vertex_batch.h"
#include "toolkit/paths/spline_path.h"

class MaskHandScene : public Scene {
  public:
    static constexpr int kSlot = 2;
    static constexpr double kHandsOverAt = 78.5;  // local seconds; past this slot 3 takes over
    static constexpr double kScrubFactor = 17.0;  // scrubbing: local time = debugX × this
    static constexpr int kRandomCount = 10000;    // values in each random table
    static constexpr uint32_t kRandomSeed = 234234;
    static constexpr int kRandomDiscarded = 1000;
    static constexpr uint32_t kSignedSeed = 43232;  // reseeds the first 1,000 of randomValuesA
    static constexpr int kSignedCount = 1000;
    static constexpr int kFishFrames = 20;       // textures b+30 .. b+49
    static constexpr int kOutlineMinPoints = 8;  // outlines with more points are resampled
    // They are resampled to this many points per pixel of their traced length, then to the
    // second.
    static constexpr double kOutlineFirstSamples = 0.2;
    static constexpr double kOutlineSecondSamples = 1.8;
    static constexpr double kEndOfClockShaping = 71.0;  // A and B stop here

    MaskHandScene();
    // One frame: guard, clock shaping (the shared step too), hand-over, field of view, camera
    // and light, the scene pass, two glow passes and the composite on screen.
    void render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) override;
    // Random tables, ids, textures, the three meshes with their programs, the hand's display
    // list, the blur programs, the traced outlines and the six member paths.
    void init(EngineContext* ctx) override;
    // The scene pass's geometry, layer by layer (mask_hand_draw.cpp).
    void draw(EngineContext* ctx);
    static void drawCallback(EngineContext* ctx);
    static MaskHandScene* current;

    // ---- Frame logic that needs no GL ----

    // The clock of a frame whose slot plays (openSceneFrame guards it): copies of the debug
    // values, the clock shaping of *dt and of the local clock, scrubbing, the frame count and
    // the hand-over.
    // HandedOver: the clock passed 78.5 s this frame; finished[2] and started[3] are set.
    FrameStep advanceFrame(double* dt, FrameState* fs);

    // The factor the local clock's step gets at t (A·B; 1 after 71 s).
    static double clockFactor(double t);
    // Degrees added to the 75-degree field of view at t.
    static double fieldOfViewOffsetAt(double t);
    // The extra field of view of the scene pass after 71 s.
    static double endFieldOfView(double t);

    // The camera of local time t, built into ctx->camera from the context camera's current
    // value and the member paths. Returns the end-zoom amount (0 up to 71 s).
    double setCameraKeys(EngineContext* ctx, double t);
    // Index into memberPaths[2] that the path key looks from, within [0, n − 1].
    static int pathKeyIndex(double t, int n);
    // The turn of the eye about x (radians) by which the knife's landing shakes the view, over
    // 63-64 s.
    static double shakeAngle(double t);
    // The light: the camera moved 8 along −x, pushed out to 23 from the origin.
    static CameraPose lightPoseFor(const CameraPose& camera);

    // The beat pulse of the clear colour and the ribbons.
    static double beatPulse(double t, double demoTime);
    // Dust sprites drawn at t (none before 20 s or after 63 s).
    static int dustCount(double t);
    // The index range [first, last] of path k's main ribbon at t (empty when last < first).
    struct IndexRange {
        int first = 0;
        int last = -1;
    };
    static IndexRange ribbonRange(double t, int k, int n);
    // The fish sprite's frame 0..19 for a ramp x (clamped, also for 1 and beyond).
    static int fishFrame(double x);
    // The motion smear of the composite (its amount and whether it is on), from t, the end
    // zoom and how far the camera's up vector turned since the last frame.
    struct Smear {
        bool on = false;
        double amount = 0.0;
    };
    static Smear smearAt(double t, double endZoom, double upTurn);

    // The layers of the pass that windows of the local clock switch on and off.
    enum class Layer {
        Backdrop,  // the warm glow, the rays and the sun
        City,      // and the scribbles
        Motes,
        EndRibbons,  // the thin ribbons of the end
        NightSky,
        GuideLines,
        GreyRibbons,
        Spirals,
        RibbonCars,
        WaveCars,
        Facade,
        FirstTree,  // and its strands
        Fish,
        SecondTree,
        TipLines,
        Bicycle,  // and the shop front
        Wires,    // and the title's back
        Outlines,
        Knife,
        Hand,
        SecondGlow,  // its pass and its layer of the composite
    };
    // Whether `layer` is drawn at t.
    static bool layerShown(Layer layer, double t);
    // Whether main ribbon k is drawn at t (from 20 s; paths 5, 4 and 1-3 stop earlier).
    static bool ribbonShown(int k, double t);

    // Motions and fades of the pass.
    // x of the low sun's centre: it leaves to the left after 33.5 s.
    static double sunX(double t);
    // Angle of ray i round the sun, radians: the rays turn slowly.
    static double rayAngle(int i, double t);
    // The dusk's share of the clear colour: it darkens a little from 0.9 s and goes out over
    // 37-47 s.
    static double duskLevel(double t);
    // Grey of dust sprite i at t: they fade in one after another from 21 s, all out from 56 s.
    static double dustLevel(int i, double t);
    // Where dust sprite i lies (z = 0) and its half size, from randomValuesB.
    struct DustSprite {
        double x = 0.0;
        double y = 0.0;
        double half = 0.0;
    };
    DustSprite dustSprite(int i) const;
    // z added to main ribbon k and to grey ribbon j: they fan apart over 35-37.5 s.
    static double ribbonFan(int k, double t);
    static double greyRibbonLift(int j, double t);
    // Grey ribbons drawn at t (six until 60 s, none from 62 s) and their grey.
    static int greyRibbonCount(double t);
    static double greyRibbonLevel(double t);
    // Stars drawn at t (none up to 61 s) and the night sky's level.
    static int starCount(double t);
    static double skyLevel(double t);
    // The second tree's leaves, out over 17.2-18.2 s.
    static double leafShade(double t);
    // Quads of the strand hanging from tip j at t, growing from 22 + j s.
    static int strandLength(int j, double t);
    // The knife's height (it falls over 62.5-63.1 s) and its shiver (the y of its second axis).
    static double knifeHeight(double t);
    static double knifeShiver(double t);
    // How strongly the glass shows (0.6, fading from 73 s).
    static double glassStrength(double t);
    // Greys of the two glows in the composite, and the red veil's opacity at the end.
    static double glowLevel(double t);
    static double secondGlowLevel(double t);
    static double veilLevel(double t);

    // Fills the random tables as init does; the second reseeds and signs the first 1,000
    // values of randomValuesA.
    void fillRandomValues();
    void fillSignedValues();
    // Builds the six member paths.
    void buildMemberPaths();

    // ---- State ----
    double randomValuesB[kRandomCount] = {};  // 0..1
    std::vector<SplinePath> outlinePaths;     // traced title, resampled
    SplinePath memberPaths[kMemberPathCount];
    double spareA = 0.0;  // kept zero
    double timeCopy = 0.0;
    int32_t frameCounter = 0;
    double spareB = 0.0;  // kept zero
    CameraPose cameraCopy;
    int32_t idBase = 2000;
    double rawDelta = 0.0;                    // the step as received, seconds
    double randomValuesA[kRandomCount] = {};  // 0..1; the first 1,000 in [−1, 1]
    FrameState frameStateCopy;
    SceneResourceIds ids;

    GLuint handList = 0;      // the hand's display list; 0 when it could not be made
    int32_t frameCopyId = 0;  // texture id of the sky-and-stars copy of the frame
    double endZoom = 0.0;     // the composite's zoom after 74 s
    // Scratch geometry kept between frames (the ribbons, sprites and lines of the pass).
    VertexBatch batch;
    VertexBatch secondBatch;
};
