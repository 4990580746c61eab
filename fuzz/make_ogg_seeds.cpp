// Writes the seed corpus of the music track decoder's fuzz target into the folder given as
// argument: short Ogg Vorbis files made by the asset generator's encoder, so that the fuzzer
// starts past the stream headers. Stereo and mono, several rates and qualities, a piece of the
// soundtrack, silence, a single frame, two chained links (same and different rates) and a
// stream of more channels than the decoder takes.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "tools/assetgen/content/music/music.h"
#include "tools/assetgen/ogg_writer.h"

namespace fs = std::filesystem;

namespace {

// Encodes interleaved samples (channels per frame as the options say) into `path`.
bool encode(const fs::path& path, const OggVorbisOptions& options, const std::vector<float>& pcm) {
    OggVorbisWriter writer;
    std::string error;
    const long frames = static_cast<long>(pcm.size() / static_cast<std::size_t>(options.channels));
    if (!writer.open(path, options, &error) || !writer.write(pcm.data(), frames, &error) ||
        !writer.finish(&error)) {
        std::fprintf(stderr, "make_ogg_seeds: %s\n", error.c_str());
        return false;
    }
    return true;
}

// A sine sweep from 220 to 1760 Hz on every channel, each channel a little later.
std::vector<float> sweep(int rate, int channels, double seconds) {
    const int frames = static_cast<int>(rate * seconds);
    std::vector<float> pcm(static_cast<std::size_t>(frames) * channels);
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            const double t = static_cast<double>(f) / rate + 0.01 * c;
            const double hz = 220.0 * std::pow(8.0, t / seconds);
            pcm[static_cast<std::size_t>(f) * channels + c] =
                static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * hz * t));
        }
    }
    return pcm;
}

std::vector<char> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two separately encoded streams one after the other: a chained Ogg file of two links.
bool chain(const fs::path& folder, const std::string& name, const fs::path& first,
           const fs::path& second) {
    std::vector<char> bytes = readAll(first);
    const std::vector<char> tail = readAll(second);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    std::ofstream out(folder / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const fs::path folder = argv[1];
    std::error_code ec;
    fs::create_directories(folder, ec);
    bool ok = true;

    // Half a second of the soundtrack, from where every voice plays, as the demo's track is made.
    const TrackSynth synth{TrackSettings{}};
    const int soundtrackFrames = synth.sampleRate() / 2;
    std::vector<float> soundtrack(2 * static_cast<std::size_t>(soundtrackFrames));
    synth.render(60 * int64_t{synth.sampleRate()}, soundtrackFrames, soundtrack.data());
    OggVorbisOptions stereo;
    stereo.quality = 0.1f;
    ok = encode(folder / "soundtrack_stereo_44100.ogg", stereo, soundtrack) && ok;

    OggVorbisOptions mono;
    mono.channels = 1;
    mono.sampleRate = 22050;
    mono.quality = 0.6f;
    ok = encode(folder / "sweep_mono_22050.ogg", mono, sweep(22050, 1, 0.3)) && ok;

    OggVorbisOptions low;
    low.sampleRate = 8000;
    low.quality = -0.1f;
    ok = encode(folder / "silence_stereo_8000.ogg", low, std::vector<float>(2 * 800, 0.0f)) && ok;

    ok = encode(folder / "one_frame_stereo.ogg", stereo, {0.25f, -0.25f}) && ok;

    OggVorbisOptions three;
    three.channels = 3;
    three.sampleRate = 16000;
    ok = encode(folder / "sweep_three_channels.ogg", three, sweep(16000, 3, 0.1)) && ok;

    // Links: a second stream with its own serial number, at the same rate and at another rate.
    const fs::path linkA = folder / "link_a.tmp";
    const fs::path linkB = folder / "link_b.tmp";
    const fs::path linkC = folder / "link_c.tmp";
    OggVorbisOptions first = stereo;
    OggVorbisOptions second = stereo;
    second.serialNumber = first.serialNumber + 1;
    second.quality = 0.4f;
    OggVorbisOptions otherRate = second;
    otherRate.sampleRate = 32000;
    ok = encode(linkA, first, sweep(44100, 2, 0.1)) && ok;
    ok = encode(linkB, second, sweep(44100, 2, 0.1)) && ok;
    ok = encode(linkC, otherRate, sweep(32000, 2, 0.1)) && ok;
    ok = ok && chain(folder, "chained_same_rate.ogg", linkA, linkB);
    ok = ok && chain(folder, "chained_other_rate.ogg", linkA, linkC);
    for (const fs::path& p : {linkA, linkB, linkC}) fs::remove(p, ec);
    return ok ? 0 : 1;
}
