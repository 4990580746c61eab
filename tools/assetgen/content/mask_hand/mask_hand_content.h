#pragma once
// The mask and hand scene's content folder: its images (assets_mask_hand.cpp) and its meshes
// (assets_mask_hand_meshes.cpp).

#include "tools/assetgen/asset_table.h"

// The knife, the glass, the mask and the hand with their material maps.
void addMaskHandMeshAssets(ProducerList* list);
