/*
 * Tests the sound module three ways: Ogg Vorbis decoding of tracks encoded on the spot with the
 * reference encoder, playback through an output opened without a device where the test pulls every
 * buffer itself, and playback through SDL's dummy and disk audio drivers. encodeSine builds the
 * input bytes, decodeOrFail turns them into a DecodedTrack, and peak and peakOf measure the
 * interleaved stereo samples that the decoder and the mixer produce. Sound state is global: the
 * pulled tests open the output in SetUp and close it in TearDown, while the device tests choose a
 * driver through the environment before soundInit and must call soundClose before the next test
 * opens the output again.
 */
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include "math/random.h"
#include "platform/asset_files.h"
#include "platform/sound.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Encodes a sine per channel (frequency 440 Hz, amplitude amplitudes[c]) into an Ogg Vorbis
// file in memory with the reference encoder.
std::vector<uint8_t> encodeSine(int rate, int channels, int frames,
                                std::vector<double> amplitudes) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // EXPECT rather than ASSERT because gtest's ASSERT macros cannot be used in a function that
    // returns a value; on failure the encoder still runs and the decoding tests fail later.
    EXPECT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.4f), 0);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);

    std::vector<uint8_t> out;
    // An Ogg page on disk is its header bytes followed by its body bytes, so concatenating both
    // parts of each page yields a valid file.
    auto appendPage = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comments, code;
    // Vorbis needs its three header packets before any audio, and flushing them here puts them on
    // their own pages so the first audio packet starts a fresh page.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) appendPage(page);

    const int block = 1024;
    int written = 0;
    bool done = false;
    while (!done) {
        // Feeds the encoder 1024 frames at a time; for 2500 frames n runs 1024, 1024, 452 and then
        // 0.
        const int n = std::min(block, frames - written);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i) {
                // The phase comes from the absolute frame index written + i, so the sine continues
                // smoothly across block boundaries.
                const double phase = 2.0 * kPi * 440.0 * (written + i) / rate;
                for (int c = 0; c < channels; ++c) {
                    buffer[c][i] = static_cast<float>(amplitudes[c] * std::sin(phase));
                }
            }
            vorbis_analysis_wrote(&vd, n);
            written += n;
        } else {
            // A write of zero frames marks the end of input; the encoder then drains, and the page
            // carrying the end-of-stream flag ends the outer loop.
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
                ogg_stream_packetin(&os, &packet);
                // pageout releases only full pages; after the end-of-stream write the encoder also
                // releases the last, partial page.
                while (ogg_stream_pageout(&os, &page) != 0) {
                    appendPage(page);
                    if (ogg_page_eos(&page)) done = true;
                }
            }
        }
    }
    // Releases the encoder state in the reverse order of its initialisation.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// Indexes 2 * f + channel, so it relies on the decoder always producing two interleaved channels,
// which the mono test checks.
int peak(const DecodedTrack& track, int channel) {
    int best = 0;
    for (uint32_t f = 0; f < track.frames; ++f) {
        best = std::max(best, std::abs(static_cast<int>(track.samples[2 * f + channel])));
    }
    return best;
}

// Polls `done` every millisecond for up to `limitSeconds`; true once it holds.
bool waitFor(const std::function<bool()>& done, double limitSeconds = 30.0) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last check after the deadline, so a condition that became true during the final sleep
    // still counts.
    return done();
}

// A failed decode still returns the empty track, so the caller's own checks fail next instead of
// the test stopping here.
DecodedTrack decodeOrFail(const std::vector<uint8_t>& bytes) {
    DecodedTrack track;
    std::string error;
    EXPECT_TRUE(decodeOggVorbis(bytes.data(), bytes.size(), &track, &error)) << error;
    return track;
}

// ---- Decoding ------------------------------------------------------------------------------

TEST(OggDecodeTest, StereoTrackKeepsRateLengthAndChannels) {
    // Half a second at 44100 Hz; the peaks should be near 16383 and 8191, with a tolerance of 5%
    // of full scale for the lossy coding.
    const DecodedTrack track = decodeOrFail(encodeSine(44100, 2, 22050, {0.5, 0.25}));
    EXPECT_EQ(track.rate, 44100);
    EXPECT_EQ(track.frames, 22050u);
    ASSERT_EQ(track.samples.size(), 2u * track.frames);
    EXPECT_NEAR(peak(track, 0), 0.5 * 32767, 0.05 * 32767);
    EXPECT_NEAR(peak(track, 1), 0.25 * 32767, 0.05 * 32767);
}

