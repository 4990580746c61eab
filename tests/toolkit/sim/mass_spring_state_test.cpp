/*
 * Tests the text state file of a mass-spring system. Each particle is a record of 19 numbers: its
 * mass, then x, y, z of position, spare, acceleration, velocity, previous velocity and previous
 * acceleration, with no tags. Writing and reading must use the classic locale whatever the global
 * one is. Reading reports Whole, EndedEarly or Unread. Malformed text changes no particle, a short
 * file fills exactly the fields its numbers reach, and extra numbers are ignored. The loader tests
 * go through a temporary asset root and expect errors that quote the file name.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/asset_files.h"
#include "tests/support/temp_asset_root.h"
#include "toolkit/sim/mass_spring.h"

namespace {

// A decimal comma, as some user locales have.
struct CommaPunct : std::numpunct<char> {
    // Decimal comma with dot grouping every three digits, so 1.5 prints as 1,5.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

class CommaLocale {
  public:
    // std::locale::global returns the locale it replaces. The constructor keeps that locale and
    // the destructor puts it back, so the comma locale lasts exactly as long as this object. The
    // new facet is owned by the locale.
    CommaLocale()
        : previous_(std::locale::global(std::locale(std::locale::classic(), new CommaPunct))) {}
    ~CommaLocale() { std::locale::global(previous_); }

  private:
    std::locale previous_;
};

// Sizes the system to n particles and one spring. It then fills every field with values of mixed
// sign, spanning many orders of magnitude and none of them zero, so a misplaced or dropped field
// shows.
void fillVaried(MassSpringSystem* system, int n) {
    system->init(n, 1);
    for (int i = 0; i < n; ++i) {
        MassParticle& p = system->particles[i];
        p.mass = 0.1 + i / 7.0;
        auto v = [i](float k) { return makeVec(k * i + 0.1f, -k / (i + 3.0f), 1e-7f * k); };
        p.position = v(1.0f);
        p.spare = v(2.5f);
        p.acceleration = v(-9.81f);
        p.velocity = v(0.333f);
        p.previousVelocity = v(1e6f);
        p.previousAcceleration = v(-1e-3f);
    }
}

void expectSameState(const std::vector<MassParticle>& a, const std::vector<MassParticle>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].mass, b[i].mass) << i;
        // Member pointers walk all six vectors, comparing tags as well as components with exact
        // equality.
        constexpr TaggedVec4 MassParticle::*kVectors[] = {&MassParticle::velocity,
                                                          &MassParticle::position,
                                                          &MassParticle::acceleration,
                                                          &MassParticle::spare,
                                                          &MassParticle::previousAcceleration,
                                                          &MassParticle::previousVelocity};
        for (int k = 0; k < 6; ++k) {
            const TaggedVec4& va = a[i].*kVectors[k];
            const TaggedVec4& vb = b[i].*kVectors[k];
            EXPECT_EQ(va.x, vb.x) << i << " " << k;
            EXPECT_EQ(va.y, vb.y) << i << " " << k;
            EXPECT_EQ(va.z, vb.z) << i << " " << k;
            EXPECT_EQ(va.tag, vb.tag) << i << " " << k;
        }
    }
}

std::string wellFormed(int particles) {
    MassSpringSystem system;
    fillVaried(&system, particles);
    std::ostringstream out;
    writeMassSpringState(out, system.particles);
    return out.str();
}

TEST(MassSpringStateTest, RoundTripKeepsEveryValueAndTag) {
    MassSpringSystem source, target;
    fillVaried(&source, 9);
    target.init(9, 1);
    // Tags of 2 on the target show that reading leaves tags alone. They are reset to 1, the tag
    // the source has, before the full comparison.
    for (MassParticle& p : target.particles) p.spare.tag = 2;
    std::stringstream file;
    writeMassSpringState(file, source.particles);
    std::string error;
    ASSERT_EQ(readMassSpringState(file, &target.particles, &error), StateFileRead::Whole) << error;
    for (MassParticle& p : target.particles) {
        EXPECT_EQ(p.spare.tag, 2);  // tags are not part of the file
        p.spare.tag = 1;
    }
    expectSameState(target.particles, source.particles);
}

TEST(MassSpringStateTest, ReadsAndWritesInTheClassicLocaleWhateverTheUsers) {
    const CommaLocale comma;
    std::ostringstream probe;
    probe << 1.5;
    // The probe shows that the global locale reaches new streams, so the reader and writer have to
    // set the classic one themselves.
    ASSERT_EQ(probe.str(), "1,5");  // the comma locale is in force for new streams
    MassSpringSystem source, target;
    fillVaried(&source, 3);
    target.init(3, 1);
    std::ostringstream out;
    writeMassSpringState(out, source.particles);
    EXPECT_EQ(out.str().find(','), std::string::npos);
    std::istringstream in(out.str());
    std::string error;
    ASSERT_EQ(readMassSpringState(in, &target.particles, &error), StateFileRead::Whole) << error;
    expectSameState(target.particles, source.particles);
    // A dot-decimal record of 19 numbers must parse under the comma locale as well.
    std::istringstream plain("2.5 1.25 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
    std::vector<MassParticle> one(1);
    ASSERT_EQ(readMassSpringState(plain, &one, &error), StateFileRead::Whole) << error;
    EXPECT_EQ(one[0].mass, 2.5);
    EXPECT_EQ(one[0].position.x, 1.25f);
}

TEST(MassSpringStateTest, MalformedFilesAreRefusedAndChangeNothing) {
    const std::string good = wellFormed(2);
    // The text up to and including the first newline. The cases that append to it fail in the
    // second particle, showing that a later error still leaves the first particle unchanged.
    const std::string firstRecord = good.substr(0, good.find('\n') + 1);
    struct Case {
        const char* what;
        std::string text;
    };
    // A word among numbers, a comma decimal, NaN, infinity, a float component beyond float range,
    // a mass beyond double range, and raw bytes.
    const Case cases[] = {
        {"a word", "1 2 3 four 5"},
        {"decimal comma", "1,5 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19"},
        {"not a number", firstRecord + "nan 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
        {"infinite", firstRecord + "1 inf 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
        {"beyond float", firstRecord + "1 1e50 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
        {"beyond double", "1e999 " + good},
        {"binary", std::string("\x00\xff\x13\x37", 4)},
    };
    for (const Case& c : cases) {
        MassSpringSystem system;
        fillVaried(&system, 2);
        const std::vector<MassParticle> before = system.particles;
        std::istringstream in(c.text);
        std::string error;
        EXPECT_EQ(readMassSpringState(in, &system.particles, &error), StateFileRead::Unread)
            << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // Every case must give Unread with a message and leave the particles as they were.
        expectSameState(system.particles, before);
    }
}

// The numbers of a particle's record in file order.
std::vector<double> recordNumbers(const MassParticle& p) {
    // Float components are widened to double, so a record compares as one vector of 19 numbers.
    std::vector<double> numbers{p.mass};
    for (const TaggedVec4* v : {&p.position, &p.spare, &p.acceleration, &p.velocity,
                                &p.previousVelocity, &p.previousAcceleration})
        numbers.insert(numbers.end(), {v->x, v->y, v->z});
    return numbers;
}

// A file that ends early fills the fields its numbers reach, in file order, across particles and
// within the record it ends in; every field after that keeps its value. The written values are
// all nonzero and the particles start from zero vectors and mass 1, so each field shows which.
TEST(MassSpringStateTest, AShortFileFillsTheFieldsItsNumbersReach) {
    constexpr int kParticles = 3, kNumbers = 19;
    MassSpringSystem source;
    fillVaried(&source, kParticles);
    const std::string text = wellFormed(kParticles);
    // The text up to the end of its n-th number (0: none).
    auto firstNumbers = [&](int n) {
        std::istringstream in(text);
        std::string token;
        for (int k = 0; k < n; ++k) in >> token;
        // Cuts the text right after the n-th whitespace-separated token; n = 0 gives the empty
        // text. Once the stream has reached the end, the whole text is taken.
        return text.substr(0, in.eof() ? text.size() : static_cast<size_t>(in.tellg()));
    };
    struct Case {
        const char* what;
        std::string text;
        int numbers;  // numbers the file holds whole
    };
    const std::string sixNumbers = firstNumbers(6);
    // The first minus sign after the sixth number; the text cut just after it ends in a bare sign.
    const size_t sign = text.find('-', sixNumbers.size());
    ASSERT_NE(sign, std::string::npos);
    // For the bare-sign case the count is the separators before the sign, because one space or
    // newline follows each written number.
    const Case cases[] = {
        {"empty", "", 0},
        {"spaces only", "  \n\t ", 0},
        {"the mass of the first particle", firstNumbers(1), 1},
        {"all but the last number of a record", firstNumbers(kNumbers - 1), kNumbers - 1},
        {"one record of three", firstNumbers(kNumbers), kNumbers},
        {"a record and a number", firstNumbers(kNumbers + 1), kNumbers + 1},
        {"two records of three", firstNumbers(2 * kNumbers), 2 * kNumbers},
        {"a sign with no digits after it", text.substr(0, sign + 1),
         static_cast<int>(std::count_if(text.begin(), text.begin() + static_cast<long>(sign),
                                        [](char c) { return c == ' ' || c == '\n'; }))},
        {"all of it", text, kParticles * kNumbers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MassParticle> particles(kParticles);
        // Default particles have mass 1 and zero vectors, the values that unreached fields must
        // keep.
        const std::vector<double> fresh = recordNumbers(particles[0]);
        std::istringstream in(c.text);
        std::string error;
        const StateFileRead read = readMassSpringState(in, &particles, &error);
        if (c.numbers == kParticles * kNumbers) {
            EXPECT_EQ(read, StateFileRead::Whole);
            EXPECT_TRUE(error.empty()) << error;
        } else {
            EXPECT_EQ(read, StateFileRead::EndedEarly);
            // The particle number is the zero-based record the file ended in: 20 numbers name
            // particle 1 of 3, and 18 name particle 0.
            EXPECT_NE(error.find("particle " + std::to_string(c.numbers / kNumbers) + " of 3"),
                      std::string::npos)
                << error;
        }
        for (int i = 0; i < kParticles; ++i) {
            const std::vector<double> written = recordNumbers(source.particles[i]);
            const std::vector<double> got = recordNumbers(particles[i]);
            for (int j = 0; j < kNumbers; ++j) {
                // Field j of particle i is number i·19 + j of the file.
                const bool reached = i * kNumbers + j < c.numbers;
                EXPECT_EQ(got[j], reached ? written[j] : fresh[j]) << i << " " << j;
            }
            EXPECT_EQ(particles[i].spare.tag, 1);
        }
    }
}

// The state file kept in the fixtures (also the fuzzer's seed) reads back the values it was
// written from.
TEST(MassSpringStateTest, FixtureFileReadsAsWritten) {
    std::ifstream file(std::string(MORVALENT_TEST_FIXTURES) + "/sim/two_particles.txt");
    ASSERT_TRUE(file);
    MassSpringSystem expected, system;
    fillVaried(&expected, 2);
    system.init(2, 1);
    std::string error;
    ASSERT_EQ(readMassSpringState(file, &system.particles, &error), StateFileRead::Whole) << error;
    expectSameState(system.particles, expected.particles);
    std::ostringstream rewritten;
    writeMassSpringState(rewritten, expected.particles);
    // Reading to the end left the stream in an end-of-file state. Clearing it lets seekg rewind
    // for the byte comparison.
    file.clear();
    file.seekg(0);
    // Rewriting the same values must reproduce the fixture byte for byte, which pins the written
    // format itself.
    EXPECT_EQ(rewritten.str(), std::string(std::istreambuf_iterator<char>(file), {}));
}

TEST(MassSpringStateTest, ExtraNumbersAfterTheLastParticleAreIgnored) {
    MassSpringSystem system;
    system.init(2, 1);
    // A three-particle file read into two particles.
    std::istringstream in(wellFormed(3));
    std::string error;
    EXPECT_EQ(readMassSpringState(in, &system.particles, &error), StateFileRead::Whole) << error;
}

class LoadStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // r1 has a word after four numbers. r2 is only the first line of a two-particle file and
        // is loaded into four particles.
        assets_.writeText("textures/state.txt", wellFormed(4));
        assets_.writeText("textures/r1.txt", "0.1 0 0 0 oops");
        const std::string two = wellFormed(2);
        assets_.writeText("textures/r2.txt", two.substr(0, two.find('\n') + 1));
    }
    TempAssetRoot assets_;
};

TEST_F(LoadStateTest, LoadsThroughTheAssetPath) {
    MassSpringSystem expected, system;
    fillVaried(&expected, 4);
    system.init(4, 1);
    std::string error;
    // The doubled slash is passed as given and still resolves under the asset root.
    ASSERT_EQ(system.loadState("textures//state.txt", &error), StateFileRead::Whole) << error;
    expectSameState(system.particles, expected.particles);
}

TEST_F(LoadStateTest, AShortFileFillsWhatItReachesAndSaysWhere) {
    MassSpringSystem expected, system;
    fillVaried(&expected, 2);
    fillVaried(&system, 4);
    const std::vector<MassParticle> before = system.particles;
    std::string error;
    EXPECT_EQ(system.loadState("textures//r2.txt", &error), StateFileRead::EndedEarly);
    // The message quotes the name as given and names the zero-based particle whose record is
    // missing.
    EXPECT_EQ(error, "\"textures//r2.txt\": ends before the record of particle 1 of 4");
    // Particle 0 took the one record; particles 1 to 3 keep their old values.
    expectSameState({system.particles[0]}, {expected.particles[0]});
    expectSameState({system.particles.begin() + 1, system.particles.end()},
                    {before.begin() + 1, before.end()});
}

TEST_F(LoadStateTest, FailuresNameTheFileAndChangeNothing) {
    for (const char* name : {"textures//missing.txt", "textures/r1.txt"}) {
        MassSpringSystem system;
        fillVaried(&system, 4);
        const std::vector<MassParticle> before = system.particles;
        std::string error;
        // A missing file and a malformed one both give Unread, an error containing the name, and
        // no change.
        EXPECT_EQ(system.loadState(name, &error), StateFileRead::Unread);
        EXPECT_NE(error.find(name), std::string::npos) << error;
        expectSameState(system.particles, before);
    }
}

}  // namespace
