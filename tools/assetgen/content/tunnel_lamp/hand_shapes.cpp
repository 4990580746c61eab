#include "tools/assetgen/content/tunnel_lamp/hand_shapes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

Point2 add(Point2 a, Point2 b) {
    return {a.x + b.x, a.y + b.y};
}
Point2 scaled(Point2 a, float s) {
    return {a.x * s, a.y * s};
}
Point2 direction(float angle) {  // angle from +y, turning toward +x
    return {std::sin(angle), std::cos(angle)};
}
Point2 leftOf(Point2 d) {
    return {-d.y, d.x};
}

// A finger or thumb: its centreline from the base through each joint to the tip.
Outline digitLine(Point2 base, float angle, const float* lengths, int joints, float curl,
                  float bend) {
    Outline line{base};
    Point2 p = base;
    float a = angle;
    for (int k = 0; k < joints; ++k) {
        // A joint bent toward the viewer foreshortens the bone; a little of it turns sideways.
        const float fold = curl * (0.9f + 0.25f * k);
        p = add(p, scaled(direction(a), lengths[k] * std::cos(std::min(fold, 1.5f))));
        line.push_back(p);
        a += bend * fold;
    }
    return line;
}

// The two sides of a centreline, `halfWidth` to its left and right, narrowing by `taper` (a share
// of the width) toward its end.
void sidesOf(const Outline& line, float halfWidth, float taper, Outline* left, Outline* right) {
    for (size_t i = 0; i < line.size(); ++i) {
        const Point2 prev = line[i == 0 ? 0 : i - 1];
        const Point2 next = line[std::min(i + 1, line.size() - 1)];
        Point2 d{next.x - prev.x, next.y - prev.y};
        const float len = std::max(std::hypot(d.x, d.y), 1e-5f);
        d = scaled(d, 1.0f / len);
        const float h = halfWidth * (1.0f - taper * float(i) / float(line.size()));
        left->push_back(add(line[i], scaled(leftOf(d), h)));
        right->push_back(add(line[i], scaled(leftOf(d), -h)));
    }
}

// The digit's filled outline: both sides of the centreline and a round tip, open at the base.
Outline digitSides(const Outline& line, float width) {
    const float h = width * 0.5f;
    Outline right, left;
    sidesOf(line, h, 0.12f, &left, &right);
    Outline out = right;
    // The tip: a half circle from the right side round to the left.
    const Point2 tip = line.back();
    const Point2 last = line[line.size() - 2];
    const float heading = std::atan2(tip.x - last.x, tip.y - last.y);
    const float r = h * (1.0f - 0.12f);
    for (int k = 1; k < 8; ++k) {
        const float a = heading + kPi / 2.0f - kPi * float(k) / 8.0f;
        out.push_back(add(tip, scaled(direction(a), r)));
    }
    for (auto it = left.rbegin(); it != left.rend(); ++it) out.push_back(*it);
    return out;
}

Outline ellipseArc(Point2 centre, float rx, float ry, float from, float to, int steps) {
    Outline out;
    for (int k = 0; k <= steps; ++k) {
        const float a = from + (to - from) * float(k) / float(steps);
        out.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
    return out;
}

}  // namespace

