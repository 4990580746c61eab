#pragma once
// The table of asset producers: each writes one or more files of the tree. Every scene keeps its
// producers in a content folder of its own (content/<scene>/), with one function that adds them
// all; assetProducers() gathers the folders.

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
    // The content folder the producer comes from (set by assetProducers): its outputs are
    // rewritten when that folder or a general writer changes, and only then.
    std::string content;
};

using ProducerList = std::vector<AssetProducer>;

// Every producer of the tree, in a fixed order.
ProducerList assetProducers();
// The producers of one content folder ("desert", "shared", ...), e.g. for a scene's own tests.
ProducerList contentProducers(const std::string& folder);

// A producer of one file of any kind: `write` writes the file at the path it is given (under the
// tree's root) and creates its folders, false with *error set on failure.
AssetProducer fileAsset(
    std::string group, std::string path,
    std::function<bool(const std::filesystem::path& file, std::string* error)> write, int cost = 1);
// A producer of one JPEG file drawn by `draw`.
AssetProducer jpegAsset(std::string group, std::string path, JpegOptions options,
                        std::function<Canvas()> draw, int cost = 1);
