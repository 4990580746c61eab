/*
 * Tests the music controller against a scripted sound device and recording shell hooks. It covers
 * start-up and its failure exits, the step correction toward the music position, level and
 * spectrum copying, seeks converted to the track's own rate, the end of the demo and the escape
 * fade-out, and finally a whole run through the frame driver's idlePass on a scripted counter. The
 * device and hooks append to file-level vectors shared by every test, so SetUp clears them and
 * resets shellState and frameState before each test. The scripted device turns seconds into frames
 * through its rate, so any run of calls can be checked against exact frame numbers.
 */
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/message_box.h"
#include "shell/clock.h"
#include "shell/frame_driver.h"
#include "shell/music.h"
#include "shell/shell_state.h"
#include "shell/timeline.h"

namespace {

// Every device and hook call appends here, so tests compare whole sequences; SetUp clears it, and
// tests that build their own controller clear it again per case.
std::vector<std::string> calls;  // device and hook calls, in order
std::vector<int> volumes;        // every volume set
std::vector<double> darkenings;  // every darkening amount
std::vector<std::string> clipboard;
std::vector<int> exitCodes;
// The text the captureText hook hands the controller for the clipboard; SetUp restores it because
// one test empties it.
std::string capture = "eye 1 2 3";

// A sound device driven by the test: the music position follows `musicSeconds`.
class ScriptedDevice final : public MusicDevice {
  public:
    bool initOk = true;
    bool loadOk = true;
    // Frames per second behind position, length and seek. Tests set it to zero or below to reach
    // the controller's guards; std::max(rate, 0) then keeps position and length at zero.
    int32_t rate = 44100;
    double musicSeconds = 0.0;
    double lengthSeconds = 300.0;
    float left = 0.0f, right = 0.0f;
    std::vector<uint32_t> seeks;

    std::string initFailure;  // the reason given when init fails

    bool init(int mixRate, int maxChannels, std::string* reason) override {
        calls.push_back("init " + std::to_string(mixRate) + " " + std::to_string(maxChannels));
        // The reason is written only on failure, which is how the second start-up case hands the
        // controller an empty reason.
        if (!initOk) *reason = initFailure;
        return initOk;
    }
    bool loadTrack(const char* path) override {
        calls.push_back(std::string("load ") + path);
        return loadOk;
    }
    void play() override { calls.push_back("play"); }
    void seek(uint32_t frame) override {
        calls.push_back("seek " + std::to_string(frame));
        seeks.push_back(frame);
        // Converts the frame back to seconds so later position reads follow the seek, e.g. frame
        // 441000 at 44100 gives 10.0 s; with a rate of zero or below the position stays as it was.
        if (rate > 0) musicSeconds = static_cast<double>(frame) / rate;
    }
    uint32_t position() override {
        // Clamped at zero before the unsigned cast; 10.5 s at 44100 gives exactly 463050 frames,
        // which is why the gain test picks 10.5.
        return static_cast<uint32_t>(std::max(0.0, musicSeconds * std::max(rate, 0)));
    }
    int32_t frequency() override { return rate; }
    uint32_t length() override { return static_cast<uint32_t>(lengthSeconds * std::max(rate, 0)); }
    void levels(float* l, float* r) override { *l = left, *r = right; }
    void setVolume(int volume) override {
        calls.push_back("volume");
        volumes.push_back(volume);
    }
    void close() override { calls.push_back("close"); }
};

// The exit hook only records its code instead of ending the process, so tests go on after the
// controller ends the demo and inspect everything it did up to that point.
MusicShellHooks testHooks() {
    MusicShellHooks hooks;
    hooks.setSwapInterval = [](int interval) {
        calls.push_back("swapInterval " + std::to_string(interval));
    };
    hooks.closeWindow = [] { calls.push_back("closeWindow"); };
    hooks.copyTextToClipboard = [](const char* text) {
        calls.push_back("clipboard");
        clipboard.push_back(text);
        return true;
    };
    hooks.captureText = [] { return capture.c_str(); };
    hooks.darkenFrame = [](double amount) {
        calls.push_back("darken");
        darkenings.push_back(amount);
    };
    hooks.exit = [](int code) {
        calls.push_back("exit " + std::to_string(code));
        exitCodes.push_back(code);
    };
    return hooks;
}

class MusicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shellState = ShellState{};
        frameState = FrameState{};
        shellState.musicEnabled = 1;
        calls.clear();
        volumes.clear();
        darkenings.clear();
        clipboard.clear();
        exitCodes.clear();
        capture = "eye 1 2 3";
        setNonInteractive(true);
    }
    ScriptedDevice device;
    // The device is declared first, so it is constructed before the controller that is given it.
    MusicController music{device, testHooks()};
};

