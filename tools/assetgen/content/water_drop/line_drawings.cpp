// The water drop scene's eight line drawings: what the demo showed before, drawn once more as the
// last scene lets them draw themselves, glow and scatter. Each is 360 x 360 pixels, its strokes
// kept apart from each other so that each traces into long paths.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "tools/assetgen/content/water_drop/water_drop_content.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

LineStroke smooth(std::initializer_list<LinePoint> controls, bool closed = false) {
    return smoothStroke(controls, 12, closed);
}

LineStroke circle(float cx, float cy, float r) {
    return ellipseStroke(cx, cy, r, r, 0.0f, 2.0f * kPi, std::max(24, int(r * 0.8f)));
}

// A finger (or thumb) as a U from its base's left side round its tip to its base's right side:
// base centre b, direction toward the tip (angle, radians from +x clockwise), length and width.
void appendFinger(LineStroke* out, LinePoint b, float angle, float length, float width) {
    const float dx = std::cos(angle), dy = std::sin(angle);
    const float nx = -dy, ny = dx;  // to the finger's right on the picture
    const float h = 0.5f * width;
    const LinePoint tip{b.x + dx * (length - h), b.y + dy * (length - h)};
    out->push_back({b.x - nx * h, b.y - ny * h});
    const int steps = 10;
    for (int i = 0; i <= steps; ++i) {
        const float a = angle - 0.5f * kPi + kPi * float(i) / steps;
        out->push_back({tip.x + h * std::cos(a), tip.y + h * std::sin(a)});
    }
    out->push_back({b.x + nx * h, b.y + ny * h});
}

// C4: an open hand reaching up, fingers spread, with the lines of its palm.
std::vector<LineStroke> reachingHand() {
    LineStroke outline;
    outline.push_back({132.0f, 352.0f});
    outline.push_back({128.0f, 290.0f});
    outline.push_back({118.0f, 248.0f});
    appendFinger(&outline, {108.0f, 222.0f}, -2.45f, 92.0f, 36.0f);  // thumb
    outline.push_back({128.0f, 196.0f});
    appendFinger(&outline, {140.0f, 158.0f}, -1.82f, 108.0f, 30.0f);  // index
    appendFinger(&outline, {175.0f, 150.0f}, -1.6f, 122.0f, 31.0f);   // middle
    appendFinger(&outline, {209.0f, 156.0f}, -1.38f, 112.0f, 29.0f);  // ring
    appendFinger(&outline, {238.0f, 176.0f}, -1.1f, 86.0f, 25.0f);    // little
    outline.push_back({252.0f, 214.0f});
    outline.push_back({246.0f, 262.0f});
    outline.push_back({228.0f, 300.0f});
    outline.push_back({226.0f, 352.0f});
    LineStroke edge = smoothStroke(outline, 3, false);
    return {edge, smooth({{150.0f, 232.0f}, {178.0f, 222.0f}, {212.0f, 228.0f}}),
            smooth({{142.0f, 262.0f}, {172.0f, 250.0f}, {200.0f, 262.0f}, {214.0f, 284.0f}}),
            smooth({{164.0f, 300.0f}, {176.0f, 276.0f}, {190.0f, 246.0f}})};
}

// C2: a face in profile looking left, with its eye, ear and the line of the hair.
std::vector<LineStroke> profileFace() {
    return {smooth({{236.0f, 34.0f},
                    {178.0f, 40.0f},
                    {140.0f, 74.0f},
                    {130.0f, 118.0f},
                    {122.0f, 146.0f},
                    {98.0f, 190.0f},
                    {116.0f, 202.0f},
                    {112.0f, 218.0f},
                    {123.0f, 226.0f},
                    {112.0f, 236.0f},
                    {124.0f, 254.0f},
                    {134.0f, 280.0f},
                    {162.0f, 292.0f},
                    {184.0f, 300.0f},
                    {190.0f, 352.0f}}),
            smooth({{248.0f, 38.0f},
                    {288.0f, 68.0f},
                    {304.0f, 130.0f},
                    {294.0f, 196.0f},
                    {262.0f, 240.0f},
                    {254.0f, 296.0f},
                    {266.0f, 352.0f}}),
            smooth({{140.0f, 140.0f}, {156.0f, 130.0f}, {172.0f, 140.0f}, {156.0f, 148.0f}}, true),
            smooth({{238.0f, 150.0f},
                    {256.0f, 146.0f},
                    {262.0f, 172.0f},
                    {246.0f, 198.0f},
                    {232.0f, 192.0f}}),
            smooth({{156.0f, 62.0f}, {206.0f, 70.0f}, {244.0f, 96.0f}, {262.0f, 128.0f}})};
}

