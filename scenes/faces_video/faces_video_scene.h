#pragma once
// The faces (running-order slot 1): the desert starts it while it is still playing; from the
// desert's end it shows a head in parts under a projected light, with a glow shell, falling
// echoes, blood and a night sky, then a second group of layers seen from above: torn paper and
// blood, ribbons that unroll, the traced outlines of a figure and of the logo, and two videos of
// faces. It hands over to slot 2 at 65.2 s of its own clock.

#include <array>
#include <cstdint>
#include <vector>

#include "math/tagged_vec4.h"
#include "resources/camera_pose.h"
#include "resources/video/video_reader.h"
#include "scenes/frame_state.h"
#include "scenes/scene.h"
#include "scenes/scene_frame.h"
#include "scenes/scene_resource_ids.h"
#include "toolkit/draw/records.h"
#include "toolkit/paths/spline_path.h"

class FacesVideoScene : public Scene {
  public:
    static constexpr int kSlot = 1;
    static constexpr double kHandsOverAt = 65.2;  // local seconds; slot 2 starts after this
    static constexpr double kScrubFactor = 12.0;  // scrubbing: local time = debugX × this
    static constexpr int kRandomCount = 155000;   // values in randomTable
    static constexpr uint32_t kRandomSeed = 234234;
    static constexpr int kRandomDiscarded = 1000;  // draws skipped before randomTable is filled
    static constexpr int kHeadPointCapacity = 1000;
    static constexpr int kHeadPoints = 990;    // points scattered over the whole head
    static constexpr int kIdBase = 1000;       // pass targets, meshes, programs, first textures
    static constexpr int kTextureBase = 1100;  // the later textures
    static constexpr int kVideoTexture = kTextureBase + 35;
    static constexpr int kLogoTexture = kIdBase + 104;
    static constexpr int kNightSkyTexture = kIdBase + 80;  // first of the six faces
    static constexpr int kOutlinePasses = 30;  // blur-and-threshold rounds of the figure

    // Texture ids relative to idBase and textureBase, by what they hold.
    static constexpr int kBloodPointTexture = kIdBase + 10;
    static constexpr int kHeadSkinTexture = kIdBase + 11;
    static constexpr int kProjectedBloodTexture = kIdBase + 12;
    static constexpr int kFaceSkinTexture = kIdBase + 14;
    static constexpr int kDropTexture = kIdBase + 15;
    static constexpr int kSparkleTexture = kTextureBase + 10;
    static constexpr int kSmokeTexture = kTextureBase + 11;
    static constexpr int kSideLightTexture = kTextureBase + 13;
    static constexpr int kBloodSplashTexture = kTextureBase + 14;
    static constexpr int kBloodRunTexture = kTextureBase + 15;
    static constexpr int kGridTexture = kTextureBase + 22;
    static constexpr int kPaperTexture = kTextureBase + 30;
    static constexpr int kSpareTarget = kTextureBase + 9;  // 512 x 512, blank

    // Programs and mesh slots.
    static constexpr int kHeadProgram = kIdBase + 2;
    static constexpr int kHeadNormalProgram = kIdBase + 4;
    static constexpr int kGlowBlurProgram = kIdBase + 21;
    static constexpr int kSecondGlowBlurProgram = kIdBase + 23;
    static constexpr int kHeadPartsSlot = kIdBase;
    static constexpr int kWholeHeadSlot = kIdBase + 1;
    static constexpr int kFigureSlot = kIdBase + 2;
    // The head program's parameter slot of "alpha", the push along the normal.
    static constexpr int kAlphaSlot = 3;

    // The text of the notice shown once when the videos cannot be played.
    static constexpr const char* kNoVideoText =
        "Video files not found / Codec not found. \n Codec used is Microsoft Video 1 which comes "
        "with all recent Windows versions. Please re-install. \n Demo will continue without "
        "videos, sorry :-(";
    static constexpr const char* kNoVideoCaption = " Error !";

