#pragma once
// The steps every scene's frame shares, in the order each frame takes them:
//
//   if (!slotPlaying(fs, kSlot)) return;                   // the guard
//   if (!openSceneFrame(this, dt, ctx, fs)) return;         // attributes, clock, hand-over
//   const double t = localTime;
//   beginScenePicture(ctx, rc, nearPlane, farPlane);        // window, matrix, clear
//   ... camera, passes, composite ...
//   closeSceneFrame(fs, t);                                 // matrix, aux, attributes, flush
//
// What a scene does otherwise (a clear before the push, a clear that keeps the previous slot's
// picture) stands in its own render as one line beside these.

#include <GL/gl.h>

#include "resources/engine_context.h"
#include "scenes/frame_state.h"
#include "scenes/scene.h"
#include "toolkit/render/render_contexts.h"

// What a scene's clock step decided for this frame.
enum class FrameStep {
    Idle,        // the scene's slot is not playing: nothing was touched
    HandedOver,  // the clock passed the scene's end: it finished (its successor started) and
                 // draws nothing this frame
    Draw,        // the clock advanced: the frame draws at localTime
};

// The buffers a scene frame clears by default: colour and depth.
inline constexpr GLbitfield kColourAndDepth = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;

// Copies the shell's first three frame-state values (debugX, debugY, wheel: all 0 in release
// mode) into a scene's own frame state, as every clock step does before it reads them.
inline void copyDebugValues(const FrameState* from, FrameState* to) {
    to->debugX = from->debugX;
    to->debugY = from->debugY;
    to->wheel = from->wheel;
}

// The head of every clock step: false, touching nothing, unless the slot plays; otherwise the
// debug values are copied into the scene's own frame state and the step goes on.
inline bool clockStepRuns(const FrameState* fs, int slot, FrameState* frameStateCopy) {
    if (!slotPlaying(fs, slot)) return false;
    copyDebugValues(fs, frameStateCopy);
    return true;
}

// The end of a scene's span: finished[slot] and started[slot + 1] set (the successor plays from
// this frame on if it renders later in the frame, else from the next). Returns HandedOver.
inline FrameStep handOver(FrameState* fs, int slot) {
    fs->finished[slot] = 1;
    if (slot + 1 < kFlagSlots) fs->started[slot + 1] = 1;
    return FrameStep::HandedOver;
}

// Opens the frame of a scene whose slot plays: pushes every GL attribute, points the context at
// the shell's frame state, makes `scene` the instance its draw callbacks reach
// (SceneClass::current) and steps its clock (scene->advanceFrame(dt, fs), which may scale *dt in
// place). True when the frame draws; otherwise the attributes are popped again and nothing else
// is touched.
template <class SceneClass>
bool openSceneFrame(SceneClass* scene, double* dt, EngineContext* ctx, FrameState* fs) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    ctx->frameState = fs;
    SceneClass::current = scene;
    if (scene->advanceFrame(dt, fs) == FrameStep::Draw) return true;
    glPopAttrib();
    return false;
}

// Starts the frame's picture: the context's near and far planes, the window's context current
// with the scene's projection (restoreWindowContext), the modelview pushed (closeSceneFrame pops
// it) and the buffers in `clearMask` cleared to transparent black (none when it is 0).
void beginScenePicture(EngineContext* ctx, RenderContexts* rc, double nearPlane, double farPlane,
                       GLbitfield clearMask = kColourAndDepth);

// Closes the frame: the modelview pushed by beginScenePicture popped, the local time `t` left in
// fs->aux for the overlay, the attributes popped and the commands flushed.
void closeSceneFrame(FrameState* fs, double t);
