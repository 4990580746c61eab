// The statue and heart scene's files: its pictures, meshes, the heart's outline and the saved
// chains.

#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/statue_heart/statue_heart_content.h"

void addStatueHeartAssets(ProducerList* list) {
    addStatueHeartTextureAssets(list);
    addStatueHeartMeshAssets(list);
    addChainStateAssets(list);
}