    FacesVideoScene();
    // One frame: guard, hand-over, the shared step shaped, the clock, camera, light and field of
    // view, the scene pass, the glow pass and the composite (only once slot 0 has finished).
    void render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) override;
    // Makes the shared pass targets and loads everything: textures, meshes, programs, the
    // videos (a notice when they cannot be played), the traced outlines, the scattered head
    // points and the random table.
    void init(EngineContext* ctx) override;
    // The scene pass's geometry (faces_video_draw.cpp): the first group of layers on clock t,
    // then the second on clock t2 = max(t − 30, 0) (faces_video_paper.cpp).
    void draw(EngineContext* ctx);
    // The scene-pass callback: forwards to current->draw.
    static void drawCallback(EngineContext* ctx);
    static FacesVideoScene* current;  // the instance being rendered

    // ---- Frame logic that needs no GL ----

    // The clock of a frame whose slot plays (openSceneFrame guards it): the debug values copied,
    // the hand-over, tested before the clock moves (HandedOver past 65.2 s: finished[1] and
    // started[2] set, nothing drawn), the shared step shaped in place, the local time advanced (or
    // taken from debugX × 12 while scrubbing) and the frame counted.
    FrameStep advanceFrame(double* dt, FrameState* fs);
    // The shared step after the scene's slow-downs at local time t.
    static double shapeStep(double t, double dt);

    // The camera of local time t: one path while the desert still plays, another once it has
    // finished (before and after 12 s), with three blends toward later poses.
    static CameraPose cameraAt(double t, bool openingFinished);
    // The light: circling high above, closer and faster after 12 s.
    static CameraPose lightPoseAt(double t, const CameraPose& camera);
    // Degrees added to the field of view for the pass, kept so that the whole angle stays
    // within (0, 180) whatever the time.
    static double fieldOfViewChange(double t);
    // Brightness of the picture: dark until the desert finishes, a dip to black at 12 s.
    static double pictureLevel(double t, uint8_t openingFinished);
    // How far the six composite layers spread apart (0.01 at most).
    static double spreadAmount(double t);
    // The glow's brightness before the picture level, and the glow pass's blend weight.
    static double glowLevel(double t);
    static double glowTrailAlpha(double t);

    // The video frames the draw fetches at local time t (face2) and at t2 (face1); -1 when no
    // frame is fetched. A video needs at least two frames: the index runs modulo (count − 1).
    static int face2FrameIndex(double t, int frameCount);
    static int face1FrameIndex(double t2, int frameCount);

    // Closes every logo outline and resamples those of more than 30 points to 100 points.
    static void prepareLogoPaths(std::vector<SplinePath>* paths);
    // Closes every figure outline; resamples those of more than 20 points to 350 and leaves the
    // others in the list with a point count of 0 (they draw nothing). The first path, before
    // resampling, is copied into *first and *second when there is one.
    static void prepareFigurePaths(std::vector<SplinePath>* paths, SplinePath* first,
                                   SplinePath* second);

    // Fills randomTable: the generator seeded with 234234, 1,000 draws skipped.
    void fillRandomTable();

    // ---- Terms of the first group of layers (clock t) ----

    struct HeadTerms {
        double fade = 0.0;     // k: the wobble's fade-out after 22.5 s
        double wobble1 = 0.0;  // a1
        double wobble2 = 0.0;  // a2
        double noise = 0.0;    // n, 0..4
        double level = 0.0;    // o: the heads' brightness
    };
    // Draws from the program's generator (seed 32300) for the noise.
    static HeadTerms headTerms(double t);
    // The share of the head's faces that its glow shell covers, and whether the shell is drawn.
    static double shellFraction(double t);
    static bool shellDrawn(double t);
    // The lift of the moving parts: before (first) and after (second) its shaping.
    struct Lift {
        double raw = 0.0;
        double shaped = 0.0;
    };
    static Lift partLift(double t);

    // Which of the first group's layers are drawn at t.
    struct HeadLayers {
        bool face = false;    // object 0, until 26.35 s
        bool head = false;    // object 1, until 34.8 s
        bool shell = false;   // its glow shell, while it covers something and until 34.3 s
        bool echoes = false;  // objects 4..8, between 18 and 25 s
        bool cap = false;     // object 3, until 32.5 s
        bool points = false;  // the head points, between 21.2 and 31 s
        bool drops = false;   // the dark drops, until 29 s
    };
    static HeadLayers headLayersAt(double t);
    static constexpr int kEchoes = 5;
    // Where the five echoes (objects 4..8) hang in z at t, falling from 20 above into place.
    // Seeds the program's generator with 34234 and draws from it.
    static std::array<double, kEchoes> echoHeights(double t);
    // A point over the head or a dark drop: its height in z, size, opacity and turn (degrees).
    struct Speck {
        double z = 0.0;
        double size = 0.0;
        double alpha = 1.0;
        double angle = 0.0;
    };
    // Head point j, raised onto the parted head at `raised`, running off with its speed drawn as
    // `speedDraw` (0..1) after 21 s and shrinking away after 25 s.
    static Speck headPointAt(double t, int j, float raised, double wobble1, double wobble2,
                             double speedDraw);
    // Dark drop j from the head point raised at `raised`, running down after 20.7 s and turning
    // by `turnDraw` (0..1) of its own angle.
    static Speck dropAt(double t, int j, float raised, double wobble1, double wobble2,
                        double speedDraw, double turnDraw);
    // How many dark drops are out at t (the first ones may still be clear).
    static double dropsOut(double t);
    // The night sky's level: up from 1 s, gone between 31.5 and 32.5 s.
    static double nightSkyLevel(double t);
    // The face2 video: its window and brightness, and the two sheets of blood running down over
    // it (their y before scaling).
    struct Face2Video {
        bool shown = false;  // between 25 and 32.9 s
        double level = 0.0;
        bool blood = false;  // until 32.3 s
        double splashY = 0.0;
        double runY = 0.0;
    };
    static Face2Video face2VideoAt(double t);

    // ---- Terms of the second group (clock t2) ----

    // The second group's camera at t2 > 0.01: a descent toward the logo, a climb and a slide
    // toward the ribbons.
    static CameraPose secondCameraAt(double t2);
    // Its light: the camera's pose with the eye 23 away from the origin, in the direction of the
    // eye seen from (8, 0, 0).
    static CameraPose secondLightPose(const CameraPose& camera);
    // Windows and levels of the second group's layers at t2.
    struct PaperLayers {
        double sky = 0.0;          // the night sky's level, until 10 s
        bool backdrop = false;     // from 10 s
        bool firstScrap = false;   // the first of the scraps, from 2.5 s
        bool plate = false;        // the dark plate, from 4 s
        double figureShare = 0.0;  // of the figure's outline generations shown, from 8 s
        double videoSlide = 0.0;   // the white face1 copy's shift in x, out and back
    };
    static PaperLayers paperLayersAt(double t2);
    // The ribbons, first to last: their shade and how far each has unrolled (0..1). Seeds the
    // program's generator with 42356 and draws from it.
    static constexpr int kRibbons = 28;
    struct Ribbon {
        double shade = 0.0;
        double amount = 0.0;
    };
    static std::array<Ribbon, kRibbons> ribbonsAt(double t2);
    // Where the paper sheets lie (sheet 0 in the middle, only its depth drawn), as the paper,
    // the blood and the scraps take them. Seeds the program's generator with 42334.
    static constexpr int kSheets = 20;
    struct SheetPlace {
        double depth = 0.0;  // 0 deep down .. 1 at the top
        double x = 0.0, y = 0.0, z = 0.0;
        double spin = 0.0;  // degrees, grows with t2
        double turn = 0.0;  // degrees
    };
    static std::array<SheetPlace, kSheets> sheetLayout(double t2);
    // How far sheet m has opened (0..1).
    static double sheetOpening(double t2, int m);
    // The blood below the middle: the splash's centre y, sinking, and the levels of the splash
    // and of the runs; the first run's y, climbing.
    struct BloodSplash {
        float y = 0.0f;
        double splash = 0.0;
        double runs = 0.0;
        double firstRunY = 0.0;
    };
    static BloodSplash bloodSplashAt(double t2);
    // The dark plate's grey at each of its vertex pairs, strips k = −5..19 by pairs i = 0..24,
    // wiped in diagonally. Seeds the program's generator with 452452 and draws from it.
    static constexpr int kPlateStrips = 25, kPlatePairs = 25;
    using PlateGreys = std::array<std::array<double, kPlatePairs>, kPlateStrips>;
    static PlateGreys plateGreys(double t2);
    // When a logo outline of `points` points starts drawing itself in (t2), whether it has
    // started, and its level.
    static double logoOutlineStart(int points);
    static bool logoOutlineDrawn(double t2, int points);
    static double logoOutlineFade(double t2, int points);
    // The level of the sparkles along logo path number `counted` (of those with sparkles), its
    // random table entries a and b.
    static double sparkleLevel(double t2, double a, double b, int counted);

    // ---- State ----
    std::vector<double> randomTable;  // 0..1, made by init, read by the draw pass
    bool videoAvailable = false;      // both videos opened with at least one frame
    VideoReader faceVideo1;
    VideoReader faceVideo2;
    // Scattered over the whole head: positions, normals, crosses and binormals.
    std::array<std::vector<TaggedVec4>, 4> headPoints;
    std::vector<SplinePath> outlinePaths1;  // the figure, 30 generations
    std::vector<SplinePath> outlinePaths2;  // the logo
    SplinePath outlinePathA;
    SplinePath outlinePathB;
    int32_t textureBase = kTextureBase;
    int32_t videoTexture = kVideoTexture;
    int32_t frameCount1 = 0;
    int32_t frameCount2 = 0;
    std::vector<uint8_t> frameBuffer;  // the fetched video frame, 256 × 256 × 3 bytes
    DoubleBlock blocks[2];
    double spare[2] = {0.0, 0.0};
    int32_t frameCounter = 0;  // frames drawn since init
    CameraPose savedCamera;    // the context's camera as found each frame
    int32_t idBase = kIdBase;
    FrameState frameStateCopy;  // debugX, debugY and wheel of the current frame
    SceneResourceIds ids;

  private:
    void drawHeads(EngineContext* ctx);             // the first group
    void drawPaperAndOutlines(EngineContext* ctx);  // the second group
    // Fetches frame `index` of `video` into the video texture (nothing for a negative index).
    void fetchVideoFrame(EngineContext* ctx, VideoReader* video, int index);
    void openVideos();
    void traceOutlines(EngineContext* ctx);
};
