/*
 * Wraps the engine context's shader and texture calls into the steps scenes repeat: a vertex
 * program at id p with its fragment program at p + 1, shared parameter names looked up into fixed
 * slots, and a pair bound so that each stage is on only when its program compiled. The loaders
 * leave both profiles off, so a pass must bind before it draws. setProgramFloat and setProgramVec3
 * borrow the scratch slot, and they depend on it holding "ModelViewObject" again once they return.
 */
#include "toolkit/render/program_helpers.h"

#include <GL/gl.h>

#include "resources/engine_context.h"

void bindTableTexture(EngineContext* ctx, int id) {
    glBindTexture(GL_TEXTURE_2D, ctx->textureName(id, "bindTableTexture"));
}

void setLinearFiltering() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

void setClampToEdge() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

// The scratch slot is also where the mesh draw finds "ModelViewObject": once the named value is
// set, the slot is given back to the object matrix, so that a vertex program driven through
// these helpers still receives its object transform.
void setProgramFloat(EngineContext* ctx, int program, const char* name, const double* value) {
    ctx->fetchParameter(program, kScratchSlot, name);
    ctx->setParameter1f(program, kScratchSlot, static_cast<float>(*value));
    ctx->fetchParameter(program, kScratchSlot, "ModelViewObject");
}

void setProgramVec3(EngineContext* ctx, int program, const char* name, const TaggedVec4* v) {
    ctx->fetchParameter(program, kScratchSlot, name);
    ctx->setParameter3f(program, kScratchSlot, v->x, v->y, v->z);
    ctx->fetchParameter(program, kScratchSlot, "ModelViewObject");
}

void loadFragmentProgram(EngineContext* ctx, const char* file, int program) {
    // Unlike loadProgramPair, this starts a new shader context before it creates the program.
    ctx->createCgContext();
    ctx->enableFragmentProfile();
    ctx->createFragmentProgram(file, program);
    ctx->loadFragmentProgramCode(program);
    // Both profiles end up off whatever was on before, so a bind is needed before drawing.
    ctx->disableFragmentProfile();
    ctx->disableVertexProfile();
}

void fetchPairParameters(EngineContext* ctx, int program) {
    ctx->fetchParameter(program, kModelViewProjSlot, "ModelViewProj");
    ctx->fetchParameter(program, kModelViewLightProjSlot, "ModelViewLightProj");
    // Slot 14 doubles as the scratch slot of setProgramFloat and setProgramVec3, which look this
    // name back in after use.
    ctx->fetchParameter(program, kScratchSlot, "ModelViewObject");
    // The passes set the eye and the light through these two slots on every draw; without the
    // look-up those values would never reach the programs.
    ctx->fetchParameter(program, kCameraPosSlot, "CameraPos");
    ctx->fetchParameter(program, kLightPosSlot, "LightPos");
}

void loadProgramPair(EngineContext* ctx, const char* vertexFile, const char* fragmentFile,
                     int program) {
    ctx->createVertexProgram(vertexFile, program);
    // The fragment program takes the next id, so program + 1 must be free and inside the program
    // table for programLoaded to see it.
    ctx->createFragmentProgram(fragmentFile, program + 1);
    ctx->loadVertexProgramCode(program);
    ctx->loadFragmentProgramCode(program + 1);
    // Parameters are looked up after the code is loaded, and only on the vertex program's id.
    fetchPairParameters(ctx, program);
    ctx->disableFragmentProfile();
    ctx->disableVertexProfile();
}

bool programLoaded(const EngineContext* ctx, int program) {
    // The range check comes before the table is indexed; a pair whose vertex program sits at the
    // last id therefore reports its fragment half as not loaded.
    if (program < 0 || program >= kProgramCount) return false;
    return shaderProgramCompiled(ctx->programs[program]);
}

void bindProgramPair(EngineContext* ctx, int program) {
    const bool vertexLoaded = programLoaded(ctx, program);
    const bool fragmentLoaded = programLoaded(ctx, program + 1);
    // Each half is judged on its own, so with only the vertex program compiled the fragment stage
    // goes off and fixed function colours the result.
    if (vertexLoaded) ctx->bindProgram(program);
    if (fragmentLoaded) ctx->bindProgram(program + 1);
    if (fragmentLoaded) {
        ctx->enableFragmentProfile();
    } else {
        ctx->disableFragmentProfile();
    }
    if (vertexLoaded) {
        ctx->enableVertexProfile();
    } else {
        ctx->disableVertexProfile();
    }
}

void bindDecalSampler(EngineContext* ctx, int program, int texture) {
    // Both profiles are turned off first, so the early return below leaves no stage on.
    ctx->disableVertexProfile();
    ctx->disableFragmentProfile();
    if (!programLoaded(ctx, program)) return;
    // Only the fragment stage is enabled; the vertex profile stays off for this draw.
    ctx->enableFragmentProfile();
    ctx->bindProgram(program);
    ctx->fetchParameter(program, kDecalSlot, "decal");
    ctx->setTextureParameter(program, kDecalSlot, ctx->textureName(texture, "bindDecalSampler"));
    ctx->enableTextureParameter(program, kDecalSlot);
    // A negative onedTexture means none is set, and the "oned" sampler is then left untouched.
    if (ctx->onedTexture >= 0) {
        ctx->fetchParameter(program, kOnedSlot, "oned");
        ctx->setTextureParameter(program, kOnedSlot,
                                 ctx->textureName(ctx->onedTexture, "bindDecalSampler"));
        ctx->enableTextureParameter(program, kOnedSlot);
    }
}
