/*
 * Pins seedRandom and nextRandom to a reference linear congruential generator. It checks two fixed
 * five-value sequences and runs of 100000 draws from four seeds. Then it checks the helpers built
 * on those draws: randomUnit's scaling, randomVector's draw order and tag, and how seedFromValue
 * turns a double into a 32-bit seed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "math/random.h"

namespace {

// A straightforward restatement of the C runtime's generator, as reference.
struct ReferenceLcg {
    uint64_t state;
    int next() {
        // The state wraps at 2^32. The output is bits 16 to 30, so every value lies from 0 to
        // 32767.
        state = (state * 214013ull + 2531011ull) % 4294967296ull;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

TEST(Random, KnownSequences) {
    struct Case {
        uint32_t seed;
        int values[5];
    };
    const Case cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {12345, {7584, 19164, 25795, 22125, 5828}},
    };
    for (const Case& c : cases) {
        seedRandom(c.seed);
        for (int v : c.values) EXPECT_EQ(nextRandom(), v) << "seed " << c.seed;
    }
}

TEST(Random, MatchesReferenceOverLongRuns) {
    for (uint32_t seed : {0u, 7u, 0xFFFFFFFFu, 123456789u}) {
        seedRandom(seed);
        // The reference starts from the same seed. The seed 0xFFFFFFFF shows that the first step
        // wraps.
        ReferenceLcg ref{seed};
        for (int i = 0; i < 100000; ++i) ASSERT_EQ(nextRandom(), ref.next()) << seed << " " << i;
    }
}

TEST(Random, RandomUnitRange) {
    seedRandom(1);
    // randomUnit divides one draw by 32767, so both 0 and 1 can come out.
    EXPECT_DOUBLE_EQ(randomUnit(), 41 * (1.0 / 32767.0));
    for (int i = 0; i < 10000; ++i) {
        const double u = randomUnit();
        ASSERT_GE(u, 0.0);
        ASSERT_LE(u, 1.0);
    }
}

TEST(Random, RandomVectorDrawOrderIsYThenXThenZ) {
    seedRandom(1);
    const TaggedVec4 v = randomVector();
    EXPECT_EQ(v.tag, 1);
    // Each component is 2 * draw / 32767 - 1 and lies in [-1, 1]. y takes the first draw, x the
    // second and z the third.
    EXPECT_EQ(v.y, static_cast<float>(2.0 * 41 / 32767.0 - 1.0));
    EXPECT_EQ(v.x, static_cast<float>(2.0 * 18467 / 32767.0 - 1.0));
    EXPECT_EQ(v.z, static_cast<float>(2.0 * 6334 / 32767.0 - 1.0));
    EXPECT_EQ(nextRandom(), 26500);  // exactly three draws were taken
}

TEST(Random, SeedsFromComputedValuesWrapThroughSixtyFourBits) {
    struct Case {
        double value;
        uint32_t seed;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The value is truncated toward zero and its low 32 bits are kept. NaN, both infinities and
    // anything outside the 64-bit range give 0.
    const Case cases[] = {
        {0.0, 0u},
        {1.9, 1u},                // truncated toward zero
        {-2.5, 4294967294u},      // -2 in two's complement
        {4294967301.0, 5u},       // 2^32 + 5: the low 32 bits
        {6.7e12, 4145985536u},    // far past int range: 6,700,000,000,000 mod 2^32
        {9.1e18, 1074659328u},    // near the end of the 64-bit range
        {nan, 0u},
        {infinity, 0u},
        {-infinity, 0u},
        {1.0e19, 0u},  // outside the 64-bit range
    };
    for (const Case& c : cases) {
        EXPECT_EQ(seedFromValue(c.value), c.seed) << c.value;
    }
}

}  // namespace
