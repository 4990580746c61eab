// Our decoder against libjpeg-turbo on images it encodes: every sampling, grey, progressive,
// restart intervals (also inside progressive scans), per-component scans and odd sizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "resources/jpeg/jpeg_decoder.h"
#include "tests/resources/jpeg/jpeg_test_support.h"

namespace {

// libjpeg's fast DCT truncates where ours rounds, so the two differ by about one level on
// average; ours stays closer to the exact result.
constexpr int kFastTolerance = 4;

struct OracleCase {
    const char* name;
    int channels;
    int h, v;
    bool progressive;
    int restartInterval;
    bool componentScans;
};

const OracleCase kOracleCases[] = {
    {"grey", 1, 1, 1, false, 0, false},
    {"grey restart", 1, 1, 1, false, 3, false},
    {"grey progressive", 1, 1, 1, true, 0, false},
    {"grey progressive restart", 1, 1, 1, true, 2, false},
    {"h1v1", 3, 1, 1, false, 0, false},
    {"h2v1", 3, 2, 1, false, 0, false},
    {"h1v2", 3, 1, 2, false, 0, false},
    {"h2v2", 3, 2, 2, false, 0, false},
    {"h1v1 restart", 3, 1, 1, false, 1, false},
    {"h2v1 restart", 3, 2, 1, false, 5, false},
    {"h1v2 restart", 3, 1, 2, false, 2, false},
    {"h2v2 restart", 3, 2, 2, false, 7, false},
    {"h1v1 progressive", 3, 1, 1, true, 0, false},
    {"h2v1 progressive", 3, 2, 1, true, 0, false},
    {"h1v2 progressive", 3, 1, 2, true, 0, false},
    {"h2v2 progressive", 3, 2, 2, true, 0, false},
    {"h1v1 progressive restart", 3, 1, 1, true, 1, false},
    {"h2v2 progressive restart", 3, 2, 2, true, 3, false},
    {"h2v1 per-component scans", 3, 2, 1, false, 0, true},
    {"h2v2 per-component scans restart", 3, 2, 2, false, 2, true},
};

struct Size {
    int width, height;
};
const Size kSizes[] = {{77, 51}, {1, 1}, {17, 35}, {203, 9}, {16, 16}};

EncodeOptions optionsFor(const OracleCase& c) {
    EncodeOptions options;
    options.h = c.h;
    options.v = c.v;
    options.progressive = c.progressive;
    options.restartInterval = c.restartInterval;
    options.componentScans = c.componentScans;
    return options;
}

}  // namespace

// With the accurate IDCT every sample equals libjpeg's (accurate integer IDCT, plain
// upsampling): the same transform with the same rounding, the same colour conversion.
TEST(JpegDecoderOracle, AccurateIdctMatchesLibjpegInEveryForm) {
    for (const OracleCase& c : kOracleCases) {
        for (const Size& size : kSizes) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            TestImage source = makeTestImage(size.width, size.height, c.channels);
            std::vector<uint8_t> jpeg = encodeJpeg(source, optionsFor(c));

            DecodeResult ours = decodeWithOurs(jpeg, false);
            ASSERT_EQ(ours.constructError, 0);
            ASSERT_EQ(ours.startResult, 0);
            EXPECT_EQ(ours.lastResult, 1);
            EXPECT_EQ(ours.errorCode, 0);
            EXPECT_EQ(ours.lines, size.height);
            EXPECT_TRUE(ours.lineLengthsRight);

            Difference d = compareImages(ours.image, referenceDecode(jpeg, ReferenceDct::Accurate));
            ASSERT_TRUE(d.sameShape);
            EXPECT_EQ(d.maxDiff, 0);
        }
    }
}

// Noise at high quality gives blocks full of large coefficients whose samples overshoot 0..255
// before clamping: still sample for sample what libjpeg gives.
TEST(JpegDecoderOracle, AccurateIdctMatchesLibjpegOnNoise) {
    uint32_t state = 7;
    for (int channels : {1, 3}) {
        TestImage noise{64, 48, channels, {}};
        for (int i = 0; i < 64 * 48 * channels; ++i) {
            state = state * 1664525u + 1013904223u;
            noise.pixels.push_back(static_cast<uint8_t>(state >> 24));
        }
        for (int quality : {100, 95, 50}) {
            for (int h : {1, 2}) {
                SCOPED_TRACE(std::to_string(channels) + " channels, quality " +
                             std::to_string(quality) + ", h" + std::to_string(h) + "v" +
                             std::to_string(h));
                EncodeOptions options;
                options.quality = quality;
                options.h = options.v = h;
                std::vector<uint8_t> jpeg = encodeJpeg(noise, options);
                Difference d = compareImages(decodeWithOurs(jpeg, false).image,
                                             referenceDecode(jpeg, ReferenceDct::Accurate));
                ASSERT_TRUE(d.sameShape);
                EXPECT_EQ(d.maxDiff, 0);
            }
        }
    }
}

