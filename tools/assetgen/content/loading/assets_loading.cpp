// The loading screen's logo, drawn additively over the growing ring: black is transparent.

#include <cmath>

#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/draw.h"

namespace {

Canvas drawLoaderLogo() {
    const int size = 1024;  // drawn at twice the written size
    const float mid = size * 0.5f;
    Canvas c(size, size);
    drawGlow(c, mid, mid, size * 0.48f, {0.10f, 0.09f, 0.12f}, 1.5f);
    fillRing(c, mid, mid, size * 0.36f, size * 0.372f, {0.75f, 0.70f, 0.62f});
    fillRing(c, mid, mid, size * 0.39f, size * 0.394f, {0.40f, 0.38f, 0.36f});
    // Twelve tick marks round the ring, like a dial.
    for (int i = 0; i < 12; ++i) {
        const float a = float(i) * 3.14159265f / 6.0f;
        const float r0 = size * 0.33f, r1 = size * (i % 3 == 0 ? 0.30f : 0.315f);
        drawLine(c, mid + r0 * std::sin(a), mid - r0 * std::cos(a), mid + r1 * std::sin(a),
                 mid - r1 * std::cos(a), i % 3 == 0 ? 6.0f : 3.0f, {0.6f, 0.56f, 0.5f});
    }
    drawTextCentred(c, "MORVALENT", mid, mid - size * 0.03f, 70.0f, {0.95f, 0.92f, 0.86f}, 6);
    drawTextCentred(c, "KVT 2007", mid, mid + size * 0.08f, 30.0f, {0.60f, 0.56f, 0.52f}, 3);
    return downsample2(c);
}

}  // namespace

void addLoadingScreenAssets(ProducerList* list) {
    list->push_back(jpegAsset("loading screen", "textures/loader.jpg",
                              {90, JpegSampling::H2V2, true, 0}, drawLoaderLogo, 4));
}
