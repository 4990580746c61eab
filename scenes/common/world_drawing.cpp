/*
 * Sets up world-space fixed-function drawing from the context camera. beginWorldDrawing and
 * endWorldDrawing bracket loadWorldDrawing with a push and a pop of the modelview. reloadCamera
 * resets the texture and modelview matrices before applying the camera, so earlier transforms
 * never stack under the view.
 */
#include "scenes/common/world_drawing.h"

#include <GL/gl.h>

#include "resources/engine_context.h"
#include "toolkit/render/render_state.h"

void loadWorldDrawing(EngineContext* ctx) {
    disableCgProfiles(ctx);
    reloadCamera(ctx);
    resetFixedFunctionState();
}

void beginWorldDrawing(EngineContext* ctx) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    loadWorldDrawing(ctx);
}

void endWorldDrawing() {
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void reloadCamera(EngineContext* ctx) {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ctx->applyCamera();
}