// ---- Start-up ------------------------------------------------------------------------------

TEST_F(MusicTest, StartPlaysTheTrackFromItsBeginningWithoutVerticalSync) {
    music.start();
    // The seek to frame 0 comes after play, and vertical sync is switched off before playing.
    const std::vector<std::string> expected = {"init 44100 32",
                                               "load music//[Skorlan and Mirrowen] Quillstane.ogg",
                                               "swapInterval 0", "play", "seek 0"};
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(exitCodes.empty());
}

// The box says what failed and why, in the missing track's words; the sound library's own
// reason, or a plain one when it gives none.
TEST_F(MusicTest, ASoundSystemThatDoesNotStartSaysWhyAndEndsWithCode1) {
    struct Case {
        const char* reason;
        const char* box;
    };
    const Case cases[] = {
        {"Audio target 'dummy' not available",
         "KVT Tessaline  : Problem initializing sound. \nNo sound output: Audio target 'dummy' "
         "not available\n"},
        {"",
         "KVT Tessaline  : Problem initializing sound. \nNo sound output: the sound system "
         "did not start\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        calls.clear();
        exitCodes.clear();
        ScriptedDevice failing;
        failing.initOk = false;
        failing.initFailure = c.reason;
        MusicController controller{failing, testHooks()};
        ::testing::internal::CaptureStderr();
        controller.start();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.box);
        EXPECT_EQ(exitCodes, std::vector<int>{1});
        EXPECT_EQ(calls.back(), "exit 1");
        // A failed init stops before any load, so only init and exit are recorded, and ended()
        // reports the controller as finished.
        EXPECT_EQ(calls.size(), 2u);  // init, exit: nothing loads
        EXPECT_TRUE(controller.ended());
    }
}

