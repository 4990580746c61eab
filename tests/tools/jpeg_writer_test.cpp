// The JPEG writer's output read back by libjpeg-turbo: frame kind, components, sampling, size
// and pixels.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/tools/reference_readers.h"
#include "tools/assetgen/jpeg_writer.h"

namespace {

// An odd-sized image (partial MCUs at the right and bottom) with smooth colour ramps.
Image rampImage(int w, int h) {
    // Red runs from 0 to 255 across, green from 0 to 255 down, and blue is 128 + (x − y) / 2. With
    // w = 53, x = 52 gives 52 × 255 / 52 = 255. The divisions need w and h above 1.
    Image image(w, h, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.at(x, y);
            p[0] = uint8_t(x * 255 / (w - 1));
            p[1] = uint8_t(y * 255 / (h - 1));
            p[2] = uint8_t(128 + (x - y) / 2);
        }
    return image;
}

// Gives the mean absolute difference per byte. It reads rgb at each index of image.pixels, so rgb
// must be at least that long.
double meanAbsError(const Image& image, const std::vector<uint8_t>& rgb) {
    double sum = 0;
    for (size_t i = 0; i < image.pixels.size(); ++i)
        sum += std::abs(int(image.pixels[i]) - int(rgb[i]));
    return sum / double(image.pixels.size());
}

// Holds the sampling to request, the luma factors expected back, whether to encode progressively,
// and the restart rows to ask for.
struct SamplingCase {
    JpegSampling sampling;
    int h, v;
    bool progressive;
    int restartRows;
};

class JpegWriterCases : public ::testing::TestWithParam<SamplingCase> {};

TEST_P(JpegWriterCases, ReadsBackWithTheChosenFrameAndSampling) {
    const SamplingCase c = GetParam();
    // This is encoded at quality 92. The probe must report the 53 by 37 size, three YCbCr Huffman
    // components, the chosen frame kind and luma factors, and 1×1 chroma.
    const Image image = rampImage(53, 37);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(encodeJpeg(image, {92, c.sampling, c.progressive, c.restartRows}, &bytes, &error))
        << error;
    const JpegProbe p = probeJpeg(bytes);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.width, 53);
    EXPECT_EQ(p.height, 37);
    EXPECT_EQ(p.components, 3);
    EXPECT_TRUE(p.ycbcr);
    EXPECT_FALSE(p.arithmetic);
    EXPECT_EQ(p.progressive, c.progressive);
    EXPECT_EQ(p.hSampling[0], c.h);
    EXPECT_EQ(p.vSampling[0], c.v);
    for (int k = 1; k < 3; ++k) {
        EXPECT_EQ(p.hSampling[k], 1);
        EXPECT_EQ(p.vSampling[k], 1);
    }
    // A restart interval must appear exactly when restart rows were asked for. The decoded pixels
    // must stay within a mean error of 4.
    EXPECT_EQ(p.restartInterval > 0, c.restartRows > 0);
    EXPECT_LT(meanAbsError(image, p.rgb), 4.0);
}

// Each of the four samplings appears once baseline and once progressive. Restart rows are asked
// for only in the baseline 1×2 and progressive 2×2 cases.
INSTANTIATE_TEST_SUITE_P(AllSamplings, JpegWriterCases,
                         ::testing::Values(SamplingCase{JpegSampling::H1V1, 1, 1, false, 0},
                                           SamplingCase{JpegSampling::H2V1, 2, 1, false, 0},
                                           SamplingCase{JpegSampling::H1V2, 1, 2, false, 1},
                                           SamplingCase{JpegSampling::H2V2, 2, 2, false, 0},
                                           SamplingCase{JpegSampling::H1V1, 1, 1, true, 0},
                                           SamplingCase{JpegSampling::H2V1, 2, 1, true, 0},
                                           SamplingCase{JpegSampling::H1V2, 1, 2, true, 0},
                                           SamplingCase{JpegSampling::H2V2, 2, 2, true, 2}));

TEST(JpegWriter, GreyImagesBecomeThreeComponentFiles) {
    Image grey(16, 16, 1);
    // The 256 pixels take the values 0 to 255 in order.
    for (size_t i = 0; i < grey.pixels.size(); ++i) grey.pixels[i] = uint8_t(i);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(encodeJpeg(grey, {95, JpegSampling::H1V1, false, 0}, &bytes, &error)) << error;
    const JpegProbe p = probeJpeg(bytes);
    ASSERT_TRUE(p.ok) << p.error;
    // The grey input still encodes to three components. The first decoded channel of each pixel
    // must be within 4 of the input.
    EXPECT_EQ(p.components, 3);
    for (size_t i = 0; i < grey.pixels.size(); ++i)
        EXPECT_NEAR(p.rgb[3 * i], grey.pixels[i], 4) << "pixel " << i;
}

TEST(JpegWriter, RefusesImagesItCannotEncode) {
    std::vector<uint8_t> bytes;
    std::string error;
    // An empty image, a 4-channel image, and an 8 by 8 image whose buffer holds only 10 bytes are
    // each refused.
    EXPECT_FALSE(encodeJpeg(Image(), {}, &bytes, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(encodeJpeg(Image(8, 8, 4), {}, &bytes, &error));
    Image wrongSize(8, 8, 3);
    wrongSize.pixels.resize(10);
    EXPECT_FALSE(encodeJpeg(wrongSize, {}, &bytes, &error));
}

TEST(JpegWriter, WritesTheFileUnderItsName) {
    TempFolder dir("jpeg");
    std::string error;
    const auto path = dir.path() / "sub" / "x.jpg";
    // The file goes into a sub folder that does not exist yet. It must appear under its final
    // name, with no x.jpg.tmp left beside it, and must probe as a valid JPEG.
    ASSERT_TRUE(writeJpeg(path, rampImage(20, 10), {}, &error)) << error;
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "sub" / "x.jpg.tmp"));
    EXPECT_TRUE(probeJpegFile(path).ok);
}

}  // namespace
