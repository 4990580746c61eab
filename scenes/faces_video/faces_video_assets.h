#pragma once
// The files the faces video scene loads, in its loading order.

#include "resources/asset_list.h"
#include "scenes/common/shared_assets.h"

namespace faces_video_assets {

inline constexpr char kBloodPoint[] = "textures/blob41br.jpg";  // also its own alpha
inline constexpr char kHeadSkin[] = "textures/bg02.jpg";
inline constexpr const char* kFaceSkin = shared_assets::kBackdrop;
inline constexpr const char* kDropSprite = shared_assets::kSpark;  // also its own alpha
inline constexpr char kProjectedBlood[] = "textures/blood3.jpg";
// The night sky cube's faces in the face order of the sky cube (other scenes draw it too).
inline constexpr const char* kNightSky[6] = {
    "textures/1night_posx.jpg", "textures/1night_negx.jpg", "textures/1night_posy.jpg",
    "textures/1night_negy.jpg", "textures/1night_posz.jpg", "textures/1night_negz.jpg",
};
inline constexpr char kHeadVertex[] = "cgeffects/vertex_projection_anisotropic_head.cpp";
inline constexpr char kHeadNormalVertex[] =
    "cgeffects/vertex_projection_anisotropic_head_normal.cpp";
inline constexpr char kHeadFragment[] = "cgeffects/fragment_projection_anisotropic.cpp";
// A head in parts: 0 the face layer, 1 the head (and its glow shell), 2 the mask and 3 the
// skull cap that move in depth, 4 to 8 the echoes.
inline constexpr char kHeadParts[] = "meshes/facebix6.3ds";
// A standing figure, loaded with the head program and not drawn.
inline constexpr char kFigure[] = "meshes/newman.3ds";
inline constexpr char kGlowBlur[] = "cgeffects/fragment_Blur256.cpp";
inline constexpr char kSecondGlowBlur[] = "cgeffects/fragment_Blur_circular.cpp";
inline constexpr char kFaceVideo1[] = "textures/face1.avi";
inline constexpr char kFaceVideo2[] = "textures/face2.avi";
// The line art whose outlines the scene traces: a large figure, then the logo.
inline constexpr char kFigureOutline[] = "textures/image1.png";
inline constexpr char kLogoOutline[] = "textures/logia.png";
inline constexpr const char* kSparkle = shared_assets::kGlowBlob;
inline constexpr char kSmoke[] = "textures/clouds3.jpg";
inline constexpr char kSmokeAlpha[] = "textures/cloud3alpha.jpg";
inline constexpr const char* kSideLight = shared_assets::kSideLight;
inline constexpr char kGrid[] = "textures/squared.jpg";
// The video texture's picture until the first video frame arrives, and without videos.
inline constexpr char kFaceStill[] = "textures/7-3.jpg";
inline constexpr char kTornPaper[] = "textures/tearpaper.jpg";
inline constexpr char kTornPaperAlpha[] = "textures/tearpapera.jpg";
inline constexpr char kBloodSplash[] = "textures/blood1.jpg";  // also its own alpha
inline constexpr char kBloodRun[] = "textures/blood2.jpg";     // also its own alpha
// The same head in one piece, 2.2 below the parted one: points are scattered over it.
inline constexpr char kWholeHead[] = "meshes/kafasi2.3ds";
// The meshes' material maps (the mesh loader prefixes "meshes/" to the names they hold).
inline constexpr char kHeadMap[] = "meshes/headskin.jpg";
inline constexpr char kFigureMap[] = "meshes/figure.jpg";

inline constexpr AssetFile kFiles[] = {
    {kBloodPoint, AssetKind::JpegTexture},
    {kHeadSkin, AssetKind::JpegTexture},
    {kFaceSkin, AssetKind::JpegTexture},
    {kDropSprite, AssetKind::JpegTexture},
    {kProjectedBlood, AssetKind::JpegTexture},
    {kNightSky[0], AssetKind::JpegTexture},
    {kNightSky[1], AssetKind::JpegTexture},
    {kNightSky[2], AssetKind::JpegTexture},
    {kNightSky[3], AssetKind::JpegTexture},
    {kNightSky[4], AssetKind::JpegTexture},
    {kNightSky[5], AssetKind::JpegTexture},
    {kHeadVertex, AssetKind::Effect},
    {kHeadFragment, AssetKind::Effect},
    {kHeadParts, AssetKind::Mesh3ds},
    {kHeadMap, AssetKind::JpegTexture},
    {kFigure, AssetKind::Mesh3ds},
    {kFigureMap, AssetKind::JpegTexture},
    {kHeadNormalVertex, AssetKind::Effect},
    {kGlowBlur, AssetKind::Effect},
    {kSecondGlowBlur, AssetKind::Effect},
    {kFaceVideo1, AssetKind::Video},
    {kFaceVideo2, AssetKind::Video},
    {kFigureOutline, AssetKind::Png},
    {kLogoOutline, AssetKind::Png},
    {kSparkle, AssetKind::JpegTexture},
    {kSmoke, AssetKind::JpegTexture},
    {kSmokeAlpha, AssetKind::JpegAlpha, kSmoke},
    {kSideLight, AssetKind::JpegTexture},
    {kGrid, AssetKind::JpegTexture},
    {kFaceStill, AssetKind::JpegTexture},
    {kTornPaper, AssetKind::JpegTexture},
    {kTornPaperAlpha, AssetKind::JpegAlpha, kTornPaper},
    {kBloodSplash, AssetKind::JpegTexture},
    {kBloodRun, AssetKind::JpegTexture},
    {kWholeHead, AssetKind::Mesh3ds},
};

}  // namespace faces_video_assets
