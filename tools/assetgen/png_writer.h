#pragma once
// PNG files through OpenCV, for the images the program opens with OpenCV or the dialog shows.

#include <filesystem>
#include <string>

#include "tools/assetgen/image.h"

// Writes a grey, RGB or RGBA image (channels 1, 3 or 4) as PNG.
bool writePng(const std::filesystem::path& path, const Image& image, std::string* error);
