#pragma once
// The files a part of the program loads, as it spells them: each scene keeps its list beside its
// code (scenes/<scene>/<scene>_assets.h), and the asset generator and its manifest test read the
// same lists, so a path is written once.

enum class AssetKind {
    JpegTexture,    // a colour JPEG read by the program's decoder
    JpegAlpha,      // the alpha image of a colour JPEG (same size), named in `pairedWith`
    Png,            // a PNG image read through OpenCV
    Video,          // an AVI video read through OpenCV
    Music,          // the Ogg Vorbis soundtrack
    Mesh3ds,        // a 3DS mesh
    MeshObj,        // an OBJ text mesh
    ContourLists,   // a binary shape-list file
    ContourFrames,  // a binary contour-animation file (frames of shape lists)
    ParticleState,  // a mass-spring state text file
    Effect,         // an effect program source (kept in the source tree, copied into the tree)
};

struct AssetFile {
    const char* path;  // as the program spells it
    AssetKind kind;
    const char* pairedWith = nullptr;  // JpegAlpha: the colour image's path; otherwise null
};