// The fast path (AAN IDCT, fast bit reader) against libjpeg's fast integer DCT.
TEST(JpegDecoderOracle, FastIdctMatchesLibjpegFastDct) {
    for (const OracleCase& c : kOracleCases) {
        SCOPED_TRACE(c.name);
        TestImage source = makeTestImage(93, 61, c.channels);
        std::vector<uint8_t> jpeg = encodeJpeg(source, optionsFor(c));

        DecodeResult ours = decodeWithOurs(jpeg, true);
        ASSERT_EQ(ours.startResult, 0);
        EXPECT_EQ(ours.lastResult, 1);
        EXPECT_EQ(ours.lines, 61);
        Difference d = compareImages(ours.image, referenceDecode(jpeg, ReferenceDct::Fast));
        ASSERT_TRUE(d.sameShape);
        EXPECT_LE(d.maxDiff, kFastTolerance);
        EXPECT_LE(d.meanAbsDiff, 1.5);
        // And it stays close to the exact result.
        Difference exact = compareImages(ours.image, referenceDecode(jpeg, ReferenceDct::Accurate));
        EXPECT_LE(exact.maxDiff, kFastTolerance);
        EXPECT_LE(exact.meanAbsDiff, 0.3);
    }
}

// Every committed fixture the decoder accepts, made by cjpeg and jpegtran, intact (the one in
// arithmetic coding is refused, see the error tests).
TEST(JpegDecoderOracle, FixturesFromTheCommandLineTools) {
    const char* names[] = {"grey.jpg",
                           "grey_progressive.jpg",
                           "h1v1.jpg",
                           "h2v1.jpg",
                           "h1v2.jpg",
                           "h2v2.jpg",
                           "h2v2_restart.jpg",
                           "h2v2_progressive.jpg",
                           "h1v1_progressive_restart.jpg",
                           "h2v1_component_scans.jpg",
                           "rgb.jpg",
                           "large/detail_h1v1.jpg",
                           "large/detail_h2v2.jpg",
                           "large/detail_h2v2_progressive_restart.jpg"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> jpeg = readFixture(name);
        for (bool fast : {false, true}) {
            DecodeResult ours = decodeWithOurs(jpeg, fast);
            const TestImage reference =
                referenceDecode(jpeg, fast ? ReferenceDct::Fast : ReferenceDct::Accurate);
            ASSERT_EQ(ours.startResult, 0);
            EXPECT_EQ(ours.lastResult, 1);
            EXPECT_EQ(ours.lines, reference.height);
            EXPECT_FALSE(ours.endedEarly);  // a whole file ends with its own end marker
            Difference d = compareImages(ours.image, reference);
            ASSERT_TRUE(d.sameShape);
            if (fast) {
                EXPECT_LE(d.maxDiff, kFastTolerance);
            } else {
                EXPECT_EQ(d.maxDiff, 0);
            }
        }
    }
}

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kJfifPayload = {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};

Bytes adobePayload(uint8_t transform) {
    return {'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, transform};
}

// Renumbers the three components in the frame header and the (only) scan header.
void renumberComponents(JpegSegments* s, uint8_t first, uint8_t second, uint8_t third) {
    const uint8_t ids[3] = {first, second, third};
    JpegSegments::Segment* frame = s->find(0xC0);
    JpegSegments::Segment* scan = s->find(0xDA);
    for (int i = 0; i < 3; ++i) {
        frame->payload[6 + 3 * i] = ids[i];
        scan->payload[1 + 2 * i] = ids[i];
    }
}

void removeSegments(JpegSegments* s, uint8_t marker) {
    std::erase_if(s->segments,
                  [&](const JpegSegments::Segment& seg) { return seg.marker == marker; });
}

struct ColourCodingCase {
    const char* name;
    bool rgbSource;  // libjpeg wrote R, G, B (else its usual JFIF YCbCr)
    void (*edit)(JpegSegments*);
};

const ColourCodingCase kColourCodingCases[] = {
    {"rgb as libjpeg writes it", true, [](JpegSegments*) {}},
    {"rgb without its Adobe marker", true, [](JpegSegments* s) { removeSegments(s, 0xEE); }},
    {"rgb numbered 1 2 3", true, [](JpegSegments* s) { renumberComponents(s, 1, 2, 3); }},
    {"rgb numbered 1 2 3 without its Adobe marker", true,
     [](JpegSegments* s) {
         removeSegments(s, 0xEE);
         renumberComponents(s, 1, 2, 3);
     }},
    {"rgb numbered 1 2 3 with a short Adobe marker", true,
     [](JpegSegments* s) {
         s->find(0xEE)->payload.resize(11);
         renumberComponents(s, 1, 2, 3);
     }},
    {"rgb with a JFIF marker", true,
     [](JpegSegments* s) {
         s->segments.insert(s->segments.begin(), {0xE0, kJfifPayload});
     }},
    {"rgb with Adobe transform 1", true, [](JpegSegments* s) { s->find(0xEE)->payload[11] = 1; }},
    {"ycc as libjpeg writes it", false, [](JpegSegments*) {}},
    {"ycc with Adobe transform 0 beside its JFIF marker", false,
     [](JpegSegments* s) {
         s->segments.insert(s->segments.begin() + 1, {0xEE, adobePayload(0)});
     }},
    {"ycc without JFIF numbered R G B", false,
     [](JpegSegments* s) {
         removeSegments(s, 0xE0);
         renumberComponents(s, 'R', 'G', 'B');
     }},
    {"ycc without JFIF, Adobe transform 0 after the frame header", false,
     [](JpegSegments* s) {
         removeSegments(s, 0xE0);
         auto scan =
             std::find_if(s->segments.begin(), s->segments.end(),
                          [](const JpegSegments::Segment& seg) { return seg.marker == 0xDA; });
         s->segments.insert(scan, {0xEE, adobePayload(0)});
     }},
};

}  // namespace

