// libFuzzer target: the mass-spring state reader over arbitrary text, for systems of several
// sizes. A refused file must say why and change nothing; one read whole or in part (a file that
// ends early says where) holds finite values that write and read back unchanged.
// Seeds: tests/fixtures/sim/*.txt.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/sim/mass_spring.h"

namespace {

bool sameVector(const TaggedVec4& a, const TaggedVec4& b) {
    return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof a.z) == 0 && a.tag == b.tag;
}

bool sameParticles(const std::vector<MassParticle>& a, const std::vector<MassParticle>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i].mass, &b[i].mass, sizeof a[i].mass) != 0) return false;
        if (!sameVector(a[i].position, b[i].position) || !sameVector(a[i].spare, b[i].spare) ||
            !sameVector(a[i].acceleration, b[i].acceleration) ||
            !sameVector(a[i].velocity, b[i].velocity) ||
            !sameVector(a[i].previousVelocity, b[i].previousVelocity) ||
            !sameVector(a[i].previousAcceleration, b[i].previousAcceleration))
            return false;
    }
    return true;
}

bool finite(const TaggedVec4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Reads `text` into a system of `count` particles and checks the outcome.
void readInto(const std::string& text, std::size_t count) {
    std::vector<MassParticle> particles(count);
    for (std::size_t i = 0; i < count; ++i) {
        particles[i].mass = 0.5 + double(i);
        particles[i].position = makeVec(float(i), -1.0f, 2.0f);
        particles[i].spare.tag = 2;  // tags are not in the file and must survive a read
    }
    const std::vector<MassParticle> before = particles;
    std::istringstream in(text);
    std::string error;
    const StateFileRead read = readMassSpringState(in, &particles, &error);
    if (read == StateFileRead::Unread) {
        if (error.empty() || !sameParticles(particles, before)) __builtin_trap();
        return;
    }
    if ((read == StateFileRead::EndedEarly) == error.empty()) __builtin_trap();
    for (std::size_t i = 0; i < particles.size(); ++i) {
        const MassParticle& p = particles[i];
        if (!std::isfinite(p.mass) || !finite(p.position) || !finite(p.spare) ||
            !finite(p.acceleration) || !finite(p.velocity) || !finite(p.previousVelocity) ||
            !finite(p.previousAcceleration) || p.spare.tag != before[i].spare.tag)
            __builtin_trap();
    }
    std::stringstream file;
    writeMassSpringState(file, particles);
    std::vector<MassParticle> again(before);
    if (readMassSpringState(file, &again, &error) != StateFileRead::Whole ||
        !sameParticles(again, particles))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (std::size_t count : {0, 1, 2, 3, 9}) readInto(text, count);
    return 0;
}