TEST(OggDecodeTest, MonoTrackPlaysOnBothSidesAtItsOwnRate) {
    // A mono track is decoded into identical left and right samples and keeps its own rate of
    // 22050; nothing is resampled at decode time.
    const DecodedTrack track = decodeOrFail(encodeSine(22050, 1, 11025, {0.5}));
    EXPECT_EQ(track.rate, 22050);
    EXPECT_EQ(track.frames, 11025u);
    for (uint32_t f = 0; f < track.frames; ++f) {
        ASSERT_EQ(track.samples[2 * f], track.samples[2 * f + 1]) << f;
    }
    EXPECT_GT(peak(track, 0), 0.4 * 32767);
}

TEST(OggDecodeTest, HostileBytesFailWithAReasonOrDecodeWhatIsThere) {
    const std::vector<uint8_t> good = encodeSine(44100, 2, 8000, {0.5, 0.5});
    std::vector<std::vector<uint8_t>> cases;
    cases.push_back({});
    cases.push_back({'O', 'g', 'g', 'S'});
    // Truncations at 10 bytes, a third, a half, and one byte short of the whole file.
    for (std::size_t cut : {std::size_t{10}, good.size() / 3, good.size() / 2, good.size() - 1}) {
        cases.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    // A fixed seed makes the 40 bent files identical on every run.
    seedRandom(77);
    for (int round = 0; round < 40; ++round) {
        std::vector<uint8_t> bent = good;
        for (int k = 0; k < 8; ++k) {
            // Eight bytes per round are XORed with a value from 1 to 255, so each chosen byte
            // really changes.
            bent[static_cast<std::size_t>(nextRandom()) % bent.size()] ^=
                static_cast<uint8_t>(1 + nextRandom() % 255);
        }
        cases.push_back(bent);
    }
    std::vector<uint8_t> noise(4096);
    for (auto& b : noise) b = static_cast<uint8_t>(nextRandom());
    cases.push_back(noise);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        DecodedTrack track;
        std::string error;
        const bool ok = decodeOggVorbis(cases[i].data(), cases[i].size(), &track, &error);
        // Either outcome is accepted: a success must yield interleaved stereo no longer than the
        // 8000 encoded frames plus 4096 of slack, and a failure must give a reason and leave zero
        // frames.
        if (ok) {
            EXPECT_GT(track.frames, 0u) << i;
            EXPECT_EQ(track.samples.size(), 2u * track.frames) << i;
            EXPECT_LE(track.frames, 8000u + 4096u) << i;
        } else {
            EXPECT_FALSE(error.empty()) << i;
            EXPECT_EQ(track.frames, 0u) << i;
        }
    }
    DecodedTrack track;
    std::string error;
    // A null pointer with size zero must fail without being read.
    EXPECT_FALSE(decodeOggVorbis(nullptr, 0, &track, &error));
    EXPECT_FALSE(decodeOggVorbis(noise.data(), noise.size(), &track, &error));
    EXPECT_FALSE(error.empty());
}

TEST(OggDecodeTest, MoreThanTwoChannelsAreRefused) {
    const std::vector<uint8_t> bytes = encodeSine(44100, 3, 4000, {0.5, 0.5, 0.5});
    DecodedTrack track;
    std::string error;
    EXPECT_FALSE(decodeOggVorbis(bytes.data(), bytes.size(), &track, &error));
    // The refusal must say why: the error text has to mention "channel".
    EXPECT_NE(error.find("channel"), std::string::npos) << error;
}

// ---- Playback, mixed by the test ---------------------------------------------------------

// The output opened without a device: every buffer is mixed when the test pulls it, so positions,
// levels and samples are exact, however fast or slow the machine runs.
class PulledSoundTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(soundInitPulled(44100, 32)); }
    void TearDown() override { soundClose(); }

    // The next `frames` output frames, interleaved stereo.
    static std::vector<int16_t> pull(int frames) {
        // Filled with 12345 first, so a buffer that soundPull never wrote cannot pass as silence.
        std::vector<int16_t> out(2 * static_cast<std::size_t>(frames), int16_t{12345});
        soundPull(out.data(), frames);
        return out;
    }
    static int peakOf(const std::vector<int16_t>& out, int channel) {
        int best = 0;
        for (std::size_t i = static_cast<std::size_t>(channel); i < out.size(); i += 2)
            best = std::max(best, std::abs(static_cast<int>(out[i])));
        return best;
    }
    static bool silent(const std::vector<int16_t>& out) {
        return std::all_of(out.begin(), out.end(), [](int16_t v) { return v == 0; });
    }
};

