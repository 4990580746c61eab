// Shader programs under a real GL context: parameters reaching the programs, fixed-function
// fallback per stage, per-context stage state, null handles and compile failures.
#include "platform/shader_programs.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/asset_files.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/test_quad.h"

namespace {

constexpr int kSize = 64;
void loadIdentityMatrices() {
    for (GLenum mode : {GL_PROJECTION, GL_TEXTURE, GL_MODELVIEW}) {
        glMatrixMode(mode);
        glLoadIdentity();
    }
}

class ShaderProgramsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        context = std::make_unique<EglTestContext>(kSize, kSize);
        ASSERT_TRUE(context->ok()) << context->error();
        ASSERT_TRUE(context->makeCurrent());
        setAssetRoot(MORVALENT_TEST_FIXTURES);
        glViewport(0, 0, kSize, kSize);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        makeTextures();
        shaders = createShaderContext();
    }
    void TearDown() override {
        if (context && context->ok()) {
            disableShaderStage(ShaderStage::Vertex);
            disableShaderStage(ShaderStage::Fragment);
            forgetShaderContextState(context->nativeContext());
        }
        context.reset();
        setAssetRoot(".");
    }

    // "decal": two texels, red 255 then red 0; "oned": one texel of red 128.
    void makeTextures() {
        const unsigned char decal[8] = {255, 0, 0, 255, 0, 0, 0, 255};
        const unsigned char oned[4] = {128, 0, 0, 255};
        decalTexture = makeRowTexture(GL_TEXTURE_2D, 2, decal);
        onedTexture = makeRowTexture(GL_TEXTURE_1D, 1, oned);
    }

    ShaderProgram load(ShaderStage stage, const char* path) {
        std::string error;
        const ShaderProgram p = createShaderProgramFromFile(shaders, stage, path, &error);
        EXPECT_FALSE(isNull(p)) << error;
        return p;
    }

    // The test pair loaded, bound and enabled in both stages.
    void startTestPair() {
        loadTestPair();
        bindShaderProgram(vertex);
        bindShaderProgram(fragment);
        enableShaderStage(ShaderStage::Vertex);
        enableShaderStage(ShaderStage::Fragment);
    }

    // Loads the test pair and sets every parameter (before anything is bound): LightPos
    // (0.8, 0.4, 0.6), alpha 0.5, both samplers, the quad's model-view-projection and an
    // identity texture matrix.
    void loadTestPair() {
        vertex = load(ShaderStage::Vertex, "shaders/vertex_test.cpp");
        fragment = load(ShaderStage::Fragment, "shaders/fragment_test.cpp");
        loadTestQuadProjection();
        setShaderStateMatrix(findShaderParameter(vertex, "ModelViewProj"),
                             StateMatrix::ModelViewProjection);
        setShaderStateMatrix(findShaderParameter(vertex, "ModelViewLightProj"),
                             StateMatrix::Texture);
        loadIdentityMatrices();
        setShaderParameter3f(findShaderParameter(vertex, "LightPos"), 0.8f, 0.4f, 0.6f);
        setShaderParameter1f(findShaderParameter(fragment, "alpha"), 0.5f);
        const ShaderParameter decal = findShaderParameter(fragment, "decal");
        const ShaderParameter oned = findShaderParameter(fragment, "oned");
        setShaderTextureParameter(decal, decalTexture);
        enableShaderTextureParameter(decal);
        setShaderTextureParameter(oned, onedTexture);
        enableShaderTextureParameter(oned);
    }

    Rgba drawAndRead(int x = 8, int y = 8) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawTestQuad();
        glFinish();
        return readRgba(x, y);
    }

    std::unique_ptr<EglTestContext> context;
    ShaderContext shaders;
    ShaderProgram vertex;
    ShaderProgram fragment;
    GLuint decalTexture = 0;
    GLuint onedTexture = 0;
};

