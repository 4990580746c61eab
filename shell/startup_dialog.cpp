/*
 * Filters the sizes the screen reports into the dialog's mode list, labels each entry by aspect
 * ratio, picks the entry selected when the dialog opens, and turns the viewer's OK into ShellState
 * flags and sizes. The list from enumerateDisplayModes must be the same one passed to
 * preselectedMode and applyDialogChoice, because choice.selected is an index into it.
 */
#include "shell/startup_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shell/shell_state.h"

bool acceptableMode(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return false;
    const double w = width, h = height;
    // For example, 1920 x 1080 (ratio 1.78) passes, 2560 x 1440 fails the 2047 cap, and 1080 x
    // 1920 fails because it is portrait.
    return w / h <= 1.8 && h / w <= 1.8 && width <= 2047 && height <= 2047 && height <= width;
}

void enumerateDisplayModes(std::vector<ModeSize>* modes, const std::vector<ModeSize>& reported) {
    modes->clear();
    for (const ModeSize& mode : reported) {
        // A linear search keeps only the first report of each size.
        if (std::find(modes->begin(), modes->end(), mode) != modes->end()) continue;
        if (acceptableMode(mode.first, mode.second)) modes->push_back(mode);
    }
}

std::string modeLabel(int32_t width, int32_t height) {
    // A zero height gives ratio 0, which falls through to the 4:3 label.
    const double ratio = height != 0 ? static_cast<double>(width) / height : 0.0;
    const char* format = " %d x %d  (4:3)";
    // The tolerance of 0.01 lets 1366 x 768 (1.7786) count as 16:9, while 1280 x 1024 (1.25) keeps
    // the 4:3 label.
    if (std::fabs(ratio - 1.6) < 0.01) {
        format = " %d x %d  (16:10)";
    } else if (std::fabs(ratio - 1.7777777777777777) < 0.01) {
        format = " %d x %d  (16:9)";
    }
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<int>(width), static_cast<int>(height));
    return text;
}

int preselectedMode(const std::vector<ModeSize>& modes) {
    if (modes.empty()) return -1;
    const auto find = [&](ModeSize size) {
        const auto it = std::find(modes.begin(), modes.end(), size);
        return it == modes.end() ? -1 : static_cast<int>(it - modes.begin());
    };
    if (const int wide = find({1280, 720}); wide >= 0) return wide;
    if (const int classic = find({1024, 768}); classic >= 0) return classic;
    return 0;
}

void applyDialogChoice(const DialogChoice& choice, const std::vector<ModeSize>& modes,
                       ShellState* state) {
    state->musicEnabled = choice.music ? 1 : 0;
    state->fullscreen = choice.windowed ? 0 : 1;
    state->widescreen = choice.widescreen ? 1 : 0;

    ModeSize size = kDefaultWindowSize;
    const int count = static_cast<int>(modes.size());
    if (choice.selected >= 0 && choice.selected < count) {
        size = modes[static_cast<std::size_t>(choice.selected)];
    } else if (count > 0) {
        // count > 0 here, so preselectedMode returns a valid index and never -1.
        size = modes[static_cast<std::size_t>(preselectedMode(modes))];
    }
    const auto [w, h] = size;
    state->windowWidth = w;
    state->windowHeight = h;
    state->renderWidth = w;
    state->renderHeight = h;
    if (state->widescreen) {
        // The result is truncated: 1280 gives 720 and 1366 gives 768 (from 768.375). The max keeps
        // the height at least 1 for tiny widths.
        state->renderHeight = std::max(1, static_cast<int32_t>(w * 0.5625));
        // Full screen keeps the mode's window height and only shrinks the rendered picture.
        if (!state->fullscreen) state->windowHeight = state->renderHeight;
    }
}

void applyFixedSize(ModeSize size, ShellState* state) {
    state->windowWidth = state->renderWidth = size.first;
    state->windowHeight = state->renderHeight = size.second;
}
