/*
 * Builds synthetic test images, wraps the reference encoder and decoder so that refusals throw,
 * drives the project's JpegDecoder scanline by scanline into a packed image, compares images,
 * loads fixtures, and splits or rebuilds a JPEG's header segments. decodeWithOurs records results
 * in call order: the constructor's error code, startImage, then decodeScanline until it returns
 * non-zero. Lines of four bytes per pixel are kept as three channels, with the fourth byte
 * checked. JpegSegments::parse stops after the first SOS segment, so join can write edited header
 * segments ahead of the untouched scan data.
 */
#include "tests/resources/jpeg/jpeg_test_support.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace {

// Each step is an xor-shift or a multiply; the result spreads each input bit across the output,
// giving per-pixel noise unrelated to its neighbours.
uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

}  // namespace

TestImage makeTestImage(int width, int height, int channels) {
    TestImage image{width, height, channels, {}};
    image.pixels.resize(static_cast<size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &image.pixels[(static_cast<size_t>(y) * width + x) * channels];
            // The wave ranges from 38 to 218, leaving room for the noise before the clamp.
            double wave = 128 + 90 * std::sin(x * 0.09 + y * 0.05);
            // The noise is -12..11, keyed on position only, so an image is the same every run.
            int noise = static_cast<int>(hash32(static_cast<uint32_t>(y * 7919 + x)) % 24) - 12;
            // An 8-pixel checkerboard confined to the left third of the image.
            bool square = ((x / 8) + (y / 8)) % 2 == 0 && x < width / 3;
            int v0 = static_cast<int>(wave) + noise;
            // A horizontal ramp from 0 to 255; the guard avoids dividing by zero when width is 1.
            int v1 = (x * 255) / (width > 1 ? width - 1 : 1);
            int v2 = square ? 235 : (y * 255) / (height > 1 ? height - 1 : 1);
            // Falls from 255 at the left edge to 255 - 127 = 128 at the right.
            int v3 = 255 - v1 / 2;
            int values[4] = {v0, v1, v2, v3};
            for (int c = 0; c < channels; ++c) {
                // Grey images take the wave plus noise, lifted by 80 on the squares; other images
                // take values in channel order, the fourth being v3.
                int v = channels == 1 ? (v0 + (square ? 80 : 0)) : values[c];
                p[c] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
        }
    }
    return image;
}

std::vector<uint8_t> encodeJpeg(const TestImage& image, const EncodeOptions& options) {
    std::vector<uint8_t> jpeg;
    std::string error;
    if (!encodeReferenceJpeg(image.pixels.data(), image.width, image.height, image.channels,
                             static_cast<size_t>(image.width) * image.channels, options, &jpeg,
                             &error))
        throw std::runtime_error("libjpeg-turbo cannot encode the test image: " + error);
    return jpeg;
}

TestImage referenceDecode(const std::vector<uint8_t>& jpeg, ReferenceDct dct) {
    ReferenceDecodeSettings settings;
    settings.colours = ReferenceColours::GreyOrRgb;
    settings.dct = dct;
    settings.fancyUpsampling = false;
    settings.blockSmoothing = false;
    ReferenceImage decoded = decodeReferenceJpeg(jpeg, settings);
    if (!decoded.error.empty())
        throw std::runtime_error("libjpeg-turbo cannot decode: " + decoded.error);
    return TestImage{decoded.header.width, decoded.header.height, decoded.header.outputChannels,
                     std::move(decoded.pixels)};
}

DecodeResult decodeWithOurs(JpegInputStream* stream, bool useMmx) {
    DecodeResult result;
    JpegDecoder decoder(stream, useMmx);
    result.constructError = decoder.errorCode;
    result.startResult = decoder.startImage();
    const int bpp = decoder.bytesPerPixel();
    // Four bytes per pixel is read as RGB plus a padding byte; any other size is taken as grey.
    const int channels = bpp == 4 ? 3 : 1;
    result.image.width = decoder.width;
    result.image.height = decoder.height;
    result.image.channels = channels;
    const uint8_t* line = nullptr;
    unsigned length = 0;
    int status = 0;
    // Bounded: a correct decoder ends after height lines.
    for (int guard = 0; guard <= decoder.height + 1; ++guard) {
        status = decoder.decodeScanline(&line, &length);
        if (status != 0) break;
        ++result.lines;
        // A line of the wrong length is counted but its pixels are dropped, so the image comes out
        // short.
        if (length != static_cast<unsigned>(decoder.width * bpp)) {
            result.lineLengthsRight = false;
            continue;
        }
        for (int x = 0; x < decoder.width; ++x) {
            for (int c = 0; c < channels; ++c) result.image.pixels.push_back(line[x * bpp + c]);
            // A non-zero padding byte marks the result as wrong without dropping the pixel.
            if (bpp == 4 && line[x * 4 + 3] != 0) result.lineLengthsRight = false;
        }
    }
    result.lastResult = status;
    result.errorCode = decoder.errorCode;
    result.endedEarly = decoder.inputEndedEarly();
    return result;
}

