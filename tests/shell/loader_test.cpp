// The loading sequence with fake scenes, a fake loading screen and recording services: the order
// of every step, the loaded flags, the progress display's steps, the frame state and the clock
// after loading.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "resources/engine_context.h"
#include "shell/clock.h"
#include "shell/loader.h"
#include "shell/shell_state.h"
#include "shell/timeline.h"

namespace {

std::vector<std::string> calls;

// A counter that advances only when the test says so; 1000 ticks per second.
class ScriptedCounter final : public CounterSource {
  public:
    int64_t now = 0;
    int64_t counter() override { return now; }
    int64_t frequency() override { return 1000; }
};
ScriptedCounter counter;

// Loads as the real loaders report them: a JPEG texture reports one step, a mesh two.
void loadFakeJpeg(EngineContext* ctx) {
    calls.push_back("jpeg");
    ctx->reportProgress(0.1);
}
void loadFakeMesh(EngineContext* ctx) {
    calls.push_back("mesh");
    ctx->reportProgress(0.2);
    ctx->reportProgress(0.03);
}

// What each fake scene's init loads, by slot: 'j' a JPEG texture, 'm' a mesh.
std::string loadsBySlot[kSceneSlots];
// Milliseconds each fake scene's init takes on the scripted clock.
int64_t initMilliseconds = 0;

struct InitRecord {
    int slot = -1;
    int32_t loadedDuringInit = -1;
    bool storedBeforeInit = false;
    int tableEntry = -1;               // the sceneTable entry that held it during init
    int32_t tableSlotDuringInit = -2;  // the scene's own record of that entry
};
std::vector<InitRecord> inits;

template <int Slot>
class FakeScene final : public Scene {
  public:
    FakeScene() { calls.push_back("new " + std::to_string(Slot)); }
    void init(EngineContext* ctx) override {
        calls.push_back("init " + std::to_string(Slot));
        int entry = -1;
        for (int k = 0; k < kSceneSlots; ++k)
            if (sceneTable[k] == this) entry = k;
        inits.push_back(InitRecord{Slot, loaded, entry >= 0, entry, slot});
        counter.now += initMilliseconds;
        for (char c : loadsBySlot[Slot]) c == 'm' ? loadFakeMesh(ctx) : loadFakeJpeg(ctx);
    }
    void render(double*, RenderContexts*, EngineContext*, FrameState*) override {
        calls.push_back("render " + std::to_string(Slot));
    }
};

// Stands in for the loading screen: records the steps it is rendered with.
class FakeLoadingScreen final : public Scene {
  public:
    FakeLoadingScreen() { calls.push_back("new screen"); }
    void init(EngineContext* ctx) override {
        calls.push_back("init screen");
        // Its own texture: the progress display is not installed yet, so this draws nothing.
        loadFakeJpeg(ctx);
    }
    void render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) override {
        calls.push_back("render screen");
        steps.push_back(*dt);
        sawShellState = rc == &renderContexts && ctx == &engineContext && fs == &frameState;
    }
    std::vector<double> steps;
    bool sawShellState = false;
};

template <int Slot>
Scene* makeFake() {
    return new FakeScene<Slot>();
}
Scene* makeFakeScreen() {
    return new FakeLoadingScreen();
}

SceneFactories allFakes() {
    SceneFactories f;
    f.slots[0] = makeFake<0>;
    f.slots[1] = makeFake<1>;
    f.slots[2] = makeFake<2>;
    f.slots[3] = makeFake<3>;
    f.slots[4] = makeFake<4>;
    f.slots[5] = makeFake<5>;
    f.slots[6] = makeFake<6>;
    f.slots[7] = makeFake<7>;
    f.slots[8] = makeFake<8>;
    f.slots[9] = makeFake<9>;
    f.loadingScreen = makeFakeScreen;
    return f;
}

class RecordingServices final : public LoadingServices {
  public:
    bool fragmentPrograms = true;
    std::string noticeText, noticeCaption;
    std::vector<double> reportedDurations;
    int64_t musicMilliseconds = 0;

