// Provides music playback: Ogg Vorbis decoded whole with libvorbisfile, mixed in an SDL callback.
// Stands in for the system's sound library (start-up, one sample, channel position and levels).
#include "platform/sound.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/asset_files.h"

namespace {

// ---- Decoding ----------------------------------------------------------------------------

struct MemoryFile {
    // A read cursor over a caller-owned byte buffer for libvorbisfile's callbacks; memorySeek's
    // range check and memoryRead's clamped advance keep offset within 0..size.
    const uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0;
};

// Copies whole items only, the way fread does. With 10 bytes left and size 4 it copies 8 bytes and
// returns 2. A return of 0 is what vorbisfile takes as end of file.
size_t memoryRead(void* ptr, size_t size, size_t count, void* source) {
    auto* file = static_cast<MemoryFile*>(source);
    if (size == 0 || count == 0) return 0;
    const std::size_t left = file->size - file->offset;
    const std::size_t items = std::min(count, left / size);
    if (items > 0) std::memcpy(ptr, file->data + file->offset, items * size);
    file->offset += items * size;
    return items;
}

// Accepts only targets inside 0..size. With size 100, SEEK_END and offset -30 moves to 70, while
// offset +1 returns -1 and leaves the offset unchanged. Any other whence fails too.
int memorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(source);
    ogg_int64_t base = 0;
    switch (whence) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = static_cast<ogg_int64_t>(file->offset);
            break;
        case SEEK_END:
            base = static_cast<ogg_int64_t>(file->size);
            break;
        default:
            return -1;
    }
    const ogg_int64_t size = static_cast<ogg_int64_t>(file->size);
    if (offset < -base || offset > size - base) return -1;
    file->offset = static_cast<std::size_t>(base + offset);
    return 0;
}

long memoryTell(void* source) {
    return static_cast<long>(static_cast<MemoryFile*>(source)->offset);
}

// Consecutive decoding errors (holes, bad packets) tolerated before the file is refused.
constexpr int kMaxConsecutiveErrors = 64;
// Passed to ov_read so that it emits samples in host byte order, which lets the buffer be read
// directly as int16_t values below.
constexpr int kBigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;

// ---- Playback state ------------------------------------------------------------------------

constexpr int kFixedShift = 32;  // the position is a 32.32 fixed-point count of track frames

// Everything here except `device` and `open` is shared with the audio callback: touched only
// with the device locked (the callback runs with the lock held). An output opened without a
// device (pulled by its caller) has no other thread and no lock.
struct SoundState {
    // Nonzero only for a device-opened output. DeviceLock and soundPull both use this field to
    // tell the two kinds of output apart.
    SDL_AudioDeviceID device = 0;  // 0 for an output its caller pulls
    bool open = false;
    // Taken from what SDL reports, and used as the divisor of step, so it must be positive
    // whenever a track is set.
    int mixRate = 0;  // output frames per second, as SDL delivers them to the callback
    int maxChannels = 0;

    DecodedTrack track;
    uint64_t position = 0;  // track frames, 32.32 fixed point
    // For a 22050 Hz track at a 44100 Hz mix, step is (22050 << 32) / 44100 = 1 << 31, half a
    // frame, so each track frame spans two output frames.
    uint64_t step = 0;      // track frames per output frame, 32.32 fixed point
    bool started = false;
    int volume = 255;
    float levelLeft = 0.0f;
    float levelRight = 0.0f;
};

// The single playback state behind every sound function; soundInit, soundInitPulled and soundClose
// reset it wholesale.
SoundState state;

// Defined after `state`, so destroyed before it at exit: the audio thread is stopped before the
// track it mixes is freed, however the process ends.
struct CloseAtExit {
    ~CloseAtExit() { soundClose(); }
} closeAtExit;

