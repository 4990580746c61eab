/*
 * Synthesises the soundtrack in two stages. The TrackSynth constructor turns fixed chord
 * progressions, a phrase table and a seeded Rng into one list of note events sorted by start
 * frame. render then computes any frame range from those events and wavetables that are built once
 * and shared. writeMusicTrack renders fixed-size chunks ahead on async tasks and feeds them in
 * order to an OggVorbisWriter before finishing the file. render depends on the sort order and on
 * longestNote_ to find every event that can still sound inside a block.
 */
#include "tools/assetgen/content/music/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <future>

#include "tools/assetgen/noise.h"
#include "tools/assetgen/ogg_writer.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBeatsPerMinute = 108.0;
// Each table holds kTableSize + 1 entries, so lookup can read index i + 1 without wrapping; the
// extra entry repeats the start of the cycle.
constexpr int kTableSize = 4096;

// Single-cycle waveforms, band-limited by construction (a few harmonics each).
struct Wavetables {
    std::array<float, kTableSize + 1> sine{};
    std::array<float, kTableSize + 1> warm{};   // odd and even harmonics falling as 1/n²: pads
    std::array<float, kTableSize + 1> reedy{};  // saw-like, 7 harmonics: bass

    // Every table sums harmonics 1 to 7 of the same phase; the divisors 1.2 and 1.8 scale the warm
    // and reedy sums down toward the sine's range.
    Wavetables() {
        for (int i = 0; i <= kTableSize; ++i) {
            const double p = 2.0 * kPi * double(i) / kTableSize;
            sine[i] = float(std::sin(p));
            double w = 0.0, r = 0.0;
            for (int h = 1; h <= 7; ++h) {
                w += std::sin(h * p) / double(h * h);
                r += std::sin(h * p) / double(h);
            }
            warm[i] = float(w / 1.2);
            reedy[i] = float(r / 1.8);
        }
    }
};

// A function-local static is built on the first call, and C++ makes that initialisation
// thread-safe, which matters because render runs on several threads at once.
const Wavetables& tables() {
    static const Wavetables t;
    return t;
}

// Table look-up at a phase in cycles (any real value), with linear interpolation.
inline float lookup(const std::array<float, kTableSize + 1>& table, double phase) {
    // The fractional part of the phase, scaled to the table, gives both the index and the blend
    // weight; phase 2.25 gives f = 1024 and t = 0, and phase −0.25 lands at 3072.
    const double f = (phase - std::floor(phase)) * kTableSize;
    const int i = int(f);
    const float t = float(f - i);
    return table[i] + (table[i + 1] - table[i]) * t;
}

double midiToHz(int note) {
    // Note 69 is 440 Hz and each semitone multiplies by 2^(1/12), so note 57 gives 220 Hz and the
    // bass note 33 gives 55 Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Seconds each voice keeps sounding after its note's length ends.
double releaseSeconds(Voice v) {
    // The constructor uses these values to size longestNote_ and render uses them to end each
    // tail, so both stay in step when one changes.
    switch (v) {
        case Voice::Pad:
            return 1.4;
        case Voice::Bass:
            return 0.04;
        case Voice::Bell:
            return 1.4;
        case Voice::Kick:
            return 0.5;
        case Voice::Snare:
            return 0.35;
        case Voice::Hat:
            return 0.12;
    }
    // Reached only for a value outside the enumerators.
    return 0.0;
}

struct Chord {
    std::array<int, 4> pad;  // MIDI notes of the pad
    int bass;                // MIDI note of the bass root
};

// A minor: i, VI, III, VII / iv, i, v, V / VI, VII, i, i.
constexpr std::array<std::array<Chord, 4>, 3> kProgressions{{
    {{{{57, 60, 64, 69}, 33},
      {{53, 57, 60, 65}, 29},
      {{55, 60, 64, 67}, 36},
      {{55, 59, 62, 67}, 31}}},
    {{{{57, 62, 65, 69}, 38},
      {{57, 60, 64, 69}, 33},
      {{55, 59, 64, 67}, 40},
      {{56, 59, 64, 68}, 40}}},
    {{{{53, 57, 60, 65}, 29},
      {{55, 59, 62, 67}, 31},
      {{57, 60, 64, 69}, 33},
      {{57, 60, 64, 72}, 33}}},
}};

// Layers that play in one eight-bar phrase.
struct Phrase {
    // Index into kProgressions; the six flags switch layers on for the whole phrase.
    int progression;
    bool pad, bell, bass, hat, kick, snare;
};

// The arrangement, phrase by phrase; it repeats from phrase 3 when the track runs longer.
constexpr std::array<Phrase, 23> kArrangement{{
    {0, true, false, false, false, false, false}, {0, true, true, false, false, false, false},
    {1, true, true, true, true, false, false},    {0, true, true, true, true, true, true},
    {1, true, true, true, true, true, true},      {0, true, true, true, true, true, true},
    {1, true, true, true, true, true, true},      {2, true, true, false, false, false, false},
    {2, true, true, true, false, false, false},   {0, true, true, true, true, true, false},
    {1, true, true, true, true, true, true},      {0, true, true, true, true, true, true},
    {2, true, true, true, true, true, true},      {1, true, true, true, true, true, true},
    {0, true, false, true, true, true, true},     {2, true, true, false, false, true, false},
    {2, true, true, false, true, true, false},    {0, true, true, true, true, true, true},
    {1, true, true, true, true, true, true},      {2, true, true, true, true, true, true},
    {0, true, true, true, true, true, true},      {1, true, true, true, false, false, false},
    {0, true, true, false, false, false, false},
}};

}  // namespace

