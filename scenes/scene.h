#pragma once
// The contract between the shell and every scene of the running order.

#include <cstdint>

#include "scenes/frame_state.h"
#include "toolkit/render/render_contexts.h"

class EngineContext;

inline constexpr int kSceneSlots = 10;         // running-order slots 0..9
inline constexpr int kLoadingSceneEntry = 10;  // sceneTable entry of the loading screen

// Every frame the shell calls render on every scene, playing or not. A scene draws only while
// fs->started[slot] is set and fs->finished[slot] is not; it may scale *dt in place, which the
// scenes rendered after it and the shell see. init runs once, right after construction, and
// loads the scene's assets.
class Scene {
public:
    virtual void render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) = 0;
    virtual void init(EngineContext* ctx) = 0;
    virtual ~Scene() = default;

    int32_t loaded = 0;       // set to 1 by the loader once init has returned
    double localTime = 0.0;   // seconds on the scene's own clock
    // The sceneTable entry the loader stored the scene in, set before init; -1 for a scene the
    // loader did not make. A scene shown in another slot than its own (the one-scene preview
    // puts one in slot 0) plays on that slot's flags.
    int32_t slot = -1;
};

// True when the scene in `slot` is to play this frame: started and not yet finished.
inline bool slotPlaying(const FrameState* fs, int slot) {
    return fs->started[slot] != 0 && fs->finished[slot] == 0;
}
