// The bath mirror scene's images and cloth states: the starburst, two environment maps (the
// backdrops bg03 and bg05 are shared), the torn veil with its alpha, the glass that darkens
// where it is bright, and the two 34 x 34 cloths hanging from their pinned edges.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "scenes/bath_mirror/bath_mirror_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/bath_mirror/bath_mirror_content.h"
#include "tools/assetgen/draw.h"
#include "tools/assetgen/file_output.h"
#include "tools/assetgen/noise.h"
#include "toolkit/sim/mass_spring.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Rays of many lengths from a hot core, on black; drawn additively and turning, so the rays
// thin out toward their ends and none reaches the edge.
Canvas drawStarburst() {
    const int size = 512;
    const float mid = size * 0.5f;
    Canvas c(size, size);
    Rng rng(0x5B0257u);
    for (int i = 0; i < 140; ++i) {
        const float angle = float(rng.unit()) * 2.0f * kPi;
        const float reach = size * float(0.12 + 0.34 * std::pow(rng.unit(), 1.7));
        const float bright = float(0.04 + 0.12 * rng.unit());
        const float dx = std::cos(angle), dy = std::sin(angle);
        const int pieces = 12;
        for (int k = 0; k < pieces; ++k) {
            const float a = reach * float(k) / pieces, b = reach * float(k + 1) / pieces;
            const float fade = 1.0f - float(k) / pieces;
            drawLine(c, mid + dx * a, mid + dy * a, mid + dx * b, mid + dy * b, 1.6f,
                     Rgb{1.0f, 0.92f, 0.8f} * (bright * fade * fade), Blend::Add);
        }
    }
    drawGlow(c, mid, mid, size * 0.3f, {0.45f, 0.38f, 0.3f}, 3.0f, Blend::Add);
    drawGlow(c, mid, mid, size * 0.06f, {1.0f, 0.95f, 0.85f}, 1.2f, Blend::Add);
    return c;
}

// Environment maps: longitude across (mirrored, so the left edge looks along +x and the right
// along −x), height down the image (top: straight up).
Canvas drawEnvironment(Rgb top, Rgb horizon, Rgb bottom, uint32_t seed, int lamps, Rgb lamp) {
    const int w = 512, h = 256;
    Canvas c(w, h);
    const GradientStop stops[] = {{0.0f, top}, {0.5f, horizon}, {1.0f, bottom}};
    fillVerticalGradient(c, stops, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float n = fbmValue(x / 48.0f, y / 48.0f, seed, 4);
            c.at(x, y) = c.at(x, y) * (0.75f + 0.5f * n);
        }
    // Windows: tall soft rectangles above the horizon.
    Rng rng(seed);
    for (int i = 0; i < 3; ++i) {
        const float x0 = float(rng.range(0.05, 0.85)) * w;
        const float width = float(rng.range(30.0, 70.0));
        for (int y = int(h * 0.18f); y < int(h * 0.46f); ++y)
            for (int x = int(x0); x < std::min(w, int(x0 + width)); ++x) {
                const float edge = std::min({float(x) - x0, x0 + width - float(x), 6.0f}) / 6.0f;
                c.at(x, y) = c.at(x, y) + horizon * (1.6f * edge);
            }
    }
    for (int i = 0; i < lamps; ++i) {
        const float x = (float(i) + 0.5f) / lamps * w;
        drawGlow(c, x, h * 0.3f, 40.0f, lamp * 0.6f, 2.0f);
        drawGlow(c, x, h * 0.3f, 9.0f, lamp, 1.0f);
    }
    return c;
}

// A pale, cool room for the head's silhouette.
Canvas drawFaceShellEnvironment() {
    return drawEnvironment({0.55f, 0.62f, 0.7f}, {0.32f, 0.38f, 0.45f}, {0.05f, 0.06f, 0.08f},
                           0xB607u, 0, {});
}

// What the mirror shows: a row of warm lamps and bright windows over a dark floor.
Canvas drawMirrorEnvironment() {
    return drawEnvironment({0.2f, 0.2f, 0.22f}, {0.5f, 0.46f, 0.4f}, {0.04f, 0.03f, 0.03f}, 0xB608u,
                           5, {1.0f, 0.85f, 0.6f});
}

constexpr int kVeilSize = 256;

// The veil's weave: pale, fine threads in soft folds, a little warmer where they bunch.
Canvas drawVeil() {
    Canvas c(kVeilSize, kVeilSize);
    for (int y = 0; y < kVeilSize; ++y)
        for (int x = 0; x < kVeilSize; ++x) {
            const float u = float(x) / kVeilSize, v = float(y) / kVeilSize;
            const float warp = fbmPerlin(u * 3.0f, v * 3.0f, 0xD15Cu, 3);
            const float weave = valueNoise(u * 128.0f, v * 128.0f, 0xD15Fu, 128);
            const float folds = 0.5f + 0.5f * std::sin((u + 0.15f * warp) * 19.0f);
            const float k = 0.6f + 0.12f * weave + 0.28f * folds;
            c.at(x, y) = Rgb{1.0f, 0.93f, 0.9f} * k;
        }
    return c;
}

// Its alpha: opaque cloth with torn edges and holes, thinning toward the bottom.
Canvas drawVeilAlpha() {
    Canvas c(kVeilSize, kVeilSize);
    for (int y = 0; y < kVeilSize; ++y)
        for (int x = 0; x < kVeilSize; ++x) {
            const float u = float(x) / kVeilSize, v = float(y) / kVeilSize;
            const float edge = std::min({u, 1.0f - u, v, 1.0f - v});
            const float tear = fbmValue(u * 9.0f, v * 9.0f, 0xD15Du, 4);
            const float holes = fbmValue(u * 5.0f, v * 5.0f, 0xD15Eu, 3);
            float a = std::clamp((edge - 0.08f * tear) * 14.0f, 0.0f, 1.0f);
            a *= std::clamp((holes - 0.28f) * 6.0f, 0.0f, 1.0f);
            a *= 1.0f - 0.5f * v * v;
            c.at(x, y) = Rgb{a, a, a};
        }
    return c;
}

