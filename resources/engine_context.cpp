// The engine context: defaults, the texture-id rule, table range checks and progress reports.
#include "resources/engine_context.h"

#include <cinttypes>
#include <cstdio>

// Built before main; its constructor creates the shader context.
EngineContext engineContext;

namespace {

constexpr int kMaxTableIndexReports = 64;
// One counter for the whole program, shared by every table.
int tableIndexReports = 0;

}  // namespace

void reportTableIndexError(const char* operation, const char* what, int64_t value, int64_t limit) {
    // Reports 1 to 64 are printed, the 65th prints the notice once, and after that the early
    // return stops the counter at 65.
    if (tableIndexReports > kMaxTableIndexReports) return;
    if (++tableIndexReports > kMaxTableIndexReports) {
        std::fprintf(stderr, "engine context: further table-index errors are not shown\n");
        return;
    }
    // The limit is shown as the largest valid index, e.g. a program table of 10000 as 0..9999.
    std::fprintf(stderr, "%s: %s %" PRId64 " is outside the table (0..%" PRId64 ")\n", operation,
                 what, value, limit - 1);
}

EngineContext::EngineContext() {
    createCgContext();
}

void EngineContext::reportProgress(double step) {
    if (progressCallback != nullptr) progressCallback(step);
}

int64_t EngineContext::textureIndex(int32_t id) const {
    // With textureBase 200, id 5 gives 205, while id 90000 gives 90000 whatever the base; a
    // negative result is left for the callers' range checks.
    return id >= kAbsoluteTextureId ? int64_t{id} : int64_t{textureBase} + id;
}

GLuint* EngineContext::textureEntry(int32_t id, const char* operation) {
    const int64_t index = textureIndex(id);
    if (index < 0 || index >= kTextureTableSize) {
        // The report shows the id as given, not the computed index.
        reportTableIndexError(operation, "texture id", id, kTextureTableSize);
        return nullptr;
    }
    return &textureNames[index];
}

GLuint EngineContext::textureName(int32_t id, const char* operation) const {
    const int64_t index = textureIndex(id);
    if (index < 0 || index >= kTextureTableSize) {
        reportTableIndexError(operation, "texture id", id, kTextureTableSize);
        return 0;
    }
    return textureNames[index];
}

bool EngineContext::programIdInRange(int32_t id, const char* operation) const {
    if (id >= 0 && id < kProgramCount) return true;
    reportTableIndexError(operation, "program id", id, kProgramCount);
    return false;
}

bool EngineContext::parameterSlotInRange(int32_t id, int32_t slot, const char* operation) const {
    if (!programIdInRange(id, operation)) return false;
    if (slot >= 0 && slot < kParameterSlots) return true;
    reportTableIndexError(operation, "parameter slot", slot, kParameterSlots);
    return false;
}

ShaderProgram EngineContext::programHandle(int32_t id) const {
    // An id out of range gives a default-constructed handle after the report.
    return programIdInRange(id, "program") ? programs[id] : ShaderProgram{};
}

ShaderParameter EngineContext::parameterHandle(int32_t id, int32_t slot) const {
    return parameterSlotInRange(id, slot, "parameter") ? parameters[id][slot] : ShaderParameter{};
}

Model3ds* EngineContext::meshSlot(int32_t slot, const char* operation) {
    if (slot >= 0 && slot < kMeshSlotCount) return &meshSlots[slot];
    reportTableIndexError(operation, "mesh slot", slot, kMeshSlotCount);
    return nullptr;
}
