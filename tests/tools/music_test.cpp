// The synthesised track: independent blocks, and short tracks encoded and read back by
// libvorbisfile.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/tools/reference_readers.h"
#include "tools/assetgen/content/music/music.h"

namespace {

// The buffers hold two floats per frame. Rendering 1000 frames from 3000 frames later must match
// the longer render from sample 6000 (3000 × 2) onward, for all 2000 samples. This shows that a
// block does not depend on where rendering began.
TEST(TrackSynth, ABlockIsTheSameWhereverRenderingStarts) {
    TrackSettings settings;
    settings.seconds = 30.0;
    const TrackSynth synth(settings);
    // Bars 5 onwards have bass, bells and pads playing.
    const int64_t first = 20 * 44100;
    std::vector<float> whole(2 * 8192), part(2 * 1000);
    synth.render(first, 8192, whole.data());
    synth.render(first + 3000, 1000, part.data());
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(part[size_t(i)], whole[size_t(6000 + i)]) << i;
    double energy = 0;
    for (float v : whole) energy += double(v) * v;
    // The energy is summed over all 16384 samples of the longer render. Above 1.0 means the block
    // is not silent, so the equality above is not two runs of zeros.
    EXPECT_GT(energy, 1.0);  // not silent
}

TEST(TrackSynth, TheArrangementFillsTheWholeTrack) {
    const TrackSynth synth{TrackSettings{}};
    // The default settings give 390 s at 44100 frames a second, which is 17,199,000 frames.
    EXPECT_EQ(synth.frameCount(), int64_t(390) * 44100);
    ASSERT_FALSE(synth.events().empty());
    int64_t last = 0;
    for (const NoteEvent& e : synth.events()) {
        // Each event must start no earlier than the one before, so the list is sorted by start
        // frame.
        EXPECT_GE(e.start, last);  // sorted
        last = e.start;
    }
    // The last event starts within the final 30 s (1,323,000 frames), so the arrangement reaches
    // the end of the track.
    EXPECT_GT(last, synth.frameCount() - 30 * 44100);
}

TEST(MusicTrack, ShortTrackReadsBackAsStereo44100) {
    TempFolder dir("music");
    TrackSettings settings;
    settings.seconds = 40.0;
    const auto path = dir.path() / "music" / "short track.ogg";
    std::string error;
    ASSERT_TRUE(writeMusicTrack(path, settings, &error)) << error;
    const VorbisProbe p = probeVorbis(path, true);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.rate, 44100);
    EXPECT_EQ(p.channels, 2);
    // 40 s × 44100 gives 1,764,000 frames. Encoding and decoding must keep the exact length.
    EXPECT_EQ(p.frames, int64_t(40) * 44100);
    EXPECT_GT(p.rms, 0.02);
    // Lossy decoding can overshoot the encoded samples a little, so the peak may sit up to 5 %
    // above full scale.
    EXPECT_LE(p.peak, 1.05f);
}

TEST(MusicTrack, SameSettingsGiveTheSameBytes) {
    TempFolder dir("music-twice");
    TrackSettings settings;
    settings.seconds = 12.0;
    std::string error;
    ASSERT_TRUE(writeMusicTrack(dir.path() / "a.ogg", settings, &error)) << error;
    ASSERT_TRUE(writeMusicTrack(dir.path() / "b.ogg", settings, &error)) << error;
    // Equal bytes mean that writing with the same settings gives the same encoder output each
    // time.
    EXPECT_EQ(readFileBytes(dir.path() / "a.ogg"), readFileBytes(dir.path() / "b.ogg"));
}

}  // namespace