HandOutlines handOutlines(const HandPose& pose) {
    HandOutlines hand;
    const float curl = 1.35f * (1.0f - pose.open);

    // The forearm and the palm.
    hand.fills.push_back({{-0.3f, -1.05f}, {0.3f, -1.05f}, {0.37f, -0.45f}, {-0.37f, -0.45f}});
    Outline palm = {{-0.4f, -0.55f}, {0.4f, -0.55f}, {0.47f, -0.3f}, {0.48f, 0.05f},
                    {0.44f, 0.32f},  {0.3f, 0.43f},  {0.1f, 0.46f},  {-0.1f, 0.46f},
                    {-0.3f, 0.42f},  {-0.44f, 0.3f}, {-0.5f, 0.0f},  {-0.47f, -0.32f}};
    hand.fills.push_back(palm);
    hand.strokes.push_back(
        {{-0.3f, -1.05f}, {-0.37f, -0.45f}, {-0.47f, -0.32f}, {-0.5f, 0.0f}, {-0.45f, 0.22f}});
    hand.strokes.push_back(
        {{0.3f, -1.05f}, {0.37f, -0.45f}, {0.47f, -0.3f}, {0.48f, 0.05f}, {0.45f, 0.28f}});
    // Two creases across the palm.
    hand.strokes.push_back(ellipseArc({0.05f, -0.55f}, 0.32f, 0.55f, 2.0f, 1.25f, 6));
    hand.strokes.push_back(ellipseArc({0.1f, 0.55f}, 0.38f, 0.4f, -2.3f, -1.2f, 6));

    // The fingers, index to little, fanning out as the hand opens.
    struct Finger {
        float x, y, angle, length, width;
    };
    const Finger fingers[4] = {{-0.31f, 0.38f, -0.13f, 0.66f, 0.17f},
                               {-0.1f, 0.43f, -0.04f, 0.74f, 0.18f},
                               {0.11f, 0.41f, 0.05f, 0.68f, 0.17f},
                               {0.3f, 0.33f, 0.16f, 0.53f, 0.15f}};
    for (int i = 0; i < 4; ++i) {
        const Finger& f = fingers[i];
        const float len = f.length * pose.reach;
        const float bones[3] = {0.45f * len, 0.3f * len, 0.25f * len};
        const float angle = f.angle * (1.0f + 2.0f * pose.open) + pose.spread * (float(i) - 1.5f);
        const Outline line = digitLine({f.x, f.y}, angle, bones, 3, curl, -0.12f);
        const Outline sides = digitSides(line, f.width);
        hand.fills.push_back(sides);
        hand.strokes.push_back(sides);
    }

    // The thumb swings from across the palm out to the side.
    const float thumbAngle = 0.35f - 1.25f * pose.thumbOut;
    const float thumbBones[2] = {0.32f, 0.26f};
    const Outline thumb = digitLine({-0.4f, -0.22f}, thumbAngle, thumbBones, 2, 0.5f * curl, 0.2f);
    const Outline thumbSides = digitSides(thumb, 0.2f);
    hand.fills.push_back(thumbSides);
    hand.strokes.push_back(thumbSides);
    return hand;
}

Outline strokePolygon(const Outline& line, float width) {
    Outline left, right;
    sidesOf(line, width * 0.5f, 0.0f, &left, &right);
    Outline out = right;
    for (auto it = left.rbegin(); it != left.rend(); ++it) out.push_back(*it);
    return out;
}

Affine2 Affine2::after(const Affine2& first) const {
    Affine2 m;
    m.a = a * first.a + b * first.c;
    m.b = a * first.b + b * first.d;
    m.c = c * first.a + d * first.c;
    m.d = c * first.b + d * first.d;
    m.tx = a * first.tx + b * first.ty + tx;
    m.ty = c * first.tx + d * first.ty + ty;
    return m;
}

Affine2 rotation(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return Affine2{c, -s, s, c, 0.0f, 0.0f};
}

Affine2 scaling(float sx, float sy) {
    return Affine2{sx, 0.0f, 0.0f, sy, 0.0f, 0.0f};
}

Affine2 translation(float x, float y) {
    return Affine2{1.0f, 0.0f, 0.0f, 1.0f, x, y};
}

Outline transformed(const Outline& outline, const Affine2& m) {
    Outline out;
    out.reserve(outline.size());
    for (const Point2& p : outline) out.push_back(m.apply(p));
    return out;
}

float signedArea2(const Outline& outline) {
    float sum = 0.0f;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Point2 p = outline[i], q = outline[(i + 1) % outline.size()];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum;
}

Outline counterClockwise(Outline outline) {
    if (signedArea2(outline) < 0.0f) std::reverse(outline.begin(), outline.end());
    return outline;
}
