#pragma once
// The demo window: video start-up, display modes, the window with its GL context, and events.
// Stands in for the system's window class, window procedure, message queue and display settings.

#include <cstdint>
#include <string>
#include <vector>

// The program's own key codes, indexes into its 256-entry key table. Letters and digits use
// their upper-case character codes ('A', '0').
namespace keys {
inline constexpr int kUnknown = 0;
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
}  // namespace keys

// The messages the window delivers, already translated from the platform's events.
enum class WindowMessage {
    Quit,      // the queue's end: the message loop stops
    Close,     // the viewer closed the window
    Activate,  // focus or minimised state changed; `minimised` says which
    KeyDown,   // `key` went down (repeats while held)
    KeyUp,     // `key` went up
    Resize,    // client area is now `width` x `height` pixels
    Wheel,     // `wheelDelta`: 120 per notch, positive away from the viewer
    LeftDown,
    LeftUp,
    RightDown,
    RightUp,
    MiddleDown,
    Other,  // anything else the window sees (mouse motion, exposure, ...)
};

struct WindowEvent {
    WindowMessage message = WindowMessage::Other;
    int key = keys::kUnknown;  // KeyDown / KeyUp: the program's key code, 0..255
    int width = 0;             // Resize: pixels
    int height = 0;
    int wheelDelta = 0;      // Wheel: 120 per notch
    bool minimised = false;  // Activate
};

struct DisplayMode {
    int32_t width = 0;  // pixels
    int32_t height = 0;
};

// Starts the video system on X11. Fails with *error set when there is no display to open.
bool startVideo(std::string* error);
// Stops it again (after closeWindow); safe when it never started.
void stopVideo();

// Every mode the screen reports, in the order the system reports them: a size appears once per
// colour format and refresh rate.
std::vector<DisplayMode> reportedDisplayModes();
// True when the screen reports a mode of exactly this size.
bool displayModeAvailable(int width, int height);

enum class WindowOpenError {
    None,
    FullscreenMode,  // the display cannot change to the requested size
    WindowCreation,
    ContextCreation,
    ContextActivation,
};

// Opens the window with a double-buffered RGBA context (compatibility profile, at least 16 depth
// and 8 stencil bits) and makes it current. Windowed: a fixed-size window with a title bar at
// (50, 50) whose client area is width x height. Full screen: the display changes to width x
// height and the cursor hides; leaving full screen is registered as an exit hook. *detail gets
// the platform's reason on failure. After a failure nothing stays open.
WindowOpenError openWindow(const char* title, int width, int height, bool fullscreen,
                           std::string* detail);
// Leaves full screen (restoring the cursor), releases the context and destroys the window.
// Safe with any of these missing.
void closeWindow();
bool windowOpen();
bool windowFullscreen();

// Removes and returns the next waiting message; false when none is waiting.
bool pollWindowEvent(WindowEvent* event);
// Queues a Quit message; the loop sees it after the messages already waiting.
void postQuitMessage();

void swapWindow();
// Sets the window title (the developer status line).
void setWindowTitle(const char* title);
// Cursor position in screen coordinates, pixels.
void cursorScreenPosition(double* x, double* y);
void setSwapInterval(int interval);
// Puts text on the clipboard; on X11 it stays there while the process lives. False on failure.
bool copyTextToClipboard(const char* text);
// Client-area size in pixels (0 x 0 without a window).
void windowClientSize(int* width, int* height);
