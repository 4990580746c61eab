#pragma once
// The record the shell refills every frame and hands to every scene's render.

#include <cstdint>
#include <vector>

#include "math/tagged_vec4.h"

inline constexpr int kFlagSlots = 32;
inline constexpr int kSpectrumSize = 512;

struct FrameState {
    double debugX = 0.0;  // (cursor x − 400) × 0.0175 outside release mode, else 0
    double debugY = 0.0;  // (cursor y − 300) × 0.0233… outside release mode, else 0
    double wheel = 0.0;   // mouse-wheel sum outside release mode, else 0; scales the frame step
    double nudgeX = 0.0;  // left/right arrow keys
    double nudgeY = 0.0;  // up/down arrow keys
    int32_t scrubMode = 0;  // 1 while the left button is held outside release mode
    double debugPoint[3] = {0.0, 0.0, 0.0};
    uint8_t started[kFlagSlots] = {};   // started[k] = 1 once slot k may play
    uint8_t finished[kFlagSlots] = {};  // finished[k] = 1 once slot k has ended
    double demoTime = 0.0;              // seconds since the demo started
    std::vector<TaggedVec4> capturedPoints;  // middle-button captures, in capture order
    int32_t eventId = 0;                     // timeline event at demoTime, 0 for none
    int32_t lastEventIndex = 0;              // table index of the last event that matched
    float spectrum[kSpectrumSize] = {};
    double aux = 0.0;        // free value for scenes; the debug overlay shows it
    double fadeLevel = 0.0;  // 1 − clamp(5 × fade amount, 0, 1) while the fade-out runs
    double musicLevel = 0.0;  // 1 at the start of every frame; the output level while music plays
    TaggedVec4 extraVectors[8];  // each {1, 0, 0, 0}
};
