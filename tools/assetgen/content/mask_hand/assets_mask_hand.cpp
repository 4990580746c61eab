// The mask and hand scene's images. Most are drawn darkening (the scene multiplies the picture
// by one minus the image), so they are bright motifs on black that become silhouettes: a house
// front, a skyline, a shop front, overhead wires, a bicycle, the title's backing and the fish.
// Besides: a torn paper strip with its own alpha, a toy car with its alpha, and the title in
// thin white strokes that the scene traces into outlines.

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

#include "scenes/mask_hand/mask_hand_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/mask_hand/mask_hand_content.h"
#include "tools/assetgen/draw.h"
#include "tools/assetgen/noise.h"

namespace {

constexpr float kPi = 3.14159265358979f;
const Rgb kWhite{1.0f, 1.0f, 1.0f};
const Rgb kBlack{0.0f, 0.0f, 0.0f};

// A little grain so the silhouettes are not flat.
void addGrain(Canvas& c, uint32_t seed, float amount) {
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            c.at(x, y) =
                c.at(x, y) * (1.0f - amount + amount * valueNoise(x * 0.4f, y * 0.4f, seed));
}

// A house front: gable roof, chimney, rows of dark windows and a door, on black.
Canvas drawFacade() {
    const int w = 256, h = 320;
    Canvas c(w, h);
    const Rgb wall{0.92f, 0.9f, 0.86f};
    fillRoundedRect(c, 30, 110, 226, 316, 0, wall);
    for (int y = 30; y < 112; ++y) {
        const float half = (y - 30) * 1.2f;
        for (int x = int(128 - half); x <= int(128 + half); ++x)
            if (x >= 18 && x < 238) c.at(x, y) = wall;
    }
    fillRoundedRect(c, 170, 40, 190, 90, 0, wall);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            const float x0 = 48.0f + col * 44.0f, y0 = 130.0f + row * 56.0f;
            if (row == 2 && (col == 1 || col == 2)) continue;
            fillRoundedRect(c, x0, y0, x0 + 24, y0 + 34, 2, kBlack);
        }
    fillRoundedRect(c, 108, 236, 148, 316, 4, kBlack);
    fillDisc(c, 128, 78, 14, kBlack);
    addGrain(c, 0xFA0Eu, 0.12f);
    return c;
}

// A skyline along the bottom: towers of many heights with unlit windows and a few masts.
Canvas drawCity() {
    const int w = 512, h = 128;
    Canvas c(w, h);
    Rng rng(0xC175u);
    int x = 0;
    while (x < w) {
        const int width = 12 + rng.below(30);
        const int top = 20 + rng.below(80);
        const Rgb tone = kWhite * float(0.75 + 0.25 * rng.unit());
        fillRoundedRect(c, float(x), float(top), float(std::min(w, x + width)), float(h), 0, tone);
        for (int y = top + 5; y + 4 < h; y += 8)
            for (int i = x + 3; i + 3 < std::min(w, x + width); i += 6)
                if (rng.below(2) == 0)
                    fillRoundedRect(c, float(i), float(y), float(i + 3), float(y + 4), 0, kBlack);
        if (rng.below(4) == 0)
            drawLine(c, x + width * 0.5f, float(top), x + width * 0.5f, float(top - 18), 2.0f,
                     tone);
        x += width + rng.below(5);
    }
    return c;
}

// A shop front: an awning with stripes, a big window with a dark display, a door.
Canvas drawShopFront() {
    const int w = 256, h = 256;
    Canvas c(w, h);
    const Rgb wall{0.95f, 0.92f, 0.88f};
    fillRoundedRect(c, 16, 40, 240, 252, 0, wall);
    for (int i = 0; i < 8; ++i) {
        const float x0 = 10.0f + i * 29.5f;
        fillRoundedRect(c, x0, 60, x0 + 15, 96, 0, kBlack);
    }
    fillRoundedRect(c, 30, 112, 150, 220, 3, kBlack);
    fillRoundedRect(c, 170, 112, 222, 252, 3, kBlack);
    fillDisc(c, 212, 184, 4, wall);
    drawTextCentred(c, "CAFE", 128, 20, 18, kWhite, 2);
    addGrain(c, 0x5B0Fu, 0.1f);
    return c;
}

