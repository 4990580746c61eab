// Program helpers and shadow-mapped meshes in one GL context: loading, parameter slots, texture
// ids, the decal sampler, the depth texture and a mesh drawn through its shader pair.
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/asset_files.h"
#include "platform/shader_programs.h"
#include "resources/engine_context.h"
#include "resources/model3ds/model3ds_writer.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/model3ds_fixtures.h"
#include "tests/support/temp_asset_root.h"
#include "tests/support/test_quad.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/shadow_mesh.h"

namespace fs = std::filesystem;

namespace {

// Used for both the EGL surface and the viewport, so pixel (32, 32) is the middle of the view.
constexpr int kSize = 64;  // pixels of the test surface

// The vertex is moved by ModelViewObject first, then the same point goes through the camera
// projection for its position and through the light projection for lightCoord, so both projections
// see the identical object-space transform.
const char* const kVertexShadowTest = R"(#version 120
uniform mat4 ModelViewProj;
uniform mat4 ModelViewLightProj;
uniform mat4 ModelViewObject;
uniform float Reduction;
varying vec4 lightCoord;
void main() {
    vec4 p = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * p;
    lightCoord = ModelViewLightProj * p;
}
)";
// Red and green: where the light's projection puts the fragment; blue full.
const char* const kFragmentShadowTest = R"(#version 120
varying vec4 lightCoord;
void main() {
    gl_FragColor = vec4(lightCoord.xy / lightCoord.w, 1.0, 1.0);
}
)";

