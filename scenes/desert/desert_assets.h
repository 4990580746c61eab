#pragma once
// The files the desert scene loads, in its loading order.

#include "resources/asset_list.h"
#include "scenes/common/shared_assets.h"

namespace desert_assets {

inline constexpr const char* kSunGlow = shared_assets::kGlowBlob;  // also the projected spot
inline constexpr char kSand[] = "meshes/desert.jpg";
inline constexpr char kCloudLayer[] = "textures/cloud1t.jpg";
inline constexpr const char* kSpark = shared_assets::kSpark;
inline constexpr const char* kPolaroid = shared_assets::kPolaroid;
inline constexpr const char* kPolaroidAlpha = shared_assets::kPolaroidAlpha;
inline constexpr char kTerrain[] = "meshes/desert5.3ds";
// The terrain's material map: the mesh loader prefixes "meshes/" to the name the file holds.
inline constexpr char kTerrainMap[] = "meshes/DESERT.JPG";
inline constexpr char kDuneVertex[] = "cgeffects/vertex_dessert.cpp";
inline constexpr char kDuneFragment[] = "cgeffects/fragment_dessert.cpp";
inline constexpr char kGlowBlur[] = "cgeffects/fragment_Blur256.cpp";
inline constexpr char kSecondGlowBlur[] = "cgeffects/fragment_Blur_circular.cpp";

inline constexpr AssetFile kFiles[] = {
    {kSunGlow, AssetKind::JpegTexture},
    {kSand, AssetKind::JpegTexture},
    {kCloudLayer, AssetKind::JpegTexture},
    {kSpark, AssetKind::JpegTexture},
    {kPolaroid, AssetKind::JpegTexture},
    {kPolaroidAlpha, AssetKind::JpegAlpha, kPolaroid},
    {kTerrain, AssetKind::Mesh3ds},
    {kTerrainMap, AssetKind::JpegTexture},
    {kDuneVertex, AssetKind::Effect},
    {kDuneFragment, AssetKind::Effect},
    {kGlowBlur, AssetKind::Effect},
    {kSecondGlowBlur, AssetKind::Effect},
};

}  // namespace desert_assets
