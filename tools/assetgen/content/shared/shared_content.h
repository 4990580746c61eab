#pragma once
// The shared content folder's producers beyond the dialog splash and the night sky.

#include "tools/assetgen/asset_table.h"

// The files more than one scene loads (scenes/common/shared_assets.h).
void addBetweenScenesAssets(ProducerList* list);
