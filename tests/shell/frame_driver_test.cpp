#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "math/random.h"
#include "platform/clock.h"
#include "shell/clock.h"
#include "shell/frame_driver.h"
#include "shell/shell_state.h"

namespace {

// A counter that advances only when the test says so; frequency 1000 ticks per second.
class ScriptedCounter final : public CounterSource {
  public:
    int64_t now = 0;
    int64_t counter() override { return now; }
    int64_t frequency() override { return 1000; }
};

std::vector<std::string> calls;

// A scene that follows the frame protocol: guard, optional step scaling, local time, hand-over,
// draw.
class FakeScene final : public Scene {
  public:
    FakeScene(int slot, double scale) : slot_(slot), scale_(scale) {}
    void init(EngineContext*) override {}
    void render(double* dt, RenderContexts*, EngineContext*, FrameState* fs) override {
        stepsSeen.push_back(*dt);
        if (!slotPlaying(fs, slot_)) return;
        *dt *= scale_;
        localTime += *dt;
        ++framesDrawn;
        if (framesDrawn == handOverOnFrame) {
            fs->started[slot_ + 1] = 1;
            fs->finished[slot_] = 1;  // this frame is still drawn, the next is not
        }
        calls.push_back("draw " + std::to_string(slot_));
    }
    std::vector<double> stepsSeen;
    int framesDrawn = 0;
    int handOverOnFrame = 0;  // the scene's own frame (1, 2, ...) in which it hands over; 0: never

  private:
    int slot_;
    double scale_;
};

class RecordingServices final : public FrameServices {
  public:
    double cursorX = 0.0, cursorY = 0.0;
    bool escape = false;
    void cursorPosition(double* x, double* y) override { *x = cursorX, *y = cursorY; }
    bool escapeHeld() override { return escape; }
    void swapWindowBuffers() override { calls.push_back("swap"); }
    void enableMultisample() override { calls.push_back("multisample"); }
    void setPreviewBlend() override { calls.push_back("previewBlend"); }
    void resetTextureBase() override { calls.push_back("textureBase"); }
    void synchroniseToMusic(double* frameDelta) override {
        calls.push_back("sync");
        drawAfterSync = nextRandom();
        *frameDelta += syncCorrection;
    }
    void readMusicLevels(FrameState* fs) override { fs->musicLevel = 0.25; }
    void seekMusic(int32_t frame) override { seeks.push_back(frame); }
    int32_t currentEvent(double t, int32_t* last) override {
        *last = 3;
        eventTimes.push_back(t);
        return 7;
    }
    void recordFrameRate(double fps, double) override { rates.push_back(fps); }
    void recordSnapshot() override { calls.push_back("snapshot"); }
    void handleTimeJumpKeys() override { calls.push_back("timeJumps"); }
    void showDebugOverlay(double) override { calls.push_back("overlay"); }
    void checkEndOfDemo() override { calls.push_back("end"); }
    void runFadeOut() override { calls.push_back("fade"); }

    int drawAfterSync = -1;
    double syncCorrection = 0.0;  // what the music synchronisation adds to the step
    std::vector<int32_t> seeks;
    std::vector<double> eventTimes;
    std::vector<double> rates;
};

class FrameDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shellState = ShellState{};
        frameState = FrameState{};
        calls.clear();
        setCounterSource(&counter);
        services = RecordingServices{};
        scenes.clear();
        for (int slot = 0; slot < kSceneSlots; ++slot) scenes.emplace_back(slot, 1.0);
        for (int slot = 0; slot < kSceneSlots; ++slot) sceneTable[slot] = &scenes[slot];
        resetClock();
        shellState.lastClock = clockSeconds();
    }
    void TearDown() override {
        setCounterSource(nullptr);
        for (Scene*& s : sceneTable) s = nullptr;
    }
    // Advances the scripted counter by `ms` milliseconds and runs one frame.
    void frameAfter(int64_t ms) {
        counter.now += ms;
        runFrame(services, nullptr);
    }

    ScriptedCounter counter;
    RecordingServices services;
    std::vector<FakeScene> scenes;
};

