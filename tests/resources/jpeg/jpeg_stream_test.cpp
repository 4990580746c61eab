// The decoder's input streams: file and memory.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "resources/jpeg/jpeg_stream.h"
#include "tests/resources/jpeg/jpeg_test_support.h"

TEST(JpegStreams, MemoryStreamReadsInPiecesThenReportsItsEnd) {
    std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
    JpegMemoryStream stream(bytes.data(), bytes.size());
    uint8_t buffer[4] = {};
    bool eof = false;
    // Five bytes read four at a time: a full read, then the one byte left with eof set, then 0
    // with eof set again.
    EXPECT_EQ(stream.read(buffer, 4, &eof), 4);
    EXPECT_FALSE(eof);
    EXPECT_EQ(buffer[3], 4);
    EXPECT_EQ(stream.read(buffer, 4, &eof), 1);
    EXPECT_TRUE(eof);
    EXPECT_EQ(buffer[0], 5);
    // eof is cleared so that the third read must set it itself.
    eof = false;
    EXPECT_EQ(stream.read(buffer, 4, &eof), 0);
    EXPECT_TRUE(eof);
}

TEST(JpegStreams, FileStreamFollowsTheReadContract) {
    JpegFileStream stream;
    uint8_t buffer[8192];
    bool eof = false;
    // With nothing open, read returns -1, distinct from the 0 it returns at the end of a file.
    EXPECT_EQ(stream.read(buffer, 10, &eof), -1);  // nothing open
    EXPECT_FALSE(stream.open("/nonexistent/nothing.jpg"));

    std::string path = std::string(MORVALENT_TEST_FIXTURES) + "/jpeg/h1v1.jpg";
    // The size is measured independently; the 8192-byte read must return everything after the
    // first 100 bytes in one call.
    auto size = static_cast<int>(std::filesystem::file_size(path));
    ASSERT_TRUE(stream.open(path.c_str()));
    EXPECT_EQ(stream.read(buffer, 100, &eof), 100);
    EXPECT_FALSE(eof);
    EXPECT_EQ(stream.read(buffer, 8192, &eof), size - 100);
    EXPECT_TRUE(eof);
    eof = false;
    EXPECT_EQ(stream.read(buffer, 8192, &eof), 0);
    EXPECT_TRUE(eof);
    // The eof member is checked directly after reopening at the same path.
    ASSERT_TRUE(stream.open(path.c_str()));  // reopening clears the flags
    EXPECT_FALSE(stream.eof);
    stream.close();
    EXPECT_FALSE(stream.isOpen());
}

TEST(JpegStreams, FileAndMemoryStreamsDecodeAlike) {
    std::string path = std::string(MORVALENT_TEST_FIXTURES) + "/jpeg/h2v2_progressive.jpg";
    JpegFileStream file;
    ASSERT_TRUE(file.open(path.c_str()));
    DecodeResult fromFile = decodeWithOurs(&file, true);
    // The same progressive fixture goes through the file stream and a memory stream; the pixels
    // must match.
    DecodeResult fromMemory = decodeWithOurs(readFixture("h2v2_progressive.jpg"), true);
    EXPECT_EQ(fromFile.lastResult, 1);
    EXPECT_EQ(fromFile.image.pixels, fromMemory.image.pixels);
}

// A memory stream that owns its bytes, larger than the decoder's input buffer.
TEST(JpegStreams, OwningMemoryStreamFeedsALargeImage) {
    TestImage source = makeTestImage(300, 200, 3);
    std::vector<uint8_t> jpeg = encodeJpeg(source, {});
    // Guarantees more than three times 4096 bytes, so the decoder refills its input several times.
    ASSERT_GT(jpeg.size(), 4096u * 3);
    std::vector<uint8_t> copy = jpeg;
    // The copy is moved in so the stream owns it, and jpeg stays intact for the size check that
    // shows the stream was read to its end.
    JpegMemoryStream stream(std::move(copy));
    DecodeResult ours = decodeWithOurs(&stream, true);
    EXPECT_EQ(ours.lastResult, 1);
    EXPECT_EQ(stream.position(), jpeg.size());
}
