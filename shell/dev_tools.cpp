/*
 * Builds the developer status line and keeps snapshots of the running order. formatSignificant6
 * formats each number for buildOverlayLine, and currentOverlayLine feeds that from shellState and
 * the frame state. recordSnapshot fills the shared currentSnapshot and appends a copy to a list.
 * saveSnapshots writes a list as text, and readSnapshots parses it back with bounds checks;
 * saveSnapshotList and loadSnapshotList connect the global snapshotList to the file in the data
 * folder. handleTimeJumps reuses currentSnapshot as scratch: for a held digit it writes the
 * nearest snapshot back into the flags and scene clocks and seeks the music, so snapshots must be
 * recorded or loaded before a jump has anything to restore.
 */
#include "shell/dev_tools.h"

#include "platform/asset_files.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <locale>

// The list that is recorded while running and that is saved to or loaded from the data folder.
std::vector<ScheduleSnapshot> snapshotList;
// Shared scratch: recordSnapshot and handleTimeJumps both overwrite it, so it holds only the last
// snapshot taken or restored.
ScheduleSnapshot currentSnapshot;

std::string formatSignificant6(double value) {
    char buffer[64];
    // "%.6g" keeps at most 6 significant digits and drops trailing zeros and a bare point, e.g.
    // 100.0 gives "100" and 1e7 gives "1e+07".
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    std::string text = buffer;
    // inf and nan are returned without an added point.
    if (!std::isfinite(value)) return text;
    const std::size_t exponent = text.find('e');
    const std::string mantissa = text.substr(0, exponent);
    // The point goes before any exponent: "1e+07" has mantissa "1", so "." is inserted at index 1
    // and gives "1.e+07"; "100" has no 'e', so "." is appended; "2.5" is left alone.
    if (mantissa.find('.') == std::string::npos) {
        text.insert(exponent == std::string::npos ? text.size() : exponent, ".");
    }
    return text;
}

std::string buildOverlayLine(double x, double y, double z, double time, double fps, double aux) {
    std::string line(kOverlayLength, ' ');
    // Overwrites characters starting at column and cuts the text at the end of the line; replace
    // swaps n characters for n, so the line stays kOverlayLength long.
    auto put = [&line](std::size_t column, const std::string& text) {
        if (column >= line.size()) return;
        const std::size_t n = std::min(text.size(), line.size() - column);
        line.replace(column, n, text, 0, n);
    };
    put(0, "X:");
    put(20, "Y:");
    put(40, "Z:");
    put(60, "Time:");
    put(80, "Fps:");
    put(100, "Aux:");
    put(3, formatSignificant6(x));
    put(23, formatSignificant6(y));
    put(43, formatSignificant6(z));
    put(64, formatSignificant6(time));
    put(84, formatSignificant6(fps));
    // At column 104 only one character fits, so the aux value shows just its first character, e.g.
    // "0.5" becomes "0".
    put(104, formatSignificant6(aux));
    return line;
}

std::string currentOverlayLine(const FrameState& fs, double aux) {
    const ShellState& s = shellState;
    // The average rate over the whole run: frame count over accumulated frame time, held at 0.01 s
    // or more so early frames never divide by zero; 120 frames in 2.0 s give 60.
    const double fps = s.frameNumber / std::max(s.frameTimeTotal, 0.01);
    if (s.leftButtonDown) {
        return buildOverlayLine(fs.debugPoint[0], fs.debugPoint[1], fs.debugPoint[2], s.demoTime,
                                fps, aux);
    }
    return buildOverlayLine(fs.debugX, fs.debugY, fs.wheel, s.demoTime, fps, aux);
}

void recordSnapshot(const FrameState& fs, Scene* const* table, double demoTime,
                    std::vector<ScheduleSnapshot>* list) {
    currentSnapshot.time = demoTime;
    currentSnapshot.started.clear();
    currentSnapshot.finished.clear();
    currentSnapshot.localTimes.clear();
    // Each vector gets exactly kSnapshotSlots entries, so table and the flag arrays need at least
    // 9 slots; an empty table slot records local time 0.
    for (int i = 0; i < kSnapshotSlots; ++i) {
        currentSnapshot.started.push_back(fs.started[i] != 0);
        currentSnapshot.finished.push_back(fs.finished[i] != 0);
        currentSnapshot.localTimes.push_back(table[i] ? table[i]->localTime : 0.0);
    }
    // A copy is appended, and currentSnapshot keeps this frame's values.
    list->push_back(currentSnapshot);
}

bool saveSnapshots(const std::vector<ScheduleSnapshot>& list, const std::string& path) {
    std::ofstream out(path, std::ios::trunc);
    // The classic locale writes "." as the decimal point with no digit grouping; readSnapshots
    // imbues the same locale so it can parse the numbers back.
    out.imbue(std::locale::classic());
    if (!out) return false;
    out << list.size() << "\n";
    for (const ScheduleSnapshot& s : list) {
        out << "\n\n" << s.time << "\n" << s.localTimes.size() << "\n";
        for (std::size_t i = 0; i < s.localTimes.size(); ++i) {
            // A flag vector shorter than localTimes writes 0 there, so each value always has three
            // fields.
            const bool started = i < s.started.size() && s.started[i];
            const bool finished = i < s.finished.size() && s.finished[i];
            out << s.localTimes[i] << " " << int(started) << " " << int(finished) << " ";
        }
    }
    // The stream's state accumulates failures, so this is true only if every write succeeded.
    return bool(out);
}

