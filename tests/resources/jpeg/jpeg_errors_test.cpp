// Hostile and damaged input: every failure code from a byte-patched file, truncation at every
// offset, and byte flips, each ending in a known status without a crash.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "resources/jpeg/jpeg_decoder.h"
#include "tests/resources/jpeg/jpeg_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Segment = JpegSegments::Segment;

// Status codes the truncation and byte-flip tests accept: a nonzero errorCode outside this set
// fails them, so a new failure path in the decoder needs its code added here.
const std::set<int> kKnownCodes = {-200, -201, -202, -203, -204, -205, -206, -207, -208, -209, -210,
                                   -211, -212, -213, -215, -216, -217, -218, -219, -221, -222, -223,
                                   -225, -226, -227, -228, -229, -230, -231, -232, -233};

// Inserts `added` before the first parsed segment whose marker is `before`; if no segment has that
// marker, find_if yields end and the new segment goes after all parsed segments.
Bytes withSegmentBefore(const Bytes& file, uint8_t before, Segment added) {
    JpegSegments s = JpegSegments::parse(file);
    auto at = std::find_if(s.segments.begin(), s.segments.end(),
                           [&](const Segment& seg) { return seg.marker == before; });
    s.segments.insert(at, std::move(added));
    return s.join();
}

// Hands the payload of the segment that s.find returns for `marker` to `edit` for in-place change,
// then joins the segments back into a file.
Bytes patchSegment(const Bytes& file, uint8_t marker, const std::function<void(Bytes&)>& edit) {
    JpegSegments s = JpegSegments::parse(file);
    edit(s.find(marker)->payload);
    return s.join();
}

// Removes only the first segment carrying `marker`; later ones with the same marker stay.
Bytes withoutSegment(const Bytes& file, uint8_t marker) {
    JpegSegments s = JpegSegments::parse(file);
    s.segments.erase(std::find_if(s.segments.begin(), s.segments.end(),
                                  [&](const Segment& seg) { return seg.marker == marker; }));
    return s.join();
}

// Builds a DHT payload: the class/index byte, exactly 16 code counts (a shorter `counts` is padded
// with zeros, so {3} means three codes of length 1), then the symbols as given.
Segment huffmanSegment(uint8_t classIndex, std::vector<int> counts, Bytes symbols) {
    Segment seg{0xC4, {classIndex}};
    counts.resize(16, 0);
    for (int c : counts) seg.payload.push_back(static_cast<uint8_t>(c));
    seg.payload.insert(seg.payload.end(), symbols.begin(), symbols.end());
    return seg;
}

// The bytes carry their own marker and length fields, so a case can write a length the decoder
// must reject.
Segment raw(Bytes bytes) {
    return Segment{0, std::move(bytes)};
}

// A stream that fails once it has handed out `limit` bytes.
class FailingStream final : public JpegInputStream {
  public:
    // A limit below the file size makes the read at that offset fail; with limit 0 the very first
    // read fails.
    FailingStream(Bytes bytes, size_t limit) : bytes_(std::move(bytes)), limit_(limit) {}
    // Each read hands out at most maxBytes, stops at the limit and at the end of the data, and
    // reports eof once the last byte has gone out.
    int read(uint8_t* buffer, int maxBytes, bool* eof) override {
        if (position_ >= limit_) return -1;
        size_t count = std::min(
            {static_cast<size_t>(maxBytes), limit_ - position_, bytes_.size() - position_});
        std::copy_n(bytes_.begin() + static_cast<long>(position_), count, buffer);
        position_ += count;
        if (position_ == bytes_.size()) *eof = true;
        return static_cast<int>(count);
    }
    // Counts onDecoderRelease calls; the read-failure test expects exactly one per decoder.
    int releases = 0;
    void onDecoderRelease() override { ++releases; }

  private:
    Bytes bytes_;
    size_t limit_;
    size_t position_ = 0;
};

// One damaged file: `name` labels the trace, `make` builds the bytes only when the case runs, and
// `code` is the errorCode the decoder must report.
struct ErrorCase {
    std::string name;
    std::function<Bytes()> make;
    int code;
};

