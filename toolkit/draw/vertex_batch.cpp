// glMultiDrawArrays is a GL 1.4 entry point, declared only with the extension prototypes.
#define GL_GLEXT_PROTOTYPES 1
#include "toolkit/draw/vertex_batch.h"

#include <GL/glext.h>

#include <cstddef>

void VertexBatch::clear() {
    vertices_.clear();
    starts_.clear();
}

// Records a split at the current vertex count. At count 0 there is nothing before to split from,
// and a second call with no vertex in between is not recorded again, so starts_ stays strictly
// increasing.
void VertexBatch::beginPrimitive() {
    const int32_t at = int32_t(vertices_.size());
    if (at == 0) return;
    if (!starts_.empty() && starts_.back() == at) return;
    starts_.push_back(at);
}

void VertexBatch::quad(const TaggedVec4& centre, const TaggedVec4& u, const TaggedVec4& v) {
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& s : signs) {
        texCoord(s[0] > 0 ? 1.0f : 0.0f, s[1] > 0 ? 1.0f : 0.0f);
        vertex(centre.x + s[0] * u.x + s[1] * v.x, centre.y + s[0] * u.y + s[1] * v.y,
               centre.z + s[0] * u.z + s[1] * v.z);
    }
}

void VertexBatch::add(const Quad& quad) {
    for (const QuadVertex& corner : quad) {
        texCoord(corner.texCoord[0], corner.texCoord[1]);
        vertex(corner.position[0], corner.position[1], corner.position[2]);
    }
}

int VertexBatch::primitiveCount() const {
    if (vertices_.empty()) return 0;
    // Each recorded start splits off one more primitive: vertices 0..9 with starts {4, 7} give
    // three.
    return int(starts_.size()) + 1;
}

void VertexBatch::draw(GLenum mode, unsigned attributes) const {
    if (vertices_.empty()) return;
    firsts_.clear();
    counts_.clear();
    int32_t first = 0;
    // Turns the split points into (first, count) runs for glMultiDrawArrays and skips empty runs:
    // vertices 0..9 with starts {4, 7} give firsts {0, 4, 7} and counts {4, 3, 3}.
    const auto add = [this](int32_t from, int32_t to) {
        if (to <= from) return;
        firsts_.push_back(from);
        counts_.push_back(to - from);
    };
    for (int32_t start : starts_) {
        add(first, start);
        first = start;
    }
    add(first, int32_t(vertices_.size()));

    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    const GLsizei stride = sizeof(BatchVertex);
    const BatchVertex* base = vertices_.data();
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_INDEX_ARRAY);
    glDisableClientState(GL_EDGE_FLAG_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Position, colour and texture pointers all start at their field in the first BatchVertex and
    // step by the record size.
    glVertexPointer(3, GL_FLOAT, stride, base->position);
    if ((attributes & kColours) != 0) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, stride, base->colour);
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
    }
    // glTexCoordPointer applies to the client-active unit, so unit 0 is selected before the
    // texture array is set up.
    glClientActiveTexture(GL_TEXTURE0);
    if ((attributes & kTexCoords) != 0) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, base->texCoord);
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glMultiDrawArrays(mode, firsts_.data(), counts_.data(), GLsizei(firsts_.size()));
    glPopClientAttrib();
}
