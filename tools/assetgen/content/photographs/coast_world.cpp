// The coast the photographs show. Everything is a function of the world position and of the
// pixel's footprint: noise is summed over wavelengths down to about two pixels, and lines, edges
// and small objects are taken by how much of the pixel they cover. So every picture shows the
// same place at its own level of detail.
#include "tools/assetgen/content/photographs/coast_world.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <thread>
#include <vector>

#include "tools/assetgen/noise.h"

namespace {

constexpr double kPi = std::numbers::pi;

// ---- Noise ----

// The lattice's values: a table of 512 x 512 random levels, -1..1, each seed reading it from
// its own offset.
constexpr int kTableBits = 9;
constexpr int kTableSide = 1 << kTableBits;
constexpr int kTableMask = kTableSide - 1;

const float* latticeTable() {
    static const std::vector<float> table = [] {
        std::vector<float> values(size_t(kTableSide) * kTableSide);
        for (int y = 0; y < kTableSide; ++y)
            for (int x = 0; x < kTableSide; ++x)
                values[size_t(y) * kTableSide + x] =
                    float(double(hashCoords(x, y, 77u) >> 8) * (2.0 / 16777216.0) - 1.0);
        return values;
    }();
    return table.data();
}

inline double smoothFade(double t) {
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

// Value noise on the unit lattice, -1..1.
inline double lattice(double x, double y, uint32_t seed) {
    static const float* const table = latticeTable();
    const double fx = std::floor(x), fy = std::floor(y);
    const int32_t ix = int32_t(fx) + int32_t(seed * 37u), iy = int32_t(fy) + int32_t(seed * 91u);
    const double tx = smoothFade(x - fx), ty = smoothFade(y - fy);
    const int x0 = ix & kTableMask, x1 = (ix + 1) & kTableMask;
    const int r0 = (iy & kTableMask) << kTableBits, r1 = ((iy + 1) & kTableMask) << kTableBits;
    const double a = table[r0 + x0], b = table[r0 + x1];
    const double c = table[r1 + x0], d = table[r1 + x1];
    const double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// How much of a wavelength a pixel of size `pixel` still shows: 1 from three pixels up, 0 below
// one and a half.
inline double detailWeight(double wavelength, double pixel) {
    return std::clamp((wavelength / pixel - 1.5) / 1.5, 0.0, 1.0);
}

// Octaves of value noise from wavelength `top` down to `bottom`, each half the one before, the
// first of amplitude 1 and each next `gain` times the one before; about -1..1 when gain is 0.5.
double octaves(double x, double y, uint32_t seed, double top, double bottom, double gain,
               double pixel) {
    double sum = 0.0, amplitude = 1.0, norm = 0.0;
    int k = 0;
    for (double wavelength = top; wavelength >= bottom * 0.999; wavelength *= 0.5, ++k) {
        norm += amplitude;
        const double w = detailWeight(wavelength, pixel);
        if (w > 0.0)
            sum +=
                w * amplitude * lattice(x / wavelength, y / wavelength, seed + uint32_t(k) * 101u);
        amplitude *= gain;
    }
    return norm > 0.0 ? sum / norm : 0.0;
}

// ---- Coverage of shapes by a pixel ----

// The part of the pixel [c - p/2, c + p/2] that [lo, hi] covers.
inline double spanCover(double c, double lo, double hi, double p) {
    return std::clamp((std::min(c + 0.5 * p, hi) - std::max(c - 0.5 * p, lo)) / p, 0.0, 1.0);
}

// The part of the pixel a band |d| <= halfWidth covers, d measured across it.
inline double bandCover(double d, double halfWidth, double p) {
    return spanCover(d, -halfWidth, halfWidth, p);
}

// The part of the pixel inside a disc of radius r at distance d from its centre.
inline double discCover(double d, double r, double p) {
    return spanCover(d, -1.0e30, r, p);
}

inline double distance(double dx, double dy) {
    return std::sqrt(dx * dx + dy * dy);
}

inline Rgb blend(Rgb under, Rgb over, double amount) {
    return mix(under, over, float(std::clamp(amount, 0.0, 1.0)));
}

inline double ramp01(double v, double lo, double hi) {
    return std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
}

// ---- The coast ----

// The shore passes a few metres south of the parasol.
constexpr double kShoreY = -0.062;
constexpr int kCoastOctaves = 21;  // wavelengths 4096 down to 1/256
constexpr uint32_t kCoastSeed = 7411u;

// The coast's octaves: wavelength and amplitude (a tenth of the wavelength at the beach's
// scale, a quarter at the scale of bays and headlands), and the sum of the amplitudes of all
// finer ones.
struct CoastOctave {
    double wavelength;
    double amplitude;
    double finer;
};
const CoastOctave* coastOctaves() {
    static const std::vector<CoastOctave> table = [] {
        std::vector<CoastOctave> octaves(kCoastOctaves);
        double wavelength = 4096.0;
        for (CoastOctave& o : octaves) {
            const double big = std::clamp(std::log2(wavelength / 8.0) / 7.0, 0.0, 1.0);
            o.wavelength = wavelength;
            o.amplitude = wavelength * (0.1 + 0.15 * big);
            wavelength *= 0.5;
        }
        double finer = 0.0;
        for (int k = kCoastOctaves - 1; k >= 0; --k) {
            octaves[size_t(k)].finer = finer;
            finer += octaves[size_t(k)].amplitude;
        }
        return octaves;
    }();
    return table.data();
}

// The coast's wanderings of the octaves from `first` on, added to what the coarser ones gave
// (`smooth`: their part of wavelength 2 and more, `rest`: the others). Stops early once the
// value is far enough from the shore that the finer octaves cannot bring it into any of the
// bands drawn along it. *smooth then holds the part of wavelengths of 2 and more.
double coastWander(double x, double y, double base, double pixel, int first, double* smooth,
                   double rest) {
    const CoastOctave* octaves = coastOctaves();
    double sum = *smooth + rest;
    if (first > 0) {
        const double value = base + sum;
        const double finer = octaves[first - 1].finer;
        if (value > finer + 3.0 || value < -finer - 2.0) return sum;
    }
    for (int k = first; k < kCoastOctaves; ++k) {
        const CoastOctave& o = octaves[k];
        const double w = detailWeight(o.wavelength, pixel);
        if (w <= 0.0) break;
        const double part =
            w * o.amplitude *
            lattice(x / o.wavelength, y / o.wavelength, kCoastSeed + uint32_t(k) * 131u);
        sum += part;
        if (o.wavelength >= 2.0) *smooth += part;
        const double value = base + sum;
        if (value > o.finer + 3.0 || value < -o.finer - 2.0) break;
    }
    return sum;
}

// The wander at the parasol's shore point, with every octave: subtracted so that the shore
// passes there at every scale.
double coastAnchor() {
    static const double anchor = [] {
        const CoastOctave* octaves = coastOctaves();
        double sum = 0.0;
        for (int k = 0; k < kCoastOctaves; ++k) {
            const CoastOctave& o = octaves[k];
            sum += o.amplitude * lattice(kParasolX / o.wavelength, kShoreY / o.wavelength,
                                         kCoastSeed + uint32_t(k) * 131u);
        }
        return sum;
    }();
    return anchor;
}

// Land height above the shore, in world units across: < 0 at sea.
struct Shore {
    double land = 0.0;    // with every octave down to the pixel
    double smooth = 0.0;  // with wavelengths of 2 and more only (roads follow this)
};

// The part of the coast's octaves that a picture takes from a coarse grid: the octaves before
// `first`, split at wavelength 2.
struct CoarseCoast {
    int first = 0;
    double smooth = 0.0;
    double rest = 0.0;
};

Shore shoreAt(double x, double y, double pixel, const CoarseCoast& coarse = CoarseCoast{}) {
    const double base = y - kShoreY - coastAnchor();
    double smooth = coarse.smooth;
    const double wander = coastWander(x, y, base, pixel, coarse.first, &smooth, coarse.rest);
    return Shore{base + wander, base + smooth};
}

// The coarse octaves at one point: those of wavelength `coarsest` pixels and more.
CoarseCoast coarseCoastAt(double x, double y, double pixel, int first) {
    const CoastOctave* octaves = coastOctaves();
    CoarseCoast c;
    c.first = first;
    for (int k = 0; k < first; ++k) {
        const CoastOctave& o = octaves[k];
        const double part =
            detailWeight(o.wavelength, pixel) * o.amplitude *
            lattice(x / o.wavelength, y / o.wavelength, kCoastSeed + uint32_t(k) * 131u);
        (o.wavelength >= 2.0 ? c.smooth : c.rest) += part;
    }
    return c;
}

// ---- Colours ----

constexpr Rgb kDrySand{0.87f, 0.79f, 0.63f};
constexpr Rgb kWetSand{0.60f, 0.53f, 0.42f};
constexpr Rgb kFoam{0.95f, 0.97f, 0.97f};
constexpr Rgb kShallow{0.45f, 0.80f, 0.78f};
constexpr Rgb kTurquoise{0.13f, 0.55f, 0.62f};
constexpr Rgb kOpenSea{0.05f, 0.28f, 0.46f};
constexpr Rgb kDeepSea{0.02f, 0.10f, 0.27f};
constexpr Rgb kDuneGrass{0.52f, 0.55f, 0.33f};
constexpr Rgb kHedge{0.14f, 0.25f, 0.10f};
constexpr Rgb kForest{0.10f, 0.24f, 0.11f};
constexpr Rgb kRoad{0.33f, 0.33f, 0.35f};
constexpr Rgb kRock{0.45f, 0.40f, 0.36f};
constexpr Rgb kSnow{0.93f, 0.94f, 0.97f};
constexpr Rgb kLake{0.06f, 0.20f, 0.33f};

constexpr Rgb kFieldColours[] = {
    {0.36f, 0.52f, 0.22f}, {0.48f, 0.60f, 0.26f}, {0.70f, 0.64f, 0.34f}, {0.58f, 0.47f, 0.30f},
    {0.30f, 0.44f, 0.20f}, {0.78f, 0.72f, 0.42f}, {0.42f, 0.38f, 0.26f}, {0.55f, 0.62f, 0.35f},
};
constexpr Rgb kRoofColours[] = {
    {0.66f, 0.30f, 0.22f}, {0.58f, 0.26f, 0.20f}, {0.45f, 0.44f, 0.46f},
    {0.75f, 0.72f, 0.66f}, {0.52f, 0.34f, 0.26f},
};

Rgb sandAt(double x, double y, double pixel, double wet) {
    // Wind ripples across the beach and a fine grain.
    const double warp = 0.004 * octaves(x, y, 991u, 0.05, 0.0125, 0.5, pixel);
    const double ripple =
        std::sin((x * 0.3 + y + warp) * (2.0 * kPi / 0.012)) * detailWeight(0.012, pixel);
    const double grain = octaves(x, y, 993u, 0.002, 0.0005, 0.6, pixel);
    const double tone = octaves(x, y, 995u, 1.6, 0.2, 0.55, pixel);
    Rgb sand = blend(kDrySand, kWetSand, wet);
    return sand * float(1.0 + 0.05 * ripple + 0.06 * grain + 0.05 * tone);
}

Rgb seaAt(double x, double y, double depth, double pixel) {
    const double ramp = std::clamp(std::log2(1.0 + depth / 0.01) / 14.0, 0.0, 1.0);
    Rgb water = ramp < 0.35   ? blend(kShallow, kTurquoise, ramp / 0.35)
                : ramp < 0.65 ? blend(kTurquoise, kOpenSea, (ramp - 0.35) / 0.3)
                              : blend(kOpenSea, kDeepSea, (ramp - 0.65) / 0.35);
    // Swell running in to the shore, fading out in deep water and under the pixel.
    const double phase = 0.02 * octaves(x, y, 611u, 0.4, 0.05, 0.5, pixel);
    const double swell = std::sin((depth + phase) * (2.0 * kPi / 0.045)) *
                         detailWeight(0.045, pixel) * std::exp(-depth / 1.5);
    water = water * float(1.0 + 0.07 * swell);
    const double glint = octaves(x, y, 613u, 16.0, 1.0, 0.5, pixel);
    water = water * float(1.0 + 0.08 * glint);
    // Breaking waves: broken lines of foam parallel to the shore, and the swash at its edge.
    const double broken = 0.5 + 0.5 * octaves(x, y, 617u, 0.08, 0.01, 0.55, pixel);
    double foam = 0.0;
    const double lines[] = {0.018, 0.04, 0.075};
    for (int i = 0; i < 3; ++i) {
        const double c = bandCover(depth - lines[i], 0.0025 + 0.001 * i, pixel);
        foam = std::max(foam, c * std::clamp(broken * 1.6 - 0.25 * i, 0.0, 1.0));
    }
    const double swash =
        bandCover(depth - 0.004, 0.004, pixel) * std::clamp(broken * 1.8, 0.0, 1.0);
    foam = std::max(foam, swash);
    return blend(water, kFoam, 0.9 * foam);
}

// A field pattern of jittered cells: the cell's colour, its crop rows and the hedges between.
Rgb fieldsAt(double x, double y, double pixel) {
    constexpr double cell = 2.2;
    const double gx = x / cell, gy = y / cell;
    const auto cx = int32_t(std::floor(gx)), cy = int32_t(std::floor(gy));
    double best = 1e30, second = 1e30;
    uint32_t bestHash = 0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const uint32_t h = hashCoords(cx + i, cy + j, 4242u);
            const double px = cx + i + 0.15 + 0.7 * double(h & 0xFFFF) / 65535.0;
            const double py = cy + j + 0.15 + 0.7 * double(h >> 16) / 65535.0;
            const double d = (gx - px) * (gx - px) + (gy - py) * (gy - py);
            if (d < best) {
                second = best;
                best = d;
                bestHash = h;
            } else if (d < second) {
                second = d;
            }
        }
    best = std::sqrt(best);
    second = std::sqrt(second);
    const Rgb base = kFieldColours[bestHash % 8u];
    // Crop rows at the field's own angle.
    const double angle = double((bestHash >> 5) % 180u) * kPi / 180.0;
    const double along = x * std::cos(angle) + y * std::sin(angle);
    const double rows = std::sin(along * 2.0 * kPi / 0.03) * detailWeight(0.03, pixel);
    const double patch = octaves(x, y, 4243u + (bestHash & 7u), 1.0, 0.06, 0.55, pixel);
    Rgb field = base * float(1.0 + 0.06 * rows + 0.12 * patch);
    // Hedges along the borders (about half the gap between the two nearest centres).
    const double border = 0.5 * (second - best) * cell;
    field = blend(field, kHedge, 0.85 * bandCover(border, 0.018, pixel));
    return field;
}

// Towns: blocks of houses in a street grid, within a ragged outline.
struct Town {
    double x, y, radius, angle;
};
constexpr Town kTowns[] = {
    {2.6, 2.9, 1.7, 0.25},       {16.0, 10.5, 4.5, -0.4},    {-38.0, 22.0, 9.0, 0.7},
    {120.0, 60.0, 22.0, 0.1},    {-230.0, 90.0, 30.0, -0.3}, {610.0, 150.0, 60.0, 0.5},
    {1500.0, -300.0, 70.0, 0.2},
};

// How much of the point is town (0..1) and the town's colour there.
double townAt(double x, double y, double pixel, Rgb* colour) {
    for (const Town& town : kTowns) {
        const double dx = x - town.x, dy = y - town.y;
        const double r = distance(dx, dy);
        if (r > town.radius * 1.6) continue;
        const double ragged = town.radius * (1.0 + 1.6 * octaves(x, y, 5151u, town.radius,
                                                                 town.radius / 16.0, 0.6, pixel));
        const double inside = ramp01(ragged - r, -0.5 * pixel, 0.5 * pixel + 0.02);
        if (inside <= 0.0) continue;
        // In the town's street grid.
        const double ca = std::cos(town.angle), sa = std::sin(town.angle);
        const double u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
        constexpr double block = 0.34, lot = 0.085;
        const double su = u - block * std::floor(u / block + 0.5);
        const double sv = v - block * std::floor(v / block + 0.5);
        const double street = std::max(bandCover(su, 0.011, pixel), bandCover(sv, 0.011, pixel));
        // A house per lot, some lots left as gardens.
        const double lu = u / lot, lv = v / lot;
        const auto iu = int32_t(std::floor(lu)), iv = int32_t(std::floor(lv));
        const uint32_t h = hashCoords(iu, iv, 6161u);
        const double hw = lot * (0.3 + 0.12 * double(h & 255u) / 255.0);
        const double hh = lot * (0.26 + 0.12 * double((h >> 8) & 255u) / 255.0);
        const double ou = (iu + 0.5) * lot, ov = (iv + 0.5) * lot;
        const bool built = (h >> 16) % 10u < 8u;
        const double house =
            built ? spanCover(u, ou - hw, ou + hw, pixel) * spanCover(v, ov - hh, ov + hh, pixel)
                  : 0.0;
        Rgb roof = kRoofColours[(h >> 20) % 5u];
        // The roof's ridge: one half a little darker.
        if (((h >> 24) & 1u) != 0 ? v < ov : u < ou) roof = roof * 0.85f;
        const Rgb garden = Rgb{0.40f, 0.42f, 0.33f} *
                           float(1.0 + 0.15 * octaves(x, y, 6163u, 0.06, 0.01, 0.5, pixel));
        Rgb c = blend(garden, roof, house);
        c = blend(c, Rgb{0.42f, 0.41f, 0.40f}, street);
        // Districts of their own tone, seen where the houses no longer are.
        c = c * float(1.0 + 0.18 * octaves(x, y, 6165u, 4.0, 0.5, 0.6, pixel));
        *colour = c;
        return inside;
    }
    return 0.0;
}

// Mountains far inland: broad massifs rising with the distance from the shore, carved by
// ridges, 0..about 1.
double mountainHeight(double x, double y, double shore, double pixel) {
    const double rise = ramp01(shore, 60.0, 260.0);
    if (rise <= 0.0) return 0.0;
    const double massif =
        std::clamp(octaves(x, y, 8171u, 512.0, 16.0, 0.5, pixel) + 0.55, 0.0, 1.0);
    double ridges = 0.0, amplitude = 1.0, norm = 0.0;
    int k = 0;
    for (double wavelength = 64.0; wavelength >= 4.0; wavelength *= 0.5, ++k) {
        const double w = detailWeight(wavelength, pixel);
        norm += amplitude;
        if (w > 0.0) {
            // Each octave turned its own way, so the ridges follow no lattice direction.
            const double a = 0.9 * k, ca = std::cos(a), sa = std::sin(a);
            const double n =
                1.0 - std::fabs(lattice((ca * x - sa * y) / wavelength,
                                        (sa * x + ca * y) / wavelength, 8181u + uint32_t(k) * 7u));
            ridges += w * amplitude * n * n;
        }
        amplitude *= 0.5;
    }
    return rise * massif * (0.7 + 0.5 * ridges / norm);
}

Rgb landAt(double x, double y, const Shore& shore, double pixel) {
    Rgb c = fieldsAt(x, y, pixel);
    // Woods.
    const double woods = octaves(x, y, 3131u, 24.0, 1.5, 0.55, pixel);
    const double wooded = ramp01(woods, 0.12, 0.2);
    if (wooded > 0.0) {
        const double canopy = octaves(x, y, 3133u, 0.08, 0.01, 0.6, pixel);
        c = blend(c, kForest * float(1.0 + 0.3 * canopy), wooded);
    }
    // Lakes inland.
    if (shore.smooth > 4.0) {
        const double lake = octaves(x, y, 3137u, 12.0, 0.75, 0.5, pixel);
        c = blend(c, kLake, ramp01(lake, 0.42, 0.46));
    }
    // Mountains, shaded from the north-west, with snow on the heights.
    if (shore.smooth > 60.0) {
        const double step = std::max(pixel, 0.8);
        const double h = mountainHeight(x, y, shore.smooth, pixel);
        const double hx = mountainHeight(x + step, y, shore.smooth, pixel);
        const double hy = mountainHeight(x, y + step, shore.smooth, pixel);
        const double slopeScale = 60.0 / step;
        const double nx = -(hx - h) * slopeScale, ny = -(hy - h) * slopeScale;
        const double light = std::clamp(
            0.75 + 0.35 * (-0.6 * nx + 0.6 * ny) / std::sqrt(nx * nx + ny * ny + 1.0), 0.2, 1.3);
        Rgb rock = blend(Rgb{0.24f, 0.33f, 0.18f}, kRock, ramp01(h, 0.3, 0.6));
        rock = blend(rock, kSnow, ramp01(h, 0.72, 0.8));
        c = blend(c, rock * float(light), ramp01(h, 0.08, 0.3));
    }
    Rgb town;
    const double built = townAt(x, y, pixel, &town);
    if (built > 0.0) c = blend(c, town, built);
    // The coast road, a safe distance inland and following the coast's large bends.
    const double road = bandCover(shore.smooth - 1.6, 0.025, pixel);
    c = blend(c, kRoad, road);
    c = blend(c, Rgb{0.9f, 0.88f, 0.7f}, road * bandCover(shore.smooth - 1.6, 0.002, pixel));
    return c;
}

// Dunes between the beach and the land: sand with tufts of grass.
Rgb duneAt(double x, double y, double inland, double pixel) {
    const Rgb sand = sandAt(x, y, pixel, 0.0);
    const double tufts = octaves(x, y, 2121u, 0.06, 0.004, 0.6, pixel);
    const double cover = ramp01(tufts + 0.9 * inland - 0.35, 0.0, 0.25);
    return blend(sand, kDuneGrass * float(1.0 + 0.25 * tufts), cover);
}

// ---- The beach party around the parasol ----

struct Parasol {
    double x, y, radius;
    Rgb colour;
    bool striped;
};

// Other parasols along the beach near the subject, one in some of the cells along the shore.
bool beachParasol(double x, double pixel, Parasol* out) {
    constexpr double cell = 0.045;
    const auto c = int32_t(std::floor(x / cell));
    for (int i = -1; i <= 1; ++i) {
        const int32_t k = c + i;
        const uint32_t h = hashCoords(k, 0, 9191u);
        if (h % 10u >= 4u) continue;
        const double px = (k + 0.2 + 0.6 * double((h >> 4) & 1023u) / 1023.0) * cell;
        if (std::fabs(px - kParasolX) < 0.04 || std::fabs(px - kParasolX) > 2.5) continue;
        if (std::fabs(x - px) > 0.02 + pixel) continue;
        // Its place up the beach, measured from the shore where it stands.
        const Shore s = shoreAt(px, kShoreY, 0.004);
        const double py = kShoreY - s.land + 0.03 + 0.07 * double((h >> 14) & 1023u) / 1023.0;
        static constexpr Rgb colours[] = {
            {0.85f, 0.2f, 0.15f}, {0.95f, 0.8f, 0.2f}, {0.15f, 0.35f, 0.75f},
            {0.9f, 0.5f, 0.15f},  {0.2f, 0.6f, 0.45f}, {0.95f, 0.95f, 0.92f},
        };
        *out = Parasol{px, py, 0.0062 + 0.0012 * double((h >> 24) & 15u) / 15.0,
                       colours[(h >> 28) % 6u], ((h >> 3) & 1u) != 0};
        return true;
    }
    return false;
}

// A parasol seen from above over its shadow: panels around a dark rim.
Rgb drawParasol(Rgb under, double x, double y, const Parasol& p, double pixel) {
    const double sx = x - (p.x + 0.35 * p.radius), sy = y - (p.y - 0.3 * p.radius);
    const double shadow = discCover(distance(sx, sy * 1.2), p.radius * 1.05, pixel);
    Rgb c = blend(under, under * 0.55f, shadow);
    const double dx = x - p.x, dy = y - p.y;
    const double r = distance(dx, dy);
    const double cover = discCover(r, p.radius, pixel);
    if (cover <= 0.0) return c;
    const double a = std::atan2(dy, dx);
    const double panel = std::cos(8.0 * a);  // eight panels, lighter in their middles
    Rgb top = p.colour * float(0.9 + 0.1 * panel);
    if (p.striped && std::sin(8.0 * a) > 0.0) top = Rgb{0.96f, 0.96f, 0.94f};
    top = blend(top, Rgb{0.15f, 0.15f, 0.2f},
                0.8 * bandCover(r - p.radius * 0.93, p.radius * 0.07, pixel));
    top = blend(top, Rgb{0.2f, 0.2f, 0.22f}, discCover(r, p.radius * 0.06, pixel));
    return blend(c, top, cover);
}

// The subject: a pale parasol with a dark rim (as the dot the view came through), a striped
// towel beside it with someone lying on it, and footprints down to the water.
Rgb drawSubject(Rgb under, double x, double y, double pixel) {
    const double dx = x - kParasolX, dy = y - kParasolY;
    if (std::fabs(dx) > 0.06 || std::fabs(dy) > 0.05) return under;
    Rgb c = under;
    // Footprints from the towel to the water, each a small dent in the sand.
    for (int i = 0; i < 26; ++i) {
        const double t = i / 25.0;
        const double fx = kParasolX + 0.013 + 0.006 * t + 0.0011 * ((i & 1) ? 1 : -1);
        const double fy = kParasolY - 0.009 - 0.032 * t;
        const double d = distance((x - fx) * 1.6, y - fy);
        c = blend(c, c * 0.78f, 0.9 * discCover(d, 0.00042, pixel));
    }
    // The towel, turned a little, with its stripes.
    const double ta = 0.18, ca = std::cos(ta), sa = std::sin(ta);
    const double tx = x - (kParasolX + 0.0125), ty = y - (kParasolY - 0.002);
    const double u = tx * ca + ty * sa, v = -tx * sa + ty * ca;
    const double towel = spanCover(u, -0.0062, 0.0062, pixel) * spanCover(v, -0.003, 0.003, pixel);
    if (towel > 0.0) {
        const double stripe = std::sin(u * 2.0 * kPi / 0.0016) * detailWeight(0.0016, pixel);
        const Rgb cloth =
            blend(Rgb{0.85f, 0.22f, 0.2f}, Rgb{0.95f, 0.93f, 0.88f}, 0.5 + 0.5 * stripe);
        c = blend(c, cloth, towel);
        // Someone lying on it: head, body and legs, with a blue swimsuit.
        const double head = discCover(distance(u - 0.0046, v), 0.00075, pixel);
        const double body = bandCover(v, 0.0011, pixel) * spanCover(u, -0.0005, 0.0038, pixel);
        const double legs =
            bandCover(std::fabs(v) - 0.0006, 0.0004, pixel) * spanCover(u, -0.0047, -0.0003, pixel);
        const double arms =
            bandCover(std::fabs(v) - 0.0016, 0.00028, pixel) * spanCover(u, 0.0008, 0.0036, pixel);
        const Rgb skin{0.86f, 0.62f, 0.50f};
        c = blend(c, skin, std::max({head, legs, arms}));
        c = blend(c, skin, body);
        c = blend(c, Rgb{0.12f, 0.2f, 0.55f},
                  bandCover(v, 0.0011, pixel) * spanCover(u, 0.0002, 0.0016, pixel));
        c = blend(c, Rgb{0.25f, 0.16f, 0.1f}, discCover(distance(u - 0.0051, v), 0.0005, pixel));
    }
    // The parasol over it all.
    const Parasol parasol{kParasolX, kParasolY, 0.0068, Rgb{0.86f, 0.97f, 0.98f}, false};
    return drawParasol(c, x, y, parasol, pixel);
}

// ---- Clouds over the widest views ----

double cloudAt(double x, double y, double pixel) {
    const double far = std::max(std::fabs(x + 100.0) / 700.0, std::fabs(y + 20.0) / 420.0);
    const double allowed = ramp01(far, 1.0, 1.35);
    if (allowed <= 0.0) return 0.0;
    const double n = octaves(x, y, 7373u, 384.0, 6.0, 0.55, pixel);
    return allowed * ramp01(n, 0.05, 0.4);
}

Rgb colourAt(double x, double y, double pixel, const CoarseCoast& coarse) {
    const Shore shore = shoreAt(x, y, pixel, coarse);
    const double edge = pixel * 0.5;
    Rgb c;
    if (shore.land < -edge) {
        c = seaAt(x, y, -shore.land, pixel);
    } else {
        // The beach: wet sand at the water, dry sand up to the dunes, then land.
        const double beachWidth = 0.22 + 0.08 * octaves(x, y, 1717u, 0.8, 0.2, 0.5, pixel);
        const double wet =
            1.0 - ramp01(shore.land, 0.004,
                         0.014 + 0.004 * octaves(x, y, 1719u, 0.03, 0.004, 0.5, pixel));
        if (shore.land < beachWidth + 0.5 + pixel) {
            c = sandAt(x, y, pixel, wet);
            Parasol p;
            if (shore.land < beachWidth && beachParasol(x, pixel, &p))
                c = drawParasol(c, x, y, p, pixel);
            c = drawSubject(c, x, y, pixel);
            const double dunes = ramp01(shore.land, beachWidth - 0.02, beachWidth + 0.06);
            if (dunes > 0.0)
                c = blend(c, duneAt(x, y, (shore.land - beachWidth) / 0.5, pixel), dunes);
        }
        const double inland = ramp01(shore.land, beachWidth + 0.35, beachWidth + 0.5 + pixel);
        if (inland > 0.0) c = blend(c, landAt(x, y, shore, pixel), inland);
        // Where the pixel straddles the shore, the water takes its share.
        const double water = spanCover(shore.land, -1e30, 0.0, pixel);
        if (water > 0.0) c = blend(c, seaAt(x, y, 0.0, pixel), water);
    }
    const double cloud = cloudAt(x, y, pixel);
    if (cloud > 0.0) c = blend(c, Rgb{0.97f, 0.97f, 0.98f}, 0.92 * cloud);
    return c;
}

}  // namespace

Canvas renderCoast(const WorldWindow& window, int width, int height) {
    Canvas canvas(width, height);
    const double pixel = window.width / width;
    coastAnchor();  // made once, before the workers share them
    latticeTable();
    // The coast's octaves much longer than the grid's spacing vary smoothly across it: they are
    // taken at the grid's nodes and interpolated between them (an error of a tiny fraction of a
    // pixel).
    constexpr int kSpacing = 16;  // pixels
    int first = 0;
    while (first < kCoastOctaves && coastOctaves()[first].wavelength >= 256.0 * pixel) ++first;
    const int nodesWide = width / kSpacing + 2, nodesHigh = height / kSpacing + 2;
    std::vector<CoarseCoast> grid(size_t(nodesWide) * nodesHigh);
    const auto worldX = [&](double px) { return window.left + window.width * (px / width); };
    const auto worldY = [&](double py) {
        return window.bottom + window.height * (1.0 - py / height);
    };
    for (int b = 0; b < nodesHigh; ++b)
        for (int a = 0; a < nodesWide; ++a)
            grid[size_t(b) * nodesWide + a] =
                coarseCoastAt(worldX(a * kSpacing), worldY(b * kSpacing), pixel, first);

    const auto rows = [&](int start, int step) {
        for (int j = start; j < height; j += step) {
            const double py = j + 0.5;
            const int b = std::min(int(py / kSpacing), nodesHigh - 2);
            const double fy = py / kSpacing - b;
            for (int i = 0; i < width; ++i) {
                const double px = i + 0.5;
                const int a = std::min(int(px / kSpacing), nodesWide - 2);
                const double fx = px / kSpacing - a;
                const CoarseCoast& c00 = grid[size_t(b) * nodesWide + a];
                const CoarseCoast& c10 = grid[size_t(b) * nodesWide + a + 1];
                const CoarseCoast& c01 = grid[size_t(b + 1) * nodesWide + a];
                const CoarseCoast& c11 = grid[size_t(b + 1) * nodesWide + a + 1];
                const auto lerp = [&](double v00, double v10, double v01, double v11) {
                    const double top = v00 + (v10 - v00) * fx, bottom = v01 + (v11 - v01) * fx;
                    return top + (bottom - top) * fy;
                };
                CoarseCoast coarse;
                coarse.first = first;
                coarse.smooth = lerp(c00.smooth, c10.smooth, c01.smooth, c11.smooth);
                coarse.rest = lerp(c00.rest, c10.rest, c01.rest, c11.rest);
                canvas.at(i, j) = colourAt(worldX(px), worldY(py), pixel, coarse);
            }
        }
    };
    const int workers = 4;
    std::vector<std::thread> pool;
    for (int w = 1; w < workers; ++w) pool.emplace_back(rows, w, workers);
    rows(0, workers);
    for (std::thread& t : pool) t.join();
    return canvas;
}
