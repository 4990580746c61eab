/*
 * Builds the flat list of files the program loads, each tagged with a label for the part of the
 * program that loads it. Two local tables cover the shell and the loading screen. Each scene
 * contributes its own kFiles array. assetManifest appends them all in a fixed order through add.
 */
#include "tools/assetgen/manifest.h"

#include <span>

#include "scenes/bath_mirror/bath_mirror_assets.h"
#include "scenes/common/shared_assets.h"
#include "scenes/desert/desert_assets.h"
#include "scenes/faces_video/faces_video_assets.h"
#include "scenes/liquid_plants/liquid_plants_assets.h"
#include "scenes/mask_hand/mask_hand_assets.h"
#include "scenes/moonlit_water/moonlit_water_assets.h"
#include "scenes/photographs/photographs_assets.h"
#include "scenes/statue_heart/statue_heart_assets.h"
#include "scenes/tunnel_lamp/tunnel_lamp_assets.h"
#include "scenes/water_drop/water_drop_assets.h"

namespace {

// The shell's own files and the loading screen's.
constexpr AssetFile kShellFiles[] = {
    {"textures/splash.jpg", AssetKind::JpegTexture},
    {"music//[Skorlan and Mirrowen] Quillstane.ogg", AssetKind::Music},
};
constexpr AssetFile kLoadingScreenFiles[] = {
    {"textures/loader.jpg", AssetKind::JpegTexture},
    {"cgeffects/fragment_Blur256.cpp", AssetKind::Effect},
};

// Copies each file entry paired with the group label. The labels passed are string literals, so
// the stored pointers stay valid for the whole run.
void add(std::vector<ManifestEntry>* out, const char* group, std::span<const AssetFile> files) {
    for (const AssetFile& f : files) out->push_back(ManifestEntry{group, f});
}

}  // namespace

// Entries come out in call order, shell first and water drop last, with each group's files in the
// order of its array. A file listed by two groups appears twice.
std::vector<ManifestEntry> assetManifest() {
    std::vector<ManifestEntry> entries;
    add(&entries, "shell", kShellFiles);
    add(&entries, "loading screen", kLoadingScreenFiles);
    add(&entries, "between scenes", shared_assets::kFiles);
    add(&entries, "desert", desert_assets::kFiles);
    add(&entries, "faces video", faces_video_assets::kFiles);
    add(&entries, "bath mirror", bath_mirror_assets::kFiles);
    add(&entries, "mask and hand", mask_hand_assets::kFiles);
    add(&entries, "liquid plants", liquid_plants_assets::kFiles);
    add(&entries, "statue and heart", statue_heart_assets::kFiles);
    add(&entries, "photographs", photographs_assets::kFiles);
    add(&entries, "tunnel and lamp", tunnel_lamp_assets::kFiles);
    add(&entries, "moonlit water", moonlit_water_assets::kFiles);
    add(&entries, "water drop", water_drop_assets::kFiles);
    return entries;
}
