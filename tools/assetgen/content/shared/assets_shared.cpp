// Assets several parts of the program share: the start-up dialog's splash
// picture and the six faces of the night sky cube.

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/shared/shared_content.h"
#include "tools/assetgen/draw.h"
#include "tools/assetgen/noise.h"

namespace {

// The splash picture above the dialog's options (342 x 168, the width of the dialog): dunes at
// dusk under the title.
Canvas drawSplash() {
    const int w = 684, h = 336;  // drawn at twice the written size
    Canvas c(w, h);
    const GradientStop sky[] = {{0.0f, {0.03f, 0.04f, 0.12f}},
                                {0.45f, {0.20f, 0.12f, 0.25f}},
                                {0.72f, {0.85f, 0.42f, 0.20f}},
                                {1.0f, {0.95f, 0.70f, 0.35f}}};
    fillVerticalGradient(c, sky, 4);
    Rng rng(0x5B1A5Bu);
    Canvas stars(w, h / 2);
    addStars(stars, 140, rng, 0.8f);
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w; ++x)
            c.at(x, y) = c.at(x, y) + stars.at(x, y) * (1.0f - 2.0f * y / h);
    drawGlow(c, 0.68f * w, 0.70f * h, 0.45f * w, {0.9f, 0.5f, 0.2f}, 2.0f);
    fillDisc(c, 0.68f * w, 0.70f * h, 0.05f * w, {1.0f, 0.85f, 0.55f}, 2.0f);
    // Three ranges of dunes, darker toward the viewer.
    const Rgb dune[] = {{0.45f, 0.22f, 0.14f}, {0.25f, 0.11f, 0.09f}, {0.08f, 0.04f, 0.05f}};
    for (int layer = 0; layer < 3; ++layer) {
        const float base = h * (0.66f + 0.11f * layer);
        for (int x = 0; x < w; ++x) {
            const float u = float(x) / w;
            const float ridge =
                base - h * (0.06f + 0.03f * layer) *
                           (0.6f + fbmPerlin(u * (3.0f + layer), 0.5f * layer, 0xD00Du + layer, 3));
            for (int y = std::max(0, int(ridge)); y < h; ++y) {
                const float cover = std::clamp(float(y) + 1.0f - ridge, 0.0f, 1.0f);
                c.at(x, y) = mix(c.at(x, y), dune[layer], cover);
            }
        }
    }
    drawTextCentred(c, "MORVALENT", w * 0.5f, h * 0.30f, 46.0f, {0.98f, 0.93f, 0.85f}, 4);
    drawTextCentred(c, "KVT 2007", w * 0.5f, h * 0.46f, 18.0f, {0.85f, 0.75f, 0.70f}, 2);
    return downsample2(c);
}

