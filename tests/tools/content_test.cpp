// Content helpers (noise, height fields, drawing) and the producer table's own consistency.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/draw.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/heightfield.h"
#include "tools/assetgen/line_art.h"
#include "tools/assetgen/noise.h"

namespace {

// Walks 2000 points along a slanted line through negative and positive coordinates. Value noise
// must stay in [0, 1] and Perlin noise in [-1, 1] at each point.
TEST(Noise, StaysInRangeAndTilesOverItsPeriod) {
    for (int i = 0; i < 2000; ++i) {
        const float x = i * 0.173f - 50.0f, y = i * 0.071f - 20.0f;
        const float v = valueNoise(x, y, 3u);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        const float p = perlinNoise(x, y, 3u);
        EXPECT_GE(p, -1.0f);
        EXPECT_LE(p, 1.0f);
        // With a period of 8, the shifts (+8, -16) and (+16, +8) are whole numbers of periods, so
        // each must return the same value up to float rounding. The Perlin comparison allows ten
        // times the tolerance.
        EXPECT_NEAR(valueNoise(x, y, 9u, 8), valueNoise(x + 8.0f, y - 16.0f, 9u, 8), 1e-5f);
        EXPECT_NEAR(perlinNoise(x, y, 9u, 8), perlinNoise(x + 16.0f, y + 8.0f, 9u, 8), 1e-4f);
    }
    // Seeds 1 and 2 must disagree at the same point, so the seed has to reach the result.
    EXPECT_NE(valueNoise(0.5f, 0.5f, 1u), valueNoise(0.5f, 0.5f, 2u));
}

TEST(Noise, LocalGeneratorRepeatsItsSequence) {
    // Two generators built with seed 42 must give the same 100 values. Seed 43 must differ from
    // seed 42 at each of those draws, not only on average.
    Rng a(42), b(42), c(43);
    for (int i = 0; i < 100; ++i) {
        const uint64_t va = a.next();
        EXPECT_EQ(va, b.next());
        EXPECT_NE(va, c.next());
    }
    Rng r(7);
    // Over 1000 draws, unit() must stay in the half-open range [0, 1) and below(5) must give only
    // 0 to 4.
    for (int i = 0; i < 1000; ++i) {
        const double u = r.unit();
        EXPECT_GE(u, 0.0);
        EXPECT_LT(u, 1.0);
        const int k = r.below(5);
        EXPECT_GE(k, 0);
        EXPECT_LT(k, 5);
    }
}

TEST(HeightField, DunesSpanTheUnitRangeWithSteepLeeSides) {
    // The 65 by 65 field is expected to be rescaled so that its lowest height is exactly 0 and its
    // highest exactly 1.
    const HeightField f = makeDuneField(65, 65, 11u);
    const auto [lo, hi] = std::minmax_element(f.heights.begin(), f.heights.end());
    EXPECT_FLOAT_EQ(*lo, 0.0f);
    EXPECT_FLOAT_EQ(*hi, 1.0f);
    // At whole coordinates sample() must equal the grid value. At x = 10.5 it must be the plain
    // mean of columns 10 and 11, which is linear interpolation along x.
    EXPECT_FLOAT_EQ(f.sample(10.0f, 20.0f), f.at(10, 20));
    EXPECT_NEAR(f.sample(10.5f, 20.0f), 0.5f * (f.at(10, 20) + f.at(11, 20)), 1e-6f);
    float n[3];
    // With the arguments 1 and 10, the normal at cell (30, 30) must have length 1 and a positive z
    // part.
    heightFieldNormal(f, 30, 30, 1.0f, 10.0f, n);
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f);
    EXPECT_GT(n[2], 0.0f);
}

TEST(Draw, GradientsDiscsAndDownsampling) {
    // Black at t = 0 blends to (1, 0.5, 0) at t = 1. Rows 0 and 4 of the 5-row canvas hit the two
    // ends, so row 2 is halfway and its green is 0.5 × 0.5 = 0.25.
    const GradientStop stops[] = {{0.0f, {0, 0, 0}}, {1.0f, {1, 0.5f, 0}}};
    Canvas c(8, 5);
    fillVerticalGradient(c, stops, 2);
    EXPECT_FLOAT_EQ(c.at(3, 0).r, 0.0f);
    EXPECT_FLOAT_EQ(c.at(3, 4).r, 1.0f);
    EXPECT_FLOAT_EQ(c.at(3, 2).g, 0.25f);

    Canvas d(40, 40);
    // This draws a radius-10 disc centred on (20, 20). The summed red equals the covered area,
    // about π × 100 ≈ 314, within 3. Edge pixels may therefore hold partial coverage.
    fillDisc(d, 20, 20, 10, {1, 1, 1});
    EXPECT_FLOAT_EQ(d.at(20, 20).r, 1.0f);
    EXPECT_FLOAT_EQ(d.at(2, 2).r, 0.0f);
    float area = 0;
    for (const Rgb& p : d.pixels) area += p.r;
    EXPECT_NEAR(area, 3.14159f * 100.0f, 3.0f);

    // downsample2 halves 40 to 20. Each output pixel is a mean of four inputs, so four times the
    // smaller sum must equal the full-size sum.
    const Canvas half = downsample2(d);
    EXPECT_EQ(half.width, 20);
    float halfArea = 0;
    for (const Rgb& p : half.pixels) halfArea += p.r;
    EXPECT_NEAR(halfArea * 4.0f, area, 1e-2f);
}

