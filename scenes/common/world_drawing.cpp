#include "scenes/common/world_drawing.h"

#include <GL/gl.h>

#include "resources/engine_context.h"
#include "toolkit/draw/draw_helpers.h"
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

void billboardAt(const TaggedVec4& at, double angleDegrees, double scaleX, double scaleY,
                 double textureMargin) {
    glPushMatrix();
    glTranslatef(at.x, at.y, at.z);
    if (textureMargin > 0.0) {
        drawBillboardTrimmed(&angleDegrees, &scaleX, &scaleY, textureMargin);
    } else {
        drawBillboard(&angleDegrees, &scaleX, &scaleY);
    }
    glPopMatrix();
}
