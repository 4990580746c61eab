/*
 * Reports assets that fail to load. Every stderr line names the file under the absolute asset
 * root, and reportDamagedAsset prints each path only once. noteLoadFailure shows the box and then
 * reports the file. failAssetLoad does the same and then exits with kLoadFailureExitCode.
 */
#include "resources/load_failure.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "platform/asset_files.h"
#include "platform/message_box.h"

namespace {

// The asset root joined with the file as the program spells it.
std::string reportedPath(const char* name) {
    std::error_code ec;
    std::filesystem::path root = std::filesystem::absolute(assetRoot(), ec);
    // If the root cannot be made absolute, the root as given is used instead. relative_path drops
    // a leading slash from name, so "/meshes/a.3ds" still becomes root/meshes/a.3ds.
    if (ec) root = assetRoot();
    return (root / std::filesystem::path(name).relative_path()).lexically_normal().string();
}

}  // namespace

void reportLoadFailure(const char* file) {
    const char* name = file != nullptr ? file : "";
    std::string ignored;
    // The file counts as present when resolveAssetPath returns a non-empty path, which selects
    // "unreadable" over "missing".
    const bool present = !resolveAssetPath(name, &ignored).empty();
    std::fprintf(stderr, "morvalent: asset file %s: %s\n", present ? "unreadable" : "missing",
                 reportedPath(name).c_str());
}

void reportDamagedAsset(const char* file, const char* reason) {
    // Several scenes load some files: each is named once.
    static std::set<std::string> named;
    const std::string path = reportedPath(file != nullptr ? file : "");
    // The set holds joined, normalised paths, so two spellings that normalise alike share one
    // line.
    if (!named.insert(path).second) return;
    std::fprintf(stderr, "morvalent: asset file damaged: %s (%s)\n", path.c_str(),
                 reason != nullptr ? reason : "");
}

void noteLoadFailure(const char* file, const char* text, const char* caption) {
    showMessageBox(text != nullptr ? text : "", caption, BoxKind::Information);
    reportLoadFailure(file);
}

void failAssetLoad(const char* file, const char* text, const char* caption) {
    noteLoadFailure(file, text, caption);
    exitProgram(kLoadFailureExitCode);
}
