// The loaders' pixel work over plain buffers: row order, alpha merge, normal maps, blur passes,
// the half turn, the placeholder noise, strided rows, size limits; and whole JPEG decodes
// compared with libjpeg-turbo.
#include "resources/pixel_transforms.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "math/random.h"
#include "resources/jpeg/jpeg_decoder.h"
#include "resources/jpeg/jpeg_stream.h"
#include "resources/texture_loaders.h"
#include "tests/resources/texture_test_support.h"

namespace {

// Each pixel's bytes (for channel c) = 10*row + x*... : unique, easy to trace.
DecodedImage labelled(int width, int height, int channels) {
    // For example, channel 1 of pixel (2, 1) is 40 + 8 + 1 = 49; the cast keeps only the low byte
    // once a value passes 255.
    DecodedImage image = makeImage(width, height, channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                image.row(y)[x * channels + c] = static_cast<uint8_t>(y * 40 + x * 4 + c);
    return image;
}

// Returns the first three channel bytes of pixel (x, y).
std::array<int, 3> rgbAt(const DecodedImage& image, int x, int y) {
    const uint8_t* p = image.row(y) + x * image.channels;
    return {p[0], p[1], p[2]};
}

DecodedImage filled(int width, int height, int channels, uint8_t value) {
    DecodedImage image = makeImage(width, height, channels);
    std::fill(image.pixels.begin(), image.pixels.end(), value);
    return image;
}

// The largest accepted square at four channels is exactly 2^30 bytes, so each side limit is 2^14
// pixels. Sides at or below zero or past the limit, channel counts 0 and 5, and sides whose
// product would overflow are all refused, and makeImage gives an empty image for each of them.
TEST(ImageSize, LimitsAndOverflowFreeCounts) {
    std::size_t bytes = 0;
    ASSERT_TRUE(imageByteCount(kMaxImageSide, kMaxImageSide, 4, &bytes));
    EXPECT_EQ(bytes, std::size_t{1} << 30);
    struct Case {
        int w, h, c;
    };
    for (const Case c : {Case{0, 4, 3}, Case{4, 0, 3}, Case{-4, 4, 3}, Case{4, -1, 3},
                         Case{kMaxImageSide + 1, 1, 3}, Case{1, kMaxImageSide + 1, 3},
                         Case{4, 4, 0}, Case{4, 4, 5}, Case{INT32_MAX, INT32_MAX, 4}}) {
        EXPECT_FALSE(imageByteCount(c.w, c.h, c.c, &bytes)) << c.w << "x" << c.h << "x" << c.c;
        EXPECT_TRUE(makeImage(c.w, c.h, c.c).empty());
    }
}

TEST(PixelTransforms, ReverseRowsPutsTheFirstScanlineLast) {
    const DecodedImage image = labelled(3, 4, 3);
    // Scanline k must land at 3 - k, and reversing twice must restore the original bytes.
    const DecodedImage out = reverseRows(image);
    ASSERT_EQ(out.pixels.size(), image.pixels.size());
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(std::equal(image.row(k), image.row(k) + 9, out.row(3 - k))) << "scanline " << k;
    EXPECT_EQ(reverseRows(out).pixels, image.pixels);
}

TEST(PixelTransforms, AlphaComesFromTheGreenOfTheAlphaScanlineWithRowZeroLeftBlack) {
    const int w = 3, h = 4;
    const DecodedImage colour = labelled(w, h, 3);  // bottom-up
    DecodedImage alpha = makeImage(w, h, 3);        // scanline order; green = 200 + k*10 + x
    for (int k = 0; k < h; ++k)
        for (int x = 0; x < w; ++x) {
            alpha.row(k)[3 * x + 0] = 1;
            alpha.row(k)[3 * x + 1] = static_cast<uint8_t>(200 + k * 10 + x);
            alpha.row(k)[3 * x + 2] = 2;
        }
    const DecodedImage rgba = mergeAlphaFromGreen(colour, alpha);
    // The colour gains a fourth channel, and rows keep their positions in the output.
    ASSERT_EQ(rgba.channels, 4);
    ASSERT_EQ(rgba.pixels.size(), std::size_t(w * h * 4));
    for (int x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(rgba.row(0)[4 * x + c], 0) << "row 0 is transparent";
    // With h = 4, row 3 takes alpha 200 + x from scanline 0, row 2 takes 210 + x, and row 1 takes
    // 230 + x; scanline 2's 220 + x never appears.
    for (int r = 1; r < h; ++r) {
        // Row r takes scanline h-1-r, except row 1, which the last scanline overwrites.
        const int k = r == 1 ? h - 1 : h - 1 - r;
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) EXPECT_EQ(rgba.row(r)[4 * x + c], colour.row(r)[3 * x + c]);
            EXPECT_EQ(rgba.row(r)[4 * x + 3], 200 + k * 10 + x) << "row " << r << " x " << x;
        }
    }
}

TEST(PixelTransforms, AlphaMergeRefusesImagesOfDifferentSizes) {
    // Width, height and channel count must all match, or the result is empty.
    EXPECT_TRUE(mergeAlphaFromGreen(labelled(4, 4, 3), labelled(2, 4, 3)).empty());
    EXPECT_TRUE(mergeAlphaFromGreen(labelled(4, 4, 3), labelled(4, 8, 3)).empty());
    EXPECT_TRUE(mergeAlphaFromGreen(labelled(4, 4, 3), labelled(4, 4, 4)).empty());
    // One row: only row 0 exists and it stays transparent black.
    const DecodedImage single = mergeAlphaFromGreen(labelled(5, 1, 3), labelled(5, 1, 3));
    ASSERT_EQ(single.pixels.size(), 20u);
    for (uint8_t b : single.pixels) EXPECT_EQ(b, 0);
}

TEST(PixelTransforms, FlatHeightsGiveTheUpNormalEverywhere) {
    for (uint8_t level : {0, 77, 255}) {
        // A flat height gives n = (0, 0, 1), encoded as trunc(1 * 127.5) = 127 for x and y and
        // trunc(2 * 127.5) = 255 for z.
        const DecodedImage normals = normalMapFromRed(filled(5, 3, 3, level));
        ASSERT_EQ(normals.pixels.size(), 45u);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(rgbAt(normals, x, y), (std::array<int, 3>{127, 127, 255}));
    }
}

// A bright column or row: the Sobel gradient is ±4, so n = (∓4, 0, 1)/sqrt(17), giving the bytes
// trunc((n + 1) * 127.5): 4/sqrt(17) -> 251, -4/sqrt(17) -> 3, 1/sqrt(17) -> 158.
TEST(PixelTransforms, NormalMapGradientsWrapAroundTheEdges) {
    const int w = 6, h = 5;
    DecodedImage column = makeImage(w, h, 3);
    for (int y = 0; y < h; ++y) column.row(y)[3 * (w - 1)] = 255;  // last column high (red only)
    const DecodedImage nc = normalMapFromRed(column);
    for (int y = 0; y < h; ++y) {
        // Column 0's left neighbour wraps to the bright last column, and column w - 2 sees it on
        // its right. The bright column's own neighbours are both dark, so its normal stays flat.
        EXPECT_EQ(rgbAt(nc, 0, y), (std::array<int, 3>{251, 127, 158})) << "left column wraps";
        EXPECT_EQ(rgbAt(nc, w - 2, y), (std::array<int, 3>{3, 127, 158}));
        EXPECT_EQ(rgbAt(nc, w - 1, y), (std::array<int, 3>{127, 127, 255}));
        EXPECT_EQ(rgbAt(nc, 2, y), (std::array<int, 3>{127, 127, 255}));
    }
    DecodedImage row = makeImage(w, h, 3);
    for (int x = 0; x < w; ++x) row.row(h - 1)[3 * x] = 255;  // last scanline high
    const DecodedImage nr = normalMapFromRed(row);
    for (int x = 0; x < w; ++x) {
        // Row 0 sees the bright last scanline through the wrap, but the y byte comes out at 3
        // where the x case above gave 251: a bright neighbour on the lower-index side turns y the
        // opposite way to x.
        EXPECT_EQ(rgbAt(nr, x, 0), (std::array<int, 3>{127, 3, 158})) << "top row wraps";
        EXPECT_EQ(rgbAt(nr, x, h - 2), (std::array<int, 3>{127, 251, 158}));
        EXPECT_EQ(rgbAt(nr, x, 1), (std::array<int, 3>{127, 127, 255}));
    }
    // Green and blue do not take part in the height.
    DecodedImage noisy = filled(4, 4, 3, 90);
    // Only the green bytes vary; red stays 90, so the height is flat.
    for (std::size_t i = 1; i < noisy.pixels.size(); i += 3) noisy.pixels[i] = uint8_t(i * 37);
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(rgbAt(normalMapFromRed(noisy), int(i % 4), int(i / 4)),
                  (std::array<int, 3>{127, 127, 255}));
}

TEST(PixelTransforms, BlurPassAveragesAlongRowAndColumnWithClampedEdges) {
    // A spike in the middle of a grey 9x9 image spreads along its row and column only.
    for (int radius : {1, 3}) {
        DecodedImage image = makeImage(9, 9, 1);
        image.row(4)[4] = 255;
        std::vector<uint8_t> scratch;
        // The pass sums the pixel, r neighbours each way along its row and r each way along its
        // column, and divides the total once by 1 + 4r. With r = 1 the spike leaves 255 / 5 = 51
        // on each cross pixel, and with r = 3 it leaves 255 / 13 = 19.
        blurPass(&image, radius, &scratch);
        const int samples = 1 + 4 * radius;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool inCross =
                    (x == 4 && std::abs(y - 4) <= radius) || (y == 4 && std::abs(x - 4) <= radius);
                EXPECT_EQ(image.row(y)[x], inCross ? 255 / samples : 0)
                    << "radius " << radius << " at " << x << "," << y;
            }
    }
    // A corner pixel: its left and upper neighbours are itself (clamped).
    DecodedImage corner = makeImage(5, 5, 3);
    corner.row(0)[0] = 250;  // red of pixel (0, 0)
    corner.row(0)[1] = 7;    // green: 3 * 7 / 5 truncates to 4
    std::vector<uint8_t> scratch;
    blurPass(&corner, 1, &scratch);
    // At the corner the clamped left and upper samples repeat the pixel itself, so it counts 3
    // times of 5: 250 * 3 / 5 = 150.
    EXPECT_EQ(corner.row(0)[0], 150);
    EXPECT_EQ(corner.row(0)[1], 4);
    // Pixel (1, 0) gets 250 / 5 = 50 from the original corner value, not from the blurred 150, so
    // the pass reads from a copy of the source.
    EXPECT_EQ(corner.row(0)[3], 50);  // red of (1, 0)
    EXPECT_EQ(corner.row(1)[0], 50);  // red of (0, 1)
    EXPECT_EQ(corner.row(1)[3], 0);   // diagonal neighbour untouched
    // With radius 3 the clamped corner counts itself 7 times of 13.
    DecodedImage corner3 = makeImage(5, 5, 1);
    corner3.row(0)[0] = 130;
    blurPass(&corner3, 3, &scratch);
    // 130 * 7 / 13 = 70 at the corner; (3, 0) is 3 away and gets 130 / 13 = 10, while (4, 0) is
    // out of reach and stays 0.
    EXPECT_EQ(corner3.row(0)[0], 130 * 7 / 13);
    EXPECT_EQ(corner3.row(0)[3], 130 / 13);
    EXPECT_EQ(corner3.row(0)[4], 0);
}