std::vector<ErrorCase> errorCases() {
    // Fixtures are read once and captured by value in each lambda, so every `make` works on its
    // own copy.
    const Bytes base = readFixture("h1v1.jpg");
    const Bytes grey = readFixture("grey.jpg");
    const Bytes progressive = readFixture("h2v2_progressive.jpg");
    const Bytes restarts = readFixture("h2v2_restart.jpg");
    std::vector<ErrorCase> cases;
    auto add = [&](std::string name, std::function<Bytes()> make, int code) {
        cases.push_back({std::move(name), std::move(make), code});
    };
    add(
        "DHT counts above 255",
        [=] {
            // Sixteen lengths with 16 codes each give 256 codes, matched by 256 symbols, so only
            // the total is at fault.
            return withSegmentBefore(base, 0xDA,
                                     huffmanSegment(0x00, std::vector<int>(16, 16), Bytes(256, 1)));
        },
        -200);
    add(
        "DHT oversubscribed",
        [=] {
            // Three codes of length 1 cannot exist, since one bit gives only two codes.
            return withSegmentBefore(base, 0xDA, huffmanSegment(0x00, {3}, {0, 1, 2}));
        },
        -200);
    // Class/index byte 0x14: class 1 in the high nibble, index 4 in the low one.
    add(
        "DHT slot 8", [=] { return withSegmentBefore(base, 0xDA, huffmanSegment(0x14, {1}, {0})); },
        -201);
    add(
        "DHT length below 2",
        [=] {
            // A length of 1 is shorter than the two bytes the length field itself takes.
            return withSegmentBefore(base, 0xDA, raw({0xFF, 0xC4, 0x00, 0x01}));
        },
        -202);
    add(
        "DHT too short for its symbols",
        [=] {
            // The counts announce five 2-bit codes, but only two symbol bytes follow.
            return withSegmentBefore(base, 0xDA, huffmanSegment(0x00, {0, 5}, {1, 2}));
        },
        -202);
    add(
        "DQT length below 2",
        [=] {
            return withSegmentBefore(base, 0xC0, raw({0xFF, 0xDB, 0x00, 0x01}));
        },
        -203);
    add(
        "DQT index 4",
        [=] {
            // Precision 0 (8-bit) with table index 4, followed by the 64 entries an 8-bit table
            // needs, so only the index is wrong.
            Segment seg{0xDB, {0x04}};
            seg.payload.resize(65, 1);
            return withSegmentBefore(base, 0xC0, seg);
        },
        -204);
    add(
        "DQT too short",
        [=] {
            Segment seg{0xDB, {0x00}};
            // One index byte and 10 entries, short of the 64 an 8-bit table needs.
            seg.payload.resize(11, 1);
            return withSegmentBefore(base, 0xC0, seg);
        },
        -219);
    add(
        "DQT 16-bit too short",
        [=] {
            // High nibble 1 asks for 16-bit entries, 128 bytes, but only 64 follow.
            Segment seg{0xDB, {0x10}};
            seg.payload.resize(65, 1);
            return withSegmentBefore(base, 0xC0, seg);
        },
        -219);
    // SOF payload layout used below: [0] precision, [1..2] height, [3..4] width, [5] component
    // count, then three bytes per component (id, sampling, table).
    add(
        "precision 12", [=] { return patchSegment(base, 0xC0, [](Bytes& p) { p[0] = 12; }); },
        -205);
    add(
        "height 0", [=] { return patchSegment(base, 0xC0, [](Bytes& p) { p[1] = p[2] = 0; }); },
        -206);
    // 0x2001 = 8193 columns.
    add(
        "width 8193",
        [=] { return patchSegment(base, 0xC0, [](Bytes& p) { p[3] = 0x20, p[4] = 0x01; }); }, -207);
    add(
        "five components", [=] { return patchSegment(base, 0xC0, [](Bytes& p) { p[5] = 5; }); },
        -208);
    // A trailing byte makes the length disagree with 6 + 3 × 3 = 15 bytes for three components.
    add(
        "frame length", [=] { return patchSegment(base, 0xC0, [](Bytes& p) { p.push_back(0); }); },
        -209);
    // APP0 and APP14 are read for their colour coding, the other APPn skipped.
    for (uint8_t app : {0xE0, 0xE1, 0xEE}) {
        add(
            "APP marker " + std::to_string(app) + " length below 2",
            [=] {
                return withSegmentBefore(base, 0xC0, raw({0xFF, app, 0x00, 0x01}));
            },
            -210);
    }
    add(
        "DRI length 5",
        [=] {
            // Three payload bytes give a length field of 5, where DRI holds exactly 4.
            return withSegmentBefore(base, 0xDA, Segment{0xDD, {0, 1, 0}});
        },
        -211);
    // SOS payload: [0] component count, then two bytes per component (id, table selectors), then
    // spectral start, spectral end and the approximation byte.
    add(
        "SOS component count 0",
        [=] { return patchSegment(base, 0xDA, [](Bytes& p) { p[0] = 0; }); }, -212);
    add(
        "SOS length", [=] { return patchSegment(base, 0xDA, [](Bytes& p) { p.push_back(0); }); },
        -212);
    add(
        "SOS unknown component",
        [=] { return patchSegment(base, 0xDA, [](Bytes& p) { p[1] = 77; }); }, -213);
    // Byte 3 is the second component's id; copying the first id there names one component twice.
    add(
        "SOS duplicate component",
        [=] { return patchSegment(base, 0xDA, [](Bytes& p) { p[3] = p[1]; }); }, -213);
    add(
        "DAC",
        [=] {
            // DAC is rejected with the same code as an arithmetic-coded frame.
            return withSegmentBefore(base, 0xDA, raw({0xFF, 0xCC, 0x00, 0x04, 0, 0}));
        },
        -215);
    add(
        "arithmetic frame", [=] { return readFixture("h1v1_arithmetic.jpg"); }, -215);
    add(
        "RST between segments",
        [=] {
            // RST0 is a standalone marker that is only expected inside entropy-coded data.
            return withSegmentBefore(base, 0xDA, raw({0xFF, 0xD0}));
        },
        -216);
    add(
        "TEM between segments",
        [=] {
            return withSegmentBefore(base, 0xDA, raw({0xFF, 0x01}));
        },
        -216);
    add(
        "no scan before EOI",
        [=] {
            // The last parsed segment is dropped and everything after the segments becomes a bare
            // EOI.
            JpegSegments s = JpegSegments::parse(base);
            s.segments.pop_back();
            s.rest = {0xFF, 0xD9};
            return s.join();
        },
        -216);
    add(
        "too many scans",
        [=] {
            Bytes file = progressive;
            JpegSegments s = JpegSegments::parse(file);
            // Payload byte 9 is the second component's id: 6 header bytes plus one 3-byte entry.
            uint8_t cbId = s.find(0xC2)->payload[9];
            Bytes extra;
            for (int i = 0; i < 300; ++i) {
                // Each inserted scan: length 8, one component, tables 0x00, spectral 0 to 0,
                // approximation byte 0x10 (high 1, low 0), then one data byte; 300 of them go in
                // before the final two bytes.
                Bytes scan = {0xFF, 0xDA, 0x00, 0x08, 0x01, cbId, 0x00, 0x00, 0x00, 0x10, 0x00};
                extra.insert(extra.end(), scan.begin(), scan.end());
            }
            file.insert(file.end() - 2, extra.begin(), extra.end());
            return file;
        },
        -216);
    add(
        "SOI not followed by a marker",
        [=] {
            Bytes file = base;
            // Byte 2 is where the marker after SOI must begin with 0xFF.
            file[2] = 0x00;
            return file;
        },
        -217);
    add(
        "junk before SOI",
        [=] {
            // 600 bytes of 0x42 stand in front of SOI, so the file does not open with a marker.
            Bytes file(600 + base.size(), 0x42);
            std::copy(base.begin(), base.end(), file.begin() + 600);
            return file;
        },
        -217);
    add(
        "lossless frame",
        [=] {
            JpegSegments s = JpegSegments::parse(base);
            // Only the marker changes to SOF3; the payload stays that of a baseline frame.
            s.find(0xC0)->marker = 0xC3;
            return s.join();
        },
        -218);
    add(
        "no frame marker", [=] { return withoutSegment(base, 0xC0); }, -218);
    add(
        "quantisation table missing",
        [=] { return patchSegment(base, 0xC0, [](Bytes& p) { p[8] = 3; }); }, -222);
    add(
        "quantisation index out of range",
        [=] { return patchSegment(base, 0xC0, [](Bytes& p) { p[8] = 200; }); }, -222);
    add(
        "Huffman table missing",
        [=] { return patchSegment(base, 0xDA, [](Bytes& p) { p[2] = 0x33; }); }, -223);
    add(
        "Huffman selector out of range",
        [=] { return patchSegment(base, 0xDA, [](Bytes& p) { p[2] = 0xFF; }); }, -223);
    // An encoded four-channel image gives a four-component frame.
    add(
        "CMYK", [=] { return encodeJpeg(makeTestImage(9, 9, 4), {}); }, -225);
    add(
        "two components",
        [=] {
            JpegSegments s = JpegSegments::parse(base);
            Bytes& p = s.find(0xC0)->payload;
            // The count drops to 2 and the last component's 3 bytes are cut, keeping the length
            // consistent so only the component count is rejected.
            p[5] = 2;
            p.resize(p.size() - 3);
            return s.join();
        },
        -225);
    // Byte 10 is the second component's sampling byte: 0x21 is horizontal 2, vertical 1.
    add(
        "chroma 2x1", [=] { return patchSegment(base, 0xC0, [](Bytes& p) { p[10] = 0x21; }); },
        -226);
    add(
        "luma 3x1", [=] { return patchSegment(base, 0xC0, [](Bytes& p) { p[7] = 0x31; }); }, -226);
    add(
        "luma zero sampling",
        [=] { return patchSegment(base, 0xC0, [](Bytes& p) { p[7] = 0x00; }); }, -226);
    add(
        "grey zero sampling",
        [=] { return patchSegment(grey, 0xC0, [](Bytes& p) { p[7] = 0x10; }); }, -226);
    // AC table 0 becomes two 1-bit codes; with run 15 and size 1 the coefficient index advances 16
    // per code: 16, 32, 48, then 64, past 63.
    add(
        "AC run beyond 63",
        [=] {
            // Every AC code decodes to run 15, size 1.
            return withSegmentBefore(base, 0xDA, huffmanSegment(0x10, {2}, {0xF1, 0xF1}));
        },
        -227);
    add(
        "progressive AC run beyond 63",
        [=] {
            // Progressive files carry tables before each scan: put the bad one before every SOS.
            Segment table = huffmanSegment(0x10, {2}, {0xF1, 0xF1});
            // The length field counts its own two bytes: 19 payload bytes give 21, which fits in
            // the low byte.
            Bytes dht = {0xFF, 0xC4, 0x00, static_cast<uint8_t>(table.payload.size() + 2)};
            dht.insert(dht.end(), table.payload.begin(), table.payload.end());
            Bytes file;
            // The file is copied byte by byte and the bad table is written in front of every FF DA
            // found.
            for (size_t i = 0; i < progressive.size(); ++i) {
                if (i + 1 < progressive.size() && progressive[i] == 0xFF &&
                    progressive[i + 1] == 0xDA) {
                    file.insert(file.end(), dht.begin(), dht.end());
                }
                file.push_back(progressive[i]);
            }
            return file;
        },
        -227);
    add(
        "restart number out of sequence",
        [=] {
            Bytes file = restarts;
            JpegSegments s = JpegSegments::parse(file);
            // Scan data starts where the parsed segments end; the first RST0 after that point is
            // renumbered, so the decoder meets RST3 where it expects RST0.
            size_t scan = file.size() - s.rest.size();
            for (size_t i = scan; i + 1 < file.size(); ++i) {
                if (file[i] == 0xFF && file[i + 1] == 0xD0) {
                    file[i + 1] = 0xD3;
                    break;
                }
            }
            return file;
        },
        -228);
    add(
        "restart marker missing",
        [=] {
            Bytes file = restarts;
            JpegSegments s = JpegSegments::parse(file);
            size_t scan = file.size() - s.rest.size();
            for (size_t i = scan; i + 1 < file.size(); ++i) {
                if (file[i] == 0xFF && file[i + 1] == 0xD0) {
                    // The two bytes of the first RST0 are removed, so the next marker found is
                    // RST1 where RST0 is due.
                    file.erase(file.begin() + static_cast<long>(i),
                               file.begin() + static_cast<long>(i) + 2);
                    break;
                }
            }
            return file;
        },
        -228);
    add(
        "DC scan with spectral end",
        [=] { return patchSegment(progressive, 0xDA, [](Bytes& p) { p[p.size() - 2] = 5; }); },
        -230);
    add(
        "spectral start after end",
        [=] { return patchSegment(progressive, 0xDA, [](Bytes& p) { p[p.size() - 3] = 9; }); },
        -230);
    add(
        "refinement low bit not high - 1",
        [=] { return patchSegment(progressive, 0xDA, [](Bytes& p) { p[p.size() - 1] = 0x20; }); },
        -231);
    add(
        "progressive stores above the memory cap",
        [=] {
            // Height and width both become 0x2000 = 8192; keeping coefficients for all such pixels
            // goes over the cap, giving -233.
            return patchSegment(readFixture("h1v1_progressive_restart.jpg"), 0xC2, [](Bytes& p) {
                p[1] = p[3] = 0x20;
                p[2] = p[4] = 0x00;
            });
        },
        -233);
    return cases;
}

}  // namespace

