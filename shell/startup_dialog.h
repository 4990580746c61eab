#pragma once
// The start-up dialog's model: the resolution list, its labels and pre-selection, and what the
// viewer's choice sets. The view (platform/dialog.h) only shows it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ShellState;

using ModeSize = std::pair<int32_t, int32_t>;  // (width, height), pixels

// The size used when no dialog is shown, and when the dialog offers nothing to choose.
inline constexpr ModeSize kDefaultWindowSize = {896, 503};

// A mode the dialog offers: landscape or square, neither side above 2047, aspect at most 1.8.
bool acceptableMode(int32_t width, int32_t height);

// Refills *modes from the sizes the screen reports (in that order): each acceptable size once,
// in the order of its first report; colour depth and refresh rate are ignored.
void enumerateDisplayModes(std::vector<ModeSize>* modes, const std::vector<ModeSize>& reported);

// " 1680 x 1050  (16:10)", " 1280 x 720  (16:9)", or " 1280 x 1024  (4:3)" for every other ratio.
std::string modeLabel(int32_t width, int32_t height);

// The entry selected when the dialog opens: 1280 x 720 when offered, else 1024 x 768, else the
// first; -1 for an empty list.
int preselectedMode(const std::vector<ModeSize>& modes);

// The check boxes and the chosen entry when the viewer presses OK.
struct DialogChoice {
    int selected = -1;  // index into the mode list; out of range means no selection
    bool music = true;
    bool windowed = false;
    bool widescreen = true;
};

// What OK sets: musicEnabled, fullscreen, widescreen, and the window and render sizes. With
// widescreen on the picture is width × (int)(width × 0.5625); a window then takes that shape,
// while full screen keeps the mode's size. A choice outside the list falls back to the
// pre-selected entry, and an empty list to kDefaultWindowSize, so the size is never 0 x 0.
void applyDialogChoice(const DialogChoice& choice, const std::vector<ModeSize>& modes,
                       ShellState* state);

// The sizes when no dialog is shown: window and picture both `size`.
void applyFixedSize(ModeSize size, ShellState* state);
