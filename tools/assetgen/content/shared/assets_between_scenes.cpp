// Images and the water mesh that several scenes load: backdrops, side light, the warm blob with
// its alpha, the skyline, bright clouds, and the flat water grid with its map.

#include <algorithm>
#include <cmath>

#include "scenes/common/shared_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/shared/shared_content.h"
#include "tools/assetgen/draw.h"
#include "tools/assetgen/mesh_shapes.h"
#include "tools/assetgen/model3ds_file.h"
#include "tools/assetgen/noise.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Nebulous dark blue-green fog, brighter toward the middle.
Canvas drawBackdrop() {
    const int w = 512, h = 256;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = float(x) / w, v = float(y) / h;
            const float fog = fbmPerlin(u * 5.0f, v * 3.0f, 0xB603u, 4, 0.55f) * 0.5f + 0.5f;
            const float centre =
                1.0f - std::min(1.0f, std::hypot(u - 0.5f, (v - 0.5f) * 0.8f) * 1.6f);
            const float k = std::clamp(0.15f + 0.6f * fog * (0.4f + 0.6f * centre), 0.0f, 1.0f);
            c.at(x, y) = Rgb{0.10f, 0.22f, 0.30f} * k;
        }
    return c;
}

// A warm, dim room light: amber glow low in the frame over dark brown.
Canvas drawWarmBackdrop() {
    const int w = 512, h = 256;
    Canvas c(w, h);
    const GradientStop stops[] = {{0.0f, {0.04f, 0.02f, 0.02f}},
                                  {0.6f, {0.22f, 0.12f, 0.06f}},
                                  {1.0f, {0.35f, 0.20f, 0.08f}}};
    fillVerticalGradient(c, stops, 3);
    drawGlow(c, w * 0.5f, h * 0.75f, h * 0.7f, {0.35f, 0.2f, 0.08f}, 2.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.at(x, y) = c.at(x, y) * (0.85f + 0.3f * fbmValue(x / 40.0f, y / 40.0f, 0xB605u, 3));
    return c;
}

// Light falling in from both sides: bright soft bands at the left and right edges, black
// between them.
Canvas drawSideLight() {
    const int w = 256, h = 256;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = float(x) / (w - 1);
            const float edge = std::pow(std::abs(2.0f * u - 1.0f), 6.0f);
            const float streak = 0.75f + 0.25f * std::sin(float(y) * 0.11f + 3.0f * u);
            c.at(x, y) = Rgb{0.9f, 0.85f, 0.75f} * (edge * streak);
        }
    return c;
}

// The warm blob: a smooth round orange glow; its alpha image is the same shape in grey, which
// also serves as a height (a dome).
float blobProfile(float u, float v) {
    const float d = std::min(1.0f, std::hypot(u - 0.5f, v - 0.5f) * 2.0f);
    return 0.5f + 0.5f * std::cos(kPi * d);
}
Canvas drawWarmBlob() {
    const int size = 256;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float p = blobProfile((x + 0.5f) / size, (y + 0.5f) / size);
            c.at(x, y) = Rgb{1.0f, 0.55f, 0.18f} * p + Rgb{0.0f, 0.25f, 0.3f} * (p * p * p);
        }
    return c;
}
Canvas drawWarmBlobAlpha() {
    const int size = 256;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float p = blobProfile((x + 0.5f) / size, (y + 0.5f) / size);
            c.at(x, y) = Rgb{p, p, p};
        }
    return c;
}

// A skyline: a band of dark towers, lit windows scattered over them, under a bright sky that
// fades to white at the top. Multiplied, the towers darken and the sky leaves the picture;
// inverse-multiplied, the towers stay and the sky darkens.
Canvas drawCityline() {
    const int w = 512, h = 256;
    Canvas c(w, h);
    const GradientStop sky[] = {
        {0.0f, {1.0f, 1.0f, 1.0f}}, {0.7f, {0.85f, 0.8f, 0.75f}}, {1.0f, {0.6f, 0.5f, 0.45f}}};
    fillVerticalGradient(c, sky, 3);
    Rng rng(0xC173u);
    int x = 0;
    while (x < w) {
        const int width = 10 + int(rng.below(26));
        const int top = h / 3 + int(rng.below(h / 3));
        for (int y = top; y < h; ++y)
            for (int i = x; i < std::min(w, x + width); ++i) c.at(i, y) = Rgb{0.06f, 0.06f, 0.08f};
        for (int y = top + 4; y + 3 < h; y += 7)
            for (int i = x + 2; i + 2 < std::min(w, x + width); i += 5)
                if (rng.below(3) == 0)
                    fillRoundedRect(c, i, y, i + 2, y + 3, 0, {0.9f, 0.7f, 0.3f});
        x += width + int(rng.below(4));
    }
    return c;
}