// C1: a dove flying to the left, both wings raised, its tail a fan of three feathers.
std::vector<LineStroke> dove() {
    // Body from the beak along the back to the tail, round the tail's feathers and back along
    // the belly.
    const LineStroke body = smooth({{58.0f, 176.0f},
                                    {84.0f, 162.0f},
                                    {106.0f, 150.0f},
                                    {130.0f, 156.0f},
                                    {168.0f, 176.0f},
                                    {222.0f, 186.0f},
                                    {262.0f, 186.0f},
                                    {306.0f, 168.0f},
                                    {318.0f, 182.0f},
                                    {300.0f, 194.0f},
                                    {324.0f, 204.0f},
                                    {308.0f, 216.0f},
                                    {262.0f, 206.0f},
                                    {214.0f, 212.0f},
                                    {156.0f, 206.0f},
                                    {112.0f, 192.0f},
                                    {82.0f, 180.0f},
                                    {58.0f, 176.0f}});
    // The near wing rises from the back, its trailing edge cut into feathers.
    const LineStroke nearWing = smooth({{150.0f, 160.0f},
                                        {156.0f, 112.0f},
                                        {184.0f, 62.0f},
                                        {232.0f, 26.0f},
                                        {236.0f, 52.0f},
                                        {256.0f, 48.0f},
                                        {250.0f, 78.0f},
                                        {268.0f, 82.0f},
                                        {250.0f, 112.0f},
                                        {262.0f, 124.0f},
                                        {232.0f, 150.0f},
                                        {214.0f, 172.0f}});
    // The far wing, half hidden behind the body.
    const LineStroke farWing = smooth({{136.0f, 150.0f},
                                       {128.0f, 110.0f},
                                       {112.0f, 76.0f},
                                       {94.0f, 60.0f},
                                       {100.0f, 96.0f},
                                       {112.0f, 130.0f},
                                       {124.0f, 146.0f}});
    return {body,
            nearWing,
            farWing,
            circle(100.0f, 164.0f, 4.0f),
            smooth({{150.0f, 206.0f}, {146.0f, 226.0f}, {136.0f, 236.0f}}),
            smooth({{170.0f, 210.0f}, {168.0f, 230.0f}, {158.0f, 240.0f}})};
}

// C7: a heart, a smaller one inside it, and a short chain hanging from its point.
std::vector<LineStroke> heart() {
    const auto heartStroke = [](float cx, float cy, float s) {
        LineStroke out;
        const int steps = 160;
        for (int i = 0; i <= steps; ++i) {
            const float a = 2.0f * kPi * float(i) / steps;
            const float x = 16.0f * std::pow(std::sin(a), 3.0f);
            const float y = 13.0f * std::cos(a) - 5.0f * std::cos(2.0f * a) -
                            2.0f * std::cos(3.0f * a) - std::cos(4.0f * a);
            out.push_back({cx + s * x, cy - s * y});
        }
        return out;
    };
    // The outer heart's point lies at y = 266, its lobes' tops at y = 17.
    return {heartStroke(180.0f, 120.0f, 8.6f), heartStroke(180.0f, 126.0f, 4.6f),
            ellipseStroke(180.0f, 296.0f, 8.0f, 14.0f, 0.0f, 2.0f * kPi, 32),
            ellipseStroke(180.0f, 325.0f, 5.0f, 11.0f, 0.0f, 2.0f * kPi, 28),
            ellipseStroke(180.0f, 348.0f, 7.0f, 7.0f, 0.0f, 2.0f * kPi, 24)};
}

// C6: a plant: a stem curving up, its leaves, and a flower of six petals.
std::vector<LineStroke> flower() {
    std::vector<LineStroke> strokes;
    strokes.push_back(smooth({{176.0f, 356.0f},
                              {170.0f, 300.0f},
                              {186.0f, 230.0f},
                              {178.0f, 168.0f},
                              {180.0f, 134.0f}}));
    const auto leaf = [&](LinePoint base, LinePoint tip, float bulge) {
        const float mx = 0.5f * (base.x + tip.x), my = 0.5f * (base.y + tip.y);
        const float nx = -(tip.y - base.y), ny = tip.x - base.x;
        const float len = std::hypot(nx, ny);
        const LinePoint a{mx + nx / len * bulge, my + ny / len * bulge};
        const LinePoint b{mx - nx / len * bulge, my - ny / len * bulge};
        strokes.push_back(smooth({base, a, tip, b}, true));
    };
    leaf({162.0f, 300.0f}, {92.0f, 262.0f}, 18.0f);
    leaf({196.0f, 262.0f}, {276.0f, 226.0f}, 20.0f);
    leaf({166.0f, 214.0f}, {112.0f, 172.0f}, 14.0f);
    const LinePoint centre{180.0f, 104.0f};
    for (int i = 0; i < 6; ++i) {
        // Two petals straddle the stem, none runs down along it.
        const float a = 2.0f * kPi * float(i) / 6.0f;
        const LinePoint base{centre.x + 24.0f * std::cos(a), centre.y + 24.0f * std::sin(a)};
        const LinePoint tip{centre.x + 84.0f * std::cos(a), centre.y + 84.0f * std::sin(a)};
        leaf(base, tip, 16.0f);
    }
    strokes.push_back(circle(centre.x, centre.y, 14.0f));
    return strokes;
}

