/*
 * Advances the shared shellState and frameState by one frame. It times the frame, reseeds the
 * generator from demo time and syncs to the music when music is on, and derives the debug inputs.
 * It then advances demo time and renders either every slot in kRenderOrder or slot 0 alone. Last
 * come time jumps, music seeks, the overlay and the end and fade hooks. Everything outside the two
 * state structs goes through FrameServices, so the default services turn those effects into
 * no-ops.
 */
#include "shell/frame_driver.h"

#include <algorithm>
#include <cmath>

#include "math/random.h"
#include "shell/clock.h"
#include "shell/shell_state.h"

namespace {

// Demo times at which the first frame starts for startPart 1..5.
constexpr double kStartPartTimes[5] = {32.2, 74.1, 130.0, 209.0, 296.88};
constexpr double kMusicRate = 44100.0;

// The demo time in millionths of a second as the generator's seed.
uint32_t seedFromTime(double seconds) {
    // The same demo time, to the microsecond, gives the same seed and so the same draws.
    return seedFromValue(seconds * 1000000.0);
}

int32_t sampleFrameAt(double seconds) {
    const double frame = seconds * kMusicRate;
    // The negated test sends negative and NaN times to frame 0, and times past the int32 range
    // clamp to its maximum; 1.5 s gives 66150.
    if (!(frame >= 0.0)) return 0;
    return frame >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(frame);
}

void renderScene(int slot, EngineContext* ctx) {
    if (Scene* scene = sceneTable[slot]) {
        scene->render(&shellState.frameDelta, &renderContexts, ctx, &frameState);
    }
}

}  // namespace

bool runFrame(FrameServices& services, EngineContext* ctx) {
    ShellState& s = shellState;
    FrameState& fs = frameState;

    double mx = 0.0, my = 0.0;
    services.cursorPosition(&mx, &my);

    // Two readings: the moments between them belong to no frame.
    s.frameDelta = clockSeconds() - s.lastClock;
    s.lastClock = clockSeconds();
    // A clock that steps backwards yields a delta of 0, never a negative one.
    if (s.frameDelta < 0.0) s.frameDelta = 0.0;

    if (s.musicEnabled) {
        // Unseeded draws in the scenes become a function of the demo time.
        seedRandom(seedFromTime(s.demoTime));
        for (int i = 0; i < 50; ++i) nextRandom();
        services.synchroniseToMusic(&s.frameDelta);
    }

    s.frameTimeTotal += s.frameDelta;
    if (s.timingLogEnabled) {
        // The delta is held at about 1e-5 s, so a zero delta gives a large finite rate instead of
        // a division by zero.
        const double minStep = static_cast<double>(0.00001f);
        services.recordFrameRate(1.0 / std::max(s.frameDelta, minStep), s.demoTime);
    }

    fs.musicLevel = 1.0;
    s.frameNumber += 1;

    // These are cursor offsets from (400, 300), scaled so that x = 800 gives 7.0 and y = 600 gives
    // 7.0.
    fs.debugX = (mx - 400.0) * 0.0175;
    fs.debugY = (my - 300.0) * 0.023333333333333334;
    fs.wheel = s.wheelValue;
    fs.scrubMode = s.leftButtonDown;
    if (s.releaseMode) {
        fs.debugX = 0.0;
        fs.debugY = 0.0;
        fs.wheel = 0.0;
        fs.scrubMode = 0;
    }

    // The event is looked up at the demo time from before this frame's delta is added.
    fs.eventId = services.currentEvent(s.demoTime, &fs.lastEventIndex);
    services.resetTextureBase();

    s.demoTime += s.frameDelta;
    fs.demoTime = s.demoTime;
    s.seekTime += s.frameDelta;

    if (s.musicEnabled) services.readMusicLevels(&fs);

    if (s.scenePreviewMode != -1) {
        services.enableMultisample();
        // This runs after demoTime has advanced, so only the scenes see the scaled step: a wheel
        // of 0.5 makes it six times longer, and any negative wheel fixes it at 0.002 s.
        s.frameDelta = s.frameDelta * (fs.wheel * 10.0 + 1.0);
        if (fs.wheel < 0.0) s.frameDelta = 0.002;
        fs.demoTime = s.demoTime;
        for (int slot : kRenderOrder) renderScene(slot, ctx);
        services.recordSnapshot();
    } else {
        // The nudge decays toward 0 without crossing it.
        const double decay = s.frameDelta * 1.45;
        // For example, nudgeY 0.01 with a delta of 0.016 loses 0.0232 and stops at 0.
        if (fs.nudgeY > 0.0) {
            fs.nudgeY = std::max(0.0, fs.nudgeY - decay);
        } else if (fs.nudgeY < 0.0) {
            fs.nudgeY = std::min(0.0, fs.nudgeY + decay);
        }
        // The clamp also bounds values that were set elsewhere to [-1, 1].
        fs.nudgeY = std::clamp(fs.nudgeY, -1.0, 1.0);
        services.setPreviewBlend();
        services.enableMultisample();
        renderScene(0, ctx);
    }

    services.handleTimeJumpKeys();

    // While musicSync is still set and the wheel is above 0.05, the music follows seekTime on each
    // frame.
    if (s.musicSync && s.musicEnabled && fs.wheel > static_cast<double>(0.05f)) {
        services.seekMusic(sampleFrameAt(s.seekTime));
    }

    // This applies to the first frame only: startPart 1 to 5 moves demoTime to that part's time,
    // while 0 or a value above 5 only seeks the music to the current demo time.
    if (s.startPart >= 0 && s.frameNumber == 1) {
        if (s.startPart >= 1 && s.startPart <= 5) s.demoTime = kStartPartTimes[s.startPart - 1];
        services.seekMusic(sampleFrameAt(s.demoTime));
    }

    if (!s.releaseMode) services.showDebugOverlay(fs.aux);

    if (fs.finished[9]) services.checkEndOfDemo();
    if (s.fadeStarted) services.runFadeOut();
    return true;
}

void idlePass(FrameServices& services, EngineContext* ctx) {
    ShellState& s = shellState;
    // An inactive window skips the frame, but Escape still starts the fade and the buffers are
    // still swapped.
    if (s.windowActive) runFrame(services, ctx);
    if (services.escapeHeld() && !s.fadeStarted) {
        // Set once: later Escape presses do not move fadeStartTime.
        s.fadeStarted = 1;
        s.fadeStartTime = s.demoTime;
    }
    services.swapWindowBuffers();
}
