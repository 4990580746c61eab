/*
 * Turns strokes given as float points into thin pixel chains and paints them as a grey-level
 * picture. strokePixels rounds each usable point and joins it to the chain's last pixel with
 * appendStep's straight steps. It then drops corner pixels so the chain stays one pixel wide and
 * 8-connected. drawLineArt marks every chain pixel inside the image in a mask. It then writes the
 * core value on marked pixels and the edge value on their four-side neighbours. smoothStroke and
 * ellipseStroke build the point lists that callers pass in.
 */
#include "tools/assetgen/line_art.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using Pixel = std::array<int, 2>;

// True when the two pixels are equal or 8-neighbours, that is when neither coordinate differs by
// more than 1.
bool touches(const Pixel& a, const Pixel& b) {
    return std::abs(a[0] - b[0]) <= 1 && std::abs(a[1] - b[1]) <= 1;
}

// Appends the pixels of a straight step from `from` to `to` (Bresenham), without `from`.
void appendStep(Pixel from, const Pixel& to, std::vector<Pixel>* out) {
    const int dx = std::abs(to[0] - from[0]), dy = -std::abs(to[1] - from[1]);
    const int sx = from[0] < to[0] ? 1 : -1, sy = from[1] < to[1] ? 1 : -1;
    // Each pass moves x, y or both by one, so consecutive output pixels always touch. For example,
    // from (0, 0) to (3, 1): dx 3, dy −1, error 2. The steps give (1, 0), then (2, 1) (error 0
    // allows the y step), then (3, 1), and the walk stops.
    int error = dx + dy;
    while (from != to) {
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            from[0] += sx;
        }
        if (e2 <= dx) {
            error += dx;
            from[1] += sy;
        }
        out->push_back(from);
    }
}

}  // namespace

// An empty stroke, or one whose points are all skipped, gives an empty list. A single usable point
// gives one pixel.
std::vector<Pixel> strokePixels(const LineStroke& stroke) {
    std::vector<Pixel> chain;
    for (const LinePoint& point : stroke) {
        // A point off any picture (not finite, or far out) would be a runaway line.
        if (!(std::fabs(point.x) < 1.0e6f && std::fabs(point.y) < 1.0e6f)) continue;
        // Each coordinate is rounded to the nearest pixel, so 2.5 becomes 3 and −2.5 becomes −3.
        const Pixel p{int(std::lround(point.x)), int(std::lround(point.y))};
        if (chain.empty()) {
            chain.push_back(p);
        } else {
            // A point that rounds to the chain's last pixel adds nothing, because appendStep's
            // loop does not run when from equals to.
            appendStep(chain.back(), p, &chain);
        }
    }
    // A pixel whose neighbours in the chain touch each other is a corner the walk would cut.
    std::vector<Pixel> thin;
    // The pixel two back is compared with the new one, and the while loop may pop several in a
    // row. For example, the chain (0,0),(1,0),(1,1) becomes (0,0),(1,1), because (0,0) touches
    // (1,1).
    for (const Pixel& p : chain) {
        if (!thin.empty() && thin.back() == p) continue;
        while (thin.size() >= 2 && touches(thin[thin.size() - 2], p)) thin.pop_back();
        thin.push_back(p);
    }
    return thin;
}

Image drawLineArt(int width, int height, const std::vector<LineStroke>& strokes) {
    Image image(width, height, 3);
    const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; };
    // The mask holds one byte per pixel, row by row, so overlapping strokes mark a pixel only
    // once.
    std::vector<uint8_t> core(size_t(width) * height, 0);
    for (const LineStroke& stroke : strokes)
        for (const Pixel& p : strokePixels(stroke))
            if (inside(p[0], p[1])) core[size_t(p[1]) * width + p[0]] = 1;
    // Coordinates outside the image read as not core, so border pixels test their missing
    // neighbours safely.
    const auto isCore = [&](int x, int y) { return inside(x, y) && core[size_t(y) * width + x]; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Every pixel is written: core 255, 4-neighbour of a core pixel 150, otherwise 0. The
            // same value goes to all three channels.
            int v = 0;
            if (isCore(x, y)) {
                v = kLineArtCore;
            } else if (isCore(x - 1, y) || isCore(x + 1, y) || isCore(x, y - 1) ||
                       isCore(x, y + 1)) {
                // Only the four side neighbours count, so a pixel touching the chain only
                // diagonally stays 0.
                v = kLineArtEdge;
            }
            uint8_t* out = image.at(x, y);
            out[0] = out[1] = out[2] = uint8_t(v);
        }
    return image;
}

// The result has segments × perSegment + 1 points. For example, 3 open controls with perSegment 4
// give 2 × 4 + 1 = 9 points.
LineStroke smoothStroke(const std::vector<LinePoint>& controls, int perSegment, bool closed) {
    LineStroke out;
    const int n = int(controls.size());
    // With fewer than two controls, or perSegment below 1, the controls are returned unchanged.
    if (n < 2 || perSegment < 1) return controls;
    // A closed stroke wraps indices, so −1 becomes n − 1. An open stroke clamps them, so each end
    // point serves as its own outer neighbour.
    const auto at = [&](int i) {
        if (closed) return controls[size_t(((i % n) + n) % n)];
        return controls[size_t(std::clamp(i, 0, n - 1))];
    };
    const int segments = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const LinePoint p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        for (int s = 0; s < perSegment; ++s) {
            // h runs over [0, 1) in steps of 1/perSegment. At h = 0 blend gives exactly b, so
            // every control point lies on the curve.
            const float h = float(s) / perSegment, h2 = h * h, h3 = h2 * h;
            const auto blend = [&](float a, float b, float c, float d) {
                return 0.5f * (2.0f * b + (c - a) * h + (2.0f * a - 5.0f * b + 4.0f * c - d) * h2 +
                               (3.0f * b - a - 3.0f * c + d) * h3);
            };
            out.push_back({blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    // At h = 1 blend would give c, so the appended point is where the last segment ends: the first
    // control for a closed stroke, the last one for an open stroke.
    out.push_back(closed ? controls.front() : controls.back());
    return out;
}

LineStroke ellipseStroke(float cx, float cy, float rx, float ry, float a0, float a1, int segments) {
    LineStroke out;
    for (int i = 0; i <= segments; ++i) {
        // Point i lies at angle a0 + (a1 − a0)·i/segments, giving segments + 1 points, with both
        // a0 and a1 included.
        const float a = a0 + (a1 - a0) * float(i) / float(segments);
        out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return out;
}
