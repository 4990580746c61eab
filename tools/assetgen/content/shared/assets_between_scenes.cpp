// Images and the water mesh that several scenes load: backdrops, side light, the warm blob with
// its alpha, the skyline, bright clouds, the flat water grid with its map, and the hands' skin.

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

// Nebulous dark blue-green fog, brighter toward the middle, with a fine mottled grain that a
// surface painted with it (a mask, a wall) shows under light.
Canvas drawBackdrop() {
    const int w = 512, h = 256;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = float(x) / w, v = float(y) / h;
            const float fog = fbmPerlin(u * 5.0f, v * 3.0f, 0xB603u, 4, 0.55f) * 0.5f + 0.5f;
            const float centre =
                1.0f - std::min(1.0f, std::hypot(u - 0.5f, (v - 0.5f) * 0.8f) * 1.6f);
            const float grain = 0.5f * fbmPerlin(u * 37.0f, v * 19.0f, 0xB604u, 3);
            const float k =
                std::clamp(0.15f + 0.6f * fog * (0.4f + 0.6f * centre) + 0.25f * grain, 0.0f, 1.0f);
            c.at(x, y) = mix({0.03f, 0.07f, 0.10f}, {0.30f, 0.42f, 0.50f}, k);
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

// A skyline, drawn so that it reads both multiplied into a picture (the moonlit water) and
// inverse-multiplied (the tunnel, and the liquid plants' reflection of it). The step between
// sky and towers sits on the roof line, which carries the detail both readings share: stepped
// tops, spires, a dome, masts. The sky is white above (a multiply leaves the backdrop there, so
// the quad's top edge never shows) and falls to a pale haze over the roofs; the towers are
// near-black in front and a lighter grey behind, with warm windows at mid grey.
//   Multiplied: the backdrop through the sky, a faint haze above the roofs, two layers of
//   dark silhouettes, the far one lighter, and windows lit by the backdrop behind them.
//   Inverse-multiplied: the sky put out, a faint glow band left over the roofs (the haze),
//   the towers keeping the backdrop, near ones fully and far ones dimmer, and the windows as
//   darker openings in the lit faces.
// Drawn at twice the size and halved, so that the roof line is smooth.
Canvas drawCityline() {
    const int w = 1024, h = 512;  // before halving
    Canvas c(w, h);
    const GradientStop sky[] = {
        {0.0f, {1.0f, 1.0f, 1.0f}}, {0.45f, {0.97f, 0.96f, 0.95f}}, {0.75f, {0.8f, 0.78f, 0.8f}},
        {1.0f, {0.7f, 0.68f, 0.72f}}};
    fillVerticalGradient(c, sky, 4);

    // Height of the roofs across the picture: tallest left of the middle, low at both sides.
    const auto skylineHeight = [&](float u) {
        const float centre = std::exp(-std::pow((u - 0.45f) / 0.28f, 2.0f));
        return 0.12f + 0.5f * centre;
    };
    struct Layer {
        float shade;        // tower grey
        float window;       // lit window grey
        float heightScale;  // of skylineHeight
        uint64_t seed;
    };
    const Layer layers[] = {{0.42f, 0.6f, 1.25f, 0xC173u}, {0.04f, 0.7f, 1.0f, 0xC174u}};
    for (const Layer& layer : layers) {
        Rng rng(layer.seed);
        const Rgb tower{layer.shade, layer.shade, layer.shade * 1.08f};
        const Rgb lit{layer.window, layer.window * 0.86f, layer.window * 0.62f};
        int x = -int(rng.below(20));
        while (x < w) {
            const int width = 24 + int(rng.below(60));
            const float u = (x + 0.5f * width) / float(w);
            const float rise = skylineHeight(u) * layer.heightScale * float(rng.range(0.55, 1.2));
            const int top = std::clamp(h - int(rise * h), h / 8, h - 12);
            const float x0 = float(x), x1 = float(std::min(w, x + width));
            fillRoundedRect(c, x0, float(top), x1, float(h), 0.0f, tower);
            // The roof: a setback, a spire, a dome, a mast or flat.
            const float mid = 0.5f * (x0 + x1);
            switch (rng.below(5)) {
                case 0: {  // a setback or two
                    const float inset = 0.22f * (x1 - x0);
                    const int step = 14 + int(rng.below(24));
                    fillRoundedRect(c, x0 + inset, float(top - step), x1 - inset, float(top), 0.0f,
                                    tower);
                    fillRoundedRect(c, x0 + 2.0f * inset, float(top - 2 * step), x1 - 2.0f * inset,
                                    float(top - step), 0.0f, tower);
                    break;
                }
                case 1: {  // a spire
                    const float base = 0.35f * (x1 - x0);
                    const float height = 40.0f + float(rng.below(60));
                    for (int k = 0; k < int(height); ++k) {
                        const float half = base * (1.0f - float(k) / height);
                        drawLine(c, mid - half, float(top - k), mid + half, float(top - k), 1.5f,
                                 tower);
                    }
                    break;
                }
                case 2:  // a dome
                    fillDisc(c, mid, float(top), 0.38f * (x1 - x0), tower, 1.0f);
                    break;
                case 3:  // a mast
                    drawLine(c, mid, float(top), mid, float(top - 50 - int(rng.below(50))), 3.0f,
                             tower);
                    break;
                default:
                    break;
            }
            // Windows: rows of small lit panes, some dark.
            for (int y = top + 10; y + 8 < h - 10; y += 16)
                for (int i = x + 6; i + 6 < int(x1) - 4; i += 11)
                    if (rng.below(4) == 0)
                        fillRoundedRect(c, float(i), float(y), float(i + 5), float(y + 7), 0.0f, lit);
            x += width + int(rng.below(10));
        }
    }
    // The street line along the bottom.
    fillRoundedRect(c, 0.0f, float(h - 10), float(w), float(h), 0.0f, {0.03f, 0.03f, 0.035f});
    return downsample2(c);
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

// Skin for the hands of two scenes: a warm tiling value noise.
Canvas drawHandSkin() {
    const int size = 128;
    const float cell = 16.0f;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            c.at(x, y) = mix({0.62f, 0.44f, 0.36f}, {0.86f, 0.68f, 0.58f},
                             fbmValue(x / cell, y / cell, 0x5C1Au, 4, 0.5f, int(size / cell)));
    return c;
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
    list->push_back(
        jpegAsset("scenes", kHandSkinMap, {90, JpegSampling::H2V2, false, 0}, drawHandSkin));
}
