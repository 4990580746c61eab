#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

struct ProgramResult {
    int code = -1;
    std::string output;  // standard output and standard error
};

ProgramResult runMorvalent(const std::string& environment, const std::string& arguments) {
    const std::string command = environment + " '" MORVALENT_BINARY "' " + arguments + " 2>&1";
    ProgramResult run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(ProgramRun, WindowedRunEndsOnScriptedEscape) {
    const ProgramResult run =
        runMorvalent("", "--no-dialog --windowed --size 320x180 --noninteractive --run-seconds 1");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("pbuffer 320x180, 4 samples"), std::string::npos) << run.output;
}

TEST(ProgramRun, FadeOutOnTheRealClockEndsTheRun) {
    const ProgramResult run =
        runMorvalent("",
                     "--no-dialog --no-music --no-music-sync --size 160x90 --noninteractive "
                     "--fade-speed 4 --run-seconds 0.2");
    EXPECT_EQ(run.code, 0) << run.output;
}

TEST(ProgramRun, UnsupportedFullScreenGoesOnWindowed) {
    const ProgramResult run = runMorvalent(
        "", "--no-dialog --fullscreen --size 1024x768 --noninteractive --run-seconds 0.3");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("KVT GL ;-): The Requested Fullscreen Mode"), std::string::npos);
    EXPECT_NE(run.output.find("window 1024x768,"), std::string::npos) << run.output;
}

TEST(ProgramRun, DialogDefaultsWhenNobodyCanAnswer) {
    // The screen's one mode, widescreen picture, full screen.
    const ProgramResult run = runMorvalent("MORVALENT_NONINTERACTIVE=1", "--run-seconds 0.3");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("full screen"), std::string::npos) << run.output;
}

TEST(ProgramRun, BadCommandLineIsOneLineAndCodeTwo) {
    const ProgramResult run = runMorvalent("", "--no-dialog --size 640");
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
}

TEST(ProgramRun, NoDisplaySaysSo) {
    const ProgramResult run = runMorvalent("env -u DISPLAY -u WAYLAND_DISPLAY", "--no-dialog");
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.output.find("no display"), std::string::npos) << run.output;
}

}  // namespace
