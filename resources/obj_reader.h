#pragma once
// Reader for the small subset of the OBJ text format the meshes use: "v" positions and faces of
// three or four corners, each corner an index followed by two characters ("f 12// 13// 14//"),
// grouped by "o" lines; plus drawing one face group in immediate mode with flat normals.

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "math/tagged_vec4.h"

// One face: four corner positions (tag 1); a triangle repeats its third corner as the fourth.
struct ObjFace {
    TaggedVec4 corners[4];
};

using ObjFaceGroup = std::vector<ObjFace>;

// The largest OBJ file the loader reads, in bytes.
inline constexpr std::size_t kMaxObjFileBytes = std::size_t{16} << 20;

struct ObjMesh {
    // Face groups in file order: the faces of the first object, then one group per "o" line.
    std::vector<ObjFaceGroup> groups;

    // Reads the asset `file` (opened through the asset root) and appends its groups. On failure
    // the mesh is left as it was and *error names the file and the fault.
    bool load(const std::string& file, std::string* error);

    // Reads OBJ text from `in` (any bytes), reporting faults under the name `fileName`. The
    // vertex list is one list for the whole text: face indices are 1-based into it and stay
    // valid across groups. Appends the groups only when the whole text was read.
    bool read(std::istream& in, std::string_view fileName, std::string* error);
};

// The flat normal drawObjFaceGroup gives a face whose corners are c0..c3:
// -(normalize(c0 - c1) x normalize(c2 - c1)), not renormalised (shorter than 1 where the
// corners do not meet at a right angle).
TaggedVec4 objFaceNormal(const TaggedVec4 corners[4]);

// Draws the group as one GL_QUADS block: every corner scaled by 0.25, one flat normal per face,
// the corners in file order (a triangle becomes a quad whose last two corners coincide).
void drawObjFaceGroup(const ObjFaceGroup& group);
