#pragma once
// Writing generated files: whole byte buffers, through a temporary name renamed into place.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Creates the parent folders, writes the bytes to "<path>.tmp" and renames it to path.
bool writeFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                    std::string* error);

// A temporary sibling name for writers that produce their file themselves.
std::filesystem::path temporaryPathFor(const std::filesystem::path& path);

// Renames a finished temporary file into place (removing it on failure).
bool commitTemporary(const std::filesystem::path& temporary, const std::filesystem::path& path,
                     std::string* error);
