#pragma once
// A camera or light pose: where it is, what it looks at, and which way is up.

#include "toolkit/math/tagged_vec4.h"

struct CameraPose {
    TaggedVec4 eye;
    TaggedVec4 centre;
    TaggedVec4 up;
};
