// Output digests of our decoder on the committed fixtures, intact, cut short and with scan
// bytes damaged, in both IDCT modes. The digests in output_digests.txt were recorded from this
// decoder's own output: they do not say that output is right, only that it has not changed.
// They guard speed work on the bit reader, Huffman decoding, IDCTs and colour conversion, which
// must keep every sample, line count and error code of the cut and damaged files as it was.
// What is right is checked elsewhere: the intact fixtures against libjpeg-turbo
// (jpeg_decoder_test.cpp), the failures of damaged files in jpeg_errors_test.cpp. Set
// MORVALENT_JPEG_WRITE_DIGESTS to a file name to write the table anew.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/resources/jpeg/jpeg_test_support.h"

namespace {

struct Digester {
    uint64_t h = 14695981039346656037ull;
    void add(uint8_t b) {
        h ^= b;
        h *= 1099511628211ull;
    }
    void addInt(int v) {
        uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) add(static_cast<uint8_t>(u >> (8 * i)));
    }
};

uint64_t digestOf(const std::vector<uint8_t>& jpeg, bool fast) {
    DecodeResult r = decodeWithOurs(jpeg, fast);
    Digester d;
    d.addInt(r.constructError);
    d.addInt(r.startResult);
    d.addInt(r.lastResult);
    d.addInt(r.errorCode);
    d.addInt(r.lines);
    d.addInt(r.lineLengthsRight ? 1 : 0);
    d.addInt(r.image.width);
    d.addInt(r.image.height);
    d.addInt(r.image.channels);
    for (uint8_t b : r.image.pixels) d.add(b);
    return d.h;
}

// The variants of one file: intact, cut at three places, and eight copies with bytes of the
// second half changed at pseudo-random places.
std::vector<std::pair<std::string, std::vector<uint8_t>>> variantsOf(
    const std::vector<uint8_t>& file) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    out.emplace_back("intact", file);
    for (int part : {1, 2, 3}) {
        out.emplace_back("cut" + std::to_string(part),
                         std::vector<uint8_t>(file.begin(), file.begin() + file.size() * part / 4));
    }
    uint32_t state = 2463534242u;
    for (int copy = 0; copy < 8; ++copy) {
        std::vector<uint8_t> damaged = file;
        std::size_t half = damaged.size() / 2;
        for (int n = 0; n < 1 + copy * 3; ++n) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            std::size_t at = half + state % (damaged.size() - half - 2);
            damaged[at] = static_cast<uint8_t>(damaged[at] ^ (1u + (state >> 24) % 255u));
        }
        out.emplace_back("damaged" + std::to_string(copy), damaged);
    }
    return out;
}

const char* const kFixtures[] = {"grey.jpg",
                                 "grey_progressive.jpg",
                                 "h1v1.jpg",
                                 "h1v1_arithmetic.jpg",
                                 "h1v1_progressive_restart.jpg",
                                 "h1v2.jpg",
                                 "h2v1.jpg",
                                 "h2v1_component_scans.jpg",
                                 "h2v2.jpg",
                                 "h2v2_progressive.jpg",
                                 "h2v2_restart.jpg",
                                 "rgb.jpg",
                                 "large/detail_h1v1.jpg",
                                 "large/detail_h2v2.jpg",
                                 "large/detail_h2v2_progressive_restart.jpg"};

std::string digestPath() {
    return std::string(MORVALENT_TEST_FIXTURES) + "/jpeg/output_digests.txt";
}

}  // namespace

TEST(JpegDecoderDigests, OutputMatchesTheKnownGoodDecoder) {
    std::map<std::string, std::string> computed;
    for (const char* name : kFixtures) {
        for (const auto& [variant, bytes] : variantsOf(readFixture(name))) {
            for (bool fast : {false, true}) {
                char hex[17];
                std::snprintf(hex, sizeof hex, "%016llx",
                              static_cast<unsigned long long>(digestOf(bytes, fast)));
                computed[std::string(name) + " " + variant + (fast ? " fast" : " accurate")] = hex;
            }
        }
    }
    if (const char* write = std::getenv("MORVALENT_JPEG_WRITE_DIGESTS")) {
        std::ofstream out(write);
        for (const auto& [key, hex] : computed) out << key << " " << hex << "\n";
        ASSERT_TRUE(out.good());
        GTEST_SKIP() << "digests written to " << write;
    }
    std::ifstream in(digestPath());
    ASSERT_TRUE(in.good()) << digestPath();
    std::map<std::string, std::string> known;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, variant, mode, hex;
        if (fields >> name >> variant >> mode >> hex)
            known[name + " " + variant + " " + mode] = hex;
    }
    ASSERT_EQ(known.size(), computed.size());
    for (const auto& [key, hex] : computed) {
        auto it = known.find(key);
        ASSERT_NE(it, known.end()) << key;
        EXPECT_EQ(it->second, hex) << key;
    }
}
