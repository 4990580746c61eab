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

bool readVector(std::istream& in, TaggedVec4* v) {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (!(in >> x >> y >> z)) return false;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
    v->x = x;
    v->y = y;
    v->z = z;  // tags are kept
    return true;
}

void writeVector(std::ostream& out, const TaggedVec4& v) {
    out << ' ' << v.x << ' ' << v.y << ' ' << v.z;
}

}  // namespace

bool readMassSpringState(std::istream& in, std::vector<MassParticle>* particles,
                         std::string* error) {
    in.imbue(std::locale::classic());
    std::vector<MassParticle> loaded = *particles;
    for (size_t i = 0; i < loaded.size(); ++i) {
        MassParticle& p = loaded[i];
        double mass = 0.0;
        const bool ok = (in >> mass) && std::isfinite(mass) && readVector(in, &p.position) &&
                        readVector(in, &p.spare) && readVector(in, &p.acceleration) &&
                        readVector(in, &p.velocity) && readVector(in, &p.previousVelocity) &&
                        readVector(in, &p.previousAcceleration);
        if (!ok) {
            if (error) {
                const bool ended = in.eof();
                *error = (ended ? "ends" : "has a malformed or out-of-range number") +
                         std::string(" in the record of particle ") + std::to_string(i) + " of " +
                         std::to_string(loaded.size());
            }
            return false;
        }
        p.mass = mass;
    }
    // Element by element: springs point into the particle array.
    std::copy(loaded.begin(), loaded.end(), particles->begin());
    return true;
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

bool MassSpringSystem::loadState(std::string path, std::string* error) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!readAssetBytes(path, &bytes, &why, kMaxStateFileBytes)) {
        if (error) *error = why;
        return false;
    }
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    if (!readMassSpringState(in, &particles, &why)) {
        if (error) *error = "\"" + path + "\": " + why;
        return false;
    }
    return true;
}
