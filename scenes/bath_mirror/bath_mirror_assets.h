#pragma once
// The files the bath mirror scene loads, in its loading order. The warm glow and the two
// backdrops are loaded by other scenes too (scenes/common/shared_assets.h).

#include "resources/asset_list.h"
#include "scenes/common/shared_assets.h"

namespace bath_mirror_assets {

inline constexpr const char* kGlow = shared_assets::kGlowBlob;        // spot light and tip sprites
inline constexpr char kStarburst[] = "textures/starburst2.jpg";       // rays on black
inline constexpr char kFaceShellEnvironment[] = "textures/bg07.jpg";  // a pale, cool room
inline constexpr const char* kWarmEnvironment = shared_assets::kWarmBackdrop;  // bg05
inline constexpr const char* kDarkEnvironment = shared_assets::kBackdrop;      // bg03
inline constexpr char kMirrorEnvironment[] = "textures/bg08.jpg";  // a bright window and lamps
inline constexpr char kVeil[] = "textures/disconnect2.jpg";        // the torn veil's colour
inline constexpr char kVeilAlpha[] = "textures/disconnect.jpg";    // and its alpha
inline constexpr char kGlass[] = "textures/glass.jpg";  // streaks and rim, inverse-multiplied

// The room: objects 0..6 and 229 are drawn one by one (see bath_mirror_draw.cpp); its
// material maps (the mesh loader prefixes "meshes/" to the names the file holds).
inline constexpr char kRoom[] = "meshes/a3n.3ds";
inline constexpr char kRoomTiles[] = "meshes/A3NTILES.JPG";
inline constexpr char kRoomMosaic[] = "meshes/A3NMOSAIC.JPG";
inline constexpr char kRoomEnamel[] = "meshes/A3NENAMEL.JPG";
inline constexpr char kRoomWater[] = "meshes/A3NWATER.JPG";
inline constexpr char kRoomStone[] = "meshes/A3NSTONE.JPG";
inline constexpr char kRoomMirror[] = "meshes/A3NMIRROR.JPG";
inline constexpr char kRoomChrome[] = "meshes/A3NCHROME.JPG";
// The head: 0 the back of the head, 1 the face, 2 the eyes and lips.
inline constexpr char kHead[] = "meshes/ast2.3ds";
inline constexpr char kHeadShell[] = "meshes/AST2HAIR.JPG";
inline constexpr char kHeadSkin[] = "meshes/AST2SKIN.JPG";
inline constexpr char kHeadFeatures[] = "meshes/AST2EYES.JPG";

// The two cloths' saved states (34 x 34 particles each).
inline constexpr char kClothStateA[] = "textures//state.txt";
inline constexpr char kClothStateB[] = "textures//state2.txt";

inline constexpr char kBathVertex[] = "cgeffects/vertex_bath.cpp";
inline constexpr char kBathFragment[] = "cgeffects/fragment_bath.cpp";
inline constexpr char kFaceVertex[] = "cgeffects/vertex_face.cpp";
inline constexpr char kFaceFragment[] = "cgeffects/fragment_face2a.cpp";
inline constexpr char kGlowBlur[] = "cgeffects/fragment_Blur256.cpp";
inline constexpr char kSecondGlowBlur[] = "cgeffects/fragment_Blur_circular.cpp";
inline constexpr char kMirrorFragment[] = "cgeffects/fragment_mirror.cpp";
inline constexpr char kReflectionVertex[] = "cgeffects/vertex_bath_refl.cpp";
inline constexpr char kReflectionFragment[] = "cgeffects/fragment_bath_refl.cpp";
inline constexpr char kSoftBathVertex[] = "cgeffects/vertex_bath2.cpp";
inline constexpr char kTubeVertex[] = "cgeffects/vertex_S1.cpp";
inline constexpr char kTubeFragment[] = "cgeffects/fragment_S1.cpp";

inline constexpr AssetFile kFiles[] = {
    {kClothStateA, AssetKind::ParticleState},
    {kClothStateB, AssetKind::ParticleState},
    {kGlow, AssetKind::JpegTexture},
    {kStarburst, AssetKind::JpegTexture},
    {kFaceShellEnvironment, AssetKind::JpegTexture},
    {kWarmEnvironment, AssetKind::JpegTexture},
    {kDarkEnvironment, AssetKind::JpegTexture},
    {kMirrorEnvironment, AssetKind::JpegTexture},
    {kVeil, AssetKind::JpegTexture},
    {kVeilAlpha, AssetKind::JpegAlpha, kVeil},
    {kGlass, AssetKind::JpegTexture},
    {kRoom, AssetKind::Mesh3ds},
    {kRoomTiles, AssetKind::JpegTexture},
    {kRoomMosaic, AssetKind::JpegTexture},
    {kRoomEnamel, AssetKind::JpegTexture},
    {kRoomWater, AssetKind::JpegTexture},
    {kRoomStone, AssetKind::JpegTexture},
    {kRoomMirror, AssetKind::JpegTexture},
    {kRoomChrome, AssetKind::JpegTexture},
    {kHead, AssetKind::Mesh3ds},
    {kHeadShell, AssetKind::JpegTexture},
    {kHeadSkin, AssetKind::JpegTexture},
    {kHeadFeatures, AssetKind::JpegTexture},
    {kBathVertex, AssetKind::Effect},
    {kBathFragment, AssetKind::Effect},
    {kFaceVertex, AssetKind::Effect},
    {kFaceFragment, AssetKind::Effect},
    {kGlowBlur, AssetKind::Effect},
    {kSecondGlowBlur, AssetKind::Effect},
    {kMirrorFragment, AssetKind::Effect},
    {kReflectionVertex, AssetKind::Effect},
    {kReflectionFragment, AssetKind::Effect},
    {kSoftBathVertex, AssetKind::Effect},
    {kTubeVertex, AssetKind::Effect},
    {kTubeFragment, AssetKind::Effect},
};

}  // namespace bath_mirror_assets
