// The desert scene drawn whole under a real window and pbuffer, from its own generated assets:
// frames at several local times render without GL errors in either context, leave the matrix
// and attribute stacks as they found them, and show a picture.

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/asset_files.h"
#include "platform/gl_context.h"
#include "platform/message_box.h"
#include "platform/shader_programs.h"
#include "platform/window.h"
#include "resources/engine_context.h"
#include "scenes/desert_scene.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/render/pass_sizes.h"
#include "tests/support/gl_state_checks.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/generator.h"

namespace {

// The window and viewport size. The pass target is larger and square, so only its lower-left
// kWidth by kHeight block is the picture.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Brightness figures that tell a drawn picture apart from a blank or flat frame. Each value lies
// in 0..1.
struct PictureStats {
    double mean = 0.0;    // 0..1 over all channels
    double spread = 0.0;  // standard deviation of the pixels' brightness, 0..1
    double brightest = 0.0;
};

// The stride is the buffer's row length in pixels, so the same loop reads the window (stride =
// width) and the lower-left block of the square pass target (stride = kSceneTargetSide). Alpha is
// ignored, so a pixel (255, 0, 0, x) counts as 1/3.
PictureStats statsOf(const std::vector<unsigned char>& rgba, int width, int height, int stride) {
    PictureStats s;
    double sum = 0.0, sumSquares = 0.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each RGBA pixel takes four bytes, so pixel (x, y) starts at (y * stride + x) * 4.
            const unsigned char* p = &rgba[(size_t(y) * stride + x) * 4];
            const double v = (p[0] + p[1] + p[2]) / (3.0 * 255.0);
            sum += v;
            sumSquares += v * v;
            s.brightest = std::max(s.brightest, v);
        }
    const double n = double(width) * height;
    s.mean = sum / n;
    // The variance is taken as E[v²] − mean². It is clamped at zero because rounding can make it
    // slightly negative for a flat picture: all pixels at 0.5 give 0.25 − 0.25.
    s.spread = std::sqrt(std::max(0.0, sumSquares / n - s.mean * s.mean));
    return s;
}

// The desert's assets and the effect programs, generated once into a temporary tree.
class DesertAssets {
  public:
    DesertAssets() {
        // The process id keeps the tree apart from other runs of the suite that happen at the same
        // time.
        root_ = std::filesystem::temp_directory_path() /
                ("morvalent_desert_gl_" + std::to_string(::getpid()));
        ProducerList producers;
        addDesertAssets(&producers);
        addDesertMeshAssets(&producers);
        GenerateOptions options;
        options.root = root_;
        options.force = true;
        options.effectsDir = MORVALENT_EFFECTS_DIR;
        const GenerateResult result = generateTree(producers, options);
        ok_ = result.ok;
        // The generator's errors are joined one per line, so SetUpTestSuite can report them whole.
        for (const std::string& e : result.errors) errors_ += e + "\n";
    }
    ~DesertAssets() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    bool ok() const { return ok_; }
    const std::string& errors() const { return errors_; }
    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
    bool ok_ = false;
    std::string errors_;
};

