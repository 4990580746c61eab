#include "scenes/common/world_drawing.h"

#include <GL/gl.h>

#include "resources/engine_context.h"
#include "toolkit/render/render_state.h"

void beginWorldDrawing(EngineContext* ctx) {
    disableCgProfiles(ctx);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    ctx->applyCamera();
    resetFixedFunctionState();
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
