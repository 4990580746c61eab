#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "shell/timeline.h"

namespace {

struct EventCase {
    double t;
    int32_t id;         // expected answer
    int32_t lastIndex;  // lastMatchedIndex afterwards (queried fresh after init)
};

class DemoTimelineTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(DemoTimelineTest, LastMatchingEntryInTableOrderWins) {
    DemoTimeline timeline;
    timeline.init();
    const EventCase c = GetParam();
    EXPECT_EQ(timeline.currentEvent(c.t), c.id) << "t = " << c.t;
    EXPECT_EQ(timeline.lastMatchedIndex, c.lastIndex) << "t = " << c.t;
    EXPECT_EQ(timeline.currentIndex, c.id == 0 ? -1 : c.lastIndex) << "t = " << c.t;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DemoTimelineTest,
    ::testing::Values(EventCase{0.0, 9, 5},        // start of the demo
                      EventCase{80.0, 9, 5},       // entries 0 and 5; 5 comes later
                      EventCase{80.0001, 1, 0},    // entry 0 alone
                      EventCase{85.14, 2, 1},      // entries 0 and 1, both ends inclusive
                      EventCase{98.0, 3, 2},       // end of entry 2
                      EventCase{100.0, 0, 0},      // gap
                      EventCase{105.01, 5, 4},     // entries 3 and 4
                      EventCase{227.281, 3, 8},    // entries 6 and 8
                      EventCase{248.0, 2, 7},      //
                      EventCase{270.9, 21, 29},    // entries 28 and 29
                      EventCase{274.329, 21, 28},  // entries 9 and 28; 28 later
                      EventCase{281.5, 0, 0},      // between entries 22 and 23
                      EventCase{291.178, 21, 23},  // last instant of the table
                      EventCase{291.2, 0, 0},      // after it
                      EventCase{-0.001, 0, 0}));   // before the demo

TEST(DemoTimelineStateTest, AMissKeepsTheLastMatch) {
    DemoTimeline timeline;
    timeline.init();
    EXPECT_EQ(timeline.currentIndex, -1);
    EXPECT_EQ(timeline.lastMatchedIndex, 0);
    EXPECT_EQ(timeline.currentEvent(95.0), 3);
    EXPECT_EQ(timeline.currentEvent(100.0), 0);
    EXPECT_EQ(timeline.lastMatchedIndex, 2);
    EXPECT_EQ(timeline.currentIndex, 2);
    EXPECT_EQ(timeline.currentEvent(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(timeline.lastMatchedIndex, 2);
}

TEST(DemoTimelineStateTest, TableShapeAndQueriesBeforeInit) {
    DemoTimeline timeline;
    EXPECT_EQ(timeline.currentEvent(50.0), 0);  // empty until init
    EXPECT_EQ(timeline.lastMatchedIndex, 0);
    timeline.init();
    EXPECT_EQ(timeline.eventCount, 31);
    for (int i = 0; i < timeline.eventCount; ++i) {
        EXPECT_LE(timeline.events[i].start, timeline.events[i].end) << i;
        EXPECT_GT(timeline.events[i].id, 0) << i;
    }
    // A second init leaves the matches of earlier queries and forgets the current index.
    timeline.currentEvent(90.0);
    timeline.init();
    EXPECT_EQ(timeline.currentIndex, -1);
    EXPECT_EQ(timeline.lastMatchedIndex, 1);
}

}  // namespace