// Overhead wires sagging between two poles, with a lamp hanging from one.
Canvas drawWires() {
    const int w = 512, h = 192;
    Canvas c(w, h);
    drawLine(c, 40, 0, 40, 192, 6, kWhite);
    drawLine(c, 470, 0, 470, 192, 6, kWhite);
    for (int k = 0; k < 5; ++k) {
        const float y0 = 20.0f + k * 14.0f, sag = 30.0f + k * 6.0f;
        float px = 40.0f, py = y0;
        for (int i = 1; i <= 64; ++i) {
            const float u = float(i) / 64.0f;
            const float x = 40.0f + 430.0f * u;
            const float y = y0 + sag * 4.0f * u * (1.0f - u);
            drawLine(c, px, py, x, y, 2.0f, kWhite * 0.95f);
            px = x;
            py = y;
        }
    }
    drawLine(c, 255, 60, 255, 110, 2, kWhite);
    fillDisc(c, 255, 116, 9, kWhite);
    return c;
}

// A bicycle: two spoked wheels, the frame, saddle and handlebar.
Canvas drawBicycle() {
    const int w = 256, h = 160;
    Canvas c(w, h);
    const float r = 44.0f;
    const float wheels[2][2] = {{62, 108}, {194, 108}};
    for (const auto& wh : wheels) {
        fillRing(c, wh[0], wh[1], r - 5, r, kWhite);
        for (int s = 0; s < 16; ++s) {
            const float a = s * kPi / 8.0f;
            drawLine(c, wh[0], wh[1], wh[0] + (r - 4) * std::cos(a), wh[1] + (r - 4) * std::sin(a),
                     1.0f, kWhite * 0.8f);
        }
        fillDisc(c, wh[0], wh[1], 4, kWhite);
    }
    const float crank[2] = {122, 112}, seat[2] = {104, 50}, head[2] = {176, 52};
    drawLine(c, wheels[0][0], wheels[0][1], crank[0], crank[1], 4, kWhite);
    drawLine(c, wheels[0][0], wheels[0][1], seat[0], seat[1], 4, kWhite);
    drawLine(c, seat[0], seat[1], crank[0], crank[1], 4, kWhite);
    drawLine(c, seat[0], seat[1], head[0], head[1], 4, kWhite);
    drawLine(c, crank[0], crank[1], head[0], head[1], 4, kWhite);
    drawLine(c, head[0], head[1], wheels[1][0], wheels[1][1], 4, kWhite);
    drawLine(c, seat[0] - 4, seat[1] - 6, seat[0], seat[1], 3, kWhite);
    fillRoundedRect(c, seat[0] - 16, seat[1] - 12, seat[0] + 10, seat[1] - 5, 3, kWhite);
    drawLine(c, head[0], head[1], head[0] - 6, head[1] - 16, 3, kWhite);
    drawLine(c, head[0] - 18, head[1] - 18, head[0] + 4, head[1] - 16, 3, kWhite);
    fillDisc(c, crank[0], crank[1], 8, kWhite);
    return c;
}

// The title's backing: a broad soft brush stroke, frayed at its ends.
Canvas drawLogoBack() {
    const int w = 512, h = 128;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = float(x) / w, v = float(y) / h;
            const float bristles = 0.6f + 0.4f * valueNoise(u * 6.0f, v * 60.0f, 0xBA5Eu);
            const float across = std::max(0.0f, 1.0f - std::pow(std::abs(v - 0.5f) * 2.6f, 4.0f));
            const float along = std::clamp(
                std::min(u, 1.0f - u) * 10.0f - 0.6f * fbmValue(v * 8.0f, 0.0f, 0xBA5Fu, 3), 0.0f,
                1.0f);
            c.at(x, y) = Rgb{0.85f, 0.8f, 0.7f} * (across * along * bristles);
        }
    return c;
}

