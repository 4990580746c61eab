// The moonlit water scene's images: the moon (also the swirl's sprites), its orange glow, smoke
// with its own alpha, a moonlit mountain range, a veil of cloud that is multiplied over the sky
// and faint lit wisps with stars that are added to it; with its two contour files.

#include <algorithm>
#include <cmath>

#include "scenes/moonlit_water/moonlit_water_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/moonlit_water/moonlit_water_content.h"
#include "tools/assetgen/draw.h"
#include "tools/assetgen/noise.h"

namespace {

constexpr float kPi = 3.14159265f;

float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The full moon: a cool white disc with darker seas and a darkening toward its rim, black
// outside, so that it also serves as a soft round sprite.
Canvas drawMoon() {
    const int size = 256;
    const float c = size * 0.5f, radius = size * 0.44f;
    Canvas canvas(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f - c) / radius, dy = (y + 0.5f - c) / radius;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float edge = std::clamp((1.0f - d) * radius / 1.5f + 0.5f, 0.0f, 1.0f);
            if (edge <= 0.0f) continue;
            const float seas = fbmPerlin(dx * 2.2f + 3.0f, dy * 2.2f + 1.0f, 0x300Du, 4, 0.5f);
            const float sea = smoothstep(0.05f, 0.35f, seas);
            const float crater = fbmValue(dx * 14.0f, dy * 14.0f, 0x300Eu, 3, 0.55f);
            const float limb = std::sqrt(std::max(0.0f, 1.0f - d * d));
            const float light =
                (0.62f + 0.38f * limb) * (1.0f - 0.35f * sea) * (0.9f + 0.12f * crater);
            canvas.at(x, y) = Rgb{0.93f, 0.95f, 1.0f} * (light * edge);
        }
    // A faint halo just outside the rim.
    drawGlow(canvas, c, c, size * 0.5f, {0.05f, 0.05f, 0.06f}, 2.0f, Blend::Add);
    return canvas;
}

// An orange glow: a warm core fading to black well inside the edge.
Canvas drawOrangeGlow() {
    const int size = 256;
    Canvas canvas(size, size);
    drawGlow(canvas, size * 0.5f, size * 0.5f, size * 0.49f, {0.8f, 0.55f, 0.32f}, 2.2f);
    drawGlow(canvas, size * 0.5f, size * 0.5f, size * 0.2f, {0.3f, 0.28f, 0.25f}, 1.5f);
    return canvas;
}

// A puff of smoke, grey on black inside the inscribed circle; the image is also its own alpha,
// so the thin parts are also the clear ones.
Canvas drawSmoke() {
    const int size = 256;
    Canvas canvas(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size - 0.5f, v = (y + 0.5f) / size - 0.5f;
            const float d = std::sqrt(u * u + v * v) * 2.0f;
            const float billow = fbmPerlin(u * 5.0f + 7.0f, v * 5.0f + 3.0f, 0x5E0Cu, 5, 0.55f);
            // Clear well inside the square's edge, whatever the billows: the scene cuts the
            // sprite to the circle.
            const float falloff = (1.0f - smoothstep(0.35f, 0.98f, d + 0.25f * billow)) *
                                  (1.0f - smoothstep(0.8f, 0.94f, d));
            const float density = std::clamp(falloff * (0.75f + 0.5f * billow), 0.0f, 1.0f);
            canvas.at(x, y) = Rgb{0.9f, 0.9f, 0.92f} * density;
        }
    return canvas;
}

