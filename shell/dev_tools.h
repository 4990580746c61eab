#pragma once
// Developer tools: the title-bar status line, snapshots of the running order with the
// time-jump keys. Each runs only behind its build switch.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "scenes/frame_state.h"
#include "scenes/scene.h"

// The C runtime's 6-significant-digit format: like "%.6g", but a number without a decimal
// point keeps a trailing "." ("100." , "1.e+07").
std::string formatSignificant6(double value);

inline constexpr std::size_t kOverlayLength = 105;

// The 105-column status line: "X:" at 0, "Y:" at 20, "Z:" at 40, "Time:" at 60, "Fps:" at 80,
// "Aux:" at 100, values at 3, 23, 43, 64, 84 and 104. Values that do not fit are cut at the end
// of the line.
std::string buildOverlayLine(double x, double y, double z, double time, double fps, double aux);
// The status line for this frame, from the shell's state (the debug point while the left button
// is held, else the mouse values).
std::string currentOverlayLine(const FrameState& fs, double aux);

// The running order at one demo time: flags and local times of slots 0 to 8.
struct ScheduleSnapshot {
    std::vector<bool> started;
    std::vector<bool> finished;
    std::vector<double> localTimes;
    double time = 0.0;
};

inline constexpr int kSnapshotSlots = 9;
inline constexpr double kTimeJumpTimes[8] = {25, 146, 165, 200, 302, 265, 287, 293};

extern std::vector<ScheduleSnapshot> snapshotList;
extern ScheduleSnapshot currentSnapshot;

// Takes the running order of this frame into currentSnapshot and appends a copy to the list.
void recordSnapshot(const FrameState& fs, Scene* const* table, double demoTime,
                    std::vector<ScheduleSnapshot>* list);

// Text format: count; then per snapshot an empty line, the time, the number of values, and
// "localTime started finished " per value. Returns false when the file cannot be written.
bool saveSnapshots(const std::vector<ScheduleSnapshot>& list, const std::string& path);
// Reads the same format from `in` (a seekable stream, from its current position to its end); a
// short or malformed text leaves *list empty, sets *error (naming `name`) and returns false.
bool readSnapshots(std::istream& in, const std::string& name, std::vector<ScheduleSnapshot>* list,
                   std::string* error);
// Reads the file at `path` with readSnapshots; a missing, short or malformed file leaves *list
// empty, sets *error (naming the file) and returns false.
bool loadSnapshots(std::vector<ScheduleSnapshot>* list, const std::string& path,
                   std::string* error);
// Copies into *out the snapshot nearest to t (the first of equally near ones). An empty list
// leaves *out empty and returns false.
bool restoreNearestSnapshot(const std::vector<ScheduleSnapshot>& list, double t,
                            ScheduleSnapshot* out);

// The snapshot file and the timing log, as names in the developer data folder.
inline constexpr const char* kSnapshotFileName = "state.txt";
inline constexpr const char* kTimingLogName = "logs/Morvalent 2.log";
inline constexpr double kTimingLogSeconds = 300.0;

// Saves snapshotList to the snapshot file in the data folder; false when it cannot.
bool saveSnapshotList();
// Loads snapshotList from that file; a missing or malformed file leaves the list empty and says
// why on standard error.
void loadSnapshotList();

// For each digit key 0..7 held: restores the snapshot nearest its jump time, sets the flags of
// slots 0..8 and the local times of slots 0..7, and seeks the music to the jump time.
void handleTimeJumps(const std::function<bool(int digit)>& digitHeld,
                     const std::vector<ScheduleSnapshot>& list, FrameState* fs, Scene* const* table,
                     const std::function<void(int32_t)>& seekMusic);
