// The engine context without GL: defaults, the texture-id rule, the bounds of every table and
// progress reports.
#include "resources/engine_context.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<EngineContext> makeContext() {
    return std::make_unique<EngineContext>();
}

TEST(EngineContext, ConstructorSetsTheDefaults) {
    const auto ctx = makeContext();
    EXPECT_EQ(ctx->progressCallback, nullptr);
    EXPECT_EQ(ctx->vendorIsAti, 0);
    EXPECT_EQ(ctx->speedFactor, 1.0);
    EXPECT_EQ(ctx->slowCardModel, 0);
    EXPECT_EQ(ctx->frameState, nullptr);
    EXPECT_EQ(ctx->lightVector.tag, 1);
    EXPECT_EQ(ctx->lightVector.x, 1.0f);
    EXPECT_EQ(ctx->lightVector.y, 0.0f);
    EXPECT_EQ(ctx->lightAmbient[0] + ctx->lightAmbient[1] + ctx->lightAmbient[2], 3.0);
    EXPECT_EQ(ctx->camera.eye.y, 2.0f);
    EXPECT_EQ(ctx->camera.eye.x + ctx->camera.eye.z, 0.0f);
    EXPECT_EQ(ctx->camera.centre.x + ctx->camera.centre.y + ctx->camera.centre.z, 0.0f);
    EXPECT_EQ(ctx->camera.up.z, 1.0f);
    for (const CameraPose* pose : {&ctx->secondaryCamera, &ctx->lightPose}) {
        for (const TaggedVec4* v : {&pose->eye, &pose->centre, &pose->up}) {
            EXPECT_EQ(v->tag, 1);
            EXPECT_EQ(v->x + v->y + v->z, 0.0f);
        }
    }
    EXPECT_EQ(ctx->materialAmbient[1], 0.1);
    EXPECT_EQ(ctx->materialDiffuse[0], 0.3);
    EXPECT_EQ(ctx->materialDiffuse[1], 0.6);
    EXPECT_EQ(ctx->materialDiffuse[2], 1.0);
    EXPECT_EQ(ctx->objectTransform.scale.x, 1.0f);
    EXPECT_EQ(ctx->objectTransform.angle, 0.0);
    EXPECT_TRUE(ctx->objectTransforms.empty());
    EXPECT_EQ(ctx->materialAlpha, 1.0);
    EXPECT_EQ(ctx->blendDestFactor, 771);
    EXPECT_FALSE(ctx->forceDepthPrepass);
    EXPECT_EQ(ctx->meshTime, 0.0);
    EXPECT_FALSE(ctx->secondCopyEnabled);
    EXPECT_FALSE(ctx->mipmapSwitch);
    EXPECT_FALSE(ctx->overlayBlend);
    EXPECT_EQ(ctx->cubeTexture, -1);
    EXPECT_EQ(ctx->onedTexture, -1);
    EXPECT_EQ(ctx->drawHook, nullptr);
    EXPECT_FALSE(ctx->drawHookOn);
    EXPECT_FALSE(ctx->drawHookBefore);
    EXPECT_EQ(ctx->skipObject, -1);
    EXPECT_EQ(ctx->onlyObject, -1);
    EXPECT_EQ(ctx->faceFraction, 1.0f);
    EXPECT_TRUE(ctx->excludedObjects.empty());
    EXPECT_TRUE(ctx->timingLog.buckets().empty());
    EXPECT_NE(ctx->cgContext.id, 0u);
    EXPECT_TRUE(isNull(ctx->programs[0]) && isNull(ctx->programs[kProgramCount - 1]));
    EXPECT_TRUE(isNull(ctx->parameters[kProgramCount - 1][kParameterSlots - 1]));
    EXPECT_EQ(ctx->vertexProfile, 6150);
    EXPECT_EQ(ctx->fragmentProfile, 7000);
    EXPECT_EQ(ctx->textureNames[0], 0u);
    EXPECT_EQ(ctx->textureNames[kTextureTableSize - 1], 0u);
    EXPECT_EQ(ctx->textureBase, 0);
    EXPECT_TRUE(ctx->textureSlots[kTextureSlotCount - 1].pixels.empty());
    EXPECT_TRUE(ctx->meshSlots[0].objects.empty());
    EXPECT_TRUE(ctx->meshSlots[kMeshSlotCount - 1].materials.empty());
    EXPECT_EQ(ctx->videoMode, 2);
    EXPECT_FALSE(ctx->letterbox);
    EXPECT_EQ(ctx->fieldOfViewOffset, 0.0);
    EXPECT_EQ(ctx->nearPlane, 1.5);
    EXPECT_EQ(ctx->farPlane, 100.0);
    EXPECT_EQ(ctx->aspectFactor, 1.0);
    EXPECT_EQ(ctx->quadResolution, 512);
    EXPECT_FALSE(ctx->placeholderSwitch);
    EXPECT_TRUE(ctx->compressionSwitch);
    EXPECT_FALSE(ctx->auxStream.is_open());
}

