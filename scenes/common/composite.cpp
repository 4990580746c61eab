/*
 * Draws a scene's pass textures onto the window as billboards. beginWindowComposite must come
 * first: it makes the window context current, turns the Cg profiles off and places the camera. The
 * picture is then drawn as a screen copy, and glows are added over it with ONE, ONE blending,
 * which stays on afterwards. Both draws use scale 1.3 across; the height scale is
 * windowAspectCorrection() or a factor the caller gives. The grey overloads pass one level to all
 * three channels.
 */
#include "scenes/common/composite.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"

namespace {

constexpr double kCompositeScale = 1.3;  // billboards of this scale fill the window

void drawPicture(EngineContext* ctx, int passTarget, double red, double green, double blue,
                 double heightFactor) {
    // The billboard helpers take their angle and scales by pointer.
    const double angle = 0.0, scale = kCompositeScale;
    const double scaleY = kCompositeScale * heightFactor;
    bindTableTexture(ctx, passTarget);
    // Blending is not set here, so the picture takes whatever blend state is current; a glow added
    // earlier would leave additive blending on.
    glEnable(GL_TEXTURE_2D);
    glColor3d(red, green, blue);
    glPushMatrix();
    drawScreenCopyBillboard(800, &angle, &scale, &scaleY);
    glPopMatrix();
}

void addGlow(EngineContext* ctx, int glowTarget, double red, double green, double blue,
             double heightFactor) {
    const double angle = 0.0, scale = kCompositeScale;
    const double scaleY = kCompositeScale * heightFactor;
    glEnable(GL_BLEND);
    // The texture is added as colour × level onto the framebuffer, so level 0 adds nothing.
    glBlendFunc(GL_ONE, GL_ONE);
    bindTableTexture(ctx, glowTarget);
    glColor3d(red, green, blue);
    glPushMatrix();
    drawBillboard(&angle, &scale, &scaleY);
    glPopMatrix();
}

}  // namespace

void beginWindowComposite(EngineContext* ctx, RenderContexts* rc, double eyeHeight) {
    restoreWindowContext(ctx, rc);
    disableCgProfiles(ctx);
    // The target shares the eye's height, so a raised eye still looks straight along -x.
    gluLookAt(1.675, eyeHeight, 0.0, 0.0, eyeHeight, 0.0, 0.0, 1.0, 0.0);
}

void drawCompositePicture(EngineContext* ctx, int passTarget, double level) {
    drawCompositePicture(ctx, passTarget, level, level, level);
}

void drawCompositePicture(EngineContext* ctx, int passTarget, double red, double green,
                          double blue) {
    drawPicture(ctx, passTarget, red, green, blue, windowAspectCorrection());
}

void drawCompositePictureScaled(EngineContext* ctx, int passTarget, double level,
                                double heightFactor) {
    drawPicture(ctx, passTarget, level, level, level, heightFactor);
}

void addCompositeGlow(EngineContext* ctx, int glowTarget, double level) {
    addCompositeGlow(ctx, glowTarget, level, level, level);
}

void addCompositeGlow(EngineContext* ctx, int glowTarget, double red, double green, double blue) {
    addGlow(ctx, glowTarget, red, green, blue, windowAspectCorrection());
}

void addCompositeGlowScaled(EngineContext* ctx, int glowTarget, double level, double heightFactor) {
    addGlow(ctx, glowTarget, level, level, level, heightFactor);
}
