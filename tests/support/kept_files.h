#pragma once
// Files of a generated asset tree that a test changes in place (removes, cuts short, replaces):
// copied aside into a temporary folder when made, and put back as they were when it goes out of
// scope, however the test ends, so that the tests after it find the tree whole.

#include <filesystem>
#include <vector>

#include "tests/support/temp_folder.h"

class KeptFiles {
  public:
    // Copies each file aside. Throws when one cannot be copied (the test then fails with the
    // reason, the tree untouched).
    explicit KeptFiles(std::vector<std::filesystem::path> files);
    // Puts every file back over whatever stands at its place now, or where it was removed.
    ~KeptFiles();
    KeptFiles(const KeptFiles&) = delete;
    KeptFiles& operator=(const KeptFiles&) = delete;

  private:
    TempFolder folder_{"kept-files"};
    std::vector<std::filesystem::path> files_;
};