// Each case runs in both IDCT modes, and the call that failed decides what is checked.
TEST(JpegDecoderErrors, EachDamageGivesItsStatusCode) {
    for (const ErrorCase& c : errorCases()) {
        SCOPED_TRACE(c.name);
        Bytes file;
        try {
            // Building runs inside try, so a case that throws while parsing is reported and
            // skipped and the others still run.
            file = c.make();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "cannot build the case: " << e.what();
            continue;
        }
        for (bool fast : {false, true}) {
            DecodeResult result = decodeWithOurs(file, fast);
            EXPECT_EQ(result.errorCode, c.code);
            // A failure in the constructor or startImage makes startImage and every later call
            // return -1; a failure met while decoding a line returns kJpegBadData from that line.
            if (result.constructError != 0 || result.startResult != 0) {
                EXPECT_EQ(result.lastResult, -1);  // later calls are refused
                EXPECT_EQ(result.startResult, -1);
            } else {
                EXPECT_EQ(result.lastResult, kJpegBadData);  // failure during a line
            }
        }
    }
}

TEST(JpegDecoderErrors, FailedReadIsReportedAndTheStreamReleased) {
    Bytes file = encodeJpeg(makeTestImage(300, 300, 3), {});
    // Limit 0 fails the first read, already in the constructor.
    FailingStream atOnce(file, 0);
    JpegDecoder first(&atOnce, true);
    EXPECT_EQ(first.errorCode, kJpegReadError);
    EXPECT_EQ(atOnce.releases, 1);

    // 6000 bytes let the headers and some lines through before the read fails mid-image, hence
    // lines between 1 and 299.
    FailingStream later(file, 6000);
    DecodeResult result = decodeWithOurs(&later, true);
    EXPECT_EQ(result.errorCode, kJpegReadError);
    EXPECT_EQ(result.lastResult, kJpegBadData);
    EXPECT_GT(result.lines, 0);
    EXPECT_LT(result.lines, 300);
    EXPECT_EQ(later.releases, 1);
}

