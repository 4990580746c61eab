#pragma once
// The moonlit water (running-order slot 8): a night landscape mirrored in water under the moon.
// Sky layers, the moon and its glow, a mountain and a skyline, a black silhouette on the horizon
// and a hand rising in front of the moon, photograph cards floating on the water, and from 13 s
// a swirl of moonlit sprites and smoke. The camera starts looking straight down at the water
// and tilts up to the horizon; in the last seconds the picture shakes, glows and fades to black.

#include <cstdint>

#include "math/tagged_vec4.h"
#include "resources/camera_pose.h"
#include "resources/contours/contour_tessellator.h"
#include "scenes/frame_state.h"
#include "scenes/scene.h"
#include "scenes/scene_frame.h"
#include "scenes/scene_resource_ids.h"

class EngineContext;

class MoonlitWaterScene : public Scene {
  public:
    static constexpr int kSlot = 8;
    static constexpr double kInitialTime = 0.07;  // local seconds after init
    static constexpr double kHandsOverAt = 26.3;  // local seconds; the first frame past it ends
    static constexpr double kScrubFactor = 6.0;   // scrubbing: local time = debugX × this
    static constexpr int32_t kIdBase = 2500;
    static constexpr int32_t kReflectionTarget = 2509;  // the blurred mirror picture, 128 x 128
    static constexpr int32_t kReflectionSide = 128;
    static constexpr int kBillboardCapacity = 2000;
    static constexpr int kShakeLayers = 10;     // offsets kept per frame
    static constexpr int kCompositeLayers = 6;  // the picture drawn this many times when shaking
    static constexpr int32_t kShapeListBase = 1000;  // list numbers of the shape file
    static constexpr int32_t kHandListBase = 0;      // list numbers of the hand animation
    static constexpr int kSilhouetteShape = 1;       // the shape drawn on the horizon

    // Texture ids, added to idBase.
    static constexpr int32_t kOrangeGlowId = 10;
    static constexpr int32_t kMoonId = 11;
    static constexpr int32_t kWaterMapId = 12;
    static constexpr int32_t kMountainId = 13;
    static constexpr int32_t kCloudVeilId = 14;
    static constexpr int32_t kStarFieldId = 15;
    static constexpr int32_t kCitylineId = 23;
    static constexpr int32_t kGlowId = 60;
    static constexpr int32_t kSmokeId = 61;
    static constexpr int32_t kPolaroidId = 72;
    // The photographs scene's pass target: the pictures of the cards that are not this scene's.
    static constexpr int32_t kPhotographsTarget = 1555;

    // One sprite of the swirl, refilled every frame.
    struct Billboard {
        TaggedVec4 position;  // in the swirl's frame
        double size = 0.0;    // half-extent
        double tint = 0.0;    // brightness factor of its colour
        double alpha = 0.0;   // 0..1
        double angle = 0.0;   // degrees
    };

