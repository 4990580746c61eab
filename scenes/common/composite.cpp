#include "scenes/common/composite.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"

namespace {

constexpr double kCompositeScale = 1.3;  // billboards of this scale fill the window

}  // namespace

void beginWindowComposite(EngineContext* ctx, RenderContexts* rc, double eyeHeight) {
    restoreWindowContext(ctx, rc);
    disableCgProfiles(ctx);
    gluLookAt(1.675, eyeHeight, 0.0, 0.0, eyeHeight, 0.0, 0.0, 1.0, 0.0);
}

void drawCompositePicture(EngineContext* ctx, int passTarget, double level) {
    drawCompositeCopy(ctx, passTarget, level, 0.0, 1.0);
}

void drawCompositeCopy(EngineContext* ctx, int passTarget, double level, double angleDegrees,
                       double scale) {
    const double angle = angleDegrees, scaleX = kCompositeScale * scale;
    const double scaleY = kCompositeScale * windowAspectCorrection() * scale;
    bindTableTexture(ctx, passTarget);
    glEnable(GL_TEXTURE_2D);
    glColor3d(level, level, level);
    glPushMatrix();
    drawScreenCopyBillboard(800, &angle, &scaleX, &scaleY);
    glPopMatrix();
}

void drawSpreadPicture(EngineContext* ctx, int passTarget, int spreadProgram, double spread,
                       bool turned) {
    bindDecalSampler(ctx, spreadProgram, passTarget);
    const TaggedVec4 mode = makeVec(static_cast<float>(spread), turned ? 1.0f : 0.0f, 0.0f);
    const TaggedVec4 extent = makeVec(static_cast<float>(displaySize.renderWidth / 2048.0),
                                      static_cast<float>(displaySize.renderHeight / 2048.0), 0.0f);
    setProgramVec3(ctx, spreadProgram, "spread", &mode);
    setProgramVec3(ctx, spreadProgram, "extent", &extent);
    drawCompositePicture(ctx, passTarget, 1.0);
    disableCgProfiles(ctx);
}

void addCompositeGlow(EngineContext* ctx, int glowTarget, double level) {
    addCompositeGlow(ctx, glowTarget, level, level, level);
}

void addCompositeGlow(EngineContext* ctx, int glowTarget, double red, double green, double blue) {
    const double angle = 0.0, scale = kCompositeScale;
    const double scaleY = kCompositeScale * windowAspectCorrection();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    bindTableTexture(ctx, glowTarget);
    glColor3d(red, green, blue);
    glPushMatrix();
    drawBillboard(&angle, &scale, &scaleY);
    glPopMatrix();
}
