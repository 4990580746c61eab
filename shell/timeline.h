#pragma once
// The demo timeline: a fixed table of timed events on the demo clock, asked every frame which
// event is active. Scenes may read the answer from the frame state; it does not drive them.

#include <cstdint>

struct TimelineEvent {
    double start = 0.0;  // seconds of demo time, inclusive
    double end = 0.0;    // seconds of demo time, inclusive
    int32_t id = 0;
};

inline constexpr int kTimelineEvents = 31;

class DemoTimeline {
  public:
    // Fills the table; called once after the assets are loaded.
    void init();
    // The id of the event active at t (start <= t <= end), or 0. The entries overlap and are not
    // sorted: the last matching entry in table order wins. A match records its index in
    // currentIndex and lastMatchedIndex; no match leaves both as they were.
    int32_t currentEvent(double t);

    TimelineEvent events[kTimelineEvents];
    int32_t eventCount = 0;        // entries in use: kTimelineEvents after init
    int32_t currentIndex = -1;     // index matched by the latest query that matched
    int32_t lastMatchedIndex = 0;  // index of the last event that matched any query
};

extern DemoTimeline demoTimeline;
