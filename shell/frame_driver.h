#pragma once
// The frame driver: one shared frame step, the frame state refreshed, all ten scenes rendered.

#include <cstdint>

class EngineContext;
struct FrameState;

// What a frame reaches outside the driver: the window, GL, music, timeline and developer tools.
// Each service is a no-op here; the shell's real services override what exists.
class FrameServices {
  public:
    virtual ~FrameServices() = default;

    // Window.
    virtual void cursorPosition(double* x, double* y) { *x = 0.0, *y = 0.0; }
    virtual bool escapeHeld() { return false; }
    virtual void swapWindowBuffers() {}

    // GL state set by the driver before the scenes render.
    virtual void enableMultisample() {}
    virtual void setPreviewBlend() {}  // additive blending in the one-scene preview

    // Engine context: the per-scene texture base goes back to 0 every frame.
    virtual void resetTextureBase() {}

    // Music: pulls *frameDelta toward the music position (may clear musicSync); fills
    // fs->musicLevel and fs->spectrum; moves the track to a sample frame.
    virtual void synchroniseToMusic(double* frameDelta) { (void)frameDelta; }
    virtual void readMusicLevels(FrameState* fs) { (void)fs; }
    virtual void seekMusic(int32_t sampleFrame) { (void)sampleFrame; }

    // Timeline: the event id at demoTime (0 for none); *lastIndex gets the last matched index.
    virtual int32_t currentEvent(double demoTime, int32_t* lastIndex) {
        (void)demoTime, (void)lastIndex;
        return 0;
    }

    // Developer tools.
    virtual void recordFrameRate(double framesPerSecond, double demoTime) {
        (void)framesPerSecond, (void)demoTime;
    }
    virtual void recordSnapshot() {}
    virtual void handleTimeJumpKeys() {}
    virtual void showDebugOverlay(double aux) { (void)aux; }

    // End of the demo (slot 9 finished) and the Escape fade-out; either may end the process.
    virtual void checkEndOfDemo() {}
    virtual void runFadeOut() {}
};

// One frame; always returns true.
bool runFrame(FrameServices& services, EngineContext* ctx);

// The message loop's pass when no message is waiting: a frame while the window is active, the
// start of the fade-out while Escape is held, and the buffer swap, which happens every pass.
void idlePass(FrameServices& services, EngineContext* ctx);
