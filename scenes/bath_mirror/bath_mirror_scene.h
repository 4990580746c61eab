#pragma once
// The bath mirror: running-order slot 5. A head drifts face up along a long bath, trailing black
// tendrils with glowing tips, while the bath hall builds itself up around it; then the hall in
// three more camera sections (low across the floor, high down the hall, toward the mirror),
// with tendrils hanging from above, creeping over the floor and growing behind the mirror's
// glass, which at the end shows the next scene's picture. Two red cloths blow open over the
// first seconds.

#include <cstdint>

#include "math/tagged_vec4.h"
#include "resources/camera_pose.h"
#include "scenes/bath_mirror/bath_cloth.h"
#include "scenes/bath_mirror/tendril_paths.h"
#include "scenes/frame_state.h"
#include "scenes/scene.h"
#include "scenes/scene_frame.h"
#include "scenes/scene_resource_ids.h"
#include "toolkit/sim/mass_spring.h"

class BathMirrorScene : public Scene {
  public:
    static constexpr int kSlot = 5;
    static constexpr double kStartsNextAt = 37.0;  // local seconds; slot 6 starts after this
    static constexpr double kFinishesAt = 39.0;    // local seconds; the scene ends after this
    static constexpr double kScrubFactor = 4.0;    // scrubbing: local time = debugX × this
    static constexpr int kIdBase = 500;
    static constexpr int kMaxTipPoints = 100;

    // Program ids (vertex program; its fragment program is id + 1), relative to kIdBase.
    static constexpr int kFaceProgram = 2;
    static constexpr int kBathProgram = 4;
    static constexpr int kReflectionProgram = 6;
    static constexpr int kTubeProgram = 8;
    static constexpr int kSoftBathProgram = 10;
    static constexpr int kMirrorProgram = 12;
    static constexpr int kGlowBlurProgram = 21;
    static constexpr int kSecondGlowBlurProgram = 23;
    // Texture ids, relative to kIdBase.
    static constexpr int kGlowTexture = 10;
    static constexpr int kFaceShellEnvironmentTexture = 11;
    static constexpr int kWarmEnvironmentTexture = 12;
    static constexpr int kDarkEnvironmentTexture = 13;
    static constexpr int kMirrorEnvironmentTexture = 14;
    static constexpr int kVeilTexture = 15;
    static constexpr int kGlassTexture = 16;
    static constexpr int kStarburstTexture = 20;
    // Mesh slots, relative to kIdBase.
    static constexpr int kRoomSlot = 0;
    static constexpr int kHeadSlot = 1;

