// A real load of the generated asset tree under a window and pbuffer, with the program's own
// services and scenes: the loading screen is drawn once per reported step, its picture grows and
// brightens, the loads report the steps their kind reports, and the demo is ready to play.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/asset_files.h"
#include "platform/gl_context.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/engine_context.h"
#include "resources/loaded_asset.h"
#include "scenes/loading_screen.h"
#include "shell/demo_window.h"
#include "shell/load_demo.h"
#include "shell/loader.h"
#include "shell/music.h"
#include "shell/shell_state.h"
#include "tests/support/temp_folder.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/render/pass_sizes.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 180;

struct PictureStats {
    double mean = 0.0;       // 0..1 over the colour channels
    double brightest = 0.0;  // 0..1
};

PictureStats statsOf(const std::vector<unsigned char>& rgba) {
    PictureStats s;
    double sum = 0.0;
    const size_t pixels = rgba.size() / 4;
    for (size_t i = 0; i < pixels; ++i) {
        const double v = (rgba[i * 4] + rgba[i * 4 + 1] + rgba[i * 4 + 2]) / (3.0 * 255.0);
        sum += v;
        s.brightest = std::max(s.brightest, v);
    }
    s.mean = pixels > 0 ? sum / double(pixels) : 0.0;
    return s;
}

std::vector<unsigned char> readWindowBackBuffer() {
    std::vector<unsigned char> pixels(size_t(kWidth) * kHeight * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

GLenum firstError() {
    GLenum first = GL_NO_ERROR;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        if (first == GL_NO_ERROR) first = e;
    return first;
}

// The real loading screen, recording the step of every render.
class RecordingLoadingScreen final : public LoadingScreen {
  public:
    void render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) override {
        steps.push_back(*dt);
        LoadingScreen::render(dt, rc, ctx, fs);
    }
    std::vector<double> steps;
};

Scene* makeRecordingScreen() {
    return new RecordingLoadingScreen();
}

// The program's services, with the window's picture read back before every swap.
class CapturingServices final : public ShellLoadingServices {
  public:
    void swapWindowBuffers() override {
        frames.push_back(readWindowBackBuffer());
        errors.push_back(firstError());
        ShellLoadingServices::swapWindowBuffers();
    }
    std::vector<std::vector<unsigned char>> frames;
    std::vector<GLenum> errors;  // the first GL error of each frame
};

// One load of the generated tree for the whole suite, as the program makes it.
class LoadingGlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setNonInteractive(true);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The tree the build generated.
        if (!fs::is_directory(SHELL_TEST_TREE "/textures")) {
            setupError_ = "no asset tree at " SHELL_TEST_TREE;
            return;
        }
        setAssetRoot(SHELL_TEST_TREE);
        dataFolder_ = new TempFolder("loading-data");
        setDataFolder(dataFolder_->path());

        std::string error;
        if (!startVideo(&error)) {
            setupError_ = "video: " + error;
            return;
        }
        if (openWindow("loading", kWidth, kHeight, false, &error) != WindowOpenError::None) {
            setupError_ = "window: " + error;
            return;
        }
        shellState = ShellState{};
        shellState.windowWidth = shellState.renderWidth = kWidth;
        shellState.windowHeight = shellState.renderHeight = kHeight;
        shellState.musicEnabled = 1;
        displaySize = DisplaySize{kWidth, kHeight, kWidth, kHeight};
        glViewport(0, 0, kWidth, kHeight);

        factories_ = demoSceneFactories();
        factories_.loadingScreen = makeRecordingScreen;
        services_ = new CapturingServices();
        runLoadingSequence(*services_, factories_);
        screen_ = static_cast<RecordingLoadingScreen*>(sceneTable[kLoadingSceneEntry]);
        void* surface = nullptr;
        void* context = nullptr;
        currentContext(&surface, &context);
        if (context != renderContexts.windowContext)
            setupError_ = "loading left the pbuffer current";
        errorAfterLoading_ = firstError();
    }
    static void TearDownTestSuite() {
        engineContext.progressCallback = nullptr;
        for (Scene*& entry : sceneTable) {
            delete entry;
            entry = nullptr;
        }
        delete services_;
        services_ = nullptr;
        // The music started by the load plays on its own thread until closed.
        systemMusicDevice().close();
        // The video system stays up until exit: shutting it down unloads the GL driver, whose
        // own allocations then show as leaks that no suppression can name.
        closeDemoWindow();
        setDataFolder({});
        delete dataFolder_;
        dataFolder_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(setupError_.empty()) << setupError_;
        ASSERT_NE(screen_, nullptr);
    }

    static inline std::string setupError_;
    static inline TempFolder* dataFolder_ = nullptr;
    static inline SceneFactories factories_;
    static inline CapturingServices* services_ = nullptr;
    static inline RecordingLoadingScreen* screen_ = nullptr;
    static inline GLenum errorAfterLoading_ = GL_NO_ERROR;
};

