// Both inverse DCTs against the defining double-precision transform, and the shared tables.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

#include "resources/jpeg/jpeg_idct.h"

namespace {

// out[y][x] = 1/4 sum_u sum_v C(u) C(v) F[v][u] cos((2x+1)u pi/16) cos((2y+1)v pi/16) + 128
void referenceIdct(const int16_t* coefficients, double out[64]) {
    // The DC basis weight C(0) is the square root of one half and every other frequency weighs 1,
    // so a DC coefficient contributes half its value before the division by 4.
    const double pi = 3.14159265358979323846;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            double sum = 0;
            for (int v = 0; v < 8; ++v) {
                for (int u = 0; u < 8; ++u) {
                    double cu = u == 0 ? std::sqrt(0.5) : 1.0;
                    double cv = v == 0 ? std::sqrt(0.5) : 1.0;
                    // Coefficients are read in natural row-major order (row v, column u), not
                    // zigzag order.
                    sum += cu * cv * coefficients[v * 8 + u] * std::cos((2 * x + 1) * u * pi / 16) *
                           std::cos((2 * y + 1) * v * pi / 16);
                }
            }
            // A block holding only F[0][0] = 80 gives 0.5 × 80 / 4 + 128 = 138 in every sample.
            out[y * 8 + x] = sum / 4 + 128;
        }
    }
}

// std::lround rounds halves away from zero before the clamp, so 254.5 becomes 255 and -3.6 becomes
// 0, matching the 8-bit samples the decoders write.
uint8_t clampRound(double v) {
    long r = std::lround(v);
    return static_cast<uint8_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}

// Blocks shaped like real ones: energy falling off with frequency, some entries zero.
void makeBlock(uint32_t seed, int16_t block[64], int* highest) {
    // The seed is mixed once before the linear congruential steps, so neighbouring seeds give
    // unrelated blocks.
    uint32_t state = seed * 2654435761u + 1;
    *highest = 0;
    for (int k = 0; k < 64; ++k) {
        state = state * 1664525u + 1013904223u;
        // k walks zigzag order and n is the natural position written, so highest ends as a zigzag
        // index, which is what the IDCTs take.
        int n = kJpegZigzag[k];
        // The range shrinks with zigzag position: ±1000 for DC, ±400 for k = 1..3, ±200 for k =
        // 4..7, down to ±25 for k = 60..63.
        int range = k == 0 ? 1000 : 400 / (1 + k / 4);
        int v = static_cast<int>((state >> 8) % static_cast<uint32_t>(2 * range + 1)) - range;
        // Bits 4 and 5 both zero, about one AC coefficient in four, force a zero, so highest often
        // falls short of 63.
        if (k > 0 && ((state >> 4) & 3) == 0) v = 0;
        block[n] = static_cast<int16_t>(v);
        if (v != 0) *highest = k;
    }
}

// The fast IDCT written out plainly, one value at a time, as the decoder first had it: the
// lane-parallel version must give the same samples bit for bit.
int32_t saturate16(int32_t v) {
    // Clamps to the int16 range, as 16-bit lanes saturate.
    return v < -32768 ? -32768 : (v > 32767 ? 32767 : v);
}

// One 1-D pass over eight values: an even part from inputs 0, 2, 4 and 6 and an odd part from 1,
// 3, 5 and 7, combined into mirrored output pairs.
void plainFastPass(const int32_t in[8], int32_t out[8]) {
    // Multiplies by a constant in 8-bit fixed point, adding 128 to round before the arithmetic
    // shift; mul(100, 362) = (36200 + 128) >> 8 = 141.
    auto mul = [](int32_t v, int32_t c) { return (v * c + 128) >> 8; };
    int32_t a10 = in[0] + in[4], a11 = in[0] - in[4], a13 = in[2] + in[6];
    int32_t a12 = mul(in[2] - in[6], 362) - a13;
    int32_t e0 = a10 + a13, e3 = a10 - a13, e1 = a11 + a12, e2 = a11 - a12;
    int32_t z13 = in[5] + in[3], z10 = in[5] - in[3], z11 = in[1] + in[7], z12 = in[1] - in[7];
    int32_t o7 = z11 + z13;
    int32_t b11 = mul(z11 - z13, 362);
    int32_t z5 = mul(z10 + z12, 473);
    int32_t b10 = mul(z12, 277) - z5;
    int32_t b12 = mul(z10, -669) + z5;
    // The odd terms chain, with o6 built from o7, o5 from o6 and o4 from o5, so they must be
    // computed in this order.
    int32_t o6 = b12 - o7, o5 = b11 - o6, o4 = b10 + o5;
    out[0] = e0 + o7;
    out[7] = e0 - o7;
    out[1] = e1 + o6;
    out[6] = e1 - o6;
    out[2] = e2 + o5;
    out[5] = e2 - o5;
    // e3 pairs with o4 on outputs 4 and 3, the reverse of the pattern the other pairs follow.
    out[4] = e3 + o4;
    out[3] = e3 - o4;
}

