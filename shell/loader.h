#pragma once
// The loading sequence: the loading screen and its progress display, the pbuffer, the
// graphics-card check, every scene with its assets, the music, the asset report, the clock,
// the timeline and the frame state of the first frame. Runs once, before the first frame.

#include "scenes/scene.h"

class EngineContext;

// Makes one scene object with new and its constructor; the object lives until exit.
using SceneFactory = Scene* (*)();

template <class SceneClass>
Scene* makeScene() {
    return new SceneClass();
}

// The constructors the loader uses: the running-order scenes by slot, and the loading screen.
// A null entry is a scene class that does not exist (yet): its slot stays empty.
struct SceneFactories {
    SceneFactory slots[kSceneSlots] = {};
    SceneFactory loadingScreen = nullptr;
};

// The program's scenes (shell/scene_factories.cpp).
const SceneFactories& demoSceneFactories();

// What the loading sequence reaches outside the shell's own state. Each service does nothing
// here; the program's services (ShellLoadingServices) do the real work, tests record calls.
class LoadingServices {
  public:
    virtual ~LoadingServices() = default;

    virtual void loadSnapshots() {}    // developer time-jump keys: the stored moments
    virtual void openAssetReport() {}  // before any asset is loaded
    virtual void createPbuffer() {}    // fills the shell's render contexts
    virtual void checkGraphicsCard() {}
    // True when the GL extension string names "fragment_program".
    virtual bool hasFragmentPrograms() { return true; }
    // An information box with no owner window.
    virtual void showNotice(const char* text, const char* caption) { (void)text, (void)caption; }
    virtual void setLinearFiltering() {}  // for the texture bound in the window's context
    // The render targets the faces scene's init makes (1002 and 1003 at 128x128, then 1000 at
    // 2048x2048), which every scene's passes use; made by the loader in its place when the faces
    // scene is not created (the one-scene preview, or a table without it).
    virtual void createSharedPassTargets(EngineContext* ctx) { (void)ctx; }
    virtual void startMusic() {}  // may end the process (see MusicController::start)
    virtual void writeAssetList(double loadDuration) { (void)loadDuration; }
    virtual void openTimingLog() {}
    virtual void swapWindowBuffers() {}  // shows the loading screen's frame
};

// The load-time figures of the last loading sequence, seconds.
extern double loadStartTime;  // clock reading when scene loading began
extern double loadDuration;   // how long the scenes and the music took to load

// The progress display's step factor: the loading screen advances by this times each step.
inline constexpr double kLoadingStepFactor = 0.567;

// The notice for a card without fragment programs; loading goes on after it.
inline constexpr const char* kNoFragmentProgramText =
    "Graphics card does not support fragment programs. \n \nCards supported are: \n"
    "-------------------------- \n NVidia Geforce FX+ \n Radeon 9500+ \n \n The demo will NOT "
    "play properly \n Proceed at your own risk.";
inline constexpr const char* kNoFragmentProgramCaption = "  = Tessaline. KVT 2006 = ";

// The whole sequence, in order: snapshots (time-jump keys only), asset report, the loading
// screen with its init and the progress display (release mode only), pbuffer, card check and
// fragment-program notice, loader switches, the scenes in creation order each constructed,
// stored, initialised and marked loaded, music (when on), the report, clock reset, timeline,
// timing log (developer switch), and the frame state of the first frame: only started[0] set.
// Uses the shell's globals (shellState, frameState, sceneTable, engineContext). `services` must
// outlive every later progress report: the progress display swaps through it.
void runLoadingSequence(LoadingServices& services, const SceneFactories& factories);

// The progress callback: renders the loading screen once with a step of 0.567 × step and
// swaps the window's buffers. Does nothing without a loading screen.
void drawLoadingProgress(double step);