// One window, pbuffer and initialised scene for the whole suite, as in the demo.
class DesertSceneGlTest : public ::testing::Test {
  protected:
    // Each step that fails records setupError_ and returns, so later steps never run on a missing
    // window or context. SetUp then fails every test with that message.
    static void SetUpTestSuite() {
        setNonInteractive(true);
        assets_ = new DesertAssets();
        if (!assets_->ok()) {
            setupError_ = "assets: " + assets_->errors();
            return;
        }
        setAssetRoot(assets_->root());
        std::string error;
        if (!startVideo(&error)) {
            setupError_ = "video: " + error;
            return;
        }
        if (openWindow("desert", kWidth, kHeight, false, &error) != WindowOpenError::None) {
            setupError_ = "window: " + error;
            return;
        }
        // Captures the window's surface and context straight after opening, so tests can switch
        // back to them after using the pbuffer.
        currentContext(&rc_.windowSurface, &rc_.windowContext);
        const PixelSize size = pbufferSizeFor(kWidth, kHeight);
        if (createPbuffer(PbufferFormat::StencilNoAA, size.width, size.height, &pbuffer_, &error) !=
            PbufferError::None) {
            setupError_ = "pbuffer: " + error;
            return;
        }
        rc_.pbufferSurface = pbuffer_.surface;
        rc_.pbufferContext = pbuffer_.context;
        // rc_.pbuffer is the same surface as rc_.pbufferSurface.
        rc_.pbuffer = pbuffer_.surface;
        // The global display size is set to the window size, and the viewport is set to match it.
        displaySize = DisplaySize{kWidth, kHeight, kWidth, kHeight};
        glViewport(0, 0, kWidth, kHeight);

        EngineContext* ctx = &engineContext;
        // The shared pass targets (another scene makes them in the demo).
        ctx->createBlankTexture(1000, kSceneTargetSide, kSceneTargetSide, false);
        ctx->createBlankTexture(1002, 128, 128, false);
        ctx->createBlankTexture(1003, 128, 128, false);
        scene_ = new DesertScene();
        scene_->init(ctx);
        // Only the first GL error code is reported, but the error queue is emptied either way.
        const std::vector<GLenum> errors = drainGlErrors();
        if (!errors.empty()) setupError_ = "GL error " + std::to_string(errors[0]) + " in init";
        // The dune pair and both blur programs compiled (a failed one would leave its stage in
        // fixed function and still draw something).
        for (int program : {2, 3, 21, 23})
            if (!shaderProgramCompiled(ctx->programHandle(program)))
                setupError_ += "program " + std::to_string(program) + " did not compile; ";
    }
    // The scene is deleted first, and DesertScene::current is cleared so it does not point at the
    // freed scene. The context is released before the pbuffer and window are destroyed. The asset
    // tree is removed last.
    static void TearDownTestSuite() {
        delete scene_;
        scene_ = nullptr;
        DesertScene::current = nullptr;
        makeContextCurrent(nullptr, nullptr);
        destroyPbuffer(&pbuffer_);
        closeWindow();
        delete assets_;
        assets_ = nullptr;
    }

    void SetUp() override {
        // When setup failed, the test stops here with the setup message.
        ASSERT_TRUE(setupError_.empty()) << setupError_;
        ctx_ = &engineContext;
        // Every test starts in the window's context.
        ASSERT_TRUE(makeWindowCurrentHere());
    }

    static bool makeWindowCurrentHere() {
        return makeContextCurrent(rc_.windowSurface, rc_.windowContext);
    }
    static bool makePbufferCurrentHere() {
        return makeContextCurrent(rc_.pbufferSurface, rc_.pbufferContext);
    }

