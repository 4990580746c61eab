/*
 * Traces outlines in an RGB image by stepping from pixel to pixel along bright first bytes, then
 * reshapes the traced paths for drawing as lines. tracePathsInImage scans for start pixels and
 * hands each one to traceBrightContour. traceBrightContour marks every pixel it visits, which
 * changes the image in place, so later scans and walks skip that pixel. resampleTracedOutlines
 * then measures each collected path and resamples it twice.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "toolkit/paths/image_contours.h"

namespace {

constexpr uint8_t kBrightAbove = 200;
// The consumed mark is not above kBrightAbove and is not kPathStart, so a visited pixel is never
// stepped onto again and never starts a new path.
constexpr uint8_t kConsumed = 128;
constexpr uint8_t kPathStart = 255;

struct Offset {
    int dx;
    int dy;
};
// Up first, then clockwise (rows grow downward).
constexpr Offset kNeighbours[8] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                   {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};

bool validSize(int w, int h) {
    // Rejects sizes that are not positive and areas above 2^40 pixels; the product is taken in 64
    // bits so that it cannot overflow int.
    return w > 0 && h > 0 && int64_t{w} * h <= (int64_t{1} << 40);
}

uint8_t& firstByte(uint8_t* rgb, int w, int x, int y) {
    return rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
}

}  // namespace

void traceBrightContour(uint8_t* rgb, const int* width, const int* height, int x, int y,
                        SplinePath* path) {
    const int w = *width;
    const int h = *height;
    if (rgb == nullptr || !validSize(w, h) || x < 0 || y < 0 || x >= w || y >= h) return;
    // Every step consumes one bright pixel, so the walk ends within w*h steps.
    for (;;) {
        firstByte(rgb, w, x, y) = kConsumed;
        // Points are in pixels relative to the image centre, with x mirrored: in a 100 x 80 image,
        // pixel (10, 50) becomes (40, 10, 0).
        path->points.push_back(
            makeVec(static_cast<float>(w / 2 - x), static_cast<float>(y - h / 2), 0.0f));
        ++path->count;

        bool moved = false;
        for (const Offset& o : kNeighbours) {
            const int nx = x + o.dx;
            const int ny = y + o.dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            if (firstByte(rgb, w, nx, ny) > kBrightAbove) {
                x = nx;
                y = ny;
                moved = true;
                break;
            }
        }
        if (!moved) return;
    }
}

void tracePathsInImage(uint8_t* rgb, const int* width, const int* height,
                       std::vector<SplinePath>* out) {
    const int w = *width;
    const int h = *height;
    if (rgb == nullptr || !validSize(w, h)) return;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (firstByte(rgb, w, x, y) != kPathStart) continue;
            SplinePath path(SplinePathMode::kTraced);
            path.closed = true;
            traceBrightContour(rgb, width, height, x, y, &path);
            out->push_back(std::move(path));
        }
    }
}

void resampleTracedOutlines(std::vector<SplinePath>* outlines, double firstFactor,
                            double secondFactor) {
    static constexpr double kMostSamples = 1.0e6;
    constexpr int kShortestResampled = 9;
    const auto samples = [](double count) {
        return static_cast<int>(std::clamp(count, 0.0, kMostSamples));
    };
    for (SplinePath& path : *outlines) {
        if (path.count < kShortestResampled) continue;
        path.computeArcLength();
        const double length = path.arcLength;
        if (!std::isfinite(length)) continue;
        // The path is opened before resampling, so evaluation holds the ends fixed instead of
        // wrapping from the last point back to the first.
        path.closed = false;
        // Both passes use 3 steps per segment, and the second works on the output of the first.
        // With L = 200 and factors 0.5 and 0.25, the path gets 100 points and then 50.
        path.resampleByArcLength(samples(firstFactor * length), 3);
        path.resampleByArcLength(samples(secondFactor * length), 3);
    }
}
