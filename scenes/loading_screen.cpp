/*
 * Draws the loading screen from one clock that each render advances by 0.3 × dt. Static functions
 * turn that clock into the ring's segments, the two circles and a fade level without touching GL,
 * and draw only sends their output to GL. render sets the camera and runs a scene pass that
 * reaches draw through drawCallback and the static current pointer, filling the pass target. It
 * then copies that target onto the window, dimmed, and adds the logo over it at the full fade
 * level.
 */
#include "scenes/loading_screen.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "math/easing.h"
#include "resources/engine_context.h"
#include "scenes/common/composite.h"
#include "scenes/scene_frame.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/scene_pass.h"

// While null, drawCallback draws nothing, so the scene pass leaves its target cleared.
LoadingScreen* LoadingScreen::current = nullptr;

namespace {

constexpr int kPassTargetSide = 2048;  // pixels
// Given both to the scene pass and to the billboard that copies its target, so the two sizes
// agree.
constexpr int kSceneResolution = 800;

// Point i on the unit circle in the x–y plane: i = 0 is (0, 1, 0) and x grows as i rises. i = 500
// is a full turn and lands back on i = 0.
TaggedVec4 unitAt(int i) {
    const double a = i * LoadingScreen::kSegmentAngle;
    return TaggedVec4{1, static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a)), 0.0f};
}

}  // namespace

LoadingScreen::LoadingScreen() = default;

FrameStep LoadingScreen::advanceFrame(double* dt, FrameState*) {
    localTime = advancedClock(localTime, *dt);
    ++frameCounter;
    return FrameStep::Draw;
}

// ---- The picture as functions of the clock ----

double LoadingScreen::advancedClock(double t, double dt) {
    return t + dt * kClockRate;
}

double LoadingScreen::segmentBound(double t) {
    return std::min(double(kMaxSegments), kSegmentsPerSecond * t);
}

int LoadingScreen::segmentCount(double t) {
    if (!(kSegmentsPerSecond * t > 0.0)) return 0;  // also a NaN clock: nothing drawn
    // For example, t = 0.01 gives a bound of 1.5 and so 2 segments. Once 150 t passes 501 (t ≈
    // 3.34) the count stays at 501.
    return static_cast<int>(std::ceil(segmentBound(t)));
}

bool LoadingScreen::segmentHighlighted(int i, double t) {
    // At t = 0.1 the count is 15 and the threshold is 11, so segments 12 to 14 are bright. While
    // 150 t < 4, every drawn segment is bright.
    return i > kSegmentsPerSecond * t - kHighlightedSegments;
}

double LoadingScreen::brightness(double t) {
    // Rises to 1.7 by t ≈ 0.22 and holds there. From t = 2.7 it falls, reaching 0 at t ≈ 3.2.
    return 1.7 * (clamp01(4.6 * t) - clamp01((t - 2.7) * 1.98));
}

float LoadingScreen::ringInnerRadius() {
    // About 1.197; the outer edge is 1.08 times this, about 1.293.
    return 1.0f * 0.75f * 1.52f * 1.05f;
}

float LoadingScreen::ringOuterRadius() {
    return 1.08f * 0.75f * 1.52f * 1.05f;
}

std::vector<LoadingScreen::RingSegment> LoadingScreen::ringSegments(double t) {
    const int n = segmentCount(t);
    std::vector<RingSegment> strip;
    strip.reserve(static_cast<size_t>(n));
    bool highlighted = false;
    for (int i = 0; i < n; ++i) {
        const TaggedVec4 u = unitAt(i);
        // Once the colour turns it stays for the rest of the strip.
        highlighted = highlighted || segmentHighlighted(i, t);
        strip.push_back(RingSegment{u * ringInnerRadius(), u * ringOuterRadius(), highlighted});
    }
    return strip;
}

std::vector<TaggedVec4> LoadingScreen::circleVertices(int k, double t) {
    const int n = segmentCount(t);
    // Circle 0 has radius ≈ 1.217 (1.197 × 1.13 × 0.9), and circle 1 is 1.5 % smaller at ≈ 1.199.
    // The factors are applied one at a time in float.
    const float shrink = 1.0f - 0.015f * static_cast<float>(k);
    std::vector<TaggedVec4> vertices;
    vertices.reserve(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        TaggedVec4 v = unitAt(j) * 1.13f;
        v = v * 0.75f;
        v = v * 1.52f;
        v = v * 0.9f;
        v = v * shrink;
        v = v * 1.05f;
        vertices.push_back(v);
    }
    return vertices;
}

// ---- Loading and frames ----