DecodeResult decodeWithOurs(const std::vector<uint8_t>& jpeg, bool useMmx) {
    JpegMemoryStream stream(jpeg.data(), jpeg.size());
    return decodeWithOurs(&stream, useMmx);
}

Difference compareImages(const TestImage& a, const TestImage& b) {
    Difference d;
    d.sameShape = a.width == b.width && a.height == b.height && a.channels == b.channels &&
                  a.pixels.size() == b.pixels.size();
    // A shape mismatch or empty images leave every measure at zero, so callers must check
    // sameShape first.
    if (!d.sameShape || a.pixels.empty()) return d;
    size_t equal = 0;
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        int diff = std::abs(int{a.pixels[i]} - int{b.pixels[i]});
        sum += diff;
        if (diff > d.maxDiff) d.maxDiff = diff;
        if (diff == 0) ++equal;
    }
    // For example, 3 equal bytes out of 4 gives 0.75.
    d.equalFraction = static_cast<double>(equal) / static_cast<double>(a.pixels.size());
    d.meanAbsDiff = sum / static_cast<double>(a.pixels.size());
    return d;
}

std::vector<uint8_t> readFixture(const std::string& name) {
    std::ifstream in(std::string(MORVALENT_TEST_FIXTURES) + "/jpeg/" + name, std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

JpegSegments JpegSegments::parse(const std::vector<uint8_t>& file) {
    JpegSegments s;
    // The first two bytes are taken as SOI without being checked.
    size_t pos = 2;  // after SOI
    while (pos + 4 <= file.size()) {
        if (file[pos] != 0xFF) throw std::runtime_error("not a marker");
        Segment seg;
        seg.marker = file[pos + 1];
        // The big-endian length counts its own two bytes, so a length of 16 gives a 14-byte
        // payload starting at pos + 4, and the next marker lies at pos + 2 + 16.
        size_t length = (size_t{file[pos + 2]} << 8) | file[pos + 3];
        seg.payload.assign(file.begin() + static_cast<long>(pos + 4),
                           file.begin() + static_cast<long>(pos + 2 + length));
        pos += 2 + length;
        s.segments.push_back(seg);
        // The SOS segment is kept, then parsing stops; entropy-coded data after it would not
        // follow marker rules.
        if (seg.marker == 0xDA) break;
    }
    // If no SOS is found, rest holds whatever bytes remain, which is fewer than four.
    s.rest.assign(file.begin() + static_cast<long>(pos), file.end());
    return s;
}

std::vector<uint8_t> JpegSegments::join() const {
    std::vector<uint8_t> out{0xFF, 0xD8};
    for (const Segment& seg : segments) {
        if (seg.marker == 0) {  // raw bytes, written as they stand
            out.insert(out.end(), seg.payload.begin(), seg.payload.end());
            continue;
        }
        // The length is recomputed from the payload, so editing a payload keeps the file
        // consistent.
        size_t length = seg.payload.size() + 2;
        out.insert(out.end(), {0xFF, seg.marker, static_cast<uint8_t>(length >> 8),
                               static_cast<uint8_t>(length & 0xFF)});
        out.insert(out.end(), seg.payload.begin(), seg.payload.end());
    }
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Returns the first segment with the marker, or null; the pointer is invalidated if segments is
// later resized.
JpegSegments::Segment* JpegSegments::find(uint8_t marker) {
    for (Segment& seg : segments) {
        if (seg.marker == marker) return &seg;
    }
    return nullptr;
}