// A range of mountains under the moon on black: ridges and snow fields lit from the left,
// shaded rock between them, fading out toward the foot (the picture is added to the sky).
Canvas drawMountain() {
    const int w = 512, h = 128;
    Canvas canvas(w, h);
    for (int x = 0; x < w; ++x) {
        const float u = float(x) / w;
        // The ridge line (rows from the top): two layers of peaks.
        const float ridge =
            0.55f - 0.3f * std::max(0.0f, fbmPerlin(u * 4.0f, 0.5f, 0x307Au, 5, 0.5f)) -
            0.22f * std::pow(std::sin(kPi * (u * 1.6f + 0.1f)), 2.0f) * (u < 0.63f ? 1.0f : 0.4f);
        const float top = std::clamp(ridge, 0.08f, 0.9f) * h;
        for (int y = 0; y < h; ++y) {
            if (float(y) < top) continue;
            const float below = (float(y) - top) / h;
            const float slope = fbmPerlin(u * 24.0f, float(y) / h * 6.0f, 0x307Bu, 4, 0.55f);
            const float snow = smoothstep(0.05f, 0.3f, slope + 0.25f - 1.6f * below);
            const float lit = 0.5f + 0.5f * std::sin(u * 60.0f + slope * 4.0f);
            const Rgb rock = Rgb{0.05f, 0.06f, 0.09f} * (0.6f + 0.4f * lit);
            const Rgb ice = Rgb{0.42f, 0.46f, 0.56f} * (0.45f + 0.55f * lit);
            const float foot = 1.0f - smoothstep(0.35f, 0.8f, float(y) / h);
            const float rim = std::clamp((float(y) - top) * 0.7f, 0.0f, 1.0f);
            canvas.at(x, y) = mix(rock, ice, snow) * (foot * rim);
        }
    }
    return canvas;
}

// Cloud to multiply over the night sky: white where the sky stays clear, soft grey banks where
// cloud dims what lies behind it. Tiles on both axes.
Canvas drawCloudVeil() {
    const int size = 512;
    const int period = 4;
    Canvas canvas(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = float(x) / size * period, v = float(y) / size * period;
            const float n = fbmPerlin(u, v, 0x5C72u, 5, 0.55f, period);
            const float cloud = smoothstep(-0.05f, 0.45f, n);
            canvas.at(x, y) = mix({1.0f, 1.0f, 1.0f}, {0.32f, 0.33f, 0.4f}, cloud);
        }
    return canvas;
}

// Faint wisps of moonlit cloud and stars, on black, added over the sky. Tiles on both axes.
Canvas drawStarField() {
    const int size = 512;
    const int period = 3;
    Canvas canvas(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = float(x) / size * period, v = float(y) / size * period;
            const float n = fbmPerlin(u + 11.0f, v * 2.0f, 0x5C73u, 5, 0.5f, period);
            const float wisp = smoothstep(0.1f, 0.6f, n);
            canvas.at(x, y) = Rgb{0.07f, 0.08f, 0.12f} * wisp;
        }
    // The sky lies flat above the scene and the texture is stretched across it: each star is
    // drawn tall in the image, so that it comes out round on screen.
    Rng rng(0x5C74u);
    for (int i = 0; i < 600; ++i) {
        const float x = float(rng.range(0.0, size)), y = float(rng.range(0.0, size));
        const float brightness = 0.9f * float(std::pow(rng.unit(), 3.0));
        const float rx = 0.7f + 0.9f * float(std::pow(rng.unit(), 4.0)), ry = 5.0f * rx;
        const Rgb colour = Rgb{0.9f, 0.92f, 1.0f} * brightness;
        for (int py = int(y - ry) - 1; py <= int(y + ry) + 1; ++py)
            for (int px = int(x - rx) - 1; px <= int(x + rx) + 1; ++px) {
                const float dx = (px + 0.5f - x) / (rx + 0.6f), dy = (py + 0.5f - y) / (ry + 3.0f);
                const float d = std::sqrt(dx * dx + dy * dy);
                if (d >= 1.0f) continue;
                Rgb& out = canvas.at((px + size) % size, (py + size) % size);
                out = out + colour * std::pow(1.0f - d, 1.5f);
            }
    }
    return canvas;
}

}  // namespace

void addMoonlitWaterAssets(ProducerList* list) {
    using namespace moonlit_water_assets;
    const std::string group = "moonlit water";
    list->push_back(jpegAsset(group, kMoon, {95, JpegSampling::H1V1, false, 0}, drawMoon));
    list->push_back(
        jpegAsset(group, kOrangeGlow, {92, JpegSampling::H2V2, false, 0}, drawOrangeGlow));
    list->push_back(jpegAsset(group, kSmoke, {92, JpegSampling::H1V1, true, 0}, drawSmoke));
    list->push_back(jpegAsset(group, kMountain, {90, JpegSampling::H2V1, true, 0}, drawMountain));
    list->push_back(
        jpegAsset(group, kCloudVeil, {90, JpegSampling::H1V2, false, 4}, drawCloudVeil, 2));
    list->push_back(
        jpegAsset(group, kStarField, {90, JpegSampling::H2V2, true, 0}, drawStarField, 2));
    addMoonlitWaterContours(list);
}
