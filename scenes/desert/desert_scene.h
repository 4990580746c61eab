#pragma once
// The desert: the first scene after loading (running-order slot 0). A shadow-mapped dune field
// under a low sun, cloud layers, instant photographs that fly off and dust, seen by a camera
// that drifts along the dunes and then eases toward a second pose.

#include <cstdint>

#include "math/tagged_vec4.h"
#include "resources/camera_pose.h"
#include "scenes/frame_state.h"
#include "scenes/scene.h"
#include "scenes/scene_frame.h"
#include "scenes/scene_resource_ids.h"

class DesertScene : public Scene {
  public:
    static constexpr int kSlot = 0;
    static constexpr double kStartsNextAt = 15.19;  // local seconds; slot 1 starts after this
    static constexpr double kFinishesAt = 23.15;    // local seconds; the scene ends after this
    static constexpr double kScrubFactor = 4.0;     // scrubbing: local time = debugX × this
    static constexpr int kRandomCount = 70000;      // values in randomValues
    static constexpr int kRandomWrapAfter = 69900;  // the draw pass's read index wraps past this
    static constexpr uint32_t kRandomSeed = 234234;
    static constexpr int kRandomDiscarded = 1000;  // draws skipped before randomValues is filled
    static constexpr uint32_t kPhotographSeed = 243243;
    static constexpr int kPhotographCount = 12;
    static constexpr int kDustPoints = 6000;
    static constexpr int kMaxSparks = 1400;
    static constexpr int kValuesPerSpark = 13;

    DesertScene();
    // Runs the frame: guard, local time, hand-over, camera, the scene pass, two glow passes and
    // the composite on screen. Never changes *dt.
    void render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) override;
    // Fills the random table and the ids, and loads the textures, the mesh and the programs.
    void init(EngineContext* ctx) override;
    // The scene pass's geometry (desert_draw.cpp): the desert mesh, photographs, sky, clouds,
    // dust and sparks.
    void draw(EngineContext* ctx);
    // The scene-pass callback: forwards to current->draw.
    static void drawCallback(EngineContext* ctx);
    static DesertScene* current;  // the instance being rendered

    // ---- Frame logic that needs no GL ----

    // Steps the clock of a frame whose slot plays (openSceneFrame guards it): copies debugX,
    // debugY and wheel into frameStateCopy, takes the local time from
    // debugX × 4 while scrubbing, adds *dt (never scaled), counts the frame, and hands over:
    // started[1] once the time is past 15.19 s, finished[0] once it is past 23.15 s. The scene
    // still draws in the frame that finishes it, so the step is Draw then too.
    FrameStep advanceFrame(double* dt, FrameState* fs);
    // Seeds the generator with 234234, skips 1,000 values and fills randomValues.
    void fillRandomValues();
    // The read index of the draw pass after `index`: the next one, or 0 past 69,900.
    static int nextRandomIndex(int index);

    // Puts the camera of local time t into ctx->camera: the drifting key, eased from 9 s to
    // 19 s into the target pose. dx, dy and w are the copied debug values (0 in release mode).
    static void setCameraKeys(EngineContext* ctx, double t, double dx, double dy, double w);
    // The target pose of local time t (eye backing toward the point A until 19 s).
    static CameraPose targetPose(double t);
    // Weight of the target pose: 0 until 9 s, 1 from 19 s.
    static double targetWeight(double t);
    // The light pose: a low sun to the side, looking across the dunes.
    static CameraPose lightPose();
    // Degrees added to the 75-degree field of view: a zoom out from 5 degrees, then a slow zoom
    // in after 16.6 s. Finite for every t; the total field of view stays within (0, 180).
    static double fieldOfViewOffsetAt(double t);

    // Brightness of the picture (fades in over 2..7 s) and of the glow (over the first 2.5 s).
    static double pictureLevel(double t);
    static double glowLevel(double t);
    // The sun glow's flicker: off at 11.4 s, on at 12.3 s, off at 13.0 s, on at 15.4 s.
    static double sunFlicker(double t);
    // How far the photographs' pictures have developed: 0 until 15.8 s, 1 from about 17.2 s.
    static double photographDevelop(double t);
    // How far photograph i has flown at t: (0.33 × max(0, t − 17 − 0.22 i))^2.3.
    static double photographFlight(int i, double t);
    // Number of sparks drawn at t: 1400 × clamp(0.7 t, 0, 1), rounded up.
    static int sparkCount(double t);
    // Brightness of spark n whose first random value is `value`: each fades in over a second
    // from 1.2 + 0.002 n seconds, to at most 0.13 × value.
    static double sparkBrightness(int n, double t, double value);
    // How far a spark is turned in the plane facing the camera, degrees, from its twelfth random
    // value: (30 t + 360) × value, so it spins faster as time goes on.
    static double sparkTurn(double t, double value);
    // Heights of the cloud layers' centres: the darkening one rises slowly, the reddish one sinks.
    static double darkCloudHeight(double t);
    static double redCloudHeight(double t);
    // The rocks are drawn early on only (before 16.5 s), the photographs from 11.93 s on.
    static bool rocksShown(double t);
    static bool photographsShown(double t);

    // The twelve photographs' turn jitters, drawn after seeding 243243 (photograph 0 has none).
    struct PhotographJitter {
        double turn[kPhotographCount] = {};  // radians
    };
    static PhotographJitter photographJitter();

    // Photograph i at time t: its centre, its two unit axes (u across, v up the picture) and
    // the phase of its colour shimmer.
    struct PhotographPose {
        TaggedVec4 centre;
        TaggedVec4 u;
        TaggedVec4 v;
        double phase = 0.0;  // seconds
    };
    static PhotographPose photographPose(int i, double t, double jitter);

    // Position of a dust point or spark from four values of the random table at time t.
    static TaggedVec4 dustPosition(const double* values, double t);

    // ---- State ----
    double randomValues[kRandomCount] = {};  // 0..1, made by init, read by the draw pass
    double timeCopy = 0.0;                   // the local time after the last step, seconds
    int32_t frameCounter = 0;                // frames drawn
    int32_t idBase = 0;                      // base of the scene's texture, mesh and program ids
    double spare = 0.0;                      // kept zero
    CameraPose cameraCopy;                   // the context camera as found each frame
    FrameState frameStateCopy;               // debugX, debugY and wheel of the current frame
    SceneResourceIds ids;
};