TEST_F(PulledSoundTest, PlaysTheTrackFromItsFirstFrameAndReportsWhereItIs) {
    const DecodedTrack track = decodeOrFail(encodeSine(44100, 2, 4096, {0.5, 0.25}));
    ASSERT_TRUE(soundSetTrack(track));
    EXPECT_EQ(soundFrequency(), 44100);
    EXPECT_EQ(soundLength(), 4096u);

    // Not started: silence, and a seek only moves where play would not start anyway.
    EXPECT_TRUE(silent(pull(256)));
    // While stopped, a seek only moves the reported position; no samples are mixed.
    soundSeek(3000);
    EXPECT_FALSE(soundPlaying());
    EXPECT_EQ(soundPosition(), 3000u);
    EXPECT_TRUE(silent(pull(256)));
    EXPECT_EQ(soundPosition(), 3000u);

    // Play always restarts from frame 0, so the seek to 3000 above is discarded.
    soundPlay();  // from the first frame, whatever the seek before
    EXPECT_TRUE(soundPlaying());
    EXPECT_EQ(soundPosition(), 0u);

    // At the mix rate the output is the decoded track, frame for frame.
    const std::vector<int16_t> first = pull(1024);
    // At equal rates each output frame consumes exactly one track frame, so pulling 1024 frames
    // advances the position by 1024.
    EXPECT_EQ(soundPosition(), 1024u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), track.samples.begin()));
    // The levels are the block's peaks: near the two amplitudes.
    float left = 0.0f, right = 0.0f;
    soundLevels(&left, &right);
    // The levels are the block's peak divided by 32768, giving a range from 0 up to just under 1.
    EXPECT_FLOAT_EQ(left, static_cast<float>(peakOf(first, 0)) / 32768.0f);
    EXPECT_FLOAT_EQ(right, static_cast<float>(peakOf(first, 1)) / 32768.0f);
    EXPECT_NEAR(left, 0.5f, 0.05f);
    EXPECT_NEAR(right, 0.25f, 0.05f);

    // A seek while playing moves the next buffer there.
    soundSeek(2048);
    // After a seek to 2048, pulling 16 frames copies track frames 2048 to 2063 and leaves the
    // position at 2064.
    const std::vector<int16_t> moved = pull(16);
    EXPECT_TRUE(std::equal(moved.begin(), moved.end(), track.samples.begin() + 2 * 2048));
    EXPECT_EQ(soundPosition(), 2064u);
}

TEST_F(PulledSoundTest, TheEndIsSilentAndPlayStartsOver) {
    const DecodedTrack track = decodeOrFail(encodeSine(44100, 2, 4096, {0.5, 0.5}));
    ASSERT_TRUE(soundSetTrack(track));
    soundPlay();
    // Seeking to 3996 leaves 100 frames, which are 200 interleaved samples; the remaining 924
    // frames of the pull must be zeros.
    soundSeek(4096 - 100);
    const std::vector<int16_t> last = pull(1024);
    // The last 100 frames, then silence.
    EXPECT_TRUE(std::equal(last.begin(), last.begin() + 200, track.samples.end() - 200));
    EXPECT_TRUE(std::all_of(last.begin() + 200, last.end(), [](int16_t v) { return v == 0; }));
    EXPECT_FALSE(soundPlaying());
    EXPECT_EQ(soundPosition(), soundLength());
    float left = 0.0f, right = 0.0f;
    soundLevels(&left, &right);
    // The levels describe the block just mixed, and that block still held the track's last 100
    // frames.
    EXPECT_GT(left, 0.0f);  // the block still held the track's end

    EXPECT_TRUE(silent(pull(1024)));
    soundLevels(&left, &right);
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(right, 0.0f);
    EXPECT_EQ(soundPosition(), soundLength());

    // A seek past the end clamps to the length; UINT32_MAX also checks that no overflow occurs.
    soundSeek(UINT32_MAX);  // past the end stays at the end
    EXPECT_EQ(soundPosition(), soundLength());
    soundPlay();
    EXPECT_TRUE(soundPlaying());
    EXPECT_EQ(soundPosition(), 0u);
    const std::vector<int16_t> again = pull(64);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), track.samples.begin()));
}