TEST_F(MusicTest, AMissingTrackNamesTheFileAndEndsWithCode1) {
    device.loadOk = false;
    ::testing::internal::CaptureStderr();
    music.start();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("KVT Tessaline  : Problem initializing sound. \nNo sound file: "
                       "music//[Skorlan and Mirrowen] Quillstane.ogg\nmorvalent: asset file "
                       "missing: /"),
              std::string::npos)
        << err;
    // The path's tail is checked separately because the text between the two finds depends on the
    // asset root.
    EXPECT_NE(err.find("/music/[Skorlan and Mirrowen] Quillstane.ogg\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("FMod"), std::string::npos) << err;
    EXPECT_EQ(exitCodes, std::vector<int>{1});
    for (const std::string& c : calls) EXPECT_NE(c, "play");
}

// ---- Synchronisation -----------------------------------------------------------------------

struct SyncCase {
    double music;     // seconds
    double demo;      // seconds
    double step;      // the real step
    double expected;  // the step after correction
    uint8_t syncAfter;
};

// Parameterised over SyncCase while reusing MusicTest's SetUp and its device and controller.
class MusicSyncTest : public MusicTest, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(MusicSyncTest, StepClosesATenthOfTheDistance) {
    const SyncCase c = GetParam();
    device.musicSeconds = c.music;
    shellState.demoTime = c.demo;
    double step = c.step;
    music.synchronise(&step);
    // The corrected step is step + 0.1 × (music − demo): 100.5 − 100.0 = 0.5, a tenth is 0.05, and
    // 0.01 + 0.05 = 0.06. The 1e-5 tolerance covers the single-precision gain checked below.
    EXPECT_NEAR(step, c.expected, 1e-5);
    EXPECT_EQ(shellState.musicSync, c.syncAfter);
    EXPECT_NEAR(shellState.musicPosition, c.music, 1e-4);
}

// With a 300 s track, correction stops past 295 s: 294.9 still corrects by 4.9 × 0.1 = 0.49, while
// 295.1 leaves the step as it was and clears musicSync.
INSTANTIATE_TEST_SUITE_P(
    Cases, MusicSyncTest,
    ::testing::Values(SyncCase{100.5, 100.0, 0.01, 0.06, 1},         // music ahead: +0.05
                      SyncCase{99.5, 100.0, 0.01, -0.04, 1},         // behind: −0.05, below zero
                      SyncCase{100.0, 100.0, 0.02, 0.02, 1},         // on time
                      SyncCase{294.9, 290.0, 0.01, 0.01 + 0.49, 1},  // 5.1 s before the end
                      SyncCase{295.1, 290.0, 0.01, 0.01, 0}));       // inside the last 5 s

TEST_F(MusicTest, TheGainIsTheSinglePrecisionTenth) {
    device.musicSeconds = 10.5;  // exact in frames at 44100
    shellState.demoTime = 10.0;
    double step = 0.0;
    music.synchronise(&step);
    // The gap is 0.5 s, and the float 0.1 widens to 0.100000001490116…, so half of it is
    // 0.0500000007450580…. Exact equality here means the gain must be that float, not the double
    // 0.1.
    EXPECT_EQ(step, 0.05000000074505806);  // half of the single-precision 0.1
}

TEST_F(MusicTest, CorrectionStopsInTheLastFiveSecondsForGood) {
    device.musicSeconds = 296.0;
    double step = 0.01;
    music.synchronise(&step);
    EXPECT_EQ(shellState.musicSync, 0);
    // Once musicSync is 0 it stays 0 even when the position goes back to 50 s, though
    // musicPosition is still updated.
    device.musicSeconds = 50.0;  // a seek back does not bring it back
    shellState.demoTime = 40.0;
    step = 0.01;
    music.synchronise(&step);
    EXPECT_EQ(step, 0.01);
    EXPECT_EQ(shellState.musicSync, 0);
    EXPECT_NEAR(shellState.musicPosition, 50.0, 1e-4);
}

TEST_F(MusicTest, AFrequencyOfZeroNeverMakesTheStepNaN) {
    device.musicSeconds = 12.0;
    shellState.demoTime = 10.0;
    double step = 0.01;
    music.synchronise(&step);
    const double before = shellState.musicPosition;
    // With a rate of zero the position can't be turned into seconds: the step and musicPosition
    // keep their previous values and musicSync stays 1. For a negative rate only a finite step is
    // required.
    device.rate = 0;
    step = 0.01;
    music.synchronise(&step);
    EXPECT_EQ(step, 0.01);
    EXPECT_EQ(shellState.musicPosition, before);
    EXPECT_EQ(shellState.musicSync, 1);
    device.rate = -5;
    music.synchronise(&step);
    EXPECT_TRUE(std::isfinite(step));
}

// ---- Levels and seeks ----------------------------------------------------------------------

TEST_F(MusicTest, LevelIsTheMeanOfBothSidesAndTheSpectrumIsCopied) {
    device.left = 0.2f;
    device.right = 0.6f;
    shellState.spectrumBuffer[0] = 0.5f;
    shellState.spectrumBuffer[511] = 0.25f;
    frameState.spectrum[7] = 9.0f;
    music.readLevels(&frameState);
    // (0.2 + 0.6) / 2 = 0.4, within float tolerance. Slot 7 held 9.0 and comes back 0, so the
    // whole shell buffer is copied, zeros included.
    EXPECT_NEAR(frameState.musicLevel, 0.4, 1e-7);
    EXPECT_EQ(frameState.spectrum[0], 0.5f);
    EXPECT_EQ(frameState.spectrum[7], 0.0f);
    EXPECT_EQ(frameState.spectrum[511], 0.25f);
}

struct SeekCase {
    int32_t rate;
    int32_t mixFrame;
    int64_t expected;  // −1: no seek at all
};

class MusicSeekTest : public MusicTest, public ::testing::WithParamInterface<SeekCase> {};

// A mix frame counted at 44100 is rescaled to the track's rate, e.g. 441000 mix frames are 10 s,
// which is 480000 at 48000.
TEST_P(MusicSeekTest, SeeksUseTheTracksOwnRate) {
    const SeekCase c = GetParam();
    device.rate = c.rate;
    music.seekMixFrame(c.mixFrame);
    if (c.expected < 0) {
        EXPECT_TRUE(device.seeks.empty());
    } else {
        ASSERT_EQ(device.seeks.size(), 1u);
        EXPECT_EQ(device.seeks[0], static_cast<uint32_t>(c.expected));
    }
}

// 2147483647 × 48000 / 44100 = 2337397166.8, truncated; the result exceeds int32 but fits uint32.
// Negative frames seek to 0, and a rate of 0 gives no seek at all.
INSTANTIATE_TEST_SUITE_P(Cases, MusicSeekTest,
                         ::testing::Values(SeekCase{44100, 441000, 441000},
                                           SeekCase{48000, 441000, 480000},
                                           SeekCase{22050, 44100 * 296, 22050 * 296},
                                           SeekCase{48000, 2147483647, 2337397166},
                                           SeekCase{44100, -7, 0}, SeekCase{0, 44100, -1}));

TEST_F(MusicTest, SeekBySecondsUsesTheTracksRate) {
    device.rate = 48000;
    music.seekSeconds(130.0);
    music.seekSeconds(-1.0);
    music.seekSeconds(std::nan(""));
    // 130 × 48000 = 6240000; both the negative time and NaN seek to frame 0.
    EXPECT_EQ(device.seeks, (std::vector<uint32_t>{130u * 48000u, 0u, 0u}));
}

// ---- End of the demo -----------------------------------------------------------------------

TEST_F(MusicTest, FinishedSlot9ClosesMusicAndWindowAndExits) {
    music.checkEndOfDemo(frameState);
    // Until finished[9] is set, checkEndOfDemo does nothing.
    EXPECT_TRUE(calls.empty());
    frameState.finished[9] = 1;
    music.checkEndOfDemo(frameState);
    // The music closes before the window, and the exit code is 0.
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "closeWindow", "exit 0"}));
}

