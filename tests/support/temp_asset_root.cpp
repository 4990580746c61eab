#include "tests/support/temp_asset_root.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

#include "platform/asset_files.h"

TempAssetRoot::TempAssetRoot() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "morvalent-assets-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    setAssetRoot(root_);
}

TempAssetRoot::~TempAssetRoot() {
    setAssetRoot(".");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void TempAssetRoot::write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    const std::filesystem::path target = root_ / relative;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void TempAssetRoot::writeText(const std::string& relative, const std::string& text) const {
    write(relative, std::vector<uint8_t>(text.begin(), text.end()));
}