// A wrong restart number fails the next line with -227 while errorCode says -228; from then on
// every call is refused.
TEST(JpegDecoderErrors, WrongRestartFailsTheLineThenRefuses) {
    Bytes file = readFixture("h2v2_restart.jpg");
    JpegSegments s = JpegSegments::parse(file);
    for (size_t i = file.size() - s.rest.size(); i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == 0xD0) {
            // RST5 arrives where RST0 is expected.
            file[i + 1] = 0xD5;
            break;
        }
    }
    JpegMemoryStream stream(file.data(), file.size());
    JpegDecoder decoder(&stream, false);
    ASSERT_EQ(decoder.startImage(), 0);
    const uint8_t* line = nullptr;
    unsigned length = 0;
    int status = 0;
    // Lines are pulled until a call returns nonzero.
    while ((status = decoder.decodeScanline(&line, &length)) == 0) {
    }
    EXPECT_EQ(status, -227);
    EXPECT_EQ(decoder.errorCode, kJpegRestart);
    EXPECT_EQ(decoder.decodeScanline(&line, &length), -1);
    EXPECT_EQ(decoder.startImage(), -1);
}

TEST(JpegDecoderErrors, HugeClaimedSequentialImageDecodesLinesFromLittleData) {
    // The frame claims 8192 × 8192 over the scan data of a small file.
    Bytes file = patchSegment(readFixture("h2v2.jpg"), 0xC0, [](Bytes& p) {
        p[1] = p[3] = 0x20;
        p[2] = p[4] = 0x00;
    });
    JpegMemoryStream stream(file.data(), file.size());
    JpegDecoder decoder(&stream, true);
    ASSERT_EQ(decoder.startImage(), 0);
    const uint8_t* line = nullptr;
    unsigned length = 0;
    // Forty lines cross the 16-line MCU rows of h2v2 sampling twice, so decoding goes past the
    // first row.
    for (int y = 0; y < 40; ++y) ASSERT_EQ(decoder.decodeScanline(&line, &length), 0);
    // Each line holds 4 bytes per pixel across the claimed 8192 columns.
    EXPECT_EQ(length, 8192u * 4u);
}

