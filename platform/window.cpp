// Provides the demo window (SDL2 on X11, GL context through EGL), display modes and events.
// Stands in for the system's window class, window procedure, message queue and display settings.
#include "platform/window.h"

#include <SDL.h>

#include "platform/message_box.h"

namespace {

// The one piece of state every function here shares. videoStarted turns true only once startVideo
// has finished every step; window and context are null whenever no window is open; fullscreen is
// true only between a successful switch and leaveFullscreen; exitHookAdded makes sure
// leaveFullscreen is registered as an exit hook only once per process, however many full-screen
// windows are opened.
struct WindowPlatform {
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullscreen = false;
    bool exitHookAdded = false;
};

WindowPlatform platform;

// Letters map to the upper-case character codes and digits to '0'..'9', e.g. SDLK_c is two past
// SDLK_a and gives 'A' + 2 = 'C'. Return and keypad Enter both give kEnter. Every other key gives
// kUnknown (0), so the result always indexes the 256-entry key table.
int translateKey(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return 'A' + static_cast<int>(code - SDLK_a);
    if (code >= SDLK_0 && code <= SDLK_9) return '0' + static_cast<int>(code - SDLK_0);
    switch (code) {
        case SDLK_ESCAPE:
            return keys::kEscape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return keys::kEnter;
        case SDLK_SPACE:
            return keys::kSpace;
        case SDLK_LEFT:
            return keys::kLeft;
        case SDLK_UP:
            return keys::kUp;
        case SDLK_RIGHT:
            return keys::kRight;
        case SDLK_DOWN:
            return keys::kDown;
        default:
            return keys::kUnknown;
    }
}

// Leaves full screen so that no exit path leaves the display in the demo's mode.
void leaveFullscreen() {
    if (platform.window != nullptr && platform.fullscreen) {
        SDL_SetWindowFullscreen(platform.window, 0);
        SDL_ShowCursor(SDL_ENABLE);
    }
    // Cleared even when no window exists, so windowFullscreen reports false after any call.
    platform.fullscreen = false;
}

// SDL reads these attributes when the window and its context are created, so openWindow calls this
// before SDL_CreateWindow. The sizes are minimums (at least 1 alpha, 16 depth and 8 stencil bits).
// Sharing is off, so the new context does not share objects with whatever context is current.
void setContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
}

}  // namespace

bool startVideo(std::string* error) {
    // Calling again after success does nothing, so start-up may be requested more than once.
    if (platform.videoStarted) return true;
    // The window's context must be an EGL context, so that the pbuffer's context can share it.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // An SDL_VIDEODRIVER set in the environment wins; otherwise X11 is forced.
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        if (error) *error = "the X server reports no screen";
        // Each failure after SDL_InitSubSystem quits the subsystem again, so videoStarted staying
        // false matches SDL's state and a later startVideo begins afresh.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Keep the GL driver loaded from here to stopVideo, not only while a window exists, so that
    // closing one window and opening another does not reload it.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        if (error) *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Set only here, after every step has succeeded.
    platform.videoStarted = true;
    return true;
}

void stopVideo() {
    // The window and context are released first, while the GL library and the video subsystem they
    // depend on are still loaded. When video never started, only the flag is reset.
    closeWindow();
    if (platform.videoStarted) {
        SDL_GL_UnloadLibrary();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    platform.videoStarted = false;
}

// Only display 0 is asked. The loop stops at the first index SDL fails to report and returns what
// it has so far. The result is empty when video is not started, and also when the count is zero or
// negative (SDL's error value), because the loop then never runs.
std::vector<DisplayMode> reportedDisplayModes() {
    std::vector<DisplayMode> modes;
    if (!platform.videoStarted) return modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) != 0) break;
        modes.push_back(DisplayMode{mode.w, mode.h});
    }
    return modes;
}

bool displayModeAvailable(int width, int height) {
    // A linear scan over a freshly fetched list; a size that repeats for each format and refresh
    // rate still matches on its first entry.
    for (const DisplayMode& m : reportedDisplayModes()) {
        if (m.width == width && m.height == height) return true;
    }
    return false;
}

WindowOpenError openWindow(const char* title, int width, int height, bool fullscreen,
                           std::string* detail) {
    // Any open window is closed first, so there is never more than one, and each failure below
    // returns with nothing left open.
    closeWindow();
    if (!platform.videoStarted) {
        if (detail) *detail = "the video system is not started";
        return WindowOpenError::WindowCreation;
    }
    if (width < 1 || height < 1) {
        if (detail)
            *detail = "window size " + std::to_string(width) + " x " + std::to_string(height) +
                      " is empty";
        return WindowOpenError::WindowCreation;
    }
    SDL_DisplayMode mode{};
    if (fullscreen) {
        // The desktop mode serves as the template, so format and refresh rate come from the
        // desktop and only the size is replaced, e.g. a 1920x1080 desktop asked for 800x600 gives
        // 800x600 at the desktop's refresh rate.
        if (!displayModeAvailable(width, height) || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
            if (detail) *detail = "no display mode of that size";
            return WindowOpenError::FullscreenMode;
        }
        mode.w = width;
        mode.h = height;
    }

    setContextAttributes();
    const int x = fullscreen ? 0 : 50;
    const int y = fullscreen ? 0 : 50;
    // The window is created hidden and is shown only once its context is current, so it never
    // appears before it can be drawn into.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (fullscreen) flags |= SDL_WINDOW_BORDERLESS;
    platform.window = SDL_CreateWindow(title, x, y, width, height, flags);
    if (platform.window == nullptr) {
        if (detail) *detail = SDL_GetError();
        return WindowOpenError::WindowCreation;
    }
    if (fullscreen) {
        // On failure the window is destroyed directly: fullscreen has not been set yet, so there
        // is nothing to restore.
        if (SDL_SetWindowDisplayMode(platform.window, &mode) != 0 ||
            SDL_SetWindowFullscreen(platform.window, SDL_WINDOW_FULLSCREEN) != 0) {
            if (detail) *detail = SDL_GetError();
            SDL_DestroyWindow(platform.window);
            platform.window = nullptr;
            return WindowOpenError::FullscreenMode;
        }
        // Set before the context is made, so a later failure's closeWindow leaves full screen
        // through leaveFullscreen.
        platform.fullscreen = true;
        SDL_ShowCursor(SDL_DISABLE);
        if (!platform.exitHookAdded) {
            addExitHook(leaveFullscreen);
            platform.exitHookAdded = true;
        }
    }

    platform.context = SDL_GL_CreateContext(platform.window);
    if (platform.context == nullptr) {
        if (detail) *detail = SDL_GetError();
        // closeWindow also leaves full screen and destroys the window, which keeps the promise
        // that nothing stays open after a failure.
        closeWindow();
        return WindowOpenError::ContextCreation;
    }
    if (SDL_GL_MakeCurrent(platform.window, platform.context) != 0) {
        if (detail) *detail = SDL_GetError();
        closeWindow();
        return WindowOpenError::ContextActivation;
    }
    SDL_ShowWindow(platform.window);
    SDL_RaiseWindow(platform.window);
    return WindowOpenError::None;
}

