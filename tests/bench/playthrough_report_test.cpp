// The playthrough's bookkeeping without a display: frame-time figures, the report's lines and
// verdict, the blank-picture test, the stack comparison and the stand-in of an absent slot.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "bench/absent_slot.h"
#include "bench/frame_checks.h"
#include "bench/playthrough_report.h"

namespace {

TEST(FrameTimeSummary, MedianNearestRankPercentileAndMaximum) {
    std::vector<double> hundred(100);
    std::iota(hundred.begin(), hundred.end(), 1.0);  // 1..100, shuffled below
    // 100 moves to the front and 11 to the middle, so a summary that does not sort first gets the
    // median and maximum wrong.
    std::swap(hundred[0], hundred[99]);
    std::swap(hundred[10], hundred[50]);
    const struct {
        std::vector<double> times;
        double median, p95, max;
    } cases[] = {
        {{}, 0.0, 0.0, 0.0},
        {{7.0}, 7.0, 7.0, 7.0},
        {{3.0, 1.0}, 2.0, 3.0, 3.0},
        {{5.0, 1.0, 3.0}, 3.0, 5.0, 5.0},
        {hundred, 50.5, 95.0, 100.0},
        // 21 frames: rank ceil(19.95) = 20, the second largest.
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 40, 90}, 1.0, 40.0, 90.0},
    };
    for (const auto& c : cases) {
        const FrameTimeSummary s = summariseFrameTimes(c.times);
        // Every case has a different frame count, so the count alone identifies a failing case.
        EXPECT_EQ(s.median, c.median) << c.times.size();
        EXPECT_EQ(s.p95, c.p95) << c.times.size();
        EXPECT_EQ(s.max, c.max) << c.times.size();
    }
}

// The record exists and has started, with the given frame times. Tests then set from, to and the
// counters they need.
SlotRecord playedSlot(std::vector<double> times) {
    SlotRecord r;
    r.label = "slot 0 desert";
    r.exists = true;
    r.started = true;
    r.frameTimes = std::move(times);
    return r;
}

TEST(PlaythroughReport, SlotLinesInTheirExactForm) {
    // Sorted, the times are 29.96, 30.04, 30.1, 33, 41. The median is 30.1 and p95 is rank
    // ceil(4.75) = 5, which is 41.0. Times print with one decimal and seconds with two. Blank
    // checks print as blankChecks/pictureChecks, giving 1/6.
    SlotRecord played = playedSlot({30.04, 29.96, 41.0, 33.0, 30.1});
    played.from = 0.0;
    played.to = 23.15;
    played.blankChecks = 1;
    played.pictureChecks = 6;
    played.glErrors = 2;
    played.stackFaults = 3;
    EXPECT_EQ(formatSlotLine(played, true),
              "slot 0 desert: frames 5, from 0.00 s to 23.15 s, median 30.1 ms, p95 41.0 ms, "
              "max 41.0 ms, gl errors 2, stack faults 3, blank checks 1/6\n");

    // A default record does not exist and prints only "absent", with no figures.
    SlotRecord absent;
    absent.label = "slot 1 faces video";
    EXPECT_EQ(formatSlotLine(absent, true), "slot 1 faces video: absent\n");

    SlotRecord waiting;
    waiting.label = "slot 3 liquid plants";
    waiting.exists = true;
    // A slot that exists but never started depends on the second argument: false gives "not
    // reached" and true gives "did not play".
    EXPECT_EQ(formatSlotLine(waiting, false), "slot 3 liquid plants: not reached\n");
    EXPECT_EQ(formatSlotLine(waiting, true), "slot 3 liquid plants: did not play\n");
    waiting.started = true;  // started, yet the run stopped before it drew
    EXPECT_EQ(formatSlotLine(waiting, false), "slot 3 liquid plants: did not play\n");
}

TEST(PlaythroughReport, FaultsCountFramesListedFaultsAndSlotsThatDidNotPlay) {
    PlaythroughReport report;
    report.slots.resize(3);
    report.slots[0] = playedSlot({10.0});
    report.slots[1].label = "slot 1 faces video";  // absent: no fault
    report.slots[2].label = "slot 2 mask and hand";
    report.slots[2].exists = true;
    report.frames = 1;
    report.reachedTheEnd = false;
    // slots[0] played and slots[1] does not exist, so neither counts. Only slots[2], which exists
    // and never started, can count.
    EXPECT_EQ(faultCount(report), 0);  // slot 2 not reached: the run was cut short

    report.reachedTheEnd = true;
    EXPECT_EQ(faultCount(report), 1);  // the order ended without slot 2
    report.frameFaults = 2;
    report.faults.push_back("loading: GL error 0x0500 in the window's context");
    // The count is 1 for slot 2, plus 2 frame faults, plus 1 listed fault, making 4.
    EXPECT_EQ(faultCount(report), 4);

    // A loading screen that exists but never drew is a fault too.
    report.loadingScreen.label = "loading screen";
    report.loadingScreen.exists = true;
    EXPECT_EQ(faultCount(report), 5);
}

