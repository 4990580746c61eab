// The context's shader-program operations: program and parameter handles kept by id and slot.
#include <cstdio>
#include <string>

#include "platform/asset_files.h"
#include "platform/shader_programs.h"
#include "resources/engine_context.h"
#include "resources/load_failure.h"

namespace {

// The stage a profile number stands for; false (reported) for a number that is neither.
bool stageOfProfile(int32_t profile, ShaderStage* stage, const char* operation) {
    if (profile == kVertexProfile) {
        *stage = ShaderStage::Vertex;
        return true;
    }
    if (profile == kFragmentProfile) {
        *stage = ShaderStage::Fragment;
        return true;
    }
    std::fprintf(stderr, "%s: unknown shader profile %d\n", operation, profile);
    return false;
}

}  // namespace

// The two profile members set here are what the create, load, enable and disable calls hand to
// stageOfProfile, and programs are created in cgContext, so this has to run before any of them.
ShaderContext EngineContext::createCgContext() {
    vertexProfile = kVertexProfile;
    fragmentProfile = kFragmentProfile;
    cgContext = createShaderContext();
    return cgContext;
}

void EngineContext::createProgram(const char* file, int32_t id, int32_t profile,
                                  const char* operation) {
    // An out-of-range id is reported by programIdInRange and the call does nothing, so programs is
    // never indexed with it.
    if (!programIdInRange(id, operation)) return;
    ShaderStage stage = ShaderStage::Vertex;
    // stage's starting value is only a placeholder; it is overwritten on success, and an unknown
    // profile ends the call.
    if (!stageOfProfile(profile, &stage, operation)) return;
    // A null file is treated as an empty name for both the path check and the load.
    const char* name = file != nullptr ? file : "";
    std::string error;
    // A path that resolves to nothing is handed to failAssetLoad, with the name as both the file
    // and the asset, before program creation is tried.
    if (resolveAssetPath(name, &error).empty()) failAssetLoad(name, name, kMissingFileCaption);
    // programs[id] is overwritten even when creation fails, which leaves a null handle in the
    // slot; the error is printed with the operation's name so the caller can tell vertex from
    // fragment.
    programs[id] = createShaderProgramFromFile(cgContext, stage, name, &error);
    if (isNull(programs[id])) std::fprintf(stderr, "%s: %s\n", operation, error.c_str());
}

void EngineContext::createVertexProgram(const char* file, int32_t id) {
    createProgram(file, id, vertexProfile, "createVertexProgram");
}

void EngineContext::createFragmentProgram(const char* file, int32_t id) {
    createProgram(file, id, fragmentProfile, "createFragmentProgram");
}

void EngineContext::fetchParameter(int32_t id, int32_t slot, const char* name) {
    // parameterSlotInRange guards both indexes. The handle is stored even when the program has no
    // parameter of that name.
    if (!parameterSlotInRange(id, slot, "fetchParameter")) return;
    parameters[id][slot] = findShaderParameter(programs[id], name);
}

void EngineContext::setModelViewProjParameter(int32_t id, int32_t slot) {
    if (!parameterSlotInRange(id, slot, "setModelViewProjParameter")) return;
    // Ties the parameter to GL's combined model-view-projection matrix rather than a value copied
    // now.
    setShaderStateMatrix(parameters[id][slot], StateMatrix::ModelViewProjection);
}

void EngineContext::setTextureMatrixParameter(int32_t id, int32_t slot) {
    if (!parameterSlotInRange(id, slot, "setTextureMatrixParameter")) return;
    setShaderStateMatrix(parameters[id][slot], StateMatrix::Texture);
}

void EngineContext::loadProgramCode(int32_t id, int32_t profile, const char* operation) {
    if (!programIdInRange(id, operation)) return;
    ShaderStage stage = ShaderStage::Vertex;
    if (!stageOfProfile(profile, &stage, operation)) return;
    // Compiles only the first time, so repeated loads of the same program do not recompile it; the
    // stage is enabled on every call.
    if (!shaderProgramCompiled(programs[id])) compileShaderProgram(programs[id]);
    enableShaderStage(stage);
}

void EngineContext::loadVertexProgramCode(int32_t id) {
    loadProgramCode(id, vertexProfile, "loadVertexProgramCode");
}

void EngineContext::loadFragmentProgramCode(int32_t id) {
    loadProgramCode(id, fragmentProfile, "loadFragmentProgramCode");
}

void EngineContext::bindProgram(int32_t id) {
    if (!programIdInRange(id, "bindProgram")) return;
    // Binds whatever handle the slot holds, including one left null by a failed create.
    bindShaderProgram(programs[id]);
}

void EngineContext::setParameter1f(int32_t id, int32_t slot, float x) {
    if (!parameterSlotInRange(id, slot, "setParameter1f")) return;
    setShaderParameter1f(parameters[id][slot], x);
}

void EngineContext::setParameter3f(int32_t id, int32_t slot, float x, float y, float z) {
    if (!parameterSlotInRange(id, slot, "setParameter3f")) return;
    setShaderParameter3f(parameters[id][slot], x, y, z);
}

void EngineContext::setTextureParameter(int32_t id, int32_t slot, GLuint texture) {
    if (!parameterSlotInRange(id, slot, "setTextureParameter")) return;
    setShaderTextureParameter(parameters[id][slot], texture);
}

void EngineContext::enableTextureParameter(int32_t id, int32_t slot) {
    if (!parameterSlotInRange(id, slot, "enableTextureParameter")) return;
    enableShaderTextureParameter(parameters[id][slot]);
}

void EngineContext::enableVertexProfile() {
    ShaderStage stage = ShaderStage::Vertex;
    // These four fail only when the profile member is neither of the two known constants, e.g.
    // before createCgContext has set them.
    if (stageOfProfile(vertexProfile, &stage, "enableVertexProfile")) enableShaderStage(stage);
}

void EngineContext::enableFragmentProfile() {
    ShaderStage stage = ShaderStage::Fragment;
    if (stageOfProfile(fragmentProfile, &stage, "enableFragmentProfile")) enableShaderStage(stage);
}

void EngineContext::disableVertexProfile() {
    ShaderStage stage = ShaderStage::Vertex;
    if (stageOfProfile(vertexProfile, &stage, "disableVertexProfile")) disableShaderStage(stage);
}

void EngineContext::disableFragmentProfile() {
    ShaderStage stage = ShaderStage::Fragment;
    if (stageOfProfile(fragmentProfile, &stage, "disableFragmentProfile"))
        disableShaderStage(stage);
}
