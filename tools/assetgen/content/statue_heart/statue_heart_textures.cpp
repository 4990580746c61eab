// The statue and heart scene's pictures: caustics, the clock's face and its alpha, stone, a
// skyline to darken the sunset with, the doves' wing-beat cycle, two backdrops, a flicker of
// light rings, and the maps its meshes name (skin, brass, the dial, tiles, flesh).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "scenes/statue_heart/statue_heart_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/statue_heart/statue_heart_content.h"
#include "tools/assetgen/draw.h"
#include "tools/assetgen/noise.h"

namespace {

constexpr float kPi = 3.14159265358979f;
const char* const kGroup = "statue and heart";

// Hermite ease between a and b: t is clamped to [0, 1], so x at or below a gives 0 and at or above
// b gives 1; for example a = 0.55, b = 0.8, x = 0.675 gives t = 0.5 and a result of 0.5.
float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Light through rippling water: bright thin threads on black, tiling.
Canvas drawCaustics() {
    const int size = 256;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // u and v run from 0 to 6 across the picture, so the noise is sampled over six units
            // each way.
            const float u = float(x) / size * 6.0f, v = float(y) / size * 6.0f;
            const float a = std::fabs(fbmPerlin(u, v, 0xCA05u, 2, 0.5f, 6));
            const float b = std::fabs(fbmPerlin(u + 3.1f, v + 1.7f, 0xCA06u, 2, 0.5f, 6));
            // Where either noise field crosses zero, min(a, b) is near 0 and k near 1; the seventh
            // power keeps only those thin lines, e.g. a minimum of 0.1 gives about 0.48 but 0.3
            // gives only about 0.08.
            const float k = std::pow(1.0f - std::min(a, b), 7.0f);
            c.at(x, y) = Rgb{0.55f, 0.78f, 1.0f} * k;
        }
    return c;
}

// A clock's dial: cream, roman hours, minute ticks, within `dialRadius`; optionally a brass
// ring out to the edge and the hands at ten past ten.
Canvas drawDial(int size, float dialRadius, bool brassRim, bool hands) {
    // Everything is drawn on a canvas twice the requested size, so the dial radius is doubled too;
    // drawClockFace's 118 becomes 236 on a 512 canvas.
    const int big = size * 2;
    const float mid = big * 0.5f, r = dialRadius * 2.0f;
    Canvas c(big, big);
    if (brassRim) {
        for (int y = 0; y < big; ++y)
            for (int x = 0; x < big; ++x)
                c.at(x, y) = Rgb{0.72f, 0.55f, 0.24f} *
                             (0.75f + 0.35f * valueNoise(x * 0.08f, y * 0.5f, 0xB4A5u));
    }
    fillDisc(c, mid, mid, r, {0.94f, 0.9f, 0.8f}, 2.0f);
    for (int y = 0; y < big; ++y)
        for (int x = 0; x < big; ++x) {
            // d is the distance as a fraction of the dial radius; inside the dial the cream is
            // mottled and darkened toward the rim, by 15% at d = 1.
            const float d = std::hypot(x - mid, y - mid) / r;
            if (d < 1.0f)
                c.at(x, y) = c.at(x, y) *
                             (0.9f + 0.1f * valueNoise(x * 0.05f, y * 0.05f, 0xD1A1u)) *
                             (1.0f - 0.15f * d * d);
        }
    // A dark border from 0.96 r to r, then a thin inner ring at 0.70 r that the hour numerals sit
    // just outside.
    fillRing(c, mid, mid, r * 0.96f, r, {0.25f, 0.2f, 0.15f});
    fillRing(c, mid, mid, r * 0.70f, r * 0.705f, {0.3f, 0.25f, 0.2f});
    const Rgb ink{0.12f, 0.1f, 0.09f};
    // Angles run clockwise from twelve because x adds sin and y subtracts cos on a canvas whose y
    // grows downward; every fifth tick is an hour mark, starting further in (0.86 r) and twice as
    // wide, and all ticks end at 0.95 r.
    for (int m = 0; m < 60; ++m) {
        const float a = 2.0f * kPi * m / 60.0f;
        const float inner = m % 5 == 0 ? 0.86f : 0.91f;
        drawLine(c, mid + std::sin(a) * r * inner, mid - std::cos(a) * r * inner,
                 mid + std::sin(a) * r * 0.95f, mid - std::cos(a) * r * 0.95f,
                 m % 5 == 0 ? 4.0f : 2.0f, ink);
    }
    // Index 0 is drawn at the top, so the order must follow the hours clockwise from twelve.
    const char* numerals[12] = {"XII", "I",   "II",   "III", "IIII", "V",
                                "VI",  "VII", "VIII", "IX",  "X",    "XI"};
    for (int h = 0; h < 12; ++h) {
        const float a = 2.0f * kPi * h / 12.0f;
        drawTextCentred(c, numerals[h], mid + std::sin(a) * r * 0.78f,
                        mid - std::cos(a) * r * 0.78f, r * 0.085f, ink, 3);
    }
    if (hands) {
        // The minute hand sits at 10/60 of a turn, 60 degrees; the hour hand at 10.17/12, about
        // 305 degrees, a little past ten as it should be ten minutes after the hour; the hour hand
        // is shorter (0.55 r) and thicker (9) than the minute hand.
        const float minute = 2.0f * kPi * (10.0f / 60.0f), hour = 2.0f * kPi * (10.17f / 12.0f);
        drawLine(c, mid, mid, mid + std::sin(minute) * r * 0.8f, mid - std::cos(minute) * r * 0.8f,
                 6.0f, ink);
        drawLine(c, mid, mid, mid + std::sin(hour) * r * 0.55f, mid - std::cos(hour) * r * 0.55f,
                 9.0f, ink);
        fillDisc(c, mid, mid, r * 0.05f, ink);
    }
    return downsample2(c);
}

