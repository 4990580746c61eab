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

#include <unistd.h>

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include "platform/asset_files.h"
#include "platform/sound.h"
#include "toolkit/math/random.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Encodes a sine per channel (frequency 440 Hz, amplitude amplitudes[c]) into an Ogg Vorbis
// file in memory with the reference encoder.
std::vector<uint8_t> encodeSine(int rate, int channels, int frames,
                                std::vector<double> amplitudes) {
    vorbis_info vi;
    vorbis_info_init(&vi);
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
    auto appendPage = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comments, code;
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
        const int n = std::min(block, frames - written);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i) {
                const double phase = 2.0 * kPi * 440.0 * (written + i) / rate;
                for (int c = 0; c < channels; ++c) {
                    buffer[c][i] = static_cast<float>(amplitudes[c] * std::sin(phase));
                }
            }
            vorbis_analysis_wrote(&vd, n);
            written += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    appendPage(page);
                    if (ogg_page_eos(&page)) done = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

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
    return done();
}

DecodedTrack decodeOrFail(const std::vector<uint8_t>& bytes) {
    DecodedTrack track;
    std::string error;
    EXPECT_TRUE(decodeOggVorbis(bytes.data(), bytes.size(), &track, &error)) << error;
    return track;
}

// ---- Decoding ------------------------------------------------------------------------------

TEST(OggDecodeTest, StereoTrackKeepsRateLengthAndChannels) {
    const DecodedTrack track = decodeOrFail(encodeSine(44100, 2, 22050, {0.5, 0.25}));
    EXPECT_EQ(track.rate, 44100);
    EXPECT_EQ(track.frames, 22050u);
    ASSERT_EQ(track.samples.size(), 2u * track.frames);
    EXPECT_NEAR(peak(track, 0), 0.5 * 32767, 0.05 * 32767);
    EXPECT_NEAR(peak(track, 1), 0.25 * 32767, 0.05 * 32767);
}

