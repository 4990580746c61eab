#pragma once
// The files the liquid plants scene loads, in its loading order.

#include "resources/asset_list.h"
#include "scenes/common/shared_assets.h"

namespace liquid_plants_assets {

// The soft sprite every particle of the liquid is drawn with.
inline constexpr const char* kBlob = shared_assets::kGlowBlob;
// The warm blob as a normal map, its alpha image as height.
inline constexpr const char* kWarmBlob = shared_assets::kWarmBlob;
inline constexpr const char* kWarmBlobAlpha = shared_assets::kWarmBlobAlpha;
inline constexpr const char* kClouds = shared_assets::kBrightClouds;
inline constexpr const char* kCity = shared_assets::kCityline;
inline constexpr char kMeshVertex[] = "cgeffects/vertex_all2.cpp";
inline constexpr char kMeshFragment[] = "cgeffects/fragment_all.cpp";
inline constexpr char kSeedPods[] = "meshes/meshtry1.3ds";
// The pods' material map (the mesh loader prefixes "meshes/" to the name the file holds).
inline constexpr char kSeedPodMap[] = "meshes/PODSKIN.JPG";
inline constexpr char kGlowBlur[] = "cgeffects/fragment_Blur256.cpp";
inline constexpr char kSecondGlowBlur[] = "cgeffects/fragment_Blur_circular.cpp";
inline constexpr char kLiquid[] = "cgeffects/fragment_liquid.cpp";

inline constexpr AssetFile kFiles[] = {
    {kBlob, AssetKind::JpegTexture},
    {kWarmBlob, AssetKind::JpegTexture},
    {kWarmBlobAlpha, AssetKind::JpegAlpha, shared_assets::kWarmBlob},
    {kClouds, AssetKind::JpegTexture},
    {kCity, AssetKind::JpegTexture},
    {kMeshVertex, AssetKind::Effect},
    {kMeshFragment, AssetKind::Effect},
    {kSeedPods, AssetKind::Mesh3ds},
    {kSeedPodMap, AssetKind::JpegTexture},
    {kGlowBlur, AssetKind::Effect},
    {kSecondGlowBlur, AssetKind::Effect},
    {kLiquid, AssetKind::Effect},
};

}  // namespace liquid_plants_assets