void LoadingScreen::init(EngineContext* ctx) {
    localTime = 0.0;
    frameCounter = 0;
    idBase = kIdBase;
    timeCopy = 0.0;
    const int b = idBase;
    // With the base at 900, the target is id 1900, the logo 910 and the two programs 910 and 912.
    ctx->createBlankTexture(b + kPassTarget, kPassTargetSide, kPassTargetSide, false);
    ctx->loadJpegTexture("textures/loader.jpg", b + kLogoTexture);
    loadFragmentProgram(ctx, "cgeffects/fragment_Blur256.cpp", b + kBlurProgram);
    loadFragmentProgram(ctx, "cgeffects/fragment_Blur256.cpp", b + kPassProgram);
}

void LoadingScreen::render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) {
    // No guard: the progress display draws the screen whenever a load reports progress.
    enterSceneFrame(this, dt, ctx, fs);
    const double t = localTime;
    const int b = idBase;
    const double aspect = windowAspectCorrection();

    ctx->nearPlane = 0.01;
    ctx->farPlane = 10.0;
    restoreWindowContext(ctx, rc);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    cameraCopy = ctx->camera;
    glPushMatrix();

    // Looks at the origin from z = 8, moved by −debugY along y, with −y as up.
    const double eyeX = 0.0, eyeY = -fs->debugY, eyeZ = 8.0, zero = 0.0, upY = -1.0;
    ctx->setCamera(eyeX, eyeY, eyeZ, zero, zero, zero, zero, upY, zero);
    // The pass calls drawCallback and renders at 800 into the 2048-pixel target, which the
    // composite below then reads.
    renderScenePass(ctx, rc, 0, &LoadingScreen::drawCallback, b + 2, 32, b + kPassProgram,
                    &ctx->camera, &ctx->camera, true, kSceneResolution, b + kPassTarget);

    ctx->quadResolution = 512;
    timeCopy = t;
    ctx->applyCamera();
    const double level = brightness(t);

    // The ring's picture on screen.
    beginWindowComposite(ctx, rc, kRaisedCompositeEye);
    bindTableTexture(ctx, b + kPassTarget);
    glEnable(GL_TEXTURE_2D);
    glPushMatrix();
    // The ring picture gets 0.3 of the fade level; the logo gets all of it.
    glColor3d(0.3 * level, 0.3 * level, 0.3 * level);
    const double angle = 0.0, scale = 1.3, scaleY = 1.3 * aspect;
    drawScreenCopyBillboard(kSceneResolution, &angle, &scale, &scaleY);
    glPopMatrix();
    // Closes the push made before the camera was set.
    glPopMatrix();

    // The logo, added over it.
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(0.0, 1.12, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0);
    glEnable(GL_BLEND);
    // Additive blending: the logo's texels add to the ring picture, so black parts of the logo
    // leave it as it was.
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    bindTableTexture(ctx, b + kLogoTexture);
    glDisable(GL_DEPTH_TEST);
    glColor3d(level, level, level);
    const double logoX = 0.45 * aspect;
    const double logoY = 0.45 * aspect * aspect * renderAspect();
    glPushMatrix();
    drawBillboard(&angle, &logoX, &logoY);
    glPopMatrix();
    glPopMatrix();

    enableCgProfiles(ctx);
    glPopAttrib();
    glFlush();
}

void LoadingScreen::drawCallback(EngineContext* ctx) {
    // The pass takes a plain function, so the instance can only be reached through current.
    if (current != nullptr) current->draw(ctx);
}

void LoadingScreen::draw(EngineContext* ctx) {
    const double t = localTime;
    glDisable(GL_CULL_FACE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    disableCgProfiles(ctx);
    glPushMatrix();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    resetFixedFunctionState();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Additive blending over the black clear, so overlapping shapes brighten each other instead of
    // covering.
    glBlendFunc(GL_ONE, GL_ONE);

    // The ring, its newest segments brighter.
    glColor3f(0.28f, 0.29f, 0.315f);
    // Each segment adds one inner and one outer vertex, so n segments make n − 1 quads, and a
    // single segment draws nothing.
    glBegin(GL_QUAD_STRIP);
    bool bright = false;
    for (const RingSegment& s : ringSegments(t)) {
        // The colour changes only once, at the first bright segment, and every later vertex keeps
        // it.
        if (s.highlighted && !bright) {
            glColor3f(0.6f, 0.6f, 0.6f);
            bright = true;
        }
        glVertex3f(s.inner.x, s.inner.y, s.inner.z);
        glVertex3f(s.outer.x, s.outer.y, s.outer.z);
    }
    glEnd();

    // Two thin circles just inside it.
    for (int k = 0; k < 2; ++k) {
        glColor3f(0.3f, 0.3f, 0.3f);
        // The strip stays open until n reaches 501, where its last point meets its first.
        glBegin(GL_LINE_STRIP);
        for (const TaggedVec4& v : circleVertices(k, t)) glVertex3f(v.x, v.y, v.z);
        glEnd();
    }
    glPopMatrix();
}
