#pragma once
// JPEG files through libjpeg-turbo: 3-component YCbCr, Huffman-coded, baseline or progressive,
// with the luma sampling chosen per file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetgen/image.h"

// Luma sampling factors (horizontal x vertical); chroma is always 1x1.
enum class JpegSampling { H1V1, H2V1, H1V2, H2V2 };

struct JpegOptions {
    int quality = 90;  // 1..100
    JpegSampling sampling = JpegSampling::H2V2;
    bool progressive = false;  // progressive Huffman, else baseline sequential
    int restartRows = 0;       // restart marker every N MCU rows; 0 = none
};

// Encodes an RGB (3-channel) or grey (1-channel, expanded to RGB) image into JPEG bytes.
// False with *error set when the image is empty or the encoder fails.
bool encodeJpeg(const Image& image, const JpegOptions& options, std::vector<uint8_t>* out,
                std::string* error);

// Encodes and writes the file (through a temporary name, so a failed run leaves no half file).
bool writeJpeg(const std::filesystem::path& path, const Image& image, const JpegOptions& options,
               std::string* error);
