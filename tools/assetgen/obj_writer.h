#pragma once
// OBJ meshes in the subset the program's reader takes: per object an "o" line, its "v" lines,
// then its faces as "f 12// 13// 14//" (three or four corners, 1-based indices into all the
// vertices written so far).

#include <array>
#include <filesystem>
#include <string>
#include <vector>

struct ObjObjectSource {
    std::string name;
    std::vector<std::array<float, 3>> vertices;
    // Corners are 0-based indices into this object's vertices; a triangle has corner 3 = -1.
    std::vector<std::array<int, 4>> faces;
};

// The text of a file holding the objects in order (the program reads them as groups in order).
std::string objText(const std::vector<ObjObjectSource>& objects);

// Writes that text; false with *error set on failure (also for a corner outside its object).
bool writeObjFile(const std::filesystem::path& path, const std::vector<ObjObjectSource>& objects,
                  std::string* error);
