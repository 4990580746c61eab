#include "bench/playthrough_run.h"

#include <GL/gl.h>
#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "bench/absent_slot.h"
#include "bench/frame_checks.h"
#include "platform/asset_files.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/engine_context.h"
#include "scenes/common/composite.h"
#include "shell/demo_window.h"
#include "shell/frame_driver.h"
#include "shell/load_demo.h"
#include "shell/loader.h"
#include "shell/shell_services.h"
#include "shell/shell_state.h"
#include "shell/startup_dialog.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/glow_pass.h"
#include "toolkit/render/pass_sizes.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/scene_pass.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

double millisecondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

// Fault details beyond this many are left out of the report (they are still counted).
constexpr size_t kFaultDetailLimit = 12;

// The floor: an empty scene pass (its program id is never loaded, so the pass runs in fixed
// function), one glow pass of three blur rounds at 128 x 128 and the composite, on the shared
// pass targets.
constexpr int kFloorNoProgram = 9002;
constexpr int kFloorBlurProgram = 9000;
constexpr const char* kFloorBlurFile = "cgeffects/fragment_Blur256.cpp";
constexpr int kPassTarget = 1000;
constexpr int kGlowTarget = 1002;
constexpr int kGlowSize = 128;
constexpr int kGlowRounds = 3;

// The loading screen's pictures are checked at its frames 1, 4, 16, 64, ...
bool loadingPictureFrame(int frame) {
    for (int due = 1; due <= frame; due *= 4) {
        if (due == frame) return true;
    }
    return false;
}

double peakMemoryMiB() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

// The frame driver's services of the program, except that the end of the demo is noted rather
// than ending the process (nothing starts the fade-out: no key reaches the run).
class PlaythroughServices final : public ShellServices {
  public:
    bool endReached = false;
    void checkEndOfDemo() override { endReached = true; }
    void runFadeOut() override {}
};

// The run in progress: the observed scenes and the frame loop record into it.
class Recorder {
  public:
    Recorder(const PlaythroughOptions& options, PlaythroughReport* report)
        : options_(options), report_(*report), checker_(&renderContexts) {}

    const char* phase = "starting";  // what the run is doing, for a fatal error's report

    void slotDrawing(int slot) { drawing_[size_t(slot)] = true; }
    void loadingFrame(Scene& screen, double* dt, RenderContexts* rc, EngineContext* ctx,
                      FrameState* fs);
    // Loading is over: what it left behind; stand-ins for the slots without a scene.
    void afterLoading();
    void playFrames(SteppedCounter* counter);
    void measureFloor();
    PlaythroughReport& report() { return report_; }

  private:
    void playFrame(PlaythroughServices& services);
    // Counts what a check found against `record` and notes where (the first few).
    void take(const ContextFindings& findings, SlotRecord* record, const std::string& where);
    void takeAsFaults(const ContextFindings& findings, const std::string& where);
    void checkPicture(const std::vector<SlotRecord*>& records, const std::string& name);
    bool windowClosed();

    const PlaythroughOptions& options_;
    PlaythroughReport& report_;
    ContextChecker checker_;
    std::array<bool, kSceneSlots> drawing_{};
    std::array<double, kSceneSlots> nextPictureCheck_{};
    int loadingFrames_ = 0;
};

Recorder* activeRecorder = nullptr;
const SceneFactories* sourceFactories = nullptr;

// A scene of the loader's table seen by the run: the real scene inside does all the work.
class ObservedScene final : public Scene {
  public:
    ObservedScene(int entry, Scene* inner) : entry_(entry), inner_(inner) {}
    void init(EngineContext* ctx) override { inner_->init(ctx); }
    void render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) override {
        inner_->loaded = loaded;  // the loader marks the object it holds
        if (activeRecorder != nullptr && entry_ == kLoadingSceneEntry) {
            activeRecorder->loadingFrame(*inner_, dt, rc, ctx, fs);
            return;
        }
        // The frame protocol: a scene draws while its slot has started and not finished.
        if (activeRecorder != nullptr && slotPlaying(fs, entry_))
            activeRecorder->slotDrawing(entry_);
        inner_->render(dt, rc, ctx, fs);
    }

  private:
    int entry_;
    Scene* inner_;  // lives until exit, as every scene does
};

template <int Entry>
Scene* makeObservedScene() {
    const SceneFactory make = Entry == kLoadingSceneEntry ? sourceFactories->loadingScreen
                                                          : sourceFactories->slots[Entry];
    return new ObservedScene(Entry, make());
}

