// The bath mirror's cloths: the grid and its springs, the rows shown, the pinned edge's path,
// the wind from its five draws (two particles worked out by hand, every particle's draws from
// the generator written out independently), the normals, and the generated state files: they
// read back through the program's reader and the cloths step stably from them under the wind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/asset_files.h"
#include "scenes/bath_mirror/bath_cloth.h"
#include "scenes/bath_mirror/bath_mirror_assets.h"
#include "scenes/bath_mirror/bath_mirror_scene.h"
#include "tests/support/reference_lcg.h"
#include "tests/support/scene_gl_harness.h"
#include "tools/assetgen/asset_table.h"

namespace {

double distance(const TaggedVec4& a, const TaggedVec4& b) {
    const TaggedVec4 d = a - b;
    return std::sqrt(d.dot(d));
}

TEST(BathCloth, GridOfSpringsJoinsEachParticleToItsNextNeighbours) {
    MassSpringSystem cloth;
    buildClothGrid(&cloth);
    ASSERT_EQ(cloth.particleCount, 1156);
    ASSERT_EQ(int(cloth.springs.size()), 2312);
    struct Case {
        int i, j;
    };
    for (const Case c : {Case{0, 0}, Case{5, 9}, Case{33, 0}, Case{0, 33}, Case{33, 33}}) {
        SCOPED_TRACE(testing::Message() << c.i << "," << c.j);
        const int k = 34 * c.i + c.j;
        const MassParticle& p = cloth.particles[k];
        EXPECT_FLOAT_EQ(p.position.x, float(0.1 * (c.j - 17)));
        EXPECT_FLOAT_EQ(p.position.y, float(0.1 * (c.i - 17)));
        EXPECT_EQ(p.mass, 0.1);
        const Spring& along = cloth.springs[2 * k];
        const Spring& across = cloth.springs[2 * k + 1];
        EXPECT_EQ(along.particleA, &cloth.particles[k]);
        EXPECT_EQ(along.particleB, &cloth.particles[34 * c.i + std::min(c.j + 1, 33)]);
        EXPECT_EQ(across.particleB, &cloth.particles[34 * std::min(c.i + 1, 33) + c.j]);
        EXPECT_EQ(along.restLength, 0.1);
        EXPECT_EQ(along.stiffness, 5000.0);
        EXPECT_EQ(along.damping, 0.001);
        EXPECT_EQ(along.gravity.x, 0.0f);
        EXPECT_EQ(along.gravity.y, 0.0f);
        EXPECT_EQ(across.gravity.z, 0.0f);
    }
}

TEST(BathCloth, RowsShowForTheFirstThreeSeconds) {
    EXPECT_EQ(clothRowsShown(0.0), 1.0);
    EXPECT_EQ(clothRowsShown(2.0), 1.0);
    EXPECT_EQ(clothRowsShown(2.5), 0.5);
    EXPECT_EQ(clothRowsShown(3.0), 0.0);
    // From 3 s nothing is normalised, pinned or blown.
    MassSpringSystem cloth;
    buildClothGrid(&cloth);
    const TaggedVec4 before = cloth.particles[0].position;
    computeClothNormals(&cloth, 0.0, ClothSide::A);
    pinClothEdge(&cloth, 0.0, 6.4, ClothSide::A);
    blowClothWind(&cloth, 0.0, 6.4);
    EXPECT_EQ(cloth.particles[0].position.x, before.x);
    EXPECT_EQ(cloth.particles[40].spare.x, 0.0f);
    EXPECT_EQ(cloth.springs[0].gravity.y, 0.0f);
}

TEST(BathCloth, PinnedEdgesSlideApart) {
    // v = 4 − (1 − (1 − s)^28)·6 for A and 4 − (1 − s)^28·6 for B, s = (time − 3)·0.06.
    for (const double time : {3.0, 3.4, 8.0, 30.0}) {
        SCOPED_TRACE(time);
        const double s = std::clamp((time - 3.0) * 0.06, 0.0, 1.0);
        const double vA = 4.0 - (1.0 - std::pow(1.0 - s, 28.0)) * 6.0;
        const double vB = 4.0 - std::pow(1.0 - s, 28.0) * 6.0;
        for (const int c : {0, 17, 33}) {
            const TaggedVec4 a = clothPinTarget(c, time, ClothSide::A);
            const TaggedVec4 b = clothPinTarget(c, time, ClothSide::B);
            // Before the turn about z by −0.1 v the point is (v − 1.7, 0.1 c + 1.3, 0).
            const double xA = vA - 1.7, yA = 0.1 * c + 1.3, turnA = -0.1 * vA;
            EXPECT_NEAR(a.x, xA * std::cos(turnA) - yA * std::sin(turnA), 1e-5);
            EXPECT_NEAR(a.y, xA * std::sin(turnA) + yA * std::cos(turnA), 1e-5);
            EXPECT_NEAR(b.x, (vB - 1.7) * std::cos(-0.1 * vB) - yA * std::sin(-0.1 * vB), 1e-5);
            EXPECT_EQ(a.z, 0.0f);
        }
    }
    EXPECT_LT(clothPinTarget(0, 30.0, ClothSide::A).x, clothPinTarget(0, 3.4, ClothSide::A).x);
    EXPECT_GT(clothPinTarget(0, 30.0, ClothSide::B).x, clothPinTarget(0, 3.2, ClothSide::B).x);
}

TEST(BathCloth, WindTakesFiveDrawsPerParticleAfterItsSeed) {
    MassSpringSystem cloth;
    buildClothGrid(&cloth);
    const double time = 4.1;
    blowClothWind(&cloth, 1.0, time);
    const auto expectWind = [&](int n, double gx, double gz) {
        SCOPED_TRACE(n);
        for (const Spring* spring : {&cloth.springs[2 * n], &cloth.springs[2 * n + 1]}) {
            EXPECT_NEAR(spring->gravity.x, gx, 1e-5 * std::max(1.0, std::fabs(gx)));
            EXPECT_EQ(spring->gravity.y, -2.8f);
            EXPECT_NEAR(spring->gravity.z, gz, 1e-5 * std::max(1.0, std::fabs(gz)));
        }
    };
    // Two particles worked out by hand at 4.1 s (4.1 × 3.45 = 14.145, 4.1 × 2.2 = 9.02), from the
    // generator's draws after srand(21343).
    //
    // Particle 0 (i = j = 0: no phase, reach 1) takes draws 0..4: 4199, 2189, 7801, 12878, 17393
    // of 32767 = 0.128147, 0.066805, 0.238075, 0.393017, 0.530808.
    //   A1 = sin(1.0128147 × 14.145 = 14.326264) × 5.3 + 1 = 0.982174 × 5.3 + 1 = 6.205524
    //   A2 = (sin(0.066805 × 9.02 = 0.602581) × 5.3 + 1) × A1 = 3.003886 × 6.205524 = 24.846212
    //   P = (sin(0.238075 × 9.02 = 2.147436) × 1.2)^14 = (0.8383 × 1.2)^14 = 1.086746
    //   V = sin(1.0393017 × 14.145 = 14.700923) × 5.3 = 0.845254 × 5.3 = 4.479846
    //   gx = 1² × (P + 1) × A2 × 0.8 + 0.2 = 41.678181
    //   gz = sin(1.0530808 × 9.02 = 9.498789) × V × 5.3 × 0.8 × 1² = −0.073944 × 18.994547
    //      = −1.404527
    expectWind(0, 41.678181, -1.404527);
    // Particle 500 (i = 14, j = 24: phases 1.4 and 0.72, reach 1 − 24/34 = 0.294118) takes draws
    // 2500..2504: 0.325022, 0.426832, 0.417402, 0.742882, 0.819758.
    //   A1 = sin(1.0325022 × 14.145 + 1.4 = 16.004744) × 5.3 + 1 = −0.292443 × 5.3 + 1 = −0.549948
    //   A2 = (sin(0.426832 × 9.02 + 0.72 = 4.570023) × 5.3 + 1) × A1
    //      = (−0.989883 × 5.3 + 1) × −0.549948 = 2.335288
    //   P = (sin(0.417402 × 9.02 + 0.72 = 4.484963) × 1.2)^14 = (−0.97425 × 1.2)^14 = 8.910930
    //   V = sin(1.0742882 × 14.145 + 1.4 = 16.595806) × 5.3 = −0.775712 × 5.3 = −4.111274
    //   gx = 0.294118² × 9.910930 × 2.335288 × 0.8 + 0.2 = 1.801722
    //   gz = sin(1.0819758 × 9.02 + 0.72 = 10.479421) × V × 5.3 × 0.8 × 0.294118²
    //      = −0.869724 × −4.111274 × 4.24 × 0.086505 = 1.311493
    expectWind(500, 1.801722, 1.311493);

    // Every particle takes its own five draws in order after the seed: the generator written out
    // independently gives the draws, the wind of particle (i, j) follows from them.
    ReferenceLcg reference(kClothWindSeed);
    for (int n = 0; n < kClothParticles; ++n) {
        double r[5];
        for (double& value : r) value = reference.unit();
        const TaggedVec4 wind = clothWind(n / kClothSide, n % kClothSide, r, time);
        for (const Spring* spring : {&cloth.springs[2 * n], &cloth.springs[2 * n + 1]}) {
            ASSERT_EQ(spring->gravity.x, wind.x) << n;
            ASSERT_EQ(spring->gravity.y, wind.y) << n;
            ASSERT_EQ(spring->gravity.z, wind.z) << n;
        }
    }
}

TEST(BathCloth, NormalsFaceOppositeWaysInTheTwoCloths) {
    for (const ClothSide side : {ClothSide::A, ClothSide::B}) {
        MassSpringSystem cloth;
        buildClothGrid(&cloth);
        computeClothNormals(&cloth, 1.0, side);
        // Flat in z = 0: along r is +x, along c is +y, so d1 × d2 is +z before smoothing; the
        // inner particles are then averaged over four (negated for B).
        EXPECT_FLOAT_EQ(cloth.particles[0].spare.z, 1.0f);
        const float inner = cloth.particles[34 * 5 + 5].spare.z;
        EXPECT_FLOAT_EQ(std::fabs(inner), 1.0f);
        EXPECT_EQ(inner > 0.0f, side == ClothSide::A);
    }
}

// One window-free run over the generated state files: they read back through the program's
// reader, and the scene's first five seconds of wind and pinning (at 60 frames a second) keep
// every particle finite, near the view and close to its neighbours.
TEST(BathCloth, GeneratedStatesLoadAndStepStably) {
    ProducerList states;
    for (AssetProducer& p : contentProducers("bath_mirror"))
        if (p.outputs[0].find("state") != std::string::npos) states.push_back(std::move(p));
    ASSERT_EQ(states.size(), 2u);
    GeneratedAssets assets(states);
    ASSERT_TRUE(assets.ok()) << assets.errors();
    // The asset root is the generated folder while the test runs, and what it was again before
    // that folder goes, however the test ends.
    struct AssetRootRestore {
        std::filesystem::path previous = assetRoot();
        ~AssetRootRestore() { setAssetRoot(previous); }
    } restore;
    setAssetRoot(assets.root());

    struct Cloth {
        const char* path;
        ClothSide side;
        double timeShift;
    };
    for (const Cloth c : {Cloth{bath_mirror_assets::kClothStateA, ClothSide::A, 3.4},
                          Cloth{bath_mirror_assets::kClothStateB, ClothSide::B, 3.2}}) {
        SCOPED_TRACE(c.path);
        MassSpringSystem cloth;
        buildClothGrid(&cloth);
        std::string error;
        ASSERT_EQ(cloth.loadState(c.path, &error), StateFileRead::Whole) << error;
        // Pinned where the scene pins it first, the rest spread out from there.
        EXPECT_EQ(cloth.particles[0].mass, 1.0);
        EXPECT_EQ(cloth.particles[1].mass, 0.1);
        EXPECT_LT(
            distance(cloth.particles[17 * 34].position, clothPinTarget(17, c.timeShift, c.side)),
            0.05);
        EXPECT_GT(distance(cloth.particles[33].position, cloth.particles[0].position), 2.5);

        const double dt = 1.0 / 60.0;
        double worstStretch = 0.0;
        for (double t = 0.0; t < 5.0; t += dt) {
            const double rows = clothRowsShown(t);
            pinClothEdge(&cloth, rows, t + c.timeShift, c.side);
            blowClothWind(&cloth, rows, t + c.timeShift);
            double step = dt;
            cloth.stepFixed(BathMirrorScene::clothSpringsStepped(t), &step);
            for (const Spring& spring : cloth.springs) {
                const double length =
                    distance(spring.particleA->position, spring.particleB->position);
                ASSERT_TRUE(std::isfinite(length)) << "at " << t << " s";
                worstStretch = std::max(worstStretch, length);
            }
        }
        for (const MassParticle& p : cloth.particles) {
            ASSERT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y) &&
                        std::isfinite(p.position.z));
            EXPECT_LT(std::fabs(p.position.x) + std::fabs(p.position.y) + std::fabs(p.position.z),
                      20.0);
        }
        EXPECT_LT(worstStretch, 0.5);  // five rest lengths: torn, not exploded
    }
}

}  // namespace
