/*
 * Draws one scene pass. It makes the target context current, binds the scene's shader pair, sets
 * the camera projection and the light's biased projection as shader parameters, runs the draw
 * callback and restores the matrices. It then copies the pbuffer frame into the target textures.
 * The callback runs with the modelview pushed, so what it leaves on the stack is popped before the
 * copies.
 */
#include "toolkit/render/scene_pass.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "resources/camera_pose.h"
#include "resources/engine_context.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/pass_sizes.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"

namespace {

void lookFrom(const CameraPose& pose) {
    gluLookAt(pose.eye.x, pose.eye.y, pose.eye.z, pose.centre.x, pose.centre.y, pose.centre.z,
              pose.up.x, pose.up.y, pose.up.z);
}

}  // namespace

void renderScenePass(EngineContext* ctx, RenderContexts* rc, int, SceneDrawCallback draw, int, int,
                     int program, CameraPose* camera, CameraPose* light, bool toPbuffer,
                     int resolution, int targetTexture) {
    const CameraPose& view = camera != nullptr ? *camera : ctx->camera;
    const CameraPose& lightView = light != nullptr ? *light : ctx->lightPose;
    if (toPbuffer) {
        if (!makePbufferCurrent(rc, "renderScenePass")) return;
        // Only the pbuffer path sets the viewport, so the copies below cover exactly the render
        // size.
        glViewport(0, 0, displaySize.renderWidth, displaySize.renderHeight);
    } else if (!makeWindowCurrent(rc, "renderScenePass")) {
        return;
    }

    glDisable(GL_BLEND);
    bindProgramPair(ctx, program);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const double fieldOfView = 75.0 + ctx->fieldOfViewOffset;
    // The light's projection below reuses this field of view and aspect.
    const double aspect = renderAspect() * ctx->aspectFactor;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfView, aspect, ctx->nearPlane, ctx->farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    lookFrom(view);

    // The light's projection, biased into 0..1, on the texture matrix for "ModelViewLightProj".
    bindProgramPair(ctx, program);
    glPushMatrix();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // Translate-then-scale maps clip coordinates -1..1 into 0..1 (x = -1 gives 0.5 × -1 + 0.5 = 0,
    // and x = 1 gives 1), the range a texture look-up expects.
    glTranslated(0.5, 0.5, 0.5);
    glScaled(0.5, 0.5, 0.5);
    gluPerspective(fieldOfView, aspect, ctx->nearPlane, ctx->farPlane);
    lookFrom(lightView);
    ctx->setTextureMatrixParameter(program, kModelViewLightProjSlot);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    glDisable(GL_TEXTURE_2D);
    const TaggedVec4& eye = ctx->camera.eye;
    // The eye comes from the context's camera even when a camera pose is passed in; the light
    // position follows the pose actually used.
    ctx->setParameter3f(program, kCameraPosSlot, eye.x, eye.y, eye.z);
    ctx->setParameter3f(program, kLightPosSlot, lightView.eye.x, lightView.eye.y, lightView.eye.z);

    ctx->drawHookBefore = false;
    glPushMatrix();
    ctx->setModelViewProjParameter(program, kModelViewProjSlot);
    if (draw != nullptr) draw(ctx);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    disableCgProfiles(ctx);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPushMatrix();
    glMatrixMode(GL_TEXTURE);
    // The texture matrix is reset so the light projection does not carry over into later
    // fixed-function texturing.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_TEXTURE_2D);

    if (toPbuffer) {
        copyFramebufferToTexture(ctx->textureName(targetTexture, "renderScenePass"),
                                 displaySize.renderWidth, displaySize.renderHeight);
        if (ctx->secondCopyEnabled) {
            const PixelSize second = secondCopySize(resolution, ctx->videoMode);
            copyFramebufferToTexture(ctx->textureName(ctx->secondCopyTexture, "renderScenePass"),
                                     second.width, second.height);
        }
    }

    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
}
