/*
 * Runs the soundtrack for the shell through a MusicController that drives a MusicDevice, whose
 * system version forwards each call to the platform's sound layer. start loads and plays the track
 * once; synchronise, readLevels and the seek methods run during play; checkEndOfDemo and
 * runFadeOut end the process. The run's state is shared through shellState (musicSync,
 * musicPosition, fadeStarted, demoTime and others), not kept in the controller. The ended_ flag
 * makes start, checkEndOfDemo and runFadeOut do nothing once an exit has been asked for, because
 * an exit hook may return.
 */
#include "shell/music.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/message_box.h"
#include "platform/sound.h"
#include "resources/load_failure.h"
#include "scenes/frame_state.h"
#include "shell/shell_state.h"

namespace {

// The caption of both start-up error boxes.
constexpr char kMusicCaption[] = "KVT Tessaline  ";
// Followed by the reason the sound system gives.
constexpr char kNoSoundSystemText[] = "Problem initializing sound. \nNo sound output: ";
// Followed by the track's path as the program spells it.
constexpr char kNoTrackText[] = "Problem initializing sound. \nNo sound file: ";

// Seconds before the track's end after which the frame step is no longer corrected.
constexpr double kSyncStopsBeforeEnd = 5.0;
// The share of the distance to the music position closed every frame.
constexpr double kSyncGain = static_cast<double>(0.1f);
// The fade amount past which the fade-out ends the demo.
constexpr double kFadeDone = static_cast<double>(0.999f);

class SystemMusicDevice final : public MusicDevice {
  public:
    bool init(int mixRate, int maxChannels, std::string* reason) override {
        return soundInit(mixRate, maxChannels, reason);
    }
    bool loadTrack(const char* path) override {
        std::string error;
        // The device's own error text goes only to stderr; start shows the box that names the
        // path.
        if (soundLoadTrack(path, &error)) return true;
        std::fprintf(stderr, "music: %s\n", error.c_str());
        return false;
    }
    void play() override { soundPlay(); }
    void seek(uint32_t frame) override { soundSeek(frame); }
    uint32_t position() override { return soundPosition(); }
    int32_t frequency() override { return soundFrequency(); }
    uint32_t length() override { return soundLength(); }
    void levels(float* left, float* right) override { soundLevels(left, right); }
    void setVolume(int volume) override { soundSetVolume(volume); }
    void close() override { soundClose(); }
};

// clamp(x, 0, 1), with a value that is not a number taken as 0.
double clampUnit(double x) {
    // The negated test sends both NaN and negatives to 0, since NaN > 0 is false; for example -0.3
    // gives 0, 0.4 stays 0.4 and 7 gives 1.
    if (!(x > 0.0)) return 0.0;
    return x < 1.0 ? x : 1.0;
}

}  // namespace

MusicDevice& systemMusicDevice() {
    // A function-local static: one device, built on first use and shared by every caller.
    static SystemMusicDevice device;
    return device;
}

void MusicController::exit(int code) {
    // Set before calling out, so that if a hook's exit returns, later start, checkEndOfDemo and
    // runFadeOut calls do nothing.
    ended_ = true;
    if (hooks_.exit) {
        hooks_.exit(code);
    } else {
        exitProgram(code);
    }
}

void MusicController::start() {
    // Once an exit has been asked for, start does nothing.
    if (ended_) return;
    std::string reason;
    if (!device_.init(kMusicMixRate, kMusicChannels, &reason)) {
        // An empty reason is replaced so the box always names a cause.
        if (reason.empty()) reason = "the sound system did not start";
        const std::string text = kNoSoundSystemText + reason;
        showMessageBox(text.c_str(), kMusicCaption, BoxKind::Information);
        exit(1);
        // The return is needed because the exit hook may return.
        return;
    }
    if (!device_.loadTrack(kMusicTrackPath)) {
        const std::string text = std::string(kNoTrackText) + kMusicTrackPath;
        showMessageBox(text.c_str(), kMusicCaption, BoxKind::Information);
        // The failure is also reported under the track's path before the process ends with
        // kLoadFailureExitCode.
        reportLoadFailure(kMusicTrackPath);
        exit(kLoadFailureExitCode);
        return;
    }
    // Vertical sync is switched off before playback begins.
    if (hooks_.setSwapInterval) hooks_.setSwapInterval(0);
    device_.play();
    // The seek after play makes the track begin at frame 0.
    device_.seek(0);
}

