// The developer tools as the frame driver reaches them through the shell's services.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/asset_files.h"
#include "resources/engine_context.h"
#include "shell/dev_tools.h"
#include "shell/shell_services.h"
#include "shell/shell_state.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Does nothing when rendered or initialised, so the time-jump test can read each slot's localTime.
class StubScene final : public Scene {
  public:
    void render(double*, RenderContexts*, EngineContext*, FrameState*) override {}
    void init(EngineContext*) override {}
};

// Resets the global shell and frame state and the snapshot list. It also points the data folder at
// a temporary folder and fills every scene slot, so each test starts clean.
class DevToolsServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shellState = ShellState{};
        frameState = FrameState{};
        snapshotList.clear();
        setDataFolder(dataDir);
        for (int i = 0; i < kSceneSlots; ++i) sceneTable[i] = &scenes[i];
    }
    void TearDown() override {
        // The slots are cleared because they point at this fixture's scenes, which are destroyed
        // after TearDown.
        for (Scene*& s : sceneTable) s = nullptr;
        setDataFolder({});
        snapshotList.clear();
        shellState = ShellState{};
    }
    StubScene scenes[kSceneSlots];
    ShellServices services;
    // Declared before dataDir: members are built in declaration order, and dataDir is read from
    // folder.
    TempFolder folder{"devtools"};
    const fs::path dataDir = folder.path();
};

TEST_F(DevToolsServicesTest, SnapshotsRecordedOnlyWhenSwitchedOnAndSavedAfter450s) {
    // With recording off, nothing is stored.
    services.recordSnapshot();
    EXPECT_TRUE(snapshotList.empty());
    shellState.snapshotRecording = 1;
    shellState.demoTime = 12.0;
    frameState.started[0] = 1;
    services.recordSnapshot();
    ASSERT_EQ(snapshotList.size(), 1u);
    EXPECT_TRUE(snapshotList[0].started[0]);
    // At 12 s the snapshot is held in memory only.
    EXPECT_FALSE(fs::exists(dataDir / kSnapshotFileName));
    shellState.demoTime = 450.5;
    services.recordSnapshot();
    // Once demo time passes 450 s, the list is written to the data folder. Reading it back yields
    // both snapshots.
    ASSERT_TRUE(fs::exists(dataDir / kSnapshotFileName));

    snapshotList.clear();
    loadSnapshotList();
    ASSERT_EQ(snapshotList.size(), 2u);
    EXPECT_EQ(snapshotList[1].time, 450.5);
}

TEST_F(DevToolsServicesTest, DigitKeysJumpOnlyWhenSwitchedOn) {
    ScheduleSnapshot s;
    s.time = 146.0;
    s.started.assign(9, true);
    s.finished.assign(9, false);
    s.localTimes.assign(9, 7.5);
    snapshotList.push_back(s);
    shellState.keyDown['1'] = 1;
    // Key '1' is down, but time-jump keys are off, so no scene starts.
    services.handleTimeJumpKeys();
    EXPECT_EQ(frameState.started[4], 0);
    shellState.timeJumpKeys = 1;
    services.handleTimeJumpKeys();
    EXPECT_EQ(frameState.started[4], 1);
    // The jump copies the snapshot's local time into the scenes. Slot 8 stays at 0.0, so not every
    // slot is taken from the snapshot.
    EXPECT_EQ(scenes[3].localTime, 7.5);
    EXPECT_EQ(scenes[8].localTime, 0.0);
    // "8" and "9" have no jump time.
    frameState = FrameState{};
    shellState.keyDown['1'] = 0;
    shellState.keyDown['8'] = 1;
    shellState.keyDown['9'] = 1;
    services.handleTimeJumpKeys();
    EXPECT_EQ(frameState.started[4], 0);
}

TEST_F(DevToolsServicesTest, TimingLogWrittenToTheDataFolder) {
    const double duration = 1.0;
    engineContext.openTimingLog(kTimingLogName, &duration);
    services.recordFrameRate(60.0, 0.55);
    // With a one-second duration, a sample at time 0.55 is stored in bucket 5.
    EXPECT_EQ(engineContext.timingLog.buckets()[5].value, 60.0);
    engineContext.writeTimingLog();
    EXPECT_TRUE(fs::exists(dataDir / "logs" / "Morvalent 2.log"));
    const double none = 0.0;
    engineContext.openTimingLog("c://logs//x.log", &none);  // a drive path is refused
    // The refused path creates nothing under the data folder.
    EXPECT_FALSE(fs::exists(dataDir / "c:"));
}

}  // namespace
