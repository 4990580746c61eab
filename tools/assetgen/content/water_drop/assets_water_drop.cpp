// The water drop scene's own files: the eight line drawings it traces (textures//C1.jpg ..
// C8.jpg), a fish it multiplies out of the picture (textures/fisha.jpg), a soft speck with its
// alpha (textures/focal.jpg, focalalpha.jpg), a sky (textures/ouranos.jpg), the hand with its
// drop and the cart (meshes/xerimono2.3ds, meshes/cart.3ds) and their maps. The water grid, the
// warm blob and the glow sprite are made with the shared content and the desert's.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "scenes/water_drop/water_drop_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/water_drop/water_drop_content.h"
#include "tools/assetgen/draw.h"
#include "tools/assetgen/model3ds_file.h"
#include "tools/assetgen/noise.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr char kGroup[] = "water drop";

// A fish seen from below, head up: a body tapering to the tail, the tail fin at the bottom and
// two side fins; white (it is multiplied out of the picture), soft at its edge, on black. The
// scene stretches it along a fish's path, the picture's bottom at the tail.
Canvas drawFish() {
    const int w = 64, h = 128;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w * 2.0f - 1.0f;  // across, -1..1
            const float v = 1.0f - (y + 0.5f) / h;         // 0 at the tail, 1 at the head
            // Half-width of the body along it: round at the head, narrowing to the tail.
            float half = 0.0f;
            if (v > 0.2f) half = 0.62f * std::pow(std::sin(kPi * (v - 0.2f) / 0.8f), 0.7f);
            if (v > 0.2f && v < 0.45f) half *= 0.55f + 0.45f * (v - 0.2f) / 0.25f;
            // The tail fin: a fork widening toward the bottom.
            const float fin = v < 0.24f ? 0.12f + 0.7f * (0.24f - v) / 0.24f : 0.0f;
            const float notch = v < 0.1f ? (0.1f - v) * 4.0f : 0.0f;
            const bool inFin = std::fabs(u) < fin && std::fabs(u) > notch * 0.6f;
            // Side fins behind the head.
            const float side = std::exp(-std::pow((v - 0.62f) / 0.07f, 2.0f)) * 0.95f;
            float k = 0.0f;
            k = std::max(k, std::clamp((half - std::fabs(u)) * 12.0f, 0.0f, 1.0f));
            if (inFin) k = std::max(k, 0.8f);
            k = std::max(k, std::clamp((side - std::fabs(u)) * 6.0f, 0.0f, 0.6f));
            c.at(x, y) = Rgb{k, k, k} * 0.92f;
        }
    return c;
}

// A speck out of focus: a soft round blur, densest in the middle, black at its edge. The colour
// image and its alpha are the same shape.
float speckProfile(float u, float v) {
    const float d = std::min(1.0f, std::hypot(u - 0.5f, v - 0.5f) * 2.0f);
    const float core = std::exp(-d * d * 4.0f);
    return core * std::clamp((1.0f - d) * 4.0f, 0.0f, 1.0f);
}
Canvas drawSpeck(float brightness) {
    const int size = 64;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float k = speckProfile((x + 0.5f) / size, (y + 0.5f) / size) * brightness;
            c.at(x, y) = Rgb{k, k, k};
        }
    return c;
}

// A sky over the water: deep blue above, lighter toward the horizon, with drifting clouds.
Canvas drawSky() {
    const int w = 512, h = 256;
    Canvas c(w, h);
    const GradientStop stops[] = {
        {0.0f, {0.05f, 0.08f, 0.2f}}, {0.7f, {0.25f, 0.35f, 0.5f}}, {1.0f, {0.55f, 0.6f, 0.65f}}};
    fillVerticalGradient(c, stops, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float n = fbmPerlin(x / 64.0f, y / 24.0f, 0x0A905u, 5, 0.55f, 8) * 0.5f + 0.5f;
            const float cloud = std::clamp((n - 0.52f) * 3.0f, 0.0f, 1.0f);
            c.at(x, y) = mix(c.at(x, y), Rgb{0.8f, 0.8f, 0.82f}, cloud * 0.7f);
        }
    return c;
}