TEST_F(ShaderProgramsTest, ParametersSetBeforeBindingReachTheProgramPair) {
    startTestPair();
    EXPECT_NE(currentShaderProgramObject(), 0u);

    // GL's own matrices are the identity now: only the snapshot spreads the quad over the
    // whole viewport, so the bottom-left corner is covered only through "ModelViewProj".
    // red = decal texel 0 (255) × LightPos.x, green = LightPos.y, blue = LightPos.z × alpha,
    // alpha = the "oned" texel.
    expectRgbaNear(drawAndRead(8, 8), {204, 102, 77, 128}, "bottom-left");
    expectRgbaNear(drawAndRead(56, 56), {204, 102, 77, 128}, "top-right");

    // A value set while the pair is current reaches it at once.
    setShaderParameter1f(findShaderParameter(fragment, "alpha"), 1.0f);
    expectRgbaNear(drawAndRead(), {204, 102, 153, 128}, "alpha 1");

    // The texture matrix is a snapshot: shifted by half a texture when it is taken, then
    // reset, the program still samples texel 1 (red 0).
    glMatrixMode(GL_TEXTURE);
    glTranslatef(0.5f, 0.0f, 0.0f);
    setShaderStateMatrix(findShaderParameter(vertex, "ModelViewLightProj"), StateMatrix::Texture);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    expectRgbaNear(drawAndRead(), {0, 102, 153, 128}, "shifted texture matrix");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderProgramsTest, DisabledStageFallsBackToFixedFunction) {
    loadTestPair();
    bindShaderProgram(vertex);
    bindShaderProgram(fragment);
    glColor4f(0.2f, 0.4f, 1.0f, 1.0f);

    // Fragment program alone: fixed-function vertex processing with GL's own matrices and
    // colour: red = 255 × 0.2, green 0.4, blue 1.0 × alpha 0.5.
    enableShaderStage(ShaderStage::Fragment);
    loadTestQuadProjection();
    expectRgbaNear(drawAndRead(8, 8), {51, 102, 128, 128}, "fragment program alone");
    const GLuint fragmentOnly = currentShaderProgramObject();
    EXPECT_NE(fragmentOnly, 0u);

    // Vertex program alone: the fixed-function fragment stage shows the vertex colour.
    loadIdentityMatrices();
    disableShaderStage(ShaderStage::Fragment);
    enableShaderStage(ShaderStage::Vertex);
    expectRgbaNear(drawAndRead(8, 8), {204, 102, 153, 255}, "vertex program alone");
    EXPECT_NE(currentShaderProgramObject(), fragmentOnly);

    // Both off: plain fixed function, which with identity matrices covers only the top-right.
    disableShaderStage(ShaderStage::Vertex);
    EXPECT_EQ(currentShaderProgramObject(), 0u);
    expectRgbaNear(drawAndRead(8, 8), {0, 0, 0, 0}, "fixed function, outside the quad");
    expectRgbaNear(drawAndRead(56, 56), {51, 102, 255, 255}, "fixed function, inside the quad");

    // Enabling the fragment stage again reuses the combination linked before.
    enableShaderStage(ShaderStage::Fragment);
    EXPECT_EQ(currentShaderProgramObject(), fragmentOnly);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderProgramsTest, StageEnablesAndBindingsAreKeptPerContext) {
    EglTestContext other(kSize, kSize, context.get());
    ASSERT_TRUE(other.ok()) << other.error();
    startTestPair();

    ASSERT_TRUE(other.makeCurrent());
    glViewport(0, 0, kSize, kSize);
    EXPECT_FALSE(shaderStageEnabled(ShaderStage::Vertex));
    EXPECT_FALSE(shaderStageEnabled(ShaderStage::Fragment));
    loadTestQuadProjection();
    glColor4f(0.2f, 0.4f, 1.0f, 1.0f);
    expectRgbaNear(drawAndRead(), {51, 102, 255, 255}, "other context, fixed function");

    // Enabling a stage with nothing bound in this context keeps fixed function; binding the
    // fragment program here then uses it, with the values set in the first context.
    enableShaderStage(ShaderStage::Fragment);
    EXPECT_EQ(currentShaderProgramObject(), 0u);
    bindShaderProgram(fragment);
    // Texture bindings are this context's own: bind the samplers' textures here too.
    enableShaderTextureParameter(findShaderParameter(fragment, "decal"));
    enableShaderTextureParameter(findShaderParameter(fragment, "oned"));
    expectRgbaNear(drawAndRead(), {51, 102, 128, 128}, "other context, fragment program");
    // A value set here is seen in the first context too.
    setShaderParameter1f(findShaderParameter(fragment, "alpha"), 1.0f);
    disableShaderStage(ShaderStage::Fragment);

    ASSERT_TRUE(context->makeCurrent());
    EXPECT_TRUE(shaderStageEnabled(ShaderStage::Vertex));
    EXPECT_TRUE(shaderStageEnabled(ShaderStage::Fragment));
    loadIdentityMatrices();
    expectRgbaNear(drawAndRead(), {204, 102, 153, 128}, "first context, program pair");

    ASSERT_TRUE(other.makeCurrent());
    EXPECT_FALSE(shaderStageEnabled(ShaderStage::Fragment));
    forgetShaderContextState(other.nativeContext());
    ASSERT_TRUE(context->makeCurrent());
}

