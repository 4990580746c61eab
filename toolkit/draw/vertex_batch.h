#pragma once
// Geometry gathered on the CPU and handed to GL in one call, in place of long runs of
// immediate-mode vertices (which the software renderer pays for vertex by vertex). A batch is
// filled like an immediate-mode block (current colour and texture coordinate, then vertices),
// holds any number of primitives of one mode (strips are kept apart) and draws them all with
// one glMultiDrawArrays from client arrays. Its storage is kept between frames.

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "math/tagged_vec4.h"
#include "toolkit/draw/draw_geometry.h"

struct BatchVertex {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float texCoord[2] = {0.0f, 0.0f};
};

class VertexBatch {
  public:
    // What the draw passes to GL besides the positions.
    enum Attributes : unsigned {
        kPositions = 0u,
        kColours = 1u,    // per-vertex colours (else the current GL colour)
        kTexCoords = 2u,  // texture coordinates of unit 0
    };

    // Forgets the vertices and primitives, keeps the storage.
    void clear();
    // Starts a new primitive (a strip, a fan, a line strip); vertices before the first call
    // belong to one primitive. Empty primitives are dropped when drawn.
    void beginPrimitive();

    void colour(float r, float g, float b, float a = 1.0f) {
        current_.colour[0] = r;
        current_.colour[1] = g;
        current_.colour[2] = b;
        current_.colour[3] = a;
    }
    void texCoord(float s, float t) {
        current_.texCoord[0] = s;
        current_.texCoord[1] = t;
    }
    // Appends a vertex with the current colour and texture coordinate.
    void vertex(float x, float y, float z) {
        current_.position[0] = x;
        current_.position[1] = y;
        current_.position[2] = z;
        vertices_.push_back(current_);
    }
    void vertex(const TaggedVec4& p) { vertex(p.x, p.y, p.z); }
    // The four corners c − u − v, c + u − v, c + u + v, c − u + v with texture coordinates
    // (0, 0), (1, 0), (1, 1), (0, 1), as emitQuadAxes gives them (for GL_QUADS batches).
    void quad(const TaggedVec4& centre, const TaggedVec4& u, const TaggedVec4& v);

    // Appends the quad's four corners with their texture coordinates, in the current colour
    // (for GL_QUADS batches).
    void add(const Quad& quad);

    int vertexCount() const { return int(vertices_.size()); }
    // Primitives holding at least one vertex.
    int primitiveCount() const;
    const std::vector<BatchVertex>& vertices() const { return vertices_; }

    // Draws every primitive as `mode` from client arrays; the client-array state comes back as
    // it was. After a draw with kColours the current GL colour is undefined: set it again.
    void draw(GLenum mode, unsigned attributes) const;

  private:
    std::vector<BatchVertex> vertices_;
    std::vector<int32_t> starts_;  // first vertex of each primitive after the first
    BatchVertex current_;
    mutable std::vector<GLint> firsts_;
    mutable std::vector<GLsizei> counts_;
};
