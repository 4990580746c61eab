#pragma once
// AVI videos through OpenCV: Motion-JPEG frames, the form the program's video reader opens.

#include <filesystem>
#include <functional>
#include <string>

#include "tools/assetgen/image.h"

struct AviOptions {
    int width = 256;   // pixels
    int height = 256;  // pixels
    double framesPerSecond = 25.0;
};

// Writes frameCount frames; frame(i) returns frame i as an RGB image of the given size.
// False with *error set when the writer cannot open or a frame has the wrong size.
bool writeAvi(const std::filesystem::path& path, int frameCount,
              const std::function<Image(int)>& frame, const AviOptions& options,
              std::string* error);
