// Pixel work of the texture loaders over plain byte buffers.
#include "resources/pixel_transforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "math/random.h"

// Both sides are range-checked before the multiply, so the product is formed only from bounded
// values. Callers use a false result as their one size check: makeImage returns an empty image,
// and createBlankTexture refuses the size.
bool imageByteCount(int32_t width, int32_t height, int32_t channels, std::size_t* bytes) {
    if (width < 1 || width > kMaxImageSide || height < 1 || height > kMaxImageSide) return false;
    if (channels < 1 || channels > 4) return false;
    // At most 16384 * 16384 * 4 = 2^30 bytes: no overflow in size_t.
    *bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
             static_cast<std::size_t>(channels);
    return true;
}

DecodedImage makeImage(int32_t width, int32_t height, int32_t channels) {
    DecodedImage image;
    std::size_t bytes = 0;
    if (!imageByteCount(width, height, channels, &bytes)) return image;
    image.width = width;
    image.height = height;
    image.channels = channels;
    // assign zero-fills, so any row or byte a transform does not write stays 0.
    image.pixels.assign(bytes, 0);
    return image;
}

DecodedImage reverseRows(const DecodedImage& image) {
    DecodedImage out = makeImage(image.width, image.height, image.channels);
    // An input whose buffer size disagrees with its stated dimensions gives an empty result, so
    // each memcpy below reads within the source.
    if (out.empty() || image.pixels.size() != out.pixels.size()) return DecodedImage{};
    for (int32_t k = 0; k < image.height; ++k)
        std::memcpy(out.row(image.height - 1 - k), image.row(k), image.rowBytes());
    return out;
}

DecodedImage mergeAlphaFromGreen(const DecodedImage& colourBottomUp,
                                 const DecodedImage& alphaScanlines) {
    if (colourBottomUp.channels != 3 || alphaScanlines.channels != 3 ||
        colourBottomUp.width != alphaScanlines.width ||
        colourBottomUp.height != alphaScanlines.height)
        return DecodedImage{};
    DecodedImage out = makeImage(alphaScanlines.width, alphaScanlines.height, 4);
    if (out.empty() || colourBottomUp.pixels.size() != alphaScanlines.pixels.size())
        return DecodedImage{};
    const int32_t width = out.width;
    const int32_t height = out.height;
    for (int32_t k = 0; k < height; ++k) {
        // With height 4: k=0 gives r=3, k=1 gives r=2, k=2 gives r=1, and k=3 gives max(1,0)=1,
        // overwriting what k=2 wrote.
        const int32_t r = std::max(1, height - 1 - k);
        if (r >= height) continue;  // a one-row image: row 1 does not exist
        const uint8_t* alpha = alphaScanlines.row(k);
        const uint8_t* colour = colourBottomUp.row(r);
        uint8_t* dst = out.row(r);
        for (int32_t x = 0; x < width; ++x) {
            dst[4 * x + 0] = colour[3 * x + 0];
            dst[4 * x + 1] = colour[3 * x + 1];
            dst[4 * x + 2] = colour[3 * x + 2];
            // Offset 1 of the alpha image's three-byte pixel is its green byte.
            dst[4 * x + 3] = alpha[3 * x + 1];
        }
    }
    return out;
}

DecodedImage normalMapFromRed(const DecodedImage& heights) {
    if (heights.channels != 3) return DecodedImage{};
    DecodedImage out = makeImage(heights.width, heights.height, 3);
    if (out.empty() || heights.pixels.size() != out.pixels.size()) return DecodedImage{};
    const int32_t w = out.width;
    const int32_t h = out.height;
    auto height = [&](int32_t x, int32_t y) {
        // Adding w before the modulo turns -1 into w-1, so at column 0 the left neighbour is the
        // last column. With w=1 every neighbour is column 0.
        x = (x + w) % w;
        y = (y + h) % h;
        return static_cast<float>(heights.row(y)[3 * x]) / 255.0f;
    };
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* dst = out.row(y);
        for (int32_t x = 0; x < w; ++x) {
            // dx is the right column minus the left one, and dy is row y-1 minus row y+1, each
            // weighted 1,2,1. A flat image gives dx=dy=0, length 1 and n=(0,0,1), stored as
            // 127.5→127, 127, 255.
            const float dx =
                (height(x + 1, y - 1) + 2.0f * height(x + 1, y) + height(x + 1, y + 1)) -
                (height(x - 1, y - 1) + 2.0f * height(x - 1, y) + height(x - 1, y + 1));
            const float dy =
                (height(x - 1, y - 1) + 2.0f * height(x, y - 1) + height(x + 1, y - 1)) -
                (height(x - 1, y + 1) + 2.0f * height(x, y + 1) + height(x + 1, y + 1));
            const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
            const float n[3] = {-dx / length, -dy / length, 1.0f / length};
            for (int i = 0; i < 3; ++i) {
                // Maps -1..1 onto 0..255. The clamp keeps float rounding at the ends inside the
                // byte range before truncation.
                const float v = (n[i] + 1.0f) * 0.5f * 255.0f;
                dst[3 * x + i] = static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
            }
        }
    }
    return out;
}

