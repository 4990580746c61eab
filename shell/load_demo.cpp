#include "shell/load_demo.h"

#include <GL/gl.h>

#include "platform/message_box.h"
#include "resources/engine_context.h"
#include "shell/clock.h"
#include "shell/demo_window.h"
#include "shell/shell_state.h"
#include "shell/timeline.h"

GraphicsCardCheck graphicsCard;

void runGraphicsCardCheck() {
    const auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s != nullptr ? std::string_view(reinterpret_cast<const char*>(s))
                            : std::string_view();
    };
    graphicsCard = checkGraphicsCard(text(GL_VENDOR), text(GL_RENDERER));
    engineContext.vendorIsAti = graphicsCard.vendorIsAti;
    engineContext.speedFactor = graphicsCard.speedFactor;
    engineContext.slowCardModel = graphicsCard.slowCardModel;
    if (graphicsCard.slowCardModel != 0) {
        showMessageBox(kSlowCardText, kSlowCardCaption, BoxKind::Information);
    }
}

void loadDemo() {
    ShellState& s = shellState;
    createPbuffer(&renderContexts, s.renderWidth, s.renderHeight);
    runGraphicsCardCheck();

    // The loading screen, the scenes, the music and the asset report are built here, in the
    // loading order, as they come to exist.

    resetClock();
    s.lastClock = clockSeconds();
    demoTimeline.init();
    s.demoTime = 0.0;
    FrameState& fs = frameState;
    for (double& v : fs.debugPoint) v = 0.0;
    for (int k = 0; k < kFlagSlots; ++k) fs.started[k] = fs.finished[k] = 0;
    fs.nudgeX = fs.nudgeY = 0.0;
    fs.started[0] = 1;
}
