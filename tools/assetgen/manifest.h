#pragma once
// The asset manifest: every file each part of the program loads, spelled exactly as the program
// spells it. The manifest test checks each one against the generated tree. The scenes' rows come
// from their own asset lists (scenes/<scene>/<scene>_assets.h): a scene that gains its loader
// adds one line here naming its list.

#include <vector>

#include "resources/asset_list.h"

struct ManifestEntry {
    const char* group;  // the part of the program that loads it
    AssetFile file;
};

std::vector<ManifestEntry> assetManifest();
