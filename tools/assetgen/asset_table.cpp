/*
 * Builds producer lists from a fixed table of content folders. For each entry, addFolder calls the
 * entry's add function and then stamps the folder name onto the producers that call appended.
 * assetProducers walks every entry in table order, while contentProducers keeps only the entry
 * whose name matches. treePath normalises a spelled path by collapsing runs of slashes.
 */
#include "tools/assetgen/asset_table.h"

#include <utility>

// One function per content folder, adding all of its producers.
void addMusicAssets(ProducerList* list);          // content/music: the soundtrack
void addSharedAssets(ProducerList* list);         // content/shared: dialog splash, night sky
void addLoadingScreenAssets(ProducerList* list);  // content/loading
void addDesertAssets(ProducerList* list);         // content/desert
void addFacesVideoAssets(ProducerList* list);     // content/faces_video
void addBathMirrorAssets(ProducerList* list);     // content/bath_mirror
void addMaskHandAssets(ProducerList* list);       // content/mask_hand
void addLiquidPlantsAssets(ProducerList* list);   // content/liquid_plants
void addStatueHeartAssets(ProducerList* list);    // content/statue_heart
void addPhotographsAssets(ProducerList* list);    // content/photographs
void addTunnelLampAssets(ProducerList* list);     // content/tunnel_lamp
void addMoonlitWaterAssets(ProducerList* list);   // content/moonlit_water
void addWaterDropAssets(ProducerList* list);      // content/water_drop

namespace {

// Pairs a folder name with the function that appends that folder's producers; the name becomes
// each of those producers' content.
struct ContentFolder {
    const char* folder;  // under tools/assetgen/content/
    void (*add)(ProducerList*);
};

// One line per content folder.
constexpr ContentFolder kContent[] = {
    {"music", addMusicAssets},
    {"shared", addSharedAssets},
    {"loading", addLoadingScreenAssets},
    {"desert", addDesertAssets},
    {"faces_video", addFacesVideoAssets},
    {"bath_mirror", addBathMirrorAssets},
    {"mask_hand", addMaskHandAssets},
    {"liquid_plants", addLiquidPlantsAssets},
    {"statue_heart", addStatueHeartAssets},
    {"photographs", addPhotographsAssets},
    {"tunnel_lamp", addTunnelLampAssets},
    {"moonlit_water", addMoonlitWaterAssets},
    {"water_drop", addWaterDropAssets},
};

void addFolder(ProducerList* list, const ContentFolder& content) {
    // The size is recorded before the call, so only the producers this folder appended get its
    // name, and producers already in the list keep theirs.
    const size_t first = list->size();
    content.add(list);
    for (size_t i = first; i < list->size(); ++i) (*list)[i].content = content.folder;
}

}  // namespace

std::string treePath(const std::string& spelled) {
    std::string out;
    out.reserve(spelled.size());
    for (char c : spelled)
        if (c != '/' || out.empty() || out.back() != '/') out += c;
    return out;
}

ProducerList assetProducers() {
    ProducerList list;
    // Table order sets the order of the result.
    for (const ContentFolder& content : kContent) addFolder(&list, content);
    return list;
}

ProducerList contentProducers(const std::string& folder) {
    ProducerList list;
    // An unknown folder name gives an empty list; folder names in kContent are distinct, so at
    // most one entry matches.
    for (const ContentFolder& content : kContent)
        if (folder == content.folder) addFolder(&list, content);
    return list;
}
