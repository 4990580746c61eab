// The generator's OBJ files read back through the program's own OBJ reader.

#include <gtest/gtest.h>

#include <sstream>

#include "resources/obj_reader.h"
#include "tools/assetgen/obj_writer.h"

namespace {

TEST(ObjWriter, ObjectsReadBackAsGroupsWithTheirCorners) {
    // OBJ vertex indices are 1-based and shared across objects. The quad takes vertices 1–4, so
    // the second object's corners 0, 1, 2 are written as 5, 6, 7. A corner index of -1 marks a
    // face with no fourth corner.
    const std::vector<ObjObjectSource> objects = {
        {"quad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}},
        {"tri", {{0, 0, 2}, {2, 0, 2}, {2, 2.5f, 2}}, {{0, 1, 2, -1}, {2, 1, 0, -1}}},
    };
    const std::string text = objText(objects);
    EXPECT_NE(text.find("f 5// 6// 7//"), std::string::npos) << text;

    std::istringstream in(text);
    ObjMesh mesh;
    std::string error;
    ASSERT_TRUE(mesh.read(in, "written.obj", &error)) << error;
    ASSERT_EQ(mesh.groups.size(), 2u);
    ASSERT_EQ(mesh.groups[0].size(), 1u);
    ASSERT_EQ(mesh.groups[1].size(), 2u);
    const ObjFace& quad = mesh.groups[0][0];
    EXPECT_EQ(quad.corners[3].x, 0.0f);
    EXPECT_EQ(quad.corners[3].y, 1.0f);
    // A triangle comes back with its third corner repeated; indices are the second object's own.
    const ObjFace& second = mesh.groups[1][1];
    EXPECT_EQ(second.corners[0].y, 2.5f);
    EXPECT_EQ(second.corners[2].x, 0.0f);
    EXPECT_EQ(second.corners[3].z, second.corners[2].z);
}

TEST(ObjWriter, RefusesACornerOutsideItsObject) {
    // Face corner 2 points past the object's two vertices. The error must name the object "bad".
    const std::vector<ObjObjectSource> objects = {{"bad", {{0, 0, 0}, {1, 0, 0}}, {{0, 1, 2, -1}}}};
    std::string error;
    EXPECT_FALSE(writeObjFile("/nonexistent/never.obj", objects, &error));
    EXPECT_NE(error.find("bad"), std::string::npos);
}

}  // namespace
