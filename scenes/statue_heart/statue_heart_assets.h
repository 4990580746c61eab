/*
 * Names, as path constants, every file the statue and heart scene loads, and lists them in kFiles,
 * each with the AssetKind it is read as. Several paths are borrowed from the shared and desert
 * lists instead of being spelled here, so a change there moves this scene's file too. The frame
 * arrays hold one path per frame, and kFiles spells out each index, so a count and its kFiles
 * lines must change together. The material map names are the names held inside the mesh files;
 * kFiles loads their paths, never the names.
 */
#pragma once
// The files the statue and heart scene loads, in its loading order: the first batch (sky,
// statue, old hand, clock, mosque, doves) and the second (the heart, its vessels and chains).

#include "resources/asset_list.h"
#include "scenes/common/shared_assets.h"
#include "scenes/desert/desert_assets.h"

namespace statue_heart_assets {

// ---- First batch ----
inline constexpr const char* kSunGlow = shared_assets::kGlowBlob;  // the sun, glow sprites
// Textures become JpegTexture entries; an entry's place in kFiles, not its place here, sets when
// it is loaded.
inline constexpr char kCaustics[] = "textures/caust00.jpg";
// These are pointers to another list's path, not arrays of their own, so they follow whatever
// shared_assets and desert_assets hold.
inline constexpr const char* kWarmBackdrop = shared_assets::kWarmBackdrop;  // with mipmaps
inline constexpr char kClockFace[] = "textures/roloi.jpg";
// Read as JpegAlpha; its kFiles entry also carries kClockFace and comes right after that texture's
// entry.
inline constexpr char kClockFaceAlpha[] = "textures/roloia.jpg";
inline constexpr char kStone[] = "meshes/statued.jpg";  // the statue's stone, clamped
inline constexpr char kCity[] = "textures/city2.jpg";
inline constexpr const char* kCloudLayer = desert_assets::kCloudLayer;

// The dove's wing-beat cycle, frame f at doveFrames[f]; other scenes draw them too.
inline constexpr int kDoveFrameCount = 18;
// kFiles names each of the 18 frames by index, 0 to 17; it does not follow kDoveFrameCount, and
// with fewer initialisers than the count the remaining pointers are null.
inline constexpr const char* kDoveFrames[kDoveFrameCount] = {
    "textures/dove/Dove_frame_000.jpg", "textures/dove/Dove_frame_001.jpg",
    "textures/dove/Dove_frame_002.jpg", "textures/dove/Dove_frame_003.jpg",
    "textures/dove/Dove_frame_004.jpg", "textures/dove/Dove_frame_005.jpg",
    "textures/dove/Dove_frame_006.jpg", "textures/dove/Dove_frame_007.jpg",
    "textures/dove/Dove_frame_008.jpg", "textures/dove/Dove_frame_009.jpg",
    "textures/dove/Dove_frame_010.jpg", "textures/dove/Dove_frame_011.jpg",
    "textures/dove/Dove_frame_012.jpg", "textures/dove/Dove_frame_013.jpg",
    "textures/dove/Dove_frame_014.jpg", "textures/dove/Dove_frame_015.jpg",
    "textures/dove/Dove_frame_016.jpg", "textures/dove/Dove_frame_017.jpg",
};

// Effect sources come as vertex and fragment pairs, each pair listed in kFiles right before the
// mesh of the same name; the clock has only a fragment effect and the mosque none.
inline constexpr char kStatueVertex[] = "cgeffects/vertex_statue.cpp";
inline constexpr char kStatueFragment[] = "cgeffects/fragment_statue.cpp";
inline constexpr char kStatue[] = "meshes/statue.3ds";
inline constexpr char kOldHandVertex[] = "cgeffects/vertex_oldhand.cpp";
inline constexpr char kOldHandFragment[] = "cgeffects/fragment_oldhand.cpp";
inline constexpr char kOldHand[] = "meshes/xeriold2.3ds";
inline constexpr char kClockFragment[] = "cgeffects/fragment_roloi.cpp";
inline constexpr char kClock[] = "meshes/roloi.3ds";
inline constexpr char kMosque[] = "meshes/mosque.3ds";
// The two glow-pass blurs close the first batch in kFiles, after the material map paths.
inline constexpr char kGlowBlur[] = "cgeffects/fragment_Blur256.cpp";
inline constexpr char kSecondGlowBlur[] = "cgeffects/fragment_Blur_circular.cpp";

// The meshes' material maps (the mesh loader prefixes "meshes/" to the names the files hold).
inline constexpr char kStoneMapName[] = "STATUED.JPG";
// The skin map's name and path both come from shared_assets; as with the maps below, only the path
// appears in kFiles.
inline constexpr const char* kSkinMapName = shared_assets::kHandSkinMapName;
inline constexpr const char* kSkinMap = shared_assets::kHandSkinMap;
inline constexpr char kBrassMapName[] = "BRASS.JPG";
inline constexpr char kBrassMap[] = "meshes/brass.jpg";
inline constexpr char kDialMapName[] = "CLOCKDIAL.JPG";
inline constexpr char kDialMap[] = "meshes/clockdial.jpg";
inline constexpr char kTileMapName[] = "MOSQUETILE.JPG";
inline constexpr char kTileMap[] = "meshes/mosquetile.jpg";
inline constexpr char kFleshMapName[] = "HEARTFLESH.JPG";
inline constexpr char kFleshMap[] = "meshes/heartflesh.jpg";

// ---- Second batch ----
inline constexpr char kDimBackdrop[] = "textures/bg04.jpg";
// In kFiles the second batch starts at kDimBackdrop, right after kSecondGlowBlur; its mesh paths
// are spelled with the directory "Meshes/".
inline constexpr char kSky[] = "textures/sky.jpg";
inline constexpr int kCrestCount = 9;  // a flicker of light, frame k at kCrests[k]
// Nine flicker frames, each listed in kFiles by index like the dove frames, so kCrestCount and
// those lines change together.
inline constexpr const char* kCrests[kCrestCount] = {
    "textures/cr1.jpg", "textures/cr2.jpg", "textures/cr3.jpg",
    "textures/cr4.jpg", "textures/cr5.jpg", "textures/cr6.jpg",
    "textures/cr7.jpg", "textures/cr8.jpg", "textures/cr9.jpg",
};
// The only MeshObj entry; every other mesh here is read as Mesh3ds.
inline constexpr char kHeartObj[] = "Meshes/heart.obj";
inline constexpr char kShellVertex[] = "cgeffects/vertex_bouno.cpp";
inline constexpr char kShellFragment[] = "cgeffects/fragment_bouno.cpp";
inline constexpr char kHeartShell[] = "Meshes/bound5.3ds";
inline constexpr char kRocks[] = "Meshes/bouno3.3ds";
inline constexpr char kChainVertex[] = "cgeffects/vertex_chain.cpp";
inline constexpr char kChainFragment[] = "cgeffects/fragment_chain.cpp";
inline constexpr char kChainLink[] = "Meshes/Meshlink.3ds";
inline constexpr char kInnerHeartVertex[] = "cgeffects/vertex_heart_entos.cpp";
inline constexpr char kInnerHeartFragment[] = "cgeffects/fragment_heart_entos.cpp";
inline constexpr char kInnerHeart[] = "Meshes/heartin2.3ds";
inline constexpr char kHeartVertex[] = "cgeffects/vertex_heart.cpp";
inline constexpr char kHeartFragment[] = "cgeffects/fragment_heart.cpp";
inline constexpr char kHeartGlowVertex[] = "cgeffects/vertex_heart2.cpp";
inline constexpr char kHeartGlowFragment[] = "cgeffects/fragment_heart2.cpp";
inline constexpr char kVesselVertex[] = "cgeffects/vertex_vessel.cpp";
inline constexpr char kVesselFragment[] = "cgeffects/fragment_vessel.cpp";

// Saved states of the first four hanging chains (20 particles each), and the end points those
// chains are laid between before their states replace them.
inline constexpr int kChainStateCount = 4;
// Read as ParticleState, these are the last four entries of kFiles; state k belongs to the chain
// laid between kSavedChainEnds[k].
inline constexpr const char* kChainStates[kChainStateCount] = {
    "textures/r1.txt", "textures/r2.txt", "textures/r3.txt", "textures/r4.txt"};
// Per chain, two points as x, y, z: the chain is laid between kSavedChainEnds[k][0] and
// kSavedChainEnds[k][1], and its loaded state then replaces that layout.
inline constexpr float kSavedChainEnds[kChainStateCount][2][3] = {
    {{3.5f, -3.0f, -1.5f}, {2.0f, 10.0f, 2.0f}},
    {{8.4f, -12.0f, 0.0f}, {0.9f, 3.0f, 2.0f}},
    {{2.4f, 8.0f, -5.0f}, {1.0f, 15.0f, 7.0f}},
    {{-0.4f, 4.0f, 0.5f}, {-10.0f, 14.0f, 0.0f}},
};

// The loading order: 42 first-batch entries from kSunGlow through kSecondGlowBlur, then the second
// batch from kDimBackdrop to the four chain states. Each entry pairs a path with its AssetKind;
// the material map names above never appear here, only their paths.
inline constexpr AssetFile kFiles[] = {
    {kSunGlow, AssetKind::JpegTexture},
    {kCaustics, AssetKind::JpegTexture},
    {kWarmBackdrop, AssetKind::JpegTexture},
    {kClockFace, AssetKind::JpegTexture},
    {kClockFaceAlpha, AssetKind::JpegAlpha, kClockFace},
    {kStone, AssetKind::JpegTexture},
    {kCity, AssetKind::JpegTexture},
    {kCloudLayer, AssetKind::JpegTexture},
    {kDoveFrames[0], AssetKind::JpegTexture},
    {kDoveFrames[1], AssetKind::JpegTexture},
    {kDoveFrames[2], AssetKind::JpegTexture},
    {kDoveFrames[3], AssetKind::JpegTexture},
    {kDoveFrames[4], AssetKind::JpegTexture},
    {kDoveFrames[5], AssetKind::JpegTexture},
    {kDoveFrames[6], AssetKind::JpegTexture},
    {kDoveFrames[7], AssetKind::JpegTexture},
    {kDoveFrames[8], AssetKind::JpegTexture},
    {kDoveFrames[9], AssetKind::JpegTexture},
    {kDoveFrames[10], AssetKind::JpegTexture},
    {kDoveFrames[11], AssetKind::JpegTexture},
    {kDoveFrames[12], AssetKind::JpegTexture},
    {kDoveFrames[13], AssetKind::JpegTexture},
    {kDoveFrames[14], AssetKind::JpegTexture},
    {kDoveFrames[15], AssetKind::JpegTexture},
    {kDoveFrames[16], AssetKind::JpegTexture},
    {kDoveFrames[17], AssetKind::JpegTexture},
    {kStatueVertex, AssetKind::Effect},
    {kStatueFragment, AssetKind::Effect},
    {kStatue, AssetKind::Mesh3ds},
    {kOldHandVertex, AssetKind::Effect},
    {kOldHandFragment, AssetKind::Effect},
    {kOldHand, AssetKind::Mesh3ds},
    {kClockFragment, AssetKind::Effect},
    {kClock, AssetKind::Mesh3ds},
    {kMosque, AssetKind::Mesh3ds},
    {kSkinMap, AssetKind::JpegTexture},
    {kBrassMap, AssetKind::JpegTexture},
    {kDialMap, AssetKind::JpegTexture},
    {kTileMap, AssetKind::JpegTexture},
    {kFleshMap, AssetKind::JpegTexture},
    {kGlowBlur, AssetKind::Effect},
    {kSecondGlowBlur, AssetKind::Effect},
    {kDimBackdrop, AssetKind::JpegTexture},
    {kSky, AssetKind::JpegTexture},
    {kCrests[0], AssetKind::JpegTexture},
    {kCrests[1], AssetKind::JpegTexture},
    {kCrests[2], AssetKind::JpegTexture},
    {kCrests[3], AssetKind::JpegTexture},
    {kCrests[4], AssetKind::JpegTexture},
    {kCrests[5], AssetKind::JpegTexture},
    {kCrests[6], AssetKind::JpegTexture},
    {kCrests[7], AssetKind::JpegTexture},
    {kCrests[8], AssetKind::JpegTexture},
    {kHeartObj, AssetKind::MeshObj},
    {kShellVertex, AssetKind::Effect},
    {kShellFragment, AssetKind::Effect},
    {kHeartShell, AssetKind::Mesh3ds},
    {kRocks, AssetKind::Mesh3ds},
    {kChainVertex, AssetKind::Effect},
    {kChainFragment, AssetKind::Effect},
    {kChainLink, AssetKind::Mesh3ds},
    {kInnerHeartVertex, AssetKind::Effect},
    {kInnerHeartFragment, AssetKind::Effect},
    {kInnerHeart, AssetKind::Mesh3ds},
    {kHeartVertex, AssetKind::Effect},
    {kHeartFragment, AssetKind::Effect},
    {kHeartGlowVertex, AssetKind::Effect},
    {kHeartGlowFragment, AssetKind::Effect},
    {kVesselVertex, AssetKind::Effect},
    {kVesselFragment, AssetKind::Effect},
    {kChainStates[0], AssetKind::ParticleState},
    {kChainStates[1], AssetKind::ParticleState},
    {kChainStates[2], AssetKind::ParticleState},
    {kChainStates[3], AssetKind::ParticleState},
};

}  // namespace statue_heart_assets
