// The playthrough program over the whole running order of the generated tree at a coarse step:
// every scene that exists plays in its place with no GL error and no stack left unbalanced,
// shows a picture at every check but those that fall in its own black moments, and the slots
// without a scene are reported absent.

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/playthrough_run.h"
#include "scenes/bath_mirror/bath_mirror_scene.h"
#include "scenes/desert/desert_scene.h"
#include "scenes/faces_video/faces_video_scene.h"
#include "scenes/liquid_plants/liquid_plants_scene.h"
#include "scenes/mask_hand/mask_hand_scene.h"
#include "scenes/moonlit_water/moonlit_water_scene.h"
#include "scenes/photographs/photographs_scene.h"
#include "scenes/statue_heart/statue_heart_scene.h"
#include "scenes/tunnel_lamp/tunnel_lamp_scene.h"
#include "scenes/water_drop/water_drop_scene.h"
#include "shell/loader.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr double kStep = 0.25;

struct ProgramResult {
    int code = -1;
    std::string output;  // standard output
    std::string errors;  // standard error
};

ProgramResult runPlaythroughProgram(const std::string& arguments) {
    const TempFolder folder("playthrough_e2e");
    const std::filesystem::path errorFile = folder.path() / "stderr.txt";
    const std::string command = "SDL_AUDIODRIVER=dummy '" PLAYTHROUGH_BINARY "' " + arguments +
                                " 2>'" + errorFile.string() + "'";
    ProgramResult run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errors(errorFile);
    std::stringstream text;
    text << errors.rdbuf();
    run.errors = text.str();
    return run;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The figures of a played slot's line.
struct PlayedLine {
    int frames = 0;
    double from = 0.0, to = 0.0, median = 0.0, p95 = 0.0, max = 0.0;
    int glErrors = -1, stackFaults = -1, blank = -1, checks = -1;
};

bool parsePlayed(const std::string& line, const std::string& label, PlayedLine* out) {
    static const std::regex form(
        "(.+): frames (\\d+), from (-?[0-9.]+) s to (-?[0-9.]+) s, median ([0-9.]+) ms, "
        "p95 ([0-9.]+) ms, max ([0-9.]+) ms, gl errors (\\d+), stack faults (\\d+), "
        "blank checks (\\d+)/(\\d+)");
    std::smatch m;
    if (!std::regex_match(line, m, form) || m[1] != label) return false;
    out->frames = std::stoi(m[2]);
    out->from = std::stod(m[3]);
    out->to = std::stod(m[4]);
    out->median = std::stod(m[5]);
    out->p95 = std::stod(m[6]);
    out->max = std::stod(m[7]);
    out->glErrors = std::stoi(m[8]);
    out->stackFaults = std::stoi(m[9]);
    out->blank = std::stoi(m[10]);
    out->checks = std::stoi(m[11]);
    return true;
}

// A slot whose whole picture goes black at moments of its own clock: how that clock runs on the
// shared step (from the slot's first frame, nothing else scaling it) and where it is black.
struct DarkeningSlot {
    int slot;
    double start;                              // local seconds before the first frame
    double (*advance)(double t, double step);  // the clock after one frame
    bool (*black)(double t);
};

const DarkeningSlot kDarkeningSlots[] = {
    // The bath mirror fades in from black and dips to black at each section change (16, 24
    // and 32 s): black while the composite's level is below a tenth.
    {BathMirrorScene::kSlot, 0.0,
     [](double t, double step) {
         return t +
                step * BathMirrorScene::sectionStepFactor(t) * BathMirrorScene::slowStartFactor(t);
     },
     [](double t) {
         const double level = BathMirrorScene::pictureFadeIn(t) * BathMirrorScene::sectionFade(t);
         return level < 0.1;
     }},
    // The moonlit water's last second lies under its opaque black veil, once the picture's
    // layers under it (which the shake may leave uncovered at an edge) are black too.
    {MoonlitWaterScene::kSlot, MoonlitWaterScene::kInitialTime,
     [](double t, double step) {
         return t + MoonlitWaterScene::clockRate(t) * MoonlitWaterScene::scaledStep(step, t);
     },
     [](double t) {
         return MoonlitWaterScene::fadeLevel(t) >= 1.0 && MoonlitWaterScene::pictureLevel(t) <= 0.0;
     }},
};

// How many of a slot's picture checks over its `frames` frames may be blank: those whose local
// time lies in one of its black moments, give or take one step (its first frame may come with a
// step that a scene rendered before it has already scaled). The checks come where the
// playthrough takes them: kFirstPictureCheck demo seconds into the slot, then every
// kPictureCheckSpacing.
int allowedBlanks(int slot, int frames) {
    const DarkeningSlot* darkening = nullptr;
    for (const DarkeningSlot& d : kDarkeningSlots)
        if (d.slot == slot) darkening = &d;
    if (darkening == nullptr) return 0;
    int allowed = 0;
    double t = darkening->start, next = kFirstPictureCheck;
    for (int frame = 1; frame <= frames; ++frame) {
        t = darkening->advance(t, kStep);
        const double played = frame * kStep;
        if (played < next) continue;
        while (next <= played) next += kPictureCheckSpacing;
        bool black = false;
        for (double u = t - kStep; u <= t + kStep && !black; u += 0.01) black = darkening->black(u);
        if (black) ++allowed;
    }
    return allowed;
}

// The running order in each scene's own clock: where the clock starts, and the local times past
// which the scene starts its successor and finishes. The desert still draws in the frame that
// finishes it; the others draw nothing in theirs.
struct OrderedSlot {
    double start;
    double startsNextAfter;
    double finishesAfter;
    bool testedBeforeStep;  // the hand-over looks at the clock before the frame's step
};
const OrderedSlot kRunningOrder[kSceneSlots] = {
    {0.0, 15.19, 23.15, false},   // desert
    {0.0, 65.2, 65.2, true},      // faces video
    {0.0, 78.5, 78.5, false},     // mask and hand
    {0.0, 28.0, 30.0, false},     // liquid plants
    {-2.5, 103.5, 103.5, false},  // statue and heart
    {0.0, 37.0, 39.0, false},     // bath mirror
    {-9.08, 37.2, 40.3, false},   // tunnel and lamp
    {-3.0, 36.7, 36.7, false},    // photographs
    {0.07, 26.3, 26.3, false},    // moonlit water
    {0.0, 50.3, 50.3, false},     // water drop: its end ends the demo
};
constexpr int kRenderOrder[kSceneSlots] = {1, 0, 2, 3, 4, 6, 5, 7, 8, 9};

// A scene's clock alone: its own frame step (which shapes the shared step as the scene does),
// with no GL and no assets.
struct SlotClock {
    std::shared_ptr<Scene> scene;
    std::function<void(double* step, FrameState*)> advance;
};
template <class SceneType>
SlotClock clockOf() {
    auto scene = std::make_shared<SceneType>();
    return {scene, [scene](double* step, FrameState* fs) { scene->advanceFrame(step, fs); }};
}

// The frames in which a slot plays (its render is called with its slot started and not
// finished), as the playthrough reports them: demo time before the first, after the last.
struct SlotSpan {
    int frames = 0;
    double from = 0.0, to = 0.0;
};

// The whole order played at a fixed step through the scenes' own clock steps in the render
// order, with every start and finish decided by kRunningOrder's times, not by the scenes.
std::array<SlotSpan, kSceneSlots> modelRunningOrder(double step) {
    SlotClock clocks[kSceneSlots] = {
        clockOf<DesertScene>(),       clockOf<FacesVideoScene>(),  clockOf<MaskHandScene>(),
        clockOf<LiquidPlantsScene>(), clockOf<StatueHeartScene>(), clockOf<BathMirrorScene>(),
        clockOf<TunnelLampScene>(),   clockOf<PhotographsScene>(), clockOf<MoonlitWaterScene>(),
        clockOf<WaterDropScene>(),
    };
    for (int k = 0; k < kSceneSlots; ++k) clocks[k].scene->localTime = kRunningOrder[k].start;
    FrameState flags;
    flags.started[0] = 1;
    std::array<SlotSpan, kSceneSlots> spans{};
    double demoTime = 0.0;
    for (int frame = 0; frame < 100000 && flags.finished[kSceneSlots - 1] == 0; ++frame) {
        const double before = demoTime;
        demoTime += step;
        double shared = step;
        for (const int k : kRenderOrder) {
            if (!slotPlaying(&flags, k)) continue;
            SlotSpan& span = spans[size_t(k)];
            if (span.frames++ == 0) span.from = before;
            span.to = demoTime;
            const OrderedSlot& slot = kRunningOrder[k];
            double& t = clocks[k].scene->localTime;
            if (!slot.testedBeforeStep || t <= slot.finishesAfter) {
                FrameState seen = flags;  // what the step may read; the flags it sets go unused
                clocks[k].advance(&shared, &seen);
                if (slot.testedBeforeStep) continue;
            }
            if (t > slot.startsNextAfter) flags.started[k + 1] = 1;
            if (t > slot.finishesAfter) flags.finished[k] = 1;
        }
    }
    return spans;
}

// One run of the whole order (the longest test of the suite, so one test case).
TEST(PlaythroughRun, EveryExistingSceneDrawsInItsPlaceWithoutFaults) {
    const ProgramResult run = runPlaythroughProgram(
        "--assets '" SHELL_TEST_TREE "' --size 320x180 --step " + std::to_string(kStep));
    const std::vector<std::string> lines = linesOf(run.output);
    ASSERT_EQ(run.code, 0) << run.output << run.errors;
    ASSERT_GE(lines.size(), 15u) << run.output;
    PlayedLine loading;
    ASSERT_TRUE(parsePlayed(lines[0], "loading screen", &loading)) << lines[0];
    EXPECT_GT(loading.frames, 0);
    EXPECT_EQ(loading.glErrors, 0);
    EXPECT_EQ(loading.stackFaults, 0);
    EXPECT_LT(loading.blank, loading.checks) << lines[0];

    const SceneFactories& scenes = demoSceneFactories();
    int played = 0;
    double previousFrom = -1.0;
    for (int slot = 0; slot < kSceneSlots; ++slot) {
        const std::string& line = lines[size_t(slot) + 1];
        const std::string label = "slot " + std::to_string(slot) + " " + kSlotNames[slot];
        if (scenes.slots[slot] == nullptr) {
            EXPECT_EQ(line, label + ": absent");
            continue;
        }
        ++played;
        PlayedLine p;
        ASSERT_TRUE(parsePlayed(line, label, &p)) << line;
        EXPECT_EQ(p.glErrors, 0) << line;
        EXPECT_EQ(p.stackFaults, 0) << line;
        // A scene shows a picture at every check but those in its own black moments.
        EXPECT_GT(p.checks, 0) << line;
        EXPECT_LE(p.blank, allowedBlanks(slot, p.frames)) << line;
        // Each slot starts after the one before it started, and plays a frame per step.
        EXPECT_GT(p.from, previousFrom) << line;
        previousFrom = p.from;
        EXPECT_NEAR(p.to - p.from, p.frames * kStep, 1e-6 + kStep * 0.01) << line;
        EXPECT_LE(p.median, p.p95) << line;
        EXPECT_LE(p.p95, p.max) << line;
    }

    // Every slot plays the frames the running order gives it: from the frame after its
    // predecessor's clock passed its start time (the same frame where it renders later), to the
    // first frame whose clock is past its end (or the one after it, where the hand-over looks at
    // the clock before the step). The water drop's end ends the run on its own: nothing is
    // played after it.
    bool everyScene = true;
    for (const SceneFactory make : scenes.slots) everyScene = everyScene && make != nullptr;
    if (everyScene) {
        const std::array<SlotSpan, kSceneSlots> order = modelRunningOrder(kStep);
        for (int slot = 0; slot < kSceneSlots; ++slot) {
            const std::string& line = lines[size_t(slot) + 1];
            PlayedLine p;
            ASSERT_TRUE(
                parsePlayed(line, "slot " + std::to_string(slot) + " " + kSlotNames[slot], &p));
            const SlotSpan& expected = order[size_t(slot)];
            EXPECT_EQ(p.frames, expected.frames) << line;
            EXPECT_NEAR(p.from, expected.from, 0.006) << line;
            EXPECT_NEAR(p.to, expected.to, 0.006) << line;
        }
        EXPECT_EQ(lines[size_t(kSceneSlots) + 1].rfind("floor: ", 0), 0u)
            << "nothing is played after the last scene";
    }

    const std::regex verdict("playthrough: (\\d+) slots played, (\\d+) frames, 0 faults");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines.back(), m, verdict)) << lines.back();
    EXPECT_EQ(std::stoi(m[1]), played);
    EXPECT_GT(std::stoi(m[2]), 0);

    // The floor, the load and the memory come just before it.
    const size_t n = lines.size();
    EXPECT_TRUE(std::regex_match(lines[n - 4], std::regex("floor: median [0-9]+\\.[0-9] ms")))
        << lines[n - 4];
    EXPECT_TRUE(std::regex_match(lines[n - 3], std::regex("load: [0-9]+\\.[0-9]{2} s")))
        << lines[n - 3];
    EXPECT_TRUE(std::regex_match(lines[n - 2], std::regex("peak memory: [0-9]+ MiB")))
        << lines[n - 2];
}