TEST(PlaythroughReport, ReportEndsWithTheVerdict) {
    PlaythroughReport report;
    report.loadingScreen = playedSlot({4.0, 6.0});
    report.loadingScreen.label = "loading screen";
    report.loadingScreen.to = 0.14;
    report.slots.push_back(playedSlot({30.0}));
    report.slots.back().to = 0.25;
    report.slots.push_back(SlotRecord{});
    report.slots.back().label = "slot 1 faces video";
    report.reachedTheEnd = true;
    report.frames = 1970;
    report.floorMedian = 16.64;
    report.loadSeconds = 0.537;
    report.peakMemoryMiB = 243.4;
    report.faultDetails.push_back("slot 0 desert, frame 3 at 0.75 s: GL error 0x0500");
    report.frameFaults = 1;
    EXPECT_EQ(formatReport(report),
              "loading screen: frames 2, from 0.00 s to 0.14 s, median 5.0 ms, p95 6.0 ms, "
              "max 6.0 ms, gl errors 0, stack faults 0, blank checks 0/0\n"
              "slot 0 desert: frames 1, from 0.00 s to 0.25 s, median 30.0 ms, p95 30.0 ms, "
              "max 30.0 ms, gl errors 0, stack faults 0, blank checks 0/0\n"
              "slot 1 faces video: absent\n"
              "fault: slot 0 desert, frame 3 at 0.75 s: GL error 0x0500\n"
              "floor: median 16.6 ms\n"
              "load: 0.54 s\n"
              "peak memory: 243 MiB\n"
              "playthrough: 1 slots played, 1970 frames, 1 faults\n");
}

// A picture of one colour with an optional rectangle of another.
WindowPicture pictureOf(int width, int height, uint8_t level, int rx, int ry, int rw, int rh,
                        uint8_t rectLevel) {
    // Every channel, alpha included, starts at level. The rectangle rewrites only red, green and
    // blue and is not clipped, so callers keep it inside the picture.
    WindowPicture p;
    p.width = width;
    p.height = height;
    p.rgba.assign(size_t(width) * height * 4, level);
    for (int y = ry; y < ry + rh; ++y)
        for (int x = rx; x < rx + rw; ++x)
            for (int c = 0; c < 3; ++c) p.rgba[(size_t(y) * width + x) * 4 + c] = rectLevel;
    return p;
}

