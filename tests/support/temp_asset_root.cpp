/*
 * Points the asset root at a fresh temporary folder for the object's lifetime, and writes test
 * files into it by relative path.
 */
#include "tests/support/temp_asset_root.h"

#include <fstream>

#include "platform/asset_files.h"

TempAssetRoot::TempAssetRoot() {
    // folder_ is built before this body runs, so path() already names the created folder.
    setAssetRoot(path());
}

TempAssetRoot::~TempAssetRoot() {
    // Runs before folder_ is destroyed, so the root is reset before its folder is removed; it
    // always returns to ".", never to an earlier root.
    setAssetRoot(".");
}

void TempAssetRoot::write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    const std::filesystem::path target = path() / relative;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void TempAssetRoot::writeText(const std::string& relative, const std::string& text) const {
    write(relative, std::vector<uint8_t>(text.begin(), text.end()));
}
