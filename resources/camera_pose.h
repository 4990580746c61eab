#pragma once
// A camera or light pose: where it is, what it looks at, and which way is up.

#include "math/tagged_vec4.h"

struct CameraPose {
    TaggedVec4 eye;
    TaggedVec4 centre;
    TaggedVec4 up;

    // Stores the three triples as floats with tag 1.
    void set(const double& eyeX, const double& eyeY, const double& eyeZ, const double& centreX,
             const double& centreY, const double& centreZ, const double& upX, const double& upY,
             const double& upZ);
    // Copies the three vectors, tags included.
    void setVectors(const TaggedVec4& eye, const TaggedVec4& centre, const TaggedVec4& up);
    // this = from + (to − from)·t for each vector, t narrowed to float; t outside [0, 1]
    // extrapolates, and a vector with a tag-0 operand becomes {1, 0, 0, 0}.
    void blend(const double& t, const CameraPose& from, const CameraPose& to);
};
