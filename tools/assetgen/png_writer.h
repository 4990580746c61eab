#pragma once
// Images written through OpenCV, for the images the program opens with OpenCV or the dialog
// shows: PNG files, and colour JPEG files.

#include <filesystem>
#include <string>

#include "tools/assetgen/image.h"

// Writes a grey, RGB or RGBA image (channels 1, 3 or 4) as PNG.
bool writePng(const std::filesystem::path& path, const Image& image, std::string* error);

// Writes an RGB image (3 channels) as a baseline JPEG of the given quality (1..100), with
// OpenCV's own settings otherwise (4:2:0 chroma).
bool writeOpenCvJpeg(const std::filesystem::path& path, const Image& image, int quality,
                     std::string* error);
