#pragma once
// Reading generated files back with the reference libraries (libjpeg-turbo, libvorbisfile),
// for the generator's tests.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

struct JpegProbe {
    bool ok = false;
    std::string error;
    int width = 0;
    int height = 0;
    int components = 0;
    bool ycbcr = false;
    bool progressive = false;
    bool arithmetic = false;
    unsigned restartInterval = 0;
    int hSampling[3] = {0, 0, 0};
    int vSampling[3] = {0, 0, 0};
    std::vector<uint8_t> rgb;  // decoded pixels, rows top first
};

// Reads the header and decodes the image to RGB.
JpegProbe probeJpeg(const std::vector<uint8_t>& bytes);
JpegProbe probeJpegFile(const std::filesystem::path& path);

struct VorbisProbe {
    bool ok = false;
    long rate = 0;
    int channels = 0;
    int64_t frames = 0;  // total PCM frames
    double seconds = 0.0;
    double rms = 0.0;  // over the decoded samples (when decoded)
    float peak = 0.0f;
};

// Opens the file with libvorbisfile; decodes it all when decode is set.
VorbisProbe probeVorbis(const std::filesystem::path& path, bool decode);

std::vector<uint8_t> readFileBytes(const std::filesystem::path& path);
