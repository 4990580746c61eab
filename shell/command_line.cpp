/*
 * Turns argv into a CommandLine of optional overrides, builds the help text, and copies the
 * overrides that were set onto ShellState. parseCommandLine looks each argument up in kOptions and
 * takes its value either after '=' or from the next argument. It then validates the value and
 * stores it. applyCommandLine later writes only the fields that were set. kOptions drives both the
 * parser and usageText, so a new option needs an entry there, an Option value and a switch case.
 */
#include "shell/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "shell/shell_state.h"

namespace {

enum class Option {
    Help,
    Release,
    NoRelease,
    Dialog,
    NoDialog,
    Music,
    NoMusic,
    MusicSync,
    NoMusicSync,
    Windowed,
    Fullscreen,
    Widescreen,
    NoWidescreen,
    Size,
    FadeSpeed,
    StartPart,
    Preview,
    AssetReport,
    NoAssetReport,
    Snapshots,
    TimeJumpKeys,
    TimingLog,
    Assets,
    NonInteractive,
    RunSeconds,
};

struct OptionSpec {
    const char* name;
    Option option;
    const char* argument;  // null for a flag
    const char* help;
};

// The order here is the order of the help text. Names are matched whole, so a prefix such as
// --fade does not select --fade-speed.
constexpr OptionSpec kOptions[] = {
    {"--help", Option::Help, nullptr, "show this list and exit"},
    {"--release", Option::Release, nullptr,
     "release configuration: dialog, music and default fade (default: on)"},
    {"--no-release", Option::NoRelease, nullptr, "developer configuration"},
    {"--dialog", Option::Dialog, nullptr, "show the start-up dialog (default: on)"},
    {"--no-dialog", Option::NoDialog, nullptr, "skip the dialog; use --size, --windowed etc."},
    {"--music", Option::Music, nullptr, "play the soundtrack (default: on in release mode)"},
    {"--no-music", Option::NoMusic, nullptr, "no soundtrack"},
    {"--music-sync", Option::MusicSync, nullptr, "follow the music position (default: on)"},
    {"--no-music-sync", Option::NoMusicSync, nullptr, "run on the real clock alone"},
    {"--windowed", Option::Windowed, nullptr, "a window (default without the dialog)"},
    {"--fullscreen", Option::Fullscreen, nullptr, "full screen through a display-mode change"},
    {"--widescreen", Option::Widescreen, nullptr, "16:9 picture (default: on)"},
    {"--no-widescreen", Option::NoWidescreen, nullptr, "picture of the mode's own shape"},
    {"--size", Option::Size, "WxH",
     "window size without the dialog, pre-selected in it (default: 896x503)"},
    {"--fade-speed", Option::FadeSpeed, "X", "fade-out rate per second (default: 0.8)"},
    {"--start-part", Option::StartPart, "N",
     "jump to part 1..5 on the first frame (default: none)"},
    {"--preview", Option::Preview, nullptr, "render only the one-scene preview (default: off)"},
    {"--asset-report", Option::AssetReport, nullptr, "write the asset report (default: on)"},
    {"--no-asset-report", Option::NoAssetReport, nullptr, "no asset report"},
    {"--snapshots", Option::Snapshots, nullptr, "record running-order snapshots (default: off)"},
    {"--time-jump-keys", Option::TimeJumpKeys, nullptr, "digit keys jump in time (default: off)"},
    {"--timing-log", Option::TimingLog, nullptr, "write the frame-timing log (default: off)"},
    {"--assets", Option::Assets, "DIR", "asset folder (default: the working folder)"},
    {"--noninteractive", Option::NonInteractive, nullptr,
     "answer every box and the dialog with its default, never wait"},
    {"--run-seconds", Option::RunSeconds, "S",
     "press Escape after S seconds of frames (default: never)"},
};

const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& spec : kOptions) {
        if (name == spec.name) return &spec;
    }
    return nullptr;
}

// Accepts an optional leading minus and decimal digits only, and the whole text must be consumed.
// '12' gives 12, while '12a', '+3', ' 3' and values beyond int32_t all fail.
bool parseInt(std::string_view text, int32_t* value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end;
}

// The same whole-text rule applies. from_chars also reads 'inf' and 'nan', which the finiteness
// check turns away, so '0.8' passes while 'inf' or the out-of-range '1e400' fail.
bool parseDouble(std::string_view text, double* value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end && std::isfinite(*value);
}

// Splits at the first lowercase 'x': '896x503' gives 896 by 503, while '896X503' and '896x' fail.
// Each side must lie in 1..8192 before *size is written.
bool parseSize(std::string_view text, ModeSize* size) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    int32_t w = 0, h = 0;
    if (!parseInt(text.substr(0, x), &w) || !parseInt(text.substr(x + 1), &h)) return false;
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return false;
    *size = {w, h};
    return true;
}

}  // namespace

