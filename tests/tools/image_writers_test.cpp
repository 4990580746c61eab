// PNG, JPEG and AVI output read back by OpenCV.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include "tests/support/jpeg_reference.h"
#include "tests/tools/reference_readers.h"
#include "tools/assetgen/avi_writer.h"
#include "tools/assetgen/png_writer.h"

namespace {

Image patterned(int w, int h, int channels) {
    Image image(w, h, channels);
    // Each byte i becomes (i × 37) XOR (i >> 3), kept to 8 bits. For i = 9: 333 XOR 1 = 332,
    // stored as 76. Neighbouring channels therefore differ and a channel swap would show.
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = uint8_t((i * 37) ^ (i >> 3));
    return image;
}

TEST(PngWriter, RoundTripsRgbAndRgbaExactly) {
    TempFolder dir("png");
    // The 31 by 17 image is written with 1, 3 and 4 channels. Each is read back unchanged by
    // OpenCV and compared byte by byte.
    for (int channels : {1, 3, 4}) {
        const Image image = patterned(31, 17, channels);
        const auto path = dir.path() / ("p" + std::to_string(channels) + ".png");
        std::string error;
        ASSERT_TRUE(writePng(path, image, &error)) << error;
        const cv::Mat read = cv::imread(path.string(), cv::IMREAD_UNCHANGED);
        ASSERT_FALSE(read.empty());
        EXPECT_EQ(read.cols, 31);
        EXPECT_EQ(read.rows, 17);
        ASSERT_EQ(read.channels(), channels);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 31; ++x) {
                const uint8_t* want = image.at(x, y);
                // OpenCV packs each row's channels together, so x × channels finds the pixel
                // within row y.
                const uint8_t* got = read.ptr<uint8_t>(y) + x * channels;
                if (channels == 1) {
                    ASSERT_EQ(got[0], want[0]);
                } else {  // OpenCV keeps blue first
                    ASSERT_EQ(got[0], want[2]);
                    ASSERT_EQ(got[1], want[1]);
                    ASSERT_EQ(got[2], want[0]);
                    if (channels == 4) {
                        ASSERT_EQ(got[3], want[3]);
                    }
                }
            }
    }
}

TEST(PngWriter, RefusesAnEmptyImage) {
    TempFolder dir("png-bad");
    std::string error;
    // A default-built Image must be refused, with an error message that names the file.
    EXPECT_FALSE(writePng(dir.path() / "x.png", Image(), &error));
    EXPECT_NE(error.find("x.png"), std::string::npos);
}

TEST(OpenCvJpegWriter, WritesAColourJpegThatReadsBackCloseAndRefusesBadInput) {
    TempFolder dir("cvjpeg");
    // Smooth colour ramps: JPEG keeps them within a few levels.
    Image image(40, 24, 3);
    // Red rises 4 per column, green falls 6 per row and blue rises 2 per step both ways. At x =
    // 39, y = 23 these give 196, 62 and 214, all within a byte.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) {
            uint8_t* p = image.at(x, y);
            p[0] = uint8_t(40 + 4 * x);
            p[1] = uint8_t(200 - 6 * y);
            p[2] = uint8_t(90 + 2 * x + 2 * y);
        }
    const auto path = dir.path() / "c.jpg";
    std::string error;
    // Written at quality 95, the file must be a baseline three-component YCbCr JPEG.
    ASSERT_TRUE(writeOpenCvJpeg(path, image, 95, &error)) << error;
    const JpegProbe probe = probeJpegFile(path);
    ASSERT_TRUE(probe.ok) << probe.error;
    EXPECT_EQ(probe.components, 3);
    EXPECT_TRUE(probe.ycbcr);
    EXPECT_FALSE(probe.progressive);
    const cv::Mat read = cv::imread(path.string(), cv::IMREAD_COLOR);
    ASSERT_EQ(read.cols, 40);
    ASSERT_EQ(read.rows, 24);
    int worst = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            for (int c = 0; c < 3; ++c)  // OpenCV keeps blue first
                worst = std::max(worst, std::abs(int(read.ptr<uint8_t>(y)[x * 3 + 2 - c]) -
                                                 int(image.at(x, y)[c])));
    EXPECT_LE(worst, 12);

    // A one-channel image is refused with the file named in the error, and so is quality 0.
    EXPECT_FALSE(writeOpenCvJpeg(dir.path() / "grey.jpg", Image(8, 8, 1), 90, &error));
    EXPECT_NE(error.find("grey.jpg"), std::string::npos);
    EXPECT_FALSE(writeOpenCvJpeg(dir.path() / "q.jpg", image, 0, &error));
}

// Frame i is a flat grey of level 10 + 20 i.
Image greyFrame(int i) {
    // Each byte of the frame gets the same level. Frame 11, the last of 12, reaches 230, which
    // still fits a byte.
    Image image(256, 256, 3);
    std::fill(image.pixels.begin(), image.pixels.end(), uint8_t(10 + 20 * i));
    return image;
}

