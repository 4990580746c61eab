// The scene and glow passes between two sharing GL contexts (a stand-in window context and the
// platform's pbuffer with its own context), read back with glGetTexImage and glReadPixels.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/asset_files.h"
#include "platform/gl_context.h"
#include "platform/shader_programs.h"
#include "resources/engine_context.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/temp_asset_root.h"
#include "tests/support/test_quad.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/render/glow_pass.h"
#include "toolkit/render/pass_sizes.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_contexts.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/scene_pass.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWindowSize = 64;  // pixels of the stand-in window
constexpr int kTarget = 1000;    // scene-pass target id
constexpr int kGlow = 1002;      // glow target id
constexpr int kSecond = 1003;    // second-copy id
constexpr int kBlur = 21;        // blur program id
constexpr int kPair = 40;        // test program pair ids 40 and 41

// Fixed-function geometry of the test scene: a green square of half-size 0.5 in the y = 0 plane
// around the origin, which the default camera (eye (0, 2, 0), up z) sees face on. It draws with
// whatever stages the pass left on: a program bound by an earlier draw would change its colour.
int drawCalls = 0;
void drawGreenSquare(EngineContext*) {
    ++drawCalls;
    glDisable(GL_CULL_FACE);
    glColor3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex3f(-0.5f, 0.0f, -0.5f);
    glVertex3f(0.5f, 0.0f, -0.5f);
    glVertex3f(0.5f, 0.0f, 0.5f);
    glVertex3f(-0.5f, 0.0f, 0.5f);
    glEnd();
}

const char* const kVertexPassTest = R"(#version 120
uniform mat4 ModelViewProj;
uniform mat4 ModelViewLightProj;
varying vec4 lightCoord;
void main() {
    gl_Position = ModelViewProj * gl_Vertex;
    lightCoord = ModelViewLightProj * gl_Vertex;
}
)";
// Shows where the light's projection puts each fragment: red and green are its x and y in 0..1.
const char* const kFragmentPassTest = R"(#version 120
varying vec4 lightCoord;
void main() {
    gl_FragColor = vec4(lightCoord.xy / lightCoord.w, 1.0, 1.0);
}
)";

// Shows the eye and the light position the passes set: red and green from the camera's eye x
// and the light's eye z.
const char* const kVertexEyeTest = R"(#version 120
uniform mat4 ModelViewProj;
uniform vec3 CameraPos;
uniform vec3 LightPos;
varying vec4 colour;
void main() {
    gl_Position = ModelViewProj * gl_Vertex;
    colour = vec4(CameraPos.x * 0.1 + 0.5, LightPos.z * 0.1 + 0.5, 1.0, 1.0);
}
)";
const char* const kFragmentEyeTest = R"(#version 120
varying vec4 colour;
void main() {
    gl_FragColor = colour;
}
)";

