/*
 * Turns window events into shellState fields (active flag, keys, buttons, wheel) and hands quit,
 * resize and the camera eye to WindowProcHooks. Key, wheel, resize, activate and close messages
 * return Handled at once. Button, middle-button, quit and other messages fall through to
 * applyArrowNudges, which moves frameState's nudge values. A middle press also appends a capture
 * of frameState's debug values and the hooks' camera eye.
 */
#include "shell/window_proc.h"

#include "shell/dev_tools.h"
#include "shell/shell_state.h"

namespace {

// A notch of 120 adds about 0.2 to wheelValue. The constant is rounded to float before widening,
// so the step is not exactly 1/600.
constexpr double kWheelPerUnit = static_cast<double>(0.0016666667f);  // 0.2 per notch of 120

// Held arrow keys move the nudge values once per message that reaches default processing.
void applyArrowNudges() {
    const ShellState& s = shellState;
    FrameState& fs = frameState;
    // Vertical nudges move 1.5 times as fast as horizontal ones. With frameDelta 0.02, Up adds
    // 0.03 to nudgeY per message. Holding opposite keys cancels out.
    if (s.keyDown[keys::kUp]) fs.nudgeY += s.frameDelta * 1.5;
    if (s.keyDown[keys::kDown]) fs.nudgeY -= s.frameDelta * 1.5;
    if (s.keyDown[keys::kLeft]) fs.nudgeX -= s.frameDelta;
    if (s.keyDown[keys::kRight]) fs.nudgeX += s.frameDelta;
}

int keyIndex(int key) {
    // Codes outside 0..255, negative ones included, all land on keys::kUnknown, so keyDown is only
    // indexed with 0..255 or that slot.
    return key >= 0 && key < 256 ? key : keys::kUnknown;
}

}  // namespace

void captureCameraValues(WindowProcHooks& hooks) {
    FrameState& fs = frameState;
    TaggedVec4 point;
    point.tag = 1;
    point.x = static_cast<float>(fs.debugPoint[0]);
    point.y = static_cast<float>(fs.debugPoint[1]);
    point.z = static_cast<float>(fs.debugPoint[2]);
    fs.capturedPoints.push_back(point);

    double ex = 0.0, ey = 0.0, ez = 0.0;
    // The default hook reports the origin, so the "MCr" line reads zeros unless a hook overrides
    // it.
    hooks.cameraEye(&ex, &ey, &ez);
    std::string& text = shellState.captureText;
    text += "Cam :" + formatSignificant6(fs.debugX) + "," + formatSignificant6(fs.debugY) + "," +
            formatSignificant6(fs.wheel) + "  \n";
    text += "Pnt :" + formatSignificant6(fs.debugPoint[0]) + "," +
            formatSignificant6(fs.debugPoint[1]) + "," + formatSignificant6(fs.debugPoint[2]) +
            "  \n \n";
    text += "MCr :" + formatSignificant6(ex) + "," + formatSignificant6(ey) + "," +
            formatSignificant6(ez) + "  \n \n";
}

MessageResult demoWindowProc(const WindowEvent& event, WindowProcHooks& hooks) {
    ShellState& s = shellState;
    switch (event.message) {
        case WindowMessage::Activate:
            // A minimised activation counts as inactive.
            s.windowActive = event.minimised ? 0 : 1;
            return MessageResult::Handled;
        case WindowMessage::Close:
            hooks.postQuit();
            return MessageResult::Handled;
        case WindowMessage::KeyDown:
            s.keyDown[keyIndex(event.key)] = 1;
            return MessageResult::Handled;
        case WindowMessage::KeyUp:
            s.keyDown[keyIndex(event.key)] = 0;
            return MessageResult::Handled;
        case WindowMessage::Resize:
            hooks.resizeViewport(event.width, event.height);
            return MessageResult::Handled;
        case WindowMessage::Wheel:
            s.wheelValue += event.wheelDelta * kWheelPerUnit;
            return MessageResult::Handled;
        case WindowMessage::LeftDown:
            s.leftButtonDown = 1;
            // Button messages break rather than return, so they also apply the arrow nudges.
            break;
        case WindowMessage::LeftUp:
            s.leftButtonDown = 0;
            break;
        case WindowMessage::RightDown:
            s.rightButtonDown = 1;
            break;
        case WindowMessage::RightUp:
            s.rightButtonDown = 0;
            break;
        case WindowMessage::MiddleDown:
            captureCameraValues(hooks);
            break;
        case WindowMessage::Quit:
        case WindowMessage::Other:
            break;
    }
    applyArrowNudges();
    return MessageResult::DefaultHandled;
}
