/*
 * Tests ObjMesh against a narrow OBJ subset: "v" lines of three finite floats, "f" lines of three
 * or four "n//" corners, and "o" lines that open a new group whose own "v" block must come before
 * its faces. load resolves a path against the asset root, which the fixture points at the test
 * files, while read parses an open stream under a given name that every error message quotes. Each
 * face keeps four corners, and a triangle repeats its third. Vertex indices count across all "v"
 * blocks read so far. A failed read leaves the groups as they were.
 */
#include "resources/obj_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <sstream>

#include "platform/asset_files.h"

namespace {

// A corner read from a "v" line carries tag 1; only x, y and z are compared.
void expectCorner(const TaggedVec4& v, float x, float y, float z) {
    EXPECT_EQ(v.tag, 1);
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

class ObjReaderTest : public ::testing::Test {
  protected:
    // Every load in these tests resolves against the fixture directory, and each test ends with
    // the root back at ".".
    void SetUp() override { setAssetRoot(MORVALENT_TEST_FIXTURES); }
    void TearDown() override { setAssetRoot("."); }
};

TEST_F(ObjReaderTest, ReadsTrianglesQuadsAndGroupsSharingOneVertexList) {
    ObjMesh mesh;
    std::string error;
    // The doubled slash in the path still finds the fixture.
    ASSERT_TRUE(mesh.load("obj//two_objects.obj", &error)) << error;
    ASSERT_EQ(mesh.groups.size(), 2u);
    ASSERT_EQ(mesh.groups[0].size(), 2u);
    ASSERT_EQ(mesh.groups[1].size(), 2u);

    // A triangle repeats its third corner as the fourth.
    const ObjFace& triangle = mesh.groups[0][0];
    expectCorner(triangle.corners[0], 0, 0, 0);
    expectCorner(triangle.corners[1], 1, 0, 0);
    expectCorner(triangle.corners[2], 1, 1, 0);
    // This corner repeats the triangle's third corner at (1, 1, 0).
    expectCorner(triangle.corners[3], 1, 1, 0);
    const ObjFace& quad = mesh.groups[0][1];
    expectCorner(quad.corners[3], 0, 1, 0);

    // The second object's indices reach the second "v" block; its faces may also use the first.
    const ObjFace& second = mesh.groups[1][0];
    expectCorner(second.corners[0], 0, 0, 2);
    expectCorner(second.corners[1], 2, 0, 2);
    expectCorner(second.corners[2], 2, 2.5f, 2);
    expectCorner(second.corners[3], 2, 2.5f, 2);
    const ObjFace& mixed = mesh.groups[1][1];
    expectCorner(mixed.corners[0], 0, 0, 0);
    // Index 1 reaches back into the first object's block, so the indices run over the whole vertex
    // list.
    expectCorner(mixed.corners[1], 0, 0, 2);
    expectCorner(mixed.corners[2], 2, 0, 2);
}

TEST_F(ObjReaderTest, LoadAppendsToTheGroupsAlreadyThere) {
    ObjMesh mesh;
    std::string error;
    ASSERT_TRUE(mesh.load("obj/square.obj", &error)) << error;
    // A differently cased path reaches the same file; its two groups follow the square's one,
    // giving three.
    ASSERT_TRUE(mesh.load("OBJ/Two_Objects.obj", &error)) << error;
    ASSERT_EQ(mesh.groups.size(), 3u);
    EXPECT_EQ(mesh.groups[0].size(), 1u);
    EXPECT_EQ(mesh.groups[2].size(), 2u);
}

TEST_F(ObjReaderTest, MissingFileIsAnErrorNamingIt) {
    ObjMesh mesh;
    std::string error;
    // The message quotes the path as given, and a failed load adds no group.
    EXPECT_FALSE(mesh.load("Meshes/heart.obj", &error));
    EXPECT_NE(error.find("\"Meshes/heart.obj\""), std::string::npos) << error;
    EXPECT_TRUE(mesh.groups.empty());
}

// A locale whose decimal point is a comma, as a user's global locale may be.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(ObjReader, NumbersAreReadInTheClassicLocale) {
    // The comma locale is global only while the stream is built, so the stream keeps it after the
    // global one is restored; the reader must still read "0.5" as one half and "2e-1" as 0.2.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    std::istringstream in("v 0.5 -1.25 2e-1\nv 1 2 3\nv 0 0 0\nf 1// 2// 3//\n");
    std::locale::global(previous);
    ObjMesh mesh;
    std::string error;
    ASSERT_TRUE(mesh.read(in, "m.obj", &error)) << error;
    expectCorner(mesh.groups.at(0).at(0).corners[0], 0.5f, -1.25f, 0.2f);
}

TEST(ObjReader, MalformedTextIsRefusedNamingTheFile) {
    struct Case {
        const char* text;
        const char* fault;  // a part of the message
    };
    // Each entry pairs bad text with a fragment of its message. Coordinates must be three, finite
    // and within float range (nan and 1e99 both fail). Indices run from 1 to the vertex count,
    // with no negatives. A face has three or four corners of the bare "n//" form, and an index too
    // large to read or text ending mid-corner is refused. After the first face only more faces, or
    // an "o" line with its own "v" lines and faces, may follow; a comment is accepted before any
    // vertex.
    const Case cases[] = {
        {"", "no vertex"},
        {"# nothing but a comment\n", "no vertex"},
        {"v 0 0 0\n", "no face"},
        {"v 0 0 0\nvn 0 0 1\n", "no face"},
        {"v 0 0\n", "vertex 1"},
        {"v 0 0 nan\nf 1// 1// 1//\n", "vertex 1"},
        {"v 0 0 0\nv 1e99 0 0\nf 1// 1// 1//\n", "vertex 2"},
        {"v 0 0 0\nf 0// 1// 1//\n", "vertex index 0 outside 1..1"},
        {"v 0 0 0\nf 1// 2// 1//\n", "vertex index 2 outside 1..1"},
        {"v 0 0 0\nf -1// 1// 1//\n", "vertex index -1 outside"},
        {"v 0 0 0\nf 1// 1// 1// -1//\n", "negative vertex index"},
        {"v 0 0 0\nf 1// 1// 1// 2//\n", "vertex index 2 outside"},
        {"v 0 0 0\nf 1// 1// 1// 1// 1//\n", "more than four corners"},
        {"v 0 0 0\nf 1// 1//\n", "face 1: unreadable corner"},
        {"v 0 0 0\nf 1// 1// 1/", "face 1: corner ends"},
        {"v 0 0 0\nf 1/1/1 1/1/1 1/1/1\n", "face 1"},
        {"v 0 0 0\nf 99999999999// 1// 1//\n", "face 1: unreadable corner"},
        {"v 0 0 0\nf 1// 1// 1//\nf 1// 1// 1//\n# end\n", "unexpected '#' after face 2"},
        {"v 0 0 0\nf 1// 1// 1//\nusemtl skin\nf 1// 1// 1//\n", "unexpected 'u'"},
        {"v 0 0 0\nf 1// 1// 1//\n\x01", "unexpected byte 1 after face 1"},
        {"v 0 0 0\nf 1// 1// 1//\no next\nf 1// 1// 1//\n", "after an \"o\" line"},
        {"v 0 0 0\nf 1// 1// 1//\no next\nv 1 1 1\n", "no face"},
        {"v 0 0 0\nf 1// 1// 1//\no next\nv 1 1 1\nf 1// 2// 3//\n", "face 2: vertex index 3"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        ObjMesh mesh;
        // The one empty group lets each case check that a failed read adds or drops nothing.
        mesh.groups.resize(1);  // what was there before stays as it was
        std::string error;
        EXPECT_FALSE(mesh.read(in, "meshes//bad.obj", &error)) << c.text;
        EXPECT_EQ(mesh.groups.size(), 1u) << c.text;
        EXPECT_NE(error.find("\"meshes//bad.obj\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(ObjReader, EveryTruncationOfAGoodFileEndsCleanly) {
    const std::string text =
        "o a\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1// 2// 3//\nf 1// 2// 3// 4//\n"
        "o b\nv 0 0 1\nf 1// 2// 5//\n";
    // Every prefix length from 0 to the whole text is tried, so no cut may crash or fail without
    // naming the file.
    for (std::size_t n = 0; n <= text.size(); ++n) {
        std::istringstream in(text.substr(0, n));
        ObjMesh mesh;
        std::string error;
        if (mesh.read(in, "t.obj", &error)) {
            // Only cuts inside the last face's trailing characters or after it may pass.
            EXPECT_GE(mesh.groups.size(), 1u);
        } else {
            EXPECT_NE(error.find("\"t.obj\""), std::string::npos) << error;
        }
    }
}

TEST(ObjFaceNormal, UnitSquareFacesPlusZ) {
    // These corners run counter-clockwise seen from +Z, which gives the +Z normal.
    const TaggedVec4 corners[4] = {makeVec(0, 0, 0), makeVec(1, 0, 0), makeVec(1, 1, 0),
                                   makeVec(0, 1, 0)};
    const TaggedVec4 n = objFaceNormal(corners);
    EXPECT_FLOAT_EQ(n.x, 0.0f);
    EXPECT_FLOAT_EQ(n.y, 0.0f);
    EXPECT_FLOAT_EQ(n.z, 1.0f);
}

TEST(ObjFaceNormal, IsNotRenormalisedForSkewedCorners) {
    // The edges at c1 meet at 45 degrees: |n| = sin 45.
    const TaggedVec4 corners[4] = {makeVec(0, 0, 0), makeVec(1, 0, 0), makeVec(2, 1, 0),
                                   makeVec(2, 1, 0)};
    const TaggedVec4 n = objFaceNormal(corners);
    EXPECT_FLOAT_EQ(n.x, 0.0f);
    EXPECT_FLOAT_EQ(n.y, 0.0f);
    EXPECT_NEAR(n.z, std::sqrt(0.5), 1e-6);
    // Reversed winding turns the normal round.
    const TaggedVec4 reversed[4] = {corners[2], corners[1], corners[0], corners[0]};
    EXPECT_NEAR(objFaceNormal(reversed).z, -std::sqrt(0.5), 1e-6);
}

}  // namespace