class PassesGl : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root / "cgeffects");
        for (const char* name :
             {"fragment_Blur256.cpp", "fragment_Blur256_small.cpp", "fragment_Blur_circular.cpp"})
            fs::copy_file(fs::path(MORVALENT_SOURCE_DIR) / "cgeffects" / name,
                          root / "cgeffects" / name);
        fs::copy_file(fs::path(MORVALENT_TEST_FIXTURES) / "shaders" / "fragment_test.cpp",
                      root / "cgeffects" / "fragment_test.cpp");
        std::ofstream(root / "cgeffects" / "vertex_passtest.cpp") << kVertexPassTest;
        std::ofstream(root / "cgeffects" / "fragment_passtest.cpp") << kFragmentPassTest;
        std::ofstream(root / "cgeffects" / "vertex_eyetest.cpp") << kVertexEyeTest;
        std::ofstream(root / "cgeffects" / "fragment_eyetest.cpp") << kFragmentEyeTest;
        drawCalls = 0;
    }

    void TearDown() override {
        ctx.reset();
        if (window) {
            makeContextCurrent(nullptr, nullptr);
            forgetShaderContextState(pbuffer.context);
            forgetShaderContextState(window->nativeContext());
            destroyPbuffer(&pbuffer);
            window.reset();
        }
    }

    // The window context, current, and a pbuffer sharing with it, sized for a render of
    // renderWidth x renderHeight.
    void open(int renderWidth, int renderHeight) {
        window = std::make_unique<EglTestContext>(kWindowSize, kWindowSize);
        ASSERT_TRUE(window->ok()) << window->error();
        ASSERT_TRUE(window->makeCurrent());
        currentContext(&rc.windowSurface, &rc.windowContext);
        displaySize.renderWidth = renderWidth;
        displaySize.renderHeight = renderHeight;
        const PixelSize size = pbufferSizeFor(renderWidth, renderHeight);
        std::string detail;
        if (createPbuffer(PbufferFormat::Multisample4, size.width, size.height, &pbuffer,
                          &detail) != PbufferError::None) {
            ASSERT_EQ(createPbuffer(PbufferFormat::StencilNoAA, size.width, size.height, &pbuffer,
                                    &detail),
                      PbufferError::None)
                << detail;
        }
        rc.pbufferSurface = pbuffer.surface;
        rc.pbufferContext = pbuffer.context;
        rc.pbuffer = pbuffer.surface;
        ctx = std::make_unique<EngineContext>();
        ctx->camera.set(0, 2, 0, 0, 0, 0, 0, 0, 1);
        ctx->lightPose = ctx->camera;
        // The pbuffer's clear colour is its own: blue.
        ASSERT_TRUE(makeContextCurrent(rc.pbufferSurface, rc.pbufferContext));
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ASSERT_TRUE(makeContextCurrent(rc.windowSurface, rc.windowContext));
    }

    // A width x height RGBA texture at table id `id`, every texel `fill`.
    void makeTexture(int id, int width, int height, Rgba fill) {
        GLuint* entry = ctx->textureEntry(id);
        ASSERT_NE(entry, nullptr);
        if (*entry == 0) glGenTextures(1, entry);
        std::vector<uint8_t> texels(static_cast<std::size_t>(width) * height * 4);
        for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(fill[i % 4]);
        glBindTexture(GL_TEXTURE_2D, *entry);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels.data());
    }

    struct Texels {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
        Rgba at(int x, int y) const {
            const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
            return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
        }
    };
    // Level 0 of the texture at table id `id`, read in whichever context is current.
    Texels readTexture(int id) {
        Texels t;
        glBindTexture(GL_TEXTURE_2D, ctx->textureName(id));
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &t.width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &t.height);
        t.rgba.resize(static_cast<std::size_t>(t.width) * t.height * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
        return t;
    }

    Rgba windowPixel(int x, int y) { return readRgba(x, y); }

    void scenePass(SceneDrawCallback draw, int program = 0, bool toPbuffer = true) {
        renderScenePass(ctx.get(), &rc, 0, draw, 0, 16, program, &ctx->camera, &ctx->lightPose,
                        toPbuffer, 800, kTarget);
    }

    bool windowIsCurrent() const {
        void* surface = nullptr;
        void* context = nullptr;
        currentContext(&surface, &context);
        return context == rc.windowContext;
    }

    TempAssetRoot assets;  // the asset root while the test runs
    const fs::path root = assets.path();
    std::unique_ptr<EglTestContext> window;
    PbufferHandles pbuffer;
    RenderContexts rc;
    std::unique_ptr<EngineContext> ctx;
};

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

TEST_F(PassesGl, ScenePassDrawsIntoThePbufferAndFillsTheTarget) {
    open(128, 96);
    makeTexture(kTarget, 256, 256, kRed);
    scenePass(drawGreenSquare);
    EXPECT_EQ(drawCalls, 1);
    EXPECT_FALSE(windowIsCurrent());
    glFinish();
    const Texels t = readTexture(kTarget);
    // The square in the middle of the picture, the pbuffer's clear colour around it, and the
    // texels beyond the render size untouched.
    EXPECT_EQ(t.at(64, 48), kGreen);
    EXPECT_EQ(t.at(2, 2), kBlue);
    EXPECT_EQ(t.at(127, 95), kBlue);
    EXPECT_EQ(t.at(128, 48), kRed);
    EXPECT_EQ(t.at(64, 96), kRed);
    // The square's size: half-size 0.5 at distance 2 under a 75-degree field of view covers
    // 0.5 / (2 tan 37.5°) of the half-height of 48 rows: about 16 rows either side.
    int rows = 0;
    for (int y = 0; y < 96; ++y) rows += t.at(64, y) == kGreen;
    EXPECT_NEAR(rows, 31, 2);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PassesGl, NullCallbackStillClearsAndCopies) {
    open(128, 96);
    makeTexture(kTarget, 256, 256, kRed);
    scenePass(nullptr);
    glFinish();
    const Texels t = readTexture(kTarget);
    EXPECT_EQ(t.at(64, 48), kBlue);
    EXPECT_EQ(t.at(0, 0), kBlue);
    EXPECT_EQ(t.at(127, 95), kBlue);
    EXPECT_EQ(t.at(200, 200), kRed);
}