TEST_F(MusicTest, WithoutMusicTheEndTouchesNoSound) {
    shellState.musicEnabled = 0;
    frameState.finished[9] = 1;
    music.checkEndOfDemo(frameState);
    // Without music no close reaches the device; the window still closes and the exit code is
    // still 0.
    EXPECT_EQ(calls, (std::vector<std::string>{"closeWindow", "exit 0"}));
}

// ---- Fade-out ------------------------------------------------------------------------------

TEST_F(MusicTest, EscapeWhileSynchronisedEndsInTheSameFrame) {
    shellState.demoTime = 100.0;
    shellState.fadeStarted = 1;
    shellState.fadeStartTime = 100.0;
    // Elapsed fade time is zero here, yet the whole ending happens in this one call: volume 0,
    // full darkening, clipboard copy, close and exit.
    music.runFadeOut(&frameState);
    EXPECT_EQ(volumes, std::vector<int>{0});
    EXPECT_EQ(darkenings, std::vector<double>{1.0});
    EXPECT_EQ(frameState.fadeLevel, 1.0);
    EXPECT_EQ(clipboard, std::vector<std::string>{"eye 1 2 3"});
    EXPECT_EQ(calls, (std::vector<std::string>{"volume", "darken", "clipboard", "close",
                                               "closeWindow", "exit 0"}));
}