    static std::vector<unsigned char> readWindow() {
        std::vector<unsigned char> pixels(size_t(kWidth) * kHeight * 4);
        // Reads the back buffer without any swap. With pack alignment 1, rows are packed tightly
        // at kWidth * 4 bytes, which matches the vector's size.
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // The scene pass's picture: the lower-left render-size block of target 1000.
    std::vector<unsigned char> readPassTarget() {
        std::vector<unsigned char> pixels(size_t(kSceneTargetSide) * kSceneTargetSide * 4);
        glBindTexture(GL_TEXTURE_2D, ctx_->textureName(1000));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // glGetTexImage writes the whole of level 0, so the vector holds the full square target,
        // not just the render-size block.
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // These statics live for the whole suite. Only ctx_ is set again in each test.
    static inline DesertAssets* assets_ = nullptr;
    static inline std::string setupError_;
    static inline RenderContexts rc_;
    static inline PbufferHandles pbuffer_;
    static inline DesertScene* scene_ = nullptr;
    EngineContext* ctx_ = nullptr;
};

TEST_F(DesertSceneGlTest, FramesAtSeveralTimesRenderCleanlyAndShowAPicture) {
    // localTime starts at t − dt, so a single step lands the frame on t. For t = 4.0, the clock
    // goes 3.98 + 0.02 = 4.0, and fs.aux must then equal 4.0.
    const double dt = 0.02;
    for (double t : {0.5, 4.0, 9.0, 12.5, 16.0, 19.5, 23.1}) {
        SCOPED_TRACE(t);
        // Stack depths are recorded in both contexts, because the frame works in the pbuffer and
        // the window.
        ASSERT_TRUE(makePbufferCurrentHere());
        drainGlErrors();
        const StackDepths pbufferBefore = currentStackDepths();
        ASSERT_TRUE(makeWindowCurrentHere());
        drainGlErrors();
        const StackDepths windowBefore = currentStackDepths();

        FrameState fs;
        // Marks scene 0 as started, so render draws instead of leaving the frame alone.
        fs.started[0] = 1;
        scene_->localTime = t - dt;
        double step = dt;
        const int framesBefore = scene_->frameCounter;
        scene_->render(&step, &rc_, ctx_, &fs);
        // The step comes back unchanged: this scene does not rescale the shared step.
        EXPECT_EQ(step, dt);
        EXPECT_EQ(scene_->frameCounter, framesBefore + 1);
        EXPECT_DOUBLE_EQ(fs.aux, t);

        // The frame ends in the window's context with nothing left on its stacks.
        void* surface = nullptr;
        void* context = nullptr;
        currentContext(&surface, &context);
        EXPECT_EQ(context, rc_.windowContext);
        // Comparing with an empty vector makes a failure print the GL error codes.
        EXPECT_EQ(drainGlErrors(), std::vector<GLenum>{});
        EXPECT_EQ(currentStackDepths(), windowBefore);

        const PictureStats screen = statsOf(readWindow(), kWidth, kHeight, kWidth);
        // Uses stride kSceneTargetSide, because the picture is the lower-left block of the larger
        // square target.
        const PictureStats picture = statsOf(readPassTarget(), kWidth, kHeight, kSceneTargetSide);
        EXPECT_EQ(drainGlErrors(), std::vector<GLenum>{});
        // The scene pass always draws the desert; the screen shows it once faded in, and only
        // the glow before that.
        EXPECT_GT(picture.mean, 0.05);
        EXPECT_GT(picture.spread, 0.02);
        // Before 4.0 s the screen only has to show some lit pixel, namely the glow.
        if (t >= 4.0) {
            EXPECT_GT(screen.mean, 0.02);
            EXPECT_GT(screen.spread, 0.01);
        } else {
            EXPECT_GT(screen.brightest, 0.0);
        }

        // The pbuffer's stacks and error queue are checked after the frame too. The test then
        // returns to the window for the next time.
        ASSERT_TRUE(makePbufferCurrentHere());
        EXPECT_EQ(drainGlErrors(), std::vector<GLenum>{});
        EXPECT_EQ(currentStackDepths(), pbufferBefore);
        ASSERT_TRUE(makeWindowCurrentHere());
    }
}

TEST_F(DesertSceneGlTest, TheFinishingFrameDrawsAndTheNextTouchesNothing) {
    FrameState fs;
    fs.started[0] = 1;
    // At local time 23.1 the frame still draws, then marks scene 0 finished and scene 1 started.
    scene_->localTime = 23.1;
    double step = 0.1;
    const int framesBefore = scene_->frameCounter;
    // Clearing to black first makes sure the mean above 0.02 comes from the scene's drawing.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    scene_->render(&step, &rc_, ctx_, &fs);
    EXPECT_EQ(fs.finished[0], 1);
    EXPECT_EQ(fs.started[1], 1);
    EXPECT_EQ(scene_->frameCounter, framesBefore + 1);
    EXPECT_GT(statsOf(readWindow(), kWidth, kHeight, kWidth).mean, 0.02);

    // A marker colour on screen survives the next call: the scene no longer draws.
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    scene_->render(&step, &rc_, ctx_, &fs);
    EXPECT_EQ(scene_->frameCounter, framesBefore + 1);
    EXPECT_EQ(step, 0.1);
    const std::vector<unsigned char> after = readWindow();
    // The centre pixel is at (120, 160), which is byte (120 * 320 + 160) * 4.
    const unsigned char* centre = &after[(size_t(kHeight / 2) * kWidth + kWidth / 2) * 4];
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 255);
    EXPECT_EQ(centre[2], 0);
    EXPECT_EQ(drainGlErrors(), std::vector<GLenum>{});
}

TEST_F(DesertSceneGlTest, TheCameraMovesThePicture) {
    // Two frames far apart in the camera's path show different pictures.
    std::vector<std::vector<unsigned char>> pictures;
    for (double t : {4.0, 19.5}) {
        FrameState fs;
        fs.started[0] = 1;
        scene_->localTime = t;
        // With a step of 0, each frame renders at exactly the local time set above.
        double step = 0.0;
        scene_->render(&step, &rc_, ctx_, &fs);
        pictures.push_back(readPassTarget());
    }
    double difference = 0.0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                // The pass target has rows kSceneTargetSide wide, so the stride is that width
                // rather than kWidth.
                const size_t i = (size_t(y) * kSceneTargetSide + x) * 4 + c;
                difference += std::abs(int(pictures[0][i]) - int(pictures[1][i]));
            }
    // The sum is normalised to a mean absolute channel difference in 0..1. A value of 0.03 means
    // about 7.65 levels out of 255 on average.
    EXPECT_GT(difference / (kWidth * kHeight * 3.0 * 255.0), 0.03);
}

}  // namespace