TEST(PlaythroughCommandLine, ABadOptionIsOneLineAndCodeTwo) {
    for (const char* arguments : {"--step 0", "--size 640", "--until -1", "--frobnicate"}) {
        const ProgramResult run = runPlaythroughProgram(arguments);
        EXPECT_EQ(run.code, 2) << arguments;
        EXPECT_TRUE(run.output.empty()) << arguments;
        // Something on standard error, and all of it one line.
        ASSERT_FALSE(run.errors.empty()) << arguments;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1)
            << arguments << run.errors;
        EXPECT_EQ(run.errors.back(), '\n') << arguments << run.errors;
    }
}

TEST(PlaythroughRun, AFatalLoadErrorFailsTheRunAndSaysWhatWasFound) {
    const TempFolder empty("playthrough_e2e_empty");
    const ProgramResult run =
        runPlaythroughProgram("--assets '" + empty.path().string() + "' --size 160x90");
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.errors.find("textures/loader.jpg"), std::string::npos) << run.errors;
    EXPECT_NE(run.output.find("fault: the program ended itself while loading"), std::string::npos)
        << run.output;
    if (demoSceneFactories().slots[0] != nullptr) {
        EXPECT_NE(run.output.find("slot 0 desert: not reached\n"), std::string::npos) << run.output;
    }
    const std::vector<std::string> lines = linesOf(run.output);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(std::regex_match(
        lines.back(), std::regex("playthrough: 0 slots played, 0 frames, [1-9][0-9]* faults")))
        << lines.back();
}

}  // namespace