TEST(PixelTransforms, BlurSeriesSwitchesToTheWideFilterAfterTextureSix) {
    // Indices 0 through 6 use radius 1; every index checked from 7 up to 19 uses radius 3.
    for (int i = 0; i <= 6; ++i) EXPECT_EQ(blurSeriesRadius(i), 1) << i;
    for (int i = 7; i < 20; ++i) EXPECT_EQ(blurSeriesRadius(i), 3) << i;
}

TEST(PixelTransforms, HalfTurnReversesRowsAndPixels) {
    const DecodedImage image = labelled(3, 2, 3);
    // Pixel (x, k) must move to (w - 1 - x, h - 1 - k), and turning twice must restore the bytes.
    const DecodedImage turned = turnHalfway(image);
    ASSERT_EQ(turned.pixels.size(), image.pixels.size());
    for (int k = 0; k < 2; ++k)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(rgbAt(turned, 2 - x, 1 - k), rgbAt(image, x, k)) << k << "," << x;
    EXPECT_EQ(turnHalfway(turned).pixels, image.pixels);
}

TEST(PixelTransforms, PlaceholderNoiseFollowsTheGeneratorWithALightFrame) {
    seedRandom(1234);
    const std::vector<uint8_t> bytes = placeholderPixels();
    const int after = nextRandom();
    // 192 bytes are produced, and the draw taken afterwards must be the 193rd of the sequence.
    ASSERT_EQ(bytes.size(), 192u);
    // The generator's own recurrence, stepped here by hand.
    uint32_t state = 1234;
    // Each step is state = state * 214013 + 2531011 modulo 2^32, and bits 16 to 30 form the
    // result.
    auto draw = [&] {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    };
    for (int i = 0; i < 192; ++i) {
        const int expected = draw() % 200 + 50;
        // Indices 0 to 7, 185 to 191 and every multiple of 8 are 255; every other byte is its draw
        // reduced to 50..249. Frame bytes still use up a draw.
        if (i < 8 || i > 184 || i % 8 == 0)
            EXPECT_EQ(bytes[i], 255) << i;
        else
            EXPECT_EQ(bytes[i], expected) << i;
    }
    EXPECT_EQ(after, draw()) << "one draw per byte";
}

