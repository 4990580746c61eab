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
