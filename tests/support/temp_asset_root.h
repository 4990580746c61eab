#pragma once
// A fresh folder made the asset root for a test's lifetime, then removed.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

class TempAssetRoot {
  public:
    TempAssetRoot();
    ~TempAssetRoot();
    TempAssetRoot(const TempAssetRoot&) = delete;
    TempAssetRoot& operator=(const TempAssetRoot&) = delete;

    // Write bytes or text to the relative path (folders created).
    void write(const std::string& relative, const std::vector<uint8_t>& bytes) const;
    void writeText(const std::string& relative, const std::string& text) const;
    const std::filesystem::path& path() const { return folder_.path(); }

  private:
    TempFolder folder_{"assets"};
};