    void loadSnapshots() override { calls.push_back("snapshots"); }
    void openAssetReport() override { calls.push_back("open report"); }
    void createPbuffer() override { calls.push_back("pbuffer"); }
    void checkGraphicsCard() override { calls.push_back("card"); }
    bool hasFragmentPrograms() override {
        calls.push_back("extensions");
        return fragmentPrograms;
    }
    void showNotice(const char* text, const char* caption) override {
        calls.push_back("notice");
        noticeText = text;
        noticeCaption = caption;
    }
    void setLinearFiltering() override { calls.push_back("filtering"); }
    void createSharedPassTargets(EngineContext*) override { calls.push_back("shared targets"); }
    void startMusic() override {
        calls.push_back("music");
        counter.now += musicMilliseconds;
    }
    void writeAssetList(double duration) override {
        calls.push_back("write report");
        reportedDurations.push_back(duration);
    }
    void openTimingLog() override { calls.push_back("timing log"); }
    void swapWindowBuffers() override { calls.push_back("swap"); }
};

class LoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        calls.clear();
        inits.clear();
        for (std::string& loads : loadsBySlot) loads.clear();
        initMilliseconds = 0;
        counter.now = 5000;
        setCounterSource(&counter);
        shellState = ShellState{};
        shellState.musicEnabled = 1;
        frameState = FrameState{};
        for (Scene*& entry : sceneTable) entry = nullptr;
        engineContext.progressCallback = nullptr;
        demoTimeline = DemoTimeline{};
    }
    void TearDown() override {
        engineContext.progressCallback = nullptr;
        for (Scene*& entry : sceneTable) {
            delete entry;
            entry = nullptr;
        }
        setCounterSource(nullptr);
    }

    FakeLoadingScreen* screen() const {
        return static_cast<FakeLoadingScreen*>(sceneTable[kLoadingSceneEntry]);
    }

    RecordingServices services;
};

TEST_F(LoaderTest, EveryStepInItsOrder) {
    shellState.timeJumpKeys = 1;
    shellState.timingLogEnabled = 1;
    runLoadingSequence(services, allFakes());
    const std::vector<std::string> expected = {
        "snapshots",  "open report", "new screen",   "init screen", "jpeg",   "pbuffer", "card",
        "extensions", "filtering",   "new 9",        "init 9",      "new 2",  "init 2",  "new 3",
        "init 3",     "new 4",       "init 4",       "new 5",       "init 5", "new 6",   "init 6",
        "new 7",      "init 7",      "new 8",        "init 8",      "new 0",  "init 0",  "new 1",
        "init 1",     "music",       "write report", "timing log"};
    EXPECT_EQ(calls, expected);
    // The loading screen's own load drew nothing, and nothing rendered a scene.
    EXPECT_TRUE(screen()->steps.empty());
    EXPECT_EQ(engineContext.progressCallback, &drawLoadingProgress);
    EXPECT_EQ(demoTimeline.eventCount, kTimelineEvents);
}

TEST_F(LoaderTest, EachSceneIsStoredBeforeItsInitAndMarkedLoadedAfter) {
    runLoadingSequence(services, allFakes());
    ASSERT_EQ(inits.size(), size_t(kSceneSlots));
    for (int i = 0; i < kSceneSlots; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(inits[i].slot, kCreationOrder[i]);
        EXPECT_EQ(inits[i].loadedDuringInit, 0);
        EXPECT_TRUE(inits[i].storedBeforeInit);
        EXPECT_EQ(inits[i].tableEntry, kCreationOrder[i]);
        EXPECT_EQ(inits[i].tableSlotDuringInit, kCreationOrder[i]);
    }
    for (int slot = 0; slot < kSceneSlots; ++slot) {
        ASSERT_NE(sceneTable[slot], nullptr) << slot;
        EXPECT_EQ(sceneTable[slot]->loaded, 1) << slot;
    }
    // The loading screen is never marked.
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->loaded, 0);
}