void MusicController::synchronise(double* frameDelta) {
    ShellState& s = shellState;
    const int32_t frequency = device_.frequency();
    // Nothing plays (or the rate is unknown): no position to pull toward this frame.
    if (frequency <= 0) return;
    const double rate = static_cast<double>(frequency);
    // Position and length are turned into seconds; for example 2,205,000 frames at 44100 Hz is 50
    // s.
    s.musicPosition = static_cast<double>(device_.position()) / rate;
    const double trackLength = static_cast<double>(device_.length()) / rate;
    // For a 300 s track, a position past 295 s clears musicSync, and nothing here sets it back, so
    // the correction stops for good. Otherwise, with music at 50.0 s and demo time at 49.8 s, the
    // step grows by about 0.02 s.
    if (trackLength - kSyncStopsBeforeEnd < s.musicPosition) {
        s.musicSync = 0;
    } else if (s.musicSync) {
        *frameDelta += (s.musicPosition - s.demoTime) * kSyncGain;
    }
}

void MusicController::readLevels(FrameState* fs) {
    float left = 0.0f, right = 0.0f;
    device_.levels(&left, &right);
    // The music level is the mean of the two channels; levels of 0.6 and 0.2 give 0.4.
    fs->musicLevel = static_cast<double>(left + right) * 0.5;
    // The whole spectrum buffer from shellState is copied into the frame state.
    std::copy(std::begin(shellState.spectrumBuffer), std::end(shellState.spectrumBuffer),
              fs->spectrum);
}

void MusicController::seekMixFrame(int32_t mixFrame) {
    const int32_t frequency = device_.frequency();
    if (frequency <= 0) return;  // no track: nothing to move
    // Zero or negative frames go to the track's start.
    if (mixFrame <= 0) {
        device_.seek(0);
        return;
    }
    // The multiplication is done in 64 bits because mix frame × rate overflows 32 bits. For a
    // 48000 Hz track, mix frame 88200 becomes 88200 × 48000 / 44100 = 96000. Results beyond the
    // 32-bit range are clamped.
    const uint64_t frame = static_cast<uint64_t>(mixFrame) * static_cast<uint64_t>(frequency) /
                           static_cast<uint64_t>(kMusicMixRate);
    device_.seek(static_cast<uint32_t>(std::min<uint64_t>(frame, UINT32_MAX)));
}

void MusicController::seekSeconds(double seconds) {
    const int32_t frequency = device_.frequency();
    if (frequency <= 0) return;
    const double frame = seconds * static_cast<double>(frequency);
    // The negated test sends NaN and negative times to frame 0.
    if (!(frame > 0.0)) {
        device_.seek(0);
    } else {
        // The value is clamped before the cast, because converting an out-of-range double to an
        // unsigned integer is undefined.
        device_.seek(frame >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(frame));
    }
}

void MusicController::checkEndOfDemo(const FrameState& fs) {
    // The demo ends only once slot 9's finished flag is set.
    if (ended_ || !fs.finished[9]) return;
    // The device is closed only when music is on, since only then was it started.
    if (shellState.musicEnabled) device_.close();
    if (hooks_.closeWindow) hooks_.closeWindow();
    exit(0);
}

void MusicController::runFadeOut(FrameState* fs) {
    ShellState& s = shellState;
    if (ended_ || !s.fadeStarted) return;
    if (hooks_.saveSnapshots) hooks_.saveSnapshots();

    // Let f be the fade elapsed × fadeSpeed, clamped. At speed 0.8 after 0.5 s, f = 0.4, the fade
    // level is 1 − clamp(2.0) = 0, and the volume is 255 − 102 = 153. The picture's fade level
    // reaches 0 five times sooner than f reaches 1.
    double f = clampUnit((s.demoTime - s.fadeStartTime) * s.fadeSpeed);
    fs->fadeLevel = 1.0 - clampUnit(5.0 * f);
    // While the picture still follows the music, Escape ends the demo at once.
    if (s.musicSync) f = 1.0;
    if (s.musicEnabled) device_.setVolume(static_cast<int>(255.0 - 255.0 * f));
    if (hooks_.darkenFrame) hooks_.darkenFrame(f);

    if (f > kFadeDone) {
        // A missing hook or a null text is taken as an empty string.
        const char* text = hooks_.captureText ? hooks_.captureText() : "";
        if (hooks_.copyTextToClipboard) hooks_.copyTextToClipboard(text ? text : "");
        if (s.musicEnabled) device_.close();
        if (hooks_.closeWindow) hooks_.closeWindow();
        // The exit comes last, after the clipboard, the music and the window are dealt with.
        exit(0);
    }
}
