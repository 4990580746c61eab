#include "scenes/common/world_drawing.h"

#include <GL/gl.h>

#include "resources/engine_context.h"
#include "toolkit/draw/draw_helpers.h"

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