// frames_ is the length rounded to frames: 390 s at 44100 Hz gives 17,199,000.
TrackSynth::TrackSynth(const TrackSettings& settings)
    : rate_(settings.sampleRate),
      frames_(int64_t(std::llround(settings.seconds * settings.sampleRate))),
      seed_(settings.seed) {
    const double beat = 60.0 / kBeatsPerMinute;
    const double sixteenth = beat / 4.0;
    const auto frameAt = [&](double seconds) { return int64_t(std::llround(seconds * rate_)); };
    Rng rng(settings.seed);
    auto add = [&](double at, double length, double hz, float gain, float pan, Voice v) {
        // Events that would start at or after the last frame are dropped, including late bell
        // echoes.
        if (frameAt(at) >= frames_) return;
        // Lengths are at least one frame, so a very short note still has a sustain segment.
        events_.push_back({frameAt(at), std::max<int64_t>(1, frameAt(length)), hz, gain, pan, v});
    };

    // A phrase is 32 beats, eight bars of four; at 108 bpm a beat is about 0.556 s and a phrase
    // about 17.78 s, so 390 s needs ceil(21.94) = 22 phrases.
    const double phraseSeconds = 32.0 * beat;
    const int phrases = int(std::ceil(settings.seconds / phraseSeconds));
    for (int p = 0; p < phrases; ++p) {
        // Beyond the table, phrases cycle through entries 3 to 22: p = 23 maps to 3 and p = 24 to
        // 4.
        const int index =
            p < int(kArrangement.size()) ? p : 3 + (p - 3) % (int(kArrangement.size()) - 3);
        const Phrase& phrase = kArrangement[size_t(index)];
        const auto& progression = kProgressions[size_t(phrase.progression)];
        const double phraseStart = p * phraseSeconds;
        // Per-phrase bell pattern: chord-tone indices over sixteen steps, some left silent.
        std::array<int, 16> pattern{};
        // The pattern is drawn in every phrase, even one without bells, and below is drawn only
        // for steps that are not silent. The exact order of Rng calls therefore fixes every later
        // choice, and reordering them changes the whole track.
        for (int s = 0; s < 16; ++s) pattern[s] = rng.unit() < 0.18 ? -1 : rng.below(6);
        // The first step always sounds, on the chord's first pad note.
        pattern[0] = 0;
        // Four chords per phrase, each lasting 8 beats, which is two bars.
        for (int c = 0; c < 4; ++c) {
            const Chord& chord = progression[size_t(c)];
            const double chordStart = phraseStart + c * 8.0 * beat;
            if (phrase.pad) {
                // The four pad notes are panned at −0.6, −0.2, 0.2 and 0.6. Each is doubled,
                // detuned up and down by 0.23% with mirrored pans, to widen the chord.
                for (int k = 0; k < 4; ++k) {
                    const double hz = midiToHz(chord.pad[size_t(k)]);
                    const float pan = -0.6f + 0.4f * float(k);
                    add(chordStart, 8.0 * beat, hz * 1.0023, 0.045f, pan, Voice::Pad);
                    add(chordStart, 8.0 * beat, hz / 1.0023, 0.045f, -pan, Voice::Pad);
                }
            }
            // Both bars of a chord reuse the same sixteen-step bell pattern.
            for (int bar = 0; bar < 2; ++bar) {
                const double barStart = chordStart + bar * 4.0 * beat;
                for (int step = 0; step < 16; ++step) {
                    const double at = barStart + step * sixteenth;
                    if (phrase.bell && pattern[size_t(step)] >= 0) {
                        const int idx = pattern[size_t(step)];
                        // Index modulo 4 picks the pad note and index / 4 adds octaves; index 5 on
                        // {57, 60, 64, 69} gives 60 + 24 = 84.
                        const int note = chord.pad[size_t(idx % 4)] + 12 * (1 + idx / 4);
                        const float pan = float(rng.range(-0.7, 0.7));
                        // Steps on the beat (0, 4, 8, 12) are accented.
                        const float gain = (step % 4 == 0 ? 0.085f : 0.06f);
                        add(at, sixteenth, midiToHz(note), gain, pan, Voice::Bell);
                        // Echoes three and six sixteenths later, from the other side.
                        add(at + 3 * sixteenth, sixteenth, midiToHz(note), gain * 0.4f, -pan,
                            Voice::Bell);
                        add(at + 6 * sixteenth, sixteenth, midiToHz(note), gain * 0.16f, pan,
                            Voice::Bell);
                    }
                    if (phrase.bass && step % 2 == 0) {
                        // The bass plays eighths, jumps an octave on steps 6 and 14, and rests on
                        // step 10 of the second bar, where the extra kick falls.
                        const bool octave = (step == 6 || step == 14);
                        const bool rest = (step == 10 && bar == 1);
                        if (!rest)
                            add(at, 1.7 * sixteenth, midiToHz(chord.bass + (octave ? 12 : 0)), 0.2f,
                                0.0f, Voice::Bass);
                    }
                    // The kick lands on beats one and three, plus a push on step 10 of every
                    // second bar.
                    if (phrase.kick && (step == 0 || step == 8 || (step == 10 && bar == 1)))
                        add(at, sixteenth, 50.0, 0.55f, 0.0f, Voice::Kick);
                    if (phrase.snare && (step == 4 || step == 12))
                        add(at, sixteenth, 190.0, 0.22f, 0.1f, Voice::Snare);
                    // Hats play on eighths with the off-beats louder; the hat ignores the
                    // frequency of 0.
                    if (phrase.hat && step % 2 == 0)
                        add(at, sixteenth, 0.0, step % 4 == 2 ? 0.07f : 0.035f, 0.35f, Voice::Hat);
                }
            }
        }
    }
    // The sort lets render's binary search work, and a stable sort keeps events that start on the
    // same frame in the order they were added.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.start < b.start; });
    // This is the greatest span from start to the end of the release, in frames, so no event
    // starting earlier than that span before a block can reach it.
    for (const NoteEvent& e : events_)
        longestNote_ = std::max(longestNote_, e.length + frameAt(releaseSeconds(e.voice)));
}

