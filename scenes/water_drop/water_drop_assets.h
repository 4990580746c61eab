#pragma once
// The files the water drop scene loads, in its loading order.

#include "resources/asset_list.h"
#include "scenes/common/shared_assets.h"

namespace water_drop_assets {

// The eight line drawings whose outlines draw themselves, in the order the scene takes them
// (drawing j of the scene is the j-th of this list).
inline constexpr const char* kOutlineDrawings[8] = {
    "textures//C4.jpg", "textures//C2.jpg", "textures//C1.jpg", "textures//C7.jpg",
    "textures//C6.jpg", "textures//C5.jpg", "textures//C3.jpg", "textures//C8.jpg",
};
inline constexpr const char* kGlowSprite = shared_assets::kGlowBlob;  // glows, drops, murk
inline constexpr char kSky[] = "textures/ouranos.jpg";
inline constexpr const char* kWarmBlob = shared_assets::kWarmBlob;  // the projected drop light
inline constexpr char kFish[] = "textures/fisha.jpg";               // a fish, multiplied out
inline constexpr char kSpeck[] = "textures/focal.jpg";              // a soft speck
inline constexpr char kSpeckAlpha[] = "textures/focalalpha.jpg";
inline constexpr char kWaterVertex[] = "cgeffects/vertex_water2.cpp";
inline constexpr char kWaterFragment[] = "cgeffects/fragment_water22.cpp";
inline constexpr const char* kWater = shared_assets::kWaterSurface;
inline constexpr const char* kWaterMap = shared_assets::kWaterMap;
inline constexpr char kDropVertex[] = "cgeffects/vertex_projection_anisotropic.cpp";
inline constexpr char kDropFragment[] = "cgeffects/fragment_projection_drop.cpp";
// A hand with its cuff and the drop it holds (objects 0, 1 and 2), and a small hand cart.
inline constexpr char kHand[] = "meshes/xerimono2.3ds";
// The meshes' material maps (the mesh loader prefixes "meshes/" to the names the files hold).
inline constexpr const char* kSkinMapName = shared_assets::kHandSkinMapName;
inline constexpr const char* kSkinMap = shared_assets::kHandSkinMap;  // the statue's too
inline constexpr char kClothMap[] = "meshes/CUFFCLOTH.JPG";
inline constexpr char kDropMap[] = "meshes/DROPGLASS.JPG";
inline constexpr char kCart[] = "meshes/cart.3ds";
inline constexpr char kWoodMap[] = "meshes/CARTWOOD.JPG";
inline constexpr char kIronMap[] = "meshes/CARTIRON.JPG";
inline constexpr char kGlowBlur[] = "cgeffects/fragment_Blur256.cpp";
inline constexpr char kSecondGlowBlur[] = "cgeffects/fragment_Blur_circular.cpp";

inline constexpr AssetFile kFiles[] = {
    {kOutlineDrawings[0], AssetKind::JpegTexture},
    {kOutlineDrawings[1], AssetKind::JpegTexture},
    {kOutlineDrawings[2], AssetKind::JpegTexture},
    {kOutlineDrawings[3], AssetKind::JpegTexture},
    {kOutlineDrawings[4], AssetKind::JpegTexture},
    {kOutlineDrawings[5], AssetKind::JpegTexture},
    {kOutlineDrawings[6], AssetKind::JpegTexture},
    {kOutlineDrawings[7], AssetKind::JpegTexture},
    {kGlowSprite, AssetKind::JpegTexture},
    {kSky, AssetKind::JpegTexture},
    {kWarmBlob, AssetKind::JpegTexture},
    {kFish, AssetKind::JpegTexture},
    {kSpeck, AssetKind::JpegTexture},
    {kSpeckAlpha, AssetKind::JpegAlpha, kSpeck},
    {kWaterVertex, AssetKind::Effect},
    {kWaterFragment, AssetKind::Effect},
    {kWater, AssetKind::Mesh3ds},
    {kWaterMap, AssetKind::JpegTexture},
    {kDropVertex, AssetKind::Effect},
    {kDropFragment, AssetKind::Effect},
    {kHand, AssetKind::Mesh3ds},
    {kSkinMap, AssetKind::JpegTexture},
    {kClothMap, AssetKind::JpegTexture},
    {kDropMap, AssetKind::JpegTexture},
    {kCart, AssetKind::Mesh3ds},
    {kWoodMap, AssetKind::JpegTexture},
    {kIronMap, AssetKind::JpegTexture},
    {kGlowBlur, AssetKind::Effect},
    {kSecondGlowBlur, AssetKind::Effect},
};

}  // namespace water_drop_assets
