/*
 * Tests a mass-spring system in which each spring advances its two particles by one substep, and
 * the system steps its springs in passes. Helpers build a stretched chain and step springs by
 * hand. The stepping entry points are then compared against the same springs stepped directly,
 * with exact positions. Other tests cover defaults and sizing, a hand-worked substep, terminal
 * velocity, conservation of the centre of mass, index clamping, conversion to a spline path, and
 * springs staying joined after a move.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "toolkit/sim/mass_spring.h"

namespace {

// Passes mass and position by pointer, as placeParticle takes them.
void placeAt(MassSpringSystem* system, int index, double mass, TaggedVec4 position) {
    system->placeParticle(index, &mass, &position);
}

// A chain of n particles along x, spacing 1, masses 0.5, rest length 1.
void buildChain(MassSpringSystem* system, int n) {
    system->initChain(n);
    for (int i = 0; i < n; ++i) placeAt(system, i, 0.5, makeVec(float(i), 0.0f, 0.0f));
    const double rest = 1.0, stiffness = 20.0, damping = 0.3;
    system->linkChain(&rest, &stiffness, &damping);
    // Moved after linking, so the last spring starts at length √(1.4² + 0.3²) ≈ 1.43 against its
    // rest length of 1, and the chain moves from the first pass.
    placeAt(system, n - 1, 0.5, makeVec(float(n - 1) + 0.4f, 0.3f, 0.0f));  // stretched end
}

bool samePositions(const MassSpringSystem& a, const MassSpringSystem& b) {
    for (size_t i = 0; i < a.particles.size(); ++i) {
        const TaggedVec4& p = a.particles[i].position;
        const TaggedVec4& q = b.particles[i].position;
        if (p.x != q.x || p.y != q.y || p.z != q.z) return false;
    }
    return true;
}

// Each pass steps springs 0..springs−1 in index order with substep h. Stepping through the system
// must follow the same order to match positions exactly.
void manualPasses(MassSpringSystem* system, int passes, double h, int springs) {
    for (int pass = 0; pass < passes; ++pass)
        for (int i = 0; i < springs; ++i) system->springs[i].step(&h);
}

TEST(MassSpringTest, NewObjectsAreInitialised) {
    const MassParticle particle;
    EXPECT_EQ(particle.mass, 1.0);
    EXPECT_EQ(particle.velocity.tag, 1);
    EXPECT_EQ(particle.previousAcceleration.x, 0.0f);
    const Spring spring;
    EXPECT_EQ(spring.particleA, nullptr);
    EXPECT_EQ(spring.particleB, nullptr);
    EXPECT_EQ(spring.gravity.y, 0.0f);
    EXPECT_EQ(spring.retention, kSpringRetention);
}

TEST(MassSpringTest, InitMakesAtLeastTwoParticlesAndOneSpring) {
    MassSpringSystem system;
    system.init(0, 0);
    EXPECT_EQ(system.particles.size(), 2u);
    EXPECT_EQ(system.springs.size(), 1u);
    EXPECT_EQ(system.particleCount, 2);
    // Storage holds at least two particles and one spring, but the spring count stays at the
    // requested 0.
    EXPECT_EQ(system.springCount, 0);
    EXPECT_EQ(system.substep, 0.002);
    EXPECT_EQ(system.tick, 0.015);
    EXPECT_EQ(system.accumulator, 0.0);
    system.initChain(1);
    EXPECT_EQ(system.particles.size(), 2u);
    EXPECT_EQ(system.springs.size(), 1u);
    // A chain uses a substep of 0.005, where init set 0.002.
    EXPECT_EQ(system.substep, 0.005);
    system.initChain(20);
    EXPECT_EQ(system.particles.size(), 20u);
    EXPECT_EQ(system.springs.size(), 19u);
}

TEST(MassSpringTest, OneSubstepByHand) {
    MassSpringSystem system;
    system.init(2, 1);
    const TaggedVec4 zero, upward = makeVec(0, 1, 0);
    const TaggedVec4 pa = makeVec(0, 0, 0), pb = makeVec(2, 0, 0);
    const double ma = 1.0, mb = 2.0;
    // The arguments are velocity, position, acceleration and mass, so B starts moving up at 1.
    system.particles[0].set(&zero, &pa, &zero, &ma);
    system.particles[1].set(&upward, &pb, &zero, &mb);
    const double rest = 1.0, stiffness = 10.0, damping = 0.5, h = 0.01;
    system.setSpring(0, 0, 1, &rest, &stiffness, &damping);
    system.springs[0].step(&h);
    // L = 2, relative speed 1: F = -(1 - 2)·10 - 1·0.5 = 9.5; gravity force (0, -19.62, 0) from
    // B's mass; D = A - B = (-2, 0, 0). A: force (19, -19.62), acc the same;
    // v = 1.5·acc·h·0.988 = (0.28158, -0.2907684); x = 1.5·v·h = (0.0042237, -0.004361526).
    // B: force (-19, -19.62), acc (-9.5, -9.81); v = ((0, 1) + 1.5·acc·h)·0.988 =
    // (-0.14079, 0.8426158); x = (2, 0) + (3v - (0, 1))·h/2 = (1.99788815, 0.007639237).
    const MassParticle& a = system.particles[0];
    const MassParticle& b = system.particles[1];
    EXPECT_NEAR(a.velocity.x, 0.28158, 1e-6);
    EXPECT_NEAR(a.velocity.y, -0.2907684, 1e-6);
    EXPECT_NEAR(a.position.x, 0.0042237, 1e-7);
    EXPECT_NEAR(a.position.y, -0.004361526, 1e-7);
    EXPECT_NEAR(b.velocity.x, -0.14079, 1e-6);
    EXPECT_NEAR(b.velocity.y, 0.8426158, 1e-6);
    EXPECT_NEAR(b.position.x, 1.99788815, 1e-6);
    EXPECT_NEAR(b.position.y, 0.007639237, 1e-7);
    EXPECT_NEAR(a.previousAcceleration.x, 19.0, 1e-5);
    EXPECT_NEAR(b.previousAcceleration.y, -9.81, 1e-5);
    // After the substep the previous velocity holds the new velocity.
    EXPECT_EQ(a.previousVelocity.x, a.velocity.x);
    EXPECT_EQ(a.velocity.z, 0.0f);
}

TEST(MassSpringTest, FallingPairReachesTerminalVelocity) {
    // Equal masses at rest length fall together; each substep v = (v + g·h)·r, so the velocity
    // settles at g·h·r / (1 - r).
    MassSpringSystem system;
    system.initChain(2);
    placeAt(&system, 0, 0.2, makeVec(0, 0, 0));
    placeAt(&system, 1, 0.2, makeVec(1, 0, 0));
    const double rest = 1.0, stiffness = 50.0, damping = 0.1;
    system.linkChain(&rest, &stiffness, &damping);
    const double dt = 0.05;
    // Each 0.05 frame runs ten substeps of 0.005, so 300 frames give 3000 substeps to settle.
    for (int frame = 0; frame < 300; ++frame) system.stepChain(&dt);
    const double h = 0.005;
    const double terminal = -9.81 * h * kSpringRetention / (1.0 - kSpringRetention);
    for (const MassParticle& p : system.particles) {
        EXPECT_NEAR(p.velocity.y, terminal, 1e-3 * std::fabs(terminal));
        EXPECT_NEAR(p.velocity.x, 0.0, 1e-6);
    }
    // Equal masses fall as one, so the spacing stays at the rest length.
    EXPECT_NEAR(system.particles[1].position.x - system.particles[0].position.x, 1.0, 1e-5);
}

TEST(MassSpringTest, WithoutGravityTheCentreOfMassStaysPut) {
    MassSpringSystem system;
    system.init(2, 1);
    placeAt(&system, 0, 1.0, makeVec(0, 0, 0));
    placeAt(&system, 1, 3.0, makeVec(1.5f, 0.5f, -0.25f));
    const double rest = 1.0, stiffness = 40.0, damping = 0.2;
    system.setSpring(0, 0, 1, &rest, &stiffness, &damping);
    // Gravity lives on the spring; with it zeroed, only the spring's own pair of forces acts.
    system.springs[0].gravity = TaggedVec4{};
    auto centre = [&system](int axis) {
        const MassParticle& a = system.particles[0];
        const MassParticle& b = system.particles[1];
        auto component = [axis](const TaggedVec4& v) {
            return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
        };
        return (a.mass * component(a.position) + b.mass * component(b.position)) /
               (a.mass + b.mass);
    };
    const double before[3] = {centre(0), centre(1), centre(2)};
    const double firstX = system.particles[0].position.x;
    const double dt = 0.016;
    double moved = 0.0;
    for (int frame = 0; frame < 200; ++frame) {
        system.stepChain(&dt);
        moved = std::max(moved, std::fabs(system.particles[0].position.x - firstX));
    }
    EXPECT_GT(moved, 0.05);  // the particles did oscillate
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(centre(axis), before[axis], 1e-4);
}

TEST(MassSpringTest, ChainPassCounts) {
    struct Case {
        double dt;
        int passes;
    };
    // Passes per stepChain call in these cases: dt/0.005 rounded up (0.012 gives 3), at most 10
    // (0.5 gives 10, not 100), one for zero, none for negative or NaN.
    for (const Case c : {Case{0.05, 10}, Case{0.5, 10}, Case{0.0, 1}, Case{0.012, 3}, Case{-1.0, 0},
                         Case{NAN, 0}}) {
        MassSpringSystem stepped, reference;
        buildChain(&stepped, 6);
        buildChain(&reference, 6);
        stepped.stepChain(&c.dt);
        manualPasses(&reference, c.passes, 0.005, 5);
        EXPECT_TRUE(samePositions(stepped, reference)) << "dt " << c.dt;
    }
}

TEST(MassSpringTest, FixedStepKeepsAnAccumulator) {
    MassSpringSystem stepped, reference;
    buildChain(&stepped, 5);
    buildChain(&reference, 5);
    const double first = 0.01, second = 0.004;
    stepped.stepFixed(4, &first);
    // After 0.01 the accumulator is −0.005 and exactly two passes of 0.002 over four springs ran.
    // The next 0.004 only raises it to −0.001 with no pass, and NaN leaves it there.
    EXPECT_NEAR(stepped.accumulator, -0.005, 1e-15);
    manualPasses(&reference, 2, 0.002, 4);
    EXPECT_TRUE(samePositions(stepped, reference));
    stepped.stepFixed(4, &second);
    EXPECT_TRUE(samePositions(stepped, reference));
    const double notANumber = NAN;
    stepped.stepFixed(4, &notANumber);
    EXPECT_NEAR(stepped.accumulator, -0.001, 1e-15);
}

TEST(MassSpringTest, StepCountsNeverPassTheSprings) {
    MassSpringSystem system;
    // Linking a chain joins only the springs that exist.
    system.init(4, 2);  // fewer springs than a chain of four needs
    const double rest = 1.0, stiffness = 5.0, damping = 0.0;
    system.linkChain(&rest, &stiffness, &damping);
    // Spring 1 joins particles 1 and 2, and no third spring appears.
    EXPECT_EQ(system.springs[1].particleB, &system.particles[2]);
    const double dt = 0.5;
    system.stepChain(&dt);
    // Counts far above or below the stored springs must not reach past them; these calls must
    // simply complete.
    system.stepFixed(100000, &dt);
    system.stepFixed(-5, &dt);
    MassSpringSystem unjoined;
    unjoined.init(3, 3);
    // Springs with null particles are skipped, so particle 0 stays at the origin.
    unjoined.stepFixed(3, &dt);  // springs that join nothing do nothing
    EXPECT_EQ(unjoined.particles[0].position.x, 0.0f);
    // Out-of-range spring indices are ignored, whereas particle indices clamp.
    system.setSpring(7, 0, 1, &rest, &stiffness, &damping);  // no spring 7: ignored
    system.setSpring(-1, 0, 1, &rest, &stiffness, &damping);
    system.setRestLengthFromParticles(9);
}

TEST(MassSpringTest, ParticleIndicesClamp) {
    MassSpringSystem system;
    system.init(5, 3);
    // -3 clamps to particle 0, and 5 clamps to particle 4.
    placeAt(&system, -3, 2.0, makeVec(1, 2, 3));
    EXPECT_EQ(system.particles[0].position.y, 2.0f);
    EXPECT_EQ(system.particles[0].mass, 2.0);
    placeAt(&system, 5, 4.0, makeVec(7, 8, 9));
    EXPECT_EQ(system.particles[4].position.z, 9.0f);
    const double rest = 1.0, stiffness = 1.0, damping = 0.0;
    system.setSpring(2, -3, 5, &rest, &stiffness, &damping);
    EXPECT_EQ(system.springs[2].particleA, &system.particles[0]);
    EXPECT_EQ(system.springs[2].particleB, &system.particles[4]);
    // setSpring gives the spring a gravity of −9.81 along y.
    EXPECT_EQ(system.springs[2].gravity.y, -9.81f);
    system.setRestLengthFromParticles(2);
    // The distance from (1, 2, 3) to (7, 8, 9) is √108.
    EXPECT_NEAR(system.springs[2].restLength, std::sqrt(36.0 + 36.0 + 36.0), 1e-6);
}

TEST(MassSpringTest, ChainBecomesAPathWithDoubledEnds) {
    MassSpringSystem system;
    system.initChain(2);
    placeAt(&system, 0, 1.0, makeVec(1, 2, 3));
    placeAt(&system, 1, 1.0, makeVec(4, 5, 6));
    SplinePath path;
    path.closed = false;
    path.arcLength = 3.0;
    system.toSplinePath(&path);
    ASSERT_EQ(path.count, 6);
    ASSERT_EQ(path.points.size(), 6u);
    // Each particle's position appears three times, so 2 particles give 6 points.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(path.points[k].x, k < 3 ? 1.0f : 4.0f);
    EXPECT_EQ(path.mode, SplinePathMode::kTraced);
    // The conversion sets mode, closed and arc length whatever the path held before.
    EXPECT_TRUE(path.closed);
    EXPECT_EQ(path.arcLength, 0.0);
    EXPECT_TRUE(path.attributes.empty());
}

TEST(MassSpringTest, MovedSystemKeepsItsSpringsJoined) {
    MassSpringSystem system;
    buildChain(&system, 4);
    MassSpringSystem moved = std::move(system);
    // Springs hold particle pointers; after the move they must point into the moved system's
    // particles.
    EXPECT_EQ(moved.springs[2].particleB, &moved.particles[3]);
}

}  // namespace
