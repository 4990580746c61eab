/*
 * Turns a list of mesh objects into OBJ text and writes it to a file. objText numbers vertices
 * across the whole file, so each object's 0-based corners are shifted by the count of vertices
 * written before it. writeObjFile first checks every face corner against its own object and fails
 * before any text is built.
 */
#include "tools/assetgen/obj_writer.h"

#include <cstdio>

#include "tools/assetgen/file_output.h"

std::string objText(const std::vector<ObjObjectSource>& objects) {
    std::string text;
    char line[128];
    size_t base = 1;  // the file's 1-based index of the object's first vertex
    for (const ObjObjectSource& object : objects) {
        text += "o " + object.name + "\n";
        for (const auto& v : object.vertices) {
            std::snprintf(line, sizeof line, "v %.6g %.6g %.6g\n", v[0], v[1], v[2]);
            text += line;
        }
        for (const auto& f : object.faces) {
            text += "f";
            // Stops at the first negative corner, so a triangle (corner 3 = -1) gets three
            // corners. For example, a second object after an 8-vertex first one writes its corner
            // 0 as "9//".
            for (int c = 0; c < 4 && f[size_t(c)] >= 0; ++c)
                text += " " + std::to_string(base + size_t(f[size_t(c)])) + "//";
            text += "\n";
        }
        // Advances the offset so the next object's corner 0 maps to the first vertex written after
        // this object.
        base += object.vertices.size();
    }
    return text;
}

bool writeObjFile(const std::filesystem::path& path, const std::vector<ObjObjectSource>& objects,
                  std::string* error) {
    for (const ObjObjectSource& object : objects)
        for (const auto& f : object.faces)
            for (int c = 0; c < 4; ++c) {
                const int index = f[size_t(c)];
                const bool optional = c == 3;
                // Only corner 3 may be negative, which marks a triangle. Corners 0 to 2 must be
                // non-negative, and any corner equal to or above the object's vertex count fails.
                if ((index < 0 && !optional) || index >= int(object.vertices.size())) {
                    if (error)
                        *error = path.string() + ": object " + object.name +
                                 " has a face corner outside its vertices";
                    return false;
                }
            }
    const std::string text = objText(objects);
    return writeFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}
