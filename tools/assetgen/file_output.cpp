/*
 * Writes whole files by putting the bytes under a sibling name ending in ".tmp" and renaming that
 * over the target, so the target only ever receives a file that was written and closed in full.
 * Writers that fill the temporary themselves finish through commitTemporary as well.
 */
#include "tools/assetgen/file_output.h"

#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

fs::path temporaryPathFor(const fs::path& path) {
    fs::path t = path;
    t += ".tmp";
    return t;
}

bool commitTemporary(const fs::path& temporary, const fs::path& path, std::string* error) {
    std::error_code ec;
    // On failure the temporary is deleted so no stray ".tmp" file is left beside the target.
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        if (error) *error = path.string() + ": cannot rename into place";
        return false;
    }
    return true;
}

bool writeFileBytes(const fs::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    const fs::path temporary = temporaryPathFor(path);
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        if (error) *error = path.string() + ": cannot open for writing";
        return false;
    }
    // An empty buffer skips fwrite and still yields an empty file; a failed close counts as a
    // failed write.
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        fs::remove(temporary, ec);
        if (error) *error = path.string() + ": write failed";
        return false;
    }
    return commitTemporary(temporary, path, error);
}
