#include "tools/assetgen/manifest.h"

#include <span>

#include "scenes/bath_mirror/bath_mirror_assets.h"
#include "scenes/common/shared_assets.h"
#include "scenes/desert/desert_assets.h"
#include "scenes/liquid_plants/liquid_plants_assets.h"
#include "scenes/moonlit_water/moonlit_water_assets.h"
#include "scenes/photographs/photographs_assets.h"
#include "scenes/statue_heart/statue_heart_assets.h"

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
// The night sky cube's faces (loaded by the faces scene, drawn by several).
constexpr AssetFile kNightSkyFiles[] = {
    {"textures/1night_posx.jpg", AssetKind::JpegTexture},
    {"textures/1night_negx.jpg", AssetKind::JpegTexture},
    {"textures/1night_posy.jpg", AssetKind::JpegTexture},
    {"textures/1night_negy.jpg", AssetKind::JpegTexture},
    {"textures/1night_posz.jpg", AssetKind::JpegTexture},
    {"textures/1night_negz.jpg", AssetKind::JpegTexture},
};

void add(std::vector<ManifestEntry>* out, const char* group, std::span<const AssetFile> files) {
    for (const AssetFile& f : files) out->push_back(ManifestEntry{group, f});
}

}  // namespace

std::vector<ManifestEntry> assetManifest() {
    std::vector<ManifestEntry> entries;
    add(&entries, "shell", kShellFiles);
    add(&entries, "loading screen", kLoadingScreenFiles);
    add(&entries, "night sky", kNightSkyFiles);
    add(&entries, "between scenes", shared_assets::kFiles);
    add(&entries, "desert", desert_assets::kFiles);
    add(&entries, "bath mirror", bath_mirror_assets::kFiles);
    add(&entries, "liquid plants", liquid_plants_assets::kFiles);
    add(&entries, "statue and heart", statue_heart_assets::kFiles);
    add(&entries, "photographs", photographs_assets::kFiles);
    add(&entries, "moonlit water", moonlit_water_assets::kFiles);
    return entries;
}