Canvas drawClockFace() {
    return drawDial(256, 118.0f, false, true);
}

// The face's alpha: opaque over the dial, clear outside.
Canvas drawClockFaceAlpha() {
    Canvas c(512, 512);
    // The opaque disc, centre 256 and radius 236 on a 512 canvas, matches the doubled dial radius
    // of drawClockFace, so the alpha lines up with the face; change both together.
    fillDisc(c, 256.0f, 256.0f, 236.0f, {1.0f, 1.0f, 1.0f}, 3.0f);
    return downsample2(c);
}

// The dial the watch mesh wears: within 112 pixels of the middle; brass beyond.
Canvas drawWatchDial() {
    // The watch mesh maps its dial by x / 3.2 around the centre, so its radius of 1.4 lands at
    // 0.4375 of the width, 112 of 256 pixels; its case samples a ring at 0.485 of the width,
    // inside the brass beyond the dial.
    return drawDial(256, 112.0f, true, false);
}

// Pale weathered stone: light grey, speckled, with soft stains and a few faint cracks.
Canvas drawStone() {
    const int size = 512;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = float(x) / size, v = float(y) / size;
            // Four layers: cloud blends two greys, speck varies brightness by up to 14%, stain
            // darkens by up to 18% once it passes 0.55 (fully by 0.8), and crack, the fortieth
            // power of one minus the Perlin magnitude, survives only right at zero crossings and
            // darkens by up to 35%.
            const float cloud = fbmValue(u * 6.0f, v * 6.0f, 0x57A7u, 4, 0.5f, 6);
            const float speck = valueNoise(x * 0.9f, y * 0.9f, 0x57A9u);
            const float stain = fbmValue(u * 3.0f, v * 3.0f, 0x57AAu, 3, 0.5f, 3);
            const float crack = std::pow(
                1.0f - std::fabs(fbmPerlin(u * 5.0f, v * 5.0f, 0x57A8u, 3, 0.5f, 5)), 40.0f);
            Rgb stone = mix({0.62f, 0.61f, 0.58f}, {0.84f, 0.83f, 0.8f}, cloud);
            stone = stone * (0.9f + 0.14f * speck) *
                    (1.0f - 0.18f * smoothstep(0.55f, 0.8f, stain)) * (1.0f - 0.35f * crack);
            c.at(x, y) = stone;
        }
    return c;
}