TEST_F(FrameDriverTest, RendersAllSlotsInRunningOrder) {
    for (int slot = 0; slot < kSceneSlots; ++slot) frameState.started[slot] = 1;
    frameAfter(10);
    // The snapshot recorder follows the last scene, before the time-jump keys.
    const std::vector<std::string> expected = {
        "textureBase", "multisample", "draw 1", "draw 0", "draw 2", "draw 3",   "draw 4",
        "draw 6",      "draw 5",      "draw 7", "draw 8", "draw 9", "snapshot", "timeJumps"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(shellState.frameNumber, 1);
}

TEST_F(FrameDriverTest, GuardSkipsScenesNotStartedOrFinished) {
    frameState.started[0] = 1;
    frameState.started[2] = 1;
    frameState.finished[2] = 1;
    scenes[3].localTime = 1000.0;  // far past any hand-over: still not drawn
    frameAfter(10);
    EXPECT_EQ(calls, (std::vector<std::string>{"textureBase", "multisample", "draw 0", "snapshot",
                                               "timeJumps"}));
    EXPECT_EQ(scenes[3].localTime, 1000.0);
    for (const FakeScene& s : scenes) EXPECT_EQ(s.stepsSeen.size(), 1u);
}

TEST_F(FrameDriverTest, ScaledStepIsSeenOnlyByLaterScenes) {
    // Slot 4 is rendered after 1, 0, 2, 3 and before 6, 5, 7, 8, 9.
    scenes[4] = FakeScene(4, 2.0);
    frameState.started[4] = 1;
    frameAfter(10);
    for (int slot : {1, 0, 2, 3, 4}) EXPECT_DOUBLE_EQ(scenes[slot].stepsSeen[0], 0.01) << slot;
    for (int slot : {6, 5, 7, 8, 9}) EXPECT_DOUBLE_EQ(scenes[slot].stepsSeen[0], 0.02) << slot;
    EXPECT_DOUBLE_EQ(shellState.frameDelta, 0.02);  // the shell sees it too
    EXPECT_DOUBLE_EQ(shellState.demoTime, 0.01);    // the demo time does not
}

// The "draw k" entries of a list of calls.
std::vector<std::string> draws(const std::vector<std::string>& list) {
    std::vector<std::string> out;
    for (const std::string& c : list)
        if (c.rfind("draw ", 0) == 0) out.push_back(c);
    return out;
}

TEST_F(FrameDriverTest, ASuccessorRenderedLaterDrawsInTheSameFrameOneRenderedEarlierFromTheNext) {
    // Every hand-over of the running order, made in the handing scene's second frame; the
    // scenes render in the order 1, 0, 2, 3, 4, 6, 5, 7, 8, 9.
    struct Case {
        int from;        // starts slot from + 1 and finishes itself
        bool sameFrame;  // the successor draws in the frame of the hand-over already
    };
    const Case cases[] = {
        {0, false},  // 0 renders 2nd, 1 renders 1st: slot 1 draws from the next frame
        {1, true},   // 1st, 3rd
        {2, true},   // 3rd, 4th
        {3, true},   // 4th, 5th
        {4, true},   // 5th, 7th
        {5, false},  // 7th, 6th: slot 6 draws from the next frame
        {6, true},   // 6th, 8th
        {7, true},   // 8th, 9th
        {8, true},   // 9th, 10th
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("hand-over from slot " + std::to_string(c.from));
        SetUp();
        frameState.started[c.from] = 1;
        scenes[c.from].handOverOnFrame = 2;
        const std::string self = "draw " + std::to_string(c.from);
        const std::string next = "draw " + std::to_string(c.from + 1);
        std::vector<std::vector<std::string>> frames;
        for (int f = 0; f < 3; ++f) {
            calls.clear();
            frameAfter(10);
            frames.push_back(draws(calls));
        }
        EXPECT_EQ(frames[0], std::vector<std::string>{self});
        EXPECT_EQ(frames[1], c.sameFrame ? (std::vector<std::string>{self, next})
                                         : std::vector<std::string>{self});
        EXPECT_EQ(frames[2], std::vector<std::string>{next});  // the handing scene has finished
        EXPECT_EQ(scenes[c.from + 1].framesDrawn, c.sameFrame ? 2 : 1);
    }
}

TEST_F(FrameDriverTest, EmptySlotsAreSkipped) {
    sceneTable[5] = nullptr;
    for (int slot = 0; slot < kSceneSlots; ++slot) frameState.started[slot] = 1;
    frameAfter(10);
    EXPECT_EQ(calls.size(), 2u + 9u + 2u);
}

TEST_F(FrameDriverTest, NegativeClockDifferenceGivesZeroStep) {
    shellState.lastClock = 5.0;  // ahead of the clock
    frameAfter(10);
    EXPECT_EQ(scenes[0].stepsSeen[0], 0.0);
    EXPECT_EQ(shellState.demoTime, 0.0);
}

TEST_F(FrameDriverTest, WheelScalesSceneStepOutsideReleaseMode) {
    struct Case {
        uint8_t release;
        double wheel;
        double sceneStep;
    };
    const Case cases[] = {
        {0, 0.2, 0.03},    // one notch up: three times the real step
        {0, -0.1, 0.002},  // below zero: a fixed tiny step
        {1, 0.2, 0.01},    // release mode: the wheel does nothing
        {1, -0.1, 0.01},
    };
    for (const Case& c : cases) {
        SetUp();
        shellState.releaseMode = c.release;
        shellState.wheelValue = c.wheel;
        frameAfter(10);
        EXPECT_NEAR(scenes[0].stepsSeen[0], c.sceneStep, 1e-12) << int(c.release) << c.wheel;
        EXPECT_DOUBLE_EQ(shellState.demoTime, 0.01);
    }
}

TEST_F(FrameDriverTest, ReleaseModeZeroesMouseValues) {
    services.cursorX = 500;
    services.cursorY = 200;
    shellState.leftButtonDown = 1;
    shellState.wheelValue = 0.4;
    frameAfter(10);
    EXPECT_EQ(frameState.debugX, 0.0);
    EXPECT_EQ(frameState.debugY, 0.0);
    EXPECT_EQ(frameState.wheel, 0.0);
    EXPECT_EQ(frameState.scrubMode, 0);

    shellState.releaseMode = 0;
    frameAfter(10);
    EXPECT_DOUBLE_EQ(frameState.debugX, 1.75);                 // 100 pixels right of 400
    EXPECT_DOUBLE_EQ(frameState.debugY, -2.3333333333333335);  // 100 pixels above 300
    EXPECT_EQ(frameState.wheel, 0.4);
    EXPECT_EQ(frameState.scrubMode, 1);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "overlay"), calls.end());
}