TEST_F(PulledSoundTest, ATrackAtAnotherRateCountsPositionsAtItsOwnRate) {
    const DecodedTrack track = decodeOrFail(encodeSine(22050, 1, 2 * 22050, {0.5}));
    ASSERT_TRUE(soundSetTrack(track));
    EXPECT_EQ(soundFrequency(), 22050);
    EXPECT_EQ(soundLength(), 2u * 22050u);
    // This seek happens before play and is discarded, as shown by the position of 0 below.
    soundSeek(22050 - 1024);
    soundPlay();
    EXPECT_EQ(soundPosition(), 0u);
    // 1024 output frames at 44100 Hz are 512 frames of the track.
    const std::vector<int16_t> out = pull(1024);
    EXPECT_EQ(soundPosition(), 512u);
    // Every other output frame falls on a track frame.
    for (int f = 0; f < 1024; f += 2) {
        // Even output frame f maps to track frame f / 2, whose left sample is at index f; for
        // example, output frame 2 maps to track frame 1 and samples[2]. Odd output frames fall
        // between two track frames and are not checked.
        ASSERT_EQ(out[2 * f], track.samples[static_cast<std::size_t>(f)]) << f;
        ASSERT_EQ(out[2 * f + 1], out[2 * f]) << f;  // mono on both sides
    }
    // Leaves 256 track frames, and 1024 output frames consume 512 of them, so the track ends
    // during this pull.
    soundSeek(2 * 22050 - 256);
    pull(1024);
    EXPECT_FALSE(soundPlaying());
    EXPECT_EQ(soundPosition(), soundLength());
}

TEST_F(PulledSoundTest, VolumeScalesEveryLaterBufferAndZeroSilencesIt) {
    const DecodedTrack track = decodeOrFail(encodeSine(44100, 2, 8192, {0.5, 0.5}));
    ASSERT_TRUE(soundSetTrack(track));
    soundPlay();
    pull(1024);

    soundSetVolume(0);
    EXPECT_EQ(soundVolume(), 0);
    EXPECT_TRUE(silent(pull(1024)));
    float left = 1.0f, right = 1.0f;
    soundLevels(&left, &right);
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(right, 0.0f);
    EXPECT_TRUE(soundPlaying());  // the track goes on, unheard
    // The position keeps advancing while muted: 1024 + 1024 frames.
    EXPECT_EQ(soundPosition(), 2048u);

    // 51 of 255 is a fifth: every sample falls to a fifth of the track's.
    soundSetVolume(51);
    soundSeek(0);
    const std::vector<int16_t> fifth = pull(1024);
    for (std::size_t i = 0; i < fifth.size(); ++i)
        ASSERT_LT(std::abs(5 * fifth[i] - track.samples[i]), 5) << i;
    // Guards against an output that is simply silent, which would pass the check above trivially.
    EXPECT_GT(peakOf(fifth, 0), 3000);

    // Volume is clamped to the range 0 to 255 at both ends.
    soundSetVolume(400);
    EXPECT_EQ(soundVolume(), 255);
    soundSetVolume(-3);
    EXPECT_EQ(soundVolume(), 0);
}

TEST(PulledSoundOutput, IsOnlyForAnOutputWithoutADevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(soundInit(44100, 32));
    // Only one output can be open at a time, so a pulled output is refused while the device output
    // is open.
    EXPECT_FALSE(soundInitPulled(44100, 32));  // already open
    std::vector<int16_t> out(64, int16_t{7});
    soundPull(out.data(), 32);  // the device mixes: nothing is pulled here
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t v) { return v == 7; }));
    soundClose();
    // A rate of 0 is refused, and the output stays closed.
    EXPECT_FALSE(soundInitPulled(0, 32));
    EXPECT_FALSE(soundIsOpen());
}

// ---- Playback through SDL's audio devices -------------------------------------------------

TEST(SoundDeviceTest, NothingIsReportedWithoutATrack) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(soundInit(44100, 32));
    EXPECT_TRUE(soundIsOpen());
    // Without a track, every query reports 0, play and seek do nothing, and an empty DecodedTrack
    // is rejected.
    EXPECT_EQ(soundFrequency(), 0);
    EXPECT_EQ(soundLength(), 0u);
    EXPECT_EQ(soundPosition(), 0u);
    soundPlay();
    soundSeek(1000);
    EXPECT_FALSE(soundPlaying());
    EXPECT_EQ(soundPosition(), 0u);
    EXPECT_FALSE(soundSetTrack(DecodedTrack{}));
    soundClose();
}