TEST(OggDecodeTest, MonoTrackPlaysOnBothSidesAtItsOwnRate) {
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
    for (std::size_t cut : {std::size_t{10}, good.size() / 3, good.size() / 2, good.size() - 1}) {
        cases.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    seedRandom(77);
    for (int round = 0; round < 40; ++round) {
        std::vector<uint8_t> bent = good;
        for (int k = 0; k < 8; ++k) {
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
    EXPECT_FALSE(decodeOggVorbis(nullptr, 0, &track, &error));
    EXPECT_FALSE(decodeOggVorbis(noise.data(), noise.size(), &track, &error));
    EXPECT_FALSE(error.empty());
}

TEST(OggDecodeTest, MoreThanTwoChannelsAreRefused) {
    const std::vector<uint8_t> bytes = encodeSine(44100, 3, 4000, {0.5, 0.5, 0.5});
    DecodedTrack track;
    std::string error;
    EXPECT_FALSE(decodeOggVorbis(bytes.data(), bytes.size(), &track, &error));
    EXPECT_NE(error.find("channel"), std::string::npos) << error;
}

// ---- Playback ------------------------------------------------------------------------------

class SoundPlaybackTest : public ::testing::Test {
  protected:
    void TearDown() override {
        soundClose();
        if (!diskFile.empty()) fs::remove(diskFile);
    }

    void openDummy() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(soundInit(44100, 32));
    }

    // The disk driver writes everything it plays to a file, one buffer every few milliseconds.
    void openDisk() {
        diskFile =
            fs::temp_directory_path() / ("morvalent-sound-" + std::to_string(::getpid()) + ".raw");
        fs::remove(diskFile);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", diskFile.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "4", 1);
        ASSERT_TRUE(soundInit(44100, 32));
    }

    std::vector<int16_t> diskOutput() const {
        std::ifstream in(diskFile, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::vector<int16_t> values(bytes.size() / 2);
        std::memcpy(values.data(), bytes.data(), values.size() * 2);
        return values;
    }
    std::uintmax_t diskBytes() const {
        std::error_code ec;
        const auto size = fs::file_size(diskFile, ec);
        return ec ? 0 : size;
    }

    fs::path diskFile;
};

TEST_F(SoundPlaybackTest, NothingIsReportedWithoutATrack) {
    openDummy();
    EXPECT_TRUE(soundIsOpen());
    EXPECT_EQ(soundFrequency(), 0);
    EXPECT_EQ(soundLength(), 0u);
    EXPECT_EQ(soundPosition(), 0u);
    soundPlay();
    soundSeek(1000);
    EXPECT_FALSE(soundPlaying());
    EXPECT_EQ(soundPosition(), 0u);
    EXPECT_FALSE(soundSetTrack(DecodedTrack{}));
}

TEST_F(SoundPlaybackTest, PositionAdvancesLevelsShowAndTheEndIsReached) {
    openDummy();
    ASSERT_TRUE(soundSetTrack(decodeOrFail(encodeSine(44100, 2, 3 * 44100, {0.5, 0.5}))));
    EXPECT_EQ(soundFrequency(), 44100);
    EXPECT_EQ(soundLength(), 3u * 44100u);
    EXPECT_FALSE(soundPlaying());

    soundPlay();
    EXPECT_TRUE(soundPlaying());
    ASSERT_TRUE(waitFor([] { return soundPosition() > 4096; }));
    ASSERT_TRUE(waitFor([] {
        float l = 0.0f, r = 0.0f;
        soundLevels(&l, &r);
        return l > 0.3f && r > 0.3f;
    }));
    float l = 0.0f, r = 0.0f;
    soundLevels(&l, &r);
    EXPECT_LE(l, 1.0f);
    EXPECT_LE(r, 1.0f);

    // Position never moves backward while playing.
    uint32_t last = soundPosition();
    for (int i = 0; i < 20; ++i) {
        const uint32_t now = soundPosition();
        EXPECT_GE(now, last);
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // Seek near the end and let it finish.
    soundSeek(soundLength() - 2048);
    EXPECT_GE(soundPosition(), soundLength() - 2048);
    ASSERT_TRUE(waitFor([] { return !soundPlaying(); }));
    EXPECT_EQ(soundPosition(), soundLength());
    ASSERT_TRUE(waitFor([] {
        float l = 1.0f, r = 1.0f;
        soundLevels(&l, &r);
        return l == 0.0f && r == 0.0f;
    }));

    // Seeking past the end stays at the end; play starts over.
    soundSeek(UINT32_MAX);
    EXPECT_EQ(soundPosition(), soundLength());
    soundPlay();
    EXPECT_LT(soundPosition(), soundLength());
    EXPECT_TRUE(soundPlaying());
}

TEST_F(SoundPlaybackTest, OutputIsTheTrackAndVolumeZeroSilencesIt) {
    openDisk();
    const DecodedTrack track = decodeOrFail(encodeSine(44100, 2, 6 * 44100, {0.5, 0.25}));
    const DecodedTrack reference = track;
    ASSERT_TRUE(soundSetTrack(track));
    soundPlay();

    // At full volume and the mix rate, the output is the decoded track, frame for frame, from the
    // first buffer after play.
    const std::size_t compareFrames = 8 * 1024;
    ASSERT_TRUE(waitFor([&] {
        const auto out = diskOutput();
        std::size_t first = 0;
        while (first < out.size() && out[first] == 0) ++first;
        return first < out.size() && out.size() - first >= 2 * (compareFrames + 1024);
    }));
    const std::vector<int16_t> out = diskOutput();
    std::size_t firstNonZero = 0;
    while (out[firstNonZero] == 0) ++firstNonZero;
    const std::size_t start = (firstNonZero / 2) / 1024 * 1024;  // buffers are 1024 frames
    std::size_t mismatches = 0;
    for (std::size_t f = 0; f < compareFrames; ++f) {
        if (out[2 * (start + f)] != reference.samples[2 * f] ||
            out[2 * (start + f) + 1] != reference.samples[2 * f + 1]) {
            ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0u) << "output start frame " << start;

    soundSetVolume(0);
    EXPECT_EQ(soundVolume(), 0);
    const std::uintmax_t mark = diskBytes();
    const std::uintmax_t buffer = 1024 * 4;
    ASSERT_TRUE(waitFor([&] { return diskBytes() >= mark + 10 * buffer; }));
    EXPECT_TRUE(soundPlaying()) << "the track ended before the check; make it longer";
    const std::vector<int16_t> after = diskOutput();
    // Up to two buffers mixed before the change may still be written after the mark.
    const std::size_t from = static_cast<std::size_t>((mark + 2 * buffer) / 2);
    std::size_t loud = 0;
    for (std::size_t i = from; i < after.size(); ++i) loud += after[i] != 0;
    EXPECT_EQ(loud, 0u);
    ASSERT_TRUE(waitFor([] {
        float l = 1.0f, r = 1.0f;
        soundLevels(&l, &r);
        return l == 0.0f && r == 0.0f;
    }));

    soundSetVolume(400);
    EXPECT_EQ(soundVolume(), 255);
    soundSetVolume(-3);
    EXPECT_EQ(soundVolume(), 0);
}

TEST_F(SoundPlaybackTest, ATrackAtAnotherRateReportsPositionsAtItsOwnRate) {
    openDummy();
    ASSERT_TRUE(soundSetTrack(decodeOrFail(encodeSine(22050, 1, 2 * 22050, {0.5}))));
    EXPECT_EQ(soundFrequency(), 22050);
    EXPECT_EQ(soundLength(), 2u * 22050u);
    soundSeek(22050 - 1024);
    soundPlay();  // from the start, whatever the seek before
    EXPECT_LT(soundPosition(), 1024u);
    soundSeek(2 * 22050 - 512);
    ASSERT_TRUE(waitFor([] { return !soundPlaying(); }));
    EXPECT_EQ(soundPosition(), soundLength());
}

TEST(SoundLoadTest, MissingOrBrokenAssetsNameTheFile) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    EXPECT_FALSE(soundLoadTrack("music//none.ogg", &error));  // output not open yet
    ASSERT_TRUE(soundInit(44100, 32));
    error.clear();
    EXPECT_FALSE(soundLoadTrack("music//none.ogg", &error));
    EXPECT_NE(error.find("none.ogg"), std::string::npos) << error;

    const fs::path root =
        fs::temp_directory_path() / ("morvalent-music-" + std::to_string(::getpid()));
    fs::create_directories(root / "music");
    const std::vector<uint8_t> good = encodeSine(44100, 2, 4410, {0.5, 0.5});
    std::ofstream(root / "music" / "good.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()),
               static_cast<std::streamsize>(good.size()));
    std::ofstream(root / "music" / "broken.ogg", std::ios::binary) << "OggS but not really";
    setAssetRoot(root);
    error.clear();
    EXPECT_FALSE(soundLoadTrack("music//broken.ogg", &error));
    EXPECT_NE(error.find("broken.ogg"), std::string::npos) << error;
    EXPECT_EQ(soundLength(), 0u);
    EXPECT_TRUE(soundLoadTrack("music//good.ogg", &error)) << error;
    EXPECT_EQ(soundLength(), 4410u);
    EXPECT_EQ(soundFrequency(), 44100);
    setAssetRoot(".");
    fs::remove_all(root);

    soundClose();
    EXPECT_FALSE(soundIsOpen());
    EXPECT_EQ(soundLength(), 0u);
}

}  // namespace