// The draws expected after the reseed were worked out with a separate script of the generator
// (state × 214013 + 2531011 mod 2^32, bits 16..30): the 51st draw after seeding.
TEST_F(FrameDriverTest, MusicReseedsFromDemoTimeAndDiscardsFifty) {
    shellState.musicEnabled = 1;
    shellState.demoTime = 12.3456789;  // seed 12345678, the microseconds truncated
    frameAfter(10);
    EXPECT_EQ(services.drawAfterSync, 16623);
    EXPECT_EQ(frameState.musicLevel, 0.25);
}

TEST_F(FrameDriverTest, ReseedOutsideIntRangeIsDefined) {
    // 5000 s is 5e9 microseconds: beyond int, taken through 64 bits and wrapped to the seed
    // 705032704.
    shellState.musicEnabled = 1;
    shellState.demoTime = 5000.0;
    frameAfter(10);
    EXPECT_EQ(services.drawAfterSync, 19490);
}

TEST_F(FrameDriverTest, NoReseedWithoutMusic) {
    seedRandom(99);
    const int expected = nextRandom();
    seedRandom(99);
    frameAfter(10);
    EXPECT_EQ(nextRandom(), expected);
    EXPECT_EQ(frameState.musicLevel, 1.0);
}

TEST_F(FrameDriverTest, TimelineIsAskedAtTheTimeBeforeTheStep) {
    frameAfter(10);
    frameAfter(20);
    ASSERT_EQ(services.eventTimes.size(), 2u);
    EXPECT_EQ(services.eventTimes[0], 0.0);
    EXPECT_DOUBLE_EQ(services.eventTimes[1], 0.01);
    EXPECT_EQ(frameState.eventId, 7);
    EXPECT_EQ(frameState.lastEventIndex, 3);
    EXPECT_DOUBLE_EQ(frameState.demoTime, 0.03);
    EXPECT_DOUBLE_EQ(shellState.seekTime, 0.03);
    EXPECT_DOUBLE_EQ(shellState.frameTimeTotal, 0.03);
}

TEST_F(FrameDriverTest, FrameRateLogUsesSinglePrecisionBound) {
    shellState.timingLogEnabled = 1;
    frameAfter(0);
    frameAfter(4);
    ASSERT_EQ(services.rates.size(), 2u);
    // 1 / 9.999999747378752e-06, the single-precision 0.00001.
    EXPECT_DOUBLE_EQ(services.rates[0], 100000.00252621255);
    EXPECT_DOUBLE_EQ(services.rates[1], 250.0);
}

TEST_F(FrameDriverTest, MusicSynchronisationCorrectsTheStepOfTheWholeFrameOnlyWithMusic) {
    struct Case {
        uint8_t music;
        double correction;  // what the synchronisation adds to the 10 ms step
        double step;        // the frame's step: demo time, seek time, totals and scenes see it
        bool synchronised;
    };
    const Case cases[] = {
        {1, 0.05, 0.06, true},    // the music is ahead
        {1, -0.05, -0.04, true},  // behind: the step goes below 0, the clamp came before
        {0, 0.05, 0.01, false},   // no music: the real clock alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.correction);
        SetUp();
        shellState.musicEnabled = c.music;
        services.syncCorrection = c.correction;
        frameState.started[0] = 1;
        frameAfter(10);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "sync"), c.synchronised ? 1 : 0);
        EXPECT_NEAR(shellState.demoTime, c.step, 1e-12);
        EXPECT_NEAR(frameState.demoTime, c.step, 1e-12);
        EXPECT_NEAR(shellState.seekTime, c.step, 1e-12);
        EXPECT_NEAR(shellState.frameTimeTotal, c.step, 1e-12);
        ASSERT_EQ(scenes[0].stepsSeen.size(), 1u);
        EXPECT_NEAR(scenes[0].stepsSeen[0], c.step, 1e-12);
    }
}

