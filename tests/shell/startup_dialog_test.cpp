/*
 * Tests the startup dialog's model functions without opening a window. They filter the display
 * modes reported by the system into the list the dialog offers, label each mode with its aspect,
 * and pick the entry to pre-select. They also turn a dialog choice, or a fixed size given without
 * a dialog, into ShellState switches and window and render sizes. Each test walks a table of cases
 * and names the failing case in its message.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/shell_state.h"
#include "shell/startup_dialog.h"

namespace {

using Modes = std::vector<ModeSize>;

// reported is the raw input to enumerateDisplayModes; offered is the exact list, in order, that
// must remain afterwards.
struct FilterCase {
    const char* name;
    Modes reported;
    Modes offered;
};

TEST(StartupDialogModel, ModeListFiltersAndDeduplicates) {
    // The table fixes these rules: duplicates are dropped and the first report's order is kept;
    // portrait and zero or negative sizes are dropped; sides up to 2047 are kept; a
    // width-to-height ratio up to exactly 1.8 is kept (1800x1000 stays, 1801x1000 goes).
    const FilterCase cases[] = {
        {"one size at three depths", {{640, 480}, {640, 480}, {640, 480}}, {{640, 480}}},
        {"order of first report",
         {{1024, 768}, {800, 600}, {1024, 768}, {640, 480}},
         {{1024, 768}, {800, 600}, {640, 480}}},
        {"portrait never", {{768, 1024}, {600, 800}}, {}},
        {"square kept", {{1024, 1024}}, {{1024, 1024}}},
        {"side above 2047 never", {{2048, 1152}, {2560, 1440}, {2047, 1152}}, {{2047, 1152}}},
        {"ratio exactly 1.8 kept, above not", {{1800, 1000}, {1801, 1000}}, {{1800, 1000}}},
        {"degenerate sizes never", {{0, 0}, {640, 0}, {-640, 480}}, {}},
        {"nothing reported", {}, {}},
    };
    for (const FilterCase& c : cases) {
        Modes modes = {{1, 1}};  // refilled, not appended to
        enumerateDisplayModes(&modes, c.reported);
        EXPECT_EQ(modes, c.offered) << c.name;
    }
}

// Labels are compared as whole strings, including the leading space and the two spaces before the
// aspect. 1024x1024 and 1400x900 are both expected as 4:3.
TEST(StartupDialogModel, LabelsNameTheAspect) {
    const struct {
        int w, h;
        const char* label;
    } cases[] = {
        {640, 480, " 640 x 480  (4:3)"},       {1280, 1024, " 1280 x 1024  (4:3)"},
        {1680, 1050, " 1680 x 1050  (16:10)"}, {1440, 900, " 1440 x 900  (16:10)"},
        {1280, 720, " 1280 x 720  (16:9)"},    {1360, 768, " 1360 x 768  (16:9)"},
        {1366, 768, " 1366 x 768  (16:9)"},    {1280, 960, " 1280 x 960  (4:3)"},
        {1024, 1024, " 1024 x 1024  (4:3)"},   {1400, 900, " 1400 x 900  (4:3)"},
    };
    for (const auto& c : cases) EXPECT_EQ(modeLabel(c.w, c.h), c.label);
}

// For these lists, a 1280x720 entry is chosen wherever it stands; otherwise 1024x768 is chosen
// when present; otherwise index 0. An empty list gives -1.
TEST(StartupDialogModel, PreSelection) {
    const struct {
        Modes modes;
        int selected;
    } cases
        [] =
            {
                {{{800, 600}, {1024, 768}, {1280, 720}}, 2},
                {{{1280, 720}, {1024, 768}}, 0},  // the wide mode wins also as the first entry
                {{{800, 600}, {1024, 768}, {1280, 1024}}, 1},
                {{{800, 600}, {1280, 1024}}, 0},
                {{}, -1},
            };
    for (const auto& c : cases) EXPECT_EQ(preselectedMode(c.modes), c.selected);
}

struct OkCase {
    const char* name;
    Modes modes;
    DialogChoice choice;
    uint8_t music, fullscreen, widescreen;
    int windowW, windowH, renderW, renderH;
};

TEST(StartupDialogModel, OkSetsSwitchesAndSizes) {
    const Modes modes = {{1024, 768}, {1280, 1024}, {1366, 768}, {1000, 800}};
    // With widescreen, full screen keeps the mode as the window and cuts only the render height.
    // For example, 1000x800 gives 1000*9/16 = 562.5, truncated to 562. A selection of -1 or 4
    // falls back to 1024x768 here, and an empty list gives 896x503, or 896x504 as a widescreen
    // window.
    const OkCase cases[] = {
        {"widescreen windowed takes the 16:9 shape",
         modes,
         {1, true, true, true},
         1,
         0,
         1,
         1280,
         720,
         1280,
         720},
        {"widescreen full screen keeps the mode",
         modes,
         {1, true, false, true},
         1,
         1,
         1,
         1280,
         1024,
         1280,
         720},
        {"no widescreen", modes, {0, false, true, false}, 0, 0, 0, 1024, 768, 1024, 768},
        {"height truncated", modes, {2, true, true, true}, 1, 0, 1, 1366, 768, 1366, 768},
        {"height truncated (1000)", modes, {3, true, false, true}, 1, 1, 1, 1000, 800, 1000, 562},
        {"no selection: pre-selected entry",
         modes,
         {-1, true, true, false},
         1,
         0,
         0,
         1024,
         768,
         1024,
         768},
        {"selection past the end: pre-selected entry",
         modes,
         {4, true, true, false},
         1,
         0,
         0,
         1024,
         768,
         1024,
         768},
        {"empty list: default size", {}, {0, false, true, false}, 0, 0, 0, 896, 503, 896, 503},
        {"empty list, widescreen window", {}, {-1, false, true, true}, 0, 0, 1, 896, 504, 896, 504},
    };
    for (const OkCase& c : cases) {
        // A fresh ShellState for each case keeps values from leaking between cases.
        ShellState state;
        applyDialogChoice(c.choice, c.modes, &state);
        EXPECT_EQ(state.musicEnabled, c.music) << c.name;
        EXPECT_EQ(state.fullscreen, c.fullscreen) << c.name;
        EXPECT_EQ(state.widescreen, c.widescreen) << c.name;
        EXPECT_EQ(state.windowWidth, c.windowW) << c.name;
        EXPECT_EQ(state.windowHeight, c.windowH) << c.name;
        EXPECT_EQ(state.renderWidth, c.renderW) << c.name;
        EXPECT_EQ(state.renderHeight, c.renderH) << c.name;
    }
}

// The fixed default size sets the same 896x503 window and render sizes as the empty-list dialog
// case without widescreen.
TEST(StartupDialogModel, FixedSizeWithoutDialog) {
    ShellState state;
    applyFixedSize(kDefaultWindowSize, &state);
    EXPECT_EQ(state.windowWidth, 896);
    EXPECT_EQ(state.windowHeight, 503);
    EXPECT_EQ(state.renderWidth, 896);
    EXPECT_EQ(state.renderHeight, 503);
}

}  // namespace
