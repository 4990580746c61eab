#include "shell/shell_services.h"

#include <GL/gl.h>

#include "platform/window.h"
#include "shell/demo_window.h"
#include "shell/shell_state.h"

void ShellServices::cursorPosition(double* x, double* y) {
    cursorScreenPosition(x, y);
}

bool ShellServices::escapeHeld() {
    return shellState.keyDown[keys::kEscape] != 0;
}

void ShellServices::swapWindowBuffers() {
    swapWindow();
}

void ShellServices::enableMultisample() {
    glEnable(GL_MULTISAMPLE);
}

void ShellServices::setPreviewBlend() {
    glBlendFunc(GL_ONE, GL_ONE);
}

void ShellServices::checkEndOfDemo() {
    postQuitOnce();
}

void ShellServices::runFadeOut() {
    postQuitOnce();
}

void ShellServices::postQuitOnce() {
    if (quitPosted_) return;
    quitPosted_ = true;
    postQuitMessage();
}

void ShellWindowHooks::postQuit() {
    postQuitMessage();
}

void ShellWindowHooks::resizeViewport(int width, int height) {
    ::resizeViewport(width, height);
}
