/*
 * Tests TaggedVec4 arithmetic and Matrix4d transforms, where a vector's tag travels with its
 * components. A tag-0 operand turns addition, subtraction and cross products into the tag-1 zero
 * vector. normalize gives tag 2 and leaves tags 0 and 2 as they are. The matrix tests compare the
 * combined Euler rotation with its per-axis factors and check the 3x3 inverse and its identity
 * fallback. They also check that rotate and transform give tag 1 for input tags 0, 1 and 2.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "math/matrix4d.h"
#include "math/tagged_vec4.h"

namespace {

// The components are non-zero, so a zero result shows that they were dropped, not used.
constexpr TaggedVec4 kInvalid{0, 5.0f, 6.0f, 7.0f};
constexpr TaggedVec4 kDefault{1, 0.0f, 0.0f, 0.0f};

void expectVec(const TaggedVec4& v, int tag, float x, float y, float z) {
    EXPECT_EQ(v.tag, tag);
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST(TaggedVec4, FreshVectorIsTagOneZero) { expectVec(TaggedVec4{}, 1, 0, 0, 0); }

TEST(TaggedVec4, BinaryOperationsWithInvalidOperandGiveDefault) {
    const TaggedVec4 a{1, 1.0f, 2.0f, 3.0f};
    using Op = TaggedVec4* (*)(const TaggedVec4*, const TaggedVec4*, TaggedVec4*);
    // The three functions share one signature and each returns its output pointer.
    for (Op op : {Op(addVectors), Op(subtractVectors), Op(crossVectors)}) {
        TaggedVec4 out{2, 9.0f, 9.0f, 9.0f};
        EXPECT_EQ(op(&a, &kInvalid, &out), &out);
        expectVec(out, kDefault.tag, 0, 0, 0);
        op(&kInvalid, &a, &out);
        expectVec(out, kDefault.tag, 0, 0, 0);
    }
}

TEST(TaggedVec4, ArithmeticAndRightHandedCross) {
    const TaggedVec4 a{2, 1.0f, 0.0f, 0.0f};
    const TaggedVec4 b{1, 0.0f, 1.0f, 0.0f};
    // a has tag 2 and b has tag 1, yet each result has tag 1.
    expectVec(a + b, 1, 1, 1, 0);
    expectVec(a - b, 1, 1, -1, 0);
    // x cross y gives +z, and swapping the operands gives -z.
    expectVec(a.cross(b), 1, 0, 0, 1);
    expectVec(b.cross(a), 1, 0, 0, -1);
    // 1*4 + 2*5 + 3*6 = 32.
    EXPECT_DOUBLE_EQ((TaggedVec4{1, 1, 2, 3}).dot(TaggedVec4{1, 4, 5, 6}), 32.0);
}

TEST(TaggedVec4, ResultsAreRoundedToFloat) {
    // 0.1f + 0.2f in double, rounded once to float.
    const TaggedVec4 a{1, 0.1f, 0.0f, 0.0f}, b{1, 0.2f, 0.0f, 0.0f};
    // The sum is formed in double and rounded to float only once.
    EXPECT_EQ((a + b).x, static_cast<float>(double(0.1f) + double(0.2f)));
}

TEST(TaggedVec4, ScaleAndNegateKeepTag) {
    const TaggedVec4 unit{2, 0.0f, 1.0f, 0.0f};
    expectVec(unit * 3.0f, 2, 0, 3, 0);
    // Scaling keeps tag 2 on a valid vector, but a tag-0 vector becomes the tag-1 zero.
    expectVec(kInvalid * 3.0f, 1, 0, 0, 0);
    TaggedVec4 out;
    expectVec(*negateVector(&unit, &out), 2, 0, -1, 0);
    expectVec(*negateVector(&kInvalid, &out), 1, 0, 0, 0);
}

TEST(TaggedVec4, DotWithInvalidOperandIsZero) {
    EXPECT_EQ((TaggedVec4{1, 1, 1, 1}).dot(kInvalid), 0.0);
    EXPECT_EQ(kInvalid.dot(TaggedVec4{1, 1, 1, 1}), 0.0);
}

TEST(TaggedVec4, Normalize) {
    struct Case {
        TaggedVec4 in;
        TaggedVec4 expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). A length under 1e-8, a NaN or an infinity
    // gives the zero vector with tag 2.
    const Case cases[] = {
        {{1, 0, 0, 0}, {2, 0, 0, 0}},        // zero vector: a zero "unit" vector
        {{1, 3, 0, 4}, {2, 0.6f, 0, 0.8f}},  // ordinary
        {{2, 3, 0, 0}, {2, 3, 0, 0}},        // already unit-tagged: unchanged
        {{0, 3, 0, 0}, {0, 3, 0, 0}},        // invalid: unchanged
        {{1, 1e-9f, 0, 0}, {2, 0, 0, 0}},    // below 1e-8
        {{1, nan, 1, 0}, {2, 0, 0, 0}},      // not a number: the default
        {{1, inf, 1, 0}, {2, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TaggedVec4 v = c.in;
        v.normalize();
        expectVec(v, c.expected.tag, c.expected.x, c.expected.y, c.expected.z);
    }
}

TEST(TaggedVec4, OrthonormalizeFrame) {
    const TaggedVec4 a{1, 0.0f, 0.0f, 2.0f};
    TaggedVec4 b{1, 1.0f, 1.0f, 0.5f};
    TaggedVec4 c;
    // a stays as it is. b becomes a unit vector perpendicular to a, with tag 2. c = a × b, so its
    // length is |a| = 2.
    orthonormalizeFrame(&a, &b, &c);
    expectVec(a, 1, 0, 0, 2);  // the leading axis is never touched
    EXPECT_EQ(b.tag, 2);
    EXPECT_NEAR(std::sqrt(b.dot(b)), 1.0, 1e-6);
    EXPECT_NEAR(b.dot(a), 0.0, 1e-6);
    EXPECT_NEAR(std::sqrt(c.dot(c)), 2.0, 1e-6);  // final c = a × b keeps |a|
    EXPECT_NEAR(c.dot(b), 0.0, 1e-6);
}

// Values fill m[0], m[1] and so on in order; elements past the list keep their defaults.
Matrix4d matrixOf(std::initializer_list<double> values) {
    Matrix4d m;
    int i = 0;
    for (double v : values) m.m[i++] = v;
    return m;
}

TEST(Matrix4d, EulerRotationMatchesAxisProducts) {
    // Rx(a)·Ry(b)·Rz(c) applied to a vector equals applying Rz, then Ry, then Rx.
    const double a = 0.3, b = -0.7, c = 1.1;
    Matrix4d all, rx, ry, rz;
    all.setIdentity()->setEulerRotation(a, b, c);
    rx.setIdentity()->setEulerRotation(a, 0, 0);
    ry.setIdentity()->setEulerRotation(0, b, 0);
    rz.setIdentity()->setEulerRotation(0, 0, c);
    const TaggedVec4 v{1, 0.2f, -1.5f, 0.9f};
    TaggedVec4 direct, step;
    // "direct" uses the combined matrix, and "step" applies Rz, then Ry, then Rx.
    rotateVector(&all, &v, &direct);
    rotateVector(&rz, &v, &step);
    rotateVector(&ry, &step, &step);
    rotateVector(&rx, &step, &step);
    EXPECT_NEAR(direct.x, step.x, 1e-5);
    EXPECT_NEAR(direct.y, step.y, 1e-5);
    EXPECT_NEAR(direct.z, step.z, 1e-5);
    // Rx by 90 degrees takes +y to +z.
    Matrix4d quarter;
    quarter.setIdentity()->setEulerRotation(M_PI / 2, 0, 0);
    const TaggedVec4 y{1, 0, 1, 0};
    TaggedVec4 r;
    rotateVector(&quarter, &y, &r);
    EXPECT_NEAR(r.z, 1.0, 1e-7);
    EXPECT_NEAR(r.y, 0.0, 1e-7);
}

TEST(Matrix4d, EulerRotationLeavesOuterElements) {
    Matrix4d m;
    for (double& e : m.m) e = 7.0;
    m.setEulerRotation(0.1, 0.2, 0.3);
    // Only the upper-left 3 x 3 elements (0-2, 4-6, 8-10) are written.
    for (int i : {3, 7, 11, 12, 13, 14, 15}) EXPECT_EQ(m.m[i], 7.0) << i;
}

TEST(Matrix4d, TransposeAndScale) {
    Matrix4d m = matrixOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    m.transpose();
    // After the transpose, element 1 holds the old element 4, element 3 the old 12 and element 14
    // the old 11.
    EXPECT_EQ(m.m[1], 4.0);
    EXPECT_EQ(m.m[3], 12.0);
    EXPECT_EQ(m.m[14], 11.0);
    const double two = 2.0;
    scaleMatrix(&m, &two, &m);
    // scaleMatrix scales all 16 elements, so element 15 goes from 15 to 30.
    EXPECT_EQ(m.m[15], 30.0);
}

TEST(Matrix4d, Invert3x3) {
    // A 3x3 of determinant 2: out preset to identity ends with element 15 at 1/det.
    const Matrix4d m = matrixOf({2, 0, 0, 9, 0, 1, 0, 9, 0, 0, 1, 9, 0, 0, 0, 1});
    Matrix4d out;
    out.setIdentity();
    invert3x3(&m, &out);
    EXPECT_DOUBLE_EQ(out.m[0], 0.5);
    EXPECT_DOUBLE_EQ(out.m[5], 1.0);
    EXPECT_DOUBLE_EQ(out.m[10], 1.0);
    EXPECT_DOUBLE_EQ(out.m[15], 0.5);
    // The 9s in element 3 do not carry into the inverse.
    EXPECT_DOUBLE_EQ(out.m[3], 0.0);

    // A general matrix times its inverse gives the identity.
    Matrix4d r;
    r.setIdentity()->setEulerRotation(0.4, 0.5, 0.6);
    const double s = 3.0;
    // The matrix is a rotation scaled by 3, so the inverse has to undo both the scale and the
    // rotation.
    scaleMatrix(&r, &s, &r);
    Matrix4d inv;
    inv.setIdentity();
    invert3x3(&r, &inv);
    const TaggedVec4 v{1, 1.0f, -2.0f, 0.5f};
    TaggedVec4 w;
    rotateVector(&r, &v, &w);
    rotateVector(&inv, &w, &w);
    EXPECT_NEAR(w.x, 1.0, 1e-5);
    EXPECT_NEAR(w.y, -2.0, 1e-5);
    EXPECT_NEAR(w.z, 0.5, 1e-5);
}

TEST(Matrix4d, Invert3x3FallsBackToIdentity) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double d : {1e-9, 0.0, -1e-9, nan}) {
        const Matrix4d m = matrixOf({d, 0, 0, 5, 0, 1, 0, 5, 0, 0, 1, 5, 3, 3, 3, 3});
        Matrix4d out = matrixOf({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
        invert3x3(&m, &out);
        // Determinants of 1e-9, 0, -1e-9 and NaN all replace every element of out with the
        // identity, overwriting the 9s.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(out.m[i], i % 5 == 0 ? 1.0 : 0.0) << d << " " << i;
    }
}

TEST(Matrix4d, RotateAndTransformAlwaysGiveTagOne) {
    // The upper 3 x 3 takes +x to +y. Elements 3, 7 and 11 hold the translation (10, 20, 30).
    // rotate ignores the translation and transformPoint adds it, so (1, 0, 0) becomes (0, 1, 0) or
    // (10, 21, 30).
    Matrix4d m = matrixOf({0, -1, 0, 10, 1, 0, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1});
    for (int tag : {0, 1, 2}) {
        const TaggedVec4 v{tag, 1.0f, 0.0f, 0.0f};
        TaggedVec4 r, t, viaMember;
        rotateVector(&m, &v, &r);
        transformPoint(&m, &v, &t);
        m.rotate(&viaMember, &v);
        expectVec(r, 1, 0, 1, 0);
        expectVec(viaMember, 1, 0, 1, 0);
        expectVec(t, 1, 10, 21, 30);
    }
}

TEST(Matrix4d, RotateByEulerAnglesInPlace) {
    TaggedVec4 v{2, 1.0f, 0.0f, 0.0f};
    const double a = 0.0, b = 0.0, c = M_PI / 2;
    // The vector is rotated in place and its tag becomes 1, even though it started at 2.
    rotateByEulerAngles(&v, &a, &b, &c);
    EXPECT_EQ(v.tag, 1);
    EXPECT_NEAR(v.x, 0.0, 1e-7);
    EXPECT_NEAR(v.y, 1.0, 1e-7);  // Rz takes +x to +y
}

}  // namespace
