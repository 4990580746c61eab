// Provides message boxes (SDL) mirrored to standard error, and the exit path with its hooks.
// Stands in for the system's message boxes and process exit.
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int interactiveSetting = -1;  // -1: decide from the environment
std::vector<void (*)()> exitHooks;

// Shows a box with the given buttons; returns the pressed button id, or -1 when no box could be
// shown (no display, no video driver).
int showBox(const char* text, const char* caption, Uint32 flags,
            const SDL_MessageBoxButtonData* buttons, int count) {
    SDL_MessageBoxData data{};
    data.flags = flags;
    data.title = caption;
    data.message = text;
    data.numbuttons = count;
    data.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return -1;
    return pressed;
}

Uint32 flagsFor(BoxKind kind) {
    switch (kind) {
        case BoxKind::Error:
            return SDL_MESSAGEBOX_ERROR;
        case BoxKind::Warning:
            return SDL_MESSAGEBOX_WARNING;
        case BoxKind::Information:
            return SDL_MESSAGEBOX_INFORMATION;
    }
    return SDL_MESSAGEBOX_INFORMATION;
}

}  // namespace

void setNonInteractive(bool on) {
    interactiveSetting = on ? 0 : 1;
}

bool nonInteractive() {
    if (interactiveSetting >= 0) return interactiveSetting == 0;
    const char* env = std::getenv("MORVALENT_NONINTERACTIVE");
    return env != nullptr && env[0] != '\0' && env[0] != '0';
}

void showMessageBox(const char* text, const char* caption, BoxKind kind) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    if (nonInteractive()) return;
    const SDL_MessageBoxButtonData ok{
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
    showBox(text, caption, flagsFor(kind), &ok, 1);
}

bool askYesNo(const char* text, const char* caption, bool defaultYes) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    if (nonInteractive()) {
        std::fprintf(stderr, "%s: answered %s (non-interactive)\n", caption,
                     defaultYes ? "Yes" : "No");
        return defaultYes;
    }
    const Uint32 enter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    const SDL_MessageBoxButtonData buttons[2] = {
        {defaultYes ? enter : 0u, 1, "Yes"},
        {(defaultYes ? 0u : enter) | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
    };
    const int pressed = showBox(text, caption, SDL_MESSAGEBOX_INFORMATION, buttons, 2);
    if (pressed < 0) return defaultYes;
    return pressed == 1;
}

void addExitHook(void (*hook)()) {
    exitHooks.push_back(hook);
}

void exitProgram(int code) {
    std::vector<void (*)()> hooks;
    hooks.swap(exitHooks);
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
    std::fflush(stderr);
    std::exit(code);
}