// The output is zeroed first and every overlapping event is added in. The master fade and limiter
// follow, and both depend only on absolute frame numbers.
void TrackSynth::render(int64_t first, int count, float* out) const {
    std::fill(out, out + 2 * size_t(std::max(count, 0)), 0.0f);
    if (count <= 0) return;
    const Wavetables& t = tables();
    const double rate = rate_;
    const double secondsPerFrame = 1.0 / rate;
    const int64_t last = first + count;
    // Events whose start lies before first − longestNote_ have ended before the block, so the
    // search skips them.
    auto it = std::lower_bound(events_.begin(), events_.end(), first - longestNote_,
                               [](const NoteEvent& e, int64_t f) { return e.start < f; });
    // Because of the sort, the first event starting at or after last ends the scan.
    for (; it != events_.end() && it->start < last; ++it) {
        const NoteEvent& e = *it;
        const int64_t release = int64_t(std::llround(releaseSeconds(e.voice) * rate));
        const int64_t end = e.start + e.length + release;
        // The event is clipped to the block; events that ended before first are skipped.
        const int64_t s0 = std::max(first, e.start), s1 = std::min(last, end);
        if (s0 >= s1) continue;
        // Constant-power pan: −1 gives angle 0 (left only), 0 gives π/4 (0.707 each side), 1 gives
        // π/2 (right only).
        const float angle = float((e.pan + 1.0) * kPi / 4.0);
        const float left = std::cos(angle) * e.gain, right = std::sin(angle) * e.gain;
        const double lengthSec = double(e.length) / rate;
        // Exponential decays advance by one factor a sample from their value at s0.
        const double t0 = double(s0 - e.start) / rate;
        // o starts at the event's first frame inside this block, in interleaved stereo.
        float* o = out + 2 * (s0 - first);
        switch (e.voice) {
            case Voice::Pad:
                for (int64_t n = s0; n < s1; ++n, o += 2) {
                    const double ts = double(n - e.start) * secondsPerFrame;
                    // The pad rises linearly over 0.9 s. After its length it fades linearly over
                    // 1.4 s from the level it had reached, which is 1 for the 4.44 s chords.
                    double env = std::min(1.0, ts / 0.9);
                    if (ts > lengthSec)
                        env = std::min(1.0, lengthSec / 0.9) *
                              std::max(0.0, 1.0 - (ts - lengthSec) / releaseSeconds(e.voice));
                    const float v = float(env) * lookup(t.warm, e.frequency * ts);
                    o[0] += v * left;
                    o[1] += v * right;
                }
                break;
            case Voice::Bass: {
                // Starting the decay at its value for t0 lets a note split across chunks continue
                // from where the earlier chunk left it.
                double decay = std::exp(-t0 / 0.18);
                const double factor = std::exp(-1.0 / (0.18 * rate));
                for (int64_t n = s0; n < s1; ++n, o += 2, decay *= factor) {
                    const double ts = double(n - e.start) * secondsPerFrame;
                    // A 6 ms attack is followed by a level that decays from 1 toward 0.55, then a
                    // 40 ms linear release that matches releaseSeconds.
                    double env = std::min(1.0, ts / 0.006) * (0.55 + 0.45 * decay);
                    if (ts > lengthSec) env *= std::max(0.0, 1.0 - (ts - lengthSec) / 0.04);
                    const float v = float(env) * lookup(t.reedy, e.frequency * ts);
                    o[0] += v * left;
                    o[1] += v * right;
                }
                break;
            }
            case Voice::Bell: {
                double decay = std::exp(-t0 / 0.32);
                const double factor = std::exp(-1.0 / (0.32 * rate));
                for (int64_t n = s0; n < s1; ++n, o += 2, decay *= factor) {
                    const double ts = double(n - e.start) * secondsPerFrame;
                    // A 3 ms attack is followed by a 0.32 s exponential decay, which also shrinks
                    // the FM depth.
                    const double env = std::min(1.0, ts / 0.003) * decay;
                    // Two-operator FM: the modulator at 3.5 times the pitch fades with the note.
                    const double mod = 1.4 * decay * lookup(t.sine, 3.5 * e.frequency * ts);
                    // mod is a phase offset in radians, divided by 2π to turn it into cycles for
                    // lookup.
                    const float v = float(env) * lookup(t.sine, e.frequency * ts + mod / (2 * kPi));
                    o[0] += v * left;
                    o[1] += v * right;
                }
                break;
            }
            case Voice::Kick: {
                double amp = std::exp(-t0 / 0.16);
                const double ampFactor = std::exp(-1.0 / (0.16 * rate));
                for (int64_t n = s0; n < s1; ++n, o += 2, amp *= ampFactor) {
                    const double ts = double(n - e.start) * secondsPerFrame;
                    // Pitch falls from 3x to 1x the base with a 35 ms time constant; the phase is
                    // the integral of that frequency.
                    const double phase =
                        e.frequency * (ts + 2.0 * 0.035 * (1.0 - std::exp(-ts / 0.035)));
                    // The 2 ms attack avoids a click at the start.
                    const double env = std::min(1.0, ts / 0.002) * amp;
                    const float v = float(env) * lookup(t.sine, phase);
                    o[0] += v * left;
                    o[1] += v * right;
                }
                break;
            }
            case Voice::Snare: {
                double noiseAmp = std::exp(-t0 / 0.09), toneAmp = std::exp(-t0 / 0.05);
                const double nf = std::exp(-1.0 / (0.09 * rate)),
                             tf = std::exp(-1.0 / (0.05 * rate));
                for (int64_t n = s0; n < s1; ++n, o += 2, noiseAmp *= nf, toneAmp *= tf) {
                    const double ts = double(n - e.start) * secondsPerFrame;
                    // The noise is hashed from the absolute frame number, so it is the same
                    // whichever chunk renders it; the mask keeps the index non-negative, and ×2 −
                    // 1 centres it.
                    const float noise = hashUnit(int32_t(n & 0x7FFFFFFF), 1, seed_) * 2.0f - 1.0f;
                    const float v = float(noiseAmp) * noise +
                                    float(toneAmp) * 0.8f * lookup(t.sine, e.frequency * ts);
                    o[0] += v * left;
                    o[1] += v * right;
                }
                break;
            }
            case Voice::Hat: {
                double amp = std::exp(-t0 / 0.028);
                const double factor = std::exp(-1.0 / (0.028 * rate));
                for (int64_t n = s0; n < s1; ++n, o += 2, amp *= factor) {
                    // The difference of successive noise values: white noise tilted to the highs.
                    const int32_t k = int32_t(n & 0x7FFFFFFF);
                    // The hat uses a second hash stream, 2 against the snare's 1; at frame 0 the
                    // earlier index is −1.
                    const float v =
                        float(amp) * (hashUnit(k, 2, seed_) - hashUnit(k - 1, 2, seed_));
                    o[0] += v * left;
                    o[1] += v * right;
                }
                break;
            }
        }
    }
    // Master: fade in over 1.5 s, out over the last 8 s, and a soft limiter.
    const double fadeIn = 1.5 * rate, fadeOut = 8.0 * rate;
    for (int i = 0; i < count; ++i) {
        const int64_t n = first + i;
        // g is the smallest of 1, the fade-in ramp and the fade-out ramp; four seconds before the
        // end it is 0.5.
        const double g = std::min({1.0, double(n) / fadeIn, double(frames_ - n) / fadeOut});
        for (int c = 0; c < 2; ++c) {
            // The max guards frames past frames_, where the fade-out ramp goes negative.
            float x = out[2 * i + c] * float(std::max(0.0, g));
            x = std::clamp(x, -3.0f, 3.0f);
            // x(27 + x²)/(27 + 9x²) has slope 1 near zero and gives exactly ±1 at ±3, so the
            // clamped signal stays within ±1; an input of 1 comes out as 0.778.
            out[2 * i + c] = x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
        }
    }
}

