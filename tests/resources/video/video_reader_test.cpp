// The video reader on Motion-JPEG AVI files written here with OpenCV's own writer: frames by
// index in the order they are stored, reading on without seeking, frames of other sizes and
// layouts brought to 256 x 256 x 3, and files that are missing, damaged or not videos at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#include <string>
#include <vector>

#include "resources/video/video_reader.h"
#include "tests/support/temp_asset_root.h"

namespace {

// Frame i: blue 10 + 8 i, green 100, red 200 − 8 i (stored in OpenCV's blue-green-red order).
cv::Scalar frameColour(int i) {
    return cv::Scalar(10 + 8 * i, 100, 200 - 8 * i);
}

bool writeVideo(const std::filesystem::path& path, int frames, cv::Size size) {
    std::filesystem::create_directories(path.parent_path());
    cv::VideoWriter writer(path.string(), cv::CAP_OPENCV_MJPEG,
                           cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 25.0, size, true);
    if (!writer.isOpened()) return false;
    for (int i = 0; i < frames; ++i) writer.write(cv::Mat(size, CV_8UC3, frameColour(i)));
    writer.release();
    return true;
}

// The mean of channel c over a frame in the texture layout.
double channelMean(const std::vector<uint8_t>& pixels, int c) {
    double sum = 0.0;
    for (size_t i = c; i < pixels.size(); i += 3) sum += pixels[i];
    return sum / (pixels.size() / 3);
}

class VideoReaderTest : public ::testing::Test {
  protected:
    TempAssetRoot root;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kVideoFrameBytes, 0);
};

TEST_F(VideoReaderTest, ReadsFramesByIndexSeekingOnlyWhenTheyDoNotFollow) {
    ASSERT_TRUE(writeVideo(root.path() / "textures/clip.avi", 20, cv::Size(256, 256)));
    VideoReader video;
    ASSERT_TRUE(video.open("textures//clip.avi"));
    EXPECT_EQ(video.frameCount(), 20);
    struct Read {
        int index;
        int seeks, decodes;  // totals after the read
    };
    for (const Read r : {Read{0, 0, 1}, Read{1, 0, 2}, Read{2, 0, 3}, Read{7, 1, 4}, Read{8, 1, 5},
                         Read{8, 1, 5}, Read{3, 2, 6}, Read{19, 3, 7}, Read{0, 4, 8}}) {
        SCOPED_TRACE(r.index);
        ASSERT_TRUE(video.readFrame(r.index, pixels.data()));
        // The bytes as the frame stores them: blue first.
        EXPECT_NEAR(channelMean(pixels, 0), 10 + 8 * r.index, 3.0);
        EXPECT_NEAR(channelMean(pixels, 1), 100, 3.0);
        EXPECT_NEAR(channelMean(pixels, 2), 200 - 8 * r.index, 3.0);
        EXPECT_EQ(video.seekCount(), r.seeks);
        EXPECT_EQ(video.decodeCount(), r.decodes);
    }
}

TEST_F(VideoReaderTest, AnIndexOutsideTheVideoOrAClosedReaderReadsNothing) {
    ASSERT_TRUE(writeVideo(root.path() / "textures/clip.avi", 5, cv::Size(256, 256)));
    VideoReader video;
    std::fill(pixels.begin(), pixels.end(), uint8_t{77});
    EXPECT_FALSE(video.readFrame(0, pixels.data()));
    ASSERT_TRUE(video.open("textures/clip.avi"));
    for (int index : {-1, 5, 1000000}) EXPECT_FALSE(video.readFrame(index, pixels.data()));
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t v) { return v == 77; }));
    video.close();
    EXPECT_FALSE(video.isOpen());
    EXPECT_EQ(video.frameCount(), 0);
    EXPECT_FALSE(video.readFrame(0, pixels.data()));
}

