#pragma once
// The photographs: running-order slot 7. On pale paper, an outline drawing fills the frame and
// the view dives into it past clouds of wobbling discs and outlined figures, down to a small
// ringed dot; there a photograph fades in, and the view zooms out across nine photographs, each
// lying inside the next.

#include <array>
#include <cstdint>

#include "math/tagged_vec4.h"
#include "resources/camera_pose.h"
#include "resources/contours/contour_tessellator.h"
#include "scenes/frame_state.h"
#include "scenes/photographs/photograph_chain.h"
#include "scenes/scene.h"
#include "scenes/scene_frame.h"
#include "scenes/scene_resource_ids.h"

class PhotographsScene : public Scene {
  public:
    static constexpr int kSlot = 7;               // its own slot in the running order
    static constexpr double kClockStart = -3.0;   // local seconds at the first frame
    static constexpr double kHandsOverAt = 36.7;  // local seconds; the next slot starts after it
    static constexpr double kClockRate = 1.2;     // local seconds per second of the shaped step
    static constexpr double kScrubFactor = 9.0;   // scrubbing: local time = debugX × this
    static constexpr double kEarliestScrub = -10.0;
    static constexpr int32_t kIdBase = 700;       // base of the scene's texture and program ids
    static constexpr int32_t kPassTarget = 1555;  // its own scene-pass target, 2048 × 2048
    static constexpr int32_t kFirstPhotographId = kIdBase + 70;  // photograph i at + i
    // Display-list numbers of the outline drawings: list n of a drawing is first + n.
    static constexpr int kEarlyDrawingLists = 32000;  // set 0
    static constexpr int kFigureLists = 33000;        // set 1
    static constexpr int kSecondFigureLists = 34000;  // set 2
    static constexpr int kMaxDiscs = 90;              // the largest disc cloud