template <int... Slots>
SceneFactories observedFactories(const SceneFactories& source,
                                 std::integer_sequence<int, Slots...>) {
    SceneFactories observed;
    ((observed.slots[Slots] = source.slots[Slots] != nullptr ? makeObservedScene<Slots> : nullptr),
     ...);
    observed.loadingScreen =
        source.loadingScreen != nullptr ? makeObservedScene<kLoadingSceneEntry> : nullptr;
    return observed;
}

std::string frameWhere(int64_t frame, double demoTime) {
    char text[64];
    std::snprintf(text, sizeof text, "frame %lld at %.2f s", static_cast<long long>(frame),
                  demoTime);
    return text;
}

void Recorder::take(const ContextFindings& findings, SlotRecord* record, const std::string& where) {
    record->glErrors += findings.errors;
    record->stackFaults += findings.stackFaults;
    for (const std::string& detail : findings.details) {
        if (report_.faultDetails.size() < kFaultDetailLimit)
            report_.faultDetails.push_back(record->label + ", " + where + ": " + detail);
    }
}

void Recorder::takeAsFaults(const ContextFindings& findings, const std::string& where) {
    for (const std::string& detail : findings.details)
        report_.faults.push_back(where + ": " + detail);
}

void Recorder::checkPicture(const std::vector<SlotRecord*>& records, const std::string& name) {
    // Read from the window's back buffer, whatever context the frame left current.
    void* surface = nullptr;
    void* context = nullptr;
    currentContext(&surface, &context);
    makeContextCurrent(renderContexts.windowSurface, renderContexts.windowContext);
    const WindowPicture picture =
        readWindowPicture(shellState.windowWidth, shellState.windowHeight);
    makeContextCurrent(surface, context);
    const bool blank = thumbnailBlank(downscalePicture(picture, kThumbnailBlock));
    for (SlotRecord* record : records) {
        ++record->pictureChecks;
        if (blank) ++record->blankChecks;
    }
    if (!options_.pictureFolder.empty()) {
        std::string error;
        const std::filesystem::path path = std::filesystem::path(options_.pictureFolder) / name;
        if (!writePicturePng(picture, path.string(), &error))
            std::fprintf(stderr, "playthrough: %s\n", error.c_str());
    }
}

void Recorder::loadingFrame(Scene& screen, double* dt, RenderContexts* rc, EngineContext* ctx,
                            FrameState* fs) {
    // What the loads did since the screen's last frame belongs to loading, not to the screen.
    takeAsFaults(checker_.check(), "loading");
    SlotRecord& record = report_.loadingScreen;
    const double before = screen.localTime;
    glFinish();
    const SteadyClock::time_point start = SteadyClock::now();
    screen.render(dt, rc, ctx, fs);
    glFinish();
    const double ms = millisecondsSince(start);
    ++loadingFrames_;
    if (record.frameTimes.empty()) record.from = before;
    record.frameTimes.push_back(ms);
    record.to = screen.localTime;
    const ContextFindings findings = checker_.check();
    report_.frameFaults += findings.errors + findings.stackFaults;
    take(findings, &record, "frame " + std::to_string(loadingFrames_));
    if (loadingPictureFrame(loadingFrames_)) {
        char name[64];
        std::snprintf(name, sizeof name, "loading-frame%04d.png", loadingFrames_);
        checkPicture({&record}, name);
    }
}

void Recorder::afterLoading() {
    takeAsFaults(checker_.check(), "loading");
    for (int slot = 0; slot < kSceneSlots; ++slot) {
        if (sceneTable[slot] == nullptr) sceneTable[slot] = new AbsentSlotStandIn(slot);
        nextPictureCheck_[size_t(slot)] = kFirstPictureCheck;
    }
}

bool Recorder::windowClosed() {
    bool closed = false;
    WindowEvent event;
    while (pollWindowEvent(&event)) {
        if (event.message == WindowMessage::Quit || event.message == WindowMessage::Close)
            closed = true;
    }
    return closed;
}

