#pragma once
// The files the photographs scene loads, in its loading order. The photographs are read through
// OpenCV; they are JPEG files, and the manifest test checks them as such.

#include "resources/asset_list.h"

namespace photographs_assets {

inline constexpr char kGlowBlur[] = "cgeffects/fragment_Blur256.cpp";
inline constexpr char kSecondGlowBlur[] = "cgeffects/fragment_Blur_circular.cpp";
// The nine photographs of the zoom, innermost first: each lies inside the next.
inline constexpr const char* kPhotographs[] = {
    "textures/image1.jpg", "textures/image2.jpg", "textures/image3.jpg",
    "textures/image4.jpg", "textures/image5.jpg", "textures/image6.jpg",
    "textures/image7.jpg", "textures/image8.jpg", "textures/image9.jpg",
};
// The outline drawings: a standing figure, a second figure holding up a photograph, and the
// early drawing that fills the frame.
inline constexpr char kFigure[] = "textures//f.txt";
inline constexpr char kSecondFigure[] = "textures//f2.txt";
inline constexpr char kEarlyDrawing[] = "textures//f3.txt";

inline constexpr AssetFile kFiles[] = {
    {kGlowBlur, AssetKind::Effect},
    {kSecondGlowBlur, AssetKind::Effect},
    {kPhotographs[0], AssetKind::JpegTexture},
    {kPhotographs[1], AssetKind::JpegTexture},
    {kPhotographs[2], AssetKind::JpegTexture},
    {kPhotographs[3], AssetKind::JpegTexture},
    {kPhotographs[4], AssetKind::JpegTexture},
    {kPhotographs[5], AssetKind::JpegTexture},
    {kPhotographs[6], AssetKind::JpegTexture},
    {kPhotographs[7], AssetKind::JpegTexture},
    {kPhotographs[8], AssetKind::JpegTexture},
    {kFigure, AssetKind::ContourLists},
    {kSecondFigure, AssetKind::ContourLists},
    {kEarlyDrawing, AssetKind::ContourLists},
};

}  // namespace photographs_assets
