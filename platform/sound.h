#pragma once
// Music playback: one Ogg Vorbis track decoded whole into memory and played through SDL audio.
// Stands in for the system's sound library (start-up, one sample, channel position and levels).

// One track at a time, played without looping on channel 0. The audio callback runs on SDL's
// thread; everything it shares with the program is guarded by the audio device's lock.
// Positions and lengths are in sample frames at the track's own rate.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A decoded track: interleaved 16-bit stereo (a mono track is duplicated to both sides).
struct DecodedTrack {
    std::vector<int16_t> samples;  // 2 × frames values, left then right
    int32_t rate = 0;              // sample frames per second
    uint32_t frames = 0;
};

// The most sample frames a track may decode to (about 25 minutes at 44100 Hz).
inline constexpr uint32_t kMaxTrackFrames = uint32_t{1} << 26;

// Decodes an Ogg Vorbis file held in memory. Any bytes are safe: a file that is not Ogg Vorbis,
// is truncated, changes rate or channel count between links, has more than two channels, or
// decodes to more than kMaxTrackFrames fails with the reason in *error.
bool decodeOggVorbis(const uint8_t* data, std::size_t size, DecodedTrack* out, std::string* error);

// Opens the audio output at mixRate Hz with room for maxChannels voices (only channel 0 plays).
// False, with the reason in *error (when given), when the audio system cannot start. Calling it
// again while open changes nothing.
bool soundInit(int mixRate, int maxChannels, std::string* error = nullptr);
// Opens the output without an audio device, for a caller that drives the mix itself: nothing is
// mixed until it calls soundPull. False when the output is already open.
bool soundInitPulled(int mixRate, int maxChannels);
// Mixes the next `frames` output frames into `out` (interleaved 16-bit stereo at the mix rate),
// exactly as the audio device does for each buffer it plays. Only for an output opened with
// soundInitPulled; otherwise `out` is left alone.
void soundPull(int16_t* out, int frames);
bool soundIsOpen();

// Reads an asset (path as the program spells it) and decodes it as the track, replacing any
// track held before. False with *error naming the file when it is missing or not playable, or
// when the output is not open.
bool soundLoadTrack(const char* assetPath, std::string* error);
// Takes an already decoded track (false when the output is not open or the track is empty).
bool soundSetTrack(DecodedTrack track);

// Starts the track on channel 0 from its first frame.
void soundPlay();
// True while the track plays (started and not yet at its end).
bool soundPlaying();
// Channel 0's position in sample frames; the track's length once it has ended; 0 without a track.
uint32_t soundPosition();
// The track's playback rate in Hz; 0 without a track.
int32_t soundFrequency();
// The track's length in sample frames; 0 without a track.
uint32_t soundLength();
// Master volume 0 (silent) to 255 (full); values outside are clamped.
void soundSetVolume(int volume);
int soundVolume();
// Peak output levels (0 to 1) of the most recently mixed block, volume applied.
void soundLevels(float* left, float* right);
// Moves channel 0 to a sample frame (clamped to the length; at the length the track has ended).
void soundSeek(uint32_t frame);
// Stops playback, frees the track and shuts the audio output down.
void soundClose();