// Locks nothing for a pulled output, because there the mix runs on the caller's thread.
class DeviceLock {
  public:
    DeviceLock() {
        if (state.device != 0) SDL_LockAudioDevice(state.device);
    }
    ~DeviceLock() {
        if (state.device != 0) SDL_UnlockAudioDevice(state.device);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

uint64_t endPosition() {
    return static_cast<uint64_t>(state.track.frames) << kFixedShift;
}

// Mixes the track into interleaved 16-bit stereo output with linear interpolation between
// frames; silence once the track has ended or before it starts.
void mixCallback(void* /*userdata*/, Uint8* stream, int len) {
    auto* out = reinterpret_cast<int16_t*>(stream);
    // Output frames are 4 bytes each (two int16 values), so a 4096-byte buffer gives 1024 frames;
    // a trailing partial frame is left unwritten.
    const int frames = len / static_cast<int>(2 * sizeof(int16_t));
    const DecodedTrack& track = state.track;
    const uint64_t end = endPosition();
    const int32_t gain = state.volume;  // 0..255
    int peakLeft = 0, peakRight = 0;
    for (int i = 0; i < frames; ++i) {
        int32_t left = 0, right = 0;
        // Writes silence before soundPlay and after the end, and then position does not move.
        if (state.started && state.position < end) {
            const uint64_t index = state.position >> kFixedShift;
            // position < end implies at least one frame, so frames - 1 cannot wrap. The last frame
            // interpolates against itself.
            const uint64_t next = std::min<uint64_t>(index + 1, track.frames - 1);
            // Keeps the top 16 bits of the fractional part. A fraction of 0x80000000 gives 32768,
            // so l becomes l0 + (l1 - l0) / 2.
            const int64_t frac = static_cast<int64_t>((state.position >> 16) & 0xFFFF);  // 0..65535
            const int64_t l0 = track.samples[2 * index], l1 = track.samples[2 * next];
            const int64_t r0 = track.samples[2 * index + 1], r1 = track.samples[2 * next + 1];
            const int64_t l = l0 + (((l1 - l0) * frac) >> 16);
            const int64_t r = r0 + (((r1 - r0) * frac) >> 16);
            // A gain of 255 keeps the sample and 128 roughly halves it. The interpolated value
            // stays between two int16 samples, so the result fits int16.
            left = static_cast<int32_t>(l * gain / 255);
            right = static_cast<int32_t>(r * gain / 255);
            state.position += state.step;
            // Pins position at exactly end, so soundPosition reports the length and soundPlaying
            // turns false.
            if (state.position > end) state.position = end;
        }
        out[2 * i] = static_cast<int16_t>(left);
        out[2 * i + 1] = static_cast<int16_t>(right);
        peakLeft = std::max(peakLeft, std::abs(left));
        peakRight = std::max(peakRight, std::abs(right));
    }
    // Peaks are taken after the volume is applied, so they span 0 up to just under 1.
    state.levelLeft = static_cast<float>(peakLeft) / 32768.0f;
    state.levelRight = static_cast<float>(peakRight) / 32768.0f;
}

}  // namespace

bool decodeOggVorbis(const uint8_t* data, std::size_t size, DecodedTrack* out, std::string* error) {
    *out = DecodedTrack{};
    // A null pointer counts as an empty buffer, so memoryRead never reads through it.
    MemoryFile file{data, data ? size : 0, 0};
    // There is no close callback, because the bytes belong to the caller and stay with it.
    const ov_callbacks callbacks{memoryRead, memorySeek, nullptr, memoryTell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) {
        *error = "not an Ogg Vorbis file";
        return false;
    }
    // Runs ov_clear on every return after a successful open. It is only set up after that open,
    // since a failed ov_open_callbacks is not cleared here.
    struct Closer {
        OggVorbis_File* vf;
        ~Closer() { ov_clear(vf); }
    } closer{&vf};

    const vorbis_info* info = ov_info(&vf, -1);
    if (info == nullptr || info->rate <= 0 || info->rate > 1000000 || info->channels < 1 ||
        info->channels > 2) {
        *error = "unsupported Ogg Vorbis stream (rate or channel count)";
        return false;
    }
    const long rate = info->rate;
    const int channels = info->channels;

    std::vector<int16_t> samples;
    char buffer[8192];
    int currentLink = -1;
    int consecutiveErrors = 0;
    for (;;) {
        int link = 0;
        // Asks for 2-byte signed samples. link receives the chained-stream section that produced
        // this data.
        const long got = ov_read(&vf, buffer, sizeof buffer, kBigEndian, 2, 1, &link);
        if (got == 0) break;
        if (got < 0) {
            // Up to 64 holes in a row are skipped and the 65th fails. Any other negative result
            // fails at once.
            if (got == OV_HOLE && ++consecutiveErrors <= kMaxConsecutiveErrors) continue;
            *error = "corrupt Ogg Vorbis data";
            return false;
        }
        consecutiveErrors = 0;
        // A chained file may switch sections; each new section must match the first one's rate and
        // channel count.
        if (link != currentLink) {
            const vorbis_info* linkInfo = ov_info(&vf, link);
            if (linkInfo == nullptr || linkInfo->rate != rate || linkInfo->channels != channels) {
                *error = "Ogg Vorbis links differ in rate or channel count";
                return false;
            }
            currentLink = link;
        }
        const std::size_t values = static_cast<std::size_t>(got) / sizeof(int16_t);
        const std::size_t frames = values / static_cast<std::size_t>(channels);
        // The length is checked before appending, so the sample vector never grows past 2 ×
        // kMaxTrackFrames.
        if (samples.size() / 2 + frames > kMaxTrackFrames) {
            *error = "track too long";
            return false;
        }
        const auto* pcm = reinterpret_cast<const int16_t*>(buffer);
        for (std::size_t f = 0; f < frames; ++f) {
            const int16_t left = pcm[f * channels];
            // A mono frame is copied to both sides, which keeps the track's layout at two values
            // per frame.
            const int16_t right = channels == 2 ? pcm[f * channels + 1] : left;
            samples.push_back(left);
            samples.push_back(right);
        }
    }
    if (samples.empty()) {
        *error = "no audio in the file";
        return false;
    }
    // This cannot overflow, because the check above keeps the frame count at or below
    // kMaxTrackFrames.
    out->frames = static_cast<uint32_t>(samples.size() / 2);
    out->rate = static_cast<int32_t>(rate);
    out->samples = std::move(samples);
    return true;
}

bool soundInit(int mixRate, int maxChannels, std::string* error) {
    // Also returns true when the output was opened with soundInitPulled; in that case no device is
    // opened.
    if (state.open) return true;
    if (mixRate <= 0 || maxChannels <= 0) {
        if (error) *error = "no mix rate or no channels asked for";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = mixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = mixCallback;
    SDL_AudioSpec have{};
    // Clears any earlier track and positions before the device exists, so the first callback finds
    // no track and mixes silence.
    state = SoundState{};
    // No changes allowed: SDL converts to whatever the hardware takes, so the callback always
    // mixes 16-bit stereo at mixRate.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        if (error) *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    state.device = device;
    // Equals mixRate, since no changes were allowed when the device was opened.
    state.mixRate = have.freq;
    state.maxChannels = maxChannels;
    state.open = true;
    // Unpauses only after every field is set, because from here on the callback reads the state on
    // SDL's thread.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

bool soundInitPulled(int mixRate, int maxChannels) {
    if (state.open || mixRate <= 0 || maxChannels <= 0) return false;
    state = SoundState{};
    state.mixRate = mixRate;
    state.maxChannels = maxChannels;
    state.open = true;
    return true;
}

void soundPull(int16_t* out, int frames) {
    // Bounds frames so that the byte count passed to mixCallback, frames × 4, fits in an int.
    constexpr int kMaxFrames = INT32_MAX / static_cast<int>(2 * sizeof(int16_t));
    if (!state.open || state.device != 0 || frames <= 0 || frames > kMaxFrames) return;
    mixCallback(nullptr, reinterpret_cast<Uint8*>(out),
                frames * static_cast<int>(2 * sizeof(int16_t)));
}

bool soundIsOpen() {
    return state.open;
}

bool soundLoadTrack(const char* assetPath, std::string* error) {
    if (!state.open) {
        *error = std::string(assetPath) + ": the sound output is not open";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!readAssetBytes(assetPath, &bytes, error)) return false;
    DecodedTrack track;
    std::string reason;
    if (!decodeOggVorbis(bytes.data(), bytes.size(), &track, &reason)) {
        *error = std::string(assetPath) + ": " + reason;
        return false;
    }
    return soundSetTrack(std::move(track));
}

bool soundSetTrack(DecodedTrack track) {
    // Requires exactly two values per frame, the invariant mixCallback's indexing depends on.
    if (!state.open || track.frames == 0 || track.rate <= 0 ||
        track.samples.size() != 2 * static_cast<std::size_t>(track.frames)) {
        return false;
    }
    // Declared outside the locked block, so the previous track's samples are freed after the lock
    // is released.
    DecodedTrack old;
    {
        DeviceLock lock;
        old = std::move(state.track);
        state.track = std::move(track);
        // The rate ratio in 32.32 form. A new track waits, unstarted, for soundPlay.
        state.step = (static_cast<uint64_t>(state.track.rate) << kFixedShift) /
                     static_cast<uint64_t>(state.mixRate);
        state.position = 0;
        state.started = false;
        state.levelLeft = state.levelRight = 0.0f;
    }
    return true;  // the old samples are freed here, outside the lock
}

void soundPlay() {
    DeviceLock lock;
    // Does nothing without a track. Calling it again restarts playback from frame 0.
    if (state.track.frames == 0) return;
    state.position = 0;
    state.started = true;
}

bool soundPlaying() {
    DeviceLock lock;
    return state.started && state.position < endPosition();
}

uint32_t soundPosition() {
    DeviceLock lock;
    // Drops the fractional part of the position.
    return static_cast<uint32_t>(state.position >> kFixedShift);
}

int32_t soundFrequency() {
    DeviceLock lock;
    return state.track.frames > 0 ? state.track.rate : 0;
}

uint32_t soundLength() {
    DeviceLock lock;
    return state.track.frames;
}

void soundSetVolume(int volume) {
    DeviceLock lock;
    // Read by the next mixed block; samples already handed to the device keep their old gain.
    state.volume = std::clamp(volume, 0, 255);
}

int soundVolume() {
    DeviceLock lock;
    return state.volume;
}

void soundLevels(float* left, float* right) {
    DeviceLock lock;
    *left = state.levelLeft;
    *right = state.levelRight;
}

void soundSeek(uint32_t frame) {
    DeviceLock lock;
    // Clamping to the length ends the track. Seeking does not start playback, and without a track
    // it always lands on 0.
    const uint32_t clamped = std::min(frame, state.track.frames);
    state.position = static_cast<uint64_t>(clamped) << kFixedShift;
}

void soundClose() {
    // Also tears down a pulled output, which has no device and no SDL subsystem to shut down.
    if (!state.open) return;
    if (state.device != 0) {
        SDL_CloseAudioDevice(state.device);  // waits for the callback to finish
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Resets even the volume to 255, as if the output had never been opened.
    state = SoundState{};
}
