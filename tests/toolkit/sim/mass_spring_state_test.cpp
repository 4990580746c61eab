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
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

class CommaLocale {
  public:
    CommaLocale()
        : previous_(std::locale::global(std::locale(std::locale::classic(), new CommaPunct))) {}
    ~CommaLocale() { std::locale::global(previous_); }

  private:
    std::locale previous_;
};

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
    for (MassParticle& p : target.particles) p.spare.tag = 2;
    std::stringstream file;
    writeMassSpringState(file, source.particles);
    std::string error;
    ASSERT_TRUE(readMassSpringState(file, &target.particles, &error)) << error;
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
    ASSERT_EQ(probe.str(), "1,5");  // the comma locale is in force for new streams
    MassSpringSystem source, target;
    fillVaried(&source, 3);
    target.init(3, 1);
    std::ostringstream out;
    writeMassSpringState(out, source.particles);
    EXPECT_EQ(out.str().find(','), std::string::npos);
    std::istringstream in(out.str());
    std::string error;
    ASSERT_TRUE(readMassSpringState(in, &target.particles, &error)) << error;
    expectSameState(target.particles, source.particles);
    std::istringstream plain("2.5 1.25 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
    std::vector<MassParticle> one(1);
    ASSERT_TRUE(readMassSpringState(plain, &one, &error)) << error;
    EXPECT_EQ(one[0].mass, 2.5);
    EXPECT_EQ(one[0].position.x, 1.25f);
}

TEST(MassSpringStateTest, MalformedFilesAreRefusedAndChangeNothing) {
    const std::string good = wellFormed(2);
    const std::string firstRecord = good.substr(0, good.find('\n') + 1);
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"spaces only", "  \n\t "},
        {"one record of two", firstRecord},
        {"cut mid-record", good.substr(0, good.rfind(' ', good.rfind(' ') - 1))},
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
        EXPECT_FALSE(readMassSpringState(in, &system.particles, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        expectSameState(system.particles, before);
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
    ASSERT_TRUE(readMassSpringState(file, &system.particles, &error)) << error;
    expectSameState(system.particles, expected.particles);
    std::ostringstream rewritten;
    writeMassSpringState(rewritten, expected.particles);
    file.clear();
    file.seekg(0);
    EXPECT_EQ(rewritten.str(), std::string(std::istreambuf_iterator<char>(file), {}));
}

TEST(MassSpringStateTest, ExtraNumbersAfterTheLastParticleAreIgnored) {
    MassSpringSystem system;
    system.init(2, 1);
    std::istringstream in(wellFormed(3));
    std::string error;
    EXPECT_TRUE(readMassSpringState(in, &system.particles, &error)) << error;
}

class LoadStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        assets_.writeText("textures/state.txt", wellFormed(4));
        assets_.writeText("textures/r1.txt", "0.1 0 0 0 oops");
    }
    TempAssetRoot assets_;
};

TEST_F(LoadStateTest, LoadsThroughTheAssetPath) {
    MassSpringSystem expected, system;
    fillVaried(&expected, 4);
    system.init(4, 1);
    std::string error;
    ASSERT_TRUE(system.loadState("textures//state.txt", &error)) << error;
    expectSameState(system.particles, expected.particles);
}

TEST_F(LoadStateTest, FailuresNameTheFileAndChangeNothing) {
    for (const char* name : {"textures//missing.txt", "textures/r1.txt"}) {
        MassSpringSystem system;
        fillVaried(&system, 4);
        const std::vector<MassParticle> before = system.particles;
        std::string error;
        EXPECT_FALSE(system.loadState(name, &error));
        EXPECT_NE(error.find(name), std::string::npos) << error;
        expectSameState(system.particles, before);
    }
}

}  // namespace
