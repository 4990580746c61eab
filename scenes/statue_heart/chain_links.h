#pragma once
// Chain links placed along paths: copies of one link mesh, each turned into the path's frame
// (every second link a quarter turn about the path), gathered into one indexed triangle list so
// that all links of all chains draw in one call through the chain's program.

#include <cstdint>
#include <vector>

#include "math/tagged_vec4.h"
#include "toolkit/paths/spline_path.h"

struct MeshObject3ds;

// The link as the mesh file holds it: its length runs along x, centred on the origin.
struct LinkShape {
    std::vector<float> positions;  // x, y, z per vertex
    std::vector<float> normals;
    std::vector<float> texCoords;     // s, t per vertex
    std::vector<uint32_t> triangles;  // three vertex numbers a face
    float length = 1.0f;              // extent along x, mesh units

    bool empty() const { return triangles.empty(); }
    int vertexCount() const { return static_cast<int>(positions.size() / 3); }
};

// The vertices and faces of a mesh object. An object whose arrays do not match, or whose faces
// name missing vertices, gives an empty shape.
LinkShape linkShapeFromMesh(const MeshObject3ds& object);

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

class ChainLinkBatch {
  public:
    void clear();
    // Appends a copy of `shape` scaled by `scale` into `frame`.
    void add(const LinkShape& shape, const LinkFrame& frame, float scale);
    int linkCount() const { return links_; }
    // Draws every link (vertex, normal and texture-coordinate arrays) in the current state.
    void draw() const;

  private:
    std::vector<float> positions_;
    std::vector<float> normals_;
    std::vector<float> texCoords_;
    std::vector<uint32_t> indices_;
    int links_ = 0;
};
