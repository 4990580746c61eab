// The context's shader-program operations under a real GL context: a vertex and fragment pair
// driven through program ids and parameter slots, drawn and read back; programs that do not
// compile. (A missing program file is among the loaders' failures in load_failures_test.)
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "platform/asset_files.h"
#include "platform/shader_programs.h"
#include "resources/engine_context.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/test_quad.h"

namespace {

constexpr int kSize = 32;
constexpr int kPair = 9998;  // vertex program; its fragment program is the last id, 9999

// Clears to the transparent black set in SetUp, so only the quad's pixels carry colour, then
// samples the pixel at (4, 4), which every check here expects the quad to cover.
Rgba drawQuadAndRead() {
    glClear(GL_COLOR_BUFFER_BIT);
    drawTestQuad();
    return readRgba(4, 4);
}

class CgProgramsTest : public ::testing::Test {
  protected:
    // Each test gets a fresh kSize-square GL context and a fresh EngineContext. The asset root
    // points at the fixtures directory, so program paths such as "shaders/fragment_test.cpp"
    // resolve under it.
    void SetUp() override {
        gl = std::make_unique<EglTestContext>(kSize, kSize);
        ASSERT_TRUE(gl->ok()) << gl->error();
        ASSERT_TRUE(gl->makeCurrent());
        glViewport(0, 0, kSize, kSize);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        setAssetRoot(MORVALENT_TEST_FIXTURES);
        ctx = std::make_unique<EngineContext>();
    }
    // The GL clean-up runs only when the context came up, which is also the only case in which
    // SetUp went on to make ctx. The profiles are disabled and the shader state for the native
    // context is forgotten while that context still exists, and ctx is released before gl.
    // Resetting the root to "." leaves later tests reading from the working directory.
    void TearDown() override {
        if (gl && gl->ok()) {
            ctx->disableFragmentProfile();
            ctx->disableVertexProfile();
            forgetShaderContextState(gl->nativeContext());
        }
        ctx.reset();
        gl.reset();
        setAssetRoot(".");
    }

