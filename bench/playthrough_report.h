#pragma once
// What the playthrough found, slot by slot, and the text it prints: one line per slot of the
// running order (or the loading screen), then the floor, the load, the memory and the verdict.

#include <cstdint>
#include <string>
#include <vector>

// Median, 95th percentile (nearest rank) and maximum of a set of frame times, milliseconds.
struct FrameTimeSummary {
    double median = 0.0;
    double p95 = 0.0;
    double max = 0.0;
};
// All zero for no frames.
FrameTimeSummary summariseFrameTimes(std::vector<double> milliseconds);

// What became of a slot in the run.
enum class SlotOutcome {
    Played,      // its scene drew in at least one frame
    Absent,      // no scene exists for the slot yet
    NotReached,  // its scene exists but the run stopped (--until) before the slot started
    DidNotPlay,  // its scene exists and the running order ended without it drawing: a fault
};

// One slot of the running order (or the loading screen) over the run.
struct SlotRecord {
    std::string label;               // "slot 0 desert", "loading screen"
    bool exists = false;             // a scene object is in the slot
    std::vector<double> frameTimes;  // milliseconds, one per frame in which the scene drew
    double from = 0.0;               // seconds: clock at the start of its first frame
    double to = 0.0;                 // seconds: clock at the end of its last frame
    int glErrors = 0;                // errors pending after its frames, both contexts
    int stackFaults = 0;             // stacks whose depth its frames changed
    int blankChecks = 0;             // pictures read back that showed nothing
    int pictureChecks = 0;           // pictures read back
    bool started = false;            // its started flag was set during the run
};

SlotOutcome slotOutcome(const SlotRecord& record, bool runReachedTheEnd);

// "slot 0 desert: frames 1389, from 0.00 s to 23.15 s, median 30.1 ms, p95 33.0 ms, max 41.0 ms,
// gl errors 0, stack faults 0, blank checks 0/6" for a slot that played; "slot 1 faces video:
// absent", ": not reached" or ": did not play" otherwise.
std::string formatSlotLine(const SlotRecord& record, bool runReachedTheEnd);

// The whole run.
struct PlaythroughReport {
    SlotRecord loadingScreen;       // reported when it exists
    std::vector<SlotRecord> slots;  // running-order slots 0..9
    bool reachedTheEnd = false;     // slot 9 finished
    int64_t frames = 0;             // frames run after loading
    double floorMedian = 0.0;       // milliseconds
    double loadSeconds = 0.0;
    double peakMemoryMiB = 0.0;
    // GL errors and stack faults of the frames, each counted once (the slot lines count a frame's
    // findings against every slot that drew in it).
    int frameFaults = 0;
    std::vector<std::string> faults;  // faults outside the frames' findings, one line each
    // Where the slot lines' errors and stack faults happened (the first few), for the reader.
    std::vector<std::string> faultDetails;
};

// Every fault of the run: the frames' findings, the faults listed and each slot that did not
// play. Zero only for a clean run.
int faultCount(const PlaythroughReport& report);

// The printed report, lines ending in '\n': the loading screen, the slots, "fault: ..." lines
// (the listed faults, then where the frames' findings happened), "floor: median X ms",
// "load: X s", "peak memory: X MiB" and last "playthrough: N slots played, M frames, K faults".
std::string formatReport(const PlaythroughReport& report);
