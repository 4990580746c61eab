// The tunnel and lamp scene's images: the hand drawing it traces, and two kinds of soft puffs on
// black (also loaded with themselves as alpha for the smoke); the meshes and the animations are
// added from their own files.

#include <algorithm>
#include <cmath>

#include "scenes/tunnel_lamp/tunnel_lamp_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/tunnel_lamp/tunnel_lamp_content.h"
#include "tools/assetgen/draw.h"
#include "tools/assetgen/noise.h"

namespace {

// Soft round puffs on black, nothing in the border: a few overlapping lobes with a little
// cloudy detail. `wisp` flattens them into streaks.
Canvas drawPuffs(uint32_t seed, float wisp) {
    const int size = 256;
    const float margin = float(tunnel_lamp_assets::kPuffMargin);
    Canvas c(size, size);
    Rng rng(seed);
    struct Lobe {
        float x, y, r;
    };
    Lobe lobes[7];
    for (Lobe& l : lobes) {
        l.x = float(rng.range(0.4, 0.6)) * size;
        l.y = float(rng.range(0.4, 0.6)) * size;
        l.r = float(rng.range(0.12, 0.2)) * size;
    }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float body = 0.0f;
            for (const Lobe& l : lobes) {
                const float d = std::hypot(x - l.x, (y - l.y) * (1.0f + wisp)) / l.r;
                body += std::exp(-2.2f * d * d);
            }
            body = 1.0f - std::exp(-0.8f * body);
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            const float detail =
                fbmPerlin(u * 7.0f, v * (7.0f + 10.0f * wisp), seed, 4) * 0.5f + 0.5f;
            const float inside =
                std::min({u - margin, 1.0f - margin - u, v - margin, 1.0f - margin - v});
            const float k = std::clamp(body * (0.2f + 1.3f * detail * detail) - 0.06f, 0.0f, 1.0f) *
                            std::clamp(inside * 12.0f, 0.0f, 1.0f);
            c.at(x, y) = Rgb{1.0f, 0.96f, 0.9f} * (k * k * (3.0f - 2.0f * k));
        }
    return c;
}

Canvas drawPuffsThick() {
    return drawPuffs(0xC7D1u, 0.0f);
}

Canvas drawPuffsThin() {
    return drawPuffs(0xC7D2u, 0.6f);
}

}  // namespace

void addTunnelLampAssets(ProducerList* list) {
    using namespace tunnel_lamp_assets;
    const std::string group = "tunnel and lamp";
    // Line art the scene traces: 1x1 sampling at a high quality keeps the lines' middles white.
    list->push_back(fileAsset(
        group, kHandDrawing, [](const std::filesystem::path& file, std::string* error) {
            return writeJpeg(file, drawHandLineArt(), {98, JpegSampling::H1V1, false, 0}, error);
        }));
    list->push_back(jpegAsset(group, kPuffs, {92, JpegSampling::H2V2, false, 0}, drawPuffsThick));
    list->push_back(jpegAsset(group, kThinPuffs, {92, JpegSampling::H2V1, true, 0}, drawPuffsThin));
    addTunnelLampMeshes(list);
    addTunnelLampAnimations(list);
}