    std::unique_ptr<EglTestContext> gl;
    std::unique_ptr<EngineContext> ctx;
};

TEST_F(CgProgramsTest, ProgramPairDrivenByIdsAndSlotsReachesThePicture) {
    // The calling order the scenes use: create both, load both, look the parameters up.
    ctx->createVertexProgram("shaders/vertex_test.cpp", kPair);
    ctx->createFragmentProgram("shaders/fragment_test.cpp", kPair + 1);
    ctx->loadVertexProgramCode(kPair);
    ctx->loadFragmentProgramCode(kPair + 1);
    EXPECT_TRUE(shaderStageEnabled(ShaderStage::Vertex));
    EXPECT_TRUE(shaderStageEnabled(ShaderStage::Fragment));
    ctx->fetchParameter(kPair, 2, "LightPos");
    ctx->fetchParameter(kPair, 5, "ModelViewProj");
    ctx->fetchParameter(kPair, 6, "ModelViewLightProj");
    ctx->fetchParameter(kPair + 1, 7, "decal");
    ctx->fetchParameter(kPair + 1, 10, "oned");
    ctx->fetchParameter(kPair + 1, 15, "alpha");
    // A name the fragment program does not declare leaves its slot null instead of failing the
    // call.
    ctx->fetchParameter(kPair + 1, 14, "NotDeclared");
    EXPECT_TRUE(isNull(ctx->parameters[kPair + 1][14]));
    // Loading leaves the profiles on. They are switched off here, so the per-frame block below
    // must enable them again before binding, in the order the scenes use.
    ctx->disableFragmentProfile();
    ctx->disableVertexProfile();

    // Per frame: enable, bind, set, draw.
    const unsigned char decal[8] = {255, 0, 0, 255, 0, 0, 0, 255};
    const unsigned char oned[4] = {64, 0, 0, 255};
    // decal is a two-texel row, red then black. oned is one texel whose red 64 ends up as the
    // alpha the fragment program writes.
    const GLuint decalTexture = makeRowTexture(GL_TEXTURE_2D, 2, decal);
    const GLuint onedTexture = makeRowTexture(GL_TEXTURE_1D, 1, oned);
    ctx->enableFragmentProfile();
    ctx->enableVertexProfile();
    ctx->bindProgram(kPair);
    ctx->bindProgram(kPair + 1);
    loadTestQuadProjection();
    // These snapshot the matrices current at the call. They must therefore follow
    // loadTestQuadProjection and come before the projection is reset below.
    ctx->setModelViewProjParameter(kPair, 5);
    ctx->setTextureMatrixParameter(kPair, 6);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();  // only the snapshot maps the quad over the pixel read
    glMatrixMode(GL_MODELVIEW);
    // Worked values for the expected colour: 0.6 × 255 = 153, 0.2 × 255 = 51, and 0.4 × 0.5 × 255
    // = 51.
    ctx->setParameter3f(kPair, 2, 0.6f, 0.2f, 0.4f);
    ctx->setParameter1f(kPair + 1, 15, 0.5f);
    ctx->setTextureParameter(kPair + 1, 7, decalTexture);
    ctx->enableTextureParameter(kPair + 1, 7);
    ctx->setTextureParameter(kPair + 1, 10, onedTexture);
    ctx->enableTextureParameter(kPair + 1, 10);
    // red = 255 × 0.6, green 0.2, blue 0.4 × 0.5, alpha = the "oned" texel.
    expectRgbaNear(drawQuadAndRead(), {153, 51, 51, 64}, "program pair");

    // With the fragment profile off, the vertex colour shows through fixed function.
    ctx->disableFragmentProfile();
    // Without the fragment program, blue is the full 0.4 × 255 = 102 and alpha is 255, so both the
    // halving and the texture alpha drop out.
    expectRgbaNear(drawQuadAndRead(), {153, 51, 102, 255}, "vertex program alone");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CgProgramsTest, LoadingTwiceCompilesOnce) {
    ctx->createFragmentProgram("shaders/fragment_test.cpp", 3);
    // The count is read after creation, so the check shows that neither load compiles again, while
    // programs[3] is already compiled.
    const uint64_t compiles = shaderCompileCount();
    ctx->loadFragmentProgramCode(3);
    ctx->loadFragmentProgramCode(3);
    EXPECT_EQ(shaderCompileCount(), compiles);
    EXPECT_TRUE(shaderProgramCompiled(ctx->programs[3]));
}

TEST_F(CgProgramsTest, ProgramsOfEarlierContextsStayValid) {
    ctx->createFragmentProgram("shaders/fragment_test.cpp", 20);
    const ShaderContext first = ctx->cgContext;
    // A new shader context gets a new id. Program 20, made in the first context, still yields its
    // "decal" parameter afterwards.
    ctx->createCgContext();
    ctx->createFragmentProgram("shaders/fragment_test.cpp", 22);
    EXPECT_NE(ctx->cgContext.id, first.id);
    ctx->fetchParameter(20, 7, "decal");
    ctx->fetchParameter(22, 7, "decal");
    EXPECT_FALSE(isNull(ctx->parameters[20][7]));
    EXPECT_FALSE(isNull(ctx->parameters[22][7]));
}

TEST_F(CgProgramsTest, ProgramThatDoesNotCompileIsReportedAndDrawingGoesOn) {
    ctx->createFragmentProgram("shaders/fragment_test.cpp", 1);
    ctx->loadFragmentProgramCode(1);
    ctx->bindProgram(1);
    // The object bound for the working program is kept, to show later that binding the broken one
    // leaves it in place.
    const GLuint working = currentShaderProgramObject();
    ASSERT_NE(working, 0u);

    ::testing::internal::CaptureStderr();
    // Compilation happens at creation, so the failure is reported on stderr here, naming the file.
    ctx->createFragmentProgram("shaders/fragment_broken.cpp", 7);
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("shaders/fragment_broken.cpp"), std::string::npos) << report;
    EXPECT_NE(report.find("does not compile"), std::string::npos) << report;

    // The broken program still has a non-null entry, so every later call with id 7 goes through
    // the normal paths. Loading does not retry the compile, its parameters stay null, setting one
    // and binding it change nothing, and no GL error is raised.
    EXPECT_FALSE(isNull(ctx->programs[7]));
    const uint64_t compiles = shaderCompileCount();
    ctx->loadFragmentProgramCode(7);
    EXPECT_EQ(shaderCompileCount(), compiles);
    ctx->fetchParameter(7, 3, "alpha");
    EXPECT_TRUE(isNull(ctx->parameters[7][3]));
    ctx->setParameter1f(7, 3, 1.0f);
    ctx->bindProgram(7);
    EXPECT_EQ(currentShaderProgramObject(), working);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
