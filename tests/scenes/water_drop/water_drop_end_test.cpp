// The end of the demo, from the last scene through the program's own frame driver and music
// controller: the water drop playing in slot 9 on a scripted clock, with a sound device and exit
// that record what happens to them. The frame whose clock passes 50.3 s draws nothing (so no GL
// is needed here), and in that same frame the music is closed, then the window, and the program
// exits with code 0; before slot 9 has started, nothing ends.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "resources/engine_context.h"
#include "scenes/water_drop/water_drop_scene.h"
#include "shell/clock.h"
#include "shell/frame_driver.h"
#include "shell/music.h"
#include "shell/shell_state.h"

namespace {

std::vector<std::string> events;

class ScriptedCounter final : public CounterSource {
  public:
    int64_t now = 0;
    int64_t counter() override { return now; }
    int64_t frequency() override { return 1000; }
};

class RecordingDevice final : public MusicDevice {
  public:
    bool init(int, int, std::string*) override { return true; }
    bool loadTrack(const char*) override { return true; }
    void play() override {}
    void seek(uint32_t) override {}
    uint32_t position() override { return 0; }
    int32_t frequency() override { return 44100; }
    uint32_t length() override { return 44100u * 600u; }
    void levels(float* left, float* right) override { *left = *right = 0.0f; }
    void setVolume(int) override {}
    void close() override { events.push_back("music closed"); }
};

// The frame driver's services with the program's end of the demo on the recording device.
class EndServices final : public FrameServices {
  public:
    explicit EndServices(MusicController* music) : music_(music) {}
    void checkEndOfDemo() override { music_->checkEndOfDemo(frameState); }

  private:
    MusicController* music_;
};

MusicShellHooks recordingHooks() {
    MusicShellHooks hooks;
    hooks.closeWindow = [] { events.push_back("window closed"); };
    hooks.exit = [](int code) { events.push_back("exit " + std::to_string(code)); };
    return hooks;
}

class WaterDropEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shellState = ShellState{};
        shellState.musicEnabled = 1;
        frameState = FrameState{};
        events.clear();
        setCounterSource(&counter_);
        resetClock();
        shellState.lastClock = clockSeconds();
        sceneTable[WaterDropScene::kSlot] = &scene_;
        frameState.started[WaterDropScene::kSlot] = 1;
        frameState.finished[WaterDropScene::kSlot - 1] = 1;
    }
    void TearDown() override {
        setCounterSource(nullptr);
        for (Scene*& s : sceneTable) s = nullptr;
    }
    // One frame of the program after `ms` milliseconds of the scripted clock.
    void frameAfter(int64_t ms) {
        counter_.now += ms;
        runFrame(services_, ctx_.get());
    }

    ScriptedCounter counter_;
    RecordingDevice device_;
    MusicController music_{device_, recordingHooks()};
    EndServices services_{&music_};
    WaterDropScene scene_;
    // The scene points the context at the frame state even in the frame that draws nothing.
    std::unique_ptr<EngineContext> ctx_ = std::make_unique<EngineContext>();
};

TEST_F(WaterDropEndTest, TheFramePastTheLastSecondEndsTheDemoWithCodeZero) {
    // 50 ms of the clock are 55.9 ms of the scene's: from 50.25 s the first frame ends at
    // 50.3059 s, past the end.
    scene_.localTime = 50.25;
    frameAfter(50);
    EXPECT_GT(scene_.localTime, 50.3);
    EXPECT_EQ(frameState.finished[WaterDropScene::kSlot], 1);
    EXPECT_EQ(frameState.started[WaterDropScene::kSlot + 1], 1);
    EXPECT_EQ(events, (std::vector<std::string>{"music closed", "window closed", "exit 0"}));
    // Whatever runs after the exit (here, where the exit returns) ends nothing twice.
    frameAfter(50);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(WaterDropEndTest, NothingEndsWhileSlot9HasNotStarted) {
    // Slot 9 not started yet, its clock already past the end: the guard holds, nothing ends.
    frameState.started[WaterDropScene::kSlot] = 0;
    scene_.localTime = 60.0;
    frameAfter(50);
    EXPECT_EQ(frameState.finished[WaterDropScene::kSlot], 0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(scene_.localTime, 60.0);
}

}  // namespace
