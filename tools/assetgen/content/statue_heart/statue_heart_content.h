#pragma once
// The statue and heart scene's producers, by kind.

#include <string>

#include "resources/model3ds/model3ds_writer.h"
#include "tools/assetgen/asset_table.h"

void addStatueHeartTextureAssets(ProducerList* list);
void addStatueHeartMeshAssets(ProducerList* list);  // with the heart's meshes
void addHeartMeshAssets(ProducerList* list);
void addChainStateAssets(ProducerList* list);

// The path a producer writes for a path the program spells ("Meshes/" lives in "meshes/").
std::string treePath(const char* spelled);
// A producer of one 3DS file of this scene built by `build`.
AssetProducer statueHeartMeshProducer(const char* path, ModelSource3ds (*build)(), int cost);