TEST_F(ShaderProgramsTest, ValuesSetWithoutAContextReachTheProgramLater) {
    startTestPair();
    expectRgbaNear(drawAndRead(), {204, 102, 77, 128}, "before");

    EglTestContext::releaseCurrent();
    setShaderParameter3f(findShaderParameter(vertex, "LightPos"), 0.4f, 0.2f, 0.8f);
    ASSERT_TRUE(context->makeCurrent());
    bindShaderProgram(fragment);
    expectRgbaNear(drawAndRead(), {102, 51, 102, 128}, "after");
}

TEST_F(ShaderProgramsTest, NullHandlesAndUnknownNamesDoNothing) {
    startTestPair();
    const GLuint pair = currentShaderProgramObject();

    EXPECT_TRUE(isNull(findShaderParameter(vertex, "NoSuchParameter")));
    EXPECT_TRUE(isNull(findShaderParameter(vertex, nullptr)));
    EXPECT_TRUE(isNull(findShaderParameter(ShaderProgram{}, "LightPos")));
    EXPECT_TRUE(isNull(findShaderParameter(ShaderProgram{987654}, "LightPos")));
    // A name declared by the other stage only.
    EXPECT_TRUE(isNull(findShaderParameter(vertex, "alpha")));

    const ShaderParameter null{};
    const ShaderParameter stale{987654, 3};
    for (ShaderParameter p : {null, stale}) {
        setShaderParameter1f(p, 9.0f);
        setShaderParameter3f(p, 9.0f, 9.0f, 9.0f);
        setShaderParameter4f(p, 9.0f, 9.0f, 9.0f, 9.0f);
        setShaderStateMatrix(p, StateMatrix::ModelViewProjection);
        setShaderTextureParameter(p, 12345);
        enableShaderTextureParameter(p);
        EXPECT_EQ(shaderSamplerUnit(p), -1);
    }
    // Values of the wrong kind are ignored: a vector on a sampler or matrix, a matrix on a
    // float, a texture on a vector.
    setShaderParameter3f(findShaderParameter(fragment, "decal"), 9.0f, 9.0f, 9.0f);
    setShaderParameter3f(findShaderParameter(vertex, "ModelViewProj"), 9.0f, 9.0f, 9.0f);
    setShaderStateMatrix(findShaderParameter(fragment, "alpha"), StateMatrix::Texture);
    setShaderTextureParameter(findShaderParameter(vertex, "LightPos"), 12345);
    enableShaderTextureParameter(findShaderParameter(vertex, "LightPos"));

    bindShaderProgram(ShaderProgram{});
    bindShaderProgram(ShaderProgram{987654});
    EXPECT_EQ(currentShaderProgramObject(), pair);
    expectRgbaNear(drawAndRead(), {204, 102, 77, 128}, "after null calls");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderProgramsTest, ProgramThatDoesNotCompileIsReportedAndIgnored) {
    startTestPair();
    const GLuint pair = currentShaderProgramObject();

    ::testing::internal::CaptureStderr();
    std::string error;
    const ShaderProgram broken = createShaderProgramFromFile(shaders, ShaderStage::Fragment,
                                                             "shaders/fragment_broken.cpp", &error);
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("shaders/fragment_broken.cpp"), std::string::npos) << report;
    EXPECT_NE(report.find("does not compile"), std::string::npos) << report;
    EXPECT_NE(report.find("undeclaredValue"), std::string::npos)
        << "the compiler's log: " << report;

    EXPECT_FALSE(isNull(broken));
    EXPECT_FALSE(shaderProgramCompiled(broken));
    EXPECT_TRUE(isNull(findShaderParameter(broken, "alpha")));
    const uint64_t compiles = shaderCompileCount();
    compileShaderProgram(broken);
    EXPECT_EQ(shaderCompileCount(), compiles) << "a failed program is not compiled again";
    bindShaderProgram(broken);
    EXPECT_EQ(currentShaderProgramObject(), pair);
    expectRgbaNear(drawAndRead(), {204, 102, 77, 128}, "after binding the broken program");
}