TEST(EngineContext, StaticInstanceExistsBeforeAnyGlContext) {
    // Built before main, with no GL anywhere: it holds a shader context and its defaults.
    EXPECT_NE(engineContext.cgContext.id, 0u);
    EXPECT_EQ(engineContext.nearPlane, 1.5);
}

TEST(EngineContext, TextureIdRule) {
    struct Case {
        int32_t base;
        int32_t id;
        int64_t index;
    };
    const Case cases[] = {
        {2500, 84999, 87499},  // below 85000: relative to the base
        {2500, 85000, 85000},  // 85000 and up: absolute
        {0, 85000, 85000},      {4000, 1000, 5000}, {0, 1000, 1000},
        {2500, 100300, 100300}, {0, -1, -1},
    };
    const auto ctx = makeContext();
    for (const Case& c : cases) {
        ctx->textureBase = c.base;
        EXPECT_EQ(ctx->textureIndex(c.id), c.index) << "base " << c.base << ", id " << c.id;
    }
    ctx->textureBase = INT32_MAX;  // no overflow in the sum
    EXPECT_EQ(ctx->textureIndex(84999), int64_t{INT32_MAX} + 84999);
}

TEST(EngineContext, EveryMeshMaterialIdFitsTheTextureTable) {
    EXPECT_EQ(meshColourMapId(3, 0), 100300);
    EXPECT_EQ(meshBumpMapId(3, 0), 100350);
    const auto ctx = makeContext();
    ctx->textureBase = 0;
    // Slots the scenes use (4000, 5000-5104) and the last slot's last bump map.
    for (int32_t slot : {0, 4000, 5000, 5104, kMeshSlotCount - 1}) {
        for (int32_t entry : {0, kMeshBumpMapOffset - 1}) {
            GLuint* colour = ctx->textureEntry(meshColourMapId(slot, entry));
            GLuint* bump = ctx->textureEntry(meshBumpMapId(slot, entry));
            ASSERT_NE(colour, nullptr) << "slot " << slot;
            ASSERT_NE(bump, nullptr) << "slot " << slot;
            *colour = 7;
            *bump = 8;
            EXPECT_EQ(ctx->textureName(meshColourMapId(slot, entry)), 7u);
            EXPECT_EQ(ctx->textureName(meshBumpMapId(slot, entry)), 8u);
        }
    }
    EXPECT_EQ(meshBumpMapId(kMeshSlotCount - 1, kMeshBumpMapOffset - 1), kTextureTableSize - 1);
}

TEST(EngineContext, TextureIdsOutsideTheTableAreReportedAndNeverWritten) {
    struct Case {
        int32_t base;
        int32_t id;
    };
    const Case cases[] = {
        {0, kTextureTableSize},  // one past the last entry
        {0, INT32_MAX},         {0, -1}, {2500, -2501}, {INT32_MAX, 84999}, {1100000, 0},
    };
    const auto ctx = makeContext();
    for (const Case& c : cases) {
        ctx->textureBase = c.base;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ctx->textureEntry(c.id, "loadJpegTexture"), nullptr);
        EXPECT_EQ(ctx->textureName(c.id, "bindTableTexture"), 0u);
        const std::string report = ::testing::internal::GetCapturedStderr();
        const std::string id = "texture id " + std::to_string(c.id);
        EXPECT_NE(report.find("loadJpegTexture: " + id), std::string::npos) << report;
        EXPECT_NE(report.find("bindTableTexture: " + id), std::string::npos) << report;
    }
}

