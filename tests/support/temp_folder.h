#pragma once
// A fresh, empty folder under the system's temporary folder whose name no other process shares
// (made by mkdtemp), removed with everything in it by the destructor. Every file a test writes
// goes into one of these, so two test runs on one machine never meet.

#include <filesystem>
#include <string>

class TempFolder {
  public:
    // `tag` says what the folder is for and becomes part of its name. Throws when no folder can
    // be made (the test then fails with the reason).
    explicit TempFolder(const std::string& tag);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};