TEST_F(LoadingGlTest, TheDemoIsReadyToPlay) {
    EXPECT_EQ(errorAfterLoading_, static_cast<GLenum>(GL_NO_ERROR));
    for (int slot = 0; slot < kSceneSlots; ++slot) {
        const bool exists = factories_.slots[slot] != nullptr;
        EXPECT_EQ(sceneTable[slot] != nullptr, exists) << slot;
        if (exists) {
            EXPECT_EQ(sceneTable[slot]->loaded, 1) << slot;
        }
    }
    EXPECT_EQ(screen_->loaded, 0);
    EXPECT_EQ(frameState.started[0], 1);
    for (int k = 1; k < kFlagSlots; ++k) EXPECT_EQ(frameState.started[k], 0) << k;
    EXPECT_NE(renderContexts.pbufferContext, nullptr);
    // The shared pass targets exist for the scenes' passes.
    for (int id : {1000, 1002, 1003, 1900}) EXPECT_NE(engineContext.textureName(id), 0u) << id;

    // The asset report lists the loading screen's logo first, and a real load time.
    std::ifstream report(dataFolder_->path() / "3dsjpglist4.txt");
    std::stringstream text;
    text << report.rdbuf();
    const std::string listing = text.str();
    EXPECT_EQ(listing.find("\n-- JPG LIST\ntextures/loader.jpg (512,512) @ 910 position."), 0u)
        << listing;
    EXPECT_EQ(listing.find("Loadtime :0\n"), std::string::npos) << listing;
    EXPECT_GT(loadDuration, 0.0);
}

TEST_F(LoadingGlTest, EveryLoadDrawsTheScreenOnceWithItsKindsStep) {
    const std::vector<double>& steps = screen_->steps;
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(screen_->frameCounter, int(steps.size()));
    EXPECT_EQ(services_->frames.size(), steps.size());

    int jpegSteps = 0, meshBefore = 0, meshAfter = 0;
    double sum = 0.0;
    for (double dt : steps) {
        sum += dt;
        if (std::abs(dt - 0.0567) < 1e-12) {
            ++jpegSteps;
        } else if (std::abs(dt - 0.1134) < 1e-12) {
            ++meshBefore;
        } else if (std::abs(dt - 0.01701) < 1e-12) {
            ++meshAfter;
        } else {
            ADD_FAILURE() << "a step of " << dt;
        }
    }
    // Everything after the logo was loaded behind the screen: each mesh reported twice, each
    // texture once (normal maps and CPU pixels report nothing, so textures may exceed steps).
    int jpegRecords = 0, meshRecords = 0;
    ASSERT_FALSE(loadedAssets.empty());
    EXPECT_EQ(loadedAssets[0].name, "textures/loader.jpg");
    for (size_t i = 1; i < loadedAssets.size(); ++i)
        (loadedAssets[i].kind == kAssetJpeg ? jpegRecords : meshRecords) += 1;
    EXPECT_EQ(meshBefore, meshRecords);
    EXPECT_EQ(meshAfter, meshRecords);
    EXPECT_GT(meshRecords, 0);
    EXPECT_GT(jpegSteps, 0);
    EXPECT_LE(jpegSteps, jpegRecords);
    EXPECT_NEAR(screen_->localTime, 0.3 * sum, 1e-12);
    EXPECT_EQ(screen_->timeCopy, screen_->localTime);
}