bool readSnapshots(std::istream& in, const std::string& name, std::vector<ScheduleSnapshot>* list,
                   std::string* error) {
    list->clear();
    // Every failure empties *list, so a partial read never leaves half-loaded data; error may be
    // null.
    auto fail = [&](const std::string& why) {
        list->clear();
        if (error) *error = "\"" + name + "\": " + why;
        return false;
    };
    in.imbue(std::locale::classic());
    // Bounds keep a hostile count from reserving unbounded memory: a snapshot needs at least a
    // few bytes in the file, so the count can never exceed the file size.
    const std::streampos start = in.tellg();
    // Measures the bytes from the current position to the end and then returns there; a stream
    // that cannot seek fails the check below.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg() - start;
    in.seekg(start);
    if (!in || size < 0) return fail("cannot read the snapshot file");
    long long count = -1;
    if (!(in >> count) || count < 0 || count > size) return fail("bad snapshot count");
    // Parsed into a local vector that replaces *list only after every snapshot has been read.
    std::vector<ScheduleSnapshot> loaded;
    for (long long n = 0; n < count; ++n) {
        ScheduleSnapshot s;
        long long values = -1;
        if (!(in >> s.time) || !std::isfinite(s.time)) return fail("bad snapshot time");
        // The same byte bound limits each snapshot's value count.
        if (!(in >> values) || values < 0 || values > size) return fail("bad value count");
        for (long long i = 0; i < values; ++i) {
            double local = 0.0;
            int started = -1, finished = -1;
            // Flags must be exactly 0 or 1; e.g. "0.5 2 0" fails on the 2.
            if (!(in >> local >> started >> finished) || !std::isfinite(local) ||
                (started != 0 && started != 1) || (finished != 0 && finished != 1))
                return fail("short or malformed snapshot values");
            s.localTimes.push_back(local);
            s.started.push_back(started == 1);
            s.finished.push_back(finished == 1);
        }
        loaded.push_back(std::move(s));
    }
    *list = std::move(loaded);
    return true;
}

bool loadSnapshots(std::vector<ScheduleSnapshot>* list, const std::string& path,
                   std::string* error) {
    std::ifstream in(path);
    if (!in) {
        list->clear();
        if (error) *error = "\"" + path + "\": cannot open the snapshot file";
        return false;
    }
    return readSnapshots(in, path, list, error);
}

bool restoreNearestSnapshot(const std::vector<ScheduleSnapshot>& list, double t,
                            ScheduleSnapshot* out) {
    *out = ScheduleSnapshot{};
    double best = 1e14;
    const ScheduleSnapshot* nearest = nullptr;
    for (const ScheduleSnapshot& s : list) {
        const double distance = std::fabs(s.time - t);
        // The strict < keeps the first of equally near snapshots: for t = 25, snapshots at 20 and
        // 30 give 20.
        if (distance < best) {
            best = distance;
            nearest = &s;
        }
    }
    if (!nearest) return false;
    *out = *nearest;
    return true;
}

void handleTimeJumps(const std::function<bool(int digit)>& digitHeld,
                     const std::vector<ScheduleSnapshot>& list, FrameState* fs, Scene* const* table,
                     const std::function<void(int32_t)>& seekMusic) {
    // Digits are handled in turn, so with several held, the highest one sets the final flags and
    // the last music seek.
    for (int digit = 0; digit < 8; ++digit) {
        if (!digitHeld(digit)) continue;
        if (!restoreNearestSnapshot(list, kTimeJumpTimes[digit], &currentSnapshot)) continue;
        // An alias of the global that restoreNearestSnapshot has just filled.
        const ScheduleSnapshot& s = currentSnapshot;
        for (int k = 0; k < kSnapshotSlots; ++k) {
            // Slots beyond a snapshot's vectors keep their current flags.
            if (k < int(s.started.size())) fs->started[k] = s.started[k] ? 1 : 0;
            if (k < int(s.finished.size())) fs->finished[k] = s.finished[k] ? 1 : 0;
            // Slot 8 keeps its own clock.
            if (k < 8 && k < int(s.localTimes.size()) && table[k])
                table[k]->localTime = s.localTimes[k];
        }
        // The music moves to the jump time itself, not to the snapshot's time, at 44100 sample
        // frames per second: 25 s gives frame 1102500.
        seekMusic(static_cast<int32_t>(kTimeJumpTimes[digit] * 44100.0));
    }
}

bool saveSnapshotList() {
    const std::filesystem::path path = dataFilePath(kSnapshotFileName);
    // An empty path counts as failure, and nothing is written.
    return !path.empty() && saveSnapshots(snapshotList, path.string());
}

void loadSnapshotList() {
    const std::filesystem::path path = dataFilePath(kSnapshotFileName);
    std::string error;
    // An empty path skips reading and leaves snapshotList unchanged; a failed read has already
    // emptied it.
    if (path.empty() || !loadSnapshots(&snapshotList, path.string(), &error)) {
        std::fprintf(stderr, "morvalent: snapshots not loaded: %s\n", error.c_str());
    }
}
