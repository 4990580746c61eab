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

// The tree path of a file as the program spells it: repeated slashes collapsed
// ("textures//a.jpg" is written as "textures/a.jpg", which the program's path resolution finds).
std::string treePath(const std::string& spelled);

// A producer of one file at the tree path of `path`: `write` gets the file's full path and
// writes it, false with *error set on failure.
using FileWriter = std::function<bool(const std::filesystem::path& file, std::string* error)>;
AssetProducer fileAsset(std::string group, std::string path, FileWriter write, int cost = 1);

// A producer of one JPEG file drawn by `draw` (at the tree path of `path`).
AssetProducer jpegAsset(std::string group, std::string path, JpegOptions options,
                        std::function<Canvas()> draw, int cost = 1);