TEST(PixelTransforms, StridedRowsPackIntoTightRgb) {
    // Two rows of 3 pixels, 16 bytes apart, with junk in the gaps.
    std::vector<uint8_t> colour(32, 0xEE);
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 9; ++i) colour[y * 16 + i] = static_cast<uint8_t>(y * 100 + i);
    // The arguments are the source, a stride of 16 bytes, 3 pixels per row, 2 rows and 3 channels;
    // the gap bytes after each 9-byte row must not be copied.
    const DecodedImage rgb = packRowsAsRgb(colour.data(), 16, 3, 2, 3);
    ASSERT_EQ(rgb.pixels.size(), 18u);
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 9; ++i) EXPECT_EQ(rgb.row(y)[i], y * 100 + i);

    std::vector<uint8_t> grey(2 * 5, 0xEE);
    // Row 0 starts at byte 0 and row 1 at byte 5; each grey byte becomes three equal RGB bytes.
    grey[0] = 10, grey[1] = 20, grey[5] = 30, grey[6] = 40;
    const DecodedImage g = packRowsAsRgb(grey.data(), 5, 2, 2, 1);
    ASSERT_EQ(g.pixels, (std::vector<uint8_t>{10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40}));

    EXPECT_TRUE(packRowsAsRgb(colour.data(), 16, 3, 2, 2).empty()) << "2 channels";
    EXPECT_TRUE(packRowsAsRgb(colour.data(), 16, 3, 2, 4).empty()) << "4 channels";
    // A 3-pixel colour row needs 9 bytes, so a stride of 8 is refused.
    EXPECT_TRUE(packRowsAsRgb(colour.data(), 8, 3, 2, 3).empty()) << "stride below a row";
    EXPECT_TRUE(packRowsAsRgb(nullptr, 16, 3, 2, 3).empty());
}

