#pragma once
// Height fields: grids of heights that become terrain meshes and the textures painted on them.

#include <cstddef>
#include <cstdint>
#include <vector>

struct HeightField {
    int columns = 0;             // samples along x
    int rows = 0;                // samples along y
    std::vector<float> heights;  // row-major, rows along y; unitless 0..1 unless scaled

    HeightField() = default;
    HeightField(int c, int r) : columns(c), rows(r), heights(size_t(c) * r, 0.0f) {}
    float& at(int x, int y) { return heights[size_t(y) * columns + x]; }
    float at(int x, int y) const { return heights[size_t(y) * columns + x]; }
    // Bilinear sample at fractional grid coordinates, clamped to the grid.
    float sample(float x, float y) const;
};

// A field of wind-blown dunes: long asymmetric ridges (gentle windward slope, steep lee side)
// bent by low-frequency noise, over rolling ground. Heights lie in 0..1.
HeightField makeDuneField(int columns, int rows, uint32_t seed);

// Unit surface normal (x, y, z) at grid point (x, y) for a field whose grid spacing is
// `spacing` and whose heights are scaled by `heightScale`.
void heightFieldNormal(const HeightField& field, int x, int y, float spacing, float heightScale,
                       float normal[3]);
