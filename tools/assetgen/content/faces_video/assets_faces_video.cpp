// The faces scene's pictures: the head's skin and the picture its light projects, the blood
// point and blood sheets, the torn paper with its alpha, the smoke with its alpha, the grid, the
// two pieces of line art whose outlines the scene traces (a large head in profile, the logo),
// the meshes' maps; and, from the other files of this folder, the meshes and the videos.
// Where a picture is its own alpha (the scene reads the green channel) or is alpha-tested, its
// shape is in its bright part, on black.

#include <algorithm>
#include <cmath>

#include "scenes/faces_video/faces_video_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/faces_video/faces_video_content.h"
#include "tools/assetgen/draw.h"
#include "tools/assetgen/noise.h"
#include "tools/assetgen/png_writer.h"

namespace {

constexpr float kPi = 3.14159265f;

// A bright round drop with a soft rim: the points over the head (tinted red when drawn).
Canvas drawBloodPoint() {
    const int size = 64;
    Canvas c(size, size);
    fillDisc(c, size * 0.5f, size * 0.5f, size * 0.34f, {0.85f, 0.8f, 0.8f}, 6.0f);
    drawGlow(c, size * 0.42f, size * 0.4f, size * 0.16f, {0.3f, 0.3f, 0.3f}, 1.5f, Blend::Add);
    return c;
}

// Pale marbled skin with a fine grain running along u, which the strand lighting picks up.
Canvas drawHeadSkin() {
    const int size = 256;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = float(x) / size, v = float(y) / size;
            const float marble = fbmPerlin(u * 6.0f, v * 6.0f, 0xB602u, 5, 0.55f, 6);
            const float vein = std::pow(1.0f - std::abs(std::sin(8.0f * u + 5.0f * marble)), 12.0f);
            const float grain = valueNoise(u * 4.0f, v * 180.0f, 0x62A1u, 0) * 0.12f;
            Rgb skin = mix({0.78f, 0.74f, 0.72f}, {0.92f, 0.88f, 0.84f}, 0.5f + 0.5f * marble);
            skin = mix(skin, {0.55f, 0.35f, 0.42f}, 0.5f * vein);
            c.at(x, y) = skin * (0.9f + grain);
        }
    return c;
}

// The picture the light throws on the head: a warm pool of light in the middle spattered with
// blood, falling to black toward the edges (so the light reaches the head only).
Canvas drawProjectedBlood() {
    const int size = 512;
    Canvas c(size, size);
    const float mid = size * 0.5f;
    drawGlow(c, mid, mid, size * 0.42f, {0.55f, 0.42f, 0.32f}, 1.6f, Blend::Add);
    drawGlow(c, mid, mid, size * 0.12f, {0.5f, 0.45f, 0.4f}, 1.2f, Blend::Add);
    Rng rng(0xB100D3u);
    for (int i = 0; i < 70; ++i) {
        const float a = float(rng.range(0.0, 2.0 * kPi));
        const float d = float(std::pow(rng.unit(), 0.7) * size * 0.3);
        const float x = mid + d * std::cos(a), y = mid + d * std::sin(a);
        const float r = float(rng.range(2.0, 11.0));
        fillDisc(c, x, y, r, {0.5f, 0.02f, 0.02f}, 1.5f);
        // A few droplets flung outward from each stain.
        for (int k = 0; k < 3; ++k) {
            const float e = float(rng.range(r, 3.0 * r + 6.0));
            fillDisc(c, x + e * std::cos(a), y + e * std::sin(a), r * 0.25f, {0.45f, 0.02f, 0.02f});
        }
    }
    return c;
}

// A splash of blood: a ragged central pool with droplets thrown around it (white on black; the
// scene tints it red).
Canvas drawBloodSplash() {
    const int size = 256;
    Canvas c(size, size);
    const float mid = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x - mid) / mid, dy = (y - mid) / mid;
            const float a = std::atan2(dy, dx);
            const float edge = 0.42f + 0.12f * fbmPerlin(std::cos(a) * 2.0f + 3.0f,
                                                         std::sin(a) * 2.0f + 3.0f, 0x5B1Au, 3);
            const float d = std::hypot(dx, dy);
            const float body = std::clamp((edge - d) * 30.0f, 0.0f, 1.0f);
            const float depth = 0.75f + 0.25f * valueNoise(x / 12.0f, y / 12.0f, 0x5B1Bu);
            c.at(x, y) = Rgb{1.0f, 1.0f, 1.0f} * (body * depth);
        }
    Rng rng(0x5B1Cu);
    for (int i = 0; i < 40; ++i) {
        const float a = float(rng.range(0.0, 2.0 * kPi));
        const float d = float(rng.range(0.5, 0.92)) * mid;
        fillDisc(c, mid + d * std::cos(a), mid + d * std::sin(a), float(rng.range(1.5, 6.0)),
                 {0.9f, 0.9f, 0.9f});
    }
    return c;
}

