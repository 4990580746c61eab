/*
 * Deterministic random sources for procedural textures: a seeded generator for sequences, a
 * stateless hash of integer lattice coordinates, and value and gradient noise interpolated between
 * hashed lattice corners. The 2D noises can wrap their lattice with a period so they tile. fbm
 * sums octaves of either kind at doubling frequency. The 3D value noise folds z into the seed
 * before hashing. The hash and noise functions keep no state, so equal arguments give equal
 * results.
 */
#include "tools/assetgen/noise.h"

#include <cmath>

uint64_t Rng::next() {
    // Each call advances the state by a fixed step, then scrambles it with shift-xor and multiply
    // rounds. Equal starting states yield equal sequences.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::unit() {
    // The top 53 bits divided by 2^53 give a value in [0, 1), never 1.
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}

double Rng::range(double lo, double hi) {
    // Uniform in [lo, hi), since unit never reaches 1.
    return lo + (hi - lo) * unit();
}

int Rng::below(int n) {
    // Returns 0 for n ≤ 0; otherwise a value in 0 … n − 1 by modulo.
    return n <= 0 ? 0 : int(next() % uint64_t(n));
}

uint32_t hashCoords(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    h ^= uint32_t(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= uint32_t(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float hashUnit(int32_t x, int32_t y, uint32_t seed) {
    // The top 24 bits scaled by 2^−24 give a value in [0, 1).
    return float(hashCoords(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

// A period of 0 or less means no wrapping. Negative inputs are brought into range, so wrap(−1, 4)
// is 3.
static int wrap(int v, int period) {
    if (period <= 0) return v;
    const int m = v % period;
    return m < 0 ? m + period : m;
}

// This is 6t⁵ − 15t⁴ + 10t³: 0 at 0, 1 at 1, 0.5 at 0.5, with flat slope and curvature at both
// ends, so cells join smoothly.
static float fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float valueNoise(float x, float y, uint32_t seed, int period) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const float tx = fade(x - fx), ty = fade(y - fy);
    // Wrapping the corner indices makes the noise repeat every period units. For example, with
    // period 4, x = 3.5 blends lattice columns 3 and 0.
    const int x0 = wrap(ix, period), x1 = wrap(ix + 1, period);
    const int y0 = wrap(iy, period), y1 = wrap(iy + 1, period);
    const float a = hashUnit(x0, y0, seed), b = hashUnit(x1, y0, seed);
    const float c = hashUnit(x0, y1, seed), d = hashUnit(x1, y1, seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// All eight choices have length √2: the four diagonals (±1, ±1) and the axes scaled by 1.41421356.
static float gradientDot(int gx, int gy, float dx, float dy, uint32_t seed) {
    // Eight unit-ish directions picked by the hash.
    switch (hashCoords(gx, gy, seed) & 7u) {
        case 0:
            return dx + dy;
        case 1:
            return dx - dy;
        case 2:
            return -dx + dy;
        case 3:
            return -dx - dy;
        case 4:
            return 1.41421356f * dx;
        case 5:
            return -1.41421356f * dx;
        case 6:
            return 1.41421356f * dy;
        default:
            return -1.41421356f * dy;
    }
}

float perlinNoise(float x, float y, uint32_t seed, int period) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const float dx = x - fx, dy = y - fy;
    const int x0 = wrap(ix, period), x1 = wrap(ix + 1, period);
    const int y0 = wrap(iy, period), y1 = wrap(iy + 1, period);
    // Each corner's gradient is dotted with the offset from that corner, so the noise is 0 at
    // every lattice point.
    const float a = gradientDot(x0, y0, dx, dy, seed);
    const float b = gradientDot(x1, y0, dx - 1.0f, dy, seed);
    const float c = gradientDot(x0, y1, dx, dy - 1.0f, seed);
    const float d = gradientDot(x1, y1, dx - 1.0f, dy - 1.0f, seed);
    const float tx = fade(dx), ty = fade(dy);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    // The sum is scaled by about 1/√2 to offset the √2-long gradients.
    return (top + (bottom - top) * ty) * 0.7071f;
}

template <typename Noise>
static float fbm(Noise noise, float x, float y, uint32_t seed, int octaves, float gain,
                 int period) {
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        // Octave o uses seed + 1013·o, so octaves are not copies of one another.
        sum += amplitude * noise(x, y, seed + uint32_t(o) * 1013u, period);
        norm += amplitude;
        amplitude *= gain;
        x *= 2.0f;
        y *= 2.0f;
        // Coordinates and period double together, so the tile still repeats over the same stretch
        // of the original coordinates.
        if (period > 0) period *= 2;
    }
    // Dividing by the total amplitude keeps the result in the noise's own range. For example, gain
    // 0.5 over 3 octaves weights them 1, 0.5 and 0.25 out of 1.75. Zero octaves give 0.
    return norm > 0.0f ? sum / norm : 0.0f;
}

float fbmValue(float x, float y, uint32_t seed, int octaves, float gain, int period) {
    return fbm(valueNoise, x, y, seed, octaves, gain, period);
}

float fbmPerlin(float x, float y, uint32_t seed, int octaves, float gain, int period) {
    return fbm(perlinNoise, x, y, seed, octaves, gain, period);
}

// z is hashed into a per-layer seed and then passed to the 2D hash, so each integer z layer gets
// its own lattice.
static float hashUnit3(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    return hashUnit(x, y, hashCoords(z, 0x2545F491, seed));
}

float valueNoise3(float x, float y, float z, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int ix = int(fx), iy = int(fy), iz = int(fz);
    const float tx = fade(x - fx), ty = fade(y - fy), tz = fade(z - fz);
    float layer[2];
    // The layers at iz and iz + 1 are each blended bilinearly, then mixed by the faded z fraction.
    // There is no period, so this noise does not tile.
    for (int k = 0; k < 2; ++k) {
        const float a = hashUnit3(ix, iy, iz + k, seed), b = hashUnit3(ix + 1, iy, iz + k, seed);
        const float c = hashUnit3(ix, iy + 1, iz + k, seed);
        const float d = hashUnit3(ix + 1, iy + 1, iz + k, seed);
        const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
        layer[k] = top + (bottom - top) * ty;
    }
    return layer[0] + (layer[1] - layer[0]) * tz;
}

// The same octave sum as fbm, with z doubling alongside x and y and no tiling period.
float fbmValue3(float x, float y, float z, uint32_t seed, int octaves, float gain) {
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * valueNoise3(x, y, z, seed + uint32_t(o) * 1013u);
        norm += amplitude;
        amplitude *= gain;
        x *= 2.0f;
        y *= 2.0f;
        z *= 2.0f;
    }
    return norm > 0.0f ? sum / norm : 0.0f;
}