void blurPass(DecodedImage* image, int radius, std::vector<uint8_t>* scratch) {
    if (image == nullptr || image->empty() || radius < 1) return;
    const int32_t w = image->width;
    const int32_t h = image->height;
    const int32_t c = image->channels;
    // A buffer that does not match its dimensions leaves the image untouched.
    if (image->pixels.size() != static_cast<std::size_t>(w) * h * c) return;
    // Results go to scratch so that every sample reads unblurred source bytes; writing in place
    // would feed already-averaged neighbours into later pixels.
    scratch->resize(image->pixels.size());
    // Radius 1 gives 5 samples: the pixel and its four direct neighbours. At x=0 the left sample
    // clamps to the pixel itself, so an edge pixel is counted twice.
    const int samples = 1 + 4 * radius;
    const uint8_t* src = image->pixels.data();
    uint8_t* dst = scratch->data();
    const std::size_t rowBytes = image->rowBytes();
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            for (int32_t ch = 0; ch < c; ++ch) {
                auto at = [&](int32_t px, int32_t py) {
                    px = std::clamp(px, 0, w - 1);
                    py = std::clamp(py, 0, h - 1);
                    return static_cast<int>(
                        src[py * rowBytes + static_cast<std::size_t>(px) * c + ch]);
                };
                int sum = at(x, y);
                for (int d = 1; d <= radius; ++d)
                    sum += at(x - d, y) + at(x + d, y) + at(x, y - d) + at(x, y + d);
                dst[y * rowBytes + static_cast<std::size_t>(x) * c + ch] =
                    static_cast<uint8_t>(sum / samples);
            }
        }
    }
    // Copied back only after every byte is computed; scratch keeps its capacity for the next pass.
    std::memcpy(image->pixels.data(), scratch->data(), image->pixels.size());
}

DecodedImage turnHalfway(const DecodedImage& image) {
    DecodedImage out = makeImage(image.width, image.height, image.channels);
    if (out.empty() || image.pixels.size() != out.pixels.size()) return DecodedImage{};
    const int32_t w = image.width;
    const int32_t c = image.channels;
    for (int32_t k = 0; k < image.height; ++k) {
        const uint8_t* src = image.row(k);
        // Scanline k lands in row height-1-k, and within it pixel x moves to w-1-x; with w=3,
        // pixel 0 goes to slot 2.
        uint8_t* dst = out.row(image.height - 1 - k);
        for (int32_t x = 0; x < w; ++x)
            std::memcpy(dst + static_cast<std::size_t>(w - 1 - x) * c,
                        src + static_cast<std::size_t>(x) * c, static_cast<std::size_t>(c));
    }
    return out;
}

std::vector<uint8_t> placeholderPixels() {
    std::vector<uint8_t> bytes(192);
    for (int i = 0; i < 192; ++i) {
        // The generator is drawn for every byte, frame bytes included, so each call advances it
        // 192 times.
        const int noise = nextRandom() % 200 + 50;
        const bool frame = i < 8 || i > 184 || i % 8 == 0;
        bytes[i] = static_cast<uint8_t>(frame ? 255 : noise);
    }
    return bytes;
}

DecodedImage packRowsAsRgb(const uint8_t* data, std::size_t stride, int32_t width, int32_t height,
                           int32_t channels) {
    if (data == nullptr || (channels != 1 && channels != 3)) return DecodedImage{};
    DecodedImage out = makeImage(width, height, 3);
    if (out.empty()) return out;
    const std::size_t srcRowBytes = static_cast<std::size_t>(width) * channels;
    // Checked after makeImage succeeded, so width and channels are already bounded when the row
    // length is compared.
    if (stride < srcRowBytes) return DecodedImage{};
    for (int32_t y = 0; y < height; ++y) {
        // The stride lets source rows carry padding beyond width*channels bytes; only the first
        // width*channels bytes of each row are read.
        const uint8_t* src = data + static_cast<std::size_t>(y) * stride;
        uint8_t* dst = out.row(y);
        if (channels == 3) {
            std::memcpy(dst, src, srcRowBytes);
        } else {
            for (int32_t x = 0; x < width; ++x)
                dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = src[x];
        }
    }
    return out;
}
