/*
 * One global linear congruential state serves every draw, so each result depends on the seed and
 * on every call made since it.
 */
#include "math/random.h"

#include <cmath>

namespace {
uint32_t randomState = 1;  // as a fresh C runtime generator
}

void seedRandom(uint32_t seed) { randomState = seed; }

int nextRandom() {
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int>((randomState >> 16) & 0x7FFFu);
}

uint32_t seedFromValue(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return 0;
    // Truncates toward zero, then keeps the low 32 bits: -1.5 becomes -1, which is 0xFFFFFFFF.
    return static_cast<uint32_t>(static_cast<int64_t>(value));
}

double randomUnit() { return nextRandom() * (1.0 / 32767.0); }

TaggedVec4 randomVector() {
    const double y = 2.0 * nextRandom() / 32767.0 - 1.0;
    const double x = 2.0 * nextRandom() / 32767.0 - 1.0;
    const double z = 2.0 * nextRandom() / 32767.0 - 1.0;
    return TaggedVec4{1, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}