// Face axes of the sky cube: normal N, first axis A (texture s), second axis C (texture t).
struct CubeFace {
    const char* name;
    std::array<float, 3> n, a, c;
};
constexpr std::array<CubeFace, 6> kFaces{{
    {"posx", {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {"negx", {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {"posy", {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    {"negy", {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {"posz", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {"negz", {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
}};

float dot3(const std::array<float, 3>& u, const float* v) {
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}

constexpr int kFaceSize = 512;

// One face of the night sky, drawn from directions so that the faces meet: a dark blue
// gradient brightening toward the horizon (y = 0), faint nebulae, stars and, on the faces
// that see it, the moon. Image rows run from t = 1 (top) to t = 0.
Canvas drawNightFace(int face) {
    const CubeFace& f = kFaces[size_t(face)];
    Canvas c(kFaceSize, kFaceSize);
    for (int py = 0; py < kFaceSize; ++py) {
        for (int px = 0; px < kFaceSize; ++px) {
            const float s = 2.0f * (px + 0.5f) / kFaceSize - 1.0f;
            const float t = 1.0f - 2.0f * (py + 0.5f) / kFaceSize;
            float d[3];
            for (int k = 0; k < 3; ++k) d[k] = f.n[k] + s * f.a[k] + t * f.c[k];
            const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            for (float& v : d) v /= len;
            const float up = d[1];
            const float horizon = std::exp(-std::abs(up) * 5.0f);
            Rgb sky = mix({0.01f, 0.015f, 0.05f}, {0.10f, 0.13f, 0.24f}, horizon);
            const float cloud = fbmValue3(d[0] * 3.0f, d[1] * 3.0f, d[2] * 3.0f, 0x7E5Au, 5);
            const float nebula = std::max(0.0f, cloud - 0.5f) * 2.0f;
            sky = sky + Rgb{0.10f, 0.12f, 0.22f} * (nebula * nebula * (up > -0.1f ? 1.0f : 0.3f));
            if (up < -0.05f) sky = sky * 0.35f;  // the ground below the horizon stays dark
            c.at(px, py) = sky;
        }
    }
    // Stars: directions spread over the sphere, projected onto every face they face.
    Rng rng(0x57A25u);
    const float half = kFaceSize * 0.5f;
    auto project = [&](const float* d, float* x, float* y) {
        const float dn = dot3(f.n, d);
        if (dn < 0.3f) return false;
        const float s = dot3(f.a, d) / dn, t = dot3(f.c, d) / dn;
        *x = (s + 1.0f) * half;
        *y = (1.0f - t) * half;
        return true;
    };
    for (int i = 0; i < 2600; ++i) {
        float d[3];
        const float z = float(rng.range(-1.0, 1.0)), phi = float(rng.range(0.0, 6.2831853));
        const float r = std::sqrt(1.0f - z * z);
        d[0] = r * std::cos(phi);
        d[1] = z;
        d[2] = r * std::sin(phi);
        const float b = float(std::pow(rng.unit(), 4.0)) * 1.6f + 0.08f;
        const float radius = 1.0f + 1.8f * float(std::pow(rng.unit(), 8.0));
        const float warm = float(rng.unit());
        if (d[1] < -0.05f) continue;
        float x = 0, y = 0;
        if (project(d, &x, &y))
            drawGlow(c, x, y, radius + 0.7f, Rgb{b, b * 0.95f, b * (0.85f + 0.3f * warm)}, 1.6f);
    }
    const float moon[3] = {-0.62f, 0.42f, 0.66f};
    const float moonLen = std::sqrt(moon[0] * moon[0] + moon[1] * moon[1] + moon[2] * moon[2]);
    const float m[3] = {moon[0] / moonLen, moon[1] / moonLen, moon[2] / moonLen};
    float mx = 0, my = 0;
    if (project(m, &mx, &my)) {
        drawGlow(c, mx, my, 120.0f, {0.25f, 0.28f, 0.35f}, 2.5f);
        fillDisc(c, mx, my, 22.0f, {0.92f, 0.92f, 0.85f}, 1.5f);
        // Maria: darker blotches inside the disc.
        for (int k = 0; k < 5; ++k) {
            const float ox = float(rng.range(-10.0, 8.0)), oy = float(rng.range(-10.0, 8.0));
            fillDisc(c, mx + ox, my + oy, float(rng.range(2.5, 5.0)), {0.74f, 0.75f, 0.72f}, 3.0f);
        }
    }
    return c;
}

// Samplings and frame kinds vary over the six faces, so that the decoder's paths all run.
constexpr std::array<JpegOptions, 6> kFaceOptions{{
    {90, JpegSampling::H1V1, true, 0},
    {90, JpegSampling::H2V1, false, 0},
    {90, JpegSampling::H1V2, true, 0},
    {90, JpegSampling::H2V2, false, 4},
    {90, JpegSampling::H2V1, true, 0},
    {90, JpegSampling::H1V2, false, 0},
}};

}  // namespace

void addSharedAssets(ProducerList* list) {
    list->push_back(jpegAsset("start-up dialog", "textures/splash.jpg",
                              {92, JpegSampling::H2V1, false, 0}, drawSplash));

    for (int face = 0; face < 6; ++face) {
        const std::string path =
            std::string("textures/1night_") + kFaces[size_t(face)].name + ".jpg";
        list->push_back(jpegAsset(
            "night sky", path, kFaceOptions[size_t(face)], [face] { return drawNightFace(face); },
            3));
    }
    addBetweenScenesAssets(list);
}