void closeWindow() {
    // The order matters: full screen is left while the window still exists, and the context is
    // unbound before it is deleted and before its window is destroyed. Each step checks for null,
    // so a half-opened window is released too.
    leaveFullscreen();
    if (platform.context != nullptr) {
        SDL_GL_MakeCurrent(platform.window, nullptr);
        SDL_GL_DeleteContext(platform.context);
        platform.context = nullptr;
    }
    if (platform.window != nullptr) {
        SDL_DestroyWindow(platform.window);
        platform.window = nullptr;
    }
}

bool windowOpen() {
    return platform.window != nullptr;
}

bool windowFullscreen() {
    return platform.fullscreen;
}

bool pollWindowEvent(WindowEvent* out) {
    SDL_Event e;
    // Takes one SDL event per call, and every event taken becomes a message (unmapped ones become
    // Other), so the caller loops until false. On false, *out is left untouched.
    if (!platform.videoStarted || SDL_PollEvent(&e) == 0) return false;
    WindowEvent ev;
    switch (e.type) {
        case SDL_QUIT:
            ev.message = WindowMessage::Quit;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    ev.message = WindowMessage::Close;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    ev.message = WindowMessage::Resize;
                    ev.width = e.window.data1;
                    ev.height = e.window.data2;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST: {
                    ev.message = WindowMessage::Activate;
                    // minimised follows the event or the window's current flags, e.g. FOCUS_LOST
                    // on a minimised window still reports true; with no window the flags count as
                    // 0.
                    const Uint32 flags = platform.window ? SDL_GetWindowFlags(platform.window) : 0u;
                    ev.minimised = e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                                   (flags & SDL_WINDOW_MINIMIZED) != 0;
                    break;
                }
                default:
                    ev.message = WindowMessage::Other;
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ev.message = e.type == SDL_KEYDOWN ? WindowMessage::KeyDown : WindowMessage::KeyUp;
            ev.key = translateKey(e.key.keysym.sym);
            break;
        case SDL_MOUSEWHEEL: {
            ev.message = WindowMessage::Wheel;
            // A flipped direction is negated so that positive always means away from the viewer,
            // e.g. two notches toward the viewer give −2 × 120 = −240.
            const int notches =
                e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            ev.wheelDelta = notches * 120;
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT) {
                ev.message = down ? WindowMessage::LeftDown : WindowMessage::LeftUp;
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                ev.message = down ? WindowMessage::RightDown : WindowMessage::RightUp;
            } else if (e.button.button == SDL_BUTTON_MIDDLE && down) {
                ev.message = WindowMessage::MiddleDown;
            } else {
                ev.message = WindowMessage::Other;
            }
            break;
        }
        default:
            ev.message = WindowMessage::Other;
            break;
    }
    *out = ev;
    return true;
}

void postQuitMessage() {
    // The event is pushed at the back of SDL's queue, so pollWindowEvent yields it after the
    // events already waiting.
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

void swapWindow() {
    if (platform.window != nullptr) SDL_GL_SwapWindow(platform.window);
}

void setWindowTitle(const char* title) {
    if (platform.window != nullptr)
        SDL_SetWindowTitle(platform.window, title != nullptr ? title : "");
}

void cursorScreenPosition(double* x, double* y) {
    int cx = 0, cy = 0;
    // Screen coordinates, not window-relative; (0, 0) when video is not started.
    if (platform.videoStarted) SDL_GetGlobalMouseState(&cx, &cy);
    *x = cx;
    *y = cy;
}

void setSwapInterval(int interval) {
    // The swap interval applies to the current context, so without one the call is skipped.
    if (platform.context != nullptr) SDL_GL_SetSwapInterval(interval);
}

void windowClientSize(int* width, int* height) {
    *width = 0;
    *height = 0;
    // The drawable size in pixels can differ from the window size on scaled displays; the outputs
    // were zeroed first, so no window gives 0 x 0.
    if (platform.window != nullptr) SDL_GL_GetDrawableSize(platform.window, width, height);
}

bool copyTextToClipboard(const char* text) {
    // A null text is stored as an empty string; false when video is not started or SDL refuses.
    return platform.videoStarted && SDL_SetClipboardText(text != nullptr ? text : "") == 0;
}
