#pragma once
// The whole-demo playthrough: the program's window and pbuffer, its real loading sequence, then
// the running order through the frame driver on a scripted clock with the music off, every frame
// checked and timed.

#include <optional>
#include <string>

#include "bench/playthrough_report.h"

struct SceneFactories;

struct PlaythroughOptions {
    int width = 896;  // window and picture, pixels
    int height = 503;
    std::string assetFolder;      // empty: the working folder
    double step = 1.0 / 60.0;     // demo seconds per frame
    std::optional<double> until;  // stop once this many demo seconds have passed
    std::string pictureFolder;    // when set, every picture read back is written there as PNG
    int floorFrames = 60;         // frames the floor is measured over
};

// Demo seconds after which a running order that has not ended counts as stalled (without
// --until): longer than the whole demo.
inline constexpr double kStalledAfter = 900.0;

// First picture check of a slot after it starts, and the spacing of the rest (demo seconds).
inline constexpr double kFirstPictureCheck = 2.0;
inline constexpr double kPictureCheckSpacing = 4.0;

// The slots' names in the report lines ("slot 0 desert").
inline constexpr const char* kSlotNames[10] = {
    "desert",      "faces video",     "mask and hand", "liquid plants", "statue and heart",
    "bath mirror", "tunnel and lamp", "photographs",   "moonlit water", "water drop",
};

// Runs the playthrough with the scenes of `factories` (the program's own in the program) and
// returns what it found. The run uses the shell's single instances, so it happens once per
// process. A set-up failure (no display, no window) is a fault of the report. A fatal error inside
// the program (a missing asset) ends the process with code 1 after printing what was found.
PlaythroughReport runPlaythrough(const PlaythroughOptions& options,
                                 const SceneFactories& factories);

// The exit status of a run: 0 only when it found no fault.
int playthroughExitStatus(const PlaythroughReport& report);