bool writeMusicTrack(const std::filesystem::path& path, const TrackSettings& settings,
                     std::string* error) {
    const TrackSynth synth(settings);
    OggVorbisWriter writer;
    OggVorbisOptions options;
    options.sampleRate = settings.sampleRate;
    options.channels = 2;
    options.quality = settings.quality;
    // If the file cannot be opened, nothing is rendered and false is returned.
    if (!writer.open(path, options, error)) return false;
    // Chunks are synthesised ahead on a few threads while the encoder takes them in order;
    // every chunk is a pure function of its frame range, so the bytes do not depend on timing.
    constexpr int kChunk = 1 << 16;
    // At most six chunks are in flight at once, which bounds memory to a few chunks of 65536
    // stereo frames.
    constexpr size_t kAhead = 6;
    auto renderChunk = [&synth](int64_t first) {
        // The last chunk is shorter: 17,199,000 frames make 263 chunks, the last with 28,568
        // frames.
        const int count = int(std::min<int64_t>(kChunk, synth.frameCount() - first));
        std::vector<float> samples(2 * size_t(std::max(count, 0)));
        synth.render(first, count, samples.data());
        return samples;
    };
    std::deque<std::future<std::vector<float>>> pending;
    int64_t nextChunk = 0;
    auto fill = [&] {
        while (pending.size() < kAhead && nextChunk < synth.frameCount()) {
            pending.push_back(std::async(std::launch::async, renderChunk, nextChunk));
            nextChunk += kChunk;
        }
    };
    fill();
    while (!pending.empty()) {
        // get waits for the oldest chunk, so the encoder receives chunks in frame order.
        std::vector<float> current = pending.front().get();
        pending.pop_front();
        // The queue is refilled before the write, so rendering continues while the encoder works.
        fill();
        if (!writer.write(current.data(), long(current.size() / 2), error)) {
            // The outstanding tasks are awaited, so none still reads synth after this function
            // returns.
            for (auto& f : pending) f.wait();
            return false;
        }
    }
    // finish completes the stream, and its result becomes the function's result.
    return writer.finish(error);
}
