#pragma once
// libjpeg-turbo as the reference the tests and benchmarks compare against: an encoder of test
// images with the sampling and coding forms the decoder must handle, and a decoder read row by
// row. The library's fatal errors come back as errors (never as an exit of the test).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct ReferenceEncodeSettings {
    int h = 1, v = 1;          // luma sampling factors of an RGB image; chroma (and grey, CMYK) 1x1
    bool progressive = false;  // libjpeg's standard progression
    int restartInterval = 0;   // MCUs; 0 = none
    int quality = 90;          // 1..100
    bool arithmetic = false;
    bool componentScans = false;  // sequential, one scan per component
    // Three channels coded as R, G, B without colour transform: libjpeg then writes an Adobe
    // marker with transform 0 and no JFIF marker, and numbers the components 'R', 'G', 'B'.
    bool rgbCoded = false;
};

// Encodes width x height pixels of `channels` bytes (1 grey, 3 RGB, 4 CMYK), rows `stride` bytes
// apart, top row first. False with *error set when the library refuses.
bool encodeReferenceJpeg(const uint8_t* pixels, int width, int height, int channels,
                         std::size_t stride, const ReferenceEncodeSettings& settings,
                         std::vector<uint8_t>* out, std::string* error);

enum class ReferenceDct { Accurate, Fast };  // libjpeg's slow integer DCT or its fast one

// Decoded pixel layout: RGB, RGB with a padding byte, or grey for one-component files and RGB
// for the others.
enum class ReferenceColours { Rgb, Rgbx, GreyOrRgb };

// Defaults are libjpeg's own.
struct ReferenceDecodeSettings {
    ReferenceColours colours = ReferenceColours::Rgb;
    ReferenceDct dct = ReferenceDct::Accurate;
    bool fancyUpsampling = true;
    bool blockSmoothing = true;
};

// What the file's header says, and the shape of the decoded rows.
struct ReferenceJpegHeader {
    int width = 0;       // pixels
    int height = 0;      // pixels
    int components = 0;  // in the file
    bool ycbcr = false;
    bool progressive = false;
    bool arithmetic = false;
    unsigned restartInterval = 0;  // MCUs
    int hSampling[4] = {0, 0, 0, 0};
    int vSampling[4] = {0, 0, 0, 0};
    int outputChannels = 0;  // bytes per decoded pixel
};

struct ReferenceJpegState;  // the library's decoder and its error trap

// libjpeg-turbo's decoder over bytes in memory, which must outlive the reader.
class ReferenceJpegReader {
  public:
    ReferenceJpegReader(std::span<const uint8_t> bytes, const ReferenceDecodeSettings& settings);
    ~ReferenceJpegReader();
    ReferenceJpegReader(const ReferenceJpegReader&) = delete;
    ReferenceJpegReader& operator=(const ReferenceJpegReader&) = delete;

    // False once anything failed; error() then holds the library's message.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const ReferenceJpegHeader& header() const { return header_; }

    // Decodes the next row into `row` (header().width * outputChannels bytes). False after the
    // last row or on an error.
    bool readRow(uint8_t* row);
    // Reads the file to its end after the last row; false on an error.
    bool finish();
    // How many warnings the library gave so far: damage it decoded past, such as entropy data
    // that ends before the last block ("premature end of data segment").
    long warnings() const;

  private:
    bool fail(const char* message);  // records the error; false

    std::unique_ptr<ReferenceJpegState> state_;
    ReferenceJpegHeader header_;
    std::string error_;
};

// A whole decoded image: packed rows, top first.
struct ReferenceImage {
    ReferenceJpegHeader header;
    std::vector<uint8_t> pixels;
    std::string error;  // empty when the decode worked
    long warnings = 0;  // damage the library decoded past
};

ReferenceImage decodeReferenceJpeg(std::span<const uint8_t> bytes,
                                   const ReferenceDecodeSettings& settings);
