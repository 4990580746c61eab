#pragma once
// The files the moonlit water scene loads, in its loading order.

#include "resources/asset_list.h"
#include "scenes/common/shared_assets.h"

namespace moonlit_water_assets {

// Shape lists: shape 1 is the black silhouette on the horizon.
inline constexpr char kShapes[] = "textures//output3.txt";
inline constexpr const char* kGlow = shared_assets::kGlowBlob;  // the swirl's white glow
inline constexpr char kSmoke[] = "textures/smoke3.jpg";         // its own alpha
inline constexpr const char* kPolaroid = shared_assets::kPolaroid;
inline constexpr const char* kPolaroidAlpha = shared_assets::kPolaroidAlpha;
inline constexpr char kOrangeGlow[] = "textures/blobor.jpg";
inline constexpr char kMoon[] = "textures/moon.jpg";  // also the swirling sprites
inline constexpr const char* kWaterMap = shared_assets::kWaterMap;
inline constexpr char kMountain[] = "textures/mountain.jpg";
inline constexpr char kCloudVeil[] = "textures/sky2.jpg";  // multiplied: white leaves the picture
inline constexpr char kStarField[] = "textures/sky3.jpg";  // added, tiling
inline constexpr const char* kCityline = shared_assets::kCityline;
// The hand rising from the horizon: frames of two shapes each, the second one drawn.
inline constexpr char kHandAnimation[] = "textures//handd.txt";
inline constexpr const char* kWater = shared_assets::kWaterSurface;
inline constexpr char kWaterVertex[] = "cgeffects/vertex_water.cpp";
inline constexpr char kWaterFragment[] = "cgeffects/fragment_water.cpp";
inline constexpr char kGlowBlur[] = "cgeffects/fragment_Blur256_small.cpp";
inline constexpr char kSecondGlowBlur[] = "cgeffects/fragment_Blur_circular.cpp";

inline constexpr AssetFile kFiles[] = {
    {kShapes, AssetKind::ContourLists},
    {kGlow, AssetKind::JpegTexture},
    {kSmoke, AssetKind::JpegTexture},  // also its own alpha
    {kPolaroid, AssetKind::JpegTexture},
    {kPolaroidAlpha, AssetKind::JpegAlpha, shared_assets::kPolaroid},
    {kOrangeGlow, AssetKind::JpegTexture},
    {kMoon, AssetKind::JpegTexture},
    {kWaterMap, AssetKind::JpegTexture},
    {kMountain, AssetKind::JpegTexture},
    {kCloudVeil, AssetKind::JpegTexture},
    {kStarField, AssetKind::JpegTexture},
    {kCityline, AssetKind::JpegTexture},
    {kHandAnimation, AssetKind::ContourFrames},
    {kWater, AssetKind::Mesh3ds},
    {kWaterVertex, AssetKind::Effect},
    {kWaterFragment, AssetKind::Effect},
    {kGlowBlur, AssetKind::Effect},
    {kSecondGlowBlur, AssetKind::Effect},
};

}  // namespace moonlit_water_assets
