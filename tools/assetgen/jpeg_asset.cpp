/*
 * Wraps file writers as asset producers whose one output is the tree path and whose make step
 * writes it under the given root. The JPEG variant draws its canvas only when the producer runs.
 */
#include <utility>

#include "tools/assetgen/asset_table.h"

AssetProducer fileAsset(std::string group, std::string path, FileWriter write, int cost) {
    AssetProducer p;
    p.group = std::move(group);
    // The normalised path is both the recorded output and, captured by value, the file the closure
    // writes.
    path = treePath(path);
    p.outputs = {path};
    p.cost = cost;
    p.make = [path, write = std::move(write)](const std::filesystem::path& root,
                                              std::string* error) {
        return write(root / path, error);
    };
    return p;
}

AssetProducer jpegAsset(std::string group, std::string path, JpegOptions options,
                        std::function<Canvas()> draw, int cost) {
    return fileAsset(
        std::move(group), std::move(path),
        [options, draw = std::move(draw)](const std::filesystem::path& file, std::string* error) {
            return writeJpeg(file, toImage(draw()), options, error);
        },
        cost);
}