// The glass, multiplied in inverted: black leaves what is behind it alone, bright darkens it.
// A dark rim, drips running down, smudges and a misted lower half.
Canvas drawGlass() {
    const int size = 256;
    Canvas c(size, size);
    Rng rng(0x61A55u);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = float(x) / size, v = float(y) / size;
            const float edge = std::min({u, 1.0f - u, v, 1.0f - v});
            const float rim = std::clamp(1.0f - edge * 18.0f, 0.0f, 1.0f);
            const float mist = std::clamp((v - 0.45f) * 1.2f, 0.0f, 1.0f) *
                               (0.25f + 0.35f * fbmValue(u * 12.0f, v * 12.0f, 0x61A56u, 4));
            const float smudge = std::max(0.0f, fbmPerlin(u * 4.0f, v * 4.0f, 0x61A57u, 3)) * 0.3f;
            const float k = std::clamp(0.75f * rim + mist + smudge, 0.0f, 0.85f);
            c.at(x, y) = Rgb{k, k * 0.97f, k * 0.95f};
        }
    for (int i = 0; i < 26; ++i) {
        const float x = float(rng.range(12.0, size - 12.0));
        const float y0 = float(rng.range(10.0, size * 0.6));
        const float y1 = y0 + float(rng.range(30.0, size * 0.5));
        drawLine(c, x, y0, x + float(rng.range(-3.0, 3.0)), std::min(y1, size - 8.0f), 2.0f,
                 Rgb{0.35f, 0.34f, 0.33f}, Blend::Max);
        fillDisc(c, x, std::min(y1, size - 8.0f), 2.2f, Rgb{0.5f, 0.5f, 0.48f});
    }
    return c;
}

// ---- Cloth states ----

constexpr int kSide = 34;

// The cloth hanging from its pinned edge (particles r = 0 of index r + 34 c, a vertical line)
// where the scene pins it on its first frame, streaming out along +x with a slight droop and a
// ripple, at rest.
std::vector<MassParticle> hangingCloth(float pinX, float turn, uint32_t seed) {
    std::vector<MassParticle> particles(size_t(kSide) * kSide);
    const float cs = std::cos(turn), sn = std::sin(turn);
    for (int c = 0; c < kSide; ++c)
        for (int r = 0; r < kSide; ++r) {
            const float reach = 0.1f * r;
            const float wave =
                0.12f * std::sin(0.35f * r + 0.25f * c + float(hashUnit(c, 0, seed)) * 0.5f) *
                (float(r) / (kSide - 1));
            const float x = pinX + reach * 0.97f, y = 0.1f * c + 1.3f - reach * 0.2f;
            MassParticle& p = particles[size_t(r + kSide * c)];
            p.mass = r == 0 ? 1.0 : 0.1;
            p.position = makeVec(x * cs - y * sn, x * sn + y * cs, wave);
            p.velocity = p.acceleration = p.spare = makeVec(0.0f, 0.0f, 0.0f);
            p.previousVelocity = p.previousAcceleration = makeVec(0.0f, 0.0f, 0.0f);
        }
    return particles;
}

// The path in the tree for a path the program spells with doubled slashes.
AssetProducer clothState(const char* spelled, float pinX, float turn, uint32_t seed) {
    AssetProducer p;
    p.group = "bath mirror";
    p.outputs = {treePath(spelled)};
    p.make = [path = p.outputs[0], pinX, turn, seed](const std::filesystem::path& root,
                                                     std::string* error) {
        const std::filesystem::path target = root / path;
        std::filesystem::create_directories(target.parent_path());
        const std::filesystem::path temporary = temporaryPathFor(target);
        {
            std::ofstream out(temporary);
            writeMassSpringState(out, hangingCloth(pinX, turn, seed));
            if (!out) {
                if (error) *error = target.string() + ": cannot write the cloth state";
                return false;
            }
        }
        return commitTemporary(temporary, target, error);
    };
    return p;
}

}  // namespace

void addBathMirrorAssets(ProducerList* list) {
    using namespace bath_mirror_assets;
    const std::string group = "bath mirror";
    list->push_back(clothState(kClothStateA, 1.04f - 1.7f, -0.104f, 0xC10A));
    list->push_back(clothState(kClothStateB, -0.28f - 1.7f, 0.028f, 0xC10B));
    list->push_back(
        jpegAsset(group, kStarburst, {94, JpegSampling::H1V1, false, 0}, drawStarburst));
    list->push_back(jpegAsset(group, kFaceShellEnvironment, {88, JpegSampling::H2V2, true, 0},
                              drawFaceShellEnvironment));
    list->push_back(jpegAsset(group, kMirrorEnvironment, {88, JpegSampling::H2V1, false, 1},
                              drawMirrorEnvironment));
    list->push_back(jpegAsset(group, kVeil, {90, JpegSampling::H1V2, false, 0}, drawVeil));
    list->push_back(jpegAsset(group, kVeilAlpha, {92, JpegSampling::H1V1, true, 0}, drawVeilAlpha));
    list->push_back(jpegAsset(group, kGlass, {90, JpegSampling::H2V2, false, 0}, drawGlass));
    addBathRoomAssets(list);
    addBathHeadAssets(list);
}
