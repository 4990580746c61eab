#pragma once
// Many tube sweeps drawn at once: the rings of every sweep gathered into one vertex array
// (buildTubeRings: each ring shared by the two stations it joins) and drawn with one indexed
// draw per colour, in place of one glBegin/glEnd strip per station. The triangles are those of
// the strips sweepTubeAlongPath draws, with the same winding, so opaque, depth-tested tubes look
// the same at half the vertices.

#include <cstdint>
#include <vector>

#include "toolkit/paths/tube_sweep.h"

class TubeBatch {
  public:
    // Empties the batch; its storage is kept for the next frame.
    void clear();

    // Sweeps *path as buildTubeSweep does (it changes the path's mode to kSwept) and adds the
    // tube in colour (r, g, b). Returns the station count; a refused sweep adds nothing.
    int sweep(SplinePath* path, const TaggedVec4& referenceAxis, double tStart, double tEnd,
              int segmentsAlong, int sides, float r, float g, float b);

    // Draws every tube: vertex and normal arrays, one glDrawElements of triangles per colour,
    // the colour set with glColor. The client array state comes back as it was; the current
    // colour is left at the last group's. Nothing is drawn for an empty batch.
    void draw() const;

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    int stationCount() const { return stations_; }
    int colourCount() const { return usedGroups_; }
    // The colour of group i (in order of first use) and its triangle indices, three per
    // triangle, into vertices().
    const float* colour(int i) const { return groups_[i].colour; }
    const std::vector<uint32_t>& indices(int i) const { return groups_[i].indices; }
    const std::vector<TubeVertex>& vertices() const { return vertices_; }

  private:
    struct ColourGroup {
        float colour[3] = {0.0f, 0.0f, 0.0f};
        std::vector<uint32_t> indices;
    };
    ColourGroup& groupFor(float r, float g, float b);

    std::vector<TubeVertex> vertices_;
    std::vector<ColourGroup> groups_;
    int usedGroups_ = 0;  // groups_ beyond this are kept only for their storage
    int stations_ = 0;
};
