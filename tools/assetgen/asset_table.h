#pragma once
// The table of asset producers: each writes one or more files of the tree. Every scene adds its
// own producers in its own file (assets_<scene>.cpp); assetProducers() gathers them all.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/image.h"
#include "tools/assetgen/jpeg_writer.h"

struct AssetProducer {
    std::string group;                 // who loads the files ("desert", "loading screen", ...)
    std::vector<std::string> outputs;  // paths relative to the tree root, single slashes
    // Writes the outputs under root; false with *error set (naming the file) on failure.
    std::function<bool(const std::filesystem::path& root, std::string* error)> make;
    int cost = 1;  // relative run time; the costly ones start first
};

using ProducerList = std::vector<AssetProducer>;

// Every producer of the tree, in a fixed order.
ProducerList assetProducers();

// One group's producers each.
void addSharedAssets(ProducerList* list);  // music, dialog splash, night sky faces
void addLoadingScreenAssets(ProducerList* list);
void addDesertAssets(ProducerList* list);
void addDesertMeshAssets(ProducerList* list);

// A producer of one JPEG file drawn by `draw`.
AssetProducer jpegAsset(std::string group, std::string path, JpegOptions options,
                        std::function<Canvas()> draw, int cost = 1);
