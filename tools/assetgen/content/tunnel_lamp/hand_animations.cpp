// The outline animations and the traced hand drawing.
//
// "meshes/output5.txt", 150 frames of two shapes: a hand opening from a loose fist, spreading its
// fingers and waving. Shape 0 is the hand filled, shape 1 its ink lines. The scene lays the
// hand on the first hall's wall (front copy: shape 0 white, then shape 1 black under a transform
// scaled once more by (-2, 1.5, 0.1)), so each shape is stored pre-distorted for that view: the
// drawing is designed in the wall's view (s right, t up, scene units around the hand's place)
// and mapped to file units by the inverse of the copy's transform.
//
// "meshes/outputh.txt", 545 frames of two shapes: two hands cupped together open, spread and
// stretch into wings. The scene draws only shape 1, white, flattened onto the second wall
// (scaled by (0, 3.6, 3.8) after turning 104.4 degrees about x and 90 about y); shape 0 is left
// empty.

#include <algorithm>
#include <cmath>
#include <vector>

#include "resources/contours/contour_file.h"
#include "scenes/tunnel_lamp/tunnel_lamp_assets.h"
#include "tools/assetgen/content/tunnel_lamp/hand_shapes.h"
#include "tools/assetgen/content/tunnel_lamp/tunnel_lamp_content.h"
#include "tools/assetgen/file_output.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kInkWidth = 0.026f;  // scene units in the wall's view

float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

ContourPolygon filePolygon(const Outline& outline, double depth) {
    ContourPolygon polygon;
    polygon.depth = depth;
    for (const Point2& p : counterClockwise(outline)) {
        const auto unit = [](float v) {
            return int16_t(std::lround(std::clamp(v * 30000.0f, -32767.0f, 32767.0f)));
        };
        polygon.points.push_back(ContourPoint{unit(p.x), unit(p.y)});
    }
    return polygon;
}

// ---- The hand on the first hall's wall ----

// The view of the wall maps file point (x, y) of shape 0 to (s, t) = (1.714 y, -2 x) and of
// shape 1 (scaled once more) to (2.571 y, 4 x); these are the inverses.
const Affine2 kFillFromView{0.0f, -0.5f, 1.0f / 1.7145f, 0.0f, 0.0f, 0.0f};
const Affine2 kInkFromView{0.0f, 0.25f, 1.0f / 2.5718f, 0.0f, 0.0f, 0.0f};
// The ink lies a hair nearer the viewer than the fill, so it wins the depth test.
constexpr double kInkDepth = -40.0;

HandPose handPose(int frame) {
    const float phase = float(frame) / float(kHandAnimationFrames - 1);
    HandPose pose;
    pose.open = smoothstep(0.08f, 0.62f, phase);
    pose.thumbOut = smoothstep(0.04f, 0.5f, phase);
    const float wave = smoothstep(0.6f, 0.8f, phase);
    pose.spread = 0.18f * wave + 0.06f * wave * std::sin(2.0f * kPi * 3.0f * phase);
    return pose;
}

ContourAnimation handAnimation() {
    ContourAnimation animation;
    animation.frameCount = kHandAnimationFrames;
    animation.listsPerFrame = 2;
    for (int f = 0; f < kHandAnimationFrames; ++f) {
        const float phase = float(f) / float(kHandAnimationFrames - 1);
        const HandOutlines hand = handOutlines(handPose(f));
        // Pointing right in the view, the wrist rocking a little as the hand waves.
        const float rock =
            0.12f * smoothstep(0.6f, 0.8f, phase) * std::sin(2.0f * kPi * 2.0f * phase);
        const Affine2 view = translation(0.15f, 0.05f)
                                 .after(rotation(-kPi / 2.0f + rock))
                                 .after(scaling(0.62f, 0.62f));
        ContourShape fill, ink;
        for (const Outline& o : hand.fills)
            fill.polygons.push_back(filePolygon(transformed(o, kFillFromView.after(view)), 0.0));
        for (const Outline& o : hand.strokes) {
            const Outline stroke = strokePolygon(transformed(o, view), kInkWidth);
            ink.polygons.push_back(filePolygon(transformed(stroke, kInkFromView), kInkDepth));
        }
        animation.shapes.push_back(std::move(fill));
        animation.shapes.push_back(std::move(ink));
    }
    return animation;
}

// ---- The two hands on the second wall ----

// The wall's view (s right, t up) of file point (x, y): s = 0.945 x + 3.681 y,
// t = -3.487 x + 0.895 y; this is its inverse.
Affine2 figureFromView() {
    const float a = 0.945f, b = 3.681f, c = -3.487f, d = 0.895f;
    const float det = a * d - b * c;
    return Affine2{d / det, -b / det, -c / det, a / det, 0.0f, 0.0f};
}

