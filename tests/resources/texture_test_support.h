#pragma once
// Helpers of the texture-loader tests: libjpeg-turbo as encoder and reference decoder, test
// patterns, and a temporary asset root.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "resources/pixel_transforms.h"
#include "tests/support/temp_asset_root.h"

// A deterministic pattern of smooth ramps and edges (channels 1, 3 or 4 for CMYK).
DecodedImage makePattern(int width, int height, int channels, int seed);

// Encodes with libjpeg-turbo, 4:4:4 sampling, at `quality`; 1 channel is grey, 3 RGB, 4 CMYK.
// Throws when the library refuses.
std::vector<uint8_t> encodeJpeg(const DecodedImage& image, int quality = 95);

// libjpeg-turbo's decode (accurate integer IDCT, no fancy upsampling) as RGB in scanline order;
// throws when the library refuses.
DecodedImage referenceDecode(const std::vector<uint8_t>& jpeg);

// Largest difference of any byte; -1 when the shapes differ.
int maxDifference(const DecodedImage& a, const DecodedImage& b);

// Mean absolute difference of the bytes; -1 when the shapes differ.
double meanDifference(const DecodedImage& a, const DecodedImage& b);
