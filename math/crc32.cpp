#include "math/crc32.h"

#include <array>
#include <cstring>

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7u;

// Entry i is the CRC of the single byte i shifted in from the top.
constexpr std::array<uint32_t, 256> makeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ kPolynomial : crc << 1;
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = makeTable();
static_assert(kTable[1] == kPolynomial);

}  // namespace

uint32_t crc32Buffer(const uint8_t* data, int length) {
    if (length < 1 || data == nullptr) return static_cast<uint32_t>(length);
    uint32_t crc = 0;
    for (int i = 0; i < length; ++i) crc = kTable[(data[i] ^ (crc >> 24)) & 0xFF] ^ (crc << 8);
    return crc ^ static_cast<uint32_t>(length);
}

uint32_t crc32String(const char* s) {
    if (s == nullptr) return 0;
    const std::size_t n = std::strlen(s);
    // Names longer than an int can count are beyond any asset name; hash the first INT_MAX bytes.
    const int length = n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
    return crc32Buffer(reinterpret_cast<const uint8_t*>(s), length);
}
