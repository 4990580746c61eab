#pragma once
// The steps every scene's frame shares, in the order each frame takes them:
//
//   double t;                                               // guard, attributes, clock,
//   if (openSceneFrame(this, kSlot, dt, ctx, fs, &t) != FrameStep::Draw) return;  // hand-over
//   beginScenePicture(ctx, rc, nearPlane, farPlane);        // window, matrix, clear
//   ... camera, passes, composite ...
//   closeSceneFrame(fs, t);                                 // matrix, aux, attributes, flush
//
// What a scene does otherwise (a clear before the push, a clear that keeps the previous slot's
// picture) stands in its own render as one argument or line beside these.

#include <GL/gl.h>

#include "resources/engine_context.h"
#include "scenes/frame_state.h"
#include "scenes/scene.h"
#include "toolkit/render/render_contexts.h"

// What a scene's frame opening decided.
enum class FrameStep {
    Idle,        // the guard: the scene's slot is not playing, and nothing was touched
    HandedOver,  // the clock step passed the scene's end: it finished (its successor started)
                 // and draws nothing this frame
    Draw,        // the clock step advanced: the frame draws at localTime
};

// The buffers a scene frame clears by default: colour and depth.
inline constexpr GLbitfield kColourAndDepth = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;

// Copies the shell's first three frame-state values (debugX, debugY, wheel: all 0 in release
// mode) into a scene's own frame state, as every clock step does first.
inline void copyDebugValues(const FrameState* from, FrameState* to) {
    to->debugX = from->debugX;
    to->debugY = from->debugY;
    to->wheel = from->wheel;
}

// The end of a scene's span: finished[slot] and started[slot + 1] set (the successor plays from
// this frame on if it renders later in the frame, else from the next). Returns HandedOver.
inline FrameStep handOver(FrameState* fs, int slot) {
    fs->finished[slot] = 1;
    if (slot + 1 < kFlagSlots) fs->started[slot + 1] = 1;
    return FrameStep::HandedOver;
}

// Enters a frame with no guard (the loading screen's, which plays whenever a load reports
// progress): pushes every GL attribute, points the context at the shell's frame state, makes
// `scene` the instance its draw callbacks reach (SceneClass::current) and steps its clock
// (scene->advanceFrame(dt, fs), which may scale *dt in place). Draw when the frame draws;
// otherwise the attributes are popped again and the step's result is returned.
template <class SceneClass>
FrameStep enterSceneFrame(SceneClass* scene, double* dt, EngineContext* ctx, FrameState* fs) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    ctx->frameState = fs;
    SceneClass::current = scene;
    const FrameStep step = scene->advanceFrame(dt, fs);
    if (step != FrameStep::Draw) glPopAttrib();
    return step;
}

// Opens the frame of the scene playing in `slot`. The guard comes first: unless the slot plays,
// Idle, with no GL call and nothing of the scene, the context, *dt or `fs` touched. Otherwise
// the buffers in `clearFirst` are cleared on the current context (none when it is 0), the frame
// is entered (enterSceneFrame) and, when it draws, the local time is stored in *t.
template <class SceneClass>
FrameStep openSceneFrame(SceneClass* scene, int slot, double* dt, EngineContext* ctx,
                         FrameState* fs, double* t, GLbitfield clearFirst = 0) {
    if (!slotPlaying(fs, slot)) return FrameStep::Idle;
    if (clearFirst != 0) glClear(clearFirst);
    const FrameStep step = enterSceneFrame(scene, dt, ctx, fs);
    if (step == FrameStep::Draw) *t = scene->localTime;
    return step;
}

// Starts the frame's picture: the context's near and far planes, the window's context current
// with the scene's projection (restoreWindowContext), the modelview pushed (closeSceneFrame pops
// it) and the buffers in `clearMask` cleared to transparent black (none when it is 0).
void beginScenePicture(EngineContext* ctx, RenderContexts* rc, double nearPlane, double farPlane,
                       GLbitfield clearMask = kColourAndDepth);

// Closes the frame: the modelview pushed by beginScenePicture popped, the local time `t` left in
// fs->aux for the overlay, the attributes popped and the commands flushed.
void closeSceneFrame(FrameState* fs, double t);