TEST_F(LoaderTest, EachLoadRendersTheLoadingScreenOnceAndSwaps) {
    loadsBySlot[9] = "jj";
    loadsBySlot[2] = "m";
    loadsBySlot[0] = "jmj";
    runLoadingSequence(services, allFakes());
    // Per JPEG texture 0.1 × 0.567; per mesh 0.2 × 0.567 before and 0.03 × 0.567 after parsing.
    const double jpeg = 0.0567, meshBefore = 0.1134, meshAfter = 0.01701;
    const std::vector<double> expected = {jpeg, jpeg,       meshBefore, meshAfter,
                                          jpeg, meshBefore, meshAfter,  jpeg};
    const std::vector<double>& steps = screen()->steps;
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], expected[i], 1e-15) << i;
    EXPECT_TRUE(screen()->sawShellState);

    // Every render is followed by a swap before anything else happens.
    int renders = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i] != "render screen") continue;
        ++renders;
        ASSERT_LT(i + 1, calls.size());
        EXPECT_EQ(calls[i + 1], "swap") << i;
    }
    EXPECT_EQ(renders, 8);

    // After loading the display stays installed and draws whatever still reports.
    engineContext.reportProgress(1.0);
    ASSERT_EQ(steps.size(), expected.size() + 1);
    EXPECT_DOUBLE_EQ(steps.back(), 0.567);
}

TEST_F(LoaderTest, WithoutReleaseModeThereIsNoLoadingScreenAndLoadsReportNothing) {
    shellState.releaseMode = 0;
    loadsBySlot[3] = "jm";
    runLoadingSequence(services, allFakes());
    EXPECT_EQ(sceneTable[kLoadingSceneEntry], nullptr);
    EXPECT_EQ(engineContext.progressCallback, nullptr);
    for (const std::string& c : calls) {
        EXPECT_NE(c, "new screen");
        EXPECT_NE(c, "swap");
    }
    EXPECT_EQ(sceneTable[3]->loaded, 1);
}

TEST_F(LoaderTest, OnlyTheFirstSlotHasStartedAfterLoading) {
    // Whatever the frame state held before.
    for (int k = 0; k < kFlagSlots; ++k) frameState.started[k] = frameState.finished[k] = 1;
    frameState.debugPoint[0] = frameState.debugPoint[1] = frameState.debugPoint[2] = 3.0;
    frameState.nudgeX = frameState.nudgeY = 2.0;
    shellState.demoTime = 12.0;
    shellState.captureText = "1.0, 2.0, 3.0";
    shellState.spectrumBuffer[7] = 0.5f;
    runLoadingSequence(services, allFakes());
    EXPECT_EQ(frameState.started[0], 1);
    for (int k = 1; k < kFlagSlots; ++k) EXPECT_EQ(frameState.started[k], 0) << k;
    for (int k = 0; k < kFlagSlots; ++k) EXPECT_EQ(frameState.finished[k], 0) << k;
    for (double v : frameState.debugPoint) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(frameState.nudgeX, 0.0);
    EXPECT_EQ(frameState.nudgeY, 0.0);
    EXPECT_EQ(shellState.demoTime, 0.0);
    EXPECT_TRUE(shellState.captureText.empty());
    EXPECT_EQ(shellState.spectrumBuffer[7], 0.0f);
}

TEST_F(LoaderTest, TheClockStartsAfresh) {
    initMilliseconds = 250;            // ten scenes: 2.5 s
    services.musicMilliseconds = 500;  // the track's decoding
    shellState.clockTotal = 40.0;
    shellState.clockLastCount = counter.now;
    runLoadingSequence(services, allFakes());
    // The counter did not move after the reset: the first frame's step starts from zero.
    EXPECT_EQ(shellState.clockTotal, 0.0);
    EXPECT_EQ(shellState.lastClock, 0.0);
    EXPECT_EQ(shellState.clockLastCount, counter.now);
    counter.now += 20;
    EXPECT_DOUBLE_EQ(clockSeconds(), 0.02);
    // The report is given the time the scenes and the music took.
    ASSERT_EQ(services.reportedDurations.size(), 1u);
    EXPECT_DOUBLE_EQ(services.reportedDurations[0], 3.0);
    EXPECT_DOUBLE_EQ(loadDuration, 3.0);
    EXPECT_DOUBLE_EQ(loadStartTime, 40.0);
}

TEST_F(LoaderTest, MissingScenesLeaveTheirSlotsEmptyAndTheSharedTargetsAreMadeInstead) {
    SceneFactories f;
    f.slots[0] = makeFake<0>;
    f.slots[4] = makeFake<4>;
    f.loadingScreen = makeFakeScreen;
    runLoadingSequence(services, f);
    for (int slot = 0; slot < kSceneSlots; ++slot) {
        EXPECT_EQ(sceneTable[slot] != nullptr, slot == 0 || slot == 4) << slot;
    }
    // The targets come where the faces scene would have been initialised: after every scene.
    const std::vector<std::string> tail = {"new 4",          "init 4", "new 0",       "init 0",
                                           "shared targets", "music",  "write report"};
    ASSERT_GE(calls.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(calls.end() - tail.size(), calls.end()), tail);

    // With the faces scene present nobody else makes them.
    TearDown();
    SetUp();
    runLoadingSequence(services, allFakes());
    for (const std::string& c : calls) EXPECT_NE(c, "shared targets");
}

