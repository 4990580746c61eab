#pragma once
// The record of every texture and mesh load, listed by the asset report.

#include <cstdint>
#include <string>
#include <vector>

enum LoadedAssetKind : int32_t { kAssetJpeg = 0, kAssetMesh = 1 };

struct LoadedAsset {
    std::string name;      // the path as the loader was given it
    int32_t position = 0;  // a number the loader supplies, printed after "@"
    int32_t width = 0;     // pixels (JPEG records)
    int32_t height = 0;
    int32_t kind = kAssetJpeg;
};

// Every load in load order; appended by the loaders, never cleared.
extern std::vector<LoadedAsset> loadedAssets;
