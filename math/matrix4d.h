#pragma once
// A row-major 4x4 double matrix with the few operations the demo needs.

#include "math/tagged_vec4.h"

// Element (r, c) at index 4r + c; the translation is in elements 3, 7 and 11.
// Operations that write only the upper-left 3x3 leave the other seven elements as they were.
struct Matrix4d {
    double m[16] = {};

    Matrix4d* setIdentity();
    Matrix4d* set(double m0, double m1, double m2, double m3, double m4, double m5, double m6,
                  double m7, double m8, double m9, double m10, double m11, double m12, double m13,
                  double m14, double m15);
    // Upper-left 3x3 = Rx(a)·Ry(b)·Rz(c), angles in radians.
    Matrix4d* setEulerRotation(double a, double b, double c);
    Matrix4d* transpose();
    // out = upper-left 3x3 of this matrix times v; returns out.
    TaggedVec4* rotate(TaggedVec4* out, const TaggedVec4* v) const;
};

// out[i] = m[i]·s for all 16 elements (out may be m); returns out.
Matrix4d* scaleMatrix(const Matrix4d* m, const double* s, Matrix4d* out);
// Inverse of the upper-left 3x3. A determinant below 1e-8 in magnitude (or not finite) gives the
// 4x4 identity. Otherwise the adjugate goes into out's 3x3 and all 16 elements of out are then
// scaled by 1/det, so a caller presets out to the identity; only the 3x3 is meant to be used.
Matrix4d* invert3x3(const Matrix4d* m, Matrix4d* out);
// out = upper-left 3x3 times (x, y, z); tag 1 whatever v's tag.
TaggedVec4* rotateVector(const Matrix4d* m, const TaggedVec4* v, TaggedVec4* out);
// out = 3x3 times (x, y, z) plus the translation (m[3], m[7], m[11]); tag 1.
TaggedVec4* transformPoint(const Matrix4d* m, const TaggedVec4* v, TaggedVec4* out);
// Rotates v in place by Rx(a)·Ry(b)·Rz(c); the result has tag 1.
void rotateByEulerAngles(TaggedVec4* v, const double* a, const double* b, const double* c);