// A three-component image is RGB or YCbCr as its markers and component numbers say, decided as
// libjpeg decides; either way every sample equals libjpeg's decode of the same file.
TEST(JpegDecoderOracle, ColourCodingIsReadAsLibjpegReadsIt) {
    const TestImage source = makeTestImage(45, 37, 3);
    for (const ColourCodingCase& c : kColourCodingCases) {
        for (int h : {1, 2}) {
            for (int v : {1, 2}) {
                SCOPED_TRACE(std::string(c.name) + " h" + std::to_string(h) + "v" +
                             std::to_string(v));
                EncodeOptions options;
                options.h = h;
                options.v = v;
                options.rgbCoded = c.rgbSource;
                JpegSegments segments = JpegSegments::parse(encodeJpeg(source, options));
                c.edit(&segments);
                const Bytes jpeg = segments.join();
                const ReferenceImage reference = decodeReferenceJpeg(jpeg, {});
                ASSERT_TRUE(reference.error.empty()) << reference.error;

                for (bool fast : {false, true}) {
                    JpegMemoryStream stream(jpeg.data(), jpeg.size());
                    JpegDecoder decoder(&stream, fast);
                    ASSERT_EQ(decoder.startImage(), 0);
                    EXPECT_EQ(decoder.isRgbCoded(), !reference.header.ycbcr);
                    DecodeResult ours = decodeWithOurs(jpeg, fast);
                    EXPECT_EQ(ours.lastResult, 1);
                    Difference d = compareImages(
                        ours.image,
                        referenceDecode(jpeg, fast ? ReferenceDct::Fast : ReferenceDct::Accurate));
                    ASSERT_TRUE(d.sameShape);
                    if (fast) {
                        EXPECT_LE(d.maxDiff, kFastTolerance);
                    } else {
                        EXPECT_EQ(d.maxDiff, 0);
                    }
                }
            }
        }
    }
}

// libjpeg's progressive RGB files too: the colour coding is settled before the first scan.
TEST(JpegDecoderOracle, ProgressiveRgbCodedImage) {
    EncodeOptions options;
    options.rgbCoded = true;
    options.progressive = true;
    options.restartInterval = 2;
    const Bytes jpeg = encodeJpeg(makeTestImage(61, 23, 3), options);
    DecodeResult ours = decodeWithOurs(jpeg, false);
    EXPECT_EQ(ours.lastResult, 1);
    Difference d = compareImages(ours.image, referenceDecode(jpeg, ReferenceDct::Accurate));
    ASSERT_TRUE(d.sameShape);
    EXPECT_EQ(d.maxDiff, 0);
}

TEST(JpegDecoder, OneByOneColourImageIsOneFourByteLine) {
    TestImage source = makeTestImage(1, 1, 3);
    std::vector<uint8_t> jpeg = encodeJpeg(source, {});
    JpegMemoryStream stream(jpeg.data(), jpeg.size());
    JpegDecoder decoder(&stream, false);
    ASSERT_EQ(decoder.startImage(), 0);
    const uint8_t* line = nullptr;
    unsigned length = 0;
    ASSERT_EQ(decoder.decodeScanline(&line, &length), 0);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(line[3], 0);
    TestImage reference = referenceDecode(jpeg, ReferenceDct::Accurate);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(line[c], reference.pixels[c]);
    EXPECT_EQ(decoder.decodeScanline(&line, &length), 1);
}

