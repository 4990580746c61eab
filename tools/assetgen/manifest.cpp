#include "tools/assetgen/manifest.h"

#include <array>

namespace {

constexpr std::array kManifest = {
    // Start-up dialog and music.
    ManifestEntry{"start-up dialog", "textures/splash.jpg", AssetKind::JpegTexture, nullptr},
    ManifestEntry{"music", "music//[Skorlan and Mirrowen] Quillstane.ogg", AssetKind::Music,
                  nullptr},

    // Loading screen.
    ManifestEntry{"loading screen", "textures/loader.jpg", AssetKind::JpegTexture, nullptr},
    ManifestEntry{"loading screen", "cgeffects/fragment_Blur256.cpp", AssetKind::Effect, nullptr},

    // Desert scene, in its loading order.
    ManifestEntry{"desert", "textures/blob41b.jpg", AssetKind::JpegTexture, nullptr},
    ManifestEntry{"desert", "meshes/desert.jpg", AssetKind::JpegTexture, nullptr},
    ManifestEntry{"desert", "textures/cloud1t.jpg", AssetKind::JpegTexture, nullptr},
    ManifestEntry{"desert", "textures/clouds4.jpg", AssetKind::JpegTexture, nullptr},
    ManifestEntry{"desert", "textures/polaroid1.jpg", AssetKind::JpegTexture, nullptr},
    ManifestEntry{"desert", "textures/polaroid1a.jpg", AssetKind::JpegAlpha,
                  "textures/polaroid1.jpg"},
    ManifestEntry{"desert", "meshes/desert5.3ds", AssetKind::Mesh3ds, nullptr},
    // The mesh's material map: the mesh loader prefixes "meshes/" to the name the file holds.
    ManifestEntry{"desert", "meshes/DESERT.JPG", AssetKind::JpegTexture, nullptr},
    ManifestEntry{"desert", "cgeffects/vertex_dessert.cpp", AssetKind::Effect, nullptr},
    ManifestEntry{"desert", "cgeffects/fragment_dessert.cpp", AssetKind::Effect, nullptr},
    ManifestEntry{"desert", "cgeffects/fragment_Blur256.cpp", AssetKind::Effect, nullptr},
    ManifestEntry{"desert", "cgeffects/fragment_Blur_circular.cpp", AssetKind::Effect, nullptr},

    // Night sky cube faces (loaded by the faces scene, drawn by several).
    ManifestEntry{"night sky", "textures/1night_posx.jpg", AssetKind::JpegTexture, nullptr},
    ManifestEntry{"night sky", "textures/1night_negx.jpg", AssetKind::JpegTexture, nullptr},
    ManifestEntry{"night sky", "textures/1night_posy.jpg", AssetKind::JpegTexture, nullptr},
    ManifestEntry{"night sky", "textures/1night_negy.jpg", AssetKind::JpegTexture, nullptr},
    ManifestEntry{"night sky", "textures/1night_posz.jpg", AssetKind::JpegTexture, nullptr},
    ManifestEntry{"night sky", "textures/1night_negz.jpg", AssetKind::JpegTexture, nullptr},
};

}  // namespace

std::span<const ManifestEntry> assetManifest() {
    return kManifest;
}