    PhotographsScene();
    // Runs the frame: guard, the shaped step and the clock, the hand-over, the camera, light,
    // field of view and beat, the scene pass into 1555, the glow and the composite on screen.
    void render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) override;
    // Makes the pass target, loads the glow programs, the photographs and the outline drawings;
    // a photograph or drawing that cannot be read is reported with the loaders' box and left out.
    void init(EngineContext* ctx) override;
    // The scene pass's geometry (photographs_draw.cpp).
    void draw(EngineContext* ctx);
    // The scene-pass callback: forwards to current->draw.
    static void drawCallback(EngineContext* ctx);
    static PhotographsScene* current;  // the instance being rendered

    // ---- Frame logic that needs no GL ----

    // The slot whose flags the scene plays on: the one the loader stored it in (slot 0 in the
    // one-scene preview), its own when no loader made it.
    int playSlot() const;

    // True while the slot before the one it plays in has not finished: that scene may still be
    // drawing, so the frame adds to the window's picture instead of clearing it. Never in slot 0.
    bool drawsOverPredecessor(const FrameState* fs) const;

    // Steps the clock of a frame whose slot plays (openSceneFrame guards it): copies debugX, debugY
    // and wheel into frameStateCopy, adds the unshaped *dt to rawClock, shapes *dt in place
    // (shapeStep), advances the local time by 1.2 × the shaped step (while scrubbing it is max(-10,
    // 9 × debugX) instead) and counts the frame; past 36.7 s it finishes the slot and starts the
    // next one in the same frame and returns HandedOver.
    FrameStep advanceFrame(double* dt, FrameState* fs);
    // The shared step as the scene shapes it at local time t: slower while the drawing is
    // explored, much slower around the dot, and faster again across the photographs.
    static double shapeStep(double dt, double t);

    // The camera of local time t, before the beat: eye (X, Y, Z0) looking down −z at (X, Y, −10)
    // with up (U, 1, 0).
    static CameraPose cameraAt(double t);
    // The light: the camera moved 8 to the left and put at 23 from the origin along its eye.
    static CameraPose lightPoseFor(const CameraPose& camera);
    // Degrees added to the 75-degree field of view at local time t (wheel: the copied wheel
    // value): a zoom from 68° down to a fraction of a degree over the first 15 s, then out toward
    // 180°. The whole angle stays inside (0°, 180°).
    static double fieldOfViewOffsetAt(double t, double wheel);
    // The beat: a damped swing on every second beat of the unshaped clock (2/3 beats a second),
    // in from 1.5 s and out over 32.5 s to 36.5 s.
    static double beatAt(double rawClock, double wheel, double t);

    // The layers of the draw that come and go with the local time.
    enum class Layer {
        Backdrop,              // the black disc behind the first moments: before 2 s
        RingedDot,             // the small ringed dot the view dives toward: after 10 s
        EarlyDrawing,          // the early drawing, and its growth: to 11.97 s
        WalkingFigure,         // the standing figure walking in: 3.67 s to 11.97 s
        FigureWithPhotograph,  // the figure holding up a photograph: 7.88 s to 15.3 s
        SpinningFigure,        // the standing figure spinning in the dot: after 14 s
        Photographs,           // the photographs over black, in place of the paper: after 15 s
    };
    static bool layerShows(Layer layer, double t);
    // The turn of the whole draw about the view axis, degrees: a quarter turn over the first 5 s.
    static double drawTurn(double t);
    // The early drawing's growth from nothing: the uniform scale that it and everything drawn
    // after it in the frame take.
    static double earlyDrawingGrowth(double t);
    // Where a figure stands in the draw's turned frame, and its turn about z in degrees.
    struct FigurePlace {
        double x = 0.0;
        double y = 0.0;
        double turn = 0.0;
    };
    // The standing figure walks in from the left, turning as it comes.
    static FigurePlace walkingFigureAt(double t);
    // How dark the walking figure is drawn: white (0) until 4.67 s, black (1) from 5.17 s.
    static double walkingFigureDark(double t);
    // The figure holding up a photograph drifts to the left, turning.
    static FigurePlace photographFigureAt(double t);
    // The turn of the standing figure in the dot, degrees: spinning ever faster from 14 s.
    static double spinningFigureTurn(double t);

    // How far the paper's blue is taken down at t (the paper is (1, 1, p)).
    static double paperBlue(double t);
    // The drift of the dot and its figure from 15.2 s on.
    struct Drift {
        double x = 0.0;
        double y = 0.0;
    };
    static Drift driftAt(double t);
    // Opacity of photograph i at t (debugY: the copied value, 0 when released).
    static double photographOpacity(int i, double t, double debugY);
    // The common turn of the photographs, degrees: −17 until 16 s, easing to 0.
    static double photographTurn(double t);

    // The three clouds of wobbling discs: white ones drifting off early, black ones streaming in
    // later and red ones around the dot. Each reseeds the generator, so a disc is the same in
    // every frame at the same t.
    enum class DiscCloud { White, Black, Red };
    struct Disc {
        double x = 0.0;  // centre in the draw's turned frame
        double y = 0.0;
        double z = 0.0;
        double scale = 0.0;  // of the unit disc, in x and y
        double phase = 0.0;  // of the rim's wobble
        double turn = 0.0;   // radians, of the rim's wobble
        double lobes = 0.0;  // the disc's own draw, 0..1: how many waves run round its rim
    };
    struct DiscFrame {
        int count = 0;  // discs drawn at this t (0 outside the cloud's window)
        std::array<Disc, kMaxDiscs> discs{};
    };
    // The cloud's discs at t, drawn from the program's generator in the draw's order.
    static DiscFrame discCloud(DiscCloud cloud, double t);

    // ---- State ----
    double localTimeCopy = 0.0;  // the local time after the last step, seconds
    double rawClock = 0.0;       // unshaped seconds the scene has played; drives the beat
    int32_t frameCounter = 0;    // frames stepped
    int32_t textureBase = 0;     // 700 after init
    CameraPose cameraCopy;       // the context camera as found each frame
    FrameState frameStateCopy;   // debugX, debugY and wheel of the current frame
    SceneResourceIds ids;
    ContourTessellator outlines;  // the drawings' display lists
    std::array<bool, photograph_chain::kCount> photographLoaded{};
    TaggedVec4 paperColour{1, 1.0f, 1.0f, 1.0f};  // written by the draw every frame
};
