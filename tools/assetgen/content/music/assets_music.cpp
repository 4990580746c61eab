// The soundtrack: the generator's own synthesised track, longer than the whole demo.

#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/music/music.h"

void addMusicAssets(ProducerList* list) {
    AssetProducer music;
    music.group = "music";
    music.outputs = {"music/[Skorlan and Mirrowen] Quillstane.ogg"};
    music.cost = 100;
    music.make = [path = music.outputs[0]](const std::filesystem::path& root, std::string* error) {
        return writeMusicTrack(root / path, TrackSettings{}, error);
    };
    list->push_back(std::move(music));
}
