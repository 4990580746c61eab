/*
 * Builds and queries terrain height grids: a bilinear sampler, a dune generator that sums
 * noise-warped asymmetric ridge profiles and noisy ground and then rescales the result to 0..1,
 * and a finite-difference surface normal.
 */
#include "tools/assetgen/heightfield.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/noise.h"

float HeightField::sample(float x, float y) const {
    if (columns <= 0 || rows <= 0) return 0.0f;
    x = std::clamp(x, 0.0f, float(columns - 1));
    y = std::clamp(y, 0.0f, float(rows - 1));
    // x0 stops at columns - 2 so that x1 stays in the grid, and tx reaches 1 at the far edge. With
    // 4 columns and x = 3, x0 is 2 and tx is 1, so the result is exactly column 3. A one-column
    // grid uses x0 = x1 = 0.
    const int x0 = std::min(int(x), columns - 2 < 0 ? 0 : columns - 2);
    const int y0 = std::min(int(y), rows - 2 < 0 ? 0 : rows - 2);
    const int x1 = std::min(x0 + 1, columns - 1), y1 = std::min(y0 + 1, rows - 1);
    const float tx = x - float(x0), ty = y - float(y0);
    const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
    const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
    return top + (bottom - top) * ty;
}

// One dune profile over phase p (period 1): a slow rise to the crest, then a steep fall.
static float duneProfile(float p) {
    // Smoothstep up over the first 78% of a period and smoothstep down over the rest, so p = 0.39
    // and p = 0.89 both give 0.5.
    p -= std::floor(p);
    const float crest = 0.78f;
    if (p < crest) {
        const float u = p / crest;
        return u * u * (3.0f - 2.0f * u);
    }
    const float u = (p - crest) / (1.0f - crest);
    return 1.0f - u * u * (3.0f - 2.0f * u);
}

HeightField makeDuneField(int columns, int rows, uint32_t seed) {
    HeightField field(columns, rows);
    float lo = 1e9f, hi = -1e9f;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const float u = float(x) / float(std::max(1, columns - 1));
            const float v = float(y) / float(std::max(1, rows - 1));
            // Warp the ridge lines so they meander and split.
            const float warp = 0.9f * fbmPerlin(u * 2.5f, v * 2.5f, seed, 3);
            // Before warping, the phase spans 3.2 periods across u and 1.4 down v, so the crests
            // run diagonally.
            const float phase = (u * 0.8f + v * 0.35f) * 4.0f + warp;
            const float strength = 0.55f + 0.45f * fbmValue(u * 3.0f, v * 3.0f, seed + 7u, 2);
            const float ridges = duneProfile(phase) * strength;
            const float ground = 0.35f * fbmValue(u * 4.0f, v * 4.0f, seed + 19u, 4);
            const float h = ridges + ground;
            field.at(x, y) = h;
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
    }
    // With lo 0.2 and hi 1.2, h = 0.7 maps to 0.5. A flat field uses span 1 and becomes all zero.
    const float span = hi > lo ? hi - lo : 1.0f;
    for (float& h : field.heights) h = (h - lo) / span;
    return field;
}

void heightFieldNormal(const HeightField& field, int x, int y, float spacing, float heightScale,
                       float normal[3]) {
    const int xl = std::max(0, x - 1), xr = std::min(field.columns - 1, x + 1);
    const int yd = std::max(0, y - 1), yu = std::min(field.rows - 1, y + 1);
    // These are central differences inside the grid and one-sided at the edges, where the step is
    // 1 instead of 2. The normal is (-dx, -dy, 1) normalised, so a flat field gives (0, 0, 1).
    const float dx =
        (field.at(xr, y) - field.at(xl, y)) * heightScale / (float(std::max(1, xr - xl)) * spacing);
    const float dy =
        (field.at(x, yu) - field.at(x, yd)) * heightScale / (float(std::max(1, yu - yd)) * spacing);
    const float len = std::sqrt(dx * dx + dy * dy + 1.0f);
    normal[0] = -dx / len;
    normal[1] = -dy / len;
    normal[2] = 1.0f / len;
}