// A skyline in white on black (the scene darkens the sunset with it): towers, domes and
// minarets along the lower part of the picture.
Canvas drawSkyline() {
    const int w = 512, h = 256;
    Canvas c(w * 2, h * 2);
    // The ground line sits at 62% of the canvas height; everything below it is filled white first,
    // so buildings only need to reach it.
    const float ground = h * 2 * 0.62f;
    Rng rng(0xC172u);
    const Rgb white{1.0f, 1.0f, 1.0f};
    fillRoundedRect(c, 0.0f, ground, w * 2.0f, h * 2.0f, 0.0f, white);
    float x = 0.0f;
    // Buildings are laid left to right, each 18 to 60 wide and 20 to 90 tall with a gap of 0 to
    // 12, until x passes the canvas width; every value comes from rng in this order, so adding a
    // draw changes every later building.
    while (x < w * 2) {
        const float width = float(rng.range(18.0, 60.0));
        const float height = float(rng.range(20.0, 90.0));
        fillRoundedRect(c, x, ground - height, x + width, ground + 1.0f, 0.0f, white);
        // Kind 0 puts a dome on the roof with a 14-pixel spire, kind 1 a minaret 8 wide and 80
        // tall with a 20-pixel point; any other value leaves a plain block.
        const int kind = rng.below(5);
        if (kind == 0) {
            fillDisc(c, x + width * 0.5f, ground - height, width * 0.45f, white);
            drawLine(c, x + width * 0.5f, ground - height - width * 0.45f, x + width * 0.5f,
                     ground - height - width * 0.45f - 14.0f, 2.0f, white);
        } else if (kind == 1) {
            const float mx = x + width * 0.5f;
            fillRoundedRect(c, mx - 4.0f, ground - height - 80.0f, mx + 4.0f, ground - height, 0.0f,
                            white);
            drawLine(c, mx, ground - height - 80.0f, mx, ground - height - 100.0f, 5.0f, white);
        }
        x += width + float(rng.range(0.0, 12.0));
    }
    return downsample2(c);
}

struct Point2 {
    float x, y;
};

// Fills a polygon (even-odd rule, sampled at pixel centres).
void fillPolygon(Canvas& c, const std::vector<Point2>& polygon, Rgb colour) {
    // The bounding box limits the scan; the loops clip it to the canvas and add one so a pixel
    // partly covered at the far edge is still tested.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Point2& p : polygon) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    const int n = static_cast<int>(polygon.size());
    for (int y = std::max(0, int(y0)); y <= std::min(c.height - 1, int(y1) + 1); ++y)
        for (int x = std::max(0, int(x0)); x <= std::min(c.width - 1, int(x1) + 1); ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            bool inside = false;
            // Crossing test: each edge whose ends straddle the row py is crossed at some x, and
            // each crossing to the right of px flips inside; straddling means the two y differ, so
            // the division never sees zero. For the square from (0, 0) to (10, 10) and the centre
            // (5.5, 5.5), only the right edge crosses to the right, once, so the pixel is inside.
            for (int i = 0, j = n - 1; i < n; j = i++) {
                const Point2& a = polygon[i];
                const Point2& b = polygon[j];
                if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                    inside = !inside;
            }
            if (inside) c.at(x, y) = colour;
        }
}

// One frame of a white dove's wing-beat seen from below, on black: body, head and fanned tail
// along the middle, the wings spread to the sides, shorter as they sweep up or down, the tips
// trailing the stroke.
Canvas drawDove(int frame) {
    const int big = 256;
    Canvas c(big, big);
    // One whole beat spans kDoveFrameCount frames, so the last frame leads back into the first.
    const float phase = 2.0f * kPi * frame / statue_heart_assets::kDoveFrameCount;
    const Rgb white{1.0f, 1.0f, 1.0f};
    const float mid = big * 0.5f;
    const float lift = std::sin(phase);
    // At full lift (plus or minus 1) span is cos(0.85), about 0.66; level wings keep full span 1.
    const float span = std::cos(0.85f * lift);  // foreshortened at the top and bottom
    // The tips follow the same beat 0.7 radians later, so they trail the stroke.
    const float tipLag = std::sin(phase - 0.7f);
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        // side is -1 or +1, mirroring the same outline to the left and right of the middle.
        const auto at = [&](float out, float y) { return Point2{mid + s * out, y}; };
        const float wrist = 62.0f * span, tip = 116.0f * span;
        std::vector<Point2> wing = {
            at(8.0f, 112.0f),
            at(wrist * 0.5f, 104.0f - 10.0f * lift),
            at(wrist, 100.0f - 16.0f * lift),
            at(tip, 112.0f - 26.0f * tipLag),
        };
        // The trailing edge: five primaries scalloped back from the tip, then the secondaries.
        for (int f = 0; f < 5; ++f) {
            // k steps 0.2 to 1.0 from the tip back to the wrist; y blends from the tip's height to
            // the secondaries' height, and each feather adds a point 4 * span further out and 10
            // lower, then a notch 2 lower, which makes the scallops; at k = 1 out equals wrist.
            const float k = float(f + 1) / 5.0f;
            const float out = tip + (wrist - tip) * k;
            const float y =
                112.0f - 26.0f * tipLag + (126.0f - 16.0f * lift - 112.0f + 26.0f * tipLag) * k;
            wing.push_back(at(out + 4.0f * span, y + 10.0f));
            wing.push_back(at(out, y + 2.0f));
        }
        wing.push_back(at(wrist * 0.55f, 138.0f - 8.0f * lift));
        wing.push_back(at(8.0f, 142.0f));
        fillPolygon(c, wing, white);
    }
    // Body, head and beak, tail.
    for (int y = 0; y < big; ++y)
        for (int x = 0; x < big; ++x) {
            // An ellipse 15 across and 40 long, centred at (mid, 128).
            const float dx = (x + 0.5f - mid) / 15.0f, dy = (y + 0.5f - 128.0f) / 40.0f;
            if (dx * dx + dy * dy < 1.0f) c.at(x, y) = white;
        }
    fillDisc(c, mid, 84.0f, 12.0f, white, 1.5f);
    // The head's disc reaches up to y = 72; the beak triangle rises from 76 to a point at 66.
    fillPolygon(c, {{mid - 4.0f, 76.0f}, {mid + 4.0f, 76.0f}, {mid, 66.0f}}, white);
    fillPolygon(c,
                {{mid - 9.0f, 160.0f},
                 {mid + 9.0f, 160.0f},
                 {mid + 22.0f, 200.0f},
                 {mid + 11.0f, 196.0f},
                 {mid, 202.0f},
                 {mid - 11.0f, 196.0f},
                 {mid - 22.0f, 200.0f}},
                white);
    return downsample2(c);
}