// C5: a lamp hanging on its cord, its shade, the bulb and its light.
std::vector<LineStroke> lamp() {
    std::vector<LineStroke> strokes;
    strokes.push_back({{180.0f, 0.0f}, {180.0f, 70.0f}});
    strokes.push_back(smooth({{150.0f, 84.0f},
                              {168.0f, 76.0f},
                              {192.0f, 76.0f},
                              {210.0f, 84.0f},
                              {236.0f, 124.0f},
                              {272.0f, 168.0f},
                              {180.0f, 180.0f},
                              {88.0f, 168.0f},
                              {124.0f, 124.0f}},
                             true));
    strokes.push_back(ellipseStroke(180.0f, 204.0f, 18.0f, 16.0f, -0.15f * kPi, 1.15f * kPi, 30));
    for (int i = 0; i < 9; ++i) {
        const float a = 0.12f * kPi + 0.76f * kPi * i / 8.0f;
        const float c = std::cos(a), s = std::sin(a);
        const float from = 46.0f + 6.0f * float(i % 2), to = from + 60.0f + 40.0f * float(i % 2);
        strokes.push_back(
            {{180.0f + c * from, 200.0f + s * from}, {180.0f + c * to, 200.0f + s * to}});
    }
    return strokes;
}

// C3: a statue: a robed figure on its pedestal, hands held before it.
std::vector<LineStroke> statue() {
    return {
        circle(180.0f, 58.0f, 26.0f),
        smooth({{168.0f, 92.0f},
                {132.0f, 104.0f},
                {114.0f, 150.0f},
                {106.0f, 228.0f},
                {120.0f, 232.0f},
                {130.0f, 172.0f},
                {138.0f, 214.0f},
                {122.0f, 330.0f},
                {180.0f, 336.0f},
                {238.0f, 330.0f},
                {222.0f, 214.0f},
                {230.0f, 172.0f},
                {240.0f, 232.0f},
                {254.0f, 228.0f},
                {246.0f, 150.0f},
                {228.0f, 104.0f},
                {192.0f, 92.0f}}),
        smooth({{150.0f, 150.0f}, {164.0f, 200.0f}, {158.0f, 260.0f}, {162.0f, 316.0f}}),
        smooth({{210.0f, 150.0f}, {198.0f, 200.0f}, {204.0f, 260.0f}, {200.0f, 316.0f}}),
        {{96.0f, 346.0f}, {264.0f, 346.0f}, {264.0f, 356.0f}, {96.0f, 356.0f}, {96.0f, 346.0f}}};
}

// C8: a drop falling onto still water, the rings it has already made spreading below it.
std::vector<LineStroke> fallingDrop() {
    LineStroke drop;
    const int steps = 120;
    for (int i = 0; i <= steps; ++i) {
        const float a = 2.0f * kPi * float(i) / steps;
        const float x = std::sin(a) * std::pow(std::max(0.0f, std::sin(0.5f * a)), 1.2f);
        const float y = -std::cos(a);
        drop.push_back({180.0f + 46.0f * x, 108.0f + 66.0f * y});
    }
    return {drop, smooth({{160.0f, 142.0f}, {164.0f, 118.0f}, {172.0f, 100.0f}}),
            ellipseStroke(180.0f, 268.0f, 56.0f, 12.0f, 0.0f, 2.0f * kPi, 80),
            ellipseStroke(180.0f, 276.0f, 104.0f, 24.0f, 0.0f, 2.0f * kPi, 120),
            ellipseStroke(180.0f, 286.0f, 152.0f, 38.0f, 0.0f, 2.0f * kPi, 160)};
}

}  // namespace

std::vector<LineStroke> outlineDrawingStrokes(int drawing) {
    switch (drawing) {
        case 0:
            return reachingHand();
        case 1:
            return profileFace();
        case 2:
            return dove();
        case 3:
            return heart();
        case 4:
            return flower();
        case 5:
            return lamp();
        case 6:
            return statue();
        default:
            return fallingDrop();
    }
}
