#pragma once
// The statue and the heart (running-order slot 4). First a heart of rock in a night sky, chains
// hanging and floating around it, glowing lines and vessels rising from it; the rock falls away
// from the heart of flesh inside. From 43.43 s a stone statue appears in light that swirls
// through a fluid, then an old hand holding a clock; from 84.43 s the closing picture: an orange
// sky with a flickering sun over a city, doves, black trees, a mosque and a black cloth that
// sweeps across at the end. Two scene passes (the closing picture, and everything before it)
// overlap between 83.43 s and 93.43 s; the scene hands over to slot 5 after 103.5 s.

#include <GL/gl.h>

#include <cstdint>

#include <vector>

#include "math/tagged_vec4.h"
#include "resources/camera_pose.h"
#include "resources/obj_reader.h"
#include "scenes/frame_state.h"
#include "scenes/scene.h"
#include "scenes/scene_frame.h"
#include "scenes/scene_resource_ids.h"
#include "scenes/statue_heart/chain_links.h"
#include "scenes/statue_heart/heart_tree.h"
#include "toolkit/paths/spline_path.h"
#include "toolkit/paths/tube_sweep.h"
#include "toolkit/sim/fluid_grid.h"
#include "toolkit/sim/mass_spring.h"

class StatueHeartScene : public Scene {
  public:
    static constexpr int kSlot = 4;
    static constexpr double kStartTime = -2.5;            // local seconds after init
    static constexpr double kHandsOverAfter = 103.5;      // the first frame past this hands over
    static constexpr double kFirstPassAfter = 83.43;      // the closing pass runs while t > this
    static constexpr double kFirstPassDrawsFrom = 84.43;  // ... and draws from here (T = 0)
    static constexpr double kSecondPassBefore = 93.43;    // the main pass runs while t < this
    static constexpr double kHeartHalfBefore = 53.43;     // the heart half draws while t < this
    static constexpr double kStatueHalfFrom = 43.43;      // the statue half draws from here (u = 0)
    static constexpr double kClothAfter = 99.43;          // the cloth moves and shows after this
    static constexpr double kFasterAfter = 93.6;          // frame steps × 1.105 after this
    static constexpr double kScrubFactor = 20.0;          // scrubbing: local time = debugX × this
    static constexpr int kClothSide = 34;                 // particles along each side of the cloth
    static constexpr int kClothSprings = 2 * kClothSide * kClothSide;
    static constexpr int kChainSlots = 20;        // entries of each chain array
    static constexpr int kHangingChainsUsed = 5;  // hanging chains 0..4 exist
    static constexpr int kFloatingChainsUsed = 7;
    static constexpr int kChainParticles = 20;
    static constexpr int kWalkPathCount = 20;
    static constexpr int kRisingPathCount = 10;  // per family
    static constexpr int kRisingPathPoints = 80;
    static constexpr int kDoveCount = 30;
    static constexpr int kDovePhaseCount = 50;
    static constexpr int kFluidSide = 128;
    static constexpr int kCopyTextureSide = 2048;

    // Id bases: the first batch's textures, mesh slots and programs, and the second's.
    static constexpr int kBase = 5000;
    static constexpr int kSecondBase = kBase + 100;
    // Texture ids.
    static constexpr int kFluidTexture = kBase + 4;  // the fluid's speed image, 128 x 128
    static constexpr int kSunTexture = kBase + 10;   // the glow blob
    static constexpr int kStoneTexture = kBase + 11;
    static constexpr int kCausticsTexture = kBase + 12;
    static constexpr int kWarmTexture = kBase + 13;  // mipmapped
    static constexpr int kCityTexture = kBase + 14;
    static constexpr int kClockFaceTexture = kBase + 24;  // with alpha
    static constexpr int kCopyTexture = kBase + 30;       // the heart half's copy of its picture
    static constexpr int kFirstDoveTexture = kBase + 50;  // 18 frames
    static constexpr int kCloudTexture = kBase + 70;
    static constexpr int kSecondSunTexture = kSecondBase + 10;
    static constexpr int kDimTexture = kSecondBase + 11;
    static constexpr int kSkyTexture = kSecondBase + 12;
    static constexpr int kFirstCrestTexture = kSecondBase + 20;  // 9 frames, loaded, not drawn
    static constexpr int kNightSkyTexture = 1080;  // six faces, loaded by the faces scene
    // Mesh slots.
    static constexpr int kStatueSlot = kBase + 0;
    static constexpr int kOldHandSlot = kBase + 1;
    static constexpr int kClockSlot = kBase + 2;
    static constexpr int kMosqueSlot = kBase + 3;
    static constexpr int kHeartShellSlot = kSecondBase + 0;
    static constexpr int kRocksSlot = kSecondBase + 1;  // loaded, not drawn
    static constexpr int kChainLinkSlot = kSecondBase + 3;
    static constexpr int kInnerHeartSlot = kSecondBase + 4;
    // Programs (vertex program; its fragment program is the next id).
    static constexpr int kStatueProgram = kBase + 2;
    static constexpr int kOldHandProgram = kBase + 4;
    static constexpr int kClockProgram = kBase + 6;  // the clock and the mosque
    static constexpr int kGlowBlurProgram = kBase + 21;
    static constexpr int kSecondGlowBlurProgram = kBase + 23;
    static constexpr int kShellProgram = kSecondBase + 2;
    static constexpr int kHeartProgram = kSecondBase + 4;
    static constexpr int kHeartGlowProgram = kSecondBase + 6;
    static constexpr int kChainProgram = kSecondBase + 8;
    static constexpr int kVesselProgram = kSecondBase + 10;
    static constexpr int kInnerHeartProgram = kSecondBase + 12;
    // The parameter slot of "Reduction" in the vertex programs that take it.
    static constexpr int kReductionSlot = 3;
    // The parameter slot of the vessel's "res" sampler in its fragment program.
    static constexpr int kCopySamplerSlot = 8;

