#pragma once
// Inverse DCTs of the JPEG decoder and the tables they share: the zig-zag order and the
// Arai-Agui-Nakajima scale factors.

#include <cstdint>

// kJpegZigzag[k] is the natural (row-major) position of zig-zag position k.
extern const uint8_t kJpegZigzag[64];

// The AAN scale factors S[8u + v] = round(16384 * c(u) * c(v)), c(0) = 1,
// c(k) = sqrt(2) * cos(k * pi / 16).
const uint16_t* jpegAanScales();

// Prescales quantiser q for natural position n for the fast IDCT: (S[n] * q + 2048) >> 12,
// saturated to 16 bits.
uint16_t jpegPrescaleQuant(int naturalPosition, int quant);

// Accurate integer IDCT (Loeffler-Ligtenberg-Moschytz, 13-bit constants, columns then rows),
// bit-exact with libjpeg's accurate integer IDCT.
// coefficients: 64 dequantised values in natural order; highest: the last zig-zag position that
// may be nonzero (0 = DC only). Writes 8 rows of 8 samples at out with the given stride.
void jpegIdctAccurate(const int16_t* coefficients, int highest, uint8_t* out, int stride);

// Fast scaled IDCT (Arai-Agui-Nakajima) on 16-bit lanes. coefficients: 64 quantised values in
// natural order; scaledQuant: the prescaled quantisers in natural order. Same output layout.
void jpegIdctFast(const int16_t* coefficients, const uint16_t* scaledQuant, int highest,
                  uint8_t* out, int stride);