TEST_F(FrameDriverTest, WheelSeeksMusicOnlyWhileSynchronised) {
    struct Case {
        uint8_t music;
        uint8_t sync;
        double wheel;
        bool seeks;
    };
    const Case cases[] = {
        {1, 1, 0.2, true},
        {1, 1, 0.05, false},  // not above the single-precision 0.05
        {1, 0, 0.2, false},   // the last seconds of the track: no longer synchronised
        {0, 1, 0.2, false},   // no music
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.music) << int(c.sync) << " " << c.wheel);
        SetUp();
        shellState.releaseMode = 0;
        shellState.musicEnabled = c.music;
        shellState.musicSync = c.sync;
        shellState.wheelValue = c.wheel;
        frameAfter(500);
        // To the frame of the seek time: 0.5 s at 44100 Hz.
        EXPECT_EQ(services.seeks, c.seeks ? std::vector<int32_t>{22050} : std::vector<int32_t>{});
    }
}

TEST_F(FrameDriverTest, StartPartJumpsOnFirstFrameOnly) {
    shellState.startPart = 3;
    frameAfter(10);
    EXPECT_EQ(shellState.demoTime, 130.0);
    ASSERT_EQ(services.seeks.size(), 1u);
    EXPECT_EQ(services.seeks[0], 130 * 44100);
    frameAfter(10);
    EXPECT_DOUBLE_EQ(shellState.demoTime, 130.01);
    EXPECT_EQ(services.seeks.size(), 1u);
}

TEST_F(FrameDriverTest, PreviewModeRendersOnlySlotZeroAndDecaysNudge) {
    shellState.scenePreviewMode = -1;
    shellState.releaseMode = 0;
    shellState.wheelValue = 0.2;
    for (int slot = 0; slot < kSceneSlots; ++slot) frameState.started[slot] = 1;
    frameState.nudgeY = 0.01;
    frameAfter(10);  // decay 0.0145 would cross zero: stops at 0
    EXPECT_EQ(frameState.nudgeY, 0.0);
    // No snapshot is recorded of the one-scene preview.
    EXPECT_EQ(calls, (std::vector<std::string>{"textureBase", "previewBlend", "multisample",
                                               "draw 0", "timeJumps", "overlay"}));
    EXPECT_DOUBLE_EQ(scenes[0].stepsSeen[0], 0.01);  // the wheel does not scale it
    frameState.nudgeY = -3.0;
    frameAfter(10);
    EXPECT_EQ(frameState.nudgeY, -1.0);
}

TEST_F(FrameDriverTest, EndAndFadeChecksFollowTheScenes) {
    frameState.finished[9] = 1;
    shellState.fadeStarted = 1;
    frameAfter(10);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "end");
    EXPECT_EQ(calls.back(), "fade");
}

TEST_F(FrameDriverTest, IdlePassRunsFramesOnlyWhileActiveAndAlwaysSwaps) {
    shellState.windowActive = 0;
    counter.now += 10;
    idlePass(services, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"swap"}));
    EXPECT_EQ(shellState.frameNumber, 0);

    // The clock kept counting: the first frame after re-activation has one long step.
    shellState.windowActive = 1;
    counter.now += 990;
    idlePass(services, nullptr);
    EXPECT_EQ(shellState.frameNumber, 1);
    EXPECT_DOUBLE_EQ(scenes[0].stepsSeen[0], 1.0);
}

TEST_F(FrameDriverTest, EscapeStartsFadeOnce) {
    counter.now += 10;
    idlePass(services, nullptr);
    services.escape = true;
    idlePass(services, nullptr);
    EXPECT_EQ(shellState.fadeStarted, 1);
    const double start = shellState.fadeStartTime;
    EXPECT_DOUBLE_EQ(start, shellState.demoTime);
    counter.now += 10;
    idlePass(services, nullptr);
    EXPECT_EQ(shellState.fadeStartTime, start);
}

TEST(Clock, SumsCounterDeltasAndResets) {
    ScriptedCounter counter;
    setCounterSource(&counter);
    counter.now = 5000;
    resetClock();
    counter.now = 5250;
    EXPECT_DOUBLE_EQ(clockSeconds(), 0.25);
    counter.now = 6000;
    EXPECT_DOUBLE_EQ(clockSeconds(), 1.0);
    resetClock();
    EXPECT_EQ(clockSeconds(), 0.0);
    setCounterSource(nullptr);
    const double a = clockSeconds();
    const double b = clockSeconds();
    EXPECT_LT(a, b);  // the real counter advances between two readings
}

}  // namespace
