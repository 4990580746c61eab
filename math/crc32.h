#pragma once
// The checksum the mesh loader tags texture-map names with: CRC-32 over the polynomial
// 0x04C11DB7 fed most significant bit first, starting from 0, with no final inversion, and with
// the byte count folded into the result (crc XOR length).

#include <cstdint>

// A length below 1 processes nothing and returns the length itself (as uint32).
uint32_t crc32Buffer(const uint8_t* data, int length);
// crc32Buffer over the string's bytes up to its NUL; a null pointer reads as the empty string.
uint32_t crc32String(const char* s);
