#pragma once
// The program's own pseudo-random generator. Generated content (star fields, random walks,
// jitter) is part of the design: scenes seed it with fixed seeds and draw a fixed number of
// values in a fixed order, so the sequence must be exactly this linear congruential one.

#include <cstdint>

#include "math/tagged_vec4.h"

// state = state · 214013 + 2531011 (mod 2^32); each draw yields (state >> 16) & 0x7FFF.
inline constexpr int kRandomMax = 32767;

void seedRandom(uint32_t seed);
int nextRandom();  // 0..32767

// The seed for a value the program computes (a time scaled up): the value truncated toward zero
// through a 64-bit integer, wrapped to its low 32 bits; 0 for a value that is not finite or does
// not fit 64 bits, whose conversion would be undefined.
uint32_t seedFromValue(double value);

// nextRandom() / 32767, in [0, 1].
double randomUnit();
// {1, x, y, z}, each 2·r/32767 − 1; the first draw becomes y, the second x, the third z.
TaggedVec4 randomVector();
