/*
 * Connects the loading sequence to the real program. ShellLoadingServices mostly forwards each
 * LoadingServices hook to the window, pbuffer, music, asset report and snapshot functions, and it
 * makes the shared pass textures itself. loadDemo runs runLoadingSequence with these services and
 * with either the program's scene factories or those given to setLoaderSceneFactories.
 * runGraphicsCardCheck copies the card results into both graphicsCard and engineContext; its GL
 * queries read whichever context is current.
 */
#include "shell/load_demo.h"

#include <GL/gl.h>

#include <string_view>

#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/engine_context.h"
#include "shell/asset_report.h"
#include "shell/demo_window.h"
#include "shell/dev_tools.h"
#include "shell/music.h"
#include "shell/shell_services.h"
#include "shell/shell_state.h"
#include "toolkit/render/pass_sizes.h"
#include "toolkit/render/program_helpers.h"

// Holds the defaults (speed 1.0, not ATI, model 0) until runGraphicsCardCheck runs.
GraphicsCardCheck graphicsCard;

namespace {

// Not owned: the factories must outlive every loadDemo that uses them.
const SceneFactories* factoryOverride = nullptr;

// The shared pass targets: two glow targets, then the scene-pass target.
constexpr int kSharedGlowSide = 128;  // pixels

}  // namespace

void runGraphicsCardCheck() {
    // A null result becomes an empty view, which matches no substring, so checkGraphicsCard keeps
    // its defaults for that string.
    const auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s != nullptr ? std::string_view(reinterpret_cast<const char*>(s))
                            : std::string_view();
    };
    graphicsCard = checkGraphicsCard(text(GL_VENDOR), text(GL_RENDERER));
    engineContext.vendorIsAti = graphicsCard.vendorIsAti;
    engineContext.speedFactor = graphicsCard.speedFactor;
    engineContext.slowCardModel = graphicsCard.slowCardModel;
    if (graphicsCard.slowCardModel != 0) {
        showMessageBox(kSlowCardText, kSlowCardCaption, BoxKind::Information);
    }
}

bool contextHasFragmentPrograms() {
    const GLubyte* extensions = glGetString(GL_EXTENSIONS);
    return extensions != nullptr &&
           std::string_view(reinterpret_cast<const char*>(extensions)).find("fragment_program") !=
               std::string_view::npos;
}

void ShellLoadingServices::loadSnapshots() {
    loadSnapshotList();
}

// The :: prefix calls the free function of the same name; without it the member would call itself.
void ShellLoadingServices::openAssetReport() {
    ::openAssetReport();
}

void ShellLoadingServices::createPbuffer() {
    ::createPbuffer(&renderContexts, shellState.renderWidth, shellState.renderHeight);
}

void ShellLoadingServices::checkGraphicsCard() {
    runGraphicsCardCheck();
}

bool ShellLoadingServices::hasFragmentPrograms() {
    return contextHasFragmentPrograms();
}

void ShellLoadingServices::showNotice(const char* text, const char* caption) {
    showMessageBox(text, caption, BoxKind::Information);
}

void ShellLoadingServices::setLinearFiltering() {
    ::setLinearFiltering();
}

void ShellLoadingServices::createSharedPassTargets(EngineContext* ctx) {
    // Only while the faces scene, whose init makes these, is not created (the one-scene preview).
    ctx->createBlankTexture(1002, kSharedGlowSide, kSharedGlowSide, false);
    ctx->createBlankTexture(1003, kSharedGlowSide, kSharedGlowSide, false);
    ctx->createBlankTexture(1000, kSceneTargetSide, kSceneTargetSide, false);
}

void ShellLoadingServices::startMusic() {
    demoMusic().start();
}

void ShellLoadingServices::writeAssetList(double duration) {
    ::writeAssetList(duration);
}

void ShellLoadingServices::openTimingLog() {
    // The length is passed by address; as a constexpr at namespace scope it lives for the whole
    // program.
    engineContext.openTimingLog(kTimingLogName, &kTimingLogSeconds);
}

void ShellLoadingServices::swapWindowBuffers() {
    swapWindow();
}

void setLoaderSceneFactories(const SceneFactories* factories) {
    factoryOverride = factories;
}

void loadDemo() {
    // Static: the progress display keeps using the services after loading.
    static ShellLoadingServices services;
    // The override is read on each call, and a null override selects demoSceneFactories().
    runLoadingSequence(services,
                       factoryOverride != nullptr ? *factoryOverride : demoSceneFactories());
}
