/*
 * Defines the global load record, which starts empty.
 */
#include "resources/loaded_asset.h"

std::vector<LoadedAsset> loadedAssets;
