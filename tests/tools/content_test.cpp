// Content helpers (noise, height fields, drawing) and the producer table's own consistency.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/draw.h"
#include "tools/assetgen/heightfield.h"
#include "tools/assetgen/noise.h"

namespace {

TEST(Noise, StaysInRangeAndTilesOverItsPeriod) {
    for (int i = 0; i < 2000; ++i) {
        const float x = i * 0.173f - 50.0f, y = i * 0.071f - 20.0f;
        const float v = valueNoise(x, y, 3u);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        const float p = perlinNoise(x, y, 3u);
        EXPECT_GE(p, -1.0f);
        EXPECT_LE(p, 1.0f);
        EXPECT_NEAR(valueNoise(x, y, 9u, 8), valueNoise(x + 8.0f, y - 16.0f, 9u, 8), 1e-5f);
        EXPECT_NEAR(perlinNoise(x, y, 9u, 8), perlinNoise(x + 16.0f, y + 8.0f, 9u, 8), 1e-4f);
    }
    EXPECT_NE(valueNoise(0.5f, 0.5f, 1u), valueNoise(0.5f, 0.5f, 2u));
}

TEST(Noise, LocalGeneratorRepeatsItsSequence) {
    Rng a(42), b(42), c(43);
    for (int i = 0; i < 100; ++i) {
        const uint64_t va = a.next();
        EXPECT_EQ(va, b.next());
        EXPECT_NE(va, c.next());
    }
    Rng r(7);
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
    const HeightField f = makeDuneField(65, 65, 11u);
    const auto [lo, hi] = std::minmax_element(f.heights.begin(), f.heights.end());
    EXPECT_FLOAT_EQ(*lo, 0.0f);
    EXPECT_FLOAT_EQ(*hi, 1.0f);
    EXPECT_FLOAT_EQ(f.sample(10.0f, 20.0f), f.at(10, 20));
    EXPECT_NEAR(f.sample(10.5f, 20.0f), 0.5f * (f.at(10, 20) + f.at(11, 20)), 1e-6f);
    float n[3];
    heightFieldNormal(f, 30, 30, 1.0f, 10.0f, n);
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f);
    EXPECT_GT(n[2], 0.0f);
}

TEST(Draw, GradientsDiscsAndDownsampling) {
    const GradientStop stops[] = {{0.0f, {0, 0, 0}}, {1.0f, {1, 0.5f, 0}}};
    Canvas c(8, 5);
    fillVerticalGradient(c, stops, 2);
    EXPECT_FLOAT_EQ(c.at(3, 0).r, 0.0f);
    EXPECT_FLOAT_EQ(c.at(3, 4).r, 1.0f);
    EXPECT_FLOAT_EQ(c.at(3, 2).g, 0.25f);

    Canvas d(40, 40);
    fillDisc(d, 20, 20, 10, {1, 1, 1});
    EXPECT_FLOAT_EQ(d.at(20, 20).r, 1.0f);
    EXPECT_FLOAT_EQ(d.at(2, 2).r, 0.0f);
    float area = 0;
    for (const Rgb& p : d.pixels) area += p.r;
    EXPECT_NEAR(area, 3.14159f * 100.0f, 3.0f);

    const Canvas half = downsample2(d);
    EXPECT_EQ(half.width, 20);
    float halfArea = 0;
    for (const Rgb& p : half.pixels) halfArea += p.r;
    EXPECT_NEAR(halfArea * 4.0f, area, 1e-2f);
}

TEST(AssetTable, OutputsAreUniqueRelativeAndPlain) {
    std::set<std::string> seen;
    for (const AssetProducer& p : assetProducers()) {
        EXPECT_FALSE(p.group.empty());
        EXPECT_TRUE(p.make);
        ASSERT_FALSE(p.outputs.empty());
        for (const std::string& o : p.outputs) {
            EXPECT_TRUE(seen.insert(o).second) << "two producers write " << o;
            EXPECT_NE(o.front(), '/') << o;
            EXPECT_EQ(o.find("//"), std::string::npos) << o;
            EXPECT_EQ(o.find(".."), std::string::npos) << o;
        }
    }
}

}  // namespace
