#include "resources/load_failure.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/asset_files.h"
#include "platform/message_box.h"

void reportLoadFailure(const char* file) {
    const char* name = file != nullptr ? file : "";
    std::string ignored;
    const bool present = !resolveAssetPath(name, &ignored).empty();
    std::error_code ec;
    std::filesystem::path root = std::filesystem::absolute(assetRoot(), ec);
    if (ec) root = assetRoot();
    const std::string path =
        (root / std::filesystem::path(name).relative_path()).lexically_normal().string();
    std::fprintf(stderr, "morvalent: asset file %s: %s\n", present ? "unreadable" : "missing",
                 path.c_str());
}

void noteLoadFailure(const char* file, const char* text, const char* caption) {
    showMessageBox(text != nullptr ? text : "", caption, BoxKind::Information);
    reportLoadFailure(file);
}

void failAssetLoad(const char* file, const char* text, const char* caption) {
    noteLoadFailure(file, text, caption);
    exitProgram(kLoadFailureExitCode);
}