    StatueHeartScene();
    // The frame: guard, clock shaping, hand-over, cloth, camera and zoom, the two scene passes,
    // the glow passes and the composite on screen. Scales *dt in place.
    void render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) override;
    // Loads both batches of textures, meshes and programs, the heart, the saved chains, and
    // builds the cloth, the fluid, the chains and the paths.
    void init(EngineContext* ctx) override;

    // The closing picture (drawn while t > 84.43; statue_heart_closing.cpp), and the main pass
    // (statue_heart_draw.cpp): the heart half while t < 53.43 (statue_heart_heart_half.cpp),
    // then the statue half from 43.43 on.
    void drawFirstPass(EngineContext* ctx);
    void drawSecondPass(EngineContext* ctx);
    void drawSecondPassGeometry(EngineContext* ctx);
    static void firstPassCallback(EngineContext* ctx);
    static void secondPassCallback(EngineContext* ctx);
    static StatueHeartScene* current;  // the instance being rendered

    // ---- Frame logic that needs no GL ----

    // The product of the fifteen time-shaping factors at local time t: 1 up to t = 4.
    static double timeShapingFactor(double t);
    // Local seconds advanced per shaped second at t: 1.13 at first, 1.0 from t = 3.83.
    static double advanceRate(double t);
    // Steps the clock of a frame whose slot plays (openSceneFrame guards it): copies the debug
    // values, scales *dt (× 1.105 after 93.6 s, then the shaping), keeps rawTime and
    // shapedDelta, advances localTime and hands over (finished[4], started[5]) when it passes
    // 103.5 s, in which case it returns HandedOver and nothing is drawn. Otherwise counts
    // soloTime, sets clothActive, takes the scrubbed time, steps the cloth while it is active
    // (two fixed steps of half the frame's step) and counts the frame.
    FrameStep advanceFrame(double* dt, FrameState* fs);
    // The frame's context camera, placed by the debug values dx, dy and dw (three poses, the
    // last one wins: eye (0, 0, 10) looking at the origin in release mode); the passes set
    // their own.
    static void setCameraKeys(EngineContext* ctx, double t, double dx, double dy, double dw);

    // Which passes and halves run at t: the closing pass while t > 83.43 (drawing from 84.43),
    // the main pass while t < 93.43, its heart half while t < 53.43 and its statue half from
    // 43.43 on.
    static bool closingPassRuns(double t) { return t > kFirstPassAfter; }
    static bool mainPassRuns(double t) { return t < kSecondPassBefore; }
    static bool heartHalfDraws(double t) { return t < kHeartHalfBefore; }
    static bool statueHalfDraws(double t) { return t >= kStatueHalfFrom; }

    // The three families of rising paths.
    enum class RisingFamily { A, B, C };

    // The closing picture's flock at T = t − 84.43: the program's random generator seeded with
    // 23423 and, once the doves fly (T > 5), the 30 doves into doves[], each taking eight values
    // and advancing its wing-beat phase. Returns how many fly: before T = 5 none, and nothing is
    // drawn from the generator, which the trees drawn after the flock go on from.
    struct DoveFlight {
        int frame = 0;       // flip-book frame, 0..17
        TaggedVec4 at;       // where its sprite is drawn
        double angle = 0.0;  // degrees
    };
    int flyDoves(double T, DoveFlight doves[kDoveCount]);
    // One flying dove: its eight values from the generator, its phase advanced.
    DoveFlight nextDove(int dove, double T);

    // The zoom dips of the statue half (degrees added to the field of view), u = t − 43.43.
    static double zoomDip(double u);
    // The closing pass's field-of-view offset: the zoom dip, narrowed by 30 degrees over 32..35 s.
    static double firstPassFieldOfView(double t);
    // The main pass's field-of-view offset at t: the closing pass's less the zoom term.
    static double secondPassFieldOfView(double t);
    // Brightness of the picture after the cuts: 0 at each cut, back to 1 within a second.
    static double cutFlash(double t);
    // The radial blur's step between the composite's copies (0: one copy, no blur).
    static double radialBlurStep(double t);

    // The context camera of the heart half, the statue half (u = t − 43.43) and the closing
    // picture (T = t − 84.43), and the statue half's light.
    static CameraPose heartHalfCamera(double t);
    static CameraPose statueHalfCamera(double u);
    static CameraPose statueHalfLight(const CameraPose& camera, double u);
    // Where the clock's face hangs in the sky of the statue half (the camera ends looking at it).
    static TaggedVec4 clockFaceCentre();
    // The heart half's light: above and beside the camera, looking at the heart.
    static CameraPose heartHalfLight(const CameraPose& camera);
    // How far piece i of the heart's rock shell has fallen at t: piece 0 from 20 s, the others
    // one after another from 21.4 s (the last first).
    static double shellPieceDrop(int piece, double t);
    static CameraPose closingCamera(double T);
    // The statue's alpha-test reference at u: 1 (nothing) at first, 0 while it stands, rising
    // again as it dissolves from u = 28.
    static double statueAlphaReference(double u);
    // The flickering sun of the closing picture at T (t is the scene time).
    static double sunBrightness(double T, double t);

    // ---- Windows, levels and motions the passes draw by (t the scene time, u = t − 43.43 on the
    // statue half's clock, T = t − 84.43 on the closing picture's) ----

    // The heart half's sections: the night sky, the OBJ heart's glow, the rock's pieces and
    // layers, the chains' tubes, the glass vessels (to the end of the half), the vessels of flesh,
    // the glass section (the glow on the flesh, the copy and the glass heart), the two sprites.
    static bool nightSkyShows(double t) { return t > -1.98 && t < 18.0; }
    static bool heartGlowShows(double t) { return t > 0.5 && t < 18.0; }
    static bool rockShows(double t) { return t < 24.0; }
    static bool chainTubesShow(double t) { return t < 18.0; }
    static bool glassVesselsShow(double t) { return t > 18.0; }
    static bool fleshVesselsShow(double t) { return t > 24.0; }
    static bool glassShows(double t) { return t > 18.0 && t < kStatueHalfFrom; }
    static bool heartSpriteShows(double t) { return t > 10.0; }
    static bool rootSpriteShows(double t) { return t < 18.0; }
    // The statue half's: the fluid stirred and stepped, the statue, the old hand, the clock's
    // face, the clock's three draws (part 0: the clock, 1: its other object, 2: the small clock).
    static bool fluidStirred(double u) { return u < 10.0; }
    static bool statueShows(double u) { return u < 34.3; }
    static bool oldHandShows(double u) { return u >= 32.8; }
    static bool clockFaceShows(double u) { return u > 30.0 && u < 47.0; }
    static bool clockShows(double u, int part);
    // The statue's and the mosque's build-up through their programs' "alpha2" (1 at first,
    // 0 once built), x being u or T.
    static double buildUp(double x);
    // The old hand's two shares of faces (its hand, then its other object) and the grey of the
    // second draw.
    struct OldHandLook {
        double handShare, otherShare, grey;
    };
    static OldHandLook oldHandLook(double u);
    // How far the old hand sits along z (it sinks from u = 34), and the turning of the clock
    // (radians, the small clock faster) and of the heart of rock around everything (degrees).
    static double oldHandDepth(double u);
    static double clockTurn(double u, bool small);
    static double rockHeartAngle(double u) { return u + 70.0; }
    // The heart of rock's window and its level around the statue half (0 outside the window), the
    // clock's face's flickering level, and the closing picture's fade over the statue half.
    static bool rockHeartShows(double u) { return u >= 30.0 && u <= 43.07; }
    static double rockHeartLevel(double u);
    static double clockFaceLevel(double u);
    static double closingFade(double u);
    // The closing picture: whether it draws at t, the sky's level, the rays' level, turning and
    // reach, the mosque's growth, the swing of its spire and of its crescent (degrees), a tree's
    // first heading (it sways), and the cloth's sweep (the shift v of its view and its pins).
    static bool closingPictureDraws(double t) { return t - kFirstPassDrawsFrom >= 0.0; }
    static double skyLevel(double T);
    static bool raysShow(double T) { return T > 0.5; }
    static double rayLevel(double T);
    static double rayAngle(int ray, double T);
    static double rayReach(double T);
    static double mosqueGrowth(double T);
    static double spireSwing(double T);
    static double crescentSwing(double T);
    static TaggedVec4 treeHeading(int tree, double T);
    static double clothSweep(double t);
    // The window's layers: the picture's level, the first glow's and the second glow's.
    static double pictureLevel(double t);
    static double firstGlowLevel(double t);
    static double secondGlowLevel(double t);

    // ---- Seeded layouts ----

    // The program's generator seeded as each frame seeds it, before its passes.
    static void seedFrame();
    // The statue half's stirring of the fluid at u: forty pushes along its sixth row, from the
    // generator as it stands.
    void stirFluid(double u);
    // The closing picture's tree `tree` (-2..2) at T, grown from its own seed into *mesh
    // (cleared first).
    static void growClosingTree(int tree, double T, TreeMesh* mesh);
    // The cloth's pins and wind at t: the first particle of each row held where the sweep puts it,
    // and each spring's pull from the wind (its own seed).
    void blowCloth(double t);
    // The seven anchors on the heart and the floating chains laid from them (their own seed).
    void layFloatingChains();
    // The rising paths' forty control points, before they are resampled.
    static void traceRisingPaths(RisingFamily family, SplinePath* paths);

    // Places the cloth's particles and springs (34 x 34, no gravity).
    void buildCloth();
    // The random walks (seed 234423) and the three families of rising paths.
    static void buildWalkPaths(SplinePath* paths);
    static void buildRisingPaths(RisingFamily family, SplinePath* paths);

    // ---- State ----
    ObjMesh heartMesh;
    GLuint heartList = 0;   // display list of the heart's first face group; 0 when none
    double soloTime = 0.0;  // seconds played after slot 3 finished
    double rawTime = 1.2;   // sum of the frame steps after the 1.105 factor, before shaping
    MassSpringSystem hangingChains[kChainSlots];
    TaggedVec4 hangingChainStart[kChainSlots];
    TaggedVec4 hangingChainEnd[kChainSlots];
    SplinePath chainPath;  // the chain being drawn, resampled
    SplinePath walkPaths[kWalkPathCount];
    SplinePath risingPathsA[kRisingPathCount];
    SplinePath risingPathsB[kRisingPathCount];
    SplinePath risingPathsC[kRisingPathCount];
    MassSpringSystem floatingChains[kChainSlots];
    TaggedVec4 floatingChainStart[kChainSlots];
    TaggedVec4 floatingChainEnd[kChainSlots];
    TaggedVec4 chainAnchors[kFloatingChainsUsed];
    // Where each chain's first and last particles lay after init: the points its ends are held at.
    TaggedVec4 hangingPins[kHangingChainsUsed][2];
    TaggedVec4 floatingPins[kFloatingChainsUsed][2];
    bool clothActive = false;
    MassSpringSystem cloth;
    int32_t clothSize = kClothSide;
    double timeCopy = kStartTime;
    int32_t frameCounter = 0;
    CameraPose cameraCopy;
    int32_t textureBase = kBase;
    double shapedDelta = 0.0;         // the frame step after this scene's shaping, seconds
    bool fluidTextureFrozen = false;  // the fluid image has been made white for good
    double dovePhases[kDovePhaseCount] = {};
    FrameState frameStateCopy;
    SceneResourceIds ids;
    FluidGrid fluid;
    int32_t warmUpPending = 1;

    // Kept from frame to frame by the heart half, so that it allocates nothing per frame.
    TreeMesh closingTree;               // the closing picture's tree being drawn
    float chainLinkLength = 0.0f;       // of the chain link mesh along x; 0 when it has none
    std::vector<LinkFrame> linkFrames;  // along the chain being placed
    std::vector<LinkFrame> chainLinks;  // along every chain of the frame, one mesh draw each
    TubeMesh chainTubes[kHangingChainsUsed + kFloatingChainsUsed];
    TubeMesh risingTubes[3][kRisingPathCount];
    // The walk paths' segments, two points each, one path after another; a path's count is of its
    // points.
    std::vector<float> walkLineVertices;
    int walkLineFirst[kWalkPathCount] = {};
    int walkLineCount[kWalkPathCount] = {};
    std::vector<float> ribbonVertices;      // x, y, z, then r, g, b per vertex
    std::vector<float> risingLineVertices;  // the same, two a segment
};
