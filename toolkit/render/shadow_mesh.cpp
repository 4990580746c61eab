/*
 * Sets up and draws a scene's main mesh through a shader pair that samples a depth texture in
 * compare mode. Set-up loads the mesh, creates the depth texture with cleared contents and loads
 * the programs. Each frame, begin binds the pair and feeds it the camera's and the light's
 * matrices, then the caller or drawShadowMappedMesh draws, and end unwinds. Begin leaves the
 * modelview pushed twice and end pops both, so every begin needs its end with balanced stack use
 * in between.
 */
#include "toolkit/render/shadow_mesh.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <vector>

#include "resources/camera_pose.h"
#include "resources/engine_context.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"

namespace {

void lookFrom(const CameraPose& pose) {
    gluLookAt(pose.eye.x, pose.eye.y, pose.eye.z, pose.centre.x, pose.centre.y, pose.centre.z,
              pose.up.x, pose.up.y, pose.up.z);
}

// Fills the bound texture with size x size depth texels at the depth buffer's clear value:
// what a copy of a freshly cleared depth buffer holds. (A copy of the depth buffer as it happens
// to be during loading would hold whatever was drawn last, or nothing defined at all.)
void uploadClearedDepth(int size) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // Sizes outside 1..GL_MAX_TEXTURE_SIZE are reported with the exclusive bound largest + 1 and
    // leave the texture without storage.
    if (size < 1 || size > largest) {
        reportTableIndexError("setupShadowMappedMesh", "depth texture size", size,
                              int64_t{largest} + 1);
        return;
    }
    GLfloat clearDepth = 1.0f;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    // One float per texel, so a size of 512 allocates 262144 values.
    const std::vector<GLfloat> depth(static_cast<std::size_t>(size) * size, clearDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 depth.data());
}

}  // namespace

void setupShadowMappedMesh(EngineContext* ctx, const char* vertexFile, const char* fragmentFile,
                           const char* meshFile, int meshSlot, int depthTexture, int depthSize,
                           int program) {
    ctx->loadMesh(meshSlot, 1.0, meshFile);

    glActiveTexture(GL_TEXTURE0);
    // When textureEntry returns null no texture is made, but the programs below are still loaded.
    if (GLuint* entry = ctx->textureEntry(depthTexture, "setupShadowMappedMesh")) {
        glGenTextures(1, entry);
        glBindTexture(GL_TEXTURE_2D, *entry);
        uploadClearedDepth(depthSize);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE_ARB, GL_LUMINANCE);
        // Compare mode makes a sample return the less-or-equal test of the coordinate's r against
        // the stored depth, and luminance mode spreads that result over the colour channels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_ARB, GL_COMPARE_R_TO_TEXTURE_ARB);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_ARB, GL_LEQUAL);
    }

    ctx->createCgContext();
    ctx->createVertexProgram(vertexFile, program);
    ctx->createFragmentProgram(fragmentFile, program + 1);
    // The parameters are looked up here before the code is loaded, the reverse of
    // loadProgramPair's order.
    fetchPairParameters(ctx, program);
    ctx->loadVertexProgramCode(program);
    ctx->loadFragmentProgramCode(program + 1);
    disableCgProfiles(ctx);
}

void beginShadowMappedGeometry(EngineContext* ctx, int program, CameraPose* camera,
                               CameraPose* light) {
    const CameraPose& view = camera != nullptr ? *camera : ctx->camera;
    const CameraPose& lightView = light != nullptr ? *light : ctx->lightPose;

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The modelview is rebuilt from identity, so geometry is placed by the camera's view alone;
    // end's second pop undoes this push.
    glLoadIdentity();
    lookFrom(view);

    glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    disableCgProfiles(ctx);
    glEnable(GL_TEXTURE_2D);
    glPopMatrix();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    bindProgramPair(ctx, program);

    const TaggedVec4& eye = ctx->camera.eye;
    ctx->setParameter3f(program, kCameraPosSlot, eye.x, eye.y, eye.z);
    ctx->setParameter3f(program, kLightPosSlot, lightView.eye.x, lightView.eye.y, lightView.eye.z);

    glPushMatrix();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslated(0.5, 0.5, 0.5);
    glScaled(0.5, 0.5, 0.5);
    // The aspect here is aspectFactor alone, not the render aspect times it as in the scene pass.
    gluPerspective(75.0 + ctx->fieldOfViewOffset, ctx->aspectFactor, ctx->nearPlane, ctx->farPlane);
    lookFrom(lightView);
    ctx->setTextureMatrixParameter(program, kModelViewLightProjSlot);
    // Geometry drawn between begin and end is in world coordinates: an identity object matrix.
    glLoadIdentity();
    // The identity goes to slot 14 as the object matrix; a later setProgramFloat or setProgramVec3
    // looks the same name back in.
    ctx->setTextureMatrixParameter(program, kScratchSlot);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    // End's first pop removes this push; the caller's geometry is drawn on top of it.
    glPushMatrix();
    ctx->setModelViewProjParameter(program, kModelViewProjSlot);
}

void endShadowMappedGeometry(EngineContext* ctx) {
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    disableCgProfiles(ctx);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void drawShadowMappedMesh(EngineContext* ctx, int meshSlot, int textureA, int textureB, int program,
                          CameraPose* camera, CameraPose* light, double animTime) {
    beginShadowMappedGeometry(ctx, program, camera, light);
    ctx->drawMeshSlot(meshSlot, 7u, &animTime, ctx->textureName(textureA, "drawShadowMappedMesh"),
                      ctx->textureName(textureB, "drawShadowMappedMesh"), program);
    endShadowMappedGeometry(ctx);
}