TEST_F(MusicTest, WithoutMusicEscapeEndsAtOnceAndAnEmptyCaptureIsStillCopied) {
    shellState.musicEnabled = 0;
    shellState.fadeStarted = 1;
    capture.clear();
    music.runFadeOut(&frameState);
    // Without music there are no volume or close calls, and an empty capture still reaches the
    // clipboard.
    EXPECT_EQ(calls, (std::vector<std::string>{"darken", "clipboard", "closeWindow", "exit 0"}));
    EXPECT_EQ(clipboard, std::vector<std::string>{""});
}

struct FadeCase {
    double elapsed;    // demo seconds since the fade started
    double darkening;  // elapsed × the single-precision 0.8, at most 1
    int volume;
    double fadeLevel;
    bool ends;
};

class MusicFadeTest : public MusicTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(MusicFadeTest, PictureAndVolumeFadeOverOneAndAQuarterSeconds) {
    const FadeCase c = GetParam();
    shellState.musicSync = 0;
    shellState.fadeStarted = 1;
    shellState.fadeStartTime = 290.0;
    shellState.demoTime = 290.0 + c.elapsed;
    music.runFadeOut(&frameState);
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0], c.volume);
    ASSERT_EQ(darkenings.size(), 1u);
    EXPECT_NEAR(darkenings[0], c.darkening, 1e-12);
    EXPECT_NEAR(frameState.fadeLevel, c.fadeLevel, 1e-6);
    EXPECT_EQ(!exitCodes.empty(), c.ends);
    EXPECT_EQ(!clipboard.empty(), c.ends);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MusicFadeTest,
    // The single-precision 0.8 is 0.800000011920928955078125; the darkenings are worked out
    // from it by hand (bc), the volumes are 255 − 255 × darkening truncated.
    ::testing::Values(FadeCase{-1.0, 0.0, 255, 1.0, false}, FadeCase{0.0, 0.0, 255, 1.0, false},
                      FadeCase{0.125, 0.10000000149011612, 229, 0.5, false},
                      FadeCase{0.25, 0.20000000298023224, 203, 0.0, false},
                      FadeCase{0.625, 0.50000000745058060, 127, 0.0, false},
                      FadeCase{1.248, 0.99840001487731934, 0, 0.0, false},
                      FadeCase{1.25, 1.0, 0, 0.0, true}, FadeCase{3.0, 1.0, 0, 0.0, true}));

TEST_F(MusicTest, AFinishedSlot9EndsWithoutTheFadeEvenWhileOneRuns) {
    shellState.musicSync = 0;
    shellState.fadeStarted = 1;
    shellState.fadeStartTime = 290.0;
    shellState.demoTime = 290.5;
    frameState.finished[9] = 1;
    music.checkEndOfDemo(frameState);
    // Because the exit hook returns, this call checks that the controller does nothing once it has
    // ended.
    music.runFadeOut(&frameState);  // the process has ended; nothing more happens
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "closeWindow", "exit 0"}));
    EXPECT_TRUE(clipboard.empty());
}

// ---- The whole run through the frame driver ------------------------------------------------

// A counter the test advances; 1000 ticks per second.
class ScriptedCounter final : public CounterSource {
  public:
    // Advances only when the test adds milliseconds, so every frame step is exact.
    int64_t now = 0;
    int64_t counter() override { return now; }
    int64_t frequency() override { return 1000; }
};

