/*
 * Checks through a real GL context that drawObjFaceGroup, compiled into a display list, draws the
 * fixture square at a quarter of its size and leaves the face's +Z normal as the current GL
 * normal. The mesh is loaded from the fixture root, the list is replayed in white, and the
 * read-back frame is judged by counting lit pixels.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "platform/asset_files.h"
#include "resources/obj_reader.h"
#include "tests/support/gl_test_context.h"

namespace {

// Counts pixels whose red byte exceeds 127, stepping four bytes per pixel through RGBA data.
int litPixels(const std::vector<uint8_t>& rgba) {
    int lit = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) lit += rgba[i] > 127;
    return lit;
}

TEST(ObjDrawGl, DisplayListOfAGroupDrawsItScaledToAQuarterWithItsNormal) {
    GlTestContext gl(64, 64);
    ASSERT_TRUE(gl.ready()) << "no GL display (run under Xvfb)";
    setAssetRoot(MORVALENT_TEST_FIXTURES);
    ObjMesh mesh;
    std::string error;
    ASSERT_TRUE(mesh.load("obj/square.obj", &error)) << error;
    // Puts the default root back once the mesh is in memory; drawing needs no files.
    setAssetRoot(".");

    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    drawObjFaceGroup(mesh.groups.at(0));
    glEndList();

    // The unit square drawn at a quarter of its size covers the lower-left 16 x 16 pixels of a
    // 64 x 64 view of [0,1] x [0,1].
    gl.beginFrame(0.0, 1.0, 0.0, 1.0);
    glColor3f(1.0f, 1.0f, 1.0f);
    glCallList(list);
    const std::vector<uint8_t> pixels = gl.readPixels();
    EXPECT_EQ(litPixels(pixels), 16 * 16);
    // Each index picks the red byte of a row-major RGBA pixel: (8, 8) lies inside the lit 16 x 16
    // corner and (20, 20) outside it.
    EXPECT_GT(pixels[(8 * 64 + 8) * 4], 127);
    EXPECT_EQ(pixels[(20 * 64 + 20) * 4], 0);

    float normal[3] = {};
    // Replaying the list leaves its last glNormal as the current normal, so the group's normal is
    // read back here.
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_FLOAT_EQ(normal[0], 0.0f);
    EXPECT_FLOAT_EQ(normal[1], 0.0f);
    EXPECT_FLOAT_EQ(normal[2], 1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteLists(list, 1);
}

}  // namespace