// A dim, cold fog.
Canvas drawDimBackdrop() {
    const int w = 512, h = 256;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = float(x) / w, v = float(y) / h;
            const float fog = fbmValue(u * 5.0f, v * 3.0f, 0xB604u, 4) * (1.0f - 0.5f * v);
            c.at(x, y) = Rgb{0.12f, 0.14f, 0.2f} * (0.4f + fog);
        }
    return c;
}

// A night sky: deep blue toward the top, a reddish haze of nebula, stars.
Canvas drawNightSky() {
    const int w = 512, h = 256;
    Canvas c(w, h);
    const GradientStop stops[] = {{0.0f, {0.02f, 0.03f, 0.1f}}, {1.0f, {0.08f, 0.04f, 0.08f}}};
    fillVerticalGradient(c, stops, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = float(x) / w, v = float(y) / h;
            const float haze = std::pow(fbmValue(u * 4.0f, v * 2.0f, 0x5C1Eu, 5), 3.0f);
            c.at(x, y) = c.at(x, y) + Rgb{0.5f, 0.15f, 0.3f} * haze;
        }
    Rng rng(0x57A25u);
    addStars(c, 500, rng, 0.8f);
    return c;
}

// Frame k (0..8) of a ring of light spreading out and fading.
Canvas drawCrest(int k) {
    const int big = 256;
    Canvas c(big, big);
    const float mid = big * 0.5f;
    // The radius grows from 24 at k = 0 to 112 at k = 8, still inside the 128 half-width; fade
    // falls from 1 to about 0.16 but never reaches 0, and the ring's width 6 + k grows with it.
    const float radius = 24.0f + 11.0f * k;
    const float fade = 1.0f - k / 9.5f;
    for (int y = 0; y < big; ++y)
        for (int x = 0; x < big; ++x) {
            const float d = std::hypot(x - mid + 0.5f, y - mid + 0.5f);
            const float ring = std::exp(-std::pow((d - radius) / (6.0f + k), 2.0f));
            const float core = std::exp(-d * d / 600.0f) * 0.5f;
            // |cos(6 angle)| peaks twelve times around the turn; the thirtieth power thins those
            // peaks into twelve narrow rays that fade with distance.
            const float rays =
                std::pow(std::fabs(std::cos(6.0f * std::atan2(y - mid, x - mid))), 30.0f) *
                std::exp(-d / 60.0f) * 0.5f;
            c.at(x, y) = Rgb{1.0f, 0.85f, 0.75f} * ((ring + core + rays) * fade);
        }
    return downsample2(c);
}

// Brass, brushed.
Canvas drawBrass() {
    const int size = 128;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float brush = valueNoise(x * 0.1f, y * 1.3f, 0xB4A6u);
            c.at(x, y) = Rgb{0.72f, 0.56f, 0.26f} * (0.75f + 0.35f * brush);
        }
    return c;
}