TEST_F(PassesGl, WithoutPbufferTheWindowIsDrawnAndNothingCopied) {
    open(128, 96);
    makeTexture(kTarget, 256, 256, kRed);
    glViewport(0, 0, kWindowSize, kWindowSize);
    glClearColor(1.0f, 1.0f, 0.0f, 1.0f);
    scenePass(drawGreenSquare, 0, false);
    EXPECT_EQ(drawCalls, 1);
    ASSERT_TRUE(windowIsCurrent());
    glFinish();
    EXPECT_EQ(windowPixel(32, 32), kGreen);
    EXPECT_EQ(windowPixel(1, 1), (Rgba{255, 255, 0, 255}));
    const Texels t = readTexture(kTarget);
    for (int y = 0; y < 256; y += 5)
        for (int x = 0; x < 256; x += 5) ASSERT_EQ(t.at(x, y), kRed) << x << "," << y;
}

TEST_F(PassesGl, EightHundredWideRenderCopiesSixHundredRows) {
    open(800, 450);
    EXPECT_EQ(pbuffer.height, 600);
    makeTexture(kTarget, 1024, 1024, kRed);
    scenePass(nullptr);
    glFinish();
    const Texels t = readTexture(kTarget);
    // All 600 rows come from the pbuffer, cleared, not from outside it.
    EXPECT_EQ(t.at(10, 449), kBlue);
    EXPECT_EQ(t.at(10, 599), kBlue);
    EXPECT_EQ(t.at(799, 599), kBlue);
    EXPECT_EQ(t.at(10, 600), kRed);
    EXPECT_EQ(t.at(800, 10), kRed);
}

TEST_F(PassesGl, SecondCopyTakesTheTableSize) {
    open(400, 300);
    makeTexture(kTarget, 512, 512, kRed);
    makeTexture(kSecond, 512, 512, kRed);
    ctx->secondCopyEnabled = true;
    ctx->secondCopyTexture = kSecond;
    ctx->videoMode = 3;  // 320 x 240 at resolution 800
    scenePass(nullptr);
    glFinish();
    const Texels second = readTexture(kSecond);
    EXPECT_EQ(second.at(319, 239), kBlue);
    EXPECT_EQ(second.at(320, 10), kRed);
    EXPECT_EQ(second.at(10, 240), kRed);
    const Texels first = readTexture(kTarget);
    EXPECT_EQ(first.at(399, 299), kBlue);
    EXPECT_EQ(first.at(400, 10), kRed);
}

TEST_F(PassesGl, LoadedPairGetsTheCameraAndLightProjections) {
    open(128, 96);
    loadProgramPair(ctx.get(), "cgeffects/vertex_passtest.cpp", "cgeffects/fragment_passtest.cpp",
                    kPair);
    ASSERT_TRUE(programLoaded(ctx.get(), kPair));
    ASSERT_TRUE(programLoaded(ctx.get(), kPair + 1));
    makeTexture(kTarget, 256, 256, kRed);
    scenePass(drawGreenSquare, kPair);
    glFinish();
    const Texels t = readTexture(kTarget);
    // The square is where the camera's matrix puts it, coloured by the light's projection:
    // with the light at the camera, the picture's centre is at (0.5, 0.5).
    const Rgba centre = t.at(64, 48);
    EXPECT_NEAR(centre[0], 128, 3);
    EXPECT_NEAR(centre[1], 128, 3);
    EXPECT_EQ(centre[2], 255);
    EXPECT_EQ(t.at(2, 2), kBlue);
    // Across the picture the light coordinates change: the left edge of the square is darker
    // or brighter in red or green than the centre.
    const Rgba left = t.at(52, 48);
    EXPECT_GT(std::abs(left[0] - centre[0]) + std::abs(left[1] - centre[1]), 10);
    // Both stages are off again in the pbuffer.
    EXPECT_FALSE(shaderStageEnabled(ShaderStage::Vertex));
    EXPECT_FALSE(shaderStageEnabled(ShaderStage::Fragment));
}

