// The whole-demo playthrough: loads the demo behind its loading screen and plays the running
// order on a scripted clock with the music off, checking and timing every frame; prints one line
// per slot and exits 0 only for a clean run.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "bench/playthrough_run.h"
#include "shell/loader.h"

namespace {

// The default step and size stated here are those in PlaythroughOptions; this text does not set
// them.
constexpr const char* kUsage =
    "usage: playthrough [options]\n"
    "  --size WxH      window and picture size (default 896x503)\n"
    "  --assets DIR    asset folder (default: the working folder)\n"
    "  --step S        demo seconds per frame (default 1/60)\n"
    "  --until T       stop after T demo seconds (default: when slot 9 finishes)\n"
    "  --pictures DIR  write every picture the run checks into DIR as PNG\n"
    "  --help          show this list\n";

// The whole text must be a number: from_chars takes no leading whitespace or '+'. An out-of-range
// "1e400" fails on ec, and "nan" fails the finiteness test. *out is left untouched on failure.
bool parseNumber(std::string_view text, double* out) {
    const char* end = text.data() + text.size();
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

// The text is split at the first 'x', and each side must be a whole number in 16..8192. So
// "896x503" passes, while "10x10" and "896x" fail. The width may already be stored when the height
// fails.
bool parseSize(std::string_view text, int* width, int* height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    const auto whole = [](std::string_view part, int* out) {
        const char* end = part.data() + part.size();
        const auto [ptr, ec] = std::from_chars(part.data(), end, *out);
        return ec == std::errc() && ptr == end && *out >= 16 && *out <= 8192;
    };
    return whole(text.substr(0, x), width) && whole(text.substr(x + 1), height);
}

// Parses argv; returns 0 to run, 1 after --help, 2 for a bad command line (said on stderr).
int parseOptions(int argc, char** argv, PlaythroughOptions* options) {
    // Each option may be written as "--name value" or "--name=value"; the name ends at the first
    // '='.
    for (int i = 1; i < argc; ++i) {
        std::string_view name = argv[i];
        std::string_view value;
        const size_t equals = name.find('=');
        const bool inlineValue = equals != std::string_view::npos;
        if (inlineValue) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // --help ends parsing at once, so later arguments are never checked.
        if (name == "--help") {
            std::fputs(kUsage, stdout);
            return 1;
        }
        const bool known = name == "--size" || name == "--assets" || name == "--step" ||
                           name == "--until" || name == "--pictures";
        if (!known) {
            std::fprintf(stderr, "playthrough: unknown option '%s' (see --help)\n", argv[i]);
            return 2;
        }
        // A separate value is taken from the next argument whatever it is, even one starting with
        // "--".
        if (!inlineValue) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "playthrough: %s needs a value (see --help)\n", argv[i]);
                return 2;
            }
            value = argv[++i];
        }
        double number = 0.0;
        bool ok = true;
        if (name == "--size") {
            ok = parseSize(value, &options->width, &options->height);
        } else if (name == "--assets") {
            options->assetFolder = std::string(value);
            ok = !value.empty();
        } else if (name == "--pictures") {
            options->pictureFolder = std::string(value);
            ok = !value.empty();
        } else if (name == "--step") {
            // The step must lie within 0.001..10 demo seconds.
            ok = parseNumber(value, &number) && number >= 0.001 && number <= 10.0;
            options->step = number;
        } else {
            ok = parseNumber(value, &number) && number >= 0.0;
            options->until = number;
        }
        if (!ok) {
            std::fprintf(stderr, "playthrough: bad value '%.*s' for %.*s (see --help)\n",
                         int(value.size()), value.data(), int(name.size()), name.data());
            return 2;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    PlaythroughOptions options;
    // The three results map to the exit codes: help exits 0 and a bad command line exits 2.
    switch (parseOptions(argc, argv, &options)) {
        case 0:
            break;
        case 1:
            return 0;
        default:
            return 2;
    }
    // The report decides the exit status, so a run with faults fails even though it completed.
    const PlaythroughReport report = runPlaythrough(options, demoSceneFactories());
    std::fputs(formatReport(report).c_str(), stdout);
    std::fflush(stdout);
    return playthroughExitStatus(report);
}
