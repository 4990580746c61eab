/*
 * Renders one glow frame in the pbuffer with fixed-function billboards. The previous glow texture
 * is redrawn slightly smaller, the fresh source picture is alpha-blended over it, and the result
 * is copied into the glow texture. Blur rounds then each read and overwrite that texture, so every
 * step reads the output of the one before.
 */
#include "toolkit/render/glow_pass.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "resources/engine_context.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/pass_sizes.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"

#ifndef GL_CLAMP_TO_EDGE
// Supplied only when the GL header lacks these wrap constants.
#define GL_CLAMP_TO_EDGE 0x812F
#endif
#ifndef GL_TEXTURE_WRAP_R
#define GL_TEXTURE_WRAP_R 0x8072
#endif

namespace {

// The quad of the previous glow picture is a little smaller than that of the fresh picture and
// of the blur rounds, so the glow drifts slightly outward from frame to frame.
constexpr double kTrailScale = 1.275;
constexpr double kFreshScale = 1.295;

void clampBoundTextureToEdge() {
    // These apply to whichever 2D texture is bound at that moment.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

void bindClamped(GLuint texture) {
    // Called both before and after binding, so the texture that was bound and the new one both end
    // up clamped to the edge.
    clampBoundTextureToEdge();
    glBindTexture(GL_TEXTURE_2D, texture);
    clampBoundTextureToEdge();
}

}  // namespace

void renderGlowPass(EngineContext* ctx, RenderContexts* rc, int sourceTexture, int glowTexture,
                    int size, double alpha, int iterations, int blurProgram) {
    if (!makePbufferCurrent(rc, "renderGlowPass")) return;
    glViewport(0, 0, size, size);
    const bool letterbox = ctx->letterbox;
    if (letterbox) {
        const ScissorBox box = letterboxScissorBox(size);
        glScissor(box.x, box.y, box.width, box.height);
        glEnable(GL_SCISSOR_TEST);
    }

    // With letterbox on, the scissor test also limits this clear to the band.
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(65.0, 1.0, 0.01, 124.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHT0);
    glDisable(GL_DEPTH_TEST);
    glColor3f(1.0f, 1.0f, 1.0f);
    // The camera sits on the y axis looking at the origin, with x as up, facing the billboards.
    gluLookAt(0.0, 2.03, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0);
    disableCgProfiles(ctx);

    const GLuint glow = ctx->textureName(glowTexture, "renderGlowPass");
    const double angle = 0.0;
    bindClamped(glow);
    drawBillboard(&angle, &kTrailScale, &kTrailScale);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4d(1.0, 1.0, 1.0, alpha);
    bindClamped(ctx->textureName(sourceTexture, "renderGlowPass"));
    drawScreenCopyBillboard(ctx->quadResolution, &angle, &kFreshScale, &kFreshScale);
    glDisable(GL_BLEND);

    // The trail with the fresh picture over it becomes the new glow texture, which the first blur
    // round reads.
    copyFramebufferToTexture(glow, size, size);

    bindDecalSampler(ctx, blurProgram, glowTexture);
    // Each round draws glowTexture through the blur program and copies the result back, so the
    // rounds compound; zero or negative iterations skip blurring.
    for (int round = 0; round < iterations; ++round) {
        drawBillboard(&angle, &kFreshScale, &kFreshScale);
        copyFramebufferToTexture(glow, size, size);
    }

    glEnable(GL_DEPTH_TEST);
    disableCgProfiles(ctx);
    if (letterbox) glDisable(GL_SCISSOR_TEST);
}
