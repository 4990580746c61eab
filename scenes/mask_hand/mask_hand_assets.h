#pragma once
// The files the mask and hand scene loads, in its loading order.

#include "resources/asset_list.h"
#include "scenes/common/shared_assets.h"

namespace mask_hand_assets {

inline constexpr const char* kGlowBlob = shared_assets::kGlowBlob;  // sun, dust and stars
inline constexpr char kFacade[] = "textures/front3.jpg";            // a house front, darkening
inline constexpr char kCity[] = "textures/citysmall.jpg";           // a skyline, darkening
inline constexpr char kShopFront[] = "textures/front.jpg";          // a shop front, darkening
inline constexpr char kWires[] = "textures/syrmata.jpg";            // overhead wires, darkening
inline constexpr char kBicycle[] = "textures/bicycle.jpg";          // a bicycle, darkening
inline constexpr char kLogoBack[] = "textures/morvalentback.jpg";   // the title's backing
inline constexpr char kPaperStrip[] = "textures/kopi.jpg";          // its own alpha
inline constexpr char kCar[] = "textures/vw.jpg";
inline constexpr char kCarAlpha[] = "textures/vw2.jpg";
inline constexpr char kFish[] = "textures/fish.jpg";  // blurred into a series at load
inline constexpr char kKnife[] = "meshes/maxairi2.3ds";
inline constexpr char kGlassHand[] = "meshes/xeri11.3ds";
inline constexpr char kMask[] = "meshes/mask1.3ds";
// The meshes' material maps (the mesh loader prefixes "meshes/" to the names they hold).
inline constexpr char kBladeMap[] = "meshes/BLADE.JPG";
inline constexpr char kHandleMap[] = "meshes/HANDLE.JPG";
inline constexpr char kGlassMap[] = "meshes/GLASS.JPG";
inline constexpr char kMaskMap[] = "meshes/MASK.JPG";
inline constexpr char kKnifeVertex[] = "cgeffects/vertex_projection_anisotropic.cpp";
inline constexpr char kKnifeFragment[] = "cgeffects/fragment_projection_anisotropic_maxairi.cpp";
inline constexpr char kGlassVertex[] = "cgeffects/vertex_projection_anisotropic_xeri.cpp";
inline constexpr char kGlassFragment[] = "cgeffects/fragment_projection_anisotropic_box.cpp";
inline constexpr char kHand[] = "meshes//hand.obj";
inline constexpr char kGlowBlur[] = "cgeffects/fragment_Blur256.cpp";
inline constexpr char kSecondGlowBlur[] = "cgeffects/fragment_Blur_circular.cpp";
inline constexpr char kLogo[] = "textures//morvalent.jpg";  // white lettering, traced

inline constexpr AssetFile kFiles[] = {
    {kGlowBlob, AssetKind::JpegTexture},
    {kFacade, AssetKind::JpegTexture},
    {kCity, AssetKind::JpegTexture},
    {kShopFront, AssetKind::JpegTexture},
    {kWires, AssetKind::JpegTexture},
    {kBicycle, AssetKind::JpegTexture},
    {kLogoBack, AssetKind::JpegTexture},
    {kPaperStrip, AssetKind::JpegTexture},
    {kPaperStrip, AssetKind::JpegAlpha, kPaperStrip},
    {kCar, AssetKind::JpegTexture},
    {kCarAlpha, AssetKind::JpegAlpha, kCar},
    {kFish, AssetKind::JpegTexture},
    {kKnifeVertex, AssetKind::Effect},
    {kKnifeFragment, AssetKind::Effect},
    {kKnife, AssetKind::Mesh3ds},
    {kBladeMap, AssetKind::JpegTexture},
    {kHandleMap, AssetKind::JpegTexture},
    {kGlassVertex, AssetKind::Effect},
    {kGlassFragment, AssetKind::Effect},
    {kGlassHand, AssetKind::Mesh3ds},
    {kGlassMap, AssetKind::JpegTexture},
    {kMask, AssetKind::Mesh3ds},
    {kMaskMap, AssetKind::JpegTexture},
    {kHand, AssetKind::MeshObj},
    {kGlowBlur, AssetKind::Effect},
    {kSecondGlowBlur, AssetKind::Effect},
    {kLogo, AssetKind::JpegTexture},
};

}  // namespace mask_hand_assets
