#pragma once
// The transform the mesh drawing applies to an object before its own key-framed transform.

#include <cstdint>

#include "math/tagged_vec4.h"

struct ObjectTransform {
    TaggedVec4 position{1, 0.0f, 0.0f, 0.0f};
    double angle = 0.0;  // degrees, about `axis`
    TaggedVec4 axis{1, 0.0f, 0.0f, 0.0f};
    TaggedVec4 scale{1, 1.0f, 1.0f, 1.0f};
    // A basis for the texture matrix, used when `flag` is set: the x, then z, then y axis.
    TaggedVec4 firstAxis{1, 1.0f, 0.0f, 0.0f};
    TaggedVec4 secondAxis{1, 0.0f, 0.0f, 1.0f};
    TaggedVec4 thirdAxis{1, 0.0f, 1.0f, 0.0f};
    int32_t flag = 0;
};