// Routes the frame driver's service calls to the controller and the timeline, so idlePass
// exercises the same methods the tests above call directly. End checks and fade-out act on the
// global frameState.
class MusicServices final : public FrameServices {
  public:
    MusicServices(MusicController& music, DemoTimeline& timeline)
        : music_(music), timeline_(timeline) {}
    bool escape = false;
    bool escapeHeld() override { return escape; }
    void synchroniseToMusic(double* frameDelta) override { music_.synchronise(frameDelta); }
    void readMusicLevels(FrameState* fs) override { music_.readLevels(fs); }
    void seekMusic(int32_t frame) override { music_.seekMixFrame(frame); }
    int32_t currentEvent(double t, int32_t* lastIndex) override {
        const int32_t id = timeline_.currentEvent(t);
        *lastIndex = timeline_.lastMatchedIndex;
        return id;
    }
    void checkEndOfDemo() override { music_.checkEndOfDemo(frameState); }
    void runFadeOut() override { music_.runFadeOut(&frameState); }

  private:
    MusicController& music_;
    DemoTimeline& timeline_;
};

TEST_F(MusicTest, ARunFollowsTheMusicThenFadesOutAfterEscape) {
    ScriptedCounter counter;
    setCounterSource(&counter);
    DemoTimeline timeline;
    timeline.init();
    MusicServices services(music, timeline);
    device.lengthSeconds = 20.0;
    device.left = device.right = 0.5f;
    music.start();
    // The clock is reset after start, and lastClock is set to its current reading, so the first
    // frame's step is measured from here.
    resetClock();
    shellState.lastClock = clockSeconds();

    // The music runs 0.3 s ahead of the clock (as if loading swallowed it); the demo catches up.
    const double lead = 0.3;
    int frames = 0;
    auto frame = [&](int64_t ms) {
        counter.now += ms;
        // Each frame places the music 0.3 s ahead of the counter. Closing a tenth of the gap per
        // frame leaves about 0.3 × 0.9^100 ≈ 8e-6 s after 100 frames, inside the 1e-4 check.
        device.musicSeconds = static_cast<double>(counter.now) / 1000.0 + lead;
        idlePass(services, nullptr);
        ++frames;
    };
    for (int i = 0; i < 100; ++i) frame(10);
    // The demo time before a frame's step meets the position read in that frame.
    EXPECT_NEAR(shellState.demoTime - 0.01, device.musicSeconds, 1e-4);
    EXPECT_EQ(frameState.musicLevel, 0.5);
    EXPECT_EQ(frameState.eventId, 9);
    EXPECT_EQ(shellState.musicSync, 1);

    // Into the last 5 s of the track: the correction stops.
    while (device.musicSeconds <= 15.0) frame(10);
    frame(10);
    EXPECT_EQ(shellState.musicSync, 0);
    const double drift = device.musicSeconds - shellState.demoTime;
    for (int i = 0; i < 10; ++i) frame(10);
    // With correction off, music and demo both advance 10 ms per frame, so the gap stays constant.
    EXPECT_NEAR(device.musicSeconds - shellState.demoTime, drift, 1e-9);

    // Escape: the fade runs 1.25 s of demo time, the volume never rises, then the demo ends.
    services.escape = true;
    frame(10);
    services.escape = false;
    EXPECT_EQ(shellState.fadeStarted, 1);
    const double fadeStart = shellState.fadeStartTime;
    while (exitCodes.empty() && frames < 10000) frame(10);
    ASSERT_EQ(exitCodes, std::vector<int>{0});
    // The 0.011 tolerance allows one 10 ms frame of overshoot.
    EXPECT_NEAR(shellState.demoTime - fadeStart, 1.25, 0.011);
    // 1.25 s of 10 ms frames is about 125 volume settings, hence more than 100.
    ASSERT_GT(volumes.size(), 100u);
    for (std::size_t i = 1; i < volumes.size(); ++i) EXPECT_LE(volumes[i], volumes[i - 1]);
    EXPECT_EQ(volumes.back(), 0);
    EXPECT_EQ(frameState.fadeLevel, 0.0);
    EXPECT_EQ(clipboard, std::vector<std::string>{"eye 1 2 3"});
    const std::vector<std::string> tail(calls.end() - 3, calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"close", "closeWindow", "exit 0"}));
    // Detaches the local counter before it goes out of scope.
    setCounterSource(nullptr);
}

}  // namespace
