/*
 * Paints shapes onto a Canvas of Rgb values: gradients, glows, discs, rings, anti-aliased lines,
 * rounded rectangles, stars, centred text, and a halving downsample. Each shape routine walks its
 * bounding box, clipped by forBox, and works out a coverage from the distance between the shape
 * and each pixel's centre. blendPixel then merges the colour by that coverage, replacing, adding
 * or keeping the larger value. Text is drawn by OpenCV into an 8-bit mask first and then blended
 * the same way. Stars are additive glows, so stars that overlap brighten each other.
 */
#include "tools/assetgen/draw.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

// Stops must be sorted by at. Any t before the first stop or after the last takes that stop's
// colour. With stops at 0 and 0.5, t = 0.25 gives u = 0.5, halfway between them. Two stops with
// the same at give span 0 and u = 1, so the later colour wins.
Rgb sampleGradient(const GradientStop* stops, int count, float t) {
    if (count <= 0) return {};
    if (t <= stops[0].at) return stops[0].colour;
    for (int i = 1; i < count; ++i) {
        if (t <= stops[i].at) {
            const float span = stops[i].at - stops[i - 1].at;
            const float u = span > 0.0f ? (t - stops[i - 1].at) / span : 1.0f;
            return mix(stops[i - 1].colour, stops[i].colour, u);
        }
    }
    return stops[count - 1].colour;
}

void fillVerticalGradient(Canvas& canvas, const GradientStop* stops, int count) {
    for (int y = 0; y < canvas.height; ++y) {
        // The top row maps to t = 0 and the bottom row to t = 1. A canvas one row high uses t = 0,
        // which avoids dividing by zero.
        const float t = canvas.height > 1 ? float(y) / float(canvas.height - 1) : 0.0f;
        const Rgb c = sampleGradient(stops, count, t);
        for (int x = 0; x < canvas.width; ++x) canvas.at(x, y) = c;
    }
}

// Replace moves dst toward src by coverage. Add accumulates with no clamp. Max works per channel
// against src scaled by coverage.
static void blendPixel(Rgb& dst, Rgb src, float coverage, Blend blend) {
    switch (blend) {
        case Blend::Replace:
            dst = mix(dst, src, coverage);
            break;
        case Blend::Add:
            dst = dst + src * coverage;
            break;
        case Blend::Max:
            dst.r = std::max(dst.r, src.r * coverage);
            dst.g = std::max(dst.g, src.g * coverage);
            dst.b = std::max(dst.b, src.b * coverage);
            break;
    }
}

// Visits the pixels of the box around a shape, clipped to the canvas.
template <typename F>
static void forBox(Canvas& canvas, float x0, float y0, float x1, float y1, F f) {
    // floor and ceil widen the box to whole pixels, and the clamps keep every index inside the
    // canvas. A box that lies wholly off the canvas visits nothing.
    const int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
    const int ix1 = std::min(canvas.width - 1, int(std::ceil(x1)));
    const int iy1 = std::min(canvas.height - 1, int(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) f(x, y, float(x) + 0.5f, float(y) + 0.5f);
}

void drawGlow(Canvas& canvas, float cx, float cy, float radius, Rgb colour, float sharpness,
              Blend blend) {
    if (radius <= 0.0f) return;
    forBox(canvas, cx - radius, cy - radius, cx + radius, cy + radius,
           [&](int x, int y, float px, float py) {
               // d is 0 at the centre and 1 at the rim, and coverage is (1 − d)^sharpness. For
               // example, d = 0.5 with sharpness 2 gives 0.25.
               const float d = std::hypot(px - cx, py - cy) / radius;
               if (d >= 1.0f) return;
               blendPixel(canvas.at(x, y), colour, std::pow(1.0f - d, sharpness), blend);
           });
}

void fillDisc(Canvas& canvas, float cx, float cy, float radius, Rgb colour, float soft) {
    // soft has a floor of 0.01 so the division below is never by zero. Coverage is 0.5 exactly at
    // the radius and fades over soft pixels. With soft = 2, a pixel 1 past the rim gets 0.
    const float s = std::max(soft, 0.01f);
    forBox(canvas, cx - radius - s, cy - radius - s, cx + radius + s, cy + radius + s,
           [&](int x, int y, float px, float py) {
               const float d = std::hypot(px - cx, py - cy);
               const float cover = std::clamp((radius - d) / s + 0.5f, 0.0f, 1.0f);
               if (cover > 0.0f) blendPixel(canvas.at(x, y), colour, cover, Blend::Replace);
           });
}

void fillRing(Canvas& canvas, float cx, float cy, float inner, float outer, Rgb colour) {
    forBox(canvas, cx - outer - 1, cy - outer - 1, cx + outer + 1, cy + outer + 1,
           [&](int x, int y, float px, float py) {
               const float d = std::hypot(px - cx, py - cy);
               // The nearer of the two edges sets coverage, which gives each edge a one-pixel
               // anti-aliased band.
               const float cover = std::clamp(std::min(outer - d, d - inner) + 0.5f, 0.0f, 1.0f);
               if (cover > 0.0f) blendPixel(canvas.at(x, y), colour, cover, Blend::Replace);
           });
}

void drawLine(Canvas& canvas, float x0, float y0, float x1, float y1, float width, Rgb colour,
              Blend blend) {
    const float half = width * 0.5f;
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    forBox(canvas, std::min(x0, x1) - half - 1, std::min(y0, y1) - half - 1,
           std::max(x0, x1) + half + 1, std::max(y0, y1) + half + 1,
           [&](int x, int y, float px, float py) {
               // The pixel centre is projected onto the segment and t is clamped, so the ends
               // become round caps. A zero-length line draws a dot of radius width/2.
               float t = len2 > 0.0f ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0.0f;
               t = std::clamp(t, 0.0f, 1.0f);
               const float d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
               const float cover = std::clamp(half - d + 0.5f, 0.0f, 1.0f);
               if (cover > 0.0f) blendPixel(canvas.at(x, y), colour, cover, blend);
           });
}

void fillRoundedRect(Canvas& canvas, float x0, float y0, float x1, float y1, float radius,
                     Rgb colour) {
    // The radius is limited to half the shorter side so the corner arcs never overlap. A negative
    // radius becomes 0, which gives square corners.
    const float r = std::max(0.0f, std::min(radius, 0.5f * std::min(x1 - x0, y1 - y0)));
    forBox(canvas, x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](int x, int y, float px, float py) {
        // Signed distance to the rounded box, negative inside.
        const float qx = std::abs(px - 0.5f * (x0 + x1)) - (0.5f * (x1 - x0) - r);
        const float qy = std::abs(py - 0.5f * (y0 + y1)) - (0.5f * (y1 - y0) - r);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        const float d = outside + std::min(std::max(qx, qy), 0.0f) - r;
        const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
        if (cover > 0.0f) blendPixel(canvas.at(x, y), colour, cover, Blend::Replace);
    });
}

