#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/own_x_server.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Every run loads the generated asset tree (made by the build) and writes its developer files
// into a data folder of the test's own.
class ProgramRunEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(fs::is_directory(SHELL_TEST_TREE "/textures")) << "no asset tree";
        folder_ = new TempFolder("e2e-data");
        dataFolder = folder_->path();
    }
    void TearDown() override {
        delete folder_;
        folder_ = nullptr;
    }
    static inline fs::path dataFolder;

  private:
    static inline TempFolder* folder_ = nullptr;
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ProgramRunEnvironment);

struct ProgramResult {
    int code = -1;
    std::string output;  // standard output and standard error
};

// Runs the program on the generated tree, silently (the dummy audio driver), with its developer
// files in the test's data folder.
ProgramResult runMorvalent(const std::string& environment, const std::string& arguments) {
    const std::string command = "SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" +
                                ProgramRunEnvironment::dataFolder.string() + "' " + environment +
                                " '" MORVALENT_BINARY "' --assets '" SHELL_TEST_TREE "' " +
                                arguments + " 2>&1";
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
    EXPECT_NE(run.output.find("window 320x180, 0 samples; pbuffer 800x600, 4 samples"),
              std::string::npos)
        << run.output;
}

TEST(ProgramRun, LoadsBehindTheLoadingScreenThenPlaysTheMusic) {
    const fs::path report = ProgramRunEnvironment::dataFolder / "morvalent" / "3dsjpglist4.txt";
    std::error_code ignored;
    fs::remove(report, ignored);
    const ProgramResult run =
        runMorvalent("", "--no-dialog --windowed --size 320x180 --noninteractive --run-seconds 2");
    EXPECT_EQ(run.code, 0) << run.output;
    // Nothing failed to load, the card has fragment programs, and the music started.
    EXPECT_EQ(run.output.find("Jpg"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("fragment programs"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("FMod"), std::string::npos) << run.output;
    // The report lists the loading screen's logo first and the desert's files after it.
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("\n-- JPG LIST\ntextures/loader.jpg (512,512) @ 910"), 0u)
        << text.str();
    EXPECT_NE(text.str().find("meshes/desert5.3ds 0 position."), std::string::npos);
}

TEST(ProgramRun, FadeOutOnTheRealClockEndsTheRun) {
    const ProgramResult run =
        runMorvalent("",
                     "--no-dialog --no-music --no-music-sync --size 160x90 --noninteractive "
                     "--fade-speed 4 --run-seconds 0.2");
    EXPECT_EQ(run.code, 0) << run.output;
}

// The runs that depend on which display modes the X server offers have a server of their own
// with one mode, 1280x1024.
TEST(ProgramRun, UnsupportedFullScreenGoesOnWindowed) {
    const OwnXServer server(1280, 1024);
    ASSERT_TRUE(server.ready()) << server.error();
    const ProgramResult run =
        runMorvalent("DISPLAY=" + server.display(),
                     "--no-dialog --fullscreen --size 1024x768 --noninteractive --run-seconds 0.3");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("KVT GL ;-): The Requested Fullscreen Mode"), std::string::npos);
    EXPECT_NE(run.output.find("window 1024x768,"), std::string::npos) << run.output;
}

TEST(ProgramRun, DialogDefaultsWhenNobodyCanAnswer) {
    // The screen's one mode, widescreen picture, full screen.
    const OwnXServer server(1280, 1024);
    ASSERT_TRUE(server.ready()) << server.error();
    const ProgramResult run = runMorvalent(
        "DISPLAY=" + server.display() + " MORVALENT_NONINTERACTIVE=1", "--run-seconds 0.3");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("window 1280x1024 full screen"), std::string::npos) << run.output;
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
