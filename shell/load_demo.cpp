#include "shell/load_demo.h"

#include <GL/gl.h>

#include <cstdio>
#include <string>

#include "platform/asset_files.h"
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

GraphicsCardCheck graphicsCard;

namespace {

const SceneFactories* factoryOverride = nullptr;

// The developer snapshot file of the time-jump keys.
constexpr const char* kSnapshotFile = "state.txt";

// The shared pass targets: two glow targets, then the scene-pass target.
constexpr int kSharedGlowSide = 128;  // pixels

}  // namespace

void runGraphicsCardCheck() {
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
    std::string error;
    if (!::loadSnapshots(&snapshotList, dataFilePath(kSnapshotFile).string(), &error)) {
        std::fprintf(stderr, "morvalent: time-jump keys have no stored moments: %s\n",
                     error.c_str());
    }
}

void ShellLoadingServices::openAssetReport() {
    ::openAssetReport();
}

void ShellLoadingServices::createPbuffer() {
    const PixelSize size = pbufferSizeFor(shellState.renderWidth, shellState.renderHeight);
    ::createPbuffer(&renderContexts, size.width, size.height);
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
    // Goes when the faces video scene exists: its init makes these.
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

void ShellLoadingServices::swapWindowBuffers() {
    swapWindow();
}

void setLoaderSceneFactories(const SceneFactories* factories) {
    factoryOverride = factories;
}

void loadDemo() {
    // Static: the progress display keeps using the services after loading.
    static ShellLoadingServices services;
    runLoadingSequence(services,
                       factoryOverride != nullptr ? *factoryOverride : demoSceneFactories());
}
