// Provides asset-path resolution (case-insensitive, slash-collapsing, confined to the asset
// root) and the developer data folder. Stands in for the program's relative Windows paths.
#include "platform/asset_files.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// setAssetRoot maps an empty path back to ".", so resolution never starts from an empty path.
fs::path rootFolder = ".";
// Empty means dataFilePath derives the folder from the environment on each call.
fs::path dataFolderOverride;

// Compares byte by byte through tolower; the unsigned char cast keeps negative char values away
// from tolower, where they would be undefined.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Splits on '/' and '\\', dropping empty components (so repeated slashes collapse).
std::vector<std::string> components(std::string_view path) {
    // Example: "textures//x.jpg" gives {"textures", "x.jpg"}, and a lone "\\" gives an empty list.
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!current.empty()) parts.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

// The entry of `dir` named `name`: exactly, or else the first match without regard to case
// (entries are compared in sorted order so the choice does not depend on the directory order).
fs::path findEntry(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    fs::path exact = dir / name;
    // The error_code overloads do not throw. A failed check falls through to the scan, and a
    // directory that cannot be opened iterates as empty.
    if (fs::exists(exact, ec)) return exact;
    std::vector<std::string> matches;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
        const std::string entryName = entry.path().filename().string();
        if (equalsIgnoringCase(entryName, name)) matches.push_back(entryName);
    }
    if (matches.empty()) return {};
    // Byte order decides: "A.jpg" sorts before "a.jpg".
    std::sort(matches.begin(), matches.end());
    return dir / matches.front();
}

}  // namespace

void setAssetRoot(const fs::path& root) {
    rootFolder = root.empty() ? fs::path(".") : root;
}

const fs::path& assetRoot() {
    return rootFolder;
}

fs::path resolveAssetPath(std::string_view spelled, std::string* error) {
    const std::string name(spelled);
    // Every failure returns an empty path and, when error is given, a message that starts with the
    // quoted spelling.
    auto fail = [&](const char* why) {
        if (error) *error = "\"" + name + "\": " + why;
        return fs::path();
    };
    if (spelled.empty()) return fail("empty asset path");
    if (spelled.front() == '/' || spelled.front() == '\\' ||
        (spelled.size() >= 2 && spelled[1] == ':'))
        return fail("absolute paths are not asset paths");
    const std::vector<std::string> parts = components(spelled);
    if (parts.empty()) return fail("empty asset path");
    fs::path current = rootFolder;
    // Each component is looked up in the folder found so far, so case is matched one level at a
    // time: "Meshes/a.3ds" can find meshes/A.3DS.
    for (const std::string& part : parts) {
        if (part == "." || part == "..")
            return fail("\".\" and \"..\" are not allowed in asset paths");
        current = findEntry(current, part);
        if (current.empty()) return fail("file not found");
    }
    std::error_code ec;
    // A folder, or a status that cannot be read, is reported as "not a file".
    if (!fs::is_regular_file(current, ec)) return fail("not a file");
    return current;
}

bool readAssetBytes(std::string_view spelled, std::vector<uint8_t>* bytes, std::string* error,
                    std::size_t maxBytes) {
    bytes->clear();
    const fs::path path = resolveAssetPath(spelled, error);
    if (path.empty()) return false;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    // The size is checked before resize, so an oversized file never gets a buffer.
    if (ec || size > maxBytes) {
        if (error)
            *error =
                "\"" + std::string(spelled) + "\": " + (ec ? "cannot read size" : "file too large");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes->resize(static_cast<std::size_t>(size));
    if (!in ||
        !in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size))) {
        bytes->clear();
        if (error) *error = "\"" + std::string(spelled) + "\": read error";
        return false;
    }
    return true;
}

std::ifstream openAssetStream(std::string_view spelled, std::string* error) {
    const fs::path path = resolveAssetPath(spelled, error);
    // A default-constructed stream is not open, which callers see as failure; error already holds
    // the message from resolveAssetPath.
    if (path.empty()) return std::ifstream();
    std::ifstream in(path, std::ios::binary);
    if (!in && error) *error = "\"" + std::string(spelled) + "\": cannot open";
    return in;
}

void setDataFolder(const fs::path& folder) {
    dataFolderOverride = folder;
}

fs::path dataFilePath(std::string_view name, bool createFolders) {
    // A folder set through setDataFolder wins. Otherwise XDG_DATA_HOME is used only when it is
    // absolute, then HOME; with neither, the result is empty.
    fs::path folder = dataFolderOverride;
    if (folder.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && xdg[0] == '/') {
            folder = fs::path(xdg) / "morvalent";
        } else if (home && home[0] != '\0') {
            folder = fs::path(home) / ".local" / "share" / "morvalent";
        } else {
            return {};
        }
    }
    const std::vector<std::string> parts = components(name);
    if (parts.empty() || name.front() == '/' || name.front() == '\\') return {};
    fs::path result = folder;
    for (const std::string& part : parts) {
        // A colon is refused in any component. Example: "logs/run.txt" gives folder/logs/run.txt.
        if (part == "." || part == ".." || part.find(':') != std::string::npos) return {};
        result /= part;
    }
    if (createFolders) {
        std::error_code ec;
        // Errors are ignored here; a folder that could not be created surfaces when the caller
        // opens the file.
        fs::create_directories(result.parent_path(), ec);
    }
    return result;
}
