/*
 * Vector arithmetic on TaggedVec4 runs in double and is stored as float through fromDoubles. The
 * free functions write through out pointers, and the member operators wrap them around a local
 * result. A tag-0 operand yields kDefault, a zero vector with tag 1, so tag 0 never comes out of
 * these functions. Sum, difference and cross always give tag 1, while scaling and negation keep
 * the input tag.
 */
#include "math/tagged_vec4.h"

#include <cmath>

namespace {

constexpr TaggedVec4 kDefault{1, 0.0f, 0.0f, 0.0f};

TaggedVec4 fromDoubles(int32_t tag, double x, double y, double z) {
    return TaggedVec4{tag, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

}  // namespace

TaggedVec4* addVectors(const TaggedVec4* a, const TaggedVec4* b, TaggedVec4* out) {
    if (a->tag == 0 || b->tag == 0) {
        *out = kDefault;
        return out;
    }
    *out = fromDoubles(1, double(a->x) + double(b->x), double(a->y) + double(b->y),
                       double(a->z) + double(b->z));
    return out;
}

TaggedVec4* subtractVectors(const TaggedVec4* a, const TaggedVec4* b, TaggedVec4* out) {
    if (a->tag == 0 || b->tag == 0) {
        *out = kDefault;
        return out;
    }
    *out = fromDoubles(1, double(a->x) - double(b->x), double(a->y) - double(b->y),
                       double(a->z) - double(b->z));
    return out;
}

TaggedVec4* crossVectors(const TaggedVec4* a, const TaggedVec4* b, TaggedVec4* out) {
    if (a->tag == 0 || b->tag == 0) {
        *out = kDefault;
        return out;
    }
    // The components are copied first so out may alias a or b.
    const double ax = a->x, ay = a->y, az = a->z;
    const double bx = b->x, by = b->y, bz = b->z;
    *out = fromDoubles(1, ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx);
    return out;
}

TaggedVec4* scaleVector(const TaggedVec4* v, const float* s, TaggedVec4* out) {
    if (v->tag == 0) {
        *out = kDefault;
        return out;
    }
    // The scale factor is widened to double so the products round only once, when stored as float.
    const double k = *s;
    *out = fromDoubles(v->tag, v->x * k, v->y * k, v->z * k);
    return out;
}

TaggedVec4* negateVector(const TaggedVec4* v, TaggedVec4* out) {
    if (v->tag == 0) {
        *out = kDefault;
        return out;
    }
    *out = fromDoubles(v->tag, -double(v->x), -double(v->y), -double(v->z));
    return out;
}

TaggedVec4 TaggedVec4::operator+(const TaggedVec4& other) const {
    TaggedVec4 r;
    return *addVectors(this, &other, &r);
}

TaggedVec4 TaggedVec4::operator-(const TaggedVec4& other) const {
    TaggedVec4 r;
    return *subtractVectors(this, &other, &r);
}

TaggedVec4 TaggedVec4::cross(const TaggedVec4& other) const {
    TaggedVec4 r;
    return *crossVectors(this, &other, &r);
}

TaggedVec4 TaggedVec4::operator*(const float& s) const {
    TaggedVec4 r;
    return *scaleVector(this, &s, &r);
}

double TaggedVec4::dot(const TaggedVec4& other) const {
    if (tag == 0 || other.tag == 0) return 0.0;
    return double(x) * other.x + double(y) * other.y + double(z) * other.z;
}

TaggedVec4& TaggedVec4::normalize() {
    // Only tag 1 is normalised; a unit direction (tag 2), tag 0 or any other tag comes back
    // unchanged.
    if (tag != 1) return *this;
    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    // Written so that a NaN length takes the zero-vector branch as well.
    if (!(length >= 1e-8) || std::isinf(length)) {
        *this = TaggedVec4{2, 0.0f, 0.0f, 0.0f};
        return *this;
    }
    // Example: (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0) with tag 2.
    const double inv = 1.0 / length;
    x = static_cast<float>(x * inv);
    y = static_cast<float>(y * inv);
    z = static_cast<float>(z * inv);
    tag = 2;
    return *this;
}

void orthonormalizeFrame(const TaggedVec4* a, TaggedVec4* b, TaggedVec4* c) {
    // crossVectors always returns tag 1, so each normalize call takes effect. c = a × b is
    // perpendicular to a, and b = c × a is then perpendicular to both. The second round repeats
    // this on vectors that are already nearly perpendicular.
    crossVectors(a, b, c);
    c->normalize();
    crossVectors(c, a, b);
    b->normalize();
    crossVectors(a, b, c);
    c->normalize();
    crossVectors(c, a, b);
    b->normalize();
    crossVectors(a, b, c);
}
