/*
 * Switches between the pbuffer's and the window's GL contexts, with failures reported but bounded,
 * and holds the small state resets the passes run around drawing. A failed switch returns false so
 * the caller can skip its pass instead of drawing into whichever context happened to be current.
 */
#include "toolkit/render/render_state.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>

#include "platform/gl_context.h"
#include "resources/engine_context.h"
#include "toolkit/render/render_contexts.h"

namespace {

constexpr int kMaxSwitchReports = 8;
// Shared by both switch functions for the whole run: after eight failures in total, later ones
// stay silent but still return false.
int switchReports = 0;

bool switchContext(void* surface, void* context, const char* which, const char* operation) {
    // Null handles fail without calling the platform switch.
    if (context != nullptr && surface != nullptr && makeContextCurrent(surface, context)) {
        return true;
    }
    if (switchReports < kMaxSwitchReports) {
        ++switchReports;
        std::fprintf(stderr, "%s: the %s context cannot be made current; the pass is skipped\n",
                     operation, which);
    }
    return false;
}

}  // namespace

bool makePbufferCurrent(const RenderContexts* rc, const char* operation) {
    // A null rc still goes through switchContext, so the failure is counted and reported like any
    // other.
    if (rc == nullptr) return switchContext(nullptr, nullptr, "pbuffer", operation);
    return switchContext(rc->pbufferSurface, rc->pbufferContext, "pbuffer", operation);
}

bool makeWindowCurrent(const RenderContexts* rc, const char* operation) {
    if (rc == nullptr) return switchContext(nullptr, nullptr, "window", operation);
    return switchContext(rc->windowSurface, rc->windowContext, "window", operation);
}

void restoreWindowContext(EngineContext* ctx, RenderContexts* rc) {
    if (!makeWindowCurrent(rc, "restoreWindowContext")) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(75.0 + ctx->fieldOfViewOffset, 1.0, ctx->nearPlane, ctx->farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void resetFixedFunctionState() {
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHT0);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_FOG);
}

void disableCgProfiles(EngineContext* ctx) {
    ctx->disableFragmentProfile();
    ctx->disableVertexProfile();
}

void enableCgProfiles(EngineContext* ctx) {
    ctx->enableFragmentProfile();
    ctx->enableVertexProfile();
}
