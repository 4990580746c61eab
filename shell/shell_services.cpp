/*
 * Fills the frame driver's and the window handling's service interfaces with platform calls and
 * the shell's globals. Each music call goes through one MusicController, built on first use on the
 * system sound device. Its hooks connect it to the window, the clipboard, the darkening quad and
 * the snapshot list. Developer services return at once unless their shellState switch is set.
 */
#include "shell/shell_services.h"

#include <GL/gl.h>

#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/engine_context.h"
#include "shell/demo_window.h"
#include "shell/dev_tools.h"
#include "shell/fade_quad.h"
#include "shell/music.h"
#include "shell/shell_state.h"
#include "shell/timeline.h"
#include "toolkit/draw/draw_helpers.h"

namespace {

void darkenFrame(double amount) {
    drawDarkeningQuad(amount, drawBillboard);
}

const char* captureText() {
    return shellState.captureText.c_str();
}

// During a fade-out the running order is saved every frame while recording is on.
void saveSnapshotsWhileRecording() {
    // The snapshot list is saved only while recording is on.
    if (shellState.snapshotRecording) saveSnapshotList();
}

MusicShellHooks musicHooks() {
    MusicShellHooks hooks;
    hooks.setSwapInterval = setSwapInterval;
    hooks.closeWindow = closeDemoWindow;
    hooks.copyTextToClipboard = copyTextToClipboard;
    hooks.captureText = captureText;
    hooks.darkenFrame = darkenFrame;
    hooks.saveSnapshots = saveSnapshotsWhileRecording;
    // The exit hook is exitProgram, the same call the controller uses when no hook is set.
    hooks.exit = exitProgram;
    return hooks;
}

}  // namespace

MusicController& demoMusic() {
    // Built on first call; the device and the hooks are fixed from then on.
    static MusicController music(systemMusicDevice(), musicHooks());
    return music;
}

void ShellServices::cursorPosition(double* x, double* y) {
    cursorScreenPosition(x, y);
}

bool ShellServices::escapeHeld() {
    // Read from the key table that the window's event handling fills.
    return shellState.keyDown[keys::kEscape] != 0;
}

void ShellServices::swapWindowBuffers() {
    swapWindow();
}

void ShellServices::enableMultisample() {
    glEnable(GL_MULTISAMPLE);
}

void ShellServices::recordFrameRate(double framesPerSecond, double demoTime) {
    engineContext.recordFrameTiming(&framesPerSecond, &demoTime, 0);
}

void ShellServices::recordSnapshot() {
    if (!shellState.snapshotRecording) return;
    ::recordSnapshot(frameState, sceneTable, shellState.demoTime, &snapshotList);
    // Past 450 s of demo time, the list is saved again on every recorded frame.
    if (shellState.demoTime > 450.0) saveSnapshotList();
}

void ShellServices::handleTimeJumpKeys() {
    if (!shellState.timeJumpKeys) return;
    // Digit d is held when keyDown['0' + d] is set; a jump moves the music through seekMusic, so
    // the track follows the picture.
    handleTimeJumps([](int digit) { return shellState.keyDown['0' + digit] != 0; }, snapshotList,
                    &frameState, sceneTable,
                    [this](int32_t sampleFrame) { seekMusic(sampleFrame); });
}

void ShellServices::showDebugOverlay(double aux) {
    // The overlay line appears as the window title.
    setWindowTitle(currentOverlayLine(frameState, aux).c_str());
}

void ShellServices::setPreviewBlend() {
    // Additive blending: source and destination are summed.
    glBlendFunc(GL_ONE, GL_ONE);
}

void ShellServices::synchroniseToMusic(double* frameDelta) {
    demoMusic().synchronise(frameDelta);
}

void ShellServices::readMusicLevels(FrameState* fs) {
    demoMusic().readLevels(fs);
}

void ShellServices::seekMusic(int32_t sampleFrame) {
    // The driver's sample frames are counted at the mix rate; seekMixFrame converts them to the
    // track's rate.
    demoMusic().seekMixFrame(sampleFrame);
}

int32_t ShellServices::currentEvent(double demoTime, int32_t* lastIndex) {
    const int32_t id = demoTimeline.currentEvent(demoTime);
    *lastIndex = demoTimeline.lastMatchedIndex;
    return id;
}

void ShellServices::resetTextureBase() {
    engineContext.textureBase = 0;
}

void ShellServices::checkEndOfDemo() {
    demoMusic().checkEndOfDemo(frameState);
}

void ShellServices::runFadeOut() {
    demoMusic().runFadeOut(&frameState);
}

void ShellWindowHooks::postQuit() {
    postQuitMessage();
}

void ShellWindowHooks::resizeViewport(int width, int height) {
    ::resizeViewport(width, height);
}

void ShellWindowHooks::cameraEye(double* x, double* y, double* z) {
    // Only the eye's x, y and z are copied out.
    const TaggedVec4& eye = engineContext.camera.eye;
    *x = eye.x;
    *y = eye.y;
    *z = eye.z;
}
