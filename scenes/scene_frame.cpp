#include "scenes/scene_frame.h"

#include "toolkit/render/render_state.h"

void beginScenePicture(EngineContext* ctx, RenderContexts* rc, double nearPlane, double farPlane,
                       GLbitfield clearMask) {
    ctx->nearPlane = nearPlane;
    ctx->farPlane = farPlane;
    restoreWindowContext(ctx, rc);
    glPushMatrix();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    if (clearMask != 0) glClear(clearMask);
}

void closeSceneFrame(FrameState* fs, double t) {
    // The frame's push was on the modelview stack; the composite may have left another mode.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    fs->aux = t;
    glPopAttrib();
    glFlush();
}