TEST_F(PassesGl, EyeAndLightPositionsReachTheProgram) {
    open(128, 96);
    loadProgramPair(ctx.get(), "cgeffects/vertex_eyetest.cpp", "cgeffects/fragment_eyetest.cpp",
                    kPair);
    ASSERT_TRUE(programLoaded(ctx.get(), kPair));
    ctx->camera.eye.x = 1.5f;
    ctx->lightPose = ctx->camera;
    ctx->lightPose.eye.z = -2.5f;
    makeTexture(kTarget, 256, 256, kRed);
    scenePass(drawGreenSquare, kPair);
    glFinish();
    const Rgba centre = readTexture(kTarget).at(64, 48);
    EXPECT_NEAR(centre[0], (1.5 * 0.1 + 0.5) * 255, 3);
    EXPECT_NEAR(centre[1], (-2.5 * 0.1 + 0.5) * 255, 3);
}

TEST_F(PassesGl, BindingAnUnloadedProgramChangesNothing) {
    open(128, 96);
    loadProgramPair(ctx.get(), "cgeffects/vertex_passtest.cpp", "cgeffects/fragment_passtest.cpp",
                    kPair);
    ASSERT_TRUE(makeContextCurrent(rc.pbufferSurface, rc.pbufferContext));
    ctx->bindProgram(kPair);
    ctx->bindProgram(kPair + 1);
    enableCgProfiles(ctx.get());
    const GLuint linked = currentShaderProgramObject();
    ASSERT_NE(linked, 0u);
    ctx->bindProgram(0);
    ctx->bindProgram(1);
    EXPECT_EQ(currentShaderProgramObject(), linked);
    EXPECT_FALSE(programLoaded(ctx.get(), 0));
    disableCgProfiles(ctx.get());

    // The scene passes bind programs 0 and 1, which nothing loads: their draw still runs in
    // fixed function, even right after a glow pass left its blur program bound in the pbuffer.
    loadFragmentProgram(ctx.get(), "cgeffects/fragment_Blur256.cpp", kBlur);
    makeTexture(kTarget, 256, 256, kRed);
    makeTexture(kGlow, 128, 128, kBlack);
    renderGlowPass(ctx.get(), &rc, kTarget, kGlow, 128, 1.0, 1, kBlur);
    scenePass(drawGreenSquare);
    glFinish();
    EXPECT_EQ(readTexture(kTarget).at(64, 48), kGreen);
}

TEST_F(PassesGl, WindowAndPbufferKeepTheirOwnState) {
    open(128, 96);
    loadFragmentProgram(ctx.get(), "cgeffects/fragment_Blur256.cpp", kBlur);
    makeTexture(kTarget, 256, 256, kRed);
    makeTexture(kGlow, 128, 128, kBlack);
    // The window's own state.
    glViewport(3, 4, 40, 30);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);

    ctx->fieldOfViewOffset = 5.0;
    ctx->nearPlane = 0.5;
    ctx->farPlane = 50.0;
    scenePass(drawGreenSquare);
    renderGlowPass(ctx.get(), &rc, kTarget, kGlow, 128, 0.8, 2, kBlur);
    EXPECT_FALSE(windowIsCurrent());
    // The pbuffer as the passes leave it.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::array<GLint, 4>{viewport[0], viewport[1], viewport[2], viewport[3]}),
              (std::array<GLint, 4>{0, 0, 128, 128}));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(shaderStageEnabled(ShaderStage::Fragment));
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[2], 1.0f);

    restoreWindowContext(ctx.get(), &rc);
    ASSERT_TRUE(windowIsCurrent());
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::array<GLint, 4>{viewport[0], viewport[1], viewport[2], viewport[3]}),
              (std::array<GLint, 4>{3, 4, 40, 30}));
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.25f);
    EXPECT_FLOAT_EQ(clear[1], 0.5f);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    // The compositing projection: 80 degrees, aspect 1, the context's near and far planes.
    GLdouble projection[16] = {}, expected[16] = {}, modelview[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(80.0, 1.0, 0.5, 50.0);
    glGetDoublev(GL_PROJECTION_MATRIX, expected);
    glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(projection[i], expected[i], 1e-6) << i;
        EXPECT_DOUBLE_EQ(modelview[i], (i % 5 == 0) ? 1.0 : 0.0) << i;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Light in the glow texture: pixels above `threshold` and the brightest red.
struct Spread {
    int lit = 0;
    int peak = 0;
};
Spread spreadOf(const std::vector<uint8_t>& rgba, int threshold) {
    Spread s;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        s.lit += rgba[i] > threshold;
        s.peak = std::max(s.peak, int(rgba[i]));
    }
    return s;
}

