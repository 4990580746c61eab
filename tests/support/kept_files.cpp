#include "tests/support/kept_files.h"

#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The copy of the i-th file: numbered, so that files of the same name do not meet.
fs::path keptCopy(const fs::path& folder, size_t i) {
    return folder / std::to_string(i);
}

}  // namespace

KeptFiles::KeptFiles(std::vector<fs::path> files) : files_(std::move(files)) {
    for (size_t i = 0; i < files_.size(); ++i)
        fs::copy_file(files_[i], keptCopy(folder_.path(), i));
}

KeptFiles::~KeptFiles() {
    for (size_t i = 0; i < files_.size(); ++i) {
        std::error_code ignored;
        fs::create_directories(files_[i].parent_path(), ignored);
        fs::copy_file(keptCopy(folder_.path(), i), files_[i], fs::copy_options::overwrite_existing,
                      ignored);
    }
}