// A strip of torn paper (its own alpha: the scene keeps what is bright): ragged edges, ruled
// lines and a faint fold.
Canvas drawPaperStrip() {
    const int w = 256, h = 64;
    Canvas c(w, h);
    for (int x = 0; x < w; ++x) {
        const float top = 8.0f + 6.0f * fbmValue(x * 0.08f, 0.0f, 0x7EA1u, 3);
        const float bottom = h - 8.0f - 6.0f * fbmValue(x * 0.08f, 5.0f, 0x7EA2u, 3);
        for (int y = 0; y < h; ++y)
            if (y > top && y < bottom) {
                const float ruled = (y % 12 == 0) ? 0.93f : 1.0f;
                c.at(x, y) = Rgb{1.0f, 0.99f, 0.95f} * ruled;
            }
    }
    return c;
}

// A small car seen from the side, facing right, and its shape as alpha.
void drawCarShape(Canvas& c, Rgb body, Rgb glass, Rgb tyre, bool detail) {
    // Rounded body and roof.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const float u = (x + 0.5f) / c.width, v = (y + 0.5f) / c.height;
            const float roof = (u - 0.47f) * (u - 0.47f) / 0.09f + (v - 0.5f) * (v - 0.5f) / 0.16f;
            const bool inBody = v > 0.45f && v < 0.8f && u > 0.06f && u < 0.94f;
            if (roof < 1.0f && v < 0.62f) c.at(x, y) = body;
            if (inBody) c.at(x, y) = body;
        }
    if (detail) {
        fillRoundedRect(c, c.width * 0.32f, c.height * 0.24f, c.width * 0.46f, c.height * 0.44f, 3,
                        glass);
        fillRoundedRect(c, c.width * 0.49f, c.height * 0.24f, c.width * 0.63f, c.height * 0.44f, 3,
                        glass);
        fillDisc(c, c.width * 0.9f, c.height * 0.56f, 3, Rgb{1.0f, 0.95f, 0.6f});
    }
    fillDisc(c, c.width * 0.25f, c.height * 0.8f, c.height * 0.16f, tyre);
    fillDisc(c, c.width * 0.75f, c.height * 0.8f, c.height * 0.16f, tyre);
}
Canvas drawCar() {
    Canvas c(128, 64);
    drawCarShape(c, {0.85f, 0.32f, 0.12f}, {0.45f, 0.6f, 0.7f}, {0.08f, 0.08f, 0.08f}, true);
    return c;
}
Canvas drawCarAlpha() {
    Canvas c(128, 64);
    drawCarShape(c, kWhite, kWhite, kWhite, false);
    return c;
}

// A fish swimming along +x: body, tail, fins and an eye, on black.
Canvas drawFish() {
    const int w = 128, h = 128;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            const float body = (u - 0.55f) * (u - 0.55f) / 0.1f + (v - 0.5f) * (v - 0.5f) / 0.02f;
            const float tailU = (0.3f - u) / 0.22f;
            const bool tail =
                tailU > 0.0f && tailU < 1.0f && std::abs(v - 0.5f) < 0.05f + 0.2f * tailU;
            if (body < 1.0f || tail) {
                const float scales = 0.85f + 0.15f * std::sin(60.0f * u) * std::sin(60.0f * v);
                c.at(x, y) = Rgb{0.95f, 0.9f, 0.8f} * scales;
            }
        }
    fillDisc(c, 100, 60, 4, kBlack);
    drawLine(c, 70, 44, 86, 34, 3, kWhite * 0.8f);
    return c;
}

