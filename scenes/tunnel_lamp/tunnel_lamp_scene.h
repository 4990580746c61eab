#pragma once
// The tunnel and lamp: running-order slot 6. A lamp swings over a drawn hand at the mouth of a
// tunnel; the camera dives in and flies along it above black tubes that grow out of the hand,
// down a shaft and out past three satellite dishes to a wall where glowing ribbons, white tubes,
// a traced hand and an outline figure releasing doves appear, then down a long loop and along
// the last tubes. Its clock starts at -9.08 s; it starts slot 7 after 37.2 s and ends after
// 40.3 s.

#include <cstdint>
#include <vector>

#include "math/tagged_vec4.h"
#include "resources/camera_pose.h"
#include "resources/contours/contour_tessellator.h"
#include "scenes/frame_state.h"
#include "scenes/scene.h"
#include "scenes/scene_frame.h"
#include "scenes/scene_resource_ids.h"
#include "scenes/tunnel_lamp/tunnel_paths.h"
#include "scenes/tunnel_lamp/tunnel_tubes.h"
#include "toolkit/paths/spline_path.h"

// A contour animation compiled into display lists: frameCount frames of listsPerFrame shapes.
struct OutlineAnimation {
    ContourTessellator lists;
    int32_t frameCount = 0;
    int32_t listsPerFrame = 0;
    bool loaded = false;  // false when its file could not be read: the layer is left out
};

class TunnelLampScene : public Scene {
  public:
    static constexpr int kSlot = 6;
    static constexpr double kStartTime = -9.08;    // local seconds when the scene starts
    static constexpr double kStartsNextAt = 37.2;  // local seconds; slot 7 starts after this
    static constexpr double kFinishesAt = 40.3;    // local seconds; the scene ends after this
    static constexpr double kScrubFactor = 14.0;   // scrubbing: local time = debugX × this
    static constexpr int kIdBase = 1500;

    // Texture ids, relative to kIdBase.
    static constexpr int kGlowTexture = 10;
    static constexpr int kBackdropTexture = 11;
    static constexpr int kCityTexture = 12;
    static constexpr int kCloudTexture = 13;
    static constexpr int kPuffTexture = 14;       // and kPuffTexture + 1, the thinner puffs
    static constexpr int kPuffAlphaTexture = 16;  // and + 1: the same puffs with their alpha
    static constexpr int kSideLightTexture = 18;
    // Mesh slots, relative to kIdBase.
    static constexpr int kTunnelSlot = 0;
    static constexpr int kSatelliteSlot = 1;
    static constexpr int kLampSlot = 2;
    // Program ids (vertex program; its fragment program is id + 1), relative to kIdBase.
    static constexpr int kTunnelProgram = 2;
    static constexpr int kLampProgram = 4;
    static constexpr int kPairProgram = 8;
    static constexpr int kGlowBlurProgram = 21;
    static constexpr int kSecondGlowBlurProgram = 23;
    // The parameter slot of the pair's vertex program that takes "alpha".
    static constexpr int kAlphaSlot = 3;
    // The numbers of the animations' first display lists.
    static constexpr int kHandListBase = 9500;
    static constexpr int kFigureListBase = 15500;
    // The dove flip-book the statue scene loads: absolute ids 5050..5067.
    static constexpr int kDoveFirstTexture = 5050;
    static constexpr int kDoveFrames = 18;

