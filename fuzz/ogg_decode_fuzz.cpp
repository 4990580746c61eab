// Feeds arbitrary bytes to the music track decoder.
// Seeds: short Ogg Vorbis files from the asset generator's encoder (make_ogg_seeds <folder>).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedTrack track;
    std::string error;
    if (decodeOggVorbis(data, size, &track, &error) && track.samples.size() != 2 * track.frames) {
        __builtin_trap();
    }
    return 0;
}
