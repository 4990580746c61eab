#pragma once
// The asset manifest: every file each part of the program loads, spelled exactly as the program
// spells it. The manifest test checks each one against the generated tree; every scene that
// gains its loader adds its rows here.

#include <span>

enum class AssetKind {
    JpegTexture,  // a colour JPEG read by the program's decoder
    JpegAlpha,    // the alpha image of a colour JPEG (same size), named in `pairedWith`
    Png,          // a PNG image read through OpenCV
    Music,        // the Ogg Vorbis soundtrack
    Mesh3ds,      // a 3DS mesh
    Effect,       // an effect program source (kept in the source tree, copied into the tree)
};

struct ManifestEntry {
    const char* group;  // the part of the program that loads it
    const char* path;   // as the program spells it
    AssetKind kind;
    const char* pairedWith;  // JpegAlpha: the colour image's path; otherwise null
};

std::span<const ManifestEntry> assetManifest();
