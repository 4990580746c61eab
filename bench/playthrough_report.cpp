/*
 * Turns a playthrough's records into the printed report. Each slot's outcome is classified from
 * whether it exists, recorded frame times and was started. Frame times are summarised as median,
 * 95th percentile and maximum. faultCount adds frame faults, listed faults and slots that did not
 * play. formatReport writes the loading screen first when it exists, then one line per slot, the
 * fault lines and the totals.
 */
#include "bench/playthrough_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Output longer than 255 characters is cut to fit the buffer, and an encoding error yields an
// empty string.
std::string printed(const char* format, auto... values) {
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, format, values...);
    return n < 0 ? std::string()
                 : std::string(buffer, std::min<size_t>(size_t(n), sizeof buffer - 1));
}

}  // namespace

// The vector is taken by value, so sorting leaves the caller's record unchanged.
FrameTimeSummary summariseFrameTimes(std::vector<double> ms) {
    FrameTimeSummary s;
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    // For example, [1, 2, 3, 4] gives 2.5.
    s.median = n % 2 == 1 ? ms[n / 2] : 0.5 * (ms[n / 2 - 1] + ms[n / 2]);
    // Nearest rank: the smallest value at or above 95% of the frames.
    const size_t rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(n)));
    s.p95 = ms[std::clamp<size_t>(rank, 1, n) - 1];
    s.max = ms.back();
    return s;
}

SlotOutcome slotOutcome(const SlotRecord& record, bool runReachedTheEnd) {
    // The order matters: recorded frames mean Played even without the started flag. A slot that
    // never started counts as NotReached only when the run stopped early; otherwise it is
    // DidNotPlay.
    if (!record.exists) return SlotOutcome::Absent;
    if (!record.frameTimes.empty()) return SlotOutcome::Played;
    if (!record.started && !runReachedTheEnd) return SlotOutcome::NotReached;
    return SlotOutcome::DidNotPlay;
}

std::string formatSlotLine(const SlotRecord& r, bool runReachedTheEnd) {
    switch (slotOutcome(r, runReachedTheEnd)) {
        case SlotOutcome::Absent:
            return r.label + ": absent\n";
        case SlotOutcome::NotReached:
            return r.label + ": not reached\n";
        case SlotOutcome::DidNotPlay:
            return r.label + ": did not play\n";
        case SlotOutcome::Played:
            break;
    }
    const FrameTimeSummary t = summariseFrameTimes(r.frameTimes);
    return r.label +
           printed(
               ": frames %zu, from %.2f s to %.2f s, median %.1f ms, p95 %.1f ms, max %.1f ms, "
               "gl errors %d, stack faults %d, blank checks %d/%d\n",
               r.frameTimes.size(), r.from, r.to, t.median, t.p95, t.max, r.glErrors, r.stackFaults,
               r.blankChecks, r.pictureChecks);
}

int faultCount(const PlaythroughReport& report) {
    int faults = report.frameFaults + static_cast<int>(report.faults.size());
    for (const SlotRecord& r : report.slots) {
        if (slotOutcome(r, report.reachedTheEnd) == SlotOutcome::DidNotPlay) faults += 1;
    }
    // The loading screen is judged as if the run ended, so it is never NotReached; when it exists
    // but recorded no frames, it counts as one fault.
    if (slotOutcome(report.loadingScreen, true) == SlotOutcome::DidNotPlay) faults += 1;
    return faults;
}

std::string formatReport(const PlaythroughReport& report) {
    std::string text;
    // A loading screen that does not exist gets no line at all, rather than an "absent" line.
    if (report.loadingScreen.exists) text += formatSlotLine(report.loadingScreen, true);
    int played = 0;
    for (const SlotRecord& r : report.slots) {
        text += formatSlotLine(r, report.reachedTheEnd);
        if (slotOutcome(r, report.reachedTheEnd) == SlotOutcome::Played) ++played;
    }
    for (const std::string& fault : report.faults) text += "fault: " + fault + "\n";
    for (const std::string& detail : report.faultDetails) text += "fault: " + detail + "\n";
    text += printed("floor: median %.1f ms\n", report.floorMedian);
    text += printed("load: %.2f s\n", report.loadSeconds);
    text += printed("peak memory: %.0f MiB\n", report.peakMemoryMiB);
    text += printed("playthrough: %d slots played, %lld frames, %d faults\n", played,
                    static_cast<long long>(report.frames), faultCount(report));
    return text;
}
