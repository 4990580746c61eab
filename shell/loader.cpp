#include "shell/loader.h"

#include "resources/engine_context.h"
#include "shell/clock.h"
#include "shell/shell_state.h"
#include "shell/timeline.h"

double loadStartTime = 0.0;
double loadDuration = 0.0;

namespace {

// The services of the sequence that installed the progress display.
LoadingServices* progressServices = nullptr;

// The slot the one-scene preview fills, and the slot whose scene it shows there.
constexpr int kPreviewSlot = 0;
constexpr int kPreviewSceneSlot = 7;
// The slot whose scene makes the shared pass targets in its init.
constexpr int kSharedTargetsSlot = 1;

// new, constructor, stored in the table, init, marked loaded.
void createScene(SceneFactory factory, int entry) {
    Scene* scene = factory();
    sceneTable[entry] = scene;
    scene->slot = entry;
    scene->init(&engineContext);
    scene->loaded = 1;
}

}  // namespace

void drawLoadingProgress(double step) {
    Scene* screen = sceneTable[kLoadingSceneEntry];
    if (screen == nullptr) return;
    double t = step * kLoadingStepFactor;
    screen->render(&t, &renderContexts, &engineContext, &frameState);
    if (progressServices != nullptr) progressServices->swapWindowBuffers();
}

void runLoadingSequence(LoadingServices& services, const SceneFactories& factories) {
    ShellState& s = shellState;
    EngineContext* ctx = &engineContext;

    if (s.timeJumpKeys) services.loadSnapshots();
    if (s.assetListEnabled) services.openAssetReport();

    // The loading screen loads its own assets before the progress display exists, so they do
    // not draw it; it is never marked loaded.
    ctx->progressCallback = nullptr;
    if (s.releaseMode && factories.loadingScreen != nullptr) {
        Scene* screen = factories.loadingScreen();
        sceneTable[kLoadingSceneEntry] = screen;
        screen->init(ctx);
        progressServices = &services;
        ctx->progressCallback = drawLoadingProgress;
    }

    services.createPbuffer();
    services.checkGraphicsCard();
    if (!services.hasFragmentPrograms()) {
        services.showNotice(kNoFragmentProgramText, kNoFragmentProgramCaption);
    }

    s.captureText.clear();
    ctx->textureBase = 0;
    services.setLinearFiltering();
    loadStartTime = clockSeconds();
    ctx->placeholderSwitch = false;
    ctx->compressionSwitch = true;

    // Whether the scene whose init makes the shared pass targets is created.
    bool targetsMade = false;
    if (s.scenePreviewMode == -1) {
        if (factories.slots[kPreviewSceneSlot] != nullptr) {
            createScene(factories.slots[kPreviewSceneSlot], kPreviewSlot);
            targetsMade = kPreviewSceneSlot == kSharedTargetsSlot;
        }
    } else {
        for (int slot : kCreationOrder) {
            if (factories.slots[slot] != nullptr) createScene(factories.slots[slot], slot);
        }
        targetsMade = factories.slots[kSharedTargetsSlot] != nullptr;
    }
    if (!targetsMade) services.createSharedPassTargets(ctx);

    if (s.musicEnabled) services.startMusic();
    // The report states how long loading took, so the figure is taken before it is written.
    loadDuration = clockSeconds() - loadStartTime;
    if (s.assetListEnabled) services.writeAssetList(loadDuration);
    loadDuration = clockSeconds() - loadStartTime;
    resetClock();
    s.lastClock = clockSeconds();
    demoTimeline.init();
    if (s.timingLogEnabled) services.openTimingLog();

    for (float& v : s.spectrumBuffer) v = 0.0f;
    s.demoTime = 0.0;
    FrameState& fs = frameState;
    for (double& v : fs.debugPoint) v = 0.0;
    for (int k = 0; k < kFlagSlots; ++k) fs.started[k] = fs.finished[k] = 0;
    fs.nudgeX = fs.nudgeY = 0.0;
    fs.started[0] = 1;
}
