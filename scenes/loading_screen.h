#pragma once
// The loading screen: a ring that grows segment by segment with two thin circles, drawn through
// a scene pass, with the loader logo over it. It is drawn only by the progress display while the
// assets load, once per reported load step, so it advances with the amount loaded, not with
// time. It is not part of the running order.

#include <cstdint>
#include <vector>

#include "math/tagged_vec4.h"
#include "resources/camera_pose.h"
#include "scenes/scene.h"
#include "scenes/scene_frame.h"

class LoadingScreen : public Scene {
  public:
    static constexpr int32_t kIdBase = 900;       // base of its texture and program ids
    static constexpr int32_t kLogoTexture = 10;   // + base: "textures/loader.jpg"
    static constexpr int32_t kPassTarget = 1000;  // + base: 2048x2048 scene-pass target
    static constexpr int32_t kBlurProgram = 10;   // + base: fragment programs loaded by init
    static constexpr int32_t kPassProgram = 12;   // + base: the pair the scene pass binds
    static constexpr double kClockRate = 0.3;     // clock seconds per step second
    static constexpr double kSegmentsPerSecond = 150.0;
    static constexpr int kMaxSegments = 501;  // the closed ring: first and last coincide
    static constexpr double kSegmentAngle = 0.012566370614359173;  // 2π / 500, radians
    static constexpr int kHighlightedSegments = 4;  // the ring's newest segments are brighter

    LoadingScreen();
    // Creates the pass target, loads the logo and the two copies of the blur program. The
    // loader calls it before the progress display is installed, so its own load draws nothing.
    void init(EngineContext* ctx) override;
    // One frame: the clock advances by 0.3 × *dt (never guarded, *dt never changed), the ring
    // is drawn in the pbuffer and composited on screen with the logo, both at the fade level.
    // Leaves the window's context current; the caller swaps the buffers.
    void render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) override;
    // The scene pass's geometry: the ring and the two circles at the current clock.
    void draw(EngineContext* ctx);
    static void drawCallback(EngineContext* ctx);
    static LoadingScreen* current;  // the instance being rendered
    // The clock step of every render: the clock advanced by 0.3 × *dt and the render counted.
    // Always Draw.
    FrameStep advanceFrame(double* dt, FrameState* fs);

    // ---- The picture as functions of the clock t (seconds), without GL ----

    // The clock after one render with step dt.
    static double advancedClock(double t, double dt);
    // The bound of the segment loop: min(501, 150 t).
    static double segmentBound(double t);
    // Segments (vertex pairs of the ring, vertices of each circle) drawn at t: the integers
    // i >= 0 below the bound.
    static int segmentCount(double t);
    // True when segment i is drawn in the brighter grey: one of the newest, i > 150 t − 4.
    static bool segmentHighlighted(int i, double t);
    // Brightness of the composited picture and of the logo:
    // 1.7 × (clamp(4.6 t, 0, 1) − clamp((t − 2.7) × 1.98, 0, 1)).
    static double brightness(double t);

    struct RingSegment {
        TaggedVec4 inner;  // inner edge vertex
        TaggedVec4 outer;  // outer edge vertex
        bool highlighted = false;
    };
    // The ring's quad strip at t, in drawing order.
    static std::vector<RingSegment> ringSegments(double t);
    // The vertices of circle k (0 or 1) at t, in drawing order.
    static std::vector<TaggedVec4> circleVertices(int k, double t);

    // Radii of the ring's edges and of the two circles (single-precision products).
    static float ringInnerRadius();
    static float ringOuterRadius();

    // ---- State ----
    double timeCopy = 0.0;     // the clock after the last render, seconds
    int32_t frameCounter = 0;  // renders so far
    int32_t idBase = kIdBase;
    CameraPose cameraCopy;  // the context camera as found by the last render
};