// The loaders decode with the fast IDCT; against libjpeg-turbo's accurate one it differs in the
// rounding of the last bits, at hard edges by a few levels.
constexpr int kIdctTolerance = 10;

JpegImage decodeBytes(const std::vector<uint8_t>& bytes) {
    // Wraps the bytes in a memory stream for one decode.
    JpegMemoryStream stream(bytes.data(), bytes.size());
    return decodeJpegImage(&stream);
}

TEST(JpegImages, ColourAndGreyDecodesMatchLibjpeg) {
    for (int channels : {3, 1}) {
        const std::vector<uint8_t> jpeg = encodeJpeg(makePattern(37, 21, channels, 5), 90);
        const JpegImage ours = decodeBytes(jpeg);
        ASSERT_EQ(ours.status, JpegImageStatus::Ok) << ours.decoderCode;
        // Grey JPEGs come out as three channels too, with R, G and B equal in every pixel.
        ASSERT_EQ(ours.image.channels, 3);
        const DecodedImage reference = referenceDecode(jpeg);
        EXPECT_LE(maxDifference(ours.image, reference), kIdctTolerance) << channels;
        EXPECT_LE(meanDifference(ours.image, reference), 2.0) << channels;
        if (channels == 1)
            for (std::size_t i = 0; i < ours.image.pixels.size(); i += 3) {
                EXPECT_EQ(ours.image.pixels[i], ours.image.pixels[i + 1]);
                EXPECT_EQ(ours.image.pixels[i], ours.image.pixels[i + 2]);
            }
    }
}

