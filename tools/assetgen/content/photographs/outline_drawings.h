#pragma once
// The photographs scene's outline drawings, as shape lists in the program's contour format. Each
// drawing has four shapes: 0 a shadow (not drawn by the scene), 1 and 2 the figure, 3 its
// outline, lying behind (its polygons have depth 1, the figure's 0). Every polygon runs
// counter-clockwise, so the tessellator's positive winding rule fills it.

#include <vector>

#include "resources/contours/contour_file.h"

// The middle of the early drawing's pupil in the plane the scene shows the drawing in (once
// grown and turned; a file point (x, y) lies at (-y, 0.7 x) / 30000 there): the view dives
// onto it from 5 s to 11 s. Rings of radius 0.0095 to 0.011, 0.019 to 0.0225, ... surround it.
struct DrawingPoint {
    double x;
    double y;
};
inline constexpr DrawingPoint kPupil = {0.004, 0.09};

// A standing figure beside a hoop it holds (textures//f.txt).
std::vector<ContourShape> makeFigureShapes();
// A figure holding up a photograph (textures//f2.txt).
std::vector<ContourShape> makeSecondFigureShapes();
// The early drawing that fills the frame: a large eye, its iris rings narrowing onto the point
// the view dives toward (textures//f3.txt). Shape 1 holds its lines, shape 3 the white of it.
std::vector<ContourShape> makeEarlyDrawingShapes();
