// Helpers of the texture-loader tests.
#include "tests/resources/texture_test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/asset_files.h"
#include "tests/support/jpeg_reference.h"

// Each byte follows a linear ramp in x and y, with a slope that depends on the channel and an
// offset from the seed. Every 4×4 block whose (x/4 + y/4 + c) is a multiple of 3 is brightened and
// flattened. Example: x = 1, y = 0, c = 0, seed 0 gives 40, and that block qualifies, so the byte
// becomes 255 − 20 = 235.
DecodedImage makePattern(int width, int height, int channels, int seed) {
    DecodedImage image = makeImage(width, height, channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                int v = (x * (40 + 13 * c) + y * (25 + 7 * c) + seed * 31) % 256;
                if (((x / 4) + (y / 4) + c) % 3 == 0) v = 255 - v / 2;  // blocks with edges
                // Channels are interleaved within a row: pixel x starts at byte x·channels.
                image.row(y)[x * channels + c] = static_cast<uint8_t>(v);
            }
    return image;
}

std::vector<uint8_t> encodeJpeg(const DecodedImage& image, int quality) {
    ReferenceEncodeSettings settings;
    settings.quality = quality;
    std::vector<uint8_t> jpeg;
    std::string error;
    if (!encodeReferenceJpeg(image.pixels.data(), image.width, image.height, image.channels,
                             image.rowBytes(), settings, &jpeg, &error))
        throw std::runtime_error("libjpeg-turbo cannot encode the test image: " + error);
    return jpeg;
}

DecodedImage referenceDecode(const std::vector<uint8_t>& jpeg) {
    ReferenceDecodeSettings settings;
    settings.fancyUpsampling = false;
    ReferenceJpegReader reader(jpeg, settings);
    // The output always has three channels, whatever the channel count of the JPEG.
    DecodedImage image = makeImage(reader.header().width, reader.header().height, 3);
    // Reading stops at the first row that fails. Any rows after it keep whatever makeImage left in
    // them, and finish() then reports the error.
    for (int y = 0; y < image.height && reader.readRow(image.row(y)); ++y) {
    }
    if (!reader.finish())
        throw std::runtime_error("libjpeg-turbo cannot decode: " + reader.error());
    return image;
}

int maxDifference(const DecodedImage& a, const DecodedImage& b) {
    if (a.width != b.width || a.height != b.height || a.channels != b.channels ||
        a.pixels.size() != b.pixels.size())
        return -1;
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        worst = std::max(worst, std::abs(int{a.pixels[i]} - int{b.pixels[i]}));
    return worst;
}

double meanDifference(const DecodedImage& a, const DecodedImage& b) {
    // This reuses maxDifference's shape check. An empty image also gives −1 instead of dividing by
    // zero.
    if (maxDifference(a, b) < 0 || a.pixels.empty()) return -1.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        sum += std::abs(int{a.pixels[i]} - int{b.pixels[i]});
    return sum / static_cast<double>(a.pixels.size());
}
