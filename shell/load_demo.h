#pragma once
// The loading sequence on the real window, GL contexts, music and files.

#include "shell/graphics_card.h"
#include "shell/loader.h"

// The graphics card's results, read from the window's context while loading.
extern GraphicsCardCheck graphicsCard;

// The loading sequence's services on the program's window, pbuffer, music and asset report.
class ShellLoadingServices : public LoadingServices {
  public:
    void loadSnapshots() override;
    void openAssetReport() override;
    void createPbuffer() override;
    void checkGraphicsCard() override;
    bool hasFragmentPrograms() override;
    void showNotice(const char* text, const char* caption) override;
    void setLinearFiltering() override;
    void createSharedPassTargets(EngineContext* ctx) override;
    void startMusic() override;
    void writeAssetList(double loadDuration) override;
    void openTimingLog() override;
    void swapWindowBuffers() override;
};

// Runs with the window's context current, from setupGlState: the whole loading sequence with
// the program's services and scenes.
void loadDemo();

// The scenes loadDemo creates: `factories` (not owned) instead of the program's own; null
// restores them. For tests of the window that do not want the scenes' assets.
void setLoaderSceneFactories(const SceneFactories* factories);

// Reads the vendor and renderer strings of the current context, keeps the results in
// graphicsCard and the engine context, and shows the slow-card notice when it applies.
void runGraphicsCardCheck();

// True when the current context's extension string contains "fragment_program".
bool contextHasFragmentPrograms();
