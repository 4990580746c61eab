#pragma once
// The command line: every start-up switch can be overridden, plus the asset folder, the
// non-interactive mode and a scripted Escape for unattended runs.

#include <cstdint>
#include <optional>
#include <string>

#include "shell/startup_dialog.h"

struct ShellState;

// Only what the command line names is set; everything else keeps the program's own value.
struct CommandLine {
    bool help = false;
    std::optional<uint8_t> releaseMode;
    std::optional<uint8_t> showStartupDialog;
    std::optional<uint8_t> musicEnabled;
    std::optional<uint8_t> musicSync;
    std::optional<uint8_t> windowed;
    std::optional<uint8_t> widescreen;
    std::optional<ModeSize> size;     // window and picture size, pixels
    std::optional<double> fadeSpeed;  // per second, > 0
    std::optional<int32_t> startPart;
    std::optional<int32_t> scenePreviewMode;
    std::optional<uint8_t> assetListEnabled;
    std::optional<uint8_t> snapshotRecording;
    std::optional<uint8_t> timeJumpKeys;
    std::optional<uint8_t> timingLogEnabled;
    std::optional<std::string> assetFolder;
    bool nonInteractive = false;
    std::optional<double> runSeconds;  // press Escape after this many seconds of frames
};

enum class ParseResult { Run, Help, Error };

// Parses argv[1..argc-1]. Options take their value as the next argument or after '='.
// Error: *error holds one line naming the offending argument.
ParseResult parseCommandLine(int argc, const char* const* argv, CommandLine* out,
                             std::string* error);

// The --help text: every option with its default.
std::string usageText();

// Applies what the command line sets to the switches (after the release-mode defaults, so that
// the command line has the last word). --size sets both sizes for a run without the dialog.
void applyCommandLine(const CommandLine& line, ShellState* state);
