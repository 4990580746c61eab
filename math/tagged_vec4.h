#pragma once
// A tagged single-precision 3-vector: the vector type of the whole program.

#include <cstdint>

// tag: 0 = no value, 1 = a vector, 2 = a unit direction. Arithmetic runs in double on the float
// components and each result is rounded to float when stored.
struct TaggedVec4 {
    int32_t tag = 1;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    TaggedVec4 operator+(const TaggedVec4& other) const;
    TaggedVec4 operator-(const TaggedVec4& other) const;
    TaggedVec4 cross(const TaggedVec4& other) const;
    TaggedVec4 operator*(const float& s) const;
    // x·x' + y·y' + z·z' in double; 0 when either operand has tag 0.
    double dot(const TaggedVec4& other) const;
    // Tag-1 vectors become unit length with tag 2; a (near-)zero or non-finite vector becomes
    // {2, 0, 0, 0}. Vectors of any other tag are left as they are.
    TaggedVec4& normalize();
};
static_assert(sizeof(TaggedVec4) == 16);

// Makes a tag-1 vector.
constexpr TaggedVec4 makeVec(float x, float y, float z) { return TaggedVec4{1, x, y, z}; }

// Each writes *out and returns out. With an operand of tag 0 the result is {1, 0, 0, 0}.
TaggedVec4* addVectors(const TaggedVec4* a, const TaggedVec4* b, TaggedVec4* out);
TaggedVec4* subtractVectors(const TaggedVec4* a, const TaggedVec4* b, TaggedVec4* out);
TaggedVec4* crossVectors(const TaggedVec4* a, const TaggedVec4* b, TaggedVec4* out);
// v·s; the result keeps v's tag (a scaled unit vector stays tag 2).
TaggedVec4* scaleVector(const TaggedVec4* v, const float* s, TaggedVec4* out);
TaggedVec4* negateVector(const TaggedVec4* v, TaggedVec4* out);

// Builds an orthonormal frame around the leading axis a (never changed): b and c are made unit
// and perpendicular to a and each other; the final c = a × b keeps the length of a.
void orthonormalizeFrame(const TaggedVec4* a, TaggedVec4* b, TaggedVec4* c);
