#include "scenes/common/composite.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "toolkit/render/render_state.h"

void beginWindowComposite(EngineContext* ctx, RenderContexts* rc, double eyeHeight) {
    restoreWindowContext(ctx, rc);
    disableCgProfiles(ctx);
    gluLookAt(1.675, eyeHeight, 0.0, 0.0, eyeHeight, 0.0, 0.0, 1.0, 0.0);
}