// The disk driver writes everything SDL's audio thread mixes to a file, one 1024-frame buffer at
// a time: what the device played is read back from there, whenever the thread got to it.
TEST(SoundDeviceTest, TheDiskDriverPlaysTheTrackFrameForFrame) {
    const TempFolder folder("sound-disk");
    const fs::path diskFile = folder.path() / "output.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    // The disk driver writes its output to this file in the temporary folder.
    setenv("SDL_DISKAUDIOFILE", diskFile.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "4", 1);
    ASSERT_TRUE(soundInit(44100, 32));
    const DecodedTrack track = decodeOrFail(encodeSine(44100, 2, 2 * 44100, {0.5, 0.25}));
    ASSERT_TRUE(soundSetTrack(track));
    soundPlay();

    // Rereads the whole file on each call because the audio thread keeps appending to it; size / 2
    // drops any odd trailing byte.
    const auto output = [&diskFile] {
        std::ifstream in(diskFile, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::vector<int16_t> values(bytes.size() / 2);
        std::memcpy(values.data(), bytes.data(), values.size() * 2);
        return values;
    };
    // The buffers before play are silent; the first one after it starts at the track's first
    // frame. The track may open with a few zero samples (the sine starts at phase 0), so the
    // first sound found is rounded down to the start of its buffer.
    const std::size_t compareFrames = 8 * 1024;
    const auto firstSound = [](const std::vector<int16_t>& out) {
        std::size_t first = 0;
        while (first < out.size() && out[first] == 0) ++first;
        return first;
    };
    ASSERT_TRUE(waitFor([&] {
        const std::vector<int16_t> out = output();
        const std::size_t first = firstSound(out);
        // Waits until compareFrames frames, plus one more 1024-frame buffer, of stereo samples
        // follow the first sound; the extra buffer covers rounding the start down.
        return first < out.size() && out.size() - first >= 2 * (compareFrames + 1024);
    }));
    // Closing stops the audio thread, so the file no longer grows before the final read.
    soundClose();
    const std::vector<int16_t> out = output();
    // Converts the first nonzero sample index into a frame, rounded down to a buffer start: sample
    // 20486 is frame 10243, which rounds down to 10240.
    const std::size_t start = firstSound(out) / 2 / 1024 * 1024;
    std::size_t mismatches = 0;
    for (std::size_t f = 0; f < compareFrames; ++f) {
        if (out[2 * (start + f)] != track.samples[2 * f] ||
            out[2 * (start + f) + 1] != track.samples[2 * f + 1]) {
            ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0u) << "output start frame " << start;
}

TEST(SoundLoadTest, MissingOrBrokenAssetsNameTheFile) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    // Loading fails while the output is not open yet, even before the asset is looked up.
    EXPECT_FALSE(soundLoadTrack("music//none.ogg", &error));  // output not open yet
    ASSERT_TRUE(soundInit(44100, 32));
    error.clear();
    EXPECT_FALSE(soundLoadTrack("music//none.ogg", &error));
    EXPECT_NE(error.find("none.ogg"), std::string::npos) << error;

    const TempFolder folder("sound-load");
    const fs::path root = folder.path();
    fs::create_directories(root / "music");
    const std::vector<uint8_t> good = encodeSine(44100, 2, 4410, {0.5, 0.5});
    std::ofstream(root / "music" / "good.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()),
               static_cast<std::streamsize>(good.size()));
    // Begins with the Ogg capture pattern but is not a real stream, so the failure must come from
    // the decoder.
    std::ofstream(root / "music" / "broken.ogg", std::ios::binary) << "OggS but not really";
    // Asset paths are resolved against this root until it is set back to "." below, so later tests
    // are not affected.
    setAssetRoot(root);
    error.clear();
    EXPECT_FALSE(soundLoadTrack("music//broken.ogg", &error));
    EXPECT_NE(error.find("broken.ogg"), std::string::npos) << error;
    // A failed load leaves no track behind.
    EXPECT_EQ(soundLength(), 0u);
    EXPECT_TRUE(soundLoadTrack("music//good.ogg", &error)) << error;
    EXPECT_EQ(soundLength(), 4410u);
    EXPECT_EQ(soundFrequency(), 44100);
    setAssetRoot(".");

    soundClose();
    EXPECT_FALSE(soundIsOpen());
    // Closing the output also drops the loaded track.
    EXPECT_EQ(soundLength(), 0u);
}

}  // namespace
