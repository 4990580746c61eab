#pragma once
// Music: start-up of the soundtrack, the frame step pulled toward the music position, the music
// level handed to the scenes, the end of the demo and the Escape fade-out.

#include <cstdint>
#include <string>

struct FrameState;

// The soundtrack as the program uses it: one non-looping track on channel 0. The program's device
// plays through the platform's sound layer; tests script their own.
class MusicDevice {
  public:
    virtual ~MusicDevice() = default;
    // Starts the sound system; false, with the reason in *reason, when it cannot start.
    virtual bool init(int mixRate, int maxChannels, std::string* reason) = 0;
    // Loads the track (path as the program spells it); false when missing or unplayable.
    virtual bool loadTrack(const char* path) = 0;
    // Starts the track from its first frame on channel 0.
    virtual void play() = 0;
    // Moves channel 0 to a sample frame at the track's own rate.
    virtual void seek(uint32_t frame) = 0;
    virtual uint32_t position() = 0;  // channel 0, sample frames
    virtual int32_t frequency() = 0;  // channel 0's playback rate, Hz; 0 when nothing plays
    virtual uint32_t length() = 0;    // the track, sample frames
    virtual void levels(float* left, float* right) = 0;  // current output levels, 0 to 1
    virtual void setVolume(int volume) = 0;              // master volume 0 to 255
    virtual void close() = 0;
};

// The device that plays through the platform's sound layer.
MusicDevice& systemMusicDevice();

// What the music code reaches in the rest of the shell. A null entry is skipped, except `exit`.
struct MusicShellHooks {
    void (*setSwapInterval)(int interval) = nullptr;  // 0 while music plays: no vertical sync
    void (*closeWindow)() = nullptr;                  // tears the demo window down
    bool (*copyTextToClipboard)(const char* text) = nullptr;
    const char* (*captureText)() = nullptr;        // the captured camera text (empty when none)
    void (*darkenFrame)(double amount) = nullptr;  // multiplies every pixel by 1 − amount
    void (*saveSnapshots)() = nullptr;             // developer snapshot recorder, when it is on
    void (*exit)(int code) = nullptr;              // ends the process; the platform's exit if null
};

// The soundtrack, as the program spells its path.
inline constexpr char kMusicTrackPath[] = "music//[Skorlan and Mirrowen] Quillstane.ogg";
// The rate the sound system mixes at, and the rate of the frame numbers the frame driver seeks by.
inline constexpr int kMusicMixRate = 44100;
inline constexpr int kMusicChannels = 32;

// The music's state machine over a device; the run's state lives in the shell's globals
// (musicEnabled, musicSync, musicPosition, fadeStarted, fadeStartTime, fadeSpeed, demoTime).
class MusicController {
  public:
    MusicController(MusicDevice& device, const MusicShellHooks& hooks)
        : device_(device), hooks_(hooks) {}

    // The loader's music step (only when music is on): start the sound system, load the track,
    // switch vertical sync off and play from the start. Failing to start shows a box with the
    // reason and ends the process with code 1; so does a track that is missing or cannot be
    // decoded, whose box names the file.
    void start();

    // Pulls *frameDelta a tenth of the way from the demo time toward the music position, until
    // the last 5 s of the track, after which it never corrects again. Music on only.
    void synchronise(double* frameDelta);

    // fs->musicLevel = mean of the two output levels; the spectrum block copied. Music on only.
    void readLevels(FrameState* fs);

    // Moves the track to a frame given at the mix rate (as the frame driver counts), converted
    // to the track's own rate.
    void seekMixFrame(int32_t mixFrame);
    // Moves the track to a time in seconds.
    void seekSeconds(double seconds);

    // When slot 9 has finished: close the music, the window, and exit with code 0.
    void checkEndOfDemo(const FrameState& fs);

    // One frame of the Escape fade-out (while fadeStarted is set): fade level, volume and the
    // darkening of the picture; at the end, the clipboard, the music, the window and exit 0.
    void runFadeOut(FrameState* fs);

    // True once this controller has asked the process to end.
    bool ended() const { return ended_; }

  private:
    void exit(int code);

    MusicDevice& device_;
    MusicShellHooks hooks_;
    bool ended_ = false;
};