void Recorder::playFrame(PlaythroughServices& services) {
    drawing_.fill(false);
    const double before = shellState.demoTime;
    glFinish();
    const SteadyClock::time_point start = SteadyClock::now();
    runFrame(services, &engineContext);
    glFinish();
    const double ms = millisecondsSince(start);
    const double after = shellState.demoTime;
    ++report_.frames;

    bool anyDrawing = false;
    for (bool drew : drawing_) anyDrawing = anyDrawing || drew;
    // A frame in which no scene drew (a gap in the running order) leaves the pbuffer alone and
    // the window's picture as it was: its check stays in the window's context and it is not
    // swapped, which keeps the long gaps of a partly built order cheap.
    const ContextFindings findings = checker_.check(anyDrawing);
    const std::string where = frameWhere(report_.frames, after);
    if (!anyDrawing) {
        for (int slot = 0; slot < kSceneSlots; ++slot) {
            if (frameState.started[slot]) report_.slots[size_t(slot)].started = true;
        }
        // The shell's own frame work left it.
        takeAsFaults(findings, "between scenes, " + where);
        return;
    }

    report_.frameFaults += findings.errors + findings.stackFaults;
    std::vector<SlotRecord*> pictureDue;
    for (int slot = 0; slot < kSceneSlots; ++slot) {
        SlotRecord& record = report_.slots[size_t(slot)];
        if (frameState.started[slot]) record.started = true;
        if (!drawing_[size_t(slot)]) continue;
        if (record.frameTimes.empty()) record.from = before;
        record.frameTimes.push_back(ms);
        record.to = after;
        take(findings, &record, where);
        // Pictures a few seconds into the slot and every few seconds after; a slot too short for
        // any gets one in its last frame.
        double& next = nextPictureCheck_[size_t(slot)];
        const double played = after - record.from;
        const bool lastFrame = frameState.finished[slot] != 0;
        if (played >= next || (lastFrame && record.pictureChecks == 0)) {
            pictureDue.push_back(&record);
            while (next <= played) next += kPictureCheckSpacing;
        }
    }
    if (!pictureDue.empty()) {
        char name[64];
        std::snprintf(name, sizeof name, "frame%06lld-%07.2fs.png",
                      static_cast<long long>(report_.frames), after);
        checkPicture(pictureDue, name);
    }
    services.swapWindowBuffers();
}

void Recorder::playFrames(SteppedCounter* counter) {
    PlaythroughServices services;
    const int64_t ticks = SteppedCounter::ticksFor(options_.step);
    for (;;) {
        if (services.endReached) {
            report_.reachedTheEnd = true;
            return;
        }
        const double now = shellState.demoTime;
        if (options_.until && now >= *options_.until) return;
        if (!options_.until && now >= kStalledAfter) {
            char text[96];
            std::snprintf(text, sizeof text,
                          "the running order did not end within %.0f s of demo time",
                          kStalledAfter);
            report_.faults.push_back(text);
            return;
        }
        if (windowClosed()) {
            report_.faults.push_back("the window was closed during the run");
            return;
        }
        counter->advance(ticks);
        playFrame(services);
    }
}

// One frame that draws nothing: the scene pass, the glow pass and the composite every scene's
// frame makes, on the shared pass targets.
void floorFrame(EngineContext* ctx, RenderContexts* rc) {
    glClear(GL_COLOR_BUFFER_BIT);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    restoreWindowContext(ctx, rc);
    glPushMatrix();
    renderScenePass(ctx, rc, 0, nullptr, 0, 0, kFloorNoProgram, &ctx->camera, &ctx->lightPose, true,
                    kSceneResolution, kPassTarget);
    ctx->quadResolution = kSceneResolution;
    renderGlowPass(ctx, rc, kPassTarget, kGlowTarget, kGlowSize, 0.79, kGlowRounds,
                   kFloorBlurProgram);

    beginWindowComposite(ctx, rc);
    const double aspect = displaySize.windowHeight > 0
                              ? double(displaySize.renderHeight) / displaySize.windowHeight
                              : 1.0;
    const double angle = 0.0, scale = 1.3, scaleY = 1.3 * aspect;
    bindTableTexture(ctx, kPassTarget);
    glEnable(GL_TEXTURE_2D);
    glColor3d(1.0, 1.0, 1.0);
    drawScreenCopyBillboard(kSceneResolution, &angle, &scale, &scaleY);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    bindTableTexture(ctx, kGlowTarget);
    glColor3d(0.2, 0.2, 0.2);
    drawBillboard(&angle, &scale, &scaleY);
    glPopMatrix();
    glPopAttrib();
}