TEST(JpegImages, FailuresAreReportedWithTheDecoderCode) {
    const JpegImage garbage = decodeBytes(std::vector<uint8_t>(64, 0x42));
    // 64 bytes of 0x42 carry no start-of-image marker, so the decode stops at the header with that
    // code.
    EXPECT_EQ(garbage.status, JpegImageStatus::HeaderError);
    EXPECT_EQ(garbage.decoderCode, kJpegNoStartOfImage);
    EXPECT_TRUE(garbage.image.empty());

    // A four-component image passes the header but is refused for its component count, giving no
    // pixels.
    const JpegImage cmyk = decodeBytes(encodeJpeg(makePattern(16, 16, 4, 1), 90));
    EXPECT_EQ(cmyk.status, JpegImageStatus::DecodeError);
    EXPECT_EQ(cmyk.decoderCode, kJpegComponentCount);
    EXPECT_TRUE(cmyk.image.empty());

    // Bad entropy data after a good header: an AC run past position 63 in the first block.
    std::vector<uint8_t> jpeg = encodeJpeg(makePattern(64, 64, 3, 2), 90);
    std::size_t sos = 0;
    // The loop keeps the last 0xFF 0xDA start-of-scan marker it finds.
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) sos = i;
    ASSERT_GT(sos, 0u);
    // The two bytes after the marker give the segment length, big-endian and counting themselves,
    // so the entropy data begins right after the segment.
    const std::size_t data = sos + 2 + ((jpeg[sos + 2] << 8) | jpeg[sos + 3]);
    int failures = 0;
    for (uint8_t fill : {0x00, 0x55, 0xAA, 0xFE}) {
        std::vector<uint8_t> broken = jpeg;
        // The last two bytes, where the end-of-image marker sits, are left intact.
        for (std::size_t i = data; i < broken.size() - 2; ++i) broken[i] = fill;
        const JpegImage result = decodeBytes(broken);
        // A fill may happen to decode. Any fill that does not must fail in decoding, not in the
        // header, with a nonzero code and no pixels.
        if (result.status != JpegImageStatus::Ok) {
            ++failures;
            EXPECT_EQ(result.status, JpegImageStatus::DecodeError);
            EXPECT_NE(result.decoderCode, 0);
            EXPECT_TRUE(result.image.empty());
        }
    }
    EXPECT_GT(failures, 0) << "some filled scan must fail to decode";
}

}  // namespace