TEST_F(VideoReaderTest, FramesOfAnotherSizeAreScaledToTheTextureSize) {
    for (const cv::Size size : {cv::Size(64, 48), cv::Size(320, 240), cv::Size(256, 128)}) {
        SCOPED_TRACE(size.width);
        ASSERT_TRUE(writeVideo(root.path() / "textures/small.avi", 4, size));
        VideoReader video;
        ASSERT_TRUE(video.open("textures/small.avi"));
        ASSERT_TRUE(video.readFrame(3, pixels.data()));
        EXPECT_NEAR(channelMean(pixels, 0), 10 + 8 * 3, 3.0);
        EXPECT_NEAR(channelMean(pixels, 2), 200 - 8 * 3, 3.0);
        // Uniform frames stay uniform over the whole texture, the last row included.
        const uint8_t* last = &pixels[kVideoFrameBytes - 3];
        EXPECT_NEAR(last[0], 34, 4);
    }
}

TEST_F(VideoReaderTest, MissingDamagedAndForeignFilesNeverGiveAFrame) {
    ASSERT_TRUE(writeVideo(root.path() / "textures/whole.avi", 20, cv::Size(256, 256)));
    std::ifstream in(root.path() / "textures/whole.avi", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    root.write("textures/half.avi",
               std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    root.write("textures/head.avi", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 300));
    std::vector<uint8_t> scrambled = bytes;
    for (size_t i = 200; i < scrambled.size(); i += 7) scrambled[i] ^= 0x5A;
    root.write("textures/scrambled.avi", scrambled);
    root.writeText("textures/text.avi", "not a video at all\n");
    root.write("textures/empty.avi", {});

    VideoReader missing;
    EXPECT_FALSE(missing.open("textures/none.avi"));
    EXPECT_FALSE(missing.open(nullptr));
    EXPECT_FALSE(missing.open("../outside.avi"));
    for (const char* name : {"textures/half.avi", "textures/head.avi", "textures/scrambled.avi",
                             "textures/text.avi", "textures/empty.avi"}) {
        SCOPED_TRACE(name);
        VideoReader video;
        if (!video.open(name)) {
            EXPECT_EQ(video.frameCount(), 0);
            continue;
        }
        // Whatever the backend makes of it: each read gives a whole frame or nothing.
        for (int index = 0; index < std::min(video.frameCount(), 40); ++index) {
            std::fill(pixels.begin(), pixels.end(), uint8_t{9});
            if (!video.readFrame(index, pixels.data())) {
                EXPECT_TRUE(
                    std::all_of(pixels.begin(), pixels.end(), [](uint8_t v) { return v == 9; }));
            }
        }
    }
}

TEST(FrameLayout, EveryEightBitLayoutBecomesThreeChannelsOfTheTextureSize) {
    std::vector<uint8_t> pixels(kVideoFrameBytes, 0);
    // Grey: the value three times.
    ASSERT_TRUE(frameToTextureLayout(cv::Mat(256, 256, CV_8UC1, cv::Scalar(90)), pixels.data()));
    EXPECT_EQ(pixels[0], 90);
    EXPECT_EQ(pixels[1], 90);
    EXPECT_EQ(pixels[kVideoFrameBytes - 1], 90);
    // Four channels: the fourth dropped, the order kept.
    ASSERT_TRUE(
        frameToTextureLayout(cv::Mat(256, 256, CV_8UC4, cv::Scalar(1, 2, 3, 4)), pixels.data()));
    EXPECT_EQ(pixels[0], 1);
    EXPECT_EQ(pixels[1], 2);
    EXPECT_EQ(pixels[2], 3);
    EXPECT_EQ(pixels[3], 1);
    // A window into a larger frame (rows not contiguous), scaled.
    const cv::Mat big(400, 400, CV_8UC3, cv::Scalar(5, 6, 7));
    ASSERT_TRUE(frameToTextureLayout(big(cv::Rect(10, 20, 300, 200)), pixels.data()));
    EXPECT_EQ(pixels[kVideoFrameBytes - 3], 5);
    EXPECT_EQ(pixels[kVideoFrameBytes - 1], 7);
    // Other depths, other channel counts and nothing at all are refused, the buffer untouched.
    std::fill(pixels.begin(), pixels.end(), uint8_t{42});
    EXPECT_FALSE(
        frameToTextureLayout(cv::Mat(256, 256, CV_16UC3, cv::Scalar(1000)), pixels.data()));
    EXPECT_FALSE(frameToTextureLayout(cv::Mat(256, 256, CV_8UC2, cv::Scalar(1)), pixels.data()));
    EXPECT_FALSE(frameToTextureLayout(cv::Mat(), pixels.data()));
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t v) { return v == 42; }));
}

}  // namespace
