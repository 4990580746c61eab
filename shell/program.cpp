/*
 * Runs the program from command line to exit code. runProgram parses the switches, lays the
 * release-mode defaults under the command line's own settings, starts video, builds the
 * display-mode list, then runs the start-up dialog or takes a fixed size. After that it opens the
 * window and hands over to runMessageLoop. Once video has started, every later return stops it
 * again. runDialog builds the dialog's view from shellState and the command line and writes the
 * choice back into shellState.
 */
#include "shell/program.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/asset_files.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/engine_context.h"
#include "shell/command_line.h"
#include "shell/demo_window.h"
#include "shell/frame_driver.h"
#include "shell/shell_services.h"
#include "shell/shell_state.h"
#include "shell/startup_dialog.h"

namespace {

// The splash path is resolved against the asset root that runProgram may have set before the
// dialog runs.
constexpr const char* kSplashImage = "textures/splash.jpg";

// Shows the start-up dialog (or takes its defaults where it cannot be shown or nobody can
// answer). Returns false on Cancel.
bool runDialog(const CommandLine& line) {
    ShellState& s = shellState;
    StartupDialogView view;
    view.title = kDemoWindowTitle;
    // The labels are built only while fillModeList is set; it is then cleared, so a later call
    // shows an empty list.
    if (s.fillModeList) {
        for (const auto& [w, h] : s.displayModes) view.labels.push_back(modeLabel(w, h));
        s.fillModeList = 0;
    }
    // A size given on the command line overrides the preselection; if modes repeat, the last match
    // wins.
    view.selected = preselectedMode(s.displayModes);
    if (line.size) {
        for (std::size_t i = 0; i < s.displayModes.size(); ++i) {
            if (s.displayModes[i] == *line.size) view.selected = static_cast<int>(i);
        }
    }
    // When the command line is silent, the defaults are music on, windowed off and widescreen on.
    view.music = line.musicEnabled.value_or(1) != 0;
    view.windowed = line.windowed.value_or(0) != 0;
    view.widescreen = line.widescreen.value_or(1) != 0;
    std::string ignored;
    // A failed resolve is ignored; the path is used as returned.
    const std::filesystem::path splash = resolveAssetPath(kSplashImage, &ignored);
    view.splashImagePath = splash.string();

    // The choice starts from the view, so a non-interactive run, or a dialog that cannot be shown,
    // uses exactly these defaults.
    StartupDialogChoice choice{view.selected, view.music, view.windowed, view.widescreen};
    if (!nonInteractive()) {
        // On Cancel it returns before anything is written to shellState.
        switch (runStartupDialog(view, &choice)) {
            case DialogResult::Ok:
                break;
            case DialogResult::Cancel:
                return false;
            case DialogResult::Unavailable:
                std::fprintf(stderr,
                             "morvalent: the start-up dialog cannot be shown; using its "
                             "defaults\n");
                break;
        }
    }
    applyDialogChoice(
        DialogChoice{choice.selected, choice.music, choice.windowed, choice.widescreen},
        s.displayModes, &s);
    return true;
}

}  // namespace

int runMessageLoop(FrameServices& services, WindowProcHooks& hooks, double runSeconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    bool escapeSent = false;
    for (;;) {
        WindowEvent event;
        // Waiting events are all drained first; an idle pass runs only when none is left.
        if (pollWindowEvent(&event)) {
            // Quit ends the loop and is never passed to the window handling.
            if (event.message == WindowMessage::Quit) break;
            demoWindowProc(event, hooks);
            continue;
        }
        // With runSeconds 10, the first idle moment after 10 s delivers one Escape, which starts
        // the fade-out; escapeSent keeps it from repeating.
        if (runSeconds > 0.0 && !escapeSent &&
            std::chrono::duration<double>(Clock::now() - start).count() >= runSeconds) {
            WindowEvent escape;
            escape.message = WindowMessage::KeyDown;
            escape.key = keys::kEscape;
            demoWindowProc(escape, hooks);
            escapeSent = true;
        }
        idlePass(services, &engineContext);
    }
    // The window is closed here; stopping video is left to the caller.
    closeDemoWindow();
    return 0;
}

int runProgram(int argc, const char* const* argv) {
    CommandLine line;
    std::string error;
    switch (parseCommandLine(argc, argv, &line, &error)) {
        case ParseResult::Help:
            std::fputs(usageText().c_str(), stdout);
            return 0;
        case ParseResult::Error:
            std::fprintf(stderr, "morvalent: %s (see --help)\n", error.c_str());
            return 2;
        case ParseResult::Run:
            break;
    }
    // Set before the dialog runs, so the dialog is skipped in favour of its defaults.
    if (line.nonInteractive) setNonInteractive(true);
    // The folder is checked and set before any asset path is resolved, the dialog's splash among
    // them.
    if (line.assetFolder) {
        std::error_code ec;
        if (!std::filesystem::is_directory(*line.assetFolder, ec)) {
            std::fprintf(stderr, "morvalent: --assets: '%s' is not a folder\n",
                         line.assetFolder->c_str());
            return 2;
        }
        setAssetRoot(*line.assetFolder);
    }

    ShellState& s = shellState;
    // Release-mode defaults are applied first, and applyCommandLine runs after them, so whatever
    // it sets wins.
    if (line.releaseMode) s.releaseMode = *line.releaseMode;
    if (s.releaseMode) {
        s.showStartupDialog = 1;
        s.fadeSpeed = static_cast<double>(0.8f);
        s.musicEnabled = 1;
        s.scenePreviewMode = 1;
        s.musicSync = 1;
    }
    applyCommandLine(line, &s);

    std::string videoError;
    // Without a display the program ends with code 1.
    if (!startVideo(&videoError)) {
        std::fprintf(stderr, "morvalent: no display to open (is DISPLAY set?): %s\n",
                     videoError.c_str());
        return 1;
    }

    std::vector<ModeSize> reported;
    // Reported modes are turned into (width, height) pairs before enumerateDisplayModes builds the
    // list.
    for (const DisplayMode& m : reportedDisplayModes()) reported.emplace_back(m.width, m.height);
    enumerateDisplayModes(&s.displayModes, reported);

    if (s.showStartupDialog) {
        if (!runDialog(line)) {
            // Cancel still stops video and ends with code 0.
            stopVideo();
            return 0;
        }
    } else if (!line.size) {
        // Without the dialog and without a command-line size, the default window size is used.
        applyFixedSize(kDefaultWindowSize, &s);
    }

    if (!openDemoWindow(kDemoWindowTitle, s.windowWidth, s.windowHeight, 32, s.fullscreen != 0)) {
        stopVideo();
        return 1;
    }
    ShellServices services;
    ShellWindowHooks hooks;
    // When no run time is given, it is 0, so Escape is never sent automatically.
    const int code = runMessageLoop(services, hooks, line.runSeconds.value_or(0.0));
    stopVideo();
    return code;
}
