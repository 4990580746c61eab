/*
 * Makes a uniquely named folder in the system temporary directory and removes it, with its
 * contents, on destruction.
 */
#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

TempFolder::TempFolder(const std::string& tag) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("morvalent-" + tag + "-XXXXXX")).string();
    // mkdtemp rewrites the trailing XXXXXX in place, so pattern then holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder " + pattern + ": " +
                                 std::strerror(errno));
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // Failures are ignored so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