// Glazed tiles: a grid of blue and white squares with an eight-pointed star in each.
Canvas drawTiles() {
    const int size = 256, tiles = 8;
    Canvas c(size, size);
    // Eight cells of 32 pixels each way; fx and fy are the pixel's place within its cell, from
    // -0.5 to just under 0.5.
    const float cell = float(size) / tiles;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float fx = std::fmod(float(x), cell) / cell - 0.5f;
            const float fy = std::fmod(float(y), cell) / cell - 0.5f;
            const float a = std::atan2(fy, fx);
            const float r = std::hypot(fx, fy);
            // The star's edge swings between 0.18 and 0.38 of a cell with cos(8 a), giving eight
            // points.
            const float star = 0.28f + 0.1f * std::cos(8.0f * a);
            Rgb colour = r < star ? Rgb{0.9f, 0.88f, 0.8f} : Rgb{0.12f, 0.3f, 0.55f};
            // Beyond 0.46 of the cell from its centre a cream grout line overrides the tile, about
            // 1.3 pixels on each side of every shared edge.
            if (std::fabs(fx) > 0.46f || std::fabs(fy) > 0.46f) colour = Rgb{0.85f, 0.82f, 0.75f};
            c.at(x, y) = colour * (0.9f + 0.1f * valueNoise(x * 0.2f, y * 0.2f, 0x711Eu, 64));
        }
    return c;
}

// Flesh: deep red muscle in striations, darker veins.
Canvas drawFlesh() {
    const int size = 256;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = float(x) / size, v = float(y) / size;
            const float warp = 1.5f * fbmPerlin(u * 3.0f, v * 3.0f, 0xF1E5u, 3, 0.5f, 3);
            // Stripes run across a fixed diagonal at a high frequency; warp bends them so the
            // fibres wander.
            const float fibre = 0.5f + 0.5f * std::sin((u * 0.7f + v) * 90.0f + warp * 4.0f);
            // As in the stone's cracks, the power of 14 keeps only narrow lines near the noise's
            // zero crossings, mixed toward dark red-purple.
            const float vein = std::pow(
                1.0f - std::fabs(fbmPerlin(u * 5.0f, v * 5.0f, 0xF1E6u, 3, 0.5f, 5)), 14.0f);
            Rgb flesh = mix({0.45f, 0.06f, 0.07f}, {0.75f, 0.2f, 0.18f}, 0.4f + 0.6f * fibre);
            flesh = mix(flesh, {0.2f, 0.03f, 0.1f}, vein);
            c.at(x, y) = flesh;
        }
    return c;
}

}  // namespace

void addStatueHeartTextureAssets(ProducerList* list) {
    using namespace statue_heart_assets;
    list->push_back(jpegAsset(kGroup, kCaustics, {90, JpegSampling::H2V2, false, 0}, drawCaustics));
    list->push_back(
        jpegAsset(kGroup, kClockFace, {92, JpegSampling::H2V1, false, 0}, drawClockFace, 2));
    list->push_back(jpegAsset(kGroup, kClockFaceAlpha, {95, JpegSampling::H1V1, false, 0},
                              drawClockFaceAlpha, 2));
    list->push_back(jpegAsset(kGroup, kStone, {88, JpegSampling::H1V2, true, 0}, drawStone, 4));
    list->push_back(jpegAsset(kGroup, kCity, {90, JpegSampling::H1V1, false, 0}, drawSkyline, 2));
    // Each lambda copies its frame number, so every producer draws its own frame whenever it is
    // later called.
    for (int f = 0; f < kDoveFrameCount; ++f)
        list->push_back(jpegAsset(kGroup, kDoveFrames[f], {92, JpegSampling::H1V1, false, 0},
                                  [f] { return drawDove(f); }));
    list->push_back(jpegAsset(kGroup, kBrassMap, {90, JpegSampling::H2V2, false, 0}, drawBrass));
    list->push_back(
        jpegAsset(kGroup, kDialMap, {92, JpegSampling::H1V1, false, 0}, drawWatchDial, 2));
    list->push_back(jpegAsset(kGroup, kTileMap, {90, JpegSampling::H1V2, false, 0}, drawTiles));
    list->push_back(jpegAsset(kGroup, kFleshMap, {90, JpegSampling::H2V2, true, 0}, drawFlesh));
    list->push_back(
        jpegAsset(kGroup, kDimBackdrop, {88, JpegSampling::H2V1, false, 0}, drawDimBackdrop));
    list->push_back(jpegAsset(kGroup, kSky, {88, JpegSampling::H2V2, true, 0}, drawNightSky));
    for (int k = 0; k < kCrestCount; ++k)
        list->push_back(jpegAsset(kGroup, kCrests[k], {90, JpegSampling::H1V2, false, 0},
                                  [k] { return drawCrest(k); }));
}
