#pragma once
// Particles joined by springs, stepped spring by spring with a two-step Adams-Bashforth rule:
// ropes, chains and cloth sheets. State files preload particles from text.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "math/tagged_vec4.h"
#include "toolkit/paths/spline_path.h"

struct MassParticle {
    TaggedVec4 velocity;              // units per second
    TaggedVec4 position;              // scene units
    TaggedVec4 acceleration;          // units per second²
    TaggedVec4 spare;                 // carried by state files; cloth drawing keeps a normal here
    TaggedVec4 previousAcceleration;  // acceleration of the previous substep
    TaggedVec4 previousVelocity;      // velocity of the previous substep
    double mass = 1.0;                // kg; masses at or below 0.001 act as 0.001

    // Stores the vectors and the mass; the previous acceleration and velocity start equal to
    // the given ones.
    void set(const TaggedVec4* velocity, const TaggedVec4* position, const TaggedVec4* acceleration,
             const double* mass);
};

constexpr double kSpringRetention = 0.988;  // velocity kept per substep
constexpr TaggedVec4 kSpringGravity{1, 0.0f, -9.81f, 0.0f};

struct Spring {
    double stiffness = 0.0;             // force per unit of stretch
    double damping = 0.0;               // force per unit of relative speed
    double restLength = 0.0;            // scene units
    MassParticle* particleA = nullptr;  // both null until the spring is joined
    MassParticle* particleB = nullptr;
    TaggedVec4 gravity;  // acceleration; {1, 0, 0, 0} until set
    double retention = kSpringRetention;

    // Stores the three values; gravity becomes (0, -9.81, 0) and retention 0.988.
    void set(const double* restLength, const double* stiffness, const double* damping);
    // One substep of h seconds of both end particles (A, then B). The spring force is the scalar
    // (L - rest)·stiffness - |relative velocity|·damping times the unnormalised A-B offset; both
    // ends feel gravity times B's mass. A spring that joins nothing does nothing.
    void step(const double* h);
};

// What a state file gave the particles it was read into.
enum class StateFileRead {
    Whole,       // a full record for every particle
    EndedEarly,  // the numbers ran out: the values they reach are stored, the rest kept
    Unread,      // missing, unreadable, or a malformed or out-of-range number: nothing changed
};

class MassSpringSystem {
  public:
    // Requests beyond these are clamped (the scenes use at most 1156 particles, 2312 springs).
    static constexpr int kMaxParticles = 1 << 20;
    static constexpr int kMaxSprings = 1 << 21;

    MassSpringSystem() = default;
    // Springs point into the particle array: a system moves but is never copied.
    MassSpringSystem(const MassSpringSystem&) = delete;
    MassSpringSystem& operator=(const MassSpringSystem&) = delete;
    MassSpringSystem(MassSpringSystem&&) = default;
    MassSpringSystem& operator=(MassSpringSystem&&) = default;

    // max(2, particleCount) new particles and max(1, springCount) new springs (joining nothing);
    // substep 0.002 s, tick 0.015 s, accumulator 0. springCount records the request.
    void init(int particleCount, int springCount);
    // A chain of max(2, particleCount) particles and one spring less; substep 0.005 s.
    void initChain(int particleCount);

    // Particle index clamped to the particles; velocity and acceleration reset.
    void placeParticle(int index, const double* mass, const TaggedVec4* position);
    // Spring i joins particle i and i + 1, for every spring of the chain that exists.
    void linkChain(const double* restLength, const double* stiffness, const double* damping);
    // Spring i (ignored when it does not exist) joins particles a and b, both clamped.
    void setSpring(int i, int a, int b, const double* restLength, const double* stiffness,
                   const double* damping);
    // Spring i's rest length := the current distance of its particles.
    void setRestLengthFromParticles(int i);

    // min(int(dt / h + 1), 10) passes of h = max(substep, 0.002) over the chain's springs.
    void stepChain(const double* dt);
    // Adds dt to the accumulator; when it is above 0, takes one tick off it and runs two passes
    // of 0.002 s over the first springCount springs (at most one tick per call). A non-finite
    // dt is ignored.
    void stepFixed(int springCount, const double* dt);

    // Reads particle states from the asset at `path` (see readMassSpringState). A missing or
    // unreadable file changes nothing (Unread); *error (when given) names the file and, for
    // anything but Whole, what was wrong.
    StateFileRead loadState(std::string path, std::string* error = nullptr);

    // *out becomes an open-ended copy of the chain: mode kTraced, closed, the first position
    // twice more, every position, and the last twice more (particleCount + 4 points).
    void toSplinePath(SplinePath* out) const;

    std::vector<Spring> springs;
    std::vector<MassParticle> particles;
    int32_t particleCount = 0;
    int32_t springCount = 0;   // as requested by init
    double substep = 0.002;    // seconds
    double tick = 0.015;       // seconds, the fixed step of stepFixed
    double accumulator = 0.0;  // seconds not yet simulated by stepFixed

  private:
    void stepSprings(int count, double h);
};

// Lays a chain (its springs already joined) out at rest along a line: particle i, of `mass`, at
// start + (end − start)·(step·i), every spring pulled by `gravity` and its rest length the
// distance its particles now have.
void layChainAlong(MassSpringSystem* chain, const double& mass, const TaggedVec4& start,
                   const TaggedVec4& end, double step, const TaggedVec4& gravity);

// State files: whitespace-separated decimal numbers, per particle in index order: mass, then
// position, spare, acceleration, velocity, previous velocity and previous acceleration (three
// numbers each). Read in the classic locale; extra numbers after the last particle are
// ignored. Each number goes into its field as it is read, so a file that ends early fills the
// particles (and the fields of a cut record) its numbers reach and the others keep their values
// (EndedEarly, with *error saying where it ended). A malformed or non-finite number changes
// nothing (Unread, with *error saying where).
StateFileRead readMassSpringState(std::istream& in, std::vector<MassParticle>* particles,
                                  std::string* error);
// Writes the particles in the same format, with enough digits to read back the same values.
void writeMassSpringState(std::ostream& out, const std::vector<MassParticle>& particles);