// Each test gets a fresh GL context, a temporary asset root holding the two shadow-test shaders, a
// copied fixture fragment program and a one-mesh cube model, and a new EngineContext.
class ShadowMeshGl : public ::testing::Test {
  protected:
    void SetUp() override {
        gl = std::make_unique<EglTestContext>(kSize, kSize);
        // An assert in SetUp ends the test here, so later steps never run without a usable
        // context.
        ASSERT_TRUE(gl->ok()) << gl->error();
        ASSERT_TRUE(gl->makeCurrent());
        assets = std::make_unique<TempAssetRoot>();
        root = assets->path();
        assets->writeText("cgeffects/vertex_shadowtest.cpp", kVertexShadowTest);
        assets->writeText("cgeffects/fragment_shadowtest.cpp", kFragmentShadowTest);
        fs::copy_file(fs::path(MORVALENT_TEST_FIXTURES) / "shaders" / "fragment_test.cpp",
                      root / "cgeffects" / "fragment_test.cpp");
        ModelSource3ds model;
        // Six distinct single-bit values handed to the cube fixture, one per entry of its group
        // array.
        const uint32_t groups[6] = {1, 2, 4, 8, 16, 32};
        model.meshes = {fixtures3ds::cube("CUBE", groups)};
        assets->write("meshes/cube.3ds", writeModel3ds(model));
        // The engine context is built after the GL context is current and the assets are on disk.
        ctx = std::make_unique<EngineContext>();
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        // Every test starts from a black colour buffer and a depth buffer at the default far
        // value.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The engine context is dropped while the GL context is still alive. Shader state keyed by the
    // native context is forgotten before that context itself is destroyed.
    void TearDown() override {
        ctx.reset();
        EglTestContext::releaseCurrent();
        // The guard covers a fixture whose GL context was never created.
        if (gl) forgetShaderContextState(gl->nativeContext());
        gl.reset();
        assets.reset();
    }

    // Alpha is dropped and the channels come back as 0 to 255 integers, which is why full blue is
    // compared against 255.
    std::array<int, 3> pixel(int x, int y) {
        const Rgba p = readRgba(x, y);
        return {p[0], p[1], p[2]};
    }

    std::unique_ptr<EglTestContext> gl;
    std::unique_ptr<EngineContext> ctx;
    std::unique_ptr<TempAssetRoot> assets;
    fs::path root;
};

TEST_F(ShadowMeshGl, SetupLoadsTheMeshTheProgramsAndAClearedDepthTexture) {
    // Whatever the depth buffer holds while loading does not reach the depth texture.
    glClearDepth(0.25);
    // The depth buffer holds 0.25 during setup. Finding 1.0 in every texel later shows the texture
    // was cleared and not copied from that buffer.
    glClear(GL_DEPTH_BUFFER_BIT);
    // Restores the default, so the 0.25 only affects the load.
    glClearDepth(1.0);
    const ShaderContext before = ctx->cgContext;
    // Arguments as the checks below read them: mesh slot 3, texture id 1001 for a 16 by 16 depth
    // texture, and program slot 2, with its partner landing in slot 3.
    setupShadowMappedMesh(ctx.get(), "cgeffects/vertex_shadowtest.cpp",
                          "cgeffects/fragment_shadowtest.cpp", "meshes/cube.3ds", 3, 1001, 16, 2);
    EXPECT_NE(ctx->cgContext.id, before.id);  // a fresh shader context
    EXPECT_EQ(ctx->meshObjectCount(3), 1);
    EXPECT_TRUE(programLoaded(ctx.get(), 2));
    EXPECT_TRUE(programLoaded(ctx.get(), 3));
    EXPECT_FALSE(isNull(ctx->parameters[2][5]));
    EXPECT_FALSE(isNull(ctx->parameters[2][6]));
    EXPECT_FALSE(isNull(ctx->parameters[2][14]));
    // Setup leaves both shader stages switched off.
    EXPECT_FALSE(shaderStageEnabled(ShaderStage::Vertex));
    EXPECT_FALSE(shaderStageEnabled(ShaderStage::Fragment));

    const GLuint depth = ctx->textureName(1001);
    ASSERT_NE(depth, 0u);
    glBindTexture(GL_TEXTURE_2D, depth);
    GLint width = 0, format = 0, compareMode = 0, compareFunc = 0, wrapS = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_ARB, &compareMode);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_ARB, &compareFunc);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(format, GL_DEPTH_COMPONENT);
    EXPECT_EQ(compareMode, GL_COMPARE_R_TO_TEXTURE_ARB);
    EXPECT_EQ(compareFunc, GL_LEQUAL);
    EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
    // Prefilled with -1 so a texel left unwritten by glGetTexImage fails the 1.0 check.
    std::vector<GLfloat> texels(16 * 16, -1.0f);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, texels.data());
    // ASSERT stops at the first wrong texel instead of reporting up to 256 failures.
    for (GLfloat d : texels) ASSERT_FLOAT_EQ(d, 1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ShadowMeshGl, DrawGoesThroughThePairWithCameraAndLightProjections) {
    setupShadowMappedMesh(ctx.get(), "cgeffects/vertex_shadowtest.cpp",
                          "cgeffects/fragment_shadowtest.cpp", "meshes/cube.3ds", 3, 1001, 16, 2);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(75.0, 1.0, 1.5, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(1.0, 2.0, 3.0);  // the caller's modelview, which the draw leaves as it was
    GLdouble modelviewBefore[16] = {};
    glGetDoublev(GL_MODELVIEW_MATRIX, modelviewBefore);
    // Depth testing lets the cube's front faces hide its back faces.
    glEnable(GL_DEPTH_TEST);

    // Camera at (0, 0, 5) looking at the origin with y up.
    ctx->camera.set(0, 0, 5, 0, 0, 0, 0, 1, 0);
    // With the light posed exactly as the camera, the light's projection of the middle pixel is
    // (0.5, 0.5). That is 0.5 × 255 ≈ 128 in red and green, hence the tolerance of 4.
    ctx->lightPose = ctx->camera;
    // 5 and 6 are the parameter slots found non-null after setup, and 2 is the program pair.
    drawShadowMappedMesh(ctx.get(), 3, 5, 6, 2, &ctx->camera, &ctx->lightPose, 0.0);
    glFinish();

    // The cube (half-size 1 at distance 5) covers the middle; its colour is its position in
    // the light's projection, which at the middle of the view is (0.5, 0.5).
    const auto centre = pixel(32, 32);
    EXPECT_NEAR(centre[0], 128, 4);
    EXPECT_NEAR(centre[1], 128, 4);
    EXPECT_EQ(centre[2], 255);
    // The corner lies outside the cube and keeps the black clear colour.
    EXPECT_EQ(pixel(2, 2), (std::array<int, 3>{0, 0, 0}));
    // To the right of the middle the light's x grows.
    EXPECT_GT(pixel(38, 32)[0], centre[0] + 5);

    GLdouble modelview[16] = {}, texture[16] = {};
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_TEXTURE_MATRIX, texture);
    for (int i = 0; i < 16; ++i) {
        EXPECT_DOUBLE_EQ(modelview[i], modelviewBefore[i]) << i;
        // Indices 0, 5, 10 and 15 are the diagonal of the column-major 4×4, so the draw must leave
        // the texture matrix as identity.
        EXPECT_DOUBLE_EQ(texture[i], (i % 5 == 0) ? 1.0 : 0.0) << i;
    }
    EXPECT_FALSE(shaderStageEnabled(ShaderStage::Vertex));
    EXPECT_FALSE(shaderStageEnabled(ShaderStage::Fragment));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ShadowMeshGl, DrawWithAnUnloadedPairDoesNotRunTheLastBoundPair) {
    setupShadowMappedMesh(ctx.get(), "cgeffects/vertex_shadowtest.cpp",
                          "cgeffects/fragment_shadowtest.cpp", "meshes/cube.3ds", 3, 1001, 16, 2);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(75.0, 1.0, 1.5, 100.0);
    glMatrixMode(GL_MODELVIEW);
    ctx->camera.set(0, 0, 5, 0, 0, 0, 0, 1, 0);
    ctx->lightPose = ctx->camera;
    drawShadowMappedMesh(ctx.get(), 3, 5, 6, 2, &ctx->camera, &ctx->lightPose, 0.0);
    glFinish();
    // Confirms the first draw ran through the pair before testing the fallback.
    ASSERT_EQ(pixel(32, 32)[2], 255);  // the pair's colour

    // Programs 50 and 51 were never loaded: the mesh draws in fixed function (lit grey with the
    // default material), not through the pair bound last.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Pair 50 was never loaded.
    drawShadowMappedMesh(ctx.get(), 3, 5, 6, 50, &ctx->camera, &ctx->lightPose, 0.0);
    glFinish();
    const auto centre = pixel(32, 32);
    // Blue above 0 and below 200 means the mesh was drawn, but not with the pair's full blue.
    EXPECT_GT(centre[2], 0);
    EXPECT_LT(centre[2], 200);
    // Equal channels mean an untinted grey.
    EXPECT_EQ(centre[0], centre[2]);
    EXPECT_EQ(centre[1], centre[2]);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ShadowMeshGl, ProgramLoadersAndTheScratchSlot) {
    const uint32_t contextBefore = ctx->cgContext.id;
    loadProgramPair(ctx.get(), "cgeffects/vertex_shadowtest.cpp",
                    "cgeffects/fragment_shadowtest.cpp", 10);
    // loadProgramPair reuses the current shader context, while loadFragmentProgram below replaces
    // it.
    EXPECT_EQ(ctx->cgContext.id, contextBefore);  // the pair uses the current shader context
    const ShaderParameter modelViewObject = ctx->parameters[10][14];
    ASSERT_FALSE(isNull(modelViewObject));
    EXPECT_FALSE(isNull(ctx->parameters[10][5]));
    EXPECT_FALSE(isNull(ctx->parameters[10][6]));
    EXPECT_FALSE(shaderStageEnabled(ShaderStage::Vertex));

    // A named value goes through slot 14 and the slot then holds "ModelViewObject" again, so
    // a later mesh draw's object matrix still reaches the program.
    const double reduction = 0.5;
    // The value is passed as a pointer to a double.
    setProgramFloat(ctx.get(), 10, "Reduction", &reduction);
    // ShaderParameter is compared by its program and index fields.
    const auto holdsObjectMatrix = [&] {
        const ShaderParameter slot = ctx->parameters[10][14];
        return slot.program == modelViewObject.program && slot.index == modelViewObject.index;
    };
    EXPECT_TRUE(holdsObjectMatrix());
    const TaggedVec4 v = makeVec(1, 2, 3);
    // The name is not declared in the program, yet slot 14 is still restored to ModelViewObject.
    setProgramVec3(ctx.get(), 10, "NotDeclared", &v);
    EXPECT_TRUE(holdsObjectMatrix());

    loadFragmentProgram(ctx.get(), "cgeffects/fragment_test.cpp", 20);
    EXPECT_NE(ctx->cgContext.id, contextBefore);  // a fresh shader context
    EXPECT_TRUE(programLoaded(ctx.get(), 20));
    // A lone fragment program takes only its own slot.
    EXPECT_FALSE(programLoaded(ctx.get(), 21));
    // Indices outside 0 to kProgramCount - 1 report not loaded.
    EXPECT_FALSE(programLoaded(ctx.get(), -1));
    EXPECT_FALSE(programLoaded(ctx.get(), kProgramCount));
    EXPECT_FALSE(shaderStageEnabled(ShaderStage::Fragment));
}

