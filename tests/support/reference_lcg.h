#pragma once
// The program's pseudo-random generator written out independently, for tests that check what
// a seeded block draws: state · 214013 + 2531011 mod 2^32, each draw the bits 16..30, as a unit
// value r · (1/32767).

#include <cstdint>

struct ReferenceLcg {
    uint32_t state;
    explicit ReferenceLcg(uint32_t seed) : state(seed) {}
    double unit() {
        state = state * 214013u + 2531011u;
        return double((state >> 16) & 0x7FFFu) * (1.0 / 32767.0);
    }
};
