#pragma once
// Deterministic randomness for generated content: a local generator (its own state, no global
// seed) and lattice noise (value and gradient noise, fractal sums), optionally tiling.

#include <cstdint>

// SplitMix64: a small generator with its own state; the same seed gives the same sequence.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    double unit();                       // [0, 1)
    double range(double lo, double hi);  // [lo, hi)
    int below(int n);                    // 0..n-1, n > 0

  private:
    uint64_t state_;
};

// A well-mixed 32-bit hash of integer coordinates and a seed.
uint32_t hashCoords(int32_t x, int32_t y, uint32_t seed);
// hashCoords as a value in [0, 1).
float hashUnit(int32_t x, int32_t y, uint32_t seed);

// Lattice noise at (x, y) in lattice units. With period > 0 the lattice wraps every `period`
// cells on both axes, so a texture sampled over whole periods tiles seamlessly.
float valueNoise(float x, float y, uint32_t seed, int period = 0);   // 0..1
float perlinNoise(float x, float y, uint32_t seed, int period = 0);  // about -1..1

// Fractal sum of `octaves` layers of noise, each at twice the frequency and `gain` times the
// amplitude of the one before, normalised to the range of one layer.
float fbmValue(float x, float y, uint32_t seed, int octaves, float gain = 0.5f, int period = 0);
float fbmPerlin(float x, float y, uint32_t seed, int octaves, float gain = 0.5f, int period = 0);

// Value noise in three dimensions (0..1), and its fractal sum; for content sampled by direction
// (sky cube faces), so that neighbouring faces meet without a seam.
float valueNoise3(float x, float y, float z, uint32_t seed);
float fbmValue3(float x, float y, float z, uint32_t seed, int octaves, float gain = 0.5f);