// The GL name bound to `target` on texture unit `unit`.
GLint boundOnUnit(int unit, GLenum binding) {
    // The active unit is saved and restored, so the query leaves the caller's texture-unit
    // selection as it was.
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint name = 0;
    glGetIntegerv(binding, &name);
    glActiveTexture(active);
    return name;
}

TEST_F(ShadowMeshGl, TableTexturesAndTheDecalSampler) {
    GLuint names[3] = {};
    glGenTextures(3, names);
    // A small id is offset by textureBase (5 becomes entry 105), while 85001 is used as it stands.
    ctx->textureBase = 100;
    *ctx->textureEntry(5) = names[0];      // entry 105
    *ctx->textureEntry(85001) = names[1];  // absolute: entry 85001
    // Binding names[2] to GL_TEXTURE_1D once gives it the 1D target before it is used as the
    // one-dimensional texture.
    glBindTexture(GL_TEXTURE_1D, names[2]);
    *ctx->textureEntry(7) = names[2];

    bindTableTexture(ctx.get(), 5);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), names[0]);
    // Confirms the offset: entry 5 is stored at index 105.
    EXPECT_EQ(ctx->textureNames[105], names[0]);
    bindTableTexture(ctx.get(), 85001);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), names[1]);
    // Acts on the texture bound just before, names[1].
    setLinearFiltering();
    GLint mag = 0, min = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    EXPECT_EQ(mag, GL_LINEAR);
    EXPECT_EQ(min, GL_LINEAR);

    // fragment_test declares "oned" then "decal": units 0 and 1.
    loadFragmentProgram(ctx.get(), "cgeffects/fragment_test.cpp", 20);
    // The profiles are enabled before the sampler is bound. The checks below show the bind leaves
    // only the fragment stage on.
    enableCgProfiles(ctx.get());
    bindDecalSampler(ctx.get(), 20, 85001);
    EXPECT_TRUE(shaderStageEnabled(ShaderStage::Fragment));
    EXPECT_FALSE(shaderStageEnabled(ShaderStage::Vertex));
    // Slot 7 of program 20 holds the decal sampler, and its unit must carry the table texture that
    // was passed in.
    EXPECT_EQ(GLuint(boundOnUnit(shaderSamplerUnit(ctx->parameters[20][7]), GL_TEXTURE_BINDING_2D)),
              names[1]);
    EXPECT_TRUE(isNull(ctx->parameters[20][10]));  // onedTexture -1: "oned" untouched

    // Id 7 is offset to entry 107, which holds names[2].
    ctx->onedTexture = 7;
    // Id 5 goes to entry 105, which holds names[0].
    bindDecalSampler(ctx.get(), 20, 5);
    EXPECT_EQ(GLuint(boundOnUnit(shaderSamplerUnit(ctx->parameters[20][7]), GL_TEXTURE_BINDING_2D)),
              names[0]);
    ASSERT_FALSE(isNull(ctx->parameters[20][10]));
    EXPECT_EQ(
        GLuint(boundOnUnit(shaderSamplerUnit(ctx->parameters[20][10]), GL_TEXTURE_BINDING_1D)),
        names[2]);

    // An unloaded blur program leaves both stages off.
    bindDecalSampler(ctx.get(), 30, 5);
    EXPECT_FALSE(shaderStageEnabled(ShaderStage::Fragment));
    EXPECT_FALSE(shaderStageEnabled(ShaderStage::Vertex));
    // Profiles are switched off before the textures are deleted.
    disableCgProfiles(ctx.get());
    glDeleteTextures(3, names);
}

TEST_F(ShadowMeshGl, ResetFixedFunctionState) {
    for (GLenum cap : {GL_BLEND, GL_LIGHTING, GL_COLOR_MATERIAL, GL_LIGHT0, GL_TEXTURE_2D, GL_FOG})
        glEnable(cap);
    // A non-white colour makes the reset to white observable.
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    resetFixedFunctionState();
    for (GLenum cap : {GL_BLEND, GL_LIGHTING, GL_COLOR_MATERIAL, GL_LIGHT0, GL_TEXTURE_2D, GL_FOG})
        EXPECT_FALSE(glIsEnabled(cap)) << cap;
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // After the reset every channel of the current colour, alpha included, is 1.
    for (GLfloat c : colour) EXPECT_FLOAT_EQ(c, 1.0f);
}

}  // namespace
