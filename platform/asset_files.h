#pragma once
// Opening asset files by the paths the program spells.
// Stands in for opening files relative to the program's folder.

// Paths are spelled as the program spells them ("textures//x.jpg", "Meshes/a.3ds"): relative to
// the asset root, repeated slashes collapsed, and where the exact name is missing each component
// matched without regard to case. Absolute paths, "." and ".." components are refused.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

// The folder every asset path is relative to; the working folder until set.
void setAssetRoot(const std::filesystem::path& root);
const std::filesystem::path& assetRoot();

// The real path of an existing asset file, or an empty path with *error set (naming the file).
std::filesystem::path resolveAssetPath(std::string_view spelled, std::string* error);

// Reads a whole asset into *bytes. Fails with *error set when the file is missing, refused,
// unreadable or larger than maxBytes.
bool readAssetBytes(std::string_view spelled, std::vector<uint8_t>* bytes, std::string* error,
                    std::size_t maxBytes = std::size_t{256} << 20);

// Opens an asset for reading (binary); a closed stream with *error set when it cannot.
std::ifstream openAssetStream(std::string_view spelled, std::string* error);

// A path under the folder where developer output files go ($XDG_DATA_HOME/morvalent, by default
// ~/.local/share/morvalent). `name` is a plain relative name; a name that is absolute or climbs
// out of the folder is refused with an empty path. With createFolders the folders on the way are
// created when missing.
std::filesystem::path dataFilePath(std::string_view name, bool createFolders = true);
void setDataFolder(const std::filesystem::path& folder);
