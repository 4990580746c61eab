/*
 * Steps particles joined by springs. Each Spring::step computes one scalar force along the
 * unnormalised offset between its two particles, adds gravity, and advances both ends through
 * advance, so a particle shared by two springs moves once per spring in a pass. MassSpringSystem
 * owns the particle and spring vectors, and springs hold raw pointers into the particle vector, so
 * springs are joined only after init has filled it. stepChain and stepFixed run passes over the
 * leading springs in index order. layChainAlong and toSplinePath turn a chain to and from a line
 * of positions.
 */
#include "toolkit/sim/mass_spring.h"

#include <algorithm>
#include <cmath>

namespace {

// Floor for the mass used to divide: a mass of 0 or less acts as 0.001, which gives an inverse
// mass of 1000 instead of a division by zero or a negative inverse.
constexpr double kMinimumMass = 0.001;
// Lower bound on the chain's substep, so a zero or negative substep still yields a finite pass
// count in stepChain.
constexpr double kMinimumChainSubstep = 0.002;
constexpr int kMaxChainPasses = 10;
// Length of each of the two passes that stepFixed runs per tick, independent of the system's own
// substep.
constexpr double kFixedSubstep = 0.002;

// Products are formed in double and rounded once here into the float fields of TaggedVec4.
TaggedVec4 fromDoubles(double x, double y, double z) {
    return makeVec(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

double length(double x, double y, double z) {
    return std::sqrt(x * x + y * y + z * z);
}

// Adams-Bashforth update of one particle under `force`, h seconds.
void advance(MassParticle* p, const TaggedVec4& force, double h, double retention) {
    const double inverseMass = 1.0 / (p->mass > kMinimumMass ? p->mass : kMinimumMass);
    const TaggedVec4 acc =
        fromDoubles(force.x * inverseMass, force.y * inverseMass, force.z * inverseMass);
    const TaggedVec4& pa = p->previousAcceleration;
    // Two-step Adams-Bashforth rule: v += (3·a − a_prev)·h/2. With a = 2, a_prev = 0 and h =
    // 0.002, the velocity gains 0.006.
    TaggedVec4 v = fromDoubles(p->velocity.x + (3.0 * acc.x - pa.x) * h * 0.5,
                               p->velocity.y + (3.0 * acc.y - pa.y) * h * 0.5,
                               p->velocity.z + (3.0 * acc.z - pa.z) * h * 0.5);
    // The acceleration is stored before damping, so the next substep extrapolates from this
    // undamped value.
    p->previousAcceleration = acc;
    // Retention is applied after the velocity update and before the position update, so the
    // position step already uses the damped velocity; 0.988 removes 1.2% of the speed per substep.
    v = fromDoubles(v.x * retention, v.y * retention, v.z * retention);
    p->velocity = v;
    const TaggedVec4& pv = p->previousVelocity;
    // Same rule for the position, using the damped velocity and the previous substep's velocity.
    p->position = fromDoubles(p->position.x + (3.0 * v.x - pv.x) * h * 0.5,
                              p->position.y + (3.0 * v.y - pv.y) * h * 0.5,
                              p->position.z + (3.0 * v.z - pv.z) * h * 0.5);
    p->previousVelocity = v;
}

}  // namespace

void MassParticle::set(const TaggedVec4* velocity, const TaggedVec4* position,
                       const TaggedVec4* acceleration, const double* mass) {
    this->velocity = *velocity;
    this->position = *position;
    this->acceleration = *acceleration;
    this->mass = *mass;
    // Starting the history equal to the current values makes the first step a plain Euler step,
    // since (3a − a)·h/2 = a·h.
    previousAcceleration = *acceleration;
    previousVelocity = *velocity;
}

void Spring::set(const double* restLength, const double* stiffness, const double* damping) {
    this->restLength = *restLength;
    this->stiffness = *stiffness;
    this->damping = *damping;
    // This overwrites any gravity chosen earlier, so gravity set by layChainAlong is lost if the
    // spring is set again afterwards.
    gravity = kSpringGravity;
    retention = kSpringRetention;
}

void Spring::step(const double* h) {
    // Springs left unjoined by init do nothing here.
    if (particleA == nullptr || particleB == nullptr) return;
    MassParticle& a = *particleA;
    MassParticle& b = *particleB;
    const double stretch =
        length(double(b.position.x) - a.position.x, double(b.position.y) - a.position.y,
               double(b.position.z) - a.position.z);
    const double speed =
        length(double(b.velocity.x) - a.velocity.x, double(b.velocity.y) - a.velocity.y,
               double(b.velocity.z) - a.velocity.z);
    // Positive when the spring is stretched past restLength. Damping subtracts the magnitude of
    // the relative velocity whatever its direction. For example, rest 1, length 1.5, stiffness 10
    // and no damping give f = 5.
    const double f = -(restLength - stretch) * stiffness - speed * damping;

    const double weight = static_cast<float>(b.mass);
    const TaggedVec4 g = fromDoubles(gravity.x * weight, gravity.y * weight, gravity.z * weight);
    const TaggedVec4 d =
        fromDoubles(double(a.position.x) - b.position.x, double(a.position.y) - b.position.y,
                    double(a.position.z) - b.position.z);
    // d points from B to A, so a positive f pulls A toward B and B toward A by equal amounts.
    // Because d is not normalised, the pull also grows with the current length.
    const TaggedVec4 forceA = fromDoubles(g.x - f * d.x, g.y - f * d.y, g.z - f * d.z);
    const TaggedVec4 forceB = fromDoubles(g.x + f * d.x, g.y + f * d.y, g.z + f * d.z);
    // A moves before B, but both forces were computed from the state before either end moved.
    advance(&a, forceA, *h, retention);
    advance(&b, forceB, *h, retention);
}

void MassSpringSystem::init(int particleCount, int springCount) {
    // Counts are clamped, so init(0, 0) yields 2 particles and 1 spring.
    const int particles = std::clamp(particleCount, 2, kMaxParticles);
    const int springs = std::clamp(springCount, 1, kMaxSprings);
    this->particles.assign(static_cast<size_t>(particles), MassParticle{});
    this->springs.assign(static_cast<size_t>(springs), Spring{});
    this->particleCount = particles;
    // This keeps the unclamped request, while springs.size() holds the clamped count.
    this->springCount = springCount;
    substep = 0.002;
    accumulator = 0.0;
    tick = 0.015;
}

void MassSpringSystem::initChain(int particleCount) {
    const int n = std::clamp(particleCount, 2, kMaxParticles);
    // One spring fewer than particles, joined as spring i to particles i and i + 1 once linkChain
    // runs; init's substep is then replaced by 0.005.
    init(n, n - 1);
    substep = 0.005;
}

void MassSpringSystem::placeParticle(int index, const double* mass, const TaggedVec4* position) {
    if (particles.empty()) return;
    const int i = std::clamp(index, 0, static_cast<int>(particles.size()) - 1);
    const TaggedVec4 zero;
    // Zero velocity and acceleration also zero the Adams-Bashforth history through set.
    particles[i].set(&zero, position, &zero, mass);
}

void MassSpringSystem::linkChain(const double* restLength, const double* stiffness,
                                 const double* damping) {
    // initChain(5) gives 5 particles and 4 springs, so 4 links; with fewer springs, only that many
    // are linked.
    const int links =
        std::min(static_cast<int>(particles.size()) - 1, static_cast<int>(springs.size()));
    for (int i = 0; i < links; ++i) {
        springs[i].set(restLength, stiffness, damping);
        springs[i].particleA = &particles[i];
        springs[i].particleB = &particles[i + 1];
    }
}

void MassSpringSystem::setSpring(int i, int a, int b, const double* restLength,
                                 const double* stiffness, const double* damping) {
    if (i < 0 || i >= static_cast<int>(springs.size()) || particles.empty()) return;
    const int last = static_cast<int>(particles.size()) - 1;
    springs[i].set(restLength, stiffness, damping);
    // Out-of-range indices join the first or last particle, and a equal to b gives a spring of
    // zero length.
    springs[i].particleA = &particles[std::clamp(a, 0, last)];
    springs[i].particleB = &particles[std::clamp(b, 0, last)];
}

void MassSpringSystem::setRestLengthFromParticles(int i) {
    if (i < 0 || i >= static_cast<int>(springs.size())) return;
    Spring& s = springs[i];
    if (s.particleA == nullptr || s.particleB == nullptr) return;
    const TaggedVec4& pa = s.particleA->position;
    const TaggedVec4& pb = s.particleB->position;
    // Computed in double from the float positions, so a chain measured here starts with no stretch
    // force.
    s.restLength = length(double(pb.x) - pa.x, double(pb.y) - pa.y, double(pb.z) - pa.z);
}

void MassSpringSystem::stepSprings(int count, double h) {
    const int n = std::min(count, static_cast<int>(springs.size()));
    for (int i = 0; i < n; ++i) springs[i].step(&h);
}

void MassSpringSystem::stepChain(const double* dt) {
    // Example: substep 0.005 and dt 0.016 give 0.016/0.005 + 1 = 4.2, so 4 passes. A dt of 0 still
    // runs one pass, and a dt of 1 s is capped at 10 passes.
    const double h = substep > kMinimumChainSubstep ? substep : kMinimumChainSubstep;
    const double passesExact = *dt / h + 1.0;
    // Written so that NaN runs no pass.
    if (!(passesExact >= 1.0)) return;
    const int passes = static_cast<int>(std::min(passesExact, double(kMaxChainPasses)));
    // Only the first particleCount − 1 springs, the chain's links, are stepped.
    for (int pass = 0; pass < passes; ++pass) stepSprings(particleCount - 1, h);
}

void MassSpringSystem::stepFixed(int springCount, const double* dt) {
    if (!std::isfinite(*dt)) return;
    // Trace with tick 0.015: dt 0.016 takes the accumulator from 0 to 0.016, it is stepped, and
    // 0.001 is left. Then dt 0.010 gives 0.011, it is stepped, and −0.004 is left. Then dt 0.002
    // gives −0.002, and nothing runs.
    accumulator += *dt;
    if (accumulator <= 0.0) return;
    accumulator -= tick;
    stepSprings(springCount, kFixedSubstep);
    stepSprings(springCount, kFixedSubstep);
}

void MassSpringSystem::toSplinePath(SplinePath* out) const {
    out->clear();
    out->mode = SplinePathMode::kTraced;
    out->closed = true;
    if (particles.empty()) return;
    const int n = std::min(particleCount, static_cast<int>(particles.size()));
    out->points.reserve(static_cast<size_t>(n) + 4);
    // The end positions are repeated twice on each side; 3 particles give a path of 7 points.
    out->points.push_back(particles.front().position);
    out->points.push_back(particles.front().position);
    for (int i = 0; i < n; ++i) out->points.push_back(particles[i].position);
    out->points.push_back(particles[n - 1].position);
    out->points.push_back(particles[n - 1].position);
    out->count = static_cast<int32_t>(out->points.size());
}

void layChainAlong(MassSpringSystem* chain, const double& mass, const TaggedVec4& start,
                   const TaggedVec4& end, double step, const TaggedVec4& gravity) {
    // Gravity is set before the particles are placed and is kept only if the springs are not set
    // again later.
    for (Spring& spring : chain->springs) spring.gravity = gravity;
    const TaggedVec4 span = end - start;
    for (int i = 0; i < chain->particleCount; ++i) {
        // With step = 1/(particleCount − 1), the last particle lands exactly on end; a larger step
        // overshoots along the same line.
        const TaggedVec4 p = start + span * static_cast<float>(step * i);
        chain->placeParticle(i, &mass, &p);
    }
    // Rest lengths come from the laid positions, so at first only gravity acts on the chain.
    for (int j = 0; j + 1 < chain->particleCount; ++j) chain->setRestLengthFromParticles(j);
}