// A faint block at 22 on grey at 20 still counts as blank. A block at 12 on black does not. A 2 x
// 2 bright dot in the bottom-right corner must still show up. An empty picture counts as blank.
TEST(BlankPicture, OneLevelThroughoutIsBlankAnythingVisibleIsNot) {
    const struct {
        const char* what;
        WindowPicture picture;
        bool blank;
    } cases[] = {
        {"black", pictureOf(100, 60, 0, 0, 0, 0, 0, 0), true},
        {"white", pictureOf(100, 60, 255, 0, 0, 0, 0, 0), true},
        {"dark grey with a faint block", pictureOf(100, 60, 20, 8, 8, 8, 8, 22), true},
        {"a dim block on black", pictureOf(100, 60, 0, 40, 16, 8, 8, 12), false},
        {"a bright dot in the ragged last block", pictureOf(100, 60, 0, 97, 58, 2, 2, 255), false},
        {"a dark block on white", pictureOf(100, 60, 255, 0, 0, 16, 16, 0), false},
        {"no pixels", WindowPicture{}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(thumbnailBlank(downscalePicture(c.picture, kThumbnailBlock)), c.blank) << c.what;
}

TEST(BlankPicture, ThumbnailAveragesBlocksIncludingTheRaggedEdge) {
    // 10 x 3 pixels in blocks of 4: 3 x 1 blocks, the last 2 x 3 pixels wide.
    WindowPicture p = pictureOf(10, 3, 0, 8, 0, 2, 3, 90);
    p.rgba[(1 * 10 + 0) * 4 + 0] = 36;  // one red value in the first block: 36 / (12 * 3) = 1
    // The last block holds 2 x 3 pixels of 90 and averages to exactly 90. That means the divisor
    // is the 6 pixels present; dividing by a full 16 would give about 33.
    const Thumbnail t = downscalePicture(p, 4);
    ASSERT_EQ(t.width, 3);
    ASSERT_EQ(t.height, 1);
    EXPECT_EQ(t.brightness, (std::vector<uint8_t>{1, 0, 90}));
    // A short buffer gives no thumbnail rather than reading past it.
    p.rgba.resize(10);
    EXPECT_TRUE(downscalePicture(p, 4).brightness.empty());
}

// The changes come in field order, each as "name old -> new", and unchanged stacks are left out.
// Here a change in the first and fourth fields names the modelview and attribute stacks, and the
// third and fifth name the texture and client attribute stacks.
TEST(StackDepths, EveryChangedStackIsNamed) {
    const StackDepths before{1, 1, 1, 0, 0};
    EXPECT_TRUE(stackChanges(before, before).empty());
    const StackDepths after{2, 1, 1, 1, 0};
    EXPECT_EQ(stackChanges(before, after),
              (std::vector<std::string>{"modelview stack 1 -> 2", "attribute stack 0 -> 1"}));
    EXPECT_EQ(stackChanges(StackDepths{1, 1, 2, 0, 1}, StackDepths{1, 1, 1, 0, 0}),
              (std::vector<std::string>{"texture stack 2 -> 1", "client attribute stack 1 -> 0"}));
}

// Plays a stand-in from the moment its slot starts, a fixed step per frame; returns the frames
// until it started its successor and until it finished.
struct HandOverFrames {
    // -1 means the event was not seen within the frame limit.
    int startsNext = -1;
    int finishes = -1;
};
HandOverFrames playStandIn(int slot, double step) {
    AbsentSlotStandIn standIn(slot);
    FrameState fs;
    HandOverFrames frames;
    double dt = step;
    standIn.render(&dt, nullptr, nullptr, &fs);  // not started: nothing moves
    EXPECT_EQ(standIn.localTime, kNominalHandOvers[slot].clockStart);
    fs.started[slot] = 1;
    // The cap of 100000 frames (25000 s at a 0.25 step) ends the loop if finished is never set.
    for (int frame = 1; frame < 100000 && frames.finishes < 0; ++frame) {
        dt = step;
        standIn.render(&dt, nullptr, nullptr, &fs);
        EXPECT_EQ(dt, step);
        // The last slot has no successor, so startsNext stays -1 for it.
        if (slot + 1 < kSceneSlots && frames.startsNext < 0 && fs.started[slot + 1])
            frames.startsNext = frame;
        if (fs.finished[slot]) frames.finishes = frame;
    }
    return frames;
}

TEST(AbsentSlotStandIn, HandsOverAtTheSlotsNominalTimes) {
    const double step = 0.25;
    for (int slot = 0; slot < kSceneSlots; ++slot) {
        const NominalHandOver& times = kNominalHandOvers[slot];
        const HandOverFrames frames = playStandIn(slot, step);
        // The first frame whose clock is past the time.
        const auto frameAfter = [&](double t) {
            // Frame n shows clockStart + n * step. With clockStart 10, step 0.25 and t 11.1,
            // floor(4.4) + 1 = 5 gives clock 11.25. For t exactly 11.0 it also gives frame 5,
            // because frame 4's clock of 11.0 is not past t.
            return int(std::floor((t - times.clockStart) / step)) + 1;
        };
        EXPECT_EQ(frames.finishes, frameAfter(times.finishesAt)) << slot;
        if (slot + 1 < kSceneSlots) {
            EXPECT_EQ(frames.startsNext, frameAfter(times.startsNextAt)) << slot;
            // The successor must start no later than the frame on which this slot finishes.
            EXPECT_LE(frames.startsNext, frames.finishes) << slot;
        }
    }
}

TEST(AbsentSlotStandIn, TheLastSlotEndsTheDemoWithoutStartingAnother) {
    AbsentSlotStandIn standIn(kSceneSlots - 1);
    FrameState fs;
    fs.started[kSceneSlots - 1] = 1;
    double dt = 60.0;
    // One 60-second frame is enough to finish the last slot. The check on started[kSceneSlots]
    // shows that nothing beyond the last slot is started.
    standIn.render(&dt, nullptr, nullptr, &fs);
    EXPECT_EQ(fs.finished[kSceneSlots - 1], 1);
    EXPECT_EQ(fs.started[kSceneSlots], 0);
}

}  // namespace
