#pragma once
// The shell's single instances: build switches, clock and frame globals, the scene table,
// the frame state and the render contexts.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "scenes/frame_state.h"
#include "scenes/scene.h"
#include "toolkit/render/render_contexts.h"

struct ShellState {
    // Build switches.
    uint8_t releaseMode = 1;       // release configuration: no overlay, no mouse debug values
    uint8_t musicEnabled = 0;      // play the soundtrack (the start-up dialog sets it)
    uint8_t musicSync = 1;         // pull the frame step toward the music position
    uint8_t timingLogEnabled = 0;  // developer frame-timing log
    int32_t scenePreviewMode = 1;  // −1 renders only slot 0 (the one-scene preview)
    int32_t startPart = -4;        // ≥ 0 jumps to a part on the first frame

    // Clock.
    double clockTotal = 0.0;     // seconds accumulated since resetClock
    int64_t clockLastCount = 0;  // counter value of the last reading

    // Frame driver.
    double lastClock = 0.0;       // clock value at the end of the previous step computation
    double frameDelta = 0.0;      // the shared frame step, seconds; scenes may scale it
    double demoTime = 0.0;        // seconds since the demo started
    double seekTime = 0.0;        // sum of all frame steps, never reset
    double frameTimeTotal = 0.0;  // sum of all frame steps before the timeline step
    int32_t frameNumber = 0;      // frames run so far; 1 during the first frame

    // Written by the window's event handling.
    double wheelValue = 0.0;  // mouse-wheel sum
    uint8_t leftButtonDown = 0;
    uint8_t windowActive = 1;

    // Fade-out, started by Escape.
    uint8_t fadeStarted = 0;
    double fadeStartTime = 0.0;  // demo time at which the fade-out started
    double fadeSpeed = static_cast<double>(0.8f);  // fade amount per second of demo time

    // Music.
    double musicPosition = 0.0;  // seconds into the track at the last synchronisation
    float spectrumBuffer[kSpectrumSize] = {};  // handed to the scenes every frame; stays zero

    // Start-up switches and the choices of the start-up dialog.
    uint8_t showStartupDialog = 1;  // show the start-up dialog
    uint8_t fillModeList = 1;       // the dialog fills its resolution list only while set
    uint8_t widescreen = 1;         // render height = width × 0.5625
    uint8_t fullscreen = 0;         // change the display mode and cover the screen
    uint8_t assetListEnabled = 1;   // write the asset report after loading
    uint8_t snapshotRecording = 0;  // developer: record the running order to a snapshot file
    uint8_t timeJumpKeys = 0;       // developer: digit keys jump to stored moments
    std::vector<std::pair<int32_t, int32_t>> displayModes;  // (width, height) the dialog offers
    int32_t windowWidth = 0;        // client area, pixels
    int32_t windowHeight = 0;
    int32_t renderWidth = 0;        // the picture the scenes render (the pbuffer), pixels
    int32_t renderHeight = 0;

    // The window's input, written by its message handling.
    uint8_t keyDown[256] = {};      // indexed by the program's key codes
    uint8_t rightButtonDown = 0;
    std::string captureText;        // middle-button captures; to the clipboard after the fade
};

extern ShellState shellState;
extern FrameState frameState;
extern RenderContexts renderContexts;
// Entries 0..9: running-order slots; entry 10: the loading screen (release mode only).
// An entry stays null while its scene does not exist; the loader and the driver skip it.
extern Scene* sceneTable[kSceneSlots + 1];

// The order in which the loader creates the scenes, and the order in which they render.
inline constexpr int kCreationOrder[kSceneSlots] = {9, 2, 3, 4, 5, 6, 7, 8, 0, 1};
inline constexpr int kRenderOrder[kSceneSlots] = {1, 0, 2, 3, 4, 6, 5, 7, 8, 9};
