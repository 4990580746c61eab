// libFuzzer target: the JPEG decoder over arbitrary bytes, with both IDCT and bit-reader paths.
// Seeds: tests/fixtures/jpeg/*.jpg.

#include <cstddef>
#include <cstdint>

#include "resources/jpeg/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool useMmx : {false, true}) {
        JpegMemoryStream stream(data, size);
        JpegDecoder decoder(&stream, useMmx);
        if (decoder.errorCode != 0) continue;
        // Large claimed images only cost time here; the decoder bounds their memory itself.
        if (static_cast<int64_t>(decoder.width) * decoder.height > (int64_t{1} << 18)) continue;
        if (decoder.startImage() != 0) continue;
        const uint8_t* line = nullptr;
        unsigned length = 0;
        unsigned sum = 0;
        while (decoder.decodeScanline(&line, &length) == 0) {
            // Touch every byte the decoder claims the line holds.
            for (unsigned i = 0; i < length; ++i) sum += line[i];
        }
        volatile unsigned sink = sum;
        (void)sink;
    }
    return 0;
}
