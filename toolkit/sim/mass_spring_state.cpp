#include <algorithm>
#include <cmath>
#include <istream>
#include <limits>
#include <locale>
#include <ostream>
#include <sstream>

#include "platform/asset_files.h"
#include "toolkit/sim/mass_spring.h"

namespace {

// A state file of the largest system is well under a megabyte.
constexpr std::size_t kMaxStateFileBytes = std::size_t{16} << 20;

// One particle's record: the mass and six vectors of three numbers.
constexpr int kRecordVectors = 6;
constexpr int kRecordNumbers = 1 + 3 * kRecordVectors;

// The vectors of a record, in file order.
TaggedVec4* recordVector(MassParticle* p, int k) {
    switch (k) {
        case 0:
            return &p->position;
        case 1:
            return &p->spare;
        case 2:
            return &p->acceleration;
        case 3:
            return &p->velocity;
        case 4:
            return &p->previousVelocity;
        default:
            return &p->previousAcceleration;
    }
}

enum class NumberRead { Read, Ended, Malformed };

// Stores the next number of the file in *out when it is a finite T. A number the file stops in
// the middle of (at its end) counts as ended, and nothing is stored.
template <class T>
NumberRead readNumber(std::istream& in, T* out) {
    T value{};
    if (in >> value) {
        if (!std::isfinite(value)) return NumberRead::Malformed;
        *out = value;
        return NumberRead::Read;
    }
    return in.eof() ? NumberRead::Ended : NumberRead::Malformed;
}

// Reads one record into *p, field by field (tags are kept). *taken counts the numbers stored.
NumberRead readRecord(std::istream& in, MassParticle* p, int* taken) {
    NumberRead read = readNumber(in, &p->mass);
    if (read != NumberRead::Read) return read;
    ++*taken;
    for (int k = 0; k < kRecordVectors; ++k) {
        TaggedVec4* v = recordVector(p, k);
        for (float* f : {&v->x, &v->y, &v->z}) {
            read = readNumber(in, f);
            if (read != NumberRead::Read) return read;
            ++*taken;
        }
    }
    return NumberRead::Read;
}

void writeVector(std::ostream& out, const TaggedVec4& v) {
    out << ' ' << v.x << ' ' << v.y << ' ' << v.z;
}

}  // namespace

StateFileRead readMassSpringState(std::istream& in, std::vector<MassParticle>* particles,
                                  std::string* error) {
    in.imbue(std::locale::classic());
    std::vector<MassParticle> loaded = *particles;
    const std::string of = " of " + std::to_string(loaded.size());
    StateFileRead result = StateFileRead::Whole;
    for (size_t i = 0; i < loaded.size() && result == StateFileRead::Whole; ++i) {
        int taken = 0;
        const NumberRead read = readRecord(in, &loaded[i], &taken);
        if (read == NumberRead::Malformed) {
            if (error) {
                *error = "has a malformed or out-of-range number in the record of particle " +
                         std::to_string(i) + of;
            }
            return StateFileRead::Unread;
        }
        if (read == NumberRead::Ended) {
            if (error) {
                *error = "ends " + std::string(taken == 0 ? "before" : "in") +
                         " the record of particle " + std::to_string(i) + of;
                if (taken > 0) {
                    *error += ", after " + std::to_string(taken) + " of its " +
                              std::to_string(kRecordNumbers) + " numbers";
                }
            }
            result = StateFileRead::EndedEarly;
        }
    }
    // Element by element: springs point into the particle array.
    std::copy(loaded.begin(), loaded.end(), particles->begin());
    return result;
}

void writeMassSpringState(std::ostream& out, const std::vector<MassParticle>& particles) {
    const std::locale previousLocale = out.imbue(std::locale::classic());
    const std::streamsize previousPrecision = out.precision();
    for (const MassParticle& p : particles) {
        out.precision(std::numeric_limits<double>::max_digits10);
        out << p.mass;
        out.precision(std::numeric_limits<float>::max_digits10);
        writeVector(out, p.position);
        writeVector(out, p.spare);
        writeVector(out, p.acceleration);
        writeVector(out, p.velocity);
        writeVector(out, p.previousVelocity);
        writeVector(out, p.previousAcceleration);
        out << '\n';
    }
    out.precision(previousPrecision);
    out.imbue(previousLocale);
}

StateFileRead MassSpringSystem::loadState(std::string path, std::string* error) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!readAssetBytes(path, &bytes, &why, kMaxStateFileBytes)) {
        if (error) *error = why;
        return StateFileRead::Unread;
    }
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    const StateFileRead read = readMassSpringState(in, &particles, &why);
    if (read != StateFileRead::Whole && error) *error = "\"" + path + "\": " + why;
    return read;
}