TEST_F(PassesGl, GlowPassBlursABrightDotIntoItsNeighboursOverItsRounds) {
    open(128, 96);
    loadFragmentProgram(ctx.get(), "cgeffects/fragment_Blur256.cpp", kBlur);
    std::vector<Spread> spreads;
    std::vector<Texels> glows;
    for (int rounds : {0, 1, 3}) {
        // A black source with a white 2 x 2 dot in the middle, and a black glow texture.
        makeTexture(kTarget, 128, 128, kBlack);
        const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                   255, 255, 255, 255, 255, 255, 255, 255};
        glTexSubImage2D(GL_TEXTURE_2D, 0, 63, 63, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, white);
        makeTexture(kGlow, 128, 128, kBlack);
        renderGlowPass(ctx.get(), &rc, kTarget, kGlow, 128, 1.0, rounds, kBlur);
        glFinish();
        glows.push_back(readTexture(kGlow));
        spreads.push_back(spreadOf(glows.back().rgba, 8));
        ASSERT_TRUE(makeContextCurrent(rc.windowSurface, rc.windowContext));
    }
    // Without a round the dot stays about its own size; every round spreads it further and
    // lowers its peak.
    EXPECT_GE(spreads[0].lit, 4);
    EXPECT_LE(spreads[0].lit, 16);
    EXPECT_GT(spreads[0].peak, 100);
    EXPECT_GT(spreads[1].lit, spreads[0].lit);
    EXPECT_GT(spreads[2].lit, spreads[1].lit);
    EXPECT_LT(spreads[2].peak, spreads[0].peak);
    // Each round reaches one texel further: the dot covers 63..64, the neighbour 65 is lit
    // after one round, 66 only after three.
    EXPECT_LE(glows[0].at(65, 64)[0], 2);
    EXPECT_GT(glows[1].at(65, 64)[0], 8);
    EXPECT_LE(glows[1].at(66, 64)[0], 2);
    EXPECT_GT(glows[2].at(66, 64)[0], 8);
    // The glow stays centred: as much light left of the middle as right of it.
    long left = 0, right = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) (x < 64 ? left : right) += glows[2].at(x, y)[0];
    EXPECT_NEAR(double(left) / double(left + right), 0.5, 0.1);
}

TEST_F(PassesGl, GlowTrailWeighsTheFreshFrameByAlpha) {
    open(128, 96);
    loadFragmentProgram(ctx.get(), "cgeffects/fragment_Blur256.cpp", kBlur);
    makeTexture(kTarget, 128, 128, kBlack);
    makeTexture(kGlow, 128, 128, Rgba{200, 200, 200, 255});
    renderGlowPass(ctx.get(), &rc, kTarget, kGlow, 128, 0.75, 0, kBlur);
    glFinish();
    // A quarter of the previous picture stays under three quarters of the black frame.
    EXPECT_NEAR(readTexture(kGlow).at(64, 64)[0], 50, 4);
}

TEST_F(PassesGl, LetterboxedGlowDrawsOnlyTheMiddleBand) {
    open(128, 96);
    loadFragmentProgram(ctx.get(), "cgeffects/fragment_Blur256_small.cpp", kBlur);
    ASSERT_TRUE(makeContextCurrent(rc.pbufferSurface, rc.pbufferContext));
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    makeTexture(kTarget, 128, 128, Rgba{255, 255, 255, 255});
    makeTexture(kGlow, 128, 128, kBlack);
    ctx->letterbox = true;
    renderGlowPass(ctx.get(), &rc, kTarget, kGlow, 128, 1.0, 1, kBlur);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    glFinish();
    const Texels glow = readTexture(kGlow);
    EXPECT_EQ(glow.at(64, 20)[0], 0);
    EXPECT_GT(glow.at(64, 23)[0], 200);
    EXPECT_GT(glow.at(64, 103)[0], 200);
    // Above the band: Mesa's software rasteriser lets part of the samples of the first row
    // above a scissor box through when the pbuffer is multisampled, so that row is only
    // checked for not being drawn whole.
    EXPECT_LT(glow.at(64, 106)[0], 128);
    EXPECT_EQ(glow.at(64, 107)[0], 0);
    EXPECT_EQ(glow.at(64, 127)[0], 0);
    EXPECT_EQ(glow.at(64, 0)[0], 0);
}