TEST(AviWriter, WritesMotionJpegFramesThatOpenCvReads) {
    TempFolder dir("avi");
    const auto path = dir.path() / "clip.avi";
    std::string error;
    // Twelve 256 by 256 frames written with default options must read back as 12 Motion-JPEG
    // frames of that size.
    ASSERT_TRUE(writeAvi(path, 12, greyFrame, AviOptions{}, &error)) << error;
    cv::VideoCapture capture(path.string());
    ASSERT_TRUE(capture.isOpened());
    EXPECT_EQ(int(capture.get(cv::CAP_PROP_FRAME_COUNT)), 12);
    EXPECT_EQ(int(capture.get(cv::CAP_PROP_FRAME_WIDTH)), 256);
    EXPECT_EQ(int(capture.get(cv::CAP_PROP_FRAME_HEIGHT)), 256);
    const double fourcc = capture.get(cv::CAP_PROP_FOURCC);
    EXPECT_EQ(int(fourcc), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'));
    int frames = 0;
    cv::Mat frame;
    while (capture.read(frame)) {
        ASSERT_EQ(frame.cols, 256);
        ASSERT_EQ(frame.rows, 256);
        // Frames are flat grey, so channel 0's mean serves whatever the channel order. It must be
        // within 2 of 10 + 20 × index.
        EXPECT_NEAR(cv::mean(frame)[0], 10 + 20 * frames, 2.0) << "frame " << frames;
        ++frames;
    }
    EXPECT_EQ(frames, 12);
    // Seeking, as the program's video reader does.
    ASSERT_TRUE(capture.set(cv::CAP_PROP_POS_FRAMES, 7));
    ASSERT_TRUE(capture.read(frame));
    EXPECT_NEAR(cv::mean(frame)[0], 150, 2.0);
}

// The video frames ("00dc" chunks) of a RIFF AVI file, in file order, found by walking its chunk
// tree; the frames are whole JPEG files.
std::vector<std::vector<uint8_t>> aviVideoFrames(const std::vector<uint8_t>& bytes) {
    std::vector<std::vector<uint8_t>> frames;
    // Reads a little-endian 32-bit value starting at byte at.
    auto word = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    // The lambda takes itself as self because a lambda cannot name itself. Each chunk has a 4-byte
    // id and a 4-byte size. RIFF and LIST also carry a 4-byte type, so their children start 12
    // bytes in.
    auto walk = [&](auto&& self, size_t at, size_t end) -> void {
        while (at + 8 <= end) {
            const std::string id(bytes.begin() + long(at), bytes.begin() + long(at + 4));
            const size_t size = word(at + 4);
            // A size running past the enclosing chunk ends the walk there, so reads stay inside
            // the buffer.
            if (size > end - at - 8) return;
            if (id == "RIFF" || id == "LIST")
                self(self, at + 12, at + 8 + size);
            else if (id == "00dc")
                frames.emplace_back(bytes.begin() + long(at + 8), bytes.begin() + long(at + 8 + size));
            // The (size & 1) term skips the pad byte after a chunk of odd size.
            at += 8 + size + (size & 1);
        }
    };
    walk(walk, 0, bytes.size());
    return frames;
}

// Detailed, changing content: the kind of frame whose entropy-coded data OpenCV's built-in
// Motion-JPEG encoder cuts short now and then.
Image busyFrame(int i) {
    Image image(256, 256, 3);
    // The per-frame seed adds index × 7919 so each frame gets different noise. The multiply-add
    // below steps it once per pixel.
    uint32_t state = 12345u + uint32_t(i) * 7919u;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            state = state * 1103515245u + 12345u;
            // The sin × cos product stays in [-1, 1], so wave stays in 7 to 247.
            const int wave = int(127.0 + 120.0 * std::sin((x + 3 * i) * 0.11) * std::cos(y * 0.07));
            uint8_t* p = &image.pixels[(size_t(y) * 256 + size_t(x)) * 3];
            p[0] = uint8_t(wave);
            p[1] = uint8_t((state >> 16) & 0xFF);
            p[2] = uint8_t((x * y + i * 31) & 0xFF);
        }
    return image;
}

TEST(AviWriter, EveryFrameIsAWholeJpegThatLibjpegDecodesWithoutDamage) {
    TempFolder dir("avi-busy");
    const auto path = dir.path() / "busy.avi";
    std::string error;
    constexpr int kFrames = 40;
    // Forty busy frames are written, and the 00dc chunks are pulled straight from the file.
    ASSERT_TRUE(writeAvi(path, kFrames, busyFrame, AviOptions{}, &error)) << error;
    const auto frames = aviVideoFrames(readFileBytes(path));
    ASSERT_EQ(int(frames.size()), kFrames);
    for (size_t i = 0; i < frames.size(); ++i) {
        // Each chunk must decode on its own as a 256 by 256 JPEG, with no error and no decoder
        // warning.
        const ReferenceImage image = decodeReferenceJpeg(frames[i], ReferenceDecodeSettings{});
        EXPECT_TRUE(image.error.empty()) << "frame " << i << ": " << image.error;
        EXPECT_EQ(image.warnings, 0) << "frame " << i;
        EXPECT_EQ(image.header.width, 256);
        EXPECT_EQ(image.header.height, 256);
    }
}

TEST(AviWriter, RefusesFramesOfTheWrongSize) {
    TempFolder dir("avi-bad");
    std::string error;
    // Every frame from this callback is 64 by 64. Writing must fail and leave no file at the path.
    EXPECT_FALSE(writeAvi(
        dir.path() / "clip.avi", 3, [](int) { return Image(64, 64, 3); }, AviOptions{}, &error));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "clip.avi"));
}

}  // namespace