ParseResult parseCommandLine(int argc, const char* const* argv, CommandLine* out,
                             std::string* error) {
    *out = CommandLine{};
    // argv[0] is skipped and never matched as an option.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool hasValue = false;
        // Only arguments starting with '-' are split, so '--fade-speed=0.5' becomes the name
        // '--fade-speed' and the value '0.5'. For an empty argument, find returns npos and arg[0]
        // is never read.
        if (const std::size_t eq = arg.find('='); eq != std::string_view::npos && arg[0] == '-') {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        const OptionSpec* spec = findOption(arg);
        if (spec == nullptr) {
            *error = "unknown option '" + std::string(argv[i]) + "'";
            return ParseResult::Error;
        }
        // A separate value is taken even when it looks like an option: '--size --windowed'
        // consumes '--windowed' as the size, which then fails in parseSize.
        if (spec->argument != nullptr && !hasValue) {
            if (i + 1 >= argc) {
                *error = std::string(spec->name) + " needs a value " + spec->argument;
                return ParseResult::Error;
            }
            // Pre-incrementing makes the loop skip the argument just consumed as a value.
            value = argv[++i];
        } else if (spec->argument == nullptr && hasValue) {
            *error = std::string(spec->name) + " takes no value";
            return ParseResult::Error;
        }
        // Called only from cases whose spec has an argument, so spec->argument is never null in
        // this message.
        const auto bad = [&]() {
            *error = "bad value '" + std::string(value) + "' for " + spec->name + " (expected " +
                     spec->argument + ")";
            return ParseResult::Error;
        };
        // A repeated option overwrites its field, so the last occurrence wins: '--music
        // --no-music' leaves musicEnabled at 0.
        switch (spec->option) {
            case Option::Help:
                out->help = true;
                break;
            case Option::Release:
                out->releaseMode = 1;
                break;
            case Option::NoRelease:
                out->releaseMode = 0;
                break;
            case Option::Dialog:
                out->showStartupDialog = 1;
                break;
            case Option::NoDialog:
                out->showStartupDialog = 0;
                break;
            case Option::Music:
                out->musicEnabled = 1;
                break;
            case Option::NoMusic:
                out->musicEnabled = 0;
                break;
            case Option::MusicSync:
                out->musicSync = 1;
                break;
            case Option::NoMusicSync:
                out->musicSync = 0;
                break;
            case Option::Windowed:
                out->windowed = 1;
                break;
            case Option::Fullscreen:
                out->windowed = 0;
                break;
            case Option::Widescreen:
                out->widescreen = 1;
                break;
            case Option::NoWidescreen:
                out->widescreen = 0;
                break;
            case Option::Preview:
                out->scenePreviewMode = -1;
                break;
            case Option::AssetReport:
                out->assetListEnabled = 1;
                break;
            case Option::NoAssetReport:
                out->assetListEnabled = 0;
                break;
            case Option::Snapshots:
                out->snapshotRecording = 1;
                break;
            case Option::TimeJumpKeys:
                out->timeJumpKeys = 1;
                break;
            case Option::TimingLog:
                out->timingLogEnabled = 1;
                break;
            case Option::NonInteractive:
                out->nonInteractive = true;
                break;
            case Option::Size: {
                ModeSize size;
                if (!parseSize(value, &size)) return bad();
                out->size = size;
                break;
            }
            case Option::FadeSpeed: {
                double speed = 0.0;
                // Zero and negative fade rates are refused, while --run-seconds below accepts
                // zero.
                if (!parseDouble(value, &speed) || speed <= 0.0) return bad();
                out->fadeSpeed = speed;
                break;
            }
            case Option::StartPart: {
                int32_t part = 0;
                if (!parseInt(value, &part)) return bad();
                out->startPart = part;
                break;
            }
            case Option::RunSeconds: {
                double seconds = 0.0;
                if (!parseDouble(value, &seconds) || seconds < 0.0) return bad();
                out->runSeconds = seconds;
                break;
            }
            case Option::Assets:
                if (value.empty()) return bad();
                out->assetFolder = std::string(value);
                break;
        }
    }
    // Help is returned only when every argument parsed. An error anywhere returns Error, even
    // after --help.
    return out->help ? ParseResult::Help : ParseResult::Run;
}

std::string usageText() {
    std::string text = "usage: morvalent [options]\n\noptions:\n";
    for (const OptionSpec& spec : kOptions) {
        std::string left = std::string("  ") + spec.name;
        if (spec.argument != nullptr) left += std::string(" ") + spec.argument;
        // Pads the name-and-argument column to 24 characters: '  --start-part N' is 16 long and
        // gets 8 spaces plus the separator. A longer entry is not cut and keeps only the single
        // separating space.
        if (left.size() < 24) left.resize(24, ' ');
        text += left + " " + spec.help + "\n";
    }
    return text;
}

// Copies each set override onto s and leaves unset fields alone. help, nonInteractive, assetFolder
// and runSeconds are not applied here.
void applyCommandLine(const CommandLine& line, ShellState* s) {
    if (line.releaseMode) s->releaseMode = *line.releaseMode;
    if (line.showStartupDialog) s->showStartupDialog = *line.showStartupDialog;
    if (line.musicEnabled) s->musicEnabled = *line.musicEnabled;
    if (line.musicSync) s->musicSync = *line.musicSync;
    // The command line speaks of windowed and the state of fullscreen, so the value is inverted:
    // --windowed gives fullscreen 0.
    if (line.windowed) s->fullscreen = *line.windowed ? 0 : 1;
    if (line.widescreen) s->widescreen = *line.widescreen;
    if (line.fadeSpeed) s->fadeSpeed = *line.fadeSpeed;
    if (line.startPart) s->startPart = *line.startPart;
    if (line.scenePreviewMode) s->scenePreviewMode = *line.scenePreviewMode;
    if (line.assetListEnabled) s->assetListEnabled = *line.assetListEnabled;
    if (line.snapshotRecording) s->snapshotRecording = *line.snapshotRecording;
    if (line.timeJumpKeys) s->timeJumpKeys = *line.timeJumpKeys;
    if (line.timingLogEnabled) s->timingLogEnabled = *line.timingLogEnabled;
    if (line.size) applyFixedSize(*line.size, s);
}
