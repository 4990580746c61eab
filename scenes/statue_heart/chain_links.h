#pragma once
// Chain links placed along paths: the frame of each link (every second link a quarter turn about
// the path), in which the link mesh is drawn once per link, and the link mesh's length.

#include <vector>

#include "math/tagged_vec4.h"
#include "toolkit/paths/spline_path.h"

class Model3ds;

// The extent along x of every vertex of the model's objects (mesh units): the length of the
// link, which lies along x. 0 for a model with no vertices.
float linkLength(const Model3ds& model);

// Where one link lies: its centre and its three unit axes (along the path first).
struct LinkFrame {
    TaggedVec4 centre;
    TaggedVec4 along;
    TaggedVec4 across;
    TaggedVec4 through;
};

// Frames of the links along a path at equal steps of `spacing` (scene units) of its points'
// polyline, from its start, into *out (cleared first); at most maxLinks. `up` steers the first
// link's across axis.
void linkFramesAlongPath(const SplinePath& path, double spacing, int maxLinks, const TaggedVec4& up,
                         std::vector<LinkFrame>* out);
