// The desert scene's images: the sand painted on the dune mesh, the sun glow, two cloud layers,
// the spark sprite and the instant-photograph frame with its alpha image.

#include <algorithm>
#include <cmath>

#include "scenes/desert/desert_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/desert/desert_terrain.h"
#include "tools/assetgen/draw.h"
#include "tools/assetgen/noise.h"

namespace {

// Sand over the whole dune field (texture s along x, t along y): colour by height and noise,
// wind ripples across the slopes and soft shading from a low sun.
Canvas drawSand() {
    const int size = 1024;
    const HeightField& field = desertField();
    Canvas c(size, size);
    const float sun[3] = {0.90f, 0.35f, 0.26f};
    const float sunLen = std::sqrt(sun[0] * sun[0] + sun[1] * sun[1] + sun[2] * sun[2]);
    const float scale = float(field.columns - 1) / float(size - 1);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float gx = x * scale, gy = y * scale;
            const float h = field.sample(gx, gy);
            const float dx = (field.sample(gx + 0.5f, gy) - field.sample(gx - 0.5f, gy)) * 6.0f;
            const float dy = (field.sample(gx, gy + 0.5f) - field.sample(gx, gy - 0.5f)) * 6.0f;
            const float nl = std::sqrt(dx * dx + dy * dy + 1.0f);
            const float lambert =
                std::max(0.0f, (-dx * sun[0] - dy * sun[1] + sun[2]) / (nl * sunLen));
            const float u = float(x) / size, v = float(y) / size;
            const float grain = fbmValue(u * 64.0f, v * 64.0f, 0x5A4Du, 3, 0.5f, 64);
            const float warp = 3.0f * fbmPerlin(u * 6.0f, v * 6.0f, 0x21FFu, 2, 0.5f, 6);
            const float ripple = 0.5f + 0.5f * std::sin((u * 0.6f + v) * 260.0f + warp * 6.0f);
            Rgb sand = mix({0.72f, 0.47f, 0.29f}, {0.93f, 0.74f, 0.52f}, 0.35f + 0.65f * h);
            sand = sand * (0.86f + 0.14f * grain) * (0.94f + 0.06f * ripple);
            c.at(x, y) = sand * (0.55f + 0.45f * lambert);
        }
    }
    return c;
}

// The sun's glow, also the light's projected spot: white fading to black well inside the edge
// (the texture is clamped to its edge).
Canvas drawGlowBlob() {
    const int size = 256;
    Canvas c(size, size);
    // A bright core in a quickly falling halo: the scene stacks this sprite additively, so a
    // broad halo would wash the whole sky out.
    drawGlow(c, size * 0.5f, size * 0.5f, size * 0.47f, {0.78f, 0.7f, 0.6f}, 4.0f, Blend::Add);
    drawGlow(c, size * 0.5f, size * 0.5f, size * 0.09f, {0.5f, 0.5f, 0.48f}, 1.5f, Blend::Add);
    return c;
}

// Wisps of cloud on black, fading out toward every edge (drawn as a darkening and as an
// additive layer, where black means no change).
Canvas drawCloudLayer() {
    const int w = 512, h = 256;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float u = float(x) / w, v = float(y) / h;
            const float n = fbmPerlin(u * 5.0f, v * 3.0f, 0xC10Du, 6, 0.55f);
            const float edge = std::sin(3.14159265f * u) * std::sin(3.14159265f * v);
            const float density = std::clamp((n + 0.1f) * 2.2f, 0.0f, 1.0f) * edge * edge;
            c.at(x, y) = Rgb{0.92f, 0.88f, 0.86f} * density;
        }
    }
    return c;
}

// A spark: a bright core with four thin rays, black at the edges.
Canvas drawSpark() {
    const int size = 128;
    const float mid = size * 0.5f;
    Canvas c(size, size);
    drawGlow(c, mid, mid, size * 0.45f, {0.35f, 0.30f, 0.25f}, 3.0f, Blend::Add);
    drawGlow(c, mid, mid, size * 0.12f, {1.0f, 0.95f, 0.85f}, 1.2f, Blend::Add);
    for (int k = 0; k < 2; ++k) {
        const float r = size * 0.42f;
        const float ax = k == 0 ? r : 0.0f, ay = k == 0 ? 0.0f : r;
        for (int i = 0; i < 24; ++i) {
            const float f = float(i) / 24.0f;
            drawLine(c, mid - ax * f, mid - ay * f, mid + ax * f, mid + ay * f, 1.5f,
                     Rgb{0.05f, 0.045f, 0.04f}, Blend::Add);
        }
    }
    return c;
}

constexpr int kPolaroidWidth = 256, kPolaroidHeight = 288;

// The photograph's white frame: a thin card with a wider bottom margin; the window where the
// picture shows is dark.
Canvas drawPolaroidFrame() {
    Canvas c(kPolaroidWidth, kPolaroidHeight, {0.0f, 0.0f, 0.0f});
    fillRoundedRect(c, 2, 2, kPolaroidWidth - 2, kPolaroidHeight - 2, 6, {0.95f, 0.93f, 0.88f});
    for (int y = 0; y < kPolaroidHeight; ++y)
        for (int x = 0; x < kPolaroidWidth; ++x)
            c.at(x, y) = c.at(x, y) * (0.96f + 0.04f * valueNoise(x * 0.3f, y * 0.3f, 0xF0F0u));
    fillRoundedRect(c, 18, 18, kPolaroidWidth - 18, kPolaroidHeight - 62, 2, {0.12f, 0.12f, 0.13f});
    return c;
}

// Its alpha image (same size): opaque card, clear window, clear outside the rounded corners.
Canvas drawPolaroidAlpha() {
    Canvas c(kPolaroidWidth, kPolaroidHeight);
    fillRoundedRect(c, 2, 2, kPolaroidWidth - 2, kPolaroidHeight - 2, 6, {1.0f, 1.0f, 1.0f});
    fillRoundedRect(c, 18, 18, kPolaroidWidth - 18, kPolaroidHeight - 62, 2, {0.0f, 0.0f, 0.0f});
    return c;
}

}  // namespace

void addDesertAssets(ProducerList* list) {
    list->push_back(jpegAsset("desert", desert_assets::kSunGlow, {92, JpegSampling::H1V1, false, 0},
                              drawGlowBlob));
    list->push_back(
        jpegAsset("desert", desert_assets::kSand, {88, JpegSampling::H2V2, false, 2}, drawSand, 8));
    list->push_back(jpegAsset("desert", desert_assets::kCloudLayer, {90, JpegSampling::H2V1, true, 0},
                              drawCloudLayer, 2));
    list->push_back(
        jpegAsset("desert", desert_assets::kSpark, {92, JpegSampling::H1V2, false, 0}, drawSpark));
    list->push_back(jpegAsset("desert", desert_assets::kPolaroid,
                              {92, JpegSampling::H2V1, false, 0}, drawPolaroidFrame));
    list->push_back(jpegAsset("desert", desert_assets::kPolaroidAlpha,
                              {95, JpegSampling::H1V1, true, 0}, drawPolaroidAlpha));
    addDesertMeshAssets(list);
}
