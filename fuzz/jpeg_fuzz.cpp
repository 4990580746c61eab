// libFuzzer target: the JPEG decoder over arbitrary bytes, with both IDCT and bit-reader paths.
// Seeds: tests/fixtures/jpeg/*.jpg, small files of 37 x 29 pixels in every coding form (the
// larger fixtures under large/ only slow a run down).

#include <cstddef>
#include <cstdint>

#include "resources/jpeg/jpeg_decoder.h"

namespace {

// Decoding time grows with the pixels a header claims, whatever bytes back them. Images above
// this are constructed only: 4,096 pixels hold a seed's 1,073 several times over in whatever
// shape a mutation gives them, and keep every run short.
constexpr int64_t kMaxDecodedPixels = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool useMmx : {false, true}) {
        JpegMemoryStream stream(data, size);
        JpegDecoder decoder(&stream, useMmx);
        if (decoder.errorCode != 0) continue;
        if (int64_t{decoder.width} * decoder.height > kMaxDecodedPixels) continue;
        if (decoder.startImage() != 0) continue;
        const uint8_t* line = nullptr;
        unsigned length = 0;
        unsigned ends = 0;
        while (decoder.decodeScanline(&line, &length) == 0) {
            // Both ends of the line the decoder claims must lie in memory it owns.
            ends += line[0] + line[length - 1];
        }
        volatile unsigned sink = ends;
        (void)sink;
    }
    return 0;
}
