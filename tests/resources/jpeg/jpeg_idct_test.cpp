// Both inverse DCTs against the defining double-precision transform, and the shared tables.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

#include "resources/jpeg/jpeg_idct.h"

namespace {

// out[y][x] = 1/4 sum_u sum_v C(u) C(v) F[v][u] cos((2x+1)u pi/16) cos((2y+1)v pi/16) + 128
void referenceIdct(const int16_t* coefficients, double out[64]) {
    const double pi = 3.14159265358979323846;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            double sum = 0;
            for (int v = 0; v < 8; ++v) {
                for (int u = 0; u < 8; ++u) {
                    double cu = u == 0 ? std::sqrt(0.5) : 1.0;
                    double cv = v == 0 ? std::sqrt(0.5) : 1.0;
                    sum += cu * cv * coefficients[v * 8 + u] * std::cos((2 * x + 1) * u * pi / 16) *
                           std::cos((2 * y + 1) * v * pi / 16);
                }
            }
            out[y * 8 + x] = sum / 4 + 128;
        }
    }
}

uint8_t clampRound(double v) {
    long r = std::lround(v);
    return static_cast<uint8_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}

// Blocks shaped like real ones: energy falling off with frequency, some entries zero.
void makeBlock(uint32_t seed, int16_t block[64], int* highest) {
    uint32_t state = seed * 2654435761u + 1;
    *highest = 0;
    for (int k = 0; k < 64; ++k) {
        state = state * 1664525u + 1013904223u;
        int n = kJpegZigzag[k];
        int range = k == 0 ? 1000 : 400 / (1 + k / 4);
        int v = static_cast<int>((state >> 8) % static_cast<uint32_t>(2 * range + 1)) - range;
        if (k > 0 && ((state >> 4) & 3) == 0) v = 0;
        block[n] = static_cast<int16_t>(v);
        if (v != 0) *highest = k;
    }
}

}  // namespace

TEST(JpegIdct, ZigzagIsAPermutationInTheStandardOrder) {
    std::set<int> seen(kJpegZigzag, kJpegZigzag + 64);
    EXPECT_EQ(seen.size(), 64u);
    const int start[] = {0, 1, 8, 16, 9, 2, 3, 10, 17, 24};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(kJpegZigzag[k], start[k]);
    EXPECT_EQ(kJpegZigzag[63], 63);
    EXPECT_EQ(kJpegZigzag[62], 62);
    EXPECT_EQ(kJpegZigzag[61], 55);
}

TEST(JpegIdct, AanScalesHaveTheirKnownValues) {
    const uint16_t* s = jpegAanScales();
    EXPECT_EQ(s[0], 16384);
    EXPECT_EQ(s[1], 22725);
    EXPECT_EQ(s[63], 1247);
    EXPECT_EQ(jpegPrescaleQuant(0, 16), 64);
    EXPECT_EQ(jpegPrescaleQuant(9, 65535), 65535);  // saturates
}

TEST(JpegIdct, AccurateIdctIsWithinOneOfTheExactTransform) {
    int worst = 0;
    for (uint32_t seed = 0; seed < 2000; ++seed) {
        int16_t block[64];
        int highest = 0;
        makeBlock(seed, block, &highest);
        double exact[64];
        referenceIdct(block, exact);
        uint8_t out[64];
        jpegIdctAccurate(block, highest, out, 8);
        for (int i = 0; i < 64; ++i)
            worst = std::max(worst, std::abs(out[i] - clampRound(exact[i])));
    }
    EXPECT_LE(worst, 1);
}

// With quantisers like an encoder's (the prescaled table keeps two fraction bits).
TEST(JpegIdct, FastIdctIsCloseToTheExactTransform) {
    int quant[64];
    uint16_t scaled[64];
    for (int n = 0; n < 64; ++n) {
        quant[n] = 3 + 2 * (n / 8 + n % 8);
        scaled[n] = jpegPrescaleQuant(n, quant[n]);
    }
    int worst = 0;
    for (uint32_t seed = 0; seed < 2000; ++seed) {
        int16_t block[64];
        int highest = 0;
        makeBlock(seed, block, &highest);
        int16_t quantised[64];
        for (int n = 0; n < 64; ++n) {
            quantised[n] = static_cast<int16_t>(block[n] / quant[n]);
            block[n] = static_cast<int16_t>(quantised[n] * quant[n]);
        }
        double exact[64];
        referenceIdct(block, exact);
        uint8_t out[64];
        jpegIdctFast(quantised, scaled, 63, out, 8);
        for (int i = 0; i < 64; ++i)
            worst = std::max(worst, std::abs(out[i] - clampRound(exact[i])));
    }
    EXPECT_LE(worst, 3);
}

TEST(JpegIdct, DcOnlyShortcutEqualsTheFullTransform) {
    uint16_t unitQuant[64];
    for (int n = 0; n < 64; ++n) unitQuant[n] = jpegPrescaleQuant(n, 1);
    for (int dc = -1100; dc <= 1100; dc += 7) {
        int16_t block[64] = {};
        block[0] = static_cast<int16_t>(dc);
        uint8_t shortcut[64], full[64];
        jpegIdctAccurate(block, 0, shortcut, 8);
        jpegIdctAccurate(block, 63, full, 8);
        for (int i = 0; i < 64; ++i) ASSERT_EQ(shortcut[i], full[i]) << dc;
        jpegIdctFast(block, unitQuant, 0, shortcut, 8);
        jpegIdctFast(block, unitQuant, 63, full, 8);
        for (int i = 0; i < 64; ++i) ASSERT_EQ(shortcut[i], full[i]) << dc;
    }
}

// Extreme coefficients (hostile files) stay in range without overflow.
TEST(JpegIdct, ExtremeCoefficientsSaturate) {
    uint16_t bigQuant[64];
    for (int n = 0; n < 64; ++n) bigQuant[n] = 65535;
    for (int16_t fill : {int16_t{32767}, int16_t{-32768}}) {
        int16_t block[64];
        for (int16_t& c : block) c = fill;
        uint8_t out[64];
        jpegIdctAccurate(block, 63, out, 8);
        jpegIdctFast(block, bigQuant, 63, out, 8);
        SUCCEED();
    }
    int16_t block[64] = {};
    block[0] = 32767;
    uint8_t out[64];
    jpegIdctAccurate(block, 0, out, 8);
    EXPECT_EQ(out[0], 255);
    block[0] = -32768;
    jpegIdctFast(block, bigQuant, 0, out, 8);
    EXPECT_EQ(out[63], 0);
}
