#pragma once
// The sizes of the window and of the picture the scenes render, set by the shell when the
// window opens and read by the passes, the quads and the scenes.

#include <cstdint>

struct DisplaySize {
    int32_t windowWidth = 0;  // client area of the window, pixels
    int32_t windowHeight = 0;
    int32_t renderWidth = 0;  // the pbuffer size: the picture the scenes render
    int32_t renderHeight =
        0;  // scenes take their aspect correction from renderHeight / windowHeight
};

extern DisplaySize displaySize;

// renderWidth / renderHeight: the picture's aspect; 4:3 before the window exists.
inline double renderAspect() {
    return displaySize.renderHeight > 0
               ? double(displaySize.renderWidth) / double(displaySize.renderHeight)
               : 4.0 / 3.0;
}

// renderHeight / windowHeight: the vertical correction of the composite quads; 1 before the
// window exists.
inline double windowAspectCorrection() {
    return displaySize.windowHeight > 0
               ? double(displaySize.renderHeight) / double(displaySize.windowHeight)
               : 1.0;
}
