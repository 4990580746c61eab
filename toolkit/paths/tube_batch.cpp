/*
 * Gathers many swept tubes into one vertex array and draws them with one indexed draw per colour.
 * sweep lets buildTubeRings append a tube's rings, then adds two triangles for each quad between
 * neighbouring rings to the index list of the tube's colour group. clear resets the counts but
 * keeps the storage, so a frame runs clear, then sweep once per tube, then draw.
 */
#include "toolkit/paths/tube_batch.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>

void TubeBatch::clear() {
    vertices_.clear();
    // Each group keeps its capacity, and groupFor hands it out again with an empty index list.
    for (ColourGroup& group : groups_) group.indices.clear();
    usedGroups_ = 0;
    stations_ = 0;
}

TubeBatch::ColourGroup& TubeBatch::groupFor(float r, float g, float b) {
    for (int i = 0; i < usedGroups_; ++i) {
        ColourGroup& group = groups_[i];
        // Colours are compared exactly, so only bit-equal floats share a group.
        if (group.colour[0] == r && group.colour[1] == g && group.colour[2] == b) return group;
    }
    // A group left over from an earlier frame is reused before the list grows.
    if (usedGroups_ == static_cast<int>(groups_.size())) groups_.emplace_back();
    ColourGroup& group = groups_[usedGroups_++];
    group.colour[0] = r;
    group.colour[1] = g;
    group.colour[2] = b;
    return group;
}

int TubeBatch::sweep(SplinePath* path, const TaggedVec4& referenceAxis, double tStart, double tEnd,
                     int segmentsAlong, int sides, float r, float g, float b) {
    const std::size_t first = vertices_.size();
    const int stations =
        buildTubeRings(path, &referenceAxis, &tStart, &tEnd, segmentsAlong, sides, &vertices_);
    if (stations <= 0) return 0;
    // Vertices per ring: sides capped at kMaxTubeSides, plus one that repeats the first angle.
    // Example: sides 8 gives rings of 9 vertices, 8 quads and 48 indices per station; station 2
    // with first 0 has a = 18 and b = 27.
    const int ring = std::min(sides, kMaxTubeSides) + 1;
    std::vector<uint32_t>& indices = groupFor(r, g, b).indices;
    indices.reserve(indices.size() + static_cast<std::size_t>(stations) * (ring - 1) * 6);
    for (int station = 0; station < stations; ++station) {
        // The strip a0, b0, a1, b1, ... between this ring (a) and the next (b), as triangles
        // (a_k, b_k, a_k+1) and (a_k+1, b_k, b_k+1): the winding the strip gives them.
        const auto a = static_cast<uint32_t>(first + static_cast<std::size_t>(station) * ring);
        const auto b = a + static_cast<uint32_t>(ring);
        for (int k = 0; k + 1 < ring; ++k) {
            const uint32_t ak = a + k, bk = b + k;
            indices.insert(indices.end(), {ak, bk, ak + 1, ak + 1, bk, bk + 1});
        }
    }
    stations_ += stations;
    return stations;
}

void TubeBatch::draw() const {
    if (vertices_.empty()) return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    // The colour and texture-coordinate arrays are turned off so no stale pointer feeds the draw,
    // and glPushClientAttrib undoes this afterwards.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(TubeVertex), &vertices_[0].position.x);
    glNormalPointer(GL_FLOAT, sizeof(TubeVertex), &vertices_[0].normal.x);
    for (int i = 0; i < usedGroups_; ++i) {
        const ColourGroup& group = groups_[i];
        if (group.indices.empty()) continue;
        glColor3f(group.colour[0], group.colour[1], group.colour[2]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(group.indices.size()), GL_UNSIGNED_INT,
                       group.indices.data());
    }
    glPopClientAttrib();
}