    BathMirrorScene();
    // Runs the frame: guard, clock shaping (scales *dt in place), hand-over, cloth stepping,
    // camera, light, the scene pass, one glow pass and the composite on screen.
    void render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) override;
    // Builds the cloths (and loads their states), loads the textures, meshes and programs, and
    // grows the tendrils.
    void init(EngineContext* ctx) override;
    // The scene pass's geometry (bath_mirror_draw.cpp).
    void draw(EngineContext* ctx);
    // The scene-pass callback: forwards to current->draw.
    static void drawCallback(EngineContext* ctx);
    static BathMirrorScene* current;  // the instance being rendered

    // ---- Frame logic that needs no GL ----

    // The factor of the shared step by the section the local time t lies in: 1.072 over
    // [0, 16], 0.9 over (16, 24], 1.244 over (24, 32], 1.03 from 32 (both of the last two at
    // exactly 32); 1 before 0.
    static double sectionStepFactor(double t);
    // The slow start: 0.7 until 3 s, rising to 1 at 13 s.
    static double slowStartFactor(double t);
    // Steps the clock of a frame whose slot plays (openSceneFrame guards it): scales *dt by
    // sectionStepFactor and slowStartFactor of the local time, copies debugX, debugY and wheel,
    // takes the time from debugX × 4 while scrubbing, adds the step, and hands over: started[6]
    // once the time is past 37 s; finished[5] once past 39 s, and then HandedOver (that frame draws
    // nothing).
    FrameStep advanceFrame(double* dt, FrameState* fs);
    // Springs of each cloth stepped this frame: all until 4 s, none from 5 s.
    static int clothSpringsStepped(double t);

    // Puts the camera of local time t into ctx->camera (four sections, changing at 16, 24 and
    // 32 s; the first eases toward a second pose from 10 s). wheel: the copied wheel value.
    static void setCameraKeys(EngineContext* ctx, double t, double wheel);
    // The light: the camera's pose with its eye moved back by 0.4 of the view distance.
    static CameraPose lightPoseFor(const CameraPose& camera);
    // Degrees added to the 75-degree field of view: a steep zoom out over the first seconds,
    // and a zoom in toward the glass from 36.5 s.
    static double fieldOfViewOffsetAt(double t);
    // The composite's fade: in from black over the first seconds (pictureFadeIn) and a dip to
    // black at each section change (sectionFade, eased).
    static double pictureFadeIn(double t);
    static double sectionFade(double t);

    // One draw of a room object: its number, colour, the environment texture and the program
    // pair it is drawn with (both relative to the id base), and the share of its faces drawn.
    struct RoomObjectDraw {
        int object = 0;
        double colour[3] = {0.0, 0.0, 0.0};
        int environmentTexture = 0;
        int program = 0;
        double faceFraction = 0.0;
    };
    static constexpr int kMaxRoomDraws = 8;
    static constexpr int kRoomShellObject = 0;  // drawn last, with the light moved
    static constexpr int kMirrorObject = 5;
    // The room's objects drawn at t with brightness k, in drawing order, into out[0 ..]; returns
    // how many. The room builds up face by face from 4.2 s; the rest appear by section.
    static int roomObjectDraws(double t, double k, RoomObjectDraw* out);
    // Share of each room object's faces drawn at t while it builds up.
    static double roomBuildUp(double t);

    // The room's brightness k and the mirror's flicker f (the "alpha2" value): 1 and 0 until
    // 34.5 s, then the room dims while the mirror flickers and settles bright.
    struct Brightness {
        double k = 1.0;
        double flicker = 0.0;
    };
    static Brightness brightnessAt(double t);

    // The layers of the pass that show only for a while: whether each shows at local time t.
    enum class Layer : uint8_t {
        Head,          // the head, its tendrils and the starbursts: the first section, to 16 s
        TipSprites,    // the glows at the room tendrils' tips, from 16 s
        GlassStreaks,  // the streaks on the glass, until 36.6 s
        GlassPicture,  // the next scene's picture on the glass, from 37 s
    };
    static bool layerShows(Layer layer, double t);
    // The head's place and its turn about x (degrees): drifting up the bath, face up, and
    // turning and sinking from 11 s.
    struct HeadPose {
        TaggedVec4 position;
        double angle = 0.0;
    };
    static HeadPose headPose(double t);
    // The turn of starburst `which` (0 or 1) in degrees: the two turn opposite ways.
    static double starburstTurn(int which, double t);
    // The broad glow over the starbursts, swelling from 14.8 s, and the grey of the next
    // scene's picture on the glass, brightening from 37 s (both 0..1).
    static double starburstGlow(double t);
    static double glassPictureLevel(double t);

    // ---- State ----
    TendrilGroups tendrils;               // the five groups, grown by init
    TaggedVec4 tipPoints[kMaxTipPoints];  // tendril tips gathered by this frame's draw
    int32_t tipCount = 0;
    CameraPose previousCamera;  // the context's camera as it was before this frame's keys
    FrameState frameStateCopy;  // debugX, debugY and wheel of the current frame
    int32_t clothSize = kClothSide;
    MassSpringSystem clothA;
    MassSpringSystem clothB;
    double debugX = 0.0;
    double debugY = 0.0;
    double wheel = 0.0;
    int32_t idBase = kIdBase;
    SceneResourceIds ids;
    // The program pairs that do not fit the shared id block.
    int32_t reflectionProgram = 0;
    int32_t softBathProgram = 0;
    int32_t mirrorProgram = 0;

  private:
    // The draw pass's parts (bath_mirror_draw.cpp).
    void drawHead(EngineContext* ctx, double t);
    void drawFaceTendrils(double t);
    void drawRoom(EngineContext* ctx, double t, const Brightness& light);
    void drawRoomTendrils(double t);
    void drawVeil(EngineContext* ctx);
    void drawTipSprites(EngineContext* ctx, double t);
    void drawStarbursts(EngineContext* ctx, double t);
    void drawGlass(EngineContext* ctx, double t);
    void drawCloths(EngineContext* ctx, double t);
    void storeTip(const TaggedVec4& p);
};
