/*
 * Matrix4d operations work on a row-major array of 16 doubles and return results through out
 * pointers, so calls can be chained. Rotation, inversion and vector transforms read or write only
 * the upper-left 3x3; transformPoint also reads elements 3, 7 and 11. Vector results are rounded
 * to float and tagged 1.
 */
#include "math/matrix4d.h"

#include <cmath>

Matrix4d* Matrix4d::setIdentity() {
    // Indices 0, 5, 10 and 15 are the diagonal, the only ones in 0..15 divisible by 5.
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
    return this;
}

Matrix4d* Matrix4d::set(double m0, double m1, double m2, double m3, double m4, double m5,
                        double m6, double m7, double m8, double m9, double m10, double m11,
                        double m12, double m13, double m14, double m15) {
    const double v[16] = {m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15};
    for (int i = 0; i < 16; ++i) m[i] = v[i];
    return this;
}

Matrix4d* Matrix4d::setEulerRotation(double a, double b, double c) {
    const double ca = std::cos(a), sa = std::sin(a);
    const double cb = std::cos(b), sb = std::sin(b);
    const double cc = std::cos(c), sc = std::sin(c);
    // With a = b = c = 0 every cosine is 1 and every sine 0, so the 3x3 becomes the identity.
    m[0] = cc * cb;
    m[1] = -sc * cb;
    m[2] = sb;
    m[4] = cc * sb * sa + sc * ca;
    m[5] = cc * ca - sc * sb * sa;
    m[6] = -cb * sa;
    m[8] = sc * sa - cc * sb * ca;
    m[9] = sc * sb * ca + cc * sa;
    m[10] = cb * ca;
    return this;
}

Matrix4d* Matrix4d::transpose() {
    // Copying first is needed: writing in place would overwrite elements still to be read for
    // their mirrored position.
    const Matrix4d copy = *this;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[4 * r + c] = copy.m[4 * c + r];
    return this;
}

TaggedVec4* Matrix4d::rotate(TaggedVec4* out, const TaggedVec4* v) const {
    TaggedVec4 r;
    // Built in a local and then copied, so out may be the same object as v.
    rotateVector(this, v, &r);
    *out = r;
    return out;
}

Matrix4d* scaleMatrix(const Matrix4d* m, const double* s, Matrix4d* out) {
    const double k = *s;
    for (int i = 0; i < 16; ++i) out->m[i] = m->m[i] * k;
    return out;
}

Matrix4d* invert3x3(const Matrix4d* mat, Matrix4d* out) {
    const double* m = mat->m;
    const double det = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[1] * (m[4] * m[10] - m[8] * m[6]) +
                       m[2] * (m[9] * m[4] - m[8] * m[5]);
    // Written so that a NaN determinant also gives the identity.
    if (!(std::fabs(det) >= 1e-8) || !std::isfinite(det)) {
        out->setIdentity();
        return out;
    }
    // Read everything first: out may be the input.
    const double a0 = m[5] * m[10] - m[9] * m[6];
    const double a1 = m[9] * m[2] - m[1] * m[10];
    const double a2 = m[1] * m[6] - m[2] * m[5];
    const double a4 = m[8] * m[6] - m[4] * m[10];
    const double a5 = m[0] * m[10] - m[8] * m[2];
    const double a6 = m[4] * m[2] - m[0] * m[6];
    const double a8 = m[9] * m[4] - m[8] * m[5];
    const double a9 = m[8] * m[1] - m[9] * m[0];
    const double a10 = m[5] * m[0] - m[4] * m[1];
    // Only the 3x3 is written; any other elements of out keep their old values, and the scale
    // below multiplies them by 1/det as well.
    out->m[0] = a0;
    out->m[1] = a1;
    out->m[2] = a2;
    out->m[4] = a4;
    out->m[5] = a5;
    out->m[6] = a6;
    out->m[8] = a8;
    out->m[9] = a9;
    out->m[10] = a10;
    const double inv = 1.0 / det;
    // Example: diag(2, 4, 5) has det 40; the adjugate diag(20, 10, 8) times 1/40 gives diag(0.5,
    // 0.25, 0.2).
    return scaleMatrix(out, &inv, out);
}

TaggedVec4* rotateVector(const Matrix4d* mat, const TaggedVec4* v, TaggedVec4* out) {
    const double* m = mat->m;
    // The components are read before out is written, so out may be v.
    const double x = v->x, y = v->y, z = v->z;
    *out = TaggedVec4{1, static_cast<float>(m[0] * x + m[1] * y + m[2] * z),
                      static_cast<float>(m[4] * x + m[5] * y + m[6] * z),
                      static_cast<float>(m[8] * x + m[9] * y + m[10] * z)};
    return out;
}

TaggedVec4* transformPoint(const Matrix4d* mat, const TaggedVec4* v, TaggedVec4* out) {
    const double* m = mat->m;
    // Example: the identity with m[3] = 5 maps (1, 2, 3) to (6, 2, 3).
    const double x = v->x, y = v->y, z = v->z;
    *out = TaggedVec4{1, static_cast<float>(m[0] * x + m[1] * y + m[2] * z + m[3]),
                      static_cast<float>(m[4] * x + m[5] * y + m[6] * z + m[7]),
                      static_cast<float>(m[8] * x + m[9] * y + m[10] * z + m[11])};
    return out;
}

void rotateByEulerAngles(TaggedVec4* v, const double* a, const double* b, const double* c) {
    Matrix4d rotation;
    // setEulerRotation writes only the 3x3, so the identity fills the elements it leaves alone.
    rotation.setIdentity();
    rotation.setEulerRotation(*a, *b, *c);
    TaggedVec4 r;
    rotateVector(&rotation, v, &r);
    *v = r;
}