// Blood running down: streaks of different lengths from a band at the top, each ending in a drop.
Canvas drawBloodRun() {
    const int w = 128, h = 256;
    Canvas c(w, h);
    fillRoundedRect(c, 4, 0, w - 4, 26, 10, {0.95f, 0.95f, 0.95f});
    Rng rng(0x5B2Du);
    for (int i = 0; i < 9; ++i) {
        const float x = 10.0f + float(i) * (w - 20) / 8.0f + float(rng.range(-4.0, 4.0));
        const float length = float(rng.range(40.0, h - 30.0));
        const float width = float(rng.range(3.0, 8.0));
        drawLine(c, x, 10.0f, x + float(rng.range(-3.0, 3.0)), length, width, {0.9f, 0.9f, 0.9f});
        fillDisc(c, x, length, width * 0.9f, {0.95f, 0.95f, 0.95f});
    }
    return c;
}

// Torn paper: off-white with fibres and creases; its alpha is a sheet with ragged torn edges.
float tornEdge(float x, float y) {
    // Signed distance to a ragged rectangle, in pixels of a 256 picture; positive inside.
    const float inset = 24.0f;
    const float d =
        std::min(std::min(x - inset, 256.0f - inset - x), std::min(y - inset, 256.0f - inset - y));
    return d + 14.0f * fbmPerlin(x / 22.0f, y / 22.0f, 0x7EA2u, 4);
}
Canvas drawTornPaper() {
    const int size = 256;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float fibre = valueNoise(x / 1.5f, y / 9.0f, 0x7EA1u) * 0.08f;
            const float crease =
                0.1f * std::pow(1.0f - std::abs(std::sin((x + 0.6f * y) * 0.03f)), 30.0f);
            const float stain =
                0.15f * std::clamp(fbmPerlin(x / 60.0f, y / 60.0f, 0x7EA3u, 3), 0.0f, 1.0f);
            const float edgeDark =
                std::clamp(1.0f - tornEdge(float(x), float(y)) / 12.0f, 0.0f, 0.5f);
            const float k = 0.92f - fibre - crease - stain - 0.4f * edgeDark;
            c.at(x, y) = Rgb{0.95f, 0.92f, 0.85f} * k;
        }
    return c;
}
Canvas drawTornPaperAlpha() {
    const int size = 256;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float a = std::clamp(tornEdge(float(x), float(y)) * 0.5f + 0.5f, 0.0f, 1.0f);
            c.at(x, y) = Rgb{a, a, a};
        }
    return c;
}

// Drifting smoke, and its alpha (the same wisps, denser).
float smokeDensity(int x, int y) {
    const float u = float(x) / 256.0f, v = float(y) / 128.0f;
    const float n = fbmPerlin(u * 4.0f, v * 3.0f, 0xC3C3u, 5, 0.55f) * 0.5f + 0.5f;
    const float edge = std::sin(kPi * u) * std::sin(kPi * v);
    return std::clamp((n - 0.35f) * 2.0f, 0.0f, 1.0f) * edge;
}
Canvas drawSmoke() {
    Canvas c(256, 128);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) c.at(x, y) = Rgb{0.7f, 0.72f, 0.8f} * smokeDensity(x, y);
    return c;
}
Canvas drawSmokeAlpha() {
    Canvas c(256, 128);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const float a = std::min(1.0f, 1.5f * smokeDensity(x, y));
            c.at(x, y) = Rgb{a, a, a};
        }
    return c;
}

// A fine grey grid on dark blue.
Canvas drawGrid() {
    const int size = 128;
    Canvas c(size, size, {0.04f, 0.06f, 0.12f});
    for (int i = 0; i <= 8; ++i) {
        const float p = i * (size - 1) / 8.0f;
        drawLine(c, p, 0, p, float(size), 1.2f, {0.45f, 0.5f, 0.6f});
        drawLine(c, 0, p, float(size), p, 1.2f, {0.45f, 0.5f, 0.6f});
    }
    return c;
}