// The title in thin white strokes (no anti-aliasing: 2 to 3 pixels of full white, so the
// tracer starts on them and stays on them), on black.
Canvas drawLogo() {
    const int w = 512, h = 128;
    cv::Mat mask(h, w, CV_8UC1, cv::Scalar(0));
    const int font = cv::FONT_HERSHEY_SIMPLEX;
    const double scale = 2.2;
    const int thickness = 2;
    int baseline = 0;
    const cv::Size size = cv::getTextSize("MORVALENT", font, scale, thickness, &baseline);
    cv::putText(mask, "MORVALENT", cv::Point((w - size.width) / 2, (h + size.height) / 2), font,
                scale, cv::Scalar(255), thickness, cv::LINE_8);
    cv::line(mask, cv::Point(40, 104), cv::Point(472, 104), cv::Scalar(255), 2, cv::LINE_8);
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (mask.at<uint8_t>(y, x) != 0) c.at(x, y) = kWhite;
    return c;
}

// The knife's maps: brushed steel along the blade, a dark grained handle.
Canvas drawBladeMap() {
    const int w = 128, h = 256;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float streak = fbmValue(x * 0.9f, y * 0.02f, 0xB1ADu, 3);
            c.at(x, y) = Rgb{0.72f, 0.74f, 0.78f} * (0.8f + 0.3f * streak);
        }
    return c;
}
Canvas drawHandleMap() {
    const int size = 128;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float grain =
                std::sin(y * 0.25f + 6.0f * fbmPerlin(x / 32.0f, y / 64.0f, 0x4A9Du, 3));
            c.at(x, y) = mix({0.45f, 0.22f, 0.12f}, {0.7f, 0.4f, 0.22f}, 0.5f + 0.5f * grain);
        }
    return c;
}
Canvas drawGlassMap() {
    Canvas c(32, 32, {0.8f, 0.88f, 0.95f});
    return c;
}
Canvas drawMaskMap() {
    const int size = 64;
    Canvas c(size, size, {0.9f, 0.86f, 0.8f});
    fillDisc(c, 20, 26, 7, {0.1f, 0.05f, 0.05f});
    fillDisc(c, 44, 26, 7, {0.1f, 0.05f, 0.05f});
    drawLine(c, 22, 48, 42, 48, 2, {0.6f, 0.1f, 0.1f});
    return c;
}

}  // namespace

void addMaskHandAssets(ProducerList* list) {
    using namespace mask_hand_assets;
    const char* g = "mask and hand";
    list->push_back(jpegAsset(g, kFacade, {92, JpegSampling::H2V2, false, 0}, drawFacade));
    list->push_back(jpegAsset(g, kCity, {92, JpegSampling::H2V1, false, 0}, drawCity));
    list->push_back(jpegAsset(g, kShopFront, {92, JpegSampling::H1V2, true, 0}, drawShopFront));
    list->push_back(jpegAsset(g, kWires, {92, JpegSampling::H1V1, false, 0}, drawWires));
    list->push_back(jpegAsset(g, kBicycle, {92, JpegSampling::H2V2, true, 0}, drawBicycle));
    list->push_back(jpegAsset(g, kLogoBack, {90, JpegSampling::H2V1, true, 0}, drawLogoBack));
    list->push_back(jpegAsset(g, kPaperStrip, {95, JpegSampling::H1V1, false, 0}, drawPaperStrip));
    list->push_back(jpegAsset(g, kCar, {92, JpegSampling::H1V2, false, 0}, drawCar));
    list->push_back(jpegAsset(g, kCarAlpha, {95, JpegSampling::H1V1, false, 0}, drawCarAlpha));
    list->push_back(jpegAsset(g, kFish, {92, JpegSampling::H2V2, false, 0}, drawFish));
    list->push_back(jpegAsset(g, kLogo, {97, JpegSampling::H1V1, false, 0}, drawLogo));
    list->push_back(jpegAsset(g, kBladeMap, {90, JpegSampling::H1V2, false, 0}, drawBladeMap));
    list->push_back(jpegAsset(g, kHandleMap, {90, JpegSampling::H2V2, true, 0}, drawHandleMap));
    list->push_back(jpegAsset(g, kGlassMap, {90, JpegSampling::H2V1, false, 0}, drawGlassMap));
    list->push_back(jpegAsset(g, kMaskMap, {90, JpegSampling::H1V1, false, 0}, drawMaskMap));
    addMaskHandMeshAssets(list);
}
