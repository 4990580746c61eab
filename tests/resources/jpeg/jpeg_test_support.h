#pragma once
// Helpers of the JPEG decoder tests: test images, libjpeg-turbo as encoder and reference
// decoder, our decoder run to the end, and a segment-level editor for patched files.

#include <cstdint>
#include <string>
#include <vector>

#include "resources/jpeg/jpeg_decoder.h"
#include "tests/support/jpeg_reference.h"

struct TestImage {
    int width = 0;
    int height = 0;
    int channels = 3;  // 1 grey, 3 RGB, 4 CMYK
    std::vector<uint8_t> pixels;
};

// Deterministic content with smooth areas, edges and fine detail.
TestImage makeTestImage(int width, int height, int channels);

using EncodeOptions = ReferenceEncodeSettings;

// libjpeg-turbo's encode; throws when the library refuses.
std::vector<uint8_t> encodeJpeg(const TestImage& image, const EncodeOptions& options);

// libjpeg-turbo's decode without fancy upsampling or block smoothing: grey or RGB samples,
// packed; throws when the library refuses.
TestImage referenceDecode(const std::vector<uint8_t>& jpeg, ReferenceDct dct);

struct DecodeResult {
    int constructError = 0;
    int startResult = 0;
    int lastResult = 0;  // the decodeScanline result that ended the loop
    int errorCode = 0;
    int lines = 0;
    bool lineLengthsRight = true;  // every line width x bytesPerPixel, colour byte 3 zero
    bool endedEarly = false;       // the decoder's inputEndedEarly at the end
    TestImage image;               // channels 1 or 3
};

// Runs construct, startImage and decodeScanline to the end over the bytes in memory.
DecodeResult decodeWithOurs(const std::vector<uint8_t>& jpeg, bool useMmx);
DecodeResult decodeWithOurs(JpegInputStream* stream, bool useMmx);

struct Difference {
    int maxDiff = 0;
    double equalFraction = 0;
    double meanAbsDiff = 0;
    bool sameShape = false;
};
Difference compareImages(const TestImage& a, const TestImage& b);

std::vector<uint8_t> readFixture(const std::string& name);

// A JPEG file split into its segments up to the first SOS, the rest kept whole.
struct JpegSegments {
    struct Segment {
        uint8_t marker = 0;            // 0: payload holds raw bytes written as they stand
        std::vector<uint8_t> payload;  // without the length field
    };
    std::vector<Segment> segments;  // after SOI, up to and including the first SOS
    std::vector<uint8_t> rest;      // scan data and everything after it

    static JpegSegments parse(const std::vector<uint8_t>& file);
    std::vector<uint8_t> join() const;
    Segment* find(uint8_t marker);
};
