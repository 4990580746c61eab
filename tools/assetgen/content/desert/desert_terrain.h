#pragma once
// The desert's dune field, shared by the sand texture painted on it and the terrain mesh, so
// that the baked shading of the one matches the shape of the other.

#include <cstdint>

#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/heightfield.h"

inline constexpr uint32_t kDesertSeed = 0xDE5E27u;
inline constexpr int kDesertGrid = 129;  // samples a side

// The dune field, heights 0..1, sampled kDesertGrid × kDesertGrid.
const HeightField& desertField();

// The terrain mesh's producer (addDesertAssets adds it with the textures).
void addDesertMeshAssets(ProducerList* list);
