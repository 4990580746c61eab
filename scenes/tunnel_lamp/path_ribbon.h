#pragma once
// Glowing ribbons along generated paths: a strip through the path's control points, widened
// across the view, fading toward its end (and in from its start when it starts later).

#include <GL/gl.h>

#include <vector>

#include "math/tagged_vec4.h"
#include "toolkit/paths/spline_path.h"

// The colour of ribbon point i (of `count`) from `start`: warm, or cool with colourFlag; m =
// 1 - (i / count)^4, times clamp(0.03 (i - start)) when start > 0.
struct RibbonShade {
    double level = 0.0;  // m
    float colour[3] = {0.0f, 0.0f, 0.0f};
};
RibbonShade ribbonShade(int i, int count, int start, int colourFlag);

struct RibbonVertex {
    TaggedVec4 position;
    float texCoord[2] = {0.0f, 0.0f};
    float colour[3] = {0.0f, 0.0f, 0.0f};
};

// The strip's vertices in GL_QUAD_STRIP order: for control points i = start .. count - 1 (count
// clamped to the path's points, start to 0), the point moved by +width and -width along the
// unit normal of the plane through the eye and the path's direction there, texture (0, i/count)
// and (1, i/count). The direction at the first point comes from its neighbour (the point before
// it, or for the path's first point the one after it). Nothing for a path without points.
void ribbonVertices(const TaggedVec4& eye, SplinePath* path, int count, double width,
                    int colourFlag, int start, std::vector<RibbonVertex>* out);

// ribbonVertices as one GL_QUAD_STRIP with glTexture bound.
void drawPathRibbon(TaggedVec4 eye, SplinePath* path, int count, const double* width,
                    GLuint glTexture, int colourFlag, int start);