TEST_F(LoaderTest, ACardWithoutFragmentProgramsGetsTheNoticeAndLoadingGoesOn) {
    services.fragmentPrograms = false;
    runLoadingSequence(services, allFakes());
    EXPECT_EQ(services.noticeText,
              "Graphics card does not support fragment programs. \n \nCards supported are: \n"
              "-------------------------- \n NVidia Geforce FX+ \n Radeon 9500+ \n \n The demo "
              "will NOT play properly \n Proceed at your own risk.");
    EXPECT_EQ(services.noticeCaption, "  = Tessaline. KVT 2006 = ");
    const auto at = [](const std::string& name) {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == name) return int(i);
        return -1;
    };
    EXPECT_EQ(at("notice"), at("extensions") + 1);
    for (int slot = 0; slot < kSceneSlots; ++slot) EXPECT_NE(sceneTable[slot], nullptr);

    TearDown();
    SetUp();
    services.fragmentPrograms = true;
    runLoadingSequence(services, allFakes());
    EXPECT_EQ(at("notice"), -1);
}

TEST_F(LoaderTest, SwitchesLeaveOutMusicReportAndDeveloperTools) {
    struct Case {
        const char* name;
        uint8_t music, report, timeJumps, timingLog;
        std::vector<std::string> absent, present;
    };
    const Case cases[] = {
        {"shipped", 1, 1, 0, 0, {"snapshots", "timing log"}, {"music", "open report"}},
        {"no music", 0, 1, 0, 0, {"music"}, {"open report", "write report"}},
        {"no report", 1, 0, 0, 0, {"open report", "write report"}, {"music"}},
        {"developer", 0, 0, 1, 1, {"music", "write report"}, {"snapshots", "timing log"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        shellState.musicEnabled = c.music;
        shellState.assetListEnabled = c.report;
        shellState.timeJumpKeys = c.timeJumps;
        shellState.timingLogEnabled = c.timingLog;
        runLoadingSequence(services, allFakes());
        for (const std::string& name : c.absent)
            EXPECT_EQ(std::count(calls.begin(), calls.end(), name), 0) << name;
        for (const std::string& name : c.present)
            EXPECT_EQ(std::count(calls.begin(), calls.end(), name), 1) << name;
    }
}

TEST_F(LoaderTest, ThePreviewShowsOnlyThePhotographsSceneInTheFirstSlot) {
    shellState.scenePreviewMode = -1;
    runLoadingSequence(services, allFakes());
    ASSERT_NE(sceneTable[0], nullptr);
    for (int slot = 1; slot < kSceneSlots; ++slot) EXPECT_EQ(sceneTable[slot], nullptr) << slot;
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0].slot, 7);
    // The photographs scene knows it plays in slot 0 here, and knew it during its init.
    EXPECT_EQ(inits[0].tableEntry, 0);
    EXPECT_EQ(inits[0].tableSlotDuringInit, 0);
    EXPECT_EQ(sceneTable[0]->slot, 0);
    EXPECT_EQ(sceneTable[0]->loaded, 1);
    EXPECT_EQ(frameState.started[0], 1);
    // The faces scene, whose init makes the shared pass targets, is not created: the loader
    // makes them for the previewed scene's passes, after its init.
    const std::vector<std::string> tail = {"new 7", "init 7", "shared targets"};
    const auto at = std::search(calls.begin(), calls.end(), tail.begin(), tail.end());
    EXPECT_NE(at, calls.end());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "shared targets"), 1);
}

TEST_F(LoaderTest, TheProgramTableHasTheLoadingScreenAndTheScenesThatExist) {
    const SceneFactories& f = demoSceneFactories();
    EXPECT_NE(f.loadingScreen, nullptr);
    EXPECT_NE(f.slots[0], nullptr);
    EXPECT_NE(f.slots[1], nullptr);
}

}  // namespace
