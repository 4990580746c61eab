// The faces scene's pictures: the head's skin and the picture its light projects, the blood
// point and blood sheets, the torn paper with its alpha, the smoke with its alpha, the grid, the
// two pieces of line art whose outlines the scene traces (a large head in profile, the logo),
// the meshes' maps; and, from the other files of this folder, the meshes and the videos.
// Where a picture is its own alpha (the scene reads the green channel) or is alpha-tested, its
// shape is in its bright part, on black.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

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

// Blood running down: a ragged band at the top and drips of different lengths hanging from it,
// each thinning as it runs and ending in a drop (white on black; the scene tints it red).
Canvas drawBloodRun() {
    const int w = 128, h = 256;
    Canvas c(w, h);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < w; ++x) {
            const float edge = 22.0f + 10.0f * fbmPerlin(x / 16.0f, 0.5f, 0x5B2Cu, 3);
            const float body = std::clamp(edge - float(y), 0.0f, 1.0f);
            c.at(x, y) = Rgb{0.95f, 0.95f, 0.95f} * body;
        }
    Rng rng(0x5B2Du);
    for (int i = 0; i < 7; ++i) {
        float x = 12.0f + float(i) * (w - 24) / 6.0f + float(rng.range(-6.0, 6.0));
        const float length = float(rng.range(60.0, h - 24.0));
        float width = float(rng.range(5.0, 9.0));
        float y = 20.0f;
        // Down in short steps, wandering a little and thinning.
        while (y < length) {
            const float step = 4.0f;
            const float nx = x + float(rng.range(-0.8, 0.8));
            drawLine(c, x, y, nx, y + step, width, {0.9f, 0.9f, 0.9f}, Blend::Max);
            x = nx;
            y += step;
            width = std::max(2.5f, width * 0.985f);
        }
        fillDisc(c, x, y, width * 0.85f + 1.5f, {0.95f, 0.95f, 0.95f});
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

// The figure whose outlines the scene traces thirty times over: a vase whose two sides are two
// faces in profile looking at each other (brow, nose, lips and chin cut into it), filled white
// and thick enough that thirty rounds of smoothing leave it whole.
Image drawFigureOutline() {
    const int size = 1024;  // drawn at twice the written size
    // The vase's half-width down its height: the rim, the two profiles, the foot (pixels).
    struct Key {
        float y, halfWidth;
    };
    static constexpr Key keys[] = {{60, 330},  {110, 330}, {130, 270}, {240, 262}, {330, 250},
                                   {350, 226}, {400, 262}, {430, 230}, {530, 120}, {555, 200},
                                   {590, 176}, {625, 204}, {650, 190}, {680, 214}, {720, 238},
                                   {780, 196}, {850, 286}, {900, 300}, {930, 370}, {980, 370}};
    std::vector<float> width(size, 0.0f);
    for (int y = 0; y < size; ++y) {
        const float fy = float(y);
        if (fy < keys[0].y || fy > keys[std::size(keys) - 1].y) continue;
        size_t i = 0;
        while (i + 2 < std::size(keys) && fy > keys[i + 1].y) ++i;
        const float t = (fy - keys[i].y) / (keys[i + 1].y - keys[i].y);
        width[y] = keys[i].halfWidth + (keys[i + 1].halfWidth - keys[i].halfWidth) * t;
    }
    // Rounded: every row the mean of its neighbours' widths.
    std::vector<float> smooth(size, 0.0f);
    for (int y = 0; y < size; ++y) {
        float sum = 0.0f;
        int n = 0;
        for (int k = -12; k <= 12; ++k)
            if (y + k >= 0 && y + k < size && width[y + k] > 0.0f) {
                sum += width[y + k];
                ++n;
            }
        smooth[y] = width[y] > 0.0f && n > 0 ? sum / float(n) : 0.0f;
    }
    Canvas c(size, size);
    const float mid = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float cover = std::clamp(smooth[y] - std::abs(x + 0.5f - mid) + 0.5f, 0.0f, 1.0f);
            c.at(x, y) = Rgb{cover, cover, cover};
        }
    return toImage(downsample2(c), 1);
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
    const auto lineArt = [list, group](const char* path, Image (*draw)()) {
        list->push_back(
            fileAsset(group, path, [draw](const std::filesystem::path& file, std::string* error) {
                return writePng(file, draw(), error);
            }));
    };
    lineArt(kFigureOutline, drawFigureOutline);
    lineArt(kLogoOutline, drawLogoOutline);
    addFacesVideoMeshAssets(list);
    addFacesVideoClipAssets(list);
}
