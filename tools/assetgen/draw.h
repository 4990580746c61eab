#pragma once
// Drawing into a Canvas: gradients, soft round shapes, lines, rectangles, star fields and text.
// Coordinates are in pixels, (0, 0) at the top-left corner, pixel centres at +0.5.

#include <string_view>

#include "tools/assetgen/image.h"
#include "tools/assetgen/noise.h"

// Colour stop of a gradient: at position `at` (0..1) the colour is `colour`.
struct GradientStop {
    float at = 0.0f;
    Rgb colour;
};

// Piecewise-linear interpolation through stops sorted by position; clamped at both ends.
Rgb sampleGradient(const GradientStop* stops, int count, float t);

// Fills the canvas top (t = 0) to bottom (t = 1) with the gradient.
void fillVerticalGradient(Canvas& canvas, const GradientStop* stops, int count);

enum class Blend { Replace, Add, Max };

// A radial glow: colour × (1 − d/radius)^sharpness inside the radius, blended in.
void drawGlow(Canvas& canvas, float cx, float cy, float radius, Rgb colour, float sharpness,
              Blend blend = Blend::Add);

// A filled disc with an anti-aliased edge `soft` pixels wide.
void fillDisc(Canvas& canvas, float cx, float cy, float radius, Rgb colour, float soft = 1.0f);

// A ring (annulus) between the two radii with anti-aliased edges.
void fillRing(Canvas& canvas, float cx, float cy, float inner, float outer, Rgb colour);

// A line segment of the given width with anti-aliased edges, blended in.
void drawLine(Canvas& canvas, float x0, float y0, float x1, float y1, float width, Rgb colour,
              Blend blend = Blend::Replace);

// An axis-aligned rectangle [x0, x1) × [y0, y1), with corners rounded by `radius`.
void fillRoundedRect(Canvas& canvas, float x0, float y0, float x1, float y1, float radius,
                     Rgb colour);

// `count` stars of random brightness and size scattered over the canvas, added in.
void addStars(Canvas& canvas, int count, Rng& rng, float brightness);

// Text in OpenCV's Hershey simplex font, centred on (cx, cy); `height` is the cap height in
// pixels. Blended by coverage.
void drawTextCentred(Canvas& canvas, std::string_view text, float cx, float cy, float height,
                     Rgb colour, int thickness = 2);

// A 2x box downscale of the canvas into half its size (anti-aliasing by supersampling).
Canvas downsample2(const Canvas& canvas);
