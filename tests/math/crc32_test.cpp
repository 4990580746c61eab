/*
 * Checks crc32Buffer and crc32String against fixed values and against a bit-at-a-time reference
 * over seeded random data. Lengths below one return the length itself.
 */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "math/crc32.h"
#include "math/random.h"

namespace {

// Bit-by-bit reference: the message fed most significant bit first through the polynomial
// 0x04C11DB7 from a zero register, then the byte count folded in.
uint32_t referenceCrc(const uint8_t* data, int length) {
    // A negative length comes back as its unsigned bit pattern, so -1 gives 0xFFFFFFFF. Zero gives
    // 0 without reading data.
    if (length < 1) return static_cast<uint32_t>(length);
    uint32_t crc = 0;
    for (int i = 0; i < length; ++i) {
        crc ^= uint32_t{data[i]} << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    // The byte count is XORed into the final register, not fed through the polynomial, so "" and
    // the reference both give 0.
    return crc ^ static_cast<uint32_t>(length);
}

uint32_t crcOf(const std::string& s) {
    return crc32Buffer(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size()));
}

TEST(Crc32, KnownValues) {
    EXPECT_EQ(crcOf("abc"), 0x2C17398Fu);
    EXPECT_EQ(crcOf("a"), 0xA864DB21u);
    EXPECT_EQ(crcOf("123456789"), 0x89A18976u);
    EXPECT_EQ(crc32String(""), 0u);
    EXPECT_EQ(crc32String("abc"), 0x2C17398Fu);
}

TEST(Crc32, LengthBelowOneReturnsTheLength) {
    const uint8_t byte = 7;
    EXPECT_EQ(crc32Buffer(&byte, -1), 0xFFFFFFFFu);
    EXPECT_EQ(crc32Buffer(&byte, 0), 0u);
    EXPECT_EQ(crc32Buffer(nullptr, 0), 0u);
}

TEST(Crc32, MatchesBitwiseReferenceOnSeededData) {
    // A fixed seed keeps the data identical from run to run, so a mismatch reproduces.
    seedRandom(1234);
    std::vector<uint8_t> data(4096);
    for (uint8_t& b : data) b = static_cast<uint8_t>(nextRandom() & 0xFF);
    // The lengths include small sizes one to eight bytes and values on both sides of several
    // powers of two.
    for (int length : {1, 2, 3, 4, 5, 7, 8, 15, 16, 31, 255, 256, 1000, 4096}) {
        EXPECT_EQ(crc32Buffer(data.data(), length), referenceCrc(data.data(), length))
            << "length " << length;
    }
}

TEST(Crc32, TypicalMapNamesDiffer) {
    EXPECT_NE(crc32String("STONE.JPG"), crc32String("STONE2.JPG"));
    EXPECT_EQ(crc32String("STONE.JPG"),
              referenceCrc(reinterpret_cast<const uint8_t*>("STONE.JPG"), 9));
}

}  // namespace
