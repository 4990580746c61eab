#include "resources/jpeg/jpeg_idct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr std::array<uint8_t, 64> makeZigzag() {
    std::array<uint8_t, 64> z{};
    int i = 0;
    for (int s = 0; s < 15; ++s) {
        int lo = std::max(0, s - 7);
        int hi = std::min(s, 7);
        if (s % 2 == 0) {
            for (int r = hi; r >= lo; --r) z[i++] = static_cast<uint8_t>(r * 8 + (s - r));
        } else {
            for (int r = lo; r <= hi; ++r) z[i++] = static_cast<uint8_t>(r * 8 + (s - r));
        }
    }
    return z;
}

constexpr std::array<uint8_t, 64> kZigzagArray = makeZigzag();

inline uint8_t clampSample(int64_t v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

inline int32_t saturate16(int32_t v) {
    return v < -32768 ? -32768 : (v > 32767 ? 32767 : v);
}

// One 1-D pass of the accurate IDCT on eight values in[0..7] (stride apart), with 13-bit
// constants; returns the eight results scaled by 2^13 (not yet descaled).
inline void accuratePass(int64_t i0, int64_t i1, int64_t i2, int64_t i3, int64_t i4, int64_t i5,
                         int64_t i6, int64_t i7, int64_t out[8]) {
    // Even part.
    int64_t z1 = (i2 + i6) * 4433;
    int64_t t2 = z1 + i6 * -15137;
    int64_t t3 = z1 + i2 * 6270;
    int64_t t0 = (i0 + i4) * 8192;
    int64_t t1 = (i0 - i4) * 8192;
    int64_t e10 = t0 + t3, e13 = t0 - t3, e11 = t1 + t2, e12 = t1 - t2;
    // Odd part.
    int64_t o0 = i7, o1 = i5, o2 = i3, o3 = i1;
    int64_t y1 = o0 + o3, y2 = o1 + o2, y3 = o0 + o2, y4 = o1 + o3;
    int64_t y5 = (y3 + y4) * 9633;
    o0 *= 2446;
    o1 *= 16819;
    o2 *= 25172;
    o3 *= 12299;
    y1 *= -7373;
    y2 *= -20995;
    y3 *= -16069;
    y4 *= -3196;
    y3 += y5;
    y4 += y5;
    o0 += y1 + y3;
    o1 += y2 + y4;
    o2 += y2 + y3;
    o3 += y1 + y4;
    out[0] = e10 + o3;
    out[7] = e10 - o3;
    out[1] = e11 + o2;
    out[6] = e11 - o2;
    out[2] = e12 + o1;
    out[5] = e12 - o1;
    out[3] = e13 + o0;
    out[4] = e13 - o0;
}

// Four 32-bit lanes (GCC/Clang vector extension; plain SSE2 code on x86-64).
typedef int32_t Lanes __attribute__((vector_size(16)));

typedef int16_t Short4 __attribute__((vector_size(8)));
typedef uint16_t Ushort4 __attribute__((vector_size(8)));
typedef uint8_t Byte4 __attribute__((vector_size(4)));

// The 4 x 4 transpose of rows a, b, c, d into out[0..3].
inline void transpose(Lanes a, Lanes b, Lanes c, Lanes d, Lanes out[4]) {
    Lanes t0 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    Lanes t1 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    Lanes t2 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    Lanes t3 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    out[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    out[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    out[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    out[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

inline Lanes selectLanes(Lanes mask, Lanes a, Lanes b) {
    return (a & mask) | (b & ~mask);
}

inline Lanes saturateLanes(Lanes v) {
    const Lanes lo = {-32768, -32768, -32768, -32768};
    const Lanes hi = {32767, 32767, 32767, 32767};
    v = selectLanes(v < lo, lo, v);
    return selectLanes(v > hi, hi, v);
}

inline Lanes clampLanes(Lanes v) {
    const Lanes lo = {0, 0, 0, 0};
    const Lanes hi = {255, 255, 255, 255};
    v = selectLanes(v < lo, lo, v);
    return selectLanes(v > hi, hi, v);
}

// Rows and columns (1..8) that zig-zag positions 0..k reach.
constexpr std::array<uint8_t, 64> makeUsed(bool rows) {
    std::array<uint8_t, 64> used{};
    std::array<uint8_t, 64> z = makeZigzag();
    int most = 0;
    for (int k = 0; k < 64; ++k) {
        int n = rows ? z[k] / 8 : z[k] % 8;
        if (n > most) most = n;
        used[k] = static_cast<uint8_t>(most + 1);
    }
    return used;
}

constexpr std::array<uint8_t, 64> kUsedRows = makeUsed(true);
constexpr std::array<uint8_t, 64> kUsedColumns = makeUsed(false);

template <typename T>
inline T aanMultiply(T v, int32_t c) {
    return (v * c + 128) >> 8;
}

// One 1-D pass of the AAN IDCT, 8-bit constants, on single values or on lanes of them.
template <typename T>
inline void fastPass(T i0, T i1, T i2, T i3, T i4, T i5, T i6, T i7, T out[8]) {
    T a10 = i0 + i4;
    T a11 = i0 - i4;
    T a13 = i2 + i6;
    T a12 = aanMultiply(i2 - i6, 362) - a13;  // sqrt(2)
    T e0 = a10 + a13, e3 = a10 - a13, e1 = a11 + a12, e2 = a11 - a12;

    T z13 = i5 + i3, z10 = i5 - i3, z11 = i1 + i7, z12 = i1 - i7;
    T o7 = z11 + z13;
    T b11 = aanMultiply(z11 - z13, 362);  // sqrt(2)
    T z5 = aanMultiply(z10 + z12, 473);   // 2 cos(pi/8)
    T b10 = aanMultiply(z12, 277) - z5;   // 2 (cos(pi/8) - cos(3pi/8))
    T b12 = aanMultiply(z10, -669) + z5;  // -2 (cos(pi/8) + cos(3pi/8))
    T o6 = b12 - o7;
    T o5 = b11 - o6;
    T o4 = b10 + o5;
    out[0] = e0 + o7;
    out[7] = e0 - o7;
    out[1] = e1 + o6;
    out[6] = e1 - o6;
    out[2] = e2 + o5;
    out[5] = e2 - o5;
    out[4] = e3 + o4;
    out[3] = e3 - o4;
}

}  // namespace

const uint8_t kJpegZigzag[64] = {
#define Z(i) kZigzagArray[i]
    Z(0),  Z(1),  Z(2),  Z(3),  Z(4),  Z(5),  Z(6),  Z(7),  Z(8),  Z(9),  Z(10), Z(11), Z(12),
    Z(13), Z(14), Z(15), Z(16), Z(17), Z(18), Z(19), Z(20), Z(21), Z(22), Z(23), Z(24), Z(25),
    Z(26), Z(27), Z(28), Z(29), Z(30), Z(31), Z(32), Z(33), Z(34), Z(35), Z(36), Z(37), Z(38),
    Z(39), Z(40), Z(41), Z(42), Z(43), Z(44), Z(45), Z(46), Z(47), Z(48), Z(49), Z(50), Z(51),
    Z(52), Z(53), Z(54), Z(55), Z(56), Z(57), Z(58), Z(59), Z(60), Z(61), Z(62), Z(63),
#undef Z
};

const uint16_t* jpegAanScales() {
    static const std::array<uint16_t, 64> table = [] {
        std::array<uint16_t, 64> t{};
        const double pi = 3.14159265358979323846;
        auto c = [&](int k) { return k == 0 ? 1.0 : std::sqrt(2.0) * std::cos(k * pi / 16.0); };
        for (int u = 0; u < 8; ++u) {
            for (int v = 0; v < 8; ++v) {
                t[u * 8 + v] = static_cast<uint16_t>(std::lround(16384.0 * c(u) * c(v)));
            }
        }
        return t;
    }();
    return table.data();
}

uint16_t jpegPrescaleQuant(int naturalPosition, int quant) {
    int64_t v = (int64_t{jpegAanScales()[naturalPosition]} * quant + 2048) >> 12;
    return static_cast<uint16_t>(v > 65535 ? 65535 : v);
}

void jpegIdctAccurate(const int16_t* in, int highest, uint8_t* out, int stride) {
    if (highest == 0) {
        uint8_t v = clampSample(((int64_t{in[0]} * 4 + 16) >> 5) + 128);
        for (int y = 0; y < 8; ++y) std::fill(out + y * stride, out + y * stride + 8, v);
        return;
    }
    // Columns first, keeping two extra fraction bits. The order of the passes decides where the
    // intermediate rounding falls; columns first is the order libjpeg's accurate IDCT takes, so
    // the samples agree with it bit for bit.
    int64_t ws[64];
    for (int c = 0; c < 8; ++c) {
        const int16_t* p = in + c;
        int64_t* w = ws + c;
        if ((p[8] | p[16] | p[24] | p[32] | p[40] | p[48] | p[56]) == 0) {
            const int64_t dc = int64_t{p[0]} * 4;
            for (int r = 0; r < 8; ++r) w[r * 8] = dc;
            continue;
        }
        int64_t o[8];
        accuratePass(p[0], p[8], p[16], p[24], p[32], p[40], p[48], p[56], o);
        for (int r = 0; r < 8; ++r) w[r * 8] = (o[r] + 1024) >> 11;
    }
    // Rows, descaled by the constants, the two fraction bits and the 1/8 of the 2-D scale.
    for (int r = 0; r < 8; ++r) {
        const int64_t* w = ws + r * 8;
        uint8_t* row = out + r * stride;
        if ((w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7]) == 0) {
            std::fill(row, row + 8, clampSample(((w[0] + 16) >> 5) + 128));
            continue;
        }
        int64_t o[8];
        accuratePass(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], o);
        for (int i = 0; i < 8; ++i) row[i] = clampSample(((o[i] + 131072) >> 18) + 128);
    }
}

// Built twice where the compiler can: for SSE4.1 (native 32-bit lane multiplies, minima and
// maxima) and for the plain x86-64 baseline; the loader picks the one the processor runs.
// Clang builds (the fuzz targets) take the baseline: its clones do not link there.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(MORVALENT_JPEG_BASELINE_ONLY)
#define MORVALENT_JPEG_CLONES __attribute__((target_clones("sse4.1", "default")))
#else
#define MORVALENT_JPEG_CLONES
#endif

MORVALENT_JPEG_CLONES void jpegIdctFast(const int16_t* in, const uint16_t* q, int highest,
                                        uint8_t* out, int stride) {
    if (highest == 0) {
        int32_t dc = saturate16(int32_t{in[0]} * int32_t{q[0]});
        uint8_t v = clampSample(((dc + 16) >> 5) + 128);
        for (int y = 0; y < 8; ++y) std::fill(out + y * stride, out + y * stride + 8, v);
        return;
    }
    // Dequantised values live in 16-bit lanes: products and pass results saturate. Both passes
    // run four lanes at a time; rows and columns past the highest coefficient hold zeros, which
    // the full pass would carry through unchanged.
    const int rows = kUsedRows[highest < 63 ? highest : 63];
    const int cols = kUsedColumns[highest < 63 ? highest : 63];
    // Column pass: ws[g][r] holds columns 4g..4g+3 of row r.
    Lanes ws[2][8];
    for (int g = 0; g < 2; ++g) {
        if (4 * g >= cols) {
            for (int r = 0; r < 8; ++r) ws[g][r] = Lanes{0, 0, 0, 0};
            continue;
        }
        Lanes d[8];
        for (int r = 0; r < 8; ++r) {
            if (r >= rows) {
                d[r] = Lanes{0, 0, 0, 0};
                continue;
            }
            const int n = r * 8 + 4 * g;
            Short4 a;
            Ushort4 b;
            std::memcpy(&a, in + n, sizeof a);
            std::memcpy(&b, q + n, sizeof b);
            d[r] = saturateLanes(__builtin_convertvector(a, Lanes) *
                                 __builtin_convertvector(b, Lanes));
        }
        if (rows == 1) {
            for (int r = 0; r < 8; ++r) ws[g][r] = d[0];
        } else {
            fastPass(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], ws[g]);
            for (int r = 0; r < 8; ++r) ws[g][r] = saturateLanes(ws[g][r]);
        }
    }
    // Row pass on four rows at a time (columns turned into lanes), descaled and clamped.
    for (int h = 0; h < 2; ++h) {
        Lanes w[8];
        for (int g = 0; g < 2; ++g) {
            transpose(ws[g][4 * h], ws[g][4 * h + 1], ws[g][4 * h + 2], ws[g][4 * h + 3],
                      w + 4 * g);
        }
        Lanes o[8];
        if (cols == 1) {
            for (int c = 0; c < 8; ++c) o[c] = w[0];
        } else {
            fastPass(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], o);
        }
        for (int c = 0; c < 8; ++c) o[c] = clampLanes(((o[c] + 16) >> 5) + 128);
        for (int g = 0; g < 2; ++g) {
            Lanes t[4];
            transpose(o[4 * g], o[4 * g + 1], o[4 * g + 2], o[4 * g + 3], t);
            for (int i = 0; i < 4; ++i) {
                Byte4 bytes = __builtin_convertvector(t[i], Byte4);
                std::memcpy(out + (4 * h + i) * stride + 4 * g, &bytes, sizeof bytes);
            }
        }
    }
}