    MoonlitWaterScene();
    // Loads the shape files, textures, the water mesh and the programs, and makes the blurred
    // mirror target. A shape file that cannot be loaded is reported in a box and its layer left
    // out; the other files end the program when they cannot be loaded.
    void init(EngineContext* ctx) override;
    // Runs the frame: guard, clock (scaling the shared step), hand-over, camera and shake, the
    // scene pass, the glow passes and the composite on the window.
    void render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) override;
    // The scene pass (moonlit_water_draw.cpp): the mirrored picture, its blurred copy, the water
    // and the picture above it.
    void draw(EngineContext* ctx);
    // The layers of the landscape; mirrored (1) for the reflection, 0 for the direct view.
    void drawGeometry(EngineContext* ctx, int mirrored);
    // The swirl of moonlit sprites with its glows and smoke, at the shifted clock (t − 13).
    void drawSortedBillboards(EngineContext* ctx, int mirrored);
    // The smoke rising from below and sweeping toward the camera, at the shifted clock.
    void drawRandomBillboards(EngineContext* ctx, int mirrored);
    // The scene-pass callback: forwards to current->draw.
    static void drawCallback(EngineContext* ctx);
    static MoonlitWaterScene* current;  // the instance being rendered

    // ---- Frame logic that needs no GL ----

    // Clock and hand-over of a frame whose slot plays (openSceneFrame guards it): copies
    // debugX, debugY and wheel into
    // frameStateCopy, scales *dt in place (the scenes after this one and the shell see it),
    // advances localTime by the shaped step (or takes it from debugX while scrubbing), counts the
    // frame and hands over once the time is past 26.3 s (HandedOver: slot 9 started, slot 8
    // finished, nothing drawn).
    FrameStep advanceFrame(double* dt, FrameState* fs);
    // The shared step after this scene's scaling at local time t: 0.958, and down to 0.893 of
    // that from 20.7 s on.
    static double scaledStep(double dt, double t);
    // Local seconds per (scaled) step second at t: 1.19, easing to 1.0 over 0.1..2.1 s.
    static double clockRate(double t);

    // The camera: straight down at the water (key A), then toward the horizon (key B), blended
    // by keyWeight; key B shaken by the frame's shake.
    static CameraPose keyA(double t);
    static CameraPose keyB(double t);
    static double keyWeight(double t);

    struct Shake {
        double amplitude = 0.0;       // of the camera and, from 10 s, of the composite layers
        double layerAmplitude = 0.0;  // what the composite compares against 0.0001
        double p0 = 0.0, q0 = 0.0, u0 = 0.0;  // the camera's turn (first layer's values)
        TaggedVec4 offsets[kShakeLayers];     // {1, right-left, up-down, 0} of each layer
    };
    // The ghosting at the start (before 10 s) and the shake of the end (from 21 s).
    static Shake shakeAt(double t);
    // The frame's camera: key B turned by the shake, blended with key A.
    static CameraPose cameraAt(double t, const Shake& shake);
    // The light: the camera pose with its eye moved 8 to −x and set 23 from the origin.
    static CameraPose lightPoseFor(const CameraPose& camera);

    // The water's "Reduction" at t: phase, wavelength and amplitude of the waves, with the
    // impulse of the shake from 21.4 s.
    static TaggedVec4 waterWaves(double t);
    // Added to the water pass's clear colour: a flash at 13 s that dies out by 16 s.
    static double waterClearLift(double t);

    // Composite levels: the picture (fades out from 22.1 s), the first glow's colour, the second
    // glow's grey and the black veil (from 24.8 s).
    static double pictureLevel(double t);
    static TaggedVec4 glowColour(double t);  // {1, r, g, b}
    static double secondGlowLevel(double t);
    static double fadeLevel(double t);
    // Whether the second glow is made and added at t: only after 13 s.
    static bool secondGlowDrawn(double t);

    // The sprite layers run on their own clock, t − 13, and are drawn once it is past 0.001.
    static constexpr double kSpriteLayersFrom = 13.0;  // local seconds
    static bool spriteLayersDrawn(double t);
    // The rising smoke's levels at shifted time t: its fade-in (0..2, drawn above 0.001), how far
    // it stands out (10, falling ever faster from 8 s of the shifted clock: the smoke rises from
    // below and sweeps past), and the alphas of its grey and of its dark sprites.
    struct RisingSmoke {
        double fade = 0.0;
        double distance = 0.0;
        float greyAlpha = 0.0f;
        float shadowAlpha = 0.0f;
    };
    static RisingSmoke risingSmokeAt(double t);

    // The hand animation's frame at t, or -1 before 5 s, without frames or without a second
    // shape per frame. frameCount and listsPerFrame as loaded.
    static int handFrame(double t, int32_t frameCount, int32_t listsPerFrame);
    // The list number of frame f's hand (its second shape).
    static int64_t handListNumber(int frame, int32_t listsPerFrame);
    // True when a hand animation of these counts keeps its list numbers below the shape file's.
    static bool handAnimationFits(int32_t frameCount, int32_t listsPerFrame);

    // The photograph cards floating on the water, in their frame (turned a quarter about z):
    // still but for a slow bob until 21.5 s, then lifting off toward the camera, tumbling.
    static constexpr int kCardCount = 14;
    struct CardPose {
        TaggedVec4 centre;
        TaggedVec4 u;  // half-width across the card
        TaggedVec4 v;  // half-height up the card
    };
    // Seeds the generator with 243243 and draws the cards' values from it in order.
    static void cardPoses(double t, CardPose* cards);

    // The swirl's records at shifted time t (scene time − 13): N = 900 (270 mirrored) records
    // filled from their seeds and sorted back to front; returns N.
    int fillSortedBillboards(double t, bool mirrored);
    // The smoke over the near water in the swirl's direct view, at shifted time t: eight orange
    // puffs, then eight dark ones, four draws each from the generator as it stands (after the
    // swirl's records). The dark puffs' second draw is taken and not used.
    static constexpr int kNearSmokePuffs = 8;
    struct SmokePuff {
        TaggedVec4 at;       // in the frame of the smoke, which stands beside the swirl
        double angle = 0.0;  // degrees
    };
    static void nearWaterSmoke(double t, SmokePuff* orange, SmokePuff* dark);
    // qsort-style: negative when a lies farther along +y than b (it is drawn first). Compares
    // y × 10^7 truncated to whole numbers, so positions within 10^-7 are equal.
    static int compareByDepth(const Billboard& a, const Billboard& b);
    // Sorts back to front; records of equal depth keep their order.
    static void sortByDepth(Billboard* records, int count);

    // ---- State ----
    Billboard billboards[kBillboardCapacity];
    TaggedVec4 shakeOffsets[kShakeLayers];
    double localTimeCopy = 0.0;  // the local time after the last step, seconds
    int32_t frameCounter = 0;    // frames rendered since init
    int32_t idBase = kIdBase;
    double spare = 0.0;                        // kept zero
    CameraPose cameraCopy;                     // the context camera as found each frame
    RenderContexts* renderContexts = nullptr;  // of the frame being drawn
    FrameState frameStateCopy;                 // debugX, debugY and wheel of the current frame
    SceneResourceIds ids;
    int32_t reflectionTarget = kReflectionTarget;
    // The shape lists (numbers from 1000) and the hand animation (from 0).
    ContourTessellator handAnimation;
    int32_t shapeCount = 0;      // shapes of the shape file; 0 when it was not loaded
    int32_t handFrameCount = 0;  // 0 when the animation was not loaded
    int32_t handListsPerFrame = 0;
};