TEST(AssetTable, OutputsAreUniqueRelativeAndPlain) {
    // One file per name whatever its case: the program's lookup ignores case.
    EXPECT_EQ(caseCollision(assetProducers()), "");
    // A failed insert into this set means a second producer claims an output already seen.
    std::set<std::string> seen;
    for (const AssetProducer& p : assetProducers()) {
        EXPECT_FALSE(p.group.empty());
        EXPECT_TRUE(p.make);
        ASSERT_FALSE(p.outputs.empty());
        for (const std::string& o : p.outputs) {
            EXPECT_TRUE(seen.insert(o).second) << "two producers write " << o;
            // Each output must be a relative path with no empty folder step and no "..".
            EXPECT_NE(o.front(), '/') << o;
            EXPECT_EQ(o.find("//"), std::string::npos) << o;
            EXPECT_EQ(o.find(".."), std::string::npos) << o;
        }
    }
}

TEST(LineArt, StrokesBecomeThinEightConnectedChains) {
    // The fourth stroke has a NaN x in its middle point.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<LineStroke> strokes = {
        {{2.0f, 2.0f}, {40.0f, 9.0f}},                          // shallow: steps right and down
        {{5.0f, 30.0f}, {5.0f, 12.0f}, {25.0f, 14.0f}},         // a corner
        ellipseStroke(30.0f, 28.0f, 10.0f, 6.0f, 0.0f, 6.2831853f, 40),  // closed round
        {{60.0f, 5.0f}, {nan, 3.0f}, {60.0f, 20.0f}},           // a point off the picture
    };
    // Each stroke must give at least 10 pixels. Each step moves to one of the eight neighbours and
    // never repeats the pixel before it.
    for (const LineStroke& stroke : strokes) {
        const std::vector<std::array<int, 2>> chain = strokePixels(stroke);
        ASSERT_GE(chain.size(), 10u);
        for (size_t i = 1; i < chain.size(); ++i) {
            const int dx = std::abs(chain[i][0] - chain[i - 1][0]);
            const int dy = std::abs(chain[i][1] - chain[i - 1][1]);
            ASSERT_LE(std::max(dx, dy), 1) << i;  // each step to a neighbour
            ASSERT_GT(dx + dy, 0) << i;           // no pixel twice in a row
            // No corner pixel: the pixels either side of one never touch each other.
            if (i >= 2) {
                const int cx = std::abs(chain[i][0] - chain[i - 2][0]);
                const int cy = std::abs(chain[i][1] - chain[i - 2][1]);
                // Pixels two steps apart must be more than one pixel apart. A chain with an
                // L-shaped corner would fail here, because its middle pixel could be dropped.
                ASSERT_GT(std::max(cx, cy), 1) << i;
            }
        }
    }
    // The stroke with a point off the picture runs straight between its two good points.
    const std::vector<std::array<int, 2>> skipped = strokePixels(strokes[3]);
    // From (60, 5) to (60, 20) there are 16 pixels, both ends included, all in column 60. The NaN
    // point therefore adds nothing.
    EXPECT_EQ(skipped.size(), 16u);
    for (const auto& p : skipped) EXPECT_EQ(p[0], 60);

    // The drawing: the chains at full white, their four-side neighbours dim, the rest black.
    const Image image = drawLineArt(64, 40, strokes);
    int core = 0, edge = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            ASSERT_TRUE(p[0] == 0 || p[0] == kLineArtEdge || p[0] == kLineArtCore);
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]);
            core += p[0] == kLineArtCore;
            edge += p[0] == kLineArtEdge;
        }
    EXPECT_GT(core, 100);
    // Edge pixels must outnumber core pixels, since each chain pixel can light up to four side
    // neighbours.
    EXPECT_GT(edge, core);
    // (2, 2) is where the first stroke starts. (2, 3) sits just below it and is not on the chain.
    EXPECT_EQ(image.at(2, 2)[0], kLineArtCore);
    EXPECT_EQ(image.at(2, 3)[0], kLineArtEdge);
}

}  // namespace
