#pragma once
// The generator the scenes seed their content from, written out independently as the tests'
// reference: state · 214013 + 2531011 mod 2^32, each draw the bits 16..30, as a unit value
// r · (1/32767).

#include <cstdint>

struct ReferenceLcg {
    uint32_t state;
    explicit ReferenceLcg(uint32_t seed) : state(seed) {}
    int next() {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7FFFu);
    }
    double unit() { return double(next()) * (1.0 / 32767.0); }
};
