#pragma once
// The files the tunnel and lamp scene loads, in its loading order. The glow, the backdrop, the
// skyline, the bright clouds and the side light are loaded by other scenes too
// (scenes/common/shared_assets.h).

#include "resources/asset_list.h"
#include "scenes/common/shared_assets.h"

namespace tunnel_lamp_assets {

// Line art of a hand, traced into the outlines the scene draws as lines and strips.
inline constexpr char kHandDrawing[] = "textures//thehand.jpg";

inline constexpr const char* kGlow = shared_assets::kGlowBlob;      // sprites, projected light
inline constexpr const char* kBackdrop = shared_assets::kBackdrop;  // bg03: the tunnel's decal
inline constexpr const char* kCityline = shared_assets::kCityline;  // city3
inline constexpr const char* kBrightClouds = shared_assets::kBrightClouds;  // cloud1
inline constexpr char kPuffs[] = "textures/cloudt1.jpg";                    // soft puffs on black
inline constexpr char kThinPuffs[] = "textures/cloudt2.jpg";  // thinner, wispier puffs
// Both puffs fade to black before a border this wide (a share of the side), so that the whole
// sprites the scene draws of them show no edge.
inline constexpr double kPuffMargin = 0.18;
inline constexpr const char* kSideLight = shared_assets::kSideLight;  // sides: the ribbons

// The tunnel along the camera track (the mesh loader prefixes "meshes/" to the map names).
inline constexpr char kTunnel[] = "meshes/tunnel2.3ds";
inline constexpr char kTunnelMap[] = "meshes/TUNNELWALL.JPG";
// The hanging lamp: 0 the glass, 1 the shade, 2 the filament, 3 the cap and cord.
inline constexpr char kLamp[] = "meshes/lamp.3ds";
inline constexpr char kLampGlassMap[] = "meshes/LAMPGLASS.JPG";
inline constexpr char kLampMetalMap[] = "meshes/LAMPMETAL.JPG";
// The satellite dish.
inline constexpr char kSatellite[] = "meshes/sat.3ds";
inline constexpr char kSatelliteMap[] = "meshes/SATDISH.JPG";

inline constexpr char kTunnelVertex[] = "cgeffects/vertex_own.cpp";
inline constexpr char kTunnelFragment[] = "cgeffects/fragment_own.cpp";
inline constexpr char kLampVertex[] = "cgeffects/vertex_lamp.cpp";
inline constexpr char kLampFragment[] = "cgeffects/fragment_lamp.cpp";
inline constexpr char kGlowBlur[] = "cgeffects/fragment_Blur256.cpp";
inline constexpr char kSecondGlowBlur[] = "cgeffects/fragment_Blur_circular.cpp";
inline constexpr char kTubeVertex[] = "cgeffects/vertex_S2.cpp";
inline constexpr char kTubeFragment[] = "cgeffects/fragment_S1.cpp";

// The two outline animations: frames of two shapes each.
inline constexpr char kHandAnimation[] = "meshes/output5.txt";
inline constexpr char kFigureAnimation[] = "meshes/outputh.txt";

inline constexpr AssetFile kFiles[] = {
    {kHandDrawing, AssetKind::JpegTexture},
    {kGlow, AssetKind::JpegTexture},
    {kBackdrop, AssetKind::JpegTexture},
    {kCityline, AssetKind::JpegTexture},
    {kBrightClouds, AssetKind::JpegTexture},
    {kPuffs, AssetKind::JpegTexture},
    {kThinPuffs, AssetKind::JpegTexture},
    {kPuffs, AssetKind::JpegAlpha, kPuffs},
    {kThinPuffs, AssetKind::JpegAlpha, kThinPuffs},
    {kSideLight, AssetKind::JpegTexture},
    {kTunnel, AssetKind::Mesh3ds},
    {kTunnelMap, AssetKind::JpegTexture},
    {kLamp, AssetKind::Mesh3ds},
    {kLampGlassMap, AssetKind::JpegTexture},
    {kLampMetalMap, AssetKind::JpegTexture},
    {kSatellite, AssetKind::Mesh3ds},
    {kSatelliteMap, AssetKind::JpegTexture},
    {kTunnelVertex, AssetKind::Effect},
    {kTunnelFragment, AssetKind::Effect},
    {kLampVertex, AssetKind::Effect},
    {kLampFragment, AssetKind::Effect},
    {kGlowBlur, AssetKind::Effect},
    {kSecondGlowBlur, AssetKind::Effect},
    {kTubeVertex, AssetKind::Effect},
    {kTubeFragment, AssetKind::Effect},
    {kHandAnimation, AssetKind::ContourFrames},
    {kFigureAnimation, AssetKind::ContourFrames},
};

}  // namespace tunnel_lamp_assets