// Bright clouds on black, fading out toward every edge.
Canvas drawBrightClouds() {
    const int w = 512, h = 256;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = float(x) / w, v = float(y) / h;
            const float n = fbmPerlin(u * 4.0f, v * 2.5f, 0xC10Du, 5, 0.55f) * 0.5f + 0.5f;
            const float edge = std::sin(kPi * u) * std::sin(kPi * v);
            const float k = std::clamp((n - 0.45f) * 2.5f, 0.0f, 1.0f) * edge;
            c.at(x, y) = Rgb{1.0f, 0.97f, 0.92f} * k;
        }
    return c;
}

// The water's map: dark blue with fine ripples.
Canvas drawWaterMap() {
    const int size = 256;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float n = fbmPerlin(x / 32.0f, y / 16.0f, 0xAA7Eu, 4, 0.5f, 8) * 0.5f + 0.5f;
            c.at(x, y) = mix({0.02f, 0.05f, 0.10f}, {0.12f, 0.22f, 0.32f}, n);
        }
    return c;
}

// The water: a flat grid at z = 0, 200 units across, 100 x 100 quads, texture repeated 8 times.
ModelSource3ds waterModel() {
    MeshSource3ds m;
    m.name = "Water";
    const int n = 101;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float u = float(i) / (n - 1), v = float(j) / (n - 1);
            m.vertices.push_back(Vec3f{-100.0f + 200.0f * u, -100.0f + 200.0f * v, 0.0f});
            m.texCoords.push_back(TexCoord2f{8.0f * u, 8.0f * v});
        }
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            const uint16_t a = uint16_t(j * n + i), b = uint16_t(a + 1), d = uint16_t(a + n),
                           e = uint16_t(d + 1);
            m.faces.push_back(Face3ds{{a, b, e}});
            m.faces.push_back(Face3ds{{a, e, d}});
        }
    assignMaterial(&m, "WATER");
    m.smoothingGroups.assign(m.faces.size(), 1);
    ModelSource3ds model;
    model.materials.push_back(mapMaterial("WATER", "WATER2.JPG", Vec3f{0.2f, 0.3f, 0.4f}));
    model.meshes.push_back(std::move(m));
    addStillNodes(&model);
    return model;
}

}  // namespace

void addBetweenScenesAssets(ProducerList* list) {
    using namespace shared_assets;
    list->push_back(
        jpegAsset("scenes", kBackdrop, {90, JpegSampling::H2V2, false, 0}, drawBackdrop));
    list->push_back(
        jpegAsset("scenes", kWarmBackdrop, {90, JpegSampling::H2V1, true, 0}, drawWarmBackdrop));
    list->push_back(
        jpegAsset("scenes", kSideLight, {92, JpegSampling::H1V2, false, 0}, drawSideLight));
    list->push_back(
        jpegAsset("scenes", kWarmBlob, {92, JpegSampling::H1V1, false, 0}, drawWarmBlob));
    list->push_back(
        jpegAsset("scenes", kWarmBlobAlpha, {95, JpegSampling::H1V1, false, 0}, drawWarmBlobAlpha));
    list->push_back(
        jpegAsset("scenes", kCityline, {92, JpegSampling::H2V1, false, 0}, drawCityline));
    list->push_back(
        jpegAsset("scenes", kBrightClouds, {90, JpegSampling::H2V2, true, 0}, drawBrightClouds, 2));
    list->push_back(
        jpegAsset("scenes", kWaterMap, {90, JpegSampling::H2V2, false, 0}, drawWaterMap));
    list->push_back(model3dsAsset("scenes", kWaterSurface, waterModel, 2));
}
