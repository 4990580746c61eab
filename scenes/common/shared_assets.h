#pragma once
// Files that more than one scene loads, spelled once. Each is listed in the manifest under the
// night sky's and the scenes' shared group; its producer sits in the generator's shared content.

#include "resources/asset_list.h"

namespace shared_assets {

// The warm glow sprite nearly every scene loads; produced with the desert's content (listed in
// the desert's file list, not in kFiles below).
inline constexpr char kGlowBlob[] = "textures/blob41b.jpg";

inline constexpr char kBackdrop[] = "textures/bg03.jpg";      // a soft dark backdrop
inline constexpr char kWarmBackdrop[] = "textures/bg05.jpg";  // a warm, dim backdrop
inline constexpr char kSideLight[] = "textures/sides.jpg";    // light falling in from the sides
inline constexpr char kWarmBlob[] = "textures/blobor2.jpg";   // a smooth warm blob
inline constexpr char kWarmBlobAlpha[] = "textures/bloboralpha.jpg";  // its height / alpha
inline constexpr char kCityline[] = "textures/city3.jpg";             // a skyline
inline constexpr char kBrightClouds[] = "textures/cloud1.jpg";        // bright clouds on black
inline constexpr char kWaterSurface[] = "meshes/thewater.3ds";        // a flat grid at z = 0
// The water mesh's material map (the mesh loader prefixes "meshes/" to the name it holds).
inline constexpr char kWaterMap[] = "meshes/water2.jpg";
// The skin of the hands: the material map that the statue scene's old hand and the water drop's
// hand both name (the mesh loader prefixes "meshes/" to the name), one file for both.
inline constexpr char kHandSkinMapName[] = "HANDSKIN.JPG";
inline constexpr char kHandSkinMap[] = "meshes/HANDSKIN.JPG";

inline constexpr AssetFile kFiles[] = {
    {kBackdrop, AssetKind::JpegTexture},
    {kWarmBackdrop, AssetKind::JpegTexture},
    {kSideLight, AssetKind::JpegTexture},
    {kWarmBlob, AssetKind::JpegTexture},
    {kWarmBlobAlpha, AssetKind::JpegAlpha, kWarmBlob},
    {kCityline, AssetKind::JpegTexture},
    {kBrightClouds, AssetKind::JpegTexture},
    {kWaterSurface, AssetKind::Mesh3ds},
    {kWaterMap, AssetKind::JpegTexture},
    {kHandSkinMap, AssetKind::JpegTexture},
};

// The desert's instant-photograph card (an opaque frame around a clear window) and its alpha;
// produced with the desert's content (listed in the desert's file list, not in kFiles above).
inline constexpr char kPolaroid[] = "textures/polaroid1.jpg";
inline constexpr char kPolaroidAlpha[] = "textures/polaroid1a.jpg";

// The desert's spark, a bright core with four thin rays, black at the edges; produced with the
// desert's content like the glow sprite.
inline constexpr char kSpark[] = "textures/clouds4.jpg";

}  // namespace shared_assets