TEST_F(LoadingGlTest, TheScreenAnimatesAsFilesLoad) {
    const auto& frames = services_->frames;
    ASSERT_GE(frames.size(), 3u);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(services_->errors[i], static_cast<GLenum>(GL_NO_ERROR)) << "frame " << i;
    // The logo fades in and the ring grows: something shows from the first frame on, and until
    // the screen's own fade-out begins (its level falls from 2.7 s of its clock, which a long
    // enough load reaches) no frame is darker than the one before.
    const PictureStats first = statsOf(frames.front());
    EXPECT_GT(first.brightest, 0.0);
    // Steps too small to add a segment leave the picture as it was; none takes anything away.
    const std::vector<double>& steps = screen_->steps;
    ASSERT_EQ(steps.size(), frames.size());
    double previous = 0.0, clock = 0.0;
    size_t brightening = 0;  // frames before the fade-out
    for (; brightening < frames.size(); ++brightening) {
        const double next = clock + LoadingScreen::kClockRate * steps[brightening];
        if (LoadingScreen::brightness(next) < LoadingScreen::brightness(clock)) break;
        clock = next;
        const PictureStats s = statsOf(frames[brightening]);
        EXPECT_GE(s.mean, previous) << "frame " << brightening;
        previous = s.mean;
    }
    ASSERT_GE(brightening, 3u);
    EXPECT_GT(previous, 2.0 * first.mean);
}

TEST_F(LoadingGlTest, ThePassTargetHoldsTheRingGrownSoFar) {
    std::vector<unsigned char> target(size_t(kSceneTargetSide) * kSceneTargetSide * 4);
    glBindTexture(GL_TEXTURE_2D, engineContext.textureName(1900));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, target.data());
    ASSERT_EQ(firstError(), static_cast<GLenum>(GL_NO_ERROR));
    const auto grey = [&](double x, double y) {
        const unsigned char* p = &target[(size_t(y) * kSceneTargetSide + size_t(x)) * 4];
        return (p[0] + p[1] + p[2]) / 3.0;
    };
    // Seen from 2 units with a 75-degree field of view, the ring's middle radius lies at this
    // share of the half-height from the picture's centre.
    const double middle =
        0.5 * (LoadingScreen::ringInnerRadius() + LoadingScreen::ringOuterRadius());
    const double reach = middle / 2.0 / std::tan(37.5 * 3.14159265358979323846 / 180.0);
    const double cx = kWidth / 2.0, cy = kHeight / 2.0, r = reach * kHeight / 2.0;
    // The ring starts at the top and grows clockwise (towards +x), 500 segments to the turn:
    // each quarter of it shows once the segments loaded so far reach it, and not before. A load
    // of every scene's files may close the ring.
    const int segments = LoadingScreen::segmentCount(screen_->localTime);
    ASSERT_GT(segments, 2);
    ASSERT_LE(segments, LoadingScreen::kMaxSegments);
    EXPECT_GT(grey(cx, cy + r), 40.0);
    const struct {
        double x, y;
        int reachedAt;  // segments needed to cover the point
    } quarters[] = {{cx + r, cy, 125}, {cx, cy - r, 250}, {cx - r, cy, 375}};
    for (const auto& q : quarters) {
        SCOPED_TRACE(q.reachedAt);
        if (segments > q.reachedAt + 5) {
            EXPECT_GT(grey(q.x, q.y), 40.0);
        }
        if (segments < q.reachedAt - 5) {
            EXPECT_LT(grey(q.x, q.y), 5.0);
        }
    }
    EXPECT_LT(grey(cx, cy), 5.0);
}

}  // namespace
