#include <utility>

#include "tools/assetgen/asset_table.h"

AssetProducer jpegAsset(std::string group, std::string path, JpegOptions options,
                        std::function<Canvas()> draw, int cost) {
    AssetProducer p;
    p.group = std::move(group);
    path = treePath(path);
    p.outputs = {path};
    p.cost = cost;
    p.make = [path, options, draw = std::move(draw)](const std::filesystem::path& root,
                                                     std::string* error) {
        return writeJpeg(root / path, toImage(draw()), options, error);
    };
    return p;
}
