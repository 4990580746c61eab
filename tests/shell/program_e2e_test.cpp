#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scenes/bath_mirror/bath_mirror_assets.h"
#include "scenes/desert/desert_assets.h"
#include "shell/music.h"
#include "tests/support/own_x_server.h"
#include "tests/support/temp_asset_root.h"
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

// Runs the program on an asset tree (by default the generated one), silently (the dummy audio
// driver), with its developer files in the test's data folder.
ProgramResult runMorvalent(const std::string& environment, const std::string& arguments,
                           const fs::path& assets = SHELL_TEST_TREE) {
    const std::string command = "SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" +
                                ProgramRunEnvironment::dataFolder.string() + "' " + environment +
                                " '" MORVALENT_BINARY "' --assets '" + assets.string() + "' " +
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
    EXPECT_EQ(run.output.find("asset file"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("fragment programs"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Problem initializing"), std::string::npos) << run.output;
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

// One asset file of the generated tree taken away or cut short: the loader that reads it shows
// its box naming the file, the program says which file it was and ends with code 1. A file whose
// reader goes on with what it could read (a JPEG or a state file that ends early) shows no box:
// the program names it as damaged and plays on. Files are named as the desert scene, the bath
// mirror's cloth and the music spell them.
struct LoadFailureCase {
    std::string name;
    std::string file;  // as the program spells it; empty: the tree intact
    std::size_t keep;  // bytes kept of the file; 0: the file removed; kHalf: half of it
    bool music;        // the run loads the music (the loads before it are the same without)
    std::string box;   // the box's line, "caption: text" (the start of it); empty: no box
    std::string kind;  // "missing", "unreadable" or "damaged"
    int code;          // the program's exit code
};

constexpr std::size_t kHalf = SIZE_MAX;

std::vector<LoadFailureCase> loadFailureCases() {
    using namespace desert_assets;
    const std::string missingFile = "  = Morvalent. KVT 2007 = - File is missing !: ";
    const std::string noTrack = std::string("No sound file: ") + kMusicTrackPath + "\n";
    return {
        {"Intact", "", 0, true, "", "", 0},
        {"TextureMissing", kSunGlow, 0, false, "Jpg: " + std::string(kSunGlow) + "\n", "missing",
         1},
        {"TextureCutInItsHeaders", kSand, 100, false, "Jpg !: " + std::string(kSand) + "\n",
         "unreadable", 1},
        {"TextureCutInItsData", kCloudLayer, kHalf, false, "", "damaged", 0},
        {"AlphaImageMissing", kPolaroidAlpha, 0, false,
         "Jpg !: " + std::string(kPolaroidAlpha) + "\n", "missing", 1},
        {"MeshMissing", kTerrain, 0, false, missingFile + kTerrain + "\n", "missing", 1},
        {"MeshCutShort", kTerrain, 4096, false, "3ds !: " + std::string(kTerrain) + ": chunk ",
         "unreadable", 1},
        {"EffectProgramMissing", kDuneFragment, 0, false, missingFile + kDuneFragment + "\n",
         "missing", 1},
        {"ClothStateCutShort", bath_mirror_assets::kClothStateA, kHalf, false, "", "damaged", 0},
        {"MusicTrackMissing", kMusicTrackPath, 0, true,
         "KVT Tessaline  : Problem initializing sound. \n" + noTrack, "missing", 1},
        {"MusicTrackCutShort", kMusicTrackPath, 1000, true, noTrack, "unreadable", 1},
    };
}

void PrintTo(const LoadFailureCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramLoadFailure : public ::testing::TestWithParam<LoadFailureCase> {};

// A tree of links to the generated files in a fresh folder of its own, so that a case can take
// one file away without touching the generated tree or another case's tree.
void linkGeneratedTree(const fs::path& into) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(SHELL_TEST_TREE)) {
        const fs::path target = into / fs::relative(entry.path(), SHELL_TEST_TREE);
        if (entry.is_directory()) {
            fs::create_directories(target);
        } else {
            fs::create_symlink(entry.path(), target);
        }
    }
}

TEST_P(ProgramLoadFailure, NamesTheFileAndEndsWithItsCode) {
    const LoadFailureCase& c = GetParam();
    TempAssetRoot tree;
    linkGeneratedTree(tree.path());
    const fs::path file = fs::path(c.file).lexically_normal();  // its place in the tree
    if (!c.file.empty()) {
        const fs::path original = fs::path(SHELL_TEST_TREE) / file;
        ASSERT_TRUE(fs::is_regular_file(original)) << original;
        fs::remove(tree.path() / file);
        const std::size_t keep = c.keep == kHalf ? fs::file_size(original) / 2 : c.keep;
        if (keep > 0) {
            ASSERT_GT(fs::file_size(original), keep);
            std::vector<uint8_t> bytes(keep);
            std::ifstream(original, std::ios::binary)
                .read(reinterpret_cast<char*>(bytes.data()), std::streamsize(keep));
            tree.write(file.string(), bytes);
        }
    }
    const ProgramResult run = runMorvalent(
        "",
        std::string("--no-dialog --windowed --size 160x90 --noninteractive --run-seconds 0.3") +
            (c.music ? "" : " --no-music"),
        tree.path());
    EXPECT_EQ(run.code, c.code) << run.output;
    if (c.file.empty()) {
        EXPECT_EQ(run.output.find("asset file"), std::string::npos) << run.output;
        return;
    }
    const std::size_t box = c.box.empty() ? 0 : run.output.find(c.box);
    EXPECT_NE(box, std::string::npos) << c.box << run.output;
    const std::string path = (tree.path() / file).lexically_normal().string();
    const std::string named = "morvalent: asset file " + c.kind + ": " + path +
                              (c.kind == "damaged" ? " (its data ends early)\n" : "\n");
    const std::size_t at = run.output.find(named, box);
    ASSERT_NE(at, std::string::npos) << named << run.output;
    // The one file named, once.
    const std::size_t first = run.output.find("morvalent: asset file");
    EXPECT_EQ(first, at) << run.output;
    EXPECT_EQ(run.output.rfind("morvalent: asset file"), first) << run.output;
}

INSTANTIATE_TEST_SUITE_P(OneFileAtATime, ProgramLoadFailure,
                         ::testing::ValuesIn(loadFailureCases()),
                         [](const ::testing::TestParamInfo<LoadFailureCase>& info) {
                             return info.param.name;
                         });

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
