#pragma once
// Line drawings that a scene traces into paths. The program's tracer starts a path at a pixel of
// full white and walks on through bright neighbours, so each stroke is drawn as a chain of
// pixels one pixel wide and 8-connected (no corner pixel where a diagonal step does), at full
// white, with a dim edge on its four sides below the tracer's threshold, on black: after JPEG
// coding (1x1 sampling, quality 95 or more) the chain's middle stays bright and its edge dim.
// Strokes are built from points in pixels, (0, 0) at the top-left corner.

#include <array>
#include <vector>

#include "tools/assetgen/image.h"

struct LinePoint {
    float x = 0.0f;
    float y = 0.0f;
};
using LineStroke = std::vector<LinePoint>;

// The values a line drawing is written with.
inline constexpr int kLineArtCore = 255;  // the chain
inline constexpr int kLineArtEdge = 150;  // its four-side edge

// The pixels a stroke's chain runs through, in order: the points joined by straight steps, a
// pixel left out wherever its neighbours touch diagonally, repeated pixels dropped. Points that
// are not finite or lie a million pixels out are skipped.
std::vector<std::array<int, 2>> strokePixels(const LineStroke& stroke);

// The drawing of all strokes on a width x height RGB image (pixels outside it are left out).
Image drawLineArt(int width, int height, const std::vector<LineStroke>& strokes);

// Smooth strokes through control points (a Catmull-Rom curve, `perSegment` points between two
// of them); a closed stroke runs back to its first point.
LineStroke smoothStroke(const std::vector<LinePoint>& controls, int perSegment, bool closed);
// The arc of the ellipse round (cx, cy) with radii rx, ry from angle a0 to a1 (radians, from +x
// toward +y, i.e. clockwise on the picture), `segments` steps.
LineStroke ellipseStroke(float cx, float cy, float rx, float ry, float a0, float a1, int segments);
