/*
 * Tests the shell's developer tools. It covers the fixed-width debug overlay line and its
 * six-significant-digit numbers, and schedule snapshots: recorded from scene slots, saved to and
 * loaded from text, restored by nearest time, and applied by time-jump keys. It also covers the
 * timing log's fixed buckets and its smoothing. The overlay tests reset the global shellState
 * before and after use, because currentOverlayLine reads frame number, time total and button state
 * from it. The snapshot tests share a fixture holding one stub scene per slot, a scene table over
 * them and a temporary folder for files.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "resources/timing_log.h"
#include "shell/dev_tools.h"
#include "shell/shell_state.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Whole numbers keep their point ("100."), trailing zeros go, and large magnitudes use exponent
// form. 59.999999 rounds to 60 at six digits and so shows as "60.".
TEST(Overlay, NumberFormatHasSixSignificantDigits) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0."},
        {100.0, "100."},
        {-2.5, "-2.5"},
        {3.14159265, "3.14159"},
        {123456789.0, "1.23457e+08"},
        {1e7, "1.e+07"},
        {0.000125, "0.000125"},
        {59.999999, "60."},
    };
    for (const Case& c : cases) EXPECT_EQ(formatSignificant6(c.value), c.text) << c.value;
}

// Each label starts a 20-column field at 0, 20, 40, 60, 80 and 100, and its value follows with one
// space of padding. A value too long for its field runs into the next label's columns instead of
// widening the line.
TEST(Overlay, ColumnsAndBounds) {
    const std::string line = buildOverlayLine(1.5, -2.0, 0.25, 123.456, 60.0, 7.0);
    ASSERT_EQ(line.size(), kOverlayLength);
    EXPECT_EQ(line.substr(0, 7), "X: 1.5 ");
    EXPECT_EQ(line.substr(20, 7), "Y: -2. ");
    EXPECT_EQ(line.substr(40, 8), "Z: 0.25 ");
    // The time value starts at column 64, over the label's colon.
    EXPECT_EQ(line.substr(60, 12), "Time123.456 ");
    EXPECT_EQ(line.substr(80, 8), "Fps:60. ");
    EXPECT_EQ(line.substr(100, 5), "Aux:7");  // the last value is cut at the line's end
    // The widest values never grow the line.
    EXPECT_EQ(buildOverlayLine(-1.23456e-300, -1e300, -1e300, -1e300, -1e300, -1e300).size(),
              kOverlayLength);
}

// The Fps field is frameNumber over frameTimeTotal, here 120 / 2.0 = 60. While the left button is
// down, X shows debugPoint[0] instead of debugX.
TEST(Overlay, DebugPointWhileLeftButtonHeld) {
    // shellState is global, so it is cleared here and again at the end to keep other tests from
    // seeing these values.
    shellState = ShellState{};
    FrameState fs;
    fs.debugX = 1.0;
    fs.debugPoint[0] = 9.0;
    shellState.frameNumber = 120;
    shellState.frameTimeTotal = 2.0;
    EXPECT_EQ(currentOverlayLine(fs, 0).substr(0, 6), "X: 1. ");
    EXPECT_EQ(currentOverlayLine(fs, 0).substr(80, 8), "Fps:60. ");
    shellState.leftButtonDown = 1;
    EXPECT_EQ(currentOverlayLine(fs, 0).substr(0, 6), "X: 9. ");
    shellState = ShellState{};
}

// Renders nothing. The snapshot code only reads each scene's localTime, which the tests set
// directly.
class StubScene final : public Scene {
  public:
    void render(double*, RenderContexts*, EngineContext*, FrameState*) override {}
    void init(EngineContext*) override {}
};

class SnapshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < kSceneSlots; ++i) table[i] = &scenes[i];
    }
    // The temporary ofstream is flushed and closed at the end of the full expression, so the file
    // is complete before the returned path is read.
    std::string file(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    StubScene scenes[kSceneSlots];
    // One entry longer than the slots; the braces zero it, so the extra entry is a null pointer.
    Scene* table[kSceneSlots + 1] = {};
    TempFolder folder{"snapshots"};
    // Members initialise in declaration order, so folder exists before its path is taken here.
    const fs::path dir = folder.path();
};

// The two snapshots differ in flags and in slot 1's clock. Reading them back checks that every
// field survives the text form, not just the times.
TEST_F(SnapshotTest, RecordSaveLoadRoundTrip) {
    FrameState fs;
    std::vector<ScheduleSnapshot> list;
    fs.started[0] = 1;
    scenes[0].localTime = 1.25;
    recordSnapshot(fs, table, 10.0, &list);
    fs.finished[0] = 1;
    fs.started[1] = 1;
    scenes[1].localTime = 3.5;
    recordSnapshot(fs, table, 20.5, &list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].localTimes.size(), 9u);

    const std::string path = (dir / "state.txt").string();
    ASSERT_TRUE(saveSnapshots(list, path));
    std::vector<ScheduleSnapshot> loaded;
    std::string error;
    ASSERT_TRUE(loadSnapshots(&loaded, path, &error)) << error;
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1].time, 20.5);
    EXPECT_EQ(loaded[1].localTimes[1], 3.5);
    EXPECT_TRUE(loaded[1].finished[0]);
    EXPECT_TRUE(loaded[1].started[1]);
    EXPECT_FALSE(loaded[0].finished[0]);

    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file starts with the snapshot count, two blank lines, the first time (10), its value
    // count (9), then slot 0's local time 1.25 followed by its started flag.
    EXPECT_EQ(text.substr(0, 15), "2\n\n\n10\n9\n1.25 1");
}

// The list starts with three entries so the test can see that every failure empties it. Each error
// message must also name the file.
TEST_F(SnapshotTest, MalformedFilesAreErrorsAndLeaveListEmpty) {
    const char* bad[] = {
        "",                        // empty
        "2\n\n\n10\n1\n1.5 1 0 ",  // fewer snapshots than counted
        "1\n\n\n10\n3\n1.5 1 0 ",  // fewer values than counted
        "1\n\n\n10\n1\n1.5 2 0 ",  // a flag that is not 0 or 1
        "-1\n",                    // negative count
        "99999999999\n",           // count beyond anything the file can hold
        "1\n\n\nnan\n0\n",         // not a time
        "1\n\n\n10\n99999999\n",   // value count beyond the file
        "x\n",
    };
    for (const char* text : bad) {
        std::vector<ScheduleSnapshot> list(3);
        std::string error;
        EXPECT_FALSE(loadSnapshots(&list, file("bad.txt", text), &error)) << text;
        EXPECT_TRUE(list.empty());
        EXPECT_NE(error.find("bad.txt"), std::string::npos) << error;
    }
    std::vector<ScheduleSnapshot> list;
    std::string error;
    EXPECT_FALSE(loadSnapshots(&list, (dir / "missing.txt").string(), &error));
}

// At 31 the entries at 30 (indices 1 and 3) are equally near, and the first one wins. At 40, 30
// and 50 are both 10 away, and index 1 wins again.
TEST_F(SnapshotTest, NearestSnapshotFirstOfEquals) {
    std::vector<ScheduleSnapshot> list(4);
    const double times[] = {10.0, 30.0, 50.0, 30.0};
    for (int i = 0; i < 4; ++i) {
        list[i].time = times[i];
        list[i].localTimes = {double(i)};
    }
    ScheduleSnapshot out;
    ASSERT_TRUE(restoreNearestSnapshot(list, 31.0, &out));
    EXPECT_EQ(out.localTimes[0], 1.0);
    ASSERT_TRUE(restoreNearestSnapshot(list, 40.0, &out));  // 30 and 50 equally near
    EXPECT_EQ(out.localTimes[0], 1.0);
    EXPECT_FALSE(restoreNearestSnapshot({}, 40.0, &out));
    EXPECT_TRUE(out.localTimes.empty());
}

// Only key 3 reads as held. The flags come from list[1], slots 0 to 7 take their local times from
// it, and slot 8 keeps -5. One seek goes to 200 s at 44100 frames per second.
TEST_F(SnapshotTest, TimeJumpsSetFlagsTimesAndSeek) {
    std::vector<ScheduleSnapshot> list(2);
    list[0].time = 100;
    list[1].time = 199;
    list[1].started = {1, 1, 1, 0, 0, 0, 0, 0, 1};
    list[1].finished = {1, 1, 0, 0, 0, 0, 0, 0, 0};
    list[1].localTimes = {10, 11, 12, 13, 14, 15, 16, 17, 18};
    FrameState fs;
    scenes[8].localTime = -5.0;
    std::vector<int32_t> seeks;
    auto seek = [&](int32_t f) { seeks.push_back(f); };
    handleTimeJumps([](int d) { return d == 3; }, list, &fs, table, seek);
    EXPECT_EQ(fs.started[2], 1);
    EXPECT_EQ(fs.finished[1], 1);
    EXPECT_EQ(fs.started[8], 1);
    EXPECT_EQ(scenes[7].localTime, 17.0);
    EXPECT_EQ(scenes[8].localTime, -5.0);  // slot 8 keeps its clock
    EXPECT_EQ(seeks, std::vector<int32_t>{200 * 44100});
    // No jump without a held key, and none from an empty list.
    handleTimeJumps([](int) { return false; }, list, &fs, table, seek);
    handleTimeJumps([](int) { return true; }, {}, &fs, table, seek);
    EXPECT_EQ(seeks.size(), 1u);
}

// Opening for 300 s gives 3000 buckets of 0.1 s; the last starts at 299.9. Times of 300 and over,
// or below 0, are dropped, so bucket 0 stays 0. Both 1.01 and 1.09 fall in bucket 10. The written
// file begins with the bucket count.
TEST(TimingLog, BucketsAndBounds) {
    const TempFolder folder("timing-log");
    const fs::path path = folder.path() / "Morvalent 2.log";
    TimingLog log;
    log.open(path.string(), 300.0);
    ASSERT_EQ(log.buckets().size(), 3000u);
    EXPECT_DOUBLE_EQ(log.buckets()[2999].time, 299.9);
    log.record(50.0, 299.95, 1);
    log.record(40.0, 300.0, 1);  // past the end: dropped
    log.record(30.0, -0.01, 1);
    log.record(10.0, 1.01, 0);
    log.record(20.0, 1.09, 2);  // the last frame in a bucket wins
    EXPECT_EQ(log.buckets()[2999].value, 50.0);
    EXPECT_EQ(log.buckets()[10].value, 20.0);
    EXPECT_EQ(log.buckets()[10].tag, 2);
    EXPECT_EQ(log.buckets()[0].value, 0.0);
    log.write();
    std::ifstream in(path);
    int count = 0;
    in >> count;
    EXPECT_EQ(count, 3000);
}

TEST(TimingLog, SmoothingUsesAlreadySmoothedNeighbours) {
    // One spike of 42 at bucket 3 among eight zero buckets shows how far smoothing spreads and in
    // which direction.
    std::vector<TimingBucket> buckets(8);
    for (int i = 0; i < 8; ++i) buckets[i].value = (i == 3) ? 42.0 : 0.0;
    smoothTimingBuckets(&buckets);
    // Bucket 3: 20·42/42 = 20. Bucket 4 sees the smoothed bucket 3: 6·20/42.
    EXPECT_DOUBLE_EQ(buckets[3].value, 20.0);
    EXPECT_DOUBLE_EQ(buckets[4].value, 2.8571428571428571);  // 20 / 7
    EXPECT_EQ(buckets[5].value, 0.0);  // n − 4 = 4 is the last smoothed bucket
    EXPECT_EQ(buckets[2].value, 0.0);
}

}  // namespace
