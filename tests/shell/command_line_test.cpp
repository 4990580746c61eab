/*
 * Tests parseCommandLine, applyCommandLine, usageText and runProgram. The parser fills a
 * CommandLine and returns Run, Help or Error. Applying that CommandLine to a ShellState changes
 * only the fields whose switches were given. Folder, non-interactive and run-time settings stay in
 * the CommandLine. runProgram turns bad input into exit code 2 before any window opens.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/command_line.h"
#include "shell/program.h"
#include "shell/shell_state.h"

namespace {

// Puts a program name in front of the arguments, because the parser expects argv[0] to be present.
ParseResult parse(std::vector<const char*> args, CommandLine* line, std::string* error) {
    args.insert(args.begin(), "morvalent");
    return parseCommandLine(static_cast<int>(args.size()), args.data(), line, error);
}

TEST(CommandLine, NothingGivenChangesNothing) {
    CommandLine line;
    std::string error;
    ASSERT_EQ(parse({}, &line, &error), ParseResult::Run);
    ShellState state;
    applyCommandLine(line, &state);
    const ShellState fresh;
    EXPECT_EQ(state.showStartupDialog, fresh.showStartupDialog);
    EXPECT_EQ(state.musicEnabled, fresh.musicEnabled);
    EXPECT_EQ(state.fullscreen, fresh.fullscreen);
    EXPECT_EQ(state.startPart, fresh.startPart);
    EXPECT_EQ(state.windowWidth, 0);
    // The default fade speed equals 0.8f widened to double, which differs slightly from the double
    // literal 0.8.
    EXPECT_DOUBLE_EQ(state.fadeSpeed, static_cast<double>(0.8f));
}

TEST(CommandLine, EverySwitchCanBeSet) {
    CommandLine line;
    std::string error;
    // Both forms are exercised: a value as the next argument ("--size 640x360") and a value after
    // '=' ("--fade-speed=1.5"). A value may contain spaces, as in "/tmp/a b".
    ASSERT_EQ(parse({"--no-dialog",      "--fullscreen",      "--size",
                     "640x360",          "--no-music",        "--no-music-sync",
                     "--no-widescreen",  "--start-part",      "3",
                     "--preview",        "--no-asset-report", "--snapshots",
                     "--time-jump-keys", "--timing-log",      "--fade-speed=1.5",
                     "--no-release",     "--assets",          "/tmp/a b",
                     "--noninteractive", "--run-seconds",     "0.5"},
                    &line, &error),
              ParseResult::Run)
        << error;
    ShellState s;
    applyCommandLine(line, &s);
    EXPECT_EQ(s.releaseMode, 0);
    EXPECT_EQ(s.showStartupDialog, 0);
    EXPECT_EQ(s.fullscreen, 1);
    EXPECT_EQ(s.windowWidth, 640);
    EXPECT_EQ(s.windowHeight, 360);
    // One --size sets both the window size and the render size.
    EXPECT_EQ(s.renderWidth, 640);
    EXPECT_EQ(s.renderHeight, 360);
    EXPECT_EQ(s.musicEnabled, 0);
    EXPECT_EQ(s.musicSync, 0);
    EXPECT_EQ(s.widescreen, 0);
    EXPECT_EQ(s.startPart, 3);
    EXPECT_EQ(s.scenePreviewMode, -1);
    EXPECT_EQ(s.assetListEnabled, 0);
    EXPECT_EQ(s.snapshotRecording, 1);
    EXPECT_EQ(s.timeJumpKeys, 1);
    EXPECT_EQ(s.timingLogEnabled, 1);
    EXPECT_DOUBLE_EQ(s.fadeSpeed, 1.5);
    // These three settings are read from the CommandLine itself, not from the applied state.
    EXPECT_EQ(line.assetFolder.value_or(""), "/tmp/a b");
    EXPECT_TRUE(line.nonInteractive);
    EXPECT_DOUBLE_EQ(line.runSeconds.value_or(0.0), 0.5);

    // Reuses the same CommandLine, so this parse must replace the earlier switches, not add to
    // them. A negative start part is accepted.
    ASSERT_EQ(parse({"--windowed", "--music", "--dialog", "--start-part=-4", "--size=1x1"}, &line,
                    &error),
              ParseResult::Run);
    ShellState t;
    // Setting fullscreen first shows that --windowed actively clears it rather than merely leaving
    // it unset.
    t.fullscreen = 1;
    applyCommandLine(line, &t);
    EXPECT_EQ(t.fullscreen, 0);
    EXPECT_EQ(t.musicEnabled, 1);
    EXPECT_EQ(t.showStartupDialog, 1);
    EXPECT_EQ(t.startPart, -4);
    EXPECT_EQ(t.windowWidth, 1);
}

TEST(CommandLine, BadInputIsOneLineError) {
    // Cases include zero, negative, NaN, overflowing and partial sizes or numbers, a stray
    // positional argument, a value on a switch that takes none, and an empty folder.
    const std::vector<std::vector<const char*>> cases = {
        {"--bogus"},
        {"-x"},
        {"640x360"},
        {"--size"},
        {"--size", "640"},
        {"--size", "0x360"},
        {"--size", "640x"},
        {"--size", "x360"},
        {"--size", "ax b"},
        {"--size", "99999x10"},
        {"--size", "-640x-360"},
        {"--size", "640x360x2"},
        {"--start-part", "x"},
        {"--start-part", "3.5"},
        {"--start-part", "99999999999"},
        {"--fade-speed", "-1"},
        {"--fade-speed", "nan"},
        {"--fade-speed", "0"},
        {"--run-seconds", "-2"},
        {"--no-dialog=1"},
        {"--assets="},
        {"--help=yes"},
    };
    for (const auto& args : cases) {
        CommandLine line;
        std::string error;
        EXPECT_EQ(parse(args, &line, &error), ParseResult::Error) << args[0];
        EXPECT_FALSE(error.empty());
        // Every error message must fit on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(CommandLine, HelpListsEveryOptionWithDefaults) {
    CommandLine line;
    std::string error;
    // --help wins even after other valid switches.
    EXPECT_EQ(parse({"--no-dialog", "--help"}, &line, &error), ParseResult::Help);
    const std::string text = usageText();
    for (const char* name :
         {"--no-dialog", "--windowed", "--size WxH", "--no-music", "--start-part N", "--assets DIR",
          "--noninteractive", "--fade-speed X", "--run-seconds S", "--release"}) {
        EXPECT_NE(text.find(name), std::string::npos) << name;
    }
    EXPECT_NE(text.find("default: 896x503"), std::string::npos);
    EXPECT_NE(text.find("default: 0.8"), std::string::npos);
}

// Exit code 2 covers parse errors and a folder that does not exist; --help exits 0 and prints
// usage to stdout.
TEST(ProgramEntry, ExitCodesBeforeAnyWindow) {
    const char* bad[] = {"morvalent", "--no-such-flag"};
    EXPECT_EQ(runProgram(2, bad), 2);
    const char* badSize[] = {"morvalent", "--size", "12"};
    EXPECT_EQ(runProgram(3, badSize), 2);
    const char* missingFolder[] = {"morvalent", "--assets", "/nonexistent/morvalent-assets"};
    EXPECT_EQ(runProgram(3, missingFolder), 2);
    testing::internal::CaptureStdout();
    const char* help[] = {"morvalent", "--help"};
    EXPECT_EQ(runProgram(2, help), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("--no-dialog"), std::string::npos);
}

}  // namespace