TEST(JpegDecoder, OddSizedH2V2DeliversExactlyHeightLines) {
    TestImage source = makeTestImage(17, 19, 3);
    EncodeOptions options;
    options.h = options.v = 2;
    std::vector<uint8_t> jpeg = encodeJpeg(source, options);
    JpegMemoryStream stream(jpeg.data(), jpeg.size());
    JpegDecoder decoder(&stream, true);
    ASSERT_EQ(decoder.startImage(), 0);
    EXPECT_EQ(decoder.samplingMode(), JpegSamplingMode::H2V2);
    EXPECT_EQ(decoder.startImage(), 0);  // a second call does nothing
    const uint8_t* line = nullptr;
    unsigned length = 0;
    for (int y = 0; y < 19; ++y) {
        ASSERT_EQ(decoder.decodeScanline(&line, &length), 0) << y;
        EXPECT_EQ(length, 17u * 4u);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(decoder.decodeScanline(&line, &length), 1);
}

TEST(JpegDecoder, GreyImageDeliversOneBytePerPixel) {
    TestImage source = makeTestImage(23, 5, 1);
    std::vector<uint8_t> jpeg = encodeJpeg(source, {});
    JpegMemoryStream stream(jpeg.data(), jpeg.size());
    JpegDecoder decoder(&stream, true);
    EXPECT_EQ(decoder.bytesPerPixel(), 0);  // not known to callers before startImage
    ASSERT_EQ(decoder.startImage(), 0);
    EXPECT_EQ(decoder.bytesPerPixel(), 1);
    EXPECT_EQ(decoder.samplingMode(), JpegSamplingMode::Grey);
    const uint8_t* line = nullptr;
    unsigned length = 0;
    ASSERT_EQ(decoder.decodeScanline(&line, &length), 0);
    EXPECT_EQ(length, 23u);
}

TEST(JpegDecoder, ScanlineBeforeStartImageIsRefused) {
    std::vector<uint8_t> jpeg = readFixture("h1v1.jpg");
    JpegMemoryStream stream(jpeg.data(), jpeg.size());
    JpegDecoder decoder(&stream, false);
    const uint8_t* line = nullptr;
    unsigned length = 0;
    EXPECT_EQ(decoder.decodeScanline(&line, &length), -1);
    EXPECT_EQ(decoder.startImage(), 0);
    EXPECT_EQ(decoder.decodeScanline(&line, &length), 0);
}

TEST(JpegDecoder, JunkBeforeStartOfImageIsSearchedOnlySoFar) {
    std::vector<uint8_t> jpeg = readFixture("h2v2.jpg");
    DecodeResult clean = decodeWithOurs(jpeg, false);
    ASSERT_EQ(clean.lastResult, 1);

    std::vector<uint8_t> shortJunk(100 + jpeg.size(), 0x11);
    std::copy(jpeg.begin(), jpeg.end(), shortJunk.begin() + 100);
    DecodeResult found = decodeWithOurs(shortJunk, false);
    EXPECT_EQ(found.lastResult, 1);
    EXPECT_EQ(found.image.pixels, clean.image.pixels);

    std::vector<uint8_t> longJunk(600 + jpeg.size(), 0x11);
    std::copy(jpeg.begin(), jpeg.end(), longJunk.begin() + 600);
    EXPECT_EQ(decodeWithOurs(longJunk, false).constructError, kJpegNoStartOfImage);
}

// The data ending early is not a failure: the missing part decodes from the end marker the
// reader supplies, every line is delivered, and the decoder tells that it went on so.
TEST(JpegDecoder, ImageCutInsideItsScanStillDeliversEveryLine) {
    for (const char* name : {"h2v2.jpg", "h2v2_progressive.jpg", "grey_progressive.jpg"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> jpeg = readFixture(name);
        JpegSegments parts = JpegSegments::parse(jpeg);
        // Cut halfway through the first scan's entropy-coded data.
        size_t scan = jpeg.size() - parts.rest.size();
        size_t end = scan;
        while (end + 1 < jpeg.size() &&
               !(jpeg[end] == 0xFF && jpeg[end + 1] != 0 && (jpeg[end + 1] & 0xF8) != 0xD0)) {
            ++end;
        }
        jpeg.resize((scan + end) / 2);
        for (bool fast : {false, true}) {
            DecodeResult ours = decodeWithOurs(jpeg, fast);
            EXPECT_EQ(ours.errorCode, 0);
            EXPECT_EQ(ours.lastResult, 1);
            EXPECT_EQ(ours.lines, 29);
            EXPECT_TRUE(ours.endedEarly);
        }
    }
}