void Recorder::measureFloor() {
    EngineContext* ctx = &engineContext;
    if (!programLoaded(ctx, kFloorBlurProgram))
        loadFragmentProgram(ctx, kFloorBlurFile, kFloorBlurProgram);
    std::vector<double> times;
    for (int i = 0; i < options_.floorFrames; ++i) {
        glFinish();
        const SteadyClock::time_point start = SteadyClock::now();
        floorFrame(ctx, &renderContexts);
        glFinish();
        times.push_back(millisecondsSince(start));
        swapWindow();
    }
    takeAsFaults(checker_.check(), "floor");
    report_.floorMedian = summariseFrameTimes(times).median;
}

// A fatal error inside the program (a missing asset, no pbuffer) ends the process through its
// exit path: the run says what it found so far and fails.
void reportFatalEnd() {
    if (activeRecorder == nullptr) return;
    PlaythroughReport& report = activeRecorder->report();
    report.faults.push_back(std::string("the program ended itself while ") + activeRecorder->phase +
                            " (see the message above)");
    report.peakMemoryMiB = peakMemoryMiB();
    std::fputs(formatReport(report).c_str(), stdout);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

void configureShell(const PlaythroughOptions& options) {
    ShellState& s = shellState;
    s.releaseMode = 1;  // the loading screen, no debug values
    s.musicEnabled = 0;
    s.showStartupDialog = 0;
    s.fullscreen = 0;
    s.assetListEnabled = 0;  // the run writes no developer files
    s.snapshotRecording = 0;
    s.timeJumpKeys = 0;
    s.timingLogEnabled = 0;
    s.scenePreviewMode = 1;
    s.startPart = -4;
    applyFixedSize(ModeSize{options.width, options.height}, &s);
}

}  // namespace

PlaythroughReport runPlaythrough(const PlaythroughOptions& options,
                                 const SceneFactories& factories) {
    PlaythroughReport report;
    // What exists is what the table makes, so that a run cut short while loading still says it.
    report.loadingScreen.label = "loading screen";
    report.loadingScreen.exists = factories.loadingScreen != nullptr;
    report.slots.resize(kSceneSlots);
    for (int slot = 0; slot < kSceneSlots; ++slot) {
        SlotRecord& record = report.slots[size_t(slot)];
        record.label = "slot " + std::to_string(slot) + " " + kSlotNames[slot];
        record.exists = factories.slots[slot] != nullptr;
    }

    Recorder recorder(options, &report);
    activeRecorder = &recorder;
    static bool hookAdded = false;
    if (!hookAdded) addExitHook(reportFatalEnd);
    hookAdded = true;
    setNonInteractive(true);
    const auto finish = [&]() -> PlaythroughReport {
        activeRecorder = nullptr;
        setCounterSource(nullptr);
        report.peakMemoryMiB = peakMemoryMiB();
        return std::move(report);
    };

    if (!options.assetFolder.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options.assetFolder, ec)) {
            report.faults.push_back("--assets: '" + options.assetFolder + "' is not a folder");
            return finish();
        }
        setAssetRoot(options.assetFolder);
    }
    if (!options.pictureFolder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.pictureFolder, ec);
        if (ec) {
            report.faults.push_back("--pictures: '" + options.pictureFolder +
                                    "' cannot be made: " + ec.message());
            return finish();
        }
    }
    configureShell(options);

    // The clock moves only by the steps the loop gives it: nothing waits on real time.
    static SteppedCounter counter;
    setCounterSource(&counter);

    std::string error;
    if (!startVideo(&error)) {
        report.faults.push_back("no display to open: " + error);
        return finish();
    }
    sourceFactories = &factories;
    const SceneFactories observed =
        observedFactories(factories, std::make_integer_sequence<int, kSceneSlots>{});
    setLoaderSceneFactories(&observed);
    recorder.phase = "loading";
    const SteadyClock::time_point loadStart = SteadyClock::now();
    const bool opened = openDemoWindow(kDemoWindowTitle, shellState.windowWidth,
                                       shellState.windowHeight, 32, false);
    report.loadSeconds = millisecondsSince(loadStart) / 1000.0;
    setLoaderSceneFactories(nullptr);
    if (!opened) {
        report.faults.push_back("the window could not be opened (see the message above)");
        return finish();
    }

    recorder.afterLoading();
    recorder.phase = "playing";
    recorder.playFrames(&counter);
    recorder.phase = "measuring the floor";
    recorder.measureFloor();
    closeDemoWindow();
    return finish();
}

int playthroughExitStatus(const PlaythroughReport& report) {
    return faultCount(report) == 0 ? 0 : 1;
}
