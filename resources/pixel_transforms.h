#pragma once
// Pixel work of the texture loaders as plain functions over byte buffers: row order, alpha
// merge, normal maps, the blur passes, the half turn, the placeholder noise and the packing of
// strided image rows. No GL here.

#include <cstddef>
#include <cstdint>
#include <vector>

// An image in one heap buffer, rows of width*channels bytes one after the other. Whether the
// first row is the picture's top (scanline order) or its bottom (bottom-up, upright in GL's
// texture coordinates) is said by each function.
struct DecodedImage {
    int32_t width = 0;     // pixels
    int32_t height = 0;    // pixels
    int32_t channels = 0;  // bytes per pixel: 1 grey, 3 RGB, 4 RGBA
    std::vector<uint8_t> pixels;

    bool empty() const { return pixels.empty(); }
    std::size_t rowBytes() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    }
    uint8_t* row(int32_t y) { return pixels.data() + static_cast<std::size_t>(y) * rowBytes(); }
    const uint8_t* row(int32_t y) const {
        return pixels.data() + static_cast<std::size_t>(y) * rowBytes();
    }
};

// Largest side the loaders accept for any image, in pixels.
inline constexpr int32_t kMaxImageSide = 16384;

// The byte count of a width x height image of `channels` bytes a pixel, computed without
// overflow. False for a side outside 1..kMaxImageSide or channels outside 1..4.
bool imageByteCount(int32_t width, int32_t height, int32_t channels, std::size_t* bytes);

// A zero-filled image of that size; empty when the size is refused by imageByteCount.
DecodedImage makeImage(int32_t width, int32_t height, int32_t channels);

// The same pixels with the row order reversed (scanline k becomes row height-1-k): turns an
// image in scanline order into a bottom-up one and back.
DecodedImage reverseRows(const DecodedImage& image);

// RGBA from a bottom-up RGB colour image and an alpha image in scanline order (RGB, its green
// byte is the alpha), both of the same size (otherwise the result is empty). Alpha scanline k
// goes with row r = max(1, height-1-k): row 0 stays transparent black, and row 1 ends up with the
// last scanline's alpha.
DecodedImage mergeAlphaFromGreen(const DecodedImage& colourBottomUp,
                                 const DecodedImage& alphaScanlines);

// A normal map (RGB, same row order as the input) of the height field given by the red bytes of
// an RGB image: Sobel gradients with neighbours wrapping around all four edges, each normal
// (-dx, -dy, 1) normalised in single precision and stored as (n + 1) / 2 * 255, truncated.
// A flat image gives (127, 127, 255).
DecodedImage normalMapFromRed(const DecodedImage& heights);

// One blur pass in place: every byte becomes the truncated mean of itself and its neighbours at
// distances 1..radius along its row and its column (1 + 4*radius samples), neighbours beyond an
// edge clamped to the edge pixel. `scratch` is reused between passes.
void blurPass(DecodedImage* image, int radius, std::vector<uint8_t>* scratch);

// The blur radius used after blur-series texture i: 1 up to texture 6, then 3.
inline int blurSeriesRadius(int textureIndex) {
    return textureIndex <= 6 ? 1 : 3;
}

// The image turned by 180 degrees: scanline k becomes row height-1-k with its pixels in reverse
// order.
DecodedImage turnHalfway(const DecodedImage& image);

// 8x8 RGB noise (192 bytes) drawn from the program's generator: byte i = r % 200 + 50, replaced
// by 255 when i < 8, i > 184 or i is a multiple of 8 (a light frame around the noise).
std::vector<uint8_t> placeholderPixels();

// Packs `height` rows that start `stride` bytes apart, each width*channels bytes of 8-bit
// samples, into a tight RGB image in the same row order: one channel becomes grey RGB, three are
// copied byte for byte. Empty for other channel counts, a stride shorter than a row, or a size
// refused by imageByteCount.
DecodedImage packRowsAsRgb(const uint8_t* data, std::size_t stride, int32_t width, int32_t height,
                           int32_t channels);
