#pragma once
// The bath mirror scene's content: its images, the two cloth states, the hall and the head.

#include "tools/assetgen/asset_table.h"

// "meshes/a3n.3ds" and its material maps.
void addBathRoomAssets(ProducerList* list);
// "meshes/ast2.3ds" and its material maps.
void addBathHeadAssets(ProducerList* list);

// The room's units: the scene draws the mesh this far down in z, and the hall's floor lies at
// this height in the scene (the room tendrils creep over it).
inline constexpr float kBathRoomDrop = -3.4f;
inline constexpr float kBathFloor = -19.6f;