    TunnelLampScene();
    // Runs the frame: guard, raw clock, clock shaping (scales *dt in place), hand-over, camera,
    // light, field of view and beat, the scene pass, the glow pass and the composite on screen.
    void render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) override;
    // Traces the hand drawing, loads the textures, meshes, programs and the two animations,
    // builds the camera track and grows the six path sets.
    void init(EngineContext* ctx) override;
    // The scene pass's geometry (tunnel_lamp_draw.cpp, tunnel_lamp_layers.cpp).
    void draw(EngineContext* ctx);
    // The scene-pass callback: forwards to current->draw.
    static void drawCallback(EngineContext* ctx);
    static TunnelLampScene* current;  // the instance being rendered

    // ---- Frame logic that needs no GL ----

    // Traces the outlines of a decoded hand drawing (width x height RGB, changed by the walk)
    // and resamples every outline of more than 8 points at equal arc length.
    void traceHandOutlines(uint8_t* rgb, int width, int height);
    // Builds the camera track and grows the six path sets (and the loop's camera points).
    void generatePaths();
    // The paths of a set and their number.
    SplinePath* pathSet(PathSet set, int* count);

    // The factor the shared step is scaled by at local time t: 1 % faster from 5 s (over
    // 3.3 s), and up to 30 % faster between about 27.9 and 34.5 s.
    static double stepFactor(double t);
    // Keeps the raw clock at 0 while the scene has not started (local time below 0.00001).
    void holdRawClockBeforeStart();
    // Steps the clock of a frame whose slot plays (openSceneFrame guards it): copies debugX, debugY
    // and wheel, adds the unscaled step to the raw clock, scales *dt by stepFactor, adds it to the
    // local time (or takes debugX × 14 while scrubbing), counts the frame and hands over:
    // started[7] once past 37.2 s; finished[6] once past 40.3 s, and then HandedOver (that frame
    // draws nothing).
    FrameStep advanceFrame(double* dt, FrameState* fs);

    // Puts the camera of local time t into ctx->camera and the light into ctx->lightPose: the
    // flight along the track, then eight key poses blended in turn. dx, dy, dw: the copied
    // debug values (0 in release mode).
    void setCameraKeys(EngineContext* ctx, double t, double dx, double dy, double dw);
    // The control point of path 29 of set D that key 5 looks at, at t.
    TaggedVec4 keyFiveTarget(double t) const;
    // Field of view in degrees before the beat: 45, narrowing to 40 over 5 s, widening from
    // 38 s, at most 65.
    static double fieldOfView(double t);
    // The beat at raw clock r and local time t: a damped kick on every other count of a
    // 1.5 s measure, faded in from 12.1 s.
    static double beatAt(double rawClock, double t);
    // The meshes' flicker: off and on at random before -7 s, then rising from 0.2 to 1 with a
    // beating flicker that fades as it rises.
    static double flicker(double t);
    // The white window: the pass clears to white and multiplies the meshes onto it.
    static bool whiteWindow(double t);
    // The grey the pass clears to outside the white window.
    static double clearGrey(double t);
    // The composite's spread: the six copies part by this much (0 for one copy).
    static double compositeSpread(double t);
    // The glow's level in the composite.
    static double glowLevel(double t, double beat);

    // The layers of the pass that show only for a while: whether each shows at local time t.
    enum class Layer : uint8_t {
        Meshes,             // the tunnel's first pass, from -7 s
        HandLists,          // the hand animations' lists, from -5 s
        Lamp,               // until 2.4 s
        HallRibbons,        // set A's ribbons, 2.5 to 5 s
        WallRibbons,        // the ribbons outside the tunnel, 14 to 45 s
        SecondWallRibbons,  // set D's among them, 24 to 35 s
        LoopRibbons,        // set E's, 27 to 39.55 s
        LastRibbons,        // set F's, 35 to 39.9 s
        TracedOutlines,     // 24 to 36 s
        CloudPuffs,         // from 14 s
        LightPlanes,        // from 11.62 s
        Birds,              // 21.6 to 26.8 s
        Figure,             // 21 to 26 s
    };
    static bool layerShows(Layer layer, double t);

    // What moves in the pass, as functions of t: the lamp's swing about its tilted axis
    // (degrees) and the bulb's glow that swings with it, fading out from 0.7 s (0..1); the turn
    // of satellite dish `copy` (0..2) about y (degrees); how far the gradient behind the city
    // has risen; the traced outlines' drift across the wall; the figure's depth off the second
    // wall and its turn about x (degrees); the lift of a dove (first of its pair, place i, draw
    // r) along its flight; a cloud sprite's drift along z for its draw r.
    static double lampSwing(double t);
    static TaggedVec4 lampBulb(double t);
    static double lampGlowFade(double t);
    static double dishAngle(int copy, double t);
    static double cityRise(double t);
    static double outlineDrift(double t);
    static double figureDepth(double t);
    static double figureTurn(double t);
    static double doveLift(double r, int i, double t);
    static double cloudSpriteDrift(double r, double t);
    // Levels that fade in and out: the cloud puffs' (0..1), the glow where the first wall's
    // ribbons start (0..1) and how many smoke puffs fill the shaft.
    static double cloudPuffLevel(double t);
    static double startGlow(double t);
    static double smokeCount(double t);

    // The cloud puffs behind the first wall at t, two bands of six, drawn after their seed.
    struct Puff {
        TaggedVec4 centre;
        double angle = 0.0;  // degrees
        double scale = 0.0;
    };
    static constexpr int kCloudPuffs = 12;
    static void cloudPuffLayout(double t, Puff (&out)[kCloudPuffs]);

    // The animation frames the hand layers show at t (frameCount frames): the front copy
    // (looping), the shadow copy (looping slower), the back copy (played once from about
    // -3.02 s, held ten frames before the end) and the figure (accelerating, from frame 40).
    // -1: nothing to draw (an empty animation, the back copy before its first frame).
    static int frontFrame(double t, int frameCount);
    static int shadowFrame(double t, int frameCount);
    static int backFrame(double t, int frameCount);
    static int figureFrame(double t, int frameCount);

    // ---- State ----
    std::vector<SplinePath> handOutlines;
    SplinePath pathSetA[kPathSetACount];
    SplinePath pathSetB[kPathSetBCount];
    SplinePath pathSetC[kPathSetCCount];
    SplinePath pathSetD[kPathSetDCount];
    SplinePath pathSetE[kPathSetECount];
    SplinePath pathSetF[kPathSetFCount];
    TaggedVec4 cameraPoints[kLoopCameraPoints];
    TaggedVec4 cameraSides[kLoopCameraPoints];
    int32_t pairProgram = 0;
    SplinePath cameraPath;
    OutlineAnimation animationA;  // the hand, lists from 9500
    OutlineAnimation animationB;  // the figure, lists from 15500
    double rawClock = 0.0;        // seconds of unscaled steps since the scene started
    double localTimeCopy = 0.0;
    int32_t frameCounter = 0;
    int32_t textureBase = kIdBase;
    CameraPose cameraCopy;      // the context camera as found each frame
    FrameState frameStateCopy;  // debugX, debugY and wheel of the current frame
    SceneResourceIds ids;
    double beat = 0.0;  // the frame's beat, for the composite

    // The tube layer's drawing: every tube of `plan` in order, each swept afresh in its colour
    // with its own strip per station, culled to its outside while it is swept and with
    // culling off between tubes. A tube on a path the set does not hold is left out.
    void drawTubePlan(const std::vector<TubeDraw>& plan);

  private:
    // The hand's place on the first hall's wall, multiplied onto the modelview.
    static void placeHand();
    // Shape `shape` of frame f of the hand animation: nothing for f < 0 or a shape the file does
    // not hold.
    void callHandShape(int f, int shape) const;
    // The layers of the scene pass, in drawing order (tunnel_lamp_draw.cpp and
    // tunnel_lamp_layers.cpp).
    void drawHandFront(double t);
    void drawRibbons(EngineContext* ctx, double t);
    void drawTracedOutlines(EngineContext* ctx, double t);
    void drawCloudPuffs(EngineContext* ctx, double t);
    void drawLightPlanes(EngineContext* ctx, double t);
    void drawBirds(EngineContext* ctx, double t);
    void drawTunnelFirstPass(EngineContext* ctx, double t, double s);
    void drawLamp(EngineContext* ctx, double t, double s);
    void bindTubeProgram(EngineContext* ctx, double t);
    void drawTubes(EngineContext* ctx, double t);
    void drawSatellites(EngineContext* ctx, double t);
    void drawHandShadow(EngineContext* ctx, double t);
    void drawHallRibbons(EngineContext* ctx, double t);
    void drawHandBack(EngineContext* ctx, double t);
    void drawCity(EngineContext* ctx, double t);
    void drawCloudSprites(EngineContext* ctx, double t);
    void drawSmoke(EngineContext* ctx, double t);
    void drawStartGlow(EngineContext* ctx, double t);
    void drawFigure(EngineContext* ctx, double t);
};