// Columns are transformed first into the workspace ws, then rows; the final results carry five
// fraction bits.
void plainFastIdct(const int16_t* in, const uint16_t* q, uint8_t* out) {
    int32_t ws[64];
    for (int c = 0; c < 8; ++c) {
        int32_t d[8], o[8];
        // Dequantising multiplies by the prescaled quantiser and saturates to 16 bits before the
        // pass, as the lane version's inputs do.
        for (int r = 0; r < 8; ++r) d[r] = saturate16(int32_t{in[r * 8 + c]} * q[r * 8 + c]);
        plainFastPass(d, o);
        for (int r = 0; r < 8; ++r) ws[r * 8 + c] = saturate16(o[r]);
    }
    for (int r = 0; r < 8; ++r) {
        int32_t o[8];
        plainFastPass(ws + r * 8, o);
        for (int i = 0; i < 8; ++i) {
            // Widened so adding 16 cannot overflow; o = 3200 gives (3216 >> 5) + 128 = 228.
            int64_t v = ((int64_t{o[i]} + 16) >> 5) + 128;
            out[r * 8 + i] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
}

}  // namespace

TEST(JpegIdct, ZigzagIsAPermutationInTheStandardOrder) {
    // The set holds 64 entries only if no position repeats, which makes the table a permutation.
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
    // Index 0 prescales a quantiser of 16 to 64, four times it, consistent with the two fraction
    // bits noted at the fast test.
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
        // highest lets the IDCT skip zigzag positions after it; the exact transform always sums
        // all 64.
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
        // Quantisers grow with u + v, from 3 at DC to 31 at (7, 7).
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
            // Integer division truncates toward zero; block is then rebuilt as quantised × quant,
            // so the exact transform sees the same dequantised values the fast path computes from
            // quantised.
            quantised[n] = static_cast<int16_t>(block[n] / quant[n]);
            block[n] = static_cast<int16_t>(quantised[n] * quant[n]);
        }
        double exact[64];
        referenceIdct(block, exact);
        uint8_t out[64];
        // 63 makes the fast path transform the whole block.
        jpegIdctFast(quantised, scaled, 63, out, 8);
        for (int i = 0; i < 64; ++i)
            worst = std::max(worst, std::abs(out[i] - clampRound(exact[i])));
    }
    EXPECT_LE(worst, 3);
}

TEST(JpegIdct, DcOnlyShortcutEqualsTheFullTransform) {
    uint16_t unitQuant[64];
    // With unit quantisers, the prescaled table carries only the per-position scales.
    for (int n = 0; n < 64; ++n) unitQuant[n] = jpegPrescaleQuant(n, 1);
    // The DC range reaches both clamps: -1100 gives -1100 × 0.5 / 4 + 128 = -9.5, clamped to 0,
    // and 1100 gives 265.5, clamped to 255.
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
        // Only that the calls return is checked for the filled blocks; their outputs are not
        // compared.
        SUCCEED();
    }
    int16_t block[64] = {};
    block[0] = 32767;
    uint8_t out[64];
    // A DC of 32767 is far above the 8-bit range (32767 × 0.5 / 4 + 128 ≈ 4224), so the shortcut
    // must clamp to 255.
    jpegIdctAccurate(block, 0, out, 8);
    EXPECT_EQ(out[0], 255);
    block[0] = -32768;
    jpegIdctFast(block, bigQuant, 0, out, 8);
    EXPECT_EQ(out[63], 0);
}

// Real-looking blocks cut off at every highest position, and hostile ones with extreme values
// and quantisers, against the plain form.
TEST(JpegIdct, FastIdctEqualsThePlainForm) {
    uint16_t scaled[64];
    for (int n = 0; n < 64; ++n) scaled[n] = jpegPrescaleQuant(n, 2 + (n * 7) % 29);
    uint16_t huge[64];
    // Values run from 40000 to 40000 + 63 × 397 = 65011, inside uint16.
    for (int n = 0; n < 64; ++n) huge[n] = static_cast<uint16_t>(40000 + n * 397);
    for (uint32_t seed = 0; seed < 3000; ++seed) {
        int16_t block[64];
        int highest = 0;
        makeBlock(seed, block, &highest);
        // cut cycles through 0..63, and the coefficients after it in zigzag order are zeroed, so
        // each highest position is exercised with a valid block.
        int cut = static_cast<int>(seed % 64);
        for (int k = cut + 1; k < 64; ++k) block[kJpegZigzag[k]] = 0;
        // Every fifth seed replaces all kept coefficients with the int16 extremes; every third
        // seed takes the huge quantisers, so seeds divisible by 15 get both.
        if (seed % 5 == 0) {
            for (int k = 0; k <= cut; ++k) {
                block[kJpegZigzag[k]] =
                    static_cast<int16_t>(((seed + k) % 3 == 0) ? -32768 : 32767);
            }
        }
        const uint16_t* q = seed % 3 == 0 ? huge : scaled;
        uint8_t expected[64], got[64];
        plainFastIdct(block, q, expected);
        jpegIdctFast(block, q, cut, got, 8);
        for (int i = 0; i < 64; ++i) ASSERT_EQ(got[i], expected[i]) << seed << " at " << i;
    }
}