// The meshes' maps: plain skin and plain grey cloth.
Canvas drawHeadMap() {
    Canvas c(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            c.at(x, y) =
                Rgb{0.8f, 0.72f, 0.68f} * (0.9f + 0.1f * valueNoise(x / 4.0f, y / 4.0f, 0x4EADu));
    return c;
}
Canvas drawFigureMap() {
    Canvas c(64, 64, {0.5f, 0.5f, 0.55f});
    for (int y = 0; y < 64; y += 8)
        drawLine(c, 0, float(y), 64, float(y), 1.0f, {0.4f, 0.4f, 0.45f});
    return c;
}

// The figure whose outlines the scene traces thirty times over: a large head and shoulders in
// profile, filled white, thick enough that thirty rounds of smoothing leave it whole.
Image drawFigureOutline() {
    const int size = 512;
    Canvas c(size, size);
    const Rgb white{1.0f, 1.0f, 1.0f};
    // Skull, face and jaw as overlapping round shapes; the neck and shoulders below.
    fillDisc(c, 270, 200, 125, white, 1.5f);            // cranium
    fillRoundedRect(c, 170, 200, 330, 360, 60, white);  // face and jaw
    fillDisc(c, 160, 250, 34, white, 1.5f);             // nose
    fillDisc(c, 185, 325, 38, white, 1.5f);             // lips and chin
    fillRoundedRect(c, 230, 330, 330, 440, 30, white);  // neck
    fillRoundedRect(c, 150, 420, 470, 512, 70, white);  // shoulders
    // The eye socket and the mouth cut in.
    fillDisc(c, 200, 205, 14, {0.0f, 0.0f, 0.0f}, 1.5f);
    drawLine(c, 150, 300, 200, 298, 8.0f, {0.0f, 0.0f, 0.0f});
    return toImage(c, 1);
}

// The logo whose outlines the scene draws: the demo's name in thick letters, each letter a
// separate outline, with a line of smaller letters under it.
Image drawLogoOutline() {
    const int size = 512;
    Canvas c(size, size);
    drawTextCentred(c, "MORVALENT", size * 0.5f, size * 0.46f, 58.0f, {1.0f, 1.0f, 1.0f}, 11);
    drawTextCentred(c, "KVT 2007", size * 0.5f, size * 0.6f, 26.0f, {1.0f, 1.0f, 1.0f}, 6);
    return toImage(c, 1);
}

AssetProducer pngAsset(const char* path, Image (*draw)()) {
    AssetProducer p;
    p.group = "faces video";
    p.outputs = {path};
    p.make = [path = p.outputs[0], draw](const std::filesystem::path& root, std::string* error) {
        return writePng(root / path, draw(), error);
    };
    return p;
}

}  // namespace

void addFacesVideoAssets(ProducerList* list) {
    using namespace faces_video_assets;
    const char* group = "faces video";
    list->push_back(
        jpegAsset(group, kBloodPoint, {95, JpegSampling::H1V1, false, 0}, drawBloodPoint));
    list->push_back(jpegAsset(group, kHeadSkin, {90, JpegSampling::H2V1, true, 0}, drawHeadSkin));
    list->push_back(
        jpegAsset(group, kProjectedBlood, {90, JpegSampling::H2V2, false, 0}, drawProjectedBlood));
    list->push_back(
        jpegAsset(group, kBloodSplash, {92, JpegSampling::H1V1, false, 0}, drawBloodSplash));
    list->push_back(jpegAsset(group, kBloodRun, {92, JpegSampling::H1V2, true, 0}, drawBloodRun));
    list->push_back(jpegAsset(group, kTornPaper, {90, JpegSampling::H2V2, true, 0}, drawTornPaper));
    list->push_back(
        jpegAsset(group, kTornPaperAlpha, {95, JpegSampling::H1V1, false, 0}, drawTornPaperAlpha));
    list->push_back(jpegAsset(group, kSmoke, {90, JpegSampling::H2V1, false, 0}, drawSmoke));
    list->push_back(
        jpegAsset(group, kSmokeAlpha, {92, JpegSampling::H1V1, false, 0}, drawSmokeAlpha));
    list->push_back(jpegAsset(group, kGrid, {90, JpegSampling::H1V2, false, 0}, drawGrid));
    list->push_back(jpegAsset(group, kHeadMap, {90, JpegSampling::H2V2, false, 0}, drawHeadMap));
    list->push_back(
        jpegAsset(group, kFigureMap, {90, JpegSampling::H2V1, false, 0}, drawFigureMap));
    list->push_back(pngAsset(kFigureOutline, drawFigureOutline));
    list->push_back(pngAsset(kLogoOutline, drawLogoOutline));
    addFacesVideoMeshAssets(list);
    addFacesVideoClipAssets(list);
}
