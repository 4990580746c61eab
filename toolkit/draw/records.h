#pragma once
// Small records that scenes keep in arrays.

#include <cstdint>

#include "math/tagged_vec4.h"

struct DoubleBlock {
    double values[10] = {};
    int32_t count = 0;
};

struct VectorTriple {
    TaggedVec4 vectors[3];  // each {1, 0, 0, 0}
};