TEST(EngineContext, ProgramAndParameterTableBounds) {
    const auto ctx = makeContext();
    EXPECT_TRUE(ctx->programIdInRange(0, "test"));
    EXPECT_TRUE(ctx->programIdInRange(9999, "test"));
    EXPECT_TRUE(ctx->parameterSlotInRange(9999, 15, "test"));
    EXPECT_TRUE(ctx->parameterSlotInRange(0, 0, "test"));

    struct Case {
        int32_t id;
        int32_t slot;
        const char* report;
    };
    const Case cases[] = {
        {10000, 0, "program id 10000"},
        {-1, 0, "program id -1"},
        {0, 16, "parameter slot 16"},
        {9999, -1, "parameter slot -1"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        ctx->fetchParameter(c.id, c.slot, "ModelViewProj");
        ctx->setParameter3f(c.id, c.slot, 1.0f, 2.0f, 3.0f);
        ctx->setParameter1f(c.id, c.slot, 1.0f);
        ctx->setModelViewProjParameter(c.id, c.slot);
        ctx->setTextureMatrixParameter(c.id, c.slot);
        ctx->setTextureParameter(c.id, c.slot, 5);
        ctx->enableTextureParameter(c.id, c.slot);
        EXPECT_TRUE(isNull(ctx->parameterHandle(c.id, c.slot)));
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(report.find(std::string("fetchParameter: ") + c.report), std::string::npos)
            << report;
        EXPECT_NE(report.find(std::string("setParameter3f: ") + c.report), std::string::npos)
            << report;
    }
    for (int32_t id : {10000, -5}) {
        ::testing::internal::CaptureStderr();
        ctx->createVertexProgram("cgeffects/vertex_none.cpp", id);
        ctx->createFragmentProgram("cgeffects/fragment_none.cpp", id);
        ctx->loadVertexProgramCode(id);
        ctx->loadFragmentProgramCode(id);
        ctx->bindProgram(id);
        EXPECT_TRUE(isNull(ctx->programHandle(id)));
        const std::string report = ::testing::internal::GetCapturedStderr();
        const std::string what = "program id " + std::to_string(id);
        for (const char* op : {"createVertexProgram", "createFragmentProgram",
                               "loadVertexProgramCode", "loadFragmentProgramCode", "bindProgram"})
            EXPECT_NE(report.find(std::string(op) + ": " + what), std::string::npos) << report;
    }
}

TEST(EngineContext, MeshSlotBounds) {
    const auto ctx = makeContext();
    EXPECT_EQ(ctx->meshSlot(0, "test"), &ctx->meshSlots[0]);
    EXPECT_EQ(ctx->meshSlot(kMeshSlotCount - 1, "test"), &ctx->meshSlots[kMeshSlotCount - 1]);
    for (int32_t slot : {kMeshSlotCount, -1, INT32_MIN}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ctx->meshSlot(slot, "loadMesh"), nullptr);
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(report.find("loadMesh: mesh slot " + std::to_string(slot)), std::string::npos)
            << report;
    }
}

std::vector<double> progressSteps;
void recordProgress(double step) {
    progressSteps.push_back(step);
}

TEST(EngineContext, ReportProgressCallsTheCallbackOnlyWhenInstalled) {
    const auto ctx = makeContext();
    progressSteps.clear();
    ctx->reportProgress(0.1);  // no callback: nothing happens
    ctx->progressCallback = recordProgress;
    ctx->reportProgress(0.2);
    ctx->reportProgress(0.03);
    EXPECT_EQ(progressSteps, (std::vector<double>{0.2, 0.03}));
}

TEST(EngineContext, CreateCgContextMakesAFreshContextEachTime) {
    const auto ctx = makeContext();
    const ShaderContext first = ctx->cgContext;
    ctx->vertexProfile = 1;
    ctx->fragmentProfile = 2;
    const ShaderContext second = ctx->createCgContext();
    EXPECT_NE(second.id, first.id);
    EXPECT_EQ(ctx->cgContext.id, second.id);
    EXPECT_EQ(ctx->vertexProfile, 6150);
    EXPECT_EQ(ctx->fragmentProfile, 7000);
}

}  // namespace