// The meshes' maps. A square map of `size` texels shading from `low` to `high` with a tiling value
// noise whose cells are `cell` texels wide.
Canvas noiseShaded(int size, float cell, uint32_t seed, int octaves, Rgb low, Rgb high) {
    Canvas c(size, size);
    const int period = int(float(size) / cell);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            c.at(x, y) = mix(low, high, fbmValue(x / cell, y / cell, seed, octaves, 0.5f, period));
    return c;
}

Canvas drawCloth() {
    const int size = 128;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float weave = 0.5f + 0.25f * std::sin(x * 1.6f) + 0.25f * std::sin(y * 1.6f);
            const float n = fbmValue(x / 32.0f, y / 32.0f, 0xC1070u, 3, 0.5f, 4);
            c.at(x, y) = mix({0.12f, 0.14f, 0.22f}, {0.34f, 0.36f, 0.48f}, 0.5f * weave + 0.5f * n);
        }
    return c;
}

Canvas drawGlass() {
    return noiseShaded(64, 16.0f, 0xD809u, 3, {0.55f, 0.72f, 0.82f}, {0.8f, 0.92f, 0.98f});
}

Canvas drawWood() {
    const int size = 128;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float plank = float((y / 32) % 2) * 0.08f;
            const float grain = fbmPerlin(x / 48.0f, y / 4.0f, 0x800Du, 4, 0.5f, 4);
            const float ring = 0.5f + 0.5f * std::sin(12.0f * grain + y * 0.3f);
            const float seam = (y % 32) < 2 ? 0.5f : 1.0f;
            c.at(x, y) =
                mix({0.3f, 0.18f, 0.09f}, {0.62f, 0.42f, 0.24f}, ring * 0.7f + plank) * seam;
        }
    return c;
}

Canvas drawIron() {
    const int size = 64;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float n = fbmValue(x / 8.0f, y / 8.0f, 0x1A0Cu, 4, 0.6f, 8);
            c.at(x, y) = mix({0.12f, 0.11f, 0.1f}, {0.36f, 0.3f, 0.26f}, n * n);
        }
    return c;
}

}  // namespace

Image drawOutlineDrawing(int drawing) {
    return drawLineArt(kOutlineDrawingSize, kOutlineDrawingSize, outlineDrawingStrokes(drawing));
}

void addWaterDropAssets(ProducerList* list) {
    using namespace water_drop_assets;
    for (int j = 0; j < 8; ++j) {
        AssetProducer p;
        p.group = kGroup;
        p.outputs = {treePath(kOutlineDrawings[j])};
        // Line art the scene traces: 1x1 sampling at full quality keeps each line's middle at
        // full white in places along every stroke (where a traced path can start) and its edge
        // dim.
        p.make = [path = p.outputs[0], j](const std::filesystem::path& root, std::string* error) {
            return writeJpeg(root / path, drawOutlineDrawing(j),
                             {100, JpegSampling::H1V1, j % 2 == 1, 0}, error);
        };
        list->push_back(std::move(p));
    }
    list->push_back(jpegAsset(kGroup, kSky, {88, JpegSampling::H2V2, true, 0}, drawSky));
    list->push_back(jpegAsset(kGroup, kFish, {92, JpegSampling::H1V2, false, 0}, drawFish));
    list->push_back(jpegAsset(kGroup, kSpeck, {92, JpegSampling::H2V1, false, 0},
                              [] { return drawSpeck(0.9f); }));
    list->push_back(jpegAsset(kGroup, kSpeckAlpha, {95, JpegSampling::H1V1, false, 0},
                              [] { return drawSpeck(1.0f); }));
    list->push_back(model3dsAsset(kGroup, kHand, handModel, 2));
    list->push_back(jpegAsset(kGroup, kClothMap, {90, JpegSampling::H2V1, true, 0}, drawCloth));
    list->push_back(jpegAsset(kGroup, kDropMap, {90, JpegSampling::H1V1, false, 0}, drawGlass));
    list->push_back(model3dsAsset(kGroup, kCart, cartModel, 2));
    list->push_back(jpegAsset(kGroup, kWoodMap, {90, JpegSampling::H1V2, true, 0}, drawWood));
    list->push_back(jpegAsset(kGroup, kIronMap, {90, JpegSampling::H2V2, false, 4}, drawIron));
}