void addStars(Canvas& canvas, int count, Rng& rng, float brightness) {
    for (int i = 0; i < count; ++i) {
        // Cubing a uniform number makes most stars dim. The sixth power keeps most radii near 0.9,
        // up to 2.5.
        const float x = float(rng.range(0.0, canvas.width));
        const float y = float(rng.range(0.0, canvas.height));
        const float b = brightness * float(std::pow(rng.unit(), 3.0));
        const float tint = float(rng.unit());
        const Rgb c{b * (0.85f + 0.15f * tint), b * 0.9f, b * (1.0f - 0.1f * tint)};
        const float radius = 0.9f + 1.6f * float(std::pow(rng.unit(), 6.0));
        drawGlow(canvas, x, y, radius + 0.8f, c, 1.5f, Blend::Add);
    }
}

void drawTextCentred(Canvas& canvas, std::string_view text, float cx, float cy, float height,
                     Rgb colour, int thickness) {
    const std::string s(text);
    const int font = cv::FONT_HERSHEY_SIMPLEX;
    // The simplex font's cap height is about 22 pixels at scale 1.
    const double scale = height / 22.0;
    int baseline = 0;
    const cv::Size size = cv::getTextSize(s, font, scale, thickness, &baseline);
    // The mask is the same size as the canvas, so text running past an edge is clipped there.
    cv::Mat mask(canvas.height, canvas.width, CV_8UC1, cv::Scalar(0));
    // putText's origin is the baseline's left end. getTextSize's height leaves out the descent, so
    // adding half of it centres capitals on cy.
    const cv::Point origin(int(std::lround(cx - size.width * 0.5f)),
                           int(std::lround(cy + size.height * 0.5f)));
    cv::putText(mask, s, origin, font, scale, cv::Scalar(255), thickness, cv::LINE_AA);
    for (int y = 0; y < canvas.height; ++y) {
        const uint8_t* row = mask.ptr<uint8_t>(y);
        for (int x = 0; x < canvas.width; ++x)
            if (row[x] != 0) blendPixel(canvas.at(x, y), colour, row[x] / 255.0f, Blend::Replace);
    }
}

Canvas downsample2(const Canvas& canvas) {
    // Each output pixel averages a 2×2 block. With an odd width or height, the last column or row
    // is dropped.
    Canvas out(canvas.width / 2, canvas.height / 2);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.at(x, y) = (canvas.at(2 * x, 2 * y) + canvas.at(2 * x + 1, 2 * y) +
                            canvas.at(2 * x, 2 * y + 1) + canvas.at(2 * x + 1, 2 * y + 1)) *
                           0.25f;
    return out;
}
