#pragma once
// The place the photographs show: one coast seen from straight above at every scale, from a
// parasol on the beach out to a stretch of coast with towns, fields, mountains and clouds. World
// units are about 150 m; the beach runs east-west with the sea to the south.

#include "tools/assetgen/image.h"

// A window of the world: its lower-left corner and its size, in world units.
struct WorldWindow {
    double left = 0.0;
    double bottom = 0.0;
    double width = 1.0;
    double height = 1.0;
};

// The parasol the innermost photograph looks down on.
inline constexpr double kParasolX = -0.081;
inline constexpr double kParasolY = -0.02;

// Renders the window into width x height pixels, rows top first (north up). Each pixel is the
// world's colour over its own footprint: detail finer than a pixel is averaged away, so a small
// picture of part of the world matches that part of a larger picture.
Canvas renderCoast(const WorldWindow& window, int width, int height);