TEST_F(PassesGl, EveryBlurProgramCompilesAndBlurs) {
    open(128, 96);
    int id = kBlur;
    for (const char* file :
         {"cgeffects/fragment_Blur256.cpp", "cgeffects/fragment_Blur256_small.cpp",
          "cgeffects/fragment_Blur_circular.cpp"}) {
        loadFragmentProgram(ctx.get(), file, id);
        ASSERT_TRUE(programLoaded(ctx.get(), id)) << file;
        makeTexture(kTarget, 128, 128, kBlack);
        const uint8_t white[4] = {255, 255, 255, 255};
        glTexSubImage2D(GL_TEXTURE_2D, 0, 64, 64, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, white);
        makeTexture(kGlow, 128, 128, kBlack);
        renderGlowPass(ctx.get(), &rc, kTarget, kGlow, 128, 1.0, 2, id);
        glFinish();
        const Texels glow = readTexture(kGlow);
        const Spread s = spreadOf(glow.rgba, 2);
        EXPECT_GT(s.lit, 4) << file;
        EXPECT_LT(s.peak, 255) << file;
        ASSERT_TRUE(makeContextCurrent(rc.windowSurface, rc.windowContext));
        id += 2;
    }
}

TEST_F(PassesGl, WithoutPbufferTheWindowIsMadeCurrentAndItsViewportKept) {
    open(128, 96);
    makeTexture(kTarget, 256, 256, kRed);
    // The window's own viewport and clear colour; then the pbuffer current, as a glow pass
    // leaves it, holding a red picture.
    glViewport(8, 4, 32, 40);
    glClearColor(1.0f, 1.0f, 0.0f, 1.0f);
    ASSERT_TRUE(makeContextCurrent(rc.pbufferSurface, rc.pbufferContext));
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_FALSE(windowIsCurrent());

    scenePass(drawGreenSquare, 0, false);
    EXPECT_EQ(drawCalls, 1);
    ASSERT_TRUE(windowIsCurrent());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::array<GLint, 4>{viewport[0], viewport[1], viewport[2], viewport[3]}),
              (std::array<GLint, 4>{8, 4, 32, 40}));
    glFinish();
    // The square in the middle of the window's viewport, the window's clear colour beside it.
    EXPECT_EQ(windowPixel(8 + 16, 4 + 20), kGreen);
    EXPECT_EQ(windowPixel(8 + 1, 4 + 1), (Rgba{255, 255, 0, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The pbuffer kept its picture, and nothing was copied into the target.
    ASSERT_TRUE(makeContextCurrent(rc.pbufferSurface, rc.pbufferContext));
    EXPECT_EQ(windowPixel(10, 10), kRed);
    EXPECT_EQ(windowPixel(64, 48), kRed);
    const Texels t = readTexture(kTarget);
    for (int y = 0; y < 256; y += 5)
        for (int x = 0; x < 256; x += 5) ASSERT_EQ(t.at(x, y), kRed) << x << "," << y;

    // Without a window context to switch to, nothing is drawn.
    RenderContexts noWindow = rc;
    noWindow.windowContext = nullptr;
    ::testing::internal::CaptureStderr();
    renderScenePass(ctx.get(), &noWindow, 0, drawGreenSquare, 0, 16, 0, &ctx->camera,
                    &ctx->lightPose, false, 800, kTarget);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(drawCalls, 1);
    EXPECT_FALSE(windowIsCurrent());
    EXPECT_NE(said.find("renderScenePass: the window context cannot be made current"),
              std::string::npos)
        << said;
    EXPECT_EQ(windowPixel(64, 48), kRed);
}

}  // namespace
