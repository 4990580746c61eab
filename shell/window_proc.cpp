#include "shell/window_proc.h"

#include <cstdio>
#include <cstring>

#include "shell/shell_state.h"

namespace {

constexpr double kWheelPerUnit = static_cast<double>(0.0016666667f);  // 0.2 per notch of 120

// Held arrow keys move the nudge values once per message that reaches default processing.
void applyArrowNudges() {
    const ShellState& s = shellState;
    FrameState& fs = frameState;
    if (s.keyDown[keys::kUp]) fs.nudgeY += s.frameDelta * 1.5;
    if (s.keyDown[keys::kDown]) fs.nudgeY -= s.frameDelta * 1.5;
    if (s.keyDown[keys::kLeft]) fs.nudgeX -= s.frameDelta;
    if (s.keyDown[keys::kRight]) fs.nudgeX += s.frameDelta;
}

int keyIndex(int key) {
    return key >= 0 && key < 256 ? key : keys::kUnknown;
}

}  // namespace

std::string formatCaptureNumber(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value);
    std::string s = text;
    const std::size_t e = s.find('e');
    std::string mantissa = e == std::string::npos ? s : s.substr(0, e);
    if (mantissa.find('.') == std::string::npos && mantissa.find_first_of("ni") == std::string::npos) {
        mantissa += '.';
    }
    if (e == std::string::npos) return mantissa;
    const char sign = s[e + 1];
    std::string digits = s.substr(e + 2);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    return mantissa + 'e' + sign + digits;
}

void captureCameraValues(WindowProcHooks& hooks) {
    FrameState& fs = frameState;
    TaggedVec4 point;
    point.tag = 1;
    point.x = static_cast<float>(fs.debugPoint[0]);
    point.y = static_cast<float>(fs.debugPoint[1]);
    point.z = static_cast<float>(fs.debugPoint[2]);
    fs.capturedPoints.push_back(point);

    double ex = 0.0, ey = 0.0, ez = 0.0;
    hooks.cameraEye(&ex, &ey, &ez);
    std::string& text = shellState.captureText;
    text += "Cam :" + formatCaptureNumber(fs.debugX) + "," + formatCaptureNumber(fs.debugY) + "," +
            formatCaptureNumber(fs.wheel) + "  \n";
    text += "Pnt :" + formatCaptureNumber(fs.debugPoint[0]) + "," +
            formatCaptureNumber(fs.debugPoint[1]) + "," + formatCaptureNumber(fs.debugPoint[2]) +
            "  \n \n";
    text += "MCr :" + formatCaptureNumber(ex) + "," + formatCaptureNumber(ey) + "," +
            formatCaptureNumber(ez) + "  \n \n";
}

MessageResult demoWindowProc(const WindowEvent& event, WindowProcHooks& hooks) {
    ShellState& s = shellState;
    switch (event.message) {
        case WindowMessage::Activate:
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