// Every prefix of small files: a known status, and a clean result delivers every line and, for
// any prefix short of the whole file (which at least lacks its end marker), says the input ended
// early.
TEST(JpegDecoderErrors, TruncationAtEveryOffset) {
    for (const char* name : {"h2v2_restart.jpg", "h1v1_progressive_restart.jpg", "grey.jpg",
                             "h2v1_component_scans.jpg"}) {
        SCOPED_TRACE(name);
        Bytes file = readFixture(name);
        // n runs to file.size() inclusive, so the whole file is the last prefix, the only one that
        // may report no early end.
        for (size_t n = 0; n <= file.size(); ++n) {
            Bytes prefix(file.begin(), file.begin() + static_cast<long>(n));
            for (bool fast : {false, true}) {
                DecodeResult result = decodeWithOurs(prefix, fast);
                if (result.errorCode == 0) {
                    ASSERT_EQ(result.lastResult, 1) << n;
                    ASSERT_EQ(result.lines, result.image.height) << n;
                    // endedEarly must be set for every shorter prefix and clear for the full file.
                    ASSERT_EQ(result.endedEarly, n < file.size()) << n;
                } else {
                    ASSERT_TRUE(kKnownCodes.count(result.errorCode))
                        << n << " " << result.errorCode;
                }
            }
        }
    }
}

// Every byte of small files replaced by a few values: a known status and never more lines.
TEST(JpegDecoderErrors, ByteFlipsEndInAKnownStatus) {
    for (const char* name : {"h2v2_progressive.jpg", "h2v1.jpg"}) {
        SCOPED_TRACE(name);
        Bytes file = readFixture(name);
        // Starting at 2 leaves SOI intact; each byte is set to 0x00, to 0xFF and to itself XOR
        // 0x5A, which always differs from the original.
        for (size_t i = 2; i < file.size(); ++i) {
            for (uint8_t value :
                 {uint8_t{0x00}, uint8_t{0xFF}, static_cast<uint8_t>(file[i] ^ 0x5A)}) {
                Bytes damaged = file;
                damaged[i] = value;
                // The IDCT mode alternates with the byte's offset, so both modes are covered at
                // half the decodes.
                DecodeResult result = decodeWithOurs(damaged, (i & 1) != 0);
                ASSERT_TRUE(result.errorCode == 0 || kKnownCodes.count(result.errorCode))
                    << i << " " << result.errorCode;
                ASSERT_LE(result.lines, result.image.height);
                // Even a damaged file must hand out lines of the expected length.
                ASSERT_TRUE(result.lineLengthsRight);
            }
        }
    }
}
