/*
 * Holds a fixed table of 31 timed events, which init copies into the global demoTimeline.
 * currentEvent then scans the whole table on every query.
 */
#include "shell/timeline.h"

DemoTimeline demoTimeline;

namespace {

// Start, end and id of every event, in table order. Order matters where entries overlap.
constexpr TimelineEvent kEventTable[kTimelineEvents] = {
    {80.0, 85.14, 1},       {85.14, 92.85, 2},      {92.85, 98.0, 3},       {104.94, 105.01, 4},
    {105.01, 105.134, 5},   {0.0, 80.0, 9},         {226.281, 227.281, 1},  {246.86, 250.282, 2},
    {227.281, 229.715, 3},  {274.329, 274.765, 21}, {274.765, 275.07, 21},  {275.07, 275.402, 21},
    {275.402, 276.031, 21}, {276.031, 276.356, 21}, {276.356, 276.688, 21}, {276.688, 277.752, 21},
    {277.752, 277.965, 21}, {277.965, 278.289, 21}, {278.289, 278.595, 21}, {278.595, 279.438, 21},
    {279.438, 280.102, 21}, {280.102, 280.741, 21}, {280.741, 281.178, 21}, {281.741, 291.178, 21},
    {267.442, 267.755, 21}, {267.775, 268.073, 21}, {268.073, 268.5, 21},   {268.5, 269.141, 21},
    {269.141, 274.329, 21}, {270.858, 271.07, 21},  {271.402, 271.713, 21},
};

}  // namespace

void DemoTimeline::init() {
    // init must run before currentEvent: until then eventCount is 0, so every query returns 0.
    for (int i = 0; i < kTimelineEvents; ++i) events[i] = kEventTable[i];
    eventCount = kTimelineEvents;
    currentIndex = -1;
}

int32_t DemoTimeline::currentEvent(double t) {
    int32_t matched = -1;
    for (int32_t i = 0; i < eventCount; ++i) {
        // The scan does not stop at the first match, so later entries override earlier ones. At t
        // = 80.0 both index 0 (id 1) and index 5 (id 9) match, and id 9 wins. Both ends are
        // inclusive, so t = 85.14 yields id 2.
        if (events[i].start <= t && t <= events[i].end) matched = i;
    }
    // Without a match, currentIndex and lastMatchedIndex are left untouched.
    if (matched < 0) return 0;
    currentIndex = matched;
    lastMatchedIndex = matched;
    return events[matched].id;
}
