#pragma once
// Textured quads gathered on the CPU and drawn in one call through client vertex arrays, in the
// order they were added: the picture of emitting them one by one inside glBegin(GL_QUADS), at a
// fraction of the per-vertex cost of immediate mode. For sprite fields of thousands of quads.

#include <cstddef>
#include <vector>

#include "toolkit/draw/draw_geometry.h"

class QuadBatch {
  public:
    void clear() { vertices_.clear(); }
    void add(const Quad& quad) { vertices_.insert(vertices_.end(), quad.begin(), quad.end()); }
    std::size_t size() const { return vertices_.size() / 4; }
    const std::vector<QuadVertex>& vertices() const { return vertices_; }

    // Draws the quads with the current colour, texture and blending; the client array state is
    // left as it was. An empty batch draws nothing.
    void draw() const;

  private:
    std::vector<QuadVertex> vertices_;
};