ContourAnimation figureAnimation() {
    ContourAnimation animation;
    animation.frameCount = kFigureAnimationFrames;
    animation.listsPerFrame = 2;
    // Every frame's outlines in the wall's view first.
    std::vector<std::vector<Outline>> frames;
    for (int f = 0; f < kFigureAnimationFrames; ++f) {
        const float phase = float(f);
        // Cupped until frame 60, opening until 200, then parting and stretching into wings.
        const float opening = smoothstep(60.0f, 200.0f, phase);
        const float wings = smoothstep(200.0f, 544.0f, phase);
        HandPose pose;
        pose.open = 0.25f + 0.75f * opening;
        pose.thumbOut = opening;
        pose.spread = 0.3f * wings;
        pose.reach = 1.0f + 0.9f * wings;
        const HandOutlines hand = handOutlines(pose);
        std::vector<Outline> outlines;
        for (const float side : {-1.0f, 1.0f}) {
            // Each hand leans in over the middle, then turns out and rises as it parts.
            const float lean = 0.55f - 1.15f * opening - 0.3f * wings;
            const float apart = 0.45f + 0.55f * opening + 0.9f * wings;
            const Affine2 place = translation(side * apart, -1.1f + 0.5f * wings)
                                      .after(rotation(side * lean))
                                      .after(scaling(side * 0.95f, 0.95f))
                                      .after(translation(0.0f, 0.9f));
            for (const Outline& o : hand.fills) outlines.push_back(transformed(o, place));
        }
        frames.push_back(std::move(outlines));
    }
    // Scaled as one so that the widest frame just fits the file's coordinate range.
    const Affine2 toFile = figureFromView();
    float widest = 0.0f;
    for (const std::vector<Outline>& outlines : frames)
        for (const Outline& o : outlines)
            for (const Point2& p : o) {
                const Point2 q = toFile.apply(p);
                widest = std::max({widest, std::fabs(q.x), std::fabs(q.y)});
            }
    const float fit = widest > 0.95f ? 0.95f / widest : 1.0f;
    const Affine2 place = toFile.after(scaling(fit, fit));
    for (const std::vector<Outline>& outlines : frames) {
        ContourShape fill;
        for (const Outline& o : outlines)
            fill.polygons.push_back(filePolygon(transformed(o, place), 0.0));
        animation.shapes.emplace_back();  // shape 0: not drawn
        animation.shapes.push_back(std::move(fill));
    }
    return animation;
}

AssetProducer animationProducer(const char* spelled, ContourAnimation (*make)(), int cost) {
    return fileAsset(
        "tunnel and lamp", spelled,
        [make](const std::filesystem::path& file, std::string* error) {
            return writeFileBytes(file, writeContourFrames(make()), error);
        },
        cost);
}

// ---- The traced drawing ----

bool inside(const Outline& polygon, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point2 a = polygon[i], b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Sets the pixels of a one-pixel, 8-connected line from (x0, y0) to (x1, y1).
void plotLine(std::vector<uint8_t>* mask, int size, int x0, int y0, int x1, int y1) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (true) {
        if (x0 >= 0 && y0 >= 0 && x0 < size && y0 < size) (*mask)[size_t(y0) * size + x0] = 1;
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

}  // namespace

Image drawHandLineArt() {
    const int size = kHandDrawingSize;
    // An open hand, fingers to the left, about 200 pixels long.
    HandPose pose;
    pose.spread = 0.12f;
    const HandOutlines hand = handOutlines(pose);
    const float scale = 88.0f;
    const Affine2 toPixels = translation(size * 0.54f, size * 0.5f)
                                 .after(scaling(scale, -scale))
                                 .after(rotation(kPi / 2.0f));
    std::vector<Outline> parts;
    for (const Outline& o : hand.fills) parts.push_back(transformed(o, toPixels));

    // The silhouette, and its edge: pixels of it with a 4-neighbour outside.
    std::vector<uint8_t> filled(size_t(size) * size, 0), core(size_t(size) * size, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (const Outline& part : parts)
                if (inside(part, x + 0.5f, y + 0.5f)) filled[size_t(y) * size + x] = 1;
    const auto at = [&](const std::vector<uint8_t>& m, int x, int y) {
        return x >= 0 && y >= 0 && x < size && y < size && m[size_t(y) * size + x] != 0;
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (at(filled, x, y) && (!at(filled, x - 1, y) || !at(filled, x + 1, y) ||
                                     !at(filled, x, y - 1) || !at(filled, x, y + 1)))
                core[size_t(y) * size + x] = 1;
    // The palm's creases, drawn as separate lines.
    for (size_t s = 2; s < 4 && s < hand.strokes.size(); ++s) {
        const Outline line = transformed(hand.strokes[s], toPixels);
        for (size_t i = 0; i + 1 < line.size(); ++i)
            plotLine(&core, size, int(line[i].x), int(line[i].y), int(line[i + 1].x),
                     int(line[i + 1].y));
    }

    // Full white along the core, a dim edge beside it.
    Image image(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t v = 0;
            if (at(core, x, y)) {
                v = 255;
            } else if (at(core, x - 1, y) || at(core, x + 1, y) || at(core, x, y - 1) ||
                       at(core, x, y + 1)) {
                v = 96;
            }
            uint8_t* p = image.at(x, y);
            p[0] = p[1] = p[2] = v;
        }
    return image;
}

void addTunnelLampAnimations(ProducerList* list) {
    using namespace tunnel_lamp_assets;
    list->push_back(animationProducer(kHandAnimation, handAnimation, 1));
    list->push_back(animationProducer(kFigureAnimation, figureAnimation, 2));
}
