#pragma once
// The soundtrack: an original piece synthesised from note events (pad chords, bass line, bell
// arpeggios with echoes, kick, snare and hi-hat), rendered block by block and encoded as Ogg
// Vorbis.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct TrackSettings {
    double seconds = 390.0;  // 6 min 30 s: longer than the whole demo
    int sampleRate = 44100;  // Hz
    uint32_t seed = 0x51u;   // fixes the arrangement's random choices
    float quality = 0.1f;    // Vorbis VBR quality
};

enum class Voice : uint8_t { Pad, Bass, Bell, Kick, Snare, Hat };

struct NoteEvent {
    int64_t start = 0;     // first frame
    int64_t length = 0;    // frames until the release begins
    double frequency = 0;  // Hz (drums: the base pitch)
    float gain = 0.0f;     // linear
    float pan = 0.0f;      // −1 left .. 1 right
    Voice voice = Voice::Pad;
};

// The whole arrangement as events, and a renderer that computes any block of frames from them
// alone: blocks need no state from the blocks before, so they may be rendered in any order or in
// parallel and still give the same samples.
class TrackSynth {
  public:
    explicit TrackSynth(const TrackSettings& settings);

    int64_t frameCount() const { return frames_; }
    int sampleRate() const { return rate_; }
    const std::vector<NoteEvent>& events() const { return events_; }

    // Renders frames [first, first + count) as interleaved stereo floats into out (2 × count).
    void render(int64_t first, int count, float* out) const;

  private:
    int rate_ = 44100;
    int64_t frames_ = 0;
    int64_t longestNote_ = 0;  // frames, including the release tail
    uint32_t seed_ = 0;
    std::vector<NoteEvent> events_;  // sorted by start
};

// Synthesises the track and writes it as a stereo Ogg Vorbis file.
bool writeMusicTrack(const std::filesystem::path& path, const TrackSettings& settings,
                     std::string* error);