TEST_F(ShaderProgramsTest, MissingFileGivesNullHandleAndNamesTheFile) {
    std::string error;
    const ShaderProgram p = createShaderProgramFromFile(shaders, ShaderStage::Vertex,
                                                        "shaders/vertex_missing.cpp", &error);
    EXPECT_TRUE(isNull(p));
    EXPECT_NE(error.find("vertex_missing.cpp"), std::string::npos) << error;
}

TEST_F(ShaderProgramsTest, CompilesOnlyWhenNotCompiledAndDefersWithoutContext) {
    const uint64_t before = shaderCompileCount();
    const ShaderProgram p = load(ShaderStage::Fragment, "shaders/fragment_test.cpp");
    EXPECT_TRUE(shaderProgramCompiled(p));
    compileShaderProgram(p);
    EXPECT_EQ(shaderCompileCount(), before + 1);

    // Without a current GL context the source is kept and compiled later.
    EglTestContext::releaseCurrent();
    std::string error;
    const ShaderProgram later = createShaderProgramFromFile(shaders, ShaderStage::Vertex,
                                                            "shaders/vertex_test.cpp", &error);
    ASSERT_FALSE(isNull(later)) << error;
    EXPECT_FALSE(shaderProgramCompiled(later));
    EXPECT_TRUE(isNull(findShaderParameter(later, "LightPos")));
    bindShaderProgram(later);
    enableShaderStage(ShaderStage::Vertex);
    ASSERT_TRUE(context->makeCurrent());
    EXPECT_FALSE(shaderStageEnabled(ShaderStage::Vertex));
    compileShaderProgram(later);
    EXPECT_TRUE(shaderProgramCompiled(later));
    EXPECT_FALSE(isNull(findShaderParameter(later, "LightPos")));
    EXPECT_EQ(shaderCompileCount(), before + 2);
}

TEST_F(ShaderProgramsTest, ReadsEveryDeclarationFormAndNumbersSamplersInOrder) {
    const ShaderProgram p = load(ShaderStage::Fragment, "shaders/fragment_declarations.cpp");
    ASSERT_TRUE(shaderProgramCompiled(p));
    for (const char* name : {"first", "second", "initialised", "cube", "texture2", "light"})
        EXPECT_FALSE(isNull(findShaderParameter(p, name))) << name;
    for (const char* name : {"commentedOut", "alsoCommentedOut", "SCALE", "vec3", "main"})
        EXPECT_TRUE(isNull(findShaderParameter(p, name))) << name;
    EXPECT_EQ(shaderSamplerUnit(findShaderParameter(p, "cube")), 0);
    EXPECT_EQ(shaderSamplerUnit(findShaderParameter(p, "texture2")), 1);
    EXPECT_EQ(shaderSamplerUnit(findShaderParameter(p, "light")), 2);
    EXPECT_EQ(shaderSamplerUnit(findShaderParameter(p, "first")), -1);

    // A sampler's texture lands on its own unit; the active unit is left as it was.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE3);
    const ShaderParameter light = findShaderParameter(p, "light");
    setShaderTextureParameter(light, texture);
    enableShaderTextureParameter(light);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE3);
    glActiveTexture(GL_TEXTURE2);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture);
    glActiveTexture(GL_TEXTURE0);
}

TEST(ShaderSourceScan, SurvivesHostileSources) {
    // Without a GL context nothing compiles, but the declarations are still read: any bytes
    // must be scanned without a crash or a hang.
    EglTestContext::releaseCurrent();
    const ShaderContext c = createShaderContext();
    const std::string sources[] = {
        "",
        "uniform",
        "uniform float",
        "uniform float a[",
        "uniform struct { float x; } s; uniform vec3 v",
        "/* never closed",
        "#define A \\",
        std::string("uniform float a\0b, c;", 21),
        "uniform float x = (((((((;",
        "uniform ]]]] float ;;;",
    };
    for (const std::string& s : sources) {
        const ShaderProgram p = createShaderProgramFromSource(c, ShaderStage::Fragment, s, "scan");
        EXPECT_FALSE(isNull(p));
        EXPECT_FALSE(shaderProgramCompiled(p));
    }
    std::string noise(4096, '\0');
    uint32_t x = 12345;
    for (char& ch : noise) {
        x = x * 1103515245u + 12345u;
        ch = static_cast<char>(x >> 24);
    }
    EXPECT_FALSE(isNull(createShaderProgramFromSource(c, ShaderStage::Vertex, noise, "noise")));
}

}  // namespace
