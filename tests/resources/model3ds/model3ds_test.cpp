/*
 * Tests Model3ds parsing of 3DS bytes. Files come either from writeModel3ds over fixture sources
 * or are built chunk by chunk with ChunkWriter3ds through fileWith, which nests a body inside the
 * main and editor chunks with an optional keyframer. The tests check what the parse keeps as read,
 * the geometry it derives (split vertices, normals, tangent frames, local-frame vertices) and the
 * per-frame node tracks, sampled by a time in [0, 1). Damaged input must fail with an error that
 * starts with the file name and must leave the model empty. A second parse replaces everything
 * from the first.
 */
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "math/random.h"
#include "platform/asset_files.h"
#include "resources/model3ds/model3ds.h"
#include "resources/model3ds/model3ds_writer.h"
#include "tests/support/model3ds_fixtures.h"
#include "tests/support/temp_asset_root.h"

namespace {

using fixtures3ds::cube;
using fixtures3ds::grid;
using fixtures3ds::sampleModel;

// Checks each component within the tolerance; the default of 1e-5 covers byte-colour values such
// as 128/255, written here as 0.50196.
void expectVec3(const Vec3f& v, float x, float y, float z, float tolerance = 1e-5f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// Every parse uses the name "test.3ds", which the damaged-file test expects at the start of each
// error.
bool parseBytes(Model3ds* model, const std::vector<uint8_t>& bytes) {
    return model->parse(bytes, "test.3ds");
}

// A file whose editor section holds what `body` writes, and whose keyframer (when given)
// holds what `keyframer` writes.
std::vector<uint8_t> fileWith(const std::function<void(ChunkWriter3ds&)>& body,
                              const std::function<void(ChunkWriter3ds&)>& keyframer = {}) {
    // Chunks opened with begin are closed by end in reverse order. The main chunk stays open until
    // after the keyframer, so both sections become its children.
    ChunkWriter3ds w;
    w.begin(0x4D4D);
    w.begin(0x3D3D);
    body(w);
    w.end();
    // An empty std::function writes no keyframer section at all.
    if (keyframer) {
        w.begin(0xB000);
        keyframer(w);
        w.end();
    }
    w.end();
    return w.take();
}

// The mesh chunk of a one-triangle object.
void triangleMesh(ChunkWriter3ds& w) {
    // One vertex list of three points (at the origin, one unit along x, one unit along y), then a
    // face list holding one face.
    w.begin(0x4100);
    w.begin(0x4110);
    w.u16(3);
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) w.f32(v);
    w.end();
    w.begin(0x4120);
    w.u16(1);
    // Three vertex indices, then a fourth word stored with the face.
    for (uint16_t i : {0, 1, 2, 7}) w.u16(i);
    w.end();
    w.end();
}

// A one-triangle mesh object named `name`.
void triangleObject(ChunkWriter3ds& w, const std::string& name) {
    // Inside the object chunk, the name string comes ahead of the sub-chunks.
    w.begin(0x4000);
    w.string(name);
    triangleMesh(w);
    w.end();
}

// ---------------------------------------------------------------------------------------------

TEST(Model3ds, DefaultModelIsEmpty) {
    Model3ds model;
    EXPECT_TRUE(model.objects.empty());
    EXPECT_TRUE(model.nodeTracks.empty());
    EXPECT_EQ(model.frameCount, 0);
    // A model that has never parsed starts with normalMode 2.
    EXPECT_EQ(model.normalMode, 2);
    // An empty model samples as an identity node.
    const float* p = model.nodePositionAt(0, 0.5);
    expectVec3(Vec3f{p[0], p[1], p[2]}, 0, 0, 0);
}

TEST(Model3ds, RoundTripKeepsEveryElement) {
    const ModelSource3ds source = sampleModel();
    Model3ds model;
    ASSERT_TRUE(parseBytes(&model, writeModel3ds(source))) << model.lastError();

    ASSERT_EQ(model.materials.size(), 2u);
    const Material3ds& stone = *model.material(0);
    EXPECT_EQ(*stone.name(), "STONE");
    EXPECT_EQ(stone.index, 0);
    EXPECT_EQ(model.material(1)->index, 1);
    expectVec3(stone.ambient, 0.2f, 0.4f, 0.6f);
    // The green of 0.50196 is 128/255, so this colour arrives as bytes.
    expectVec3(stone.diffuse, 1.0f, 0.50196f, 0.0f);
    EXPECT_FLOAT_EQ(stone.shininess, 0.25f);
    EXPECT_FLOAT_EQ(stone.transparency, 0.5f);
    EXPECT_EQ(stone.shading, 3);
    EXPECT_STREQ(stone.textureMap()->fileName, "STONE.JPG");
    EXPECT_FLOAT_EQ(stone.textureMap()->amount, 1.0f);
    EXPECT_FLOAT_EQ(stone.textureMap()->uScale, 2.0f);
    EXPECT_FLOAT_EQ(stone.textureMap()->vScale, 3.0f);
    EXPECT_FLOAT_EQ(stone.textureMap()->uOffset, 0.25f);
    EXPECT_FLOAT_EQ(stone.textureMap()->vOffset, -0.5f);
    EXPECT_FLOAT_EQ(stone.textureMap()->rotation, 45.0f);
    EXPECT_STREQ(stone.bumpMap()->fileName, "STONEN.JPG");
    EXPECT_FLOAT_EQ(stone.bumpMap()->amount, 0.6f);
    EXPECT_STREQ(model.material(1)->textureMap()->fileName, "GLASSBLEND.JPG");
    EXPECT_EQ(model.findMaterial("GLASS"), model.material(1));
    EXPECT_EQ(model.findMaterial("GLAS"), nullptr);

    ASSERT_EQ(model.objects.size(), 2u);
    MeshObject3ds& box = *model.object(0);
    EXPECT_EQ(*box.name(), "Box");
    EXPECT_EQ(model.findObject("Floor"), model.object(1));
    const MeshSource3ds& boxSource = source.meshes[0];
    ASSERT_EQ(box.vertexCount(), 8);  // one smoothing group: nothing split
    ASSERT_EQ(box.faceCount(), 12);
    for (int i = 0; i < 8; ++i) {
        expectVec3(*box.vertex(i), boxSource.vertices[i].x, boxSource.vertices[i].y,
                   boxSource.vertices[i].z);
        EXPECT_FLOAT_EQ(box.texCoord(i)->u, boxSource.texCoords[i].u);
        // The second texture-coordinate set also reads back equal to the source coordinates.
        EXPECT_FLOAT_EQ(box.texCoords2[i].v, boxSource.texCoords[i].v);
    }
    for (int f = 0; f < 12; ++f) {
        for (int k = 0; k < 3; ++k) EXPECT_EQ(box.face(f)->index[k], boxSource.faces[f].index[k]);
        EXPECT_EQ(box.faceRecords[f].materialIndex, 0);
        EXPECT_EQ(box.faceRecords[f].smoothingGroup, 1u);
    }
    ASSERT_EQ(box.materialIndices.size(), 1u);
    EXPECT_EQ(box.materialIndex(0), 0);
    MeshObject3ds& floor = *model.object(1);
    // Floor has 16 vertices and 18 faces, all under material 1, GLASS.
    EXPECT_EQ(floor.vertexCount(), 16);
    EXPECT_EQ(floor.faceCount(), 18);
    EXPECT_EQ(floor.materialIndex(0), 1);
    EXPECT_EQ(floor.faceRecords[17].materialIndex, 1);
    // Every derived array holds one entry per vertex, so each must be exactly as long as vertices.
    for (const MeshObject3ds& o : model.objects) {
        EXPECT_EQ(o.normals.size(), o.vertices.size());
        EXPECT_EQ(o.tangents.size(), o.vertices.size());
        EXPECT_EQ(o.binormals.size(), o.vertices.size());
        EXPECT_EQ(o.texCoords.size(), o.vertices.size());
        EXPECT_EQ(o.texCoords2.size(), o.vertices.size());
    }

    ASSERT_EQ(model.lights.size(), 1u);
    const Light3ds& light = model.lights[0];
    EXPECT_EQ(*light.name(), "Lamp");
    expectVec3(light.position, 1, 2, 3);
    expectVec3(light.colour, 0.5f, 0.25f, 1.0f);
    expectVec3(light.spotTarget, 0, 0, -1);
    EXPECT_FLOAT_EQ(light.hotspot, 30.0f);
    EXPECT_FLOAT_EQ(light.falloff, 45.0f);
    EXPECT_FLOAT_EQ(light.range, 500.0f);
    EXPECT_FLOAT_EQ(light.outerRange, 250.0f);
    ASSERT_EQ(model.cameras.size(), 1u);
    const Camera3ds& camera = model.cameras[0];
    EXPECT_EQ(*camera.name(), "Cam");
    expectVec3(camera.position, 0, -10, 2);
    EXPECT_FLOAT_EQ(camera.bank, 5.0f);
    EXPECT_NEAR(camera.fieldOfView, 50.0f, 1e-4f);  // lens 48
    EXPECT_FLOAT_EQ(camera.nearRange, 1.0f);
    EXPECT_FLOAT_EQ(camera.farRange, 300.0f);

    EXPECT_EQ(model.frameCount, 20);
    ASSERT_EQ(model.nodeTracks.size(), 2u);
    EXPECT_TRUE(model.nodeTracks[0].positionKeys.empty());  // key vectors freed after baking
    // Baked tracks hold three floats per frame for position and four for rotation: 20 frames give
    // 60 and 80.
    EXPECT_EQ(model.nodeTracks[0].positionPerFrame.size(), 60u);
    EXPECT_EQ(model.nodeTracks[0].rotationPerFrame.size(), 80u);
    // The name buffer used while reading is empty once the parse ends.
    EXPECT_EQ(model.currentObjectName[0], '\0');
}

TEST(Model3ds, NodeSamplingBlendsBakedFrames) {
    Model3ds model;
    ASSERT_TRUE(parseBytes(&model, writeModel3ds(sampleModel()))) << model.lastError();
    // Box: position keys (0,0,0)@0 and (10,0,0)@10 over 20 frames.
    const float* p = model.nodePositionAt(0, 0.25);  // frame 5
    expectVec3(Vec3f{p[0], p[1], p[2]}, 5, 0, 0);
    p = model.nodePositionAt(0, 0.125);  // frame 2.5
    EXPECT_NEAR(p[0], 2.5f, 1e-5f);
    p = model.nodePositionAt(0, 0.75);  // after the last key: held
    EXPECT_NEAR(p[0], 10.0f, 1e-5f);
    p = model.nodePositionAt(0, 0.975);  // frame 19.5: the last frame blends toward frame 0
    EXPECT_NEAR(p[0], 5.0f, 1e-5f);
    p = model.nodePositionAt(0, 1.0);  // wraps to frame 0
    EXPECT_NEAR(p[0], 0.0f, 1e-6f);
    // A negative time must still give a finite position.
    p = model.nodePositionAt(0, -0.25);
    EXPECT_TRUE(std::isfinite(p[0]));
    // A NaN time yields 0 rather than propagating a non-finite value.
    p = model.nodePositionAt(0, NAN);
    EXPECT_EQ(p[0], 0.0f);

    // Rotation: rest key 0.3 about z at frame 0, then 1.0 relative at frame 10.
    const float* rest = model.nodeRestRotation(0, 0.0);
    // The axis sits in elements 0 to 2 and the angle in element 3: the z axis with 0.3.
    EXPECT_FLOAT_EQ(rest[2], 1.0f);
    EXPECT_FLOAT_EQ(rest[3], 0.3f);
    const float* r = model.nodeRotationAt(0, 0.25);  // frame 5: half way from zero
    EXPECT_NEAR(r[2], 0.5f, 1e-6f);
    EXPECT_NEAR(r[3], 0.5f, 1e-6f);
    r = model.nodeRotationAt(0, 0.75);  // frame 15: 1.0 + 0.5 of the last key's turn again
    EXPECT_NEAR(r[2], 1.0f, 1e-6f);
    EXPECT_NEAR(r[3], 1.5f, 1e-6f);

    // The pivot becomes the negated offset (unit axes).
    const float* offset = model.nodeOffset(0, 0.0);
    EXPECT_FLOAT_EQ(offset[0], -0.5f);
    // One position key holds in every frame.
    for (double t : {0.0, 0.3, 0.99}) {
        // Node 1 has a single key at (1, 2, 3).
        p = model.nodePositionAt(1, t);
        expectVec3(Vec3f{p[0], p[1], p[2]}, 1, 2, 3);
    }
    // A node number beyond the model samples as identity.
    p = model.nodePositionAt(7, 0.5);
    expectVec3(Vec3f{p[0], p[1], p[2]}, 0, 0, 0);
    // A negative node number also samples as identity, with a zero angle.
    EXPECT_EQ(model.nodeRestRotation(-1, 0)[3], 0.0f);
}

TEST(Model3ds, FewerNodesThanObjectsGetIdentityNodes) {
    ModelSource3ds source = sampleModel();
    // Drops the last node so that the second object has none of its own.
    source.nodes.pop_back();
    Model3ds model;
    ASSERT_TRUE(parseBytes(&model, writeModel3ds(source))) << model.lastError();
    ASSERT_EQ(model.nodeTracks.size(), 2u);
    // Object 1 still gets a track, and it samples at the origin.
    const float* p = model.nodePositionAt(1, 0.4);
    expectVec3(Vec3f{p[0], p[1], p[2]}, 0, 0, 0);

    source.nodes.clear();
    // Parses again into the same model, this time with no nodes at all.
    ASSERT_TRUE(parseBytes(&model, writeModel3ds(source))) << model.lastError();
    EXPECT_EQ(model.frameCount, 0);
    ASSERT_EQ(model.nodeTracks.size(), 2u);
    // With frameCount 0, each track still bakes one frame of three position floats.
    EXPECT_EQ(model.nodeTracks[0].positionPerFrame.size(), 3u);  // at least one frame
    p = model.nodePositionAt(0, 0.7);
    expectVec3(Vec3f{p[0], p[1], p[2]}, 0, 0, 0);
}

TEST(Model3ds, CubeNormalsSplitBySmoothingGroup) {
    // Each case gives the smoothing group of each of the six cube sides, with the vertex count
    // expected once corners are split wherever the groups of adjoining sides differ.
    struct Case {
        const char* label;
        uint32_t groups[6];
        int vertices;
    };
    // Six groups give each side its own four corners: 6 × 4 = 24. With the bottom apart, the four
    // bottom corners split in two and the four top corners stay whole: 4 × 2 + 4 = 12.
    const Case cases[] = {
        {"one group", {1, 1, 1, 1, 1, 1}, 8},
        {"six groups", {1, 2, 4, 8, 16, 32}, 24},
        // Every corner touches one bottom (-Z) or top (+Z) side and two others.
        {"bottom apart", {2, 1, 1, 1, 1, 1}, 12},
        // Groups compare as whole values: 3 and 1 share a bit yet still split.
        {"shared bits split", {3, 1, 1, 1, 1, 1}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ModelSource3ds source;
        source.meshes.push_back(cube("Cube", c.groups));
        Model3ds model;
        ASSERT_TRUE(parseBytes(&model, writeModel3ds(source))) << model.lastError();
        MeshObject3ds& o = *model.object(0);
        EXPECT_EQ(o.vertexCount(), c.vertices);
        EXPECT_EQ(o.normals.size(), o.vertices.size());
        for (int f = 0; f < o.faceCount(); ++f) {
            const FaceRecord3ds& r = o.faceRecords[f];
            // Face normals point out along one axis.
            const Vec3f centre{
                (o.vertex(r.index[0])->x + o.vertex(r.index[1])->x + o.vertex(r.index[2])->x) / 3,
                (o.vertex(r.index[0])->y + o.vertex(r.index[1])->y + o.vertex(r.index[2])->y) / 3,
                (o.vertex(r.index[0])->z + o.vertex(r.index[1])->z + o.vertex(r.index[2])->z) / 3};
            // The cube lies around the origin, so a positive dot product with the face centroid
            // means the stored face normal points outward.
            EXPECT_GT(r.normal.x * centre.x + r.normal.y * centre.y + r.normal.z * centre.z, 0);
            // o.face and faceRecords must hold the same indices after splitting.
            for (int k = 0; k < 3; ++k) EXPECT_EQ(o.face(f)->index[k], r.index[k]);
        }
    }
    // One group: every corner normal is the corner direction.
    ModelSource3ds smooth;
    const uint32_t one[6] = {1, 1, 1, 1, 1, 1};
    smooth.meshes.push_back(cube("Cube", one));
    Model3ds model;
    ASSERT_TRUE(parseBytes(&model, writeModel3ds(smooth)));
    // One group: each corner normal is the unweighted sum of the side normals of the triangles
    // that use it, made unit length.
    const Vec3f sideNormal[6] = {{0, 0, -1}, {0, 0, 1},  {0, -1, 0},
                                 {0, 1, 0},  {-1, 0, 0}, {1, 0, 0}};
    for (int i = 0; i < 8; ++i) {
        Vec3f sum;
        // Each side is two consecutive faces, so f / 2 picks its side normal. A corner may lie in
        // one or both triangles of a side, so the sum is not always a pure diagonal and is rebuilt
        // from the face list.
        for (int f = 0; f < 12; ++f) {
            const Face3ds& face = smooth.meshes[0].faces[f];
            if (face.index[0] != i && face.index[1] != i && face.index[2] != i) continue;
            sum.x += sideNormal[f / 2].x;
            sum.y += sideNormal[f / 2].y;
            sum.z += sideNormal[f / 2].z;
        }
        const float len = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
        expectVec3(*model.object(0)->normal(i), sum.x / len, sum.y / len, sum.z / len);
        // Every corner leans outward along all three axes.
        const Vec3f& v = *model.object(0)->vertex(i);
        const Vec3f& n = *model.object(0)->normal(i);
        EXPECT_GT(n.x * v.x, 0);
        EXPECT_GT(n.y * v.y, 0);
        EXPECT_GT(n.z * v.z, 0);
    }
    // Six groups: every split vertex carries its side's normal.
    ModelSource3ds flat;
    const uint32_t six[6] = {1, 2, 4, 8, 16, 32};
    flat.meshes.push_back(cube("Cube", six));
    ASSERT_TRUE(parseBytes(&model, writeModel3ds(flat)));
    MeshObject3ds& o = *model.object(0);
    // With every side in its own group, each vertex is shared only within its side, so it must
    // carry exactly the normal of any face that uses it.
    for (const FaceRecord3ds& r : o.faceRecords)
        for (uint16_t v : r.index) expectVec3(o.normals[v], r.normal.x, r.normal.y, r.normal.z);
}

TEST(Model3ds, UnusedVertexGetsZeroNormal) {
    ModelSource3ds source;
    MeshSource3ds m = grid("G", 1);
    // Vertex 4 is used by no face. A texture coordinate is added as well so the source lists keep
    // equal lengths.
    m.vertices.push_back(Vec3f{5, 5, 5});
    m.texCoords.push_back(TexCoord2f{});
    source.meshes.push_back(m);
    Model3ds model;
    ASSERT_TRUE(parseBytes(&model, writeModel3ds(source)));
    expectVec3(*model.object(0)->normal(4), 0, 0, 0);
    // Vertex 0 belongs to the grid, which faces +z.
    expectVec3(*model.object(0)->normal(0), 0, 0, 1);
}

TEST(Model3ds, TangentFramesFollowTextureAxes) {
    struct Case {
        const char* label;
        float uOfX, uOfY, vOfX, vOfY;  // u = uOfX x + uOfY y, v = vOfX x + vOfY y
        Vec3f tangent;
    };
    const Case cases[] = {
        {"u along x", 1, 0, 0, 1, {1, 0, 0}},
        {"stretched u", 2, 0, 0, 0.5f, {1, 0, 0}},
        {"u along y", 0, 1, -1, 0, {0, 1, 0}},
        {"u against x", -1, 0, 0, 1, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ModelSource3ds source;
        // A grid of size 2 in the z = 0 plane whose texture coordinates are replaced by each
        // case's linear map of x and y.
        MeshSource3ds m = grid("G", 2);
        for (std::size_t i = 0; i < m.vertices.size(); ++i) {
            const Vec3f& p = m.vertices[i];
            m.texCoords[i] = TexCoord2f{c.uOfX * p.x + c.uOfY * p.y, c.vOfX * p.x + c.vOfY * p.y};
        }
        source.meshes.push_back(m);
        Model3ds model;
        ASSERT_TRUE(parseBytes(&model, writeModel3ds(source)));
        const MeshObject3ds& o = model.objects[0];
        for (std::size_t v = 0; v < o.vertices.size(); ++v) {
            expectVec3(o.normals[v], 0, 0, 1);
            // With the normal (0, 0, 1), tangent × normal works out to (ty, -tx, 0), which the
            // next check expects.
            expectVec3(o.tangents[v], c.tangent.x, c.tangent.y, c.tangent.z);
            // binormal = tangent x normal
            expectVec3(o.binormals[v], c.tangent.y, -c.tangent.x, 0);
        }
    }
}

TEST(Model3ds, DegenerateTextureCoordinatesGiveZeroTangent) {
    ModelSource3ds source;
    MeshSource3ds m = grid("G", 1);
    // Every vertex gets the same (0.5, 0.5), so there is no direction in which u or v changes.
    for (TexCoord2f& t : m.texCoords) t = TexCoord2f{0.5f, 0.5f};
    source.meshes.push_back(m);
    Model3ds model;
    ASSERT_TRUE(parseBytes(&model, writeModel3ds(source)));
    for (const Vec3f& t : model.objects[0].tangents) expectVec3(t, 0, 0, 0);
    for (const Vec3f& b : model.objects[0].binormals) expectVec3(b, 0, 0, 0);
    // The per-face tangents are zero as well, not only the per-vertex ones.
    for (const FaceRecord3ds& r : model.objects[0].faceRecords) expectVec3(r.tangent, 0, 0, 0);
}

TEST(Model3ds, VerticesMoveIntoTheLocalFrame) {
    ModelSource3ds source;
    MeshSource3ds m = grid("G", 1);
    // X axis along world y, Y axis along world -x, translated by (5, 0, 0), X axis scaled by 2.
    const float matrix[12] = {0, 2, 0, -1, 0, 0, 0, 0, 1, 5, 0, 0};
    std::memcpy(m.localMatrix, matrix, sizeof matrix);
    // (4, 0, 0) minus the translation (5, 0, 0) is (-1, 0, 0), one unit of the Y axis, so it reads
    // back as (0, 1, 0). (5, 0, 0) is the translation itself and becomes the origin.
    m.vertices = {{5, 2, 0}, {4, 0, 0}, {5, 0, 3}, {5, 0, 0}};
    source.meshes.push_back(m);
    NodeSource3ds node;
    node.name = "G";
    node.hasPivot = true;
    node.pivot = Vec3f{1, 1, 1};
    source.nodes.push_back(node);
    Model3ds model;
    ASSERT_TRUE(parseBytes(&model, writeModel3ds(source))) << model.lastError();
    const MeshObject3ds& o = model.objects[0];
    expectVec3(o.vertices[0], 2, 0, 0);  // (5,2,0) - T = 2 * X axis / |X|^2, scaled back by 2
    expectVec3(o.vertices[1], 0, 1, 0);
    expectVec3(o.vertices[2], 0, 0, 3);
    expectVec3(o.vertices[3], 0, 0, 0);
    // The pivot (1, 1, 1) reads back as the offset (-2, -1, -1).
    const float* offset = model.nodeOffset(0, 0);
    expectVec3(Vec3f{offset[0], offset[1], offset[2]}, -2, -1, -1);
}

TEST(Model3ds, EdgeValuesOfChunks) {
    // Colour bytes, a 150 % percentage, long names, shading, a light without range chunks.
    const std::string longMap(25, 'M');
    const std::string longMaterial(40, 'A');
    const std::string longObject(120, 'o');
    // A material chunk, then a triangle object with a long name, then an object that holds only a
    // light position.
    auto bytes = fileWith([&](ChunkWriter3ds& w) {
        w.begin(0xAFFF);
        w.begin(0xA000);
        // Forty characters, of which only the first 29 are kept.
        w.string(longMaterial);
        w.end();
        w.begin(0xA020);
        w.begin(0x0011);
        // The bytes 255, 128 and 0 read back as 1, 128/255 and 0.
        w.u8(255);
        w.u8(128);
        w.u8(0);
        w.end();
        w.end();
        w.begin(0xA040);
        w.begin(0x0030);
        // A percentage of 150 reads back as a shininess of 1.0.
        w.u16(150);
        w.end();
        w.end();
        w.begin(0xA100);
        w.u16(9);  // out of range: shading stays 2
        w.end();
        w.begin(0xA200);
        w.begin(0xA300);
        // Twenty-five characters, of which 19 are kept.
        w.string(longMap);
        w.end();
        w.end();
        w.begin(0xA220);
        w.begin(0x0031);
        // This float percentage becomes the amount of maps[3].
        w.f32(0.75f);
        w.end();
        w.begin(0xA300);
        w.string("");
        w.end();
        w.end();
        w.end();
        triangleObject(w, longObject);
        w.begin(0x4000);
        w.string("L");
        // The light chunk holds only a position, so outerRange and range keep 100 and 1000.
        w.begin(0x4600);
        w.vec3(Vec3f{1, 1, 1});
        w.end();
        w.end();
    });
    Model3ds model;
    ASSERT_TRUE(parseBytes(&model, bytes)) << model.lastError();
    ASSERT_EQ(model.materials.size(), 1u);
    const Material3ds& m = model.materials[0];
    EXPECT_EQ(*m.name(), longMaterial.substr(0, 29));
    expectVec3(m.diffuse, 1.0f, 0.50196f, 0.0f);
    EXPECT_FLOAT_EQ(m.shininess, 1.0f);
    EXPECT_EQ(m.shading, 2);
    EXPECT_EQ(std::string(m.textureMap()->fileName), longMap.substr(0, 19));
    EXPECT_STREQ(m.maps[3].fileName, "auto");
    EXPECT_FLOAT_EQ(m.maps[3].amount, 0.75f);
    // The long object name is cut to 99 characters and the mesh after it still read.
    ASSERT_EQ(model.objects.size(), 1u);
    EXPECT_EQ(*model.objects[0].name(), longObject.substr(0, 99));
    EXPECT_EQ(model.objects[0].faceCount(), 1);
    ASSERT_EQ(model.lights.size(), 1u);
    EXPECT_FLOAT_EQ(model.lights[0].outerRange, 100.0f);
    EXPECT_FLOAT_EQ(model.lights[0].range, 1000.0f);
}

// Every sub-chunk of a named object is read, whatever stands before the mesh.
TEST(Model3ds, NamedObjectSubChunksAreReadInAnyOrder) {
    // A chunk made of only its header.
    auto flag = [](ChunkWriter3ds& w, uint16_t id) {
        w.begin(id);
        w.end();
    };
    auto light = [](ChunkWriter3ds& w) {
        w.begin(0x4600);
        w.vec3(Vec3f{4, 5, 6});
        w.end();
    };
    auto camera = [](ChunkWriter3ds& w) {
        w.begin(0x4700);
        // Seven zero floats come before the value 48, which reads back as a field of view of 50.
        for (int i = 0; i < 7; ++i) w.f32(0.0f);
        w.f32(48.0f);
        w.end();
    };
    struct Case {
        const char* label;
        std::function<void(ChunkWriter3ds&)> subChunks;
        std::size_t lights, cameras;
    };
    // Each case writes its sub-chunks into the object "Obj". Every case must still yield its
    // one-triangle mesh. A light or camera is expected only where the case writes one, and it then
    // carries the object's name.
    const Case cases[] = {
        {"hidden flag first",
         [&](ChunkWriter3ds& w) {
             flag(w, 0x4010);
             triangleMesh(w);
         },
         0, 0},
        {"shadow and lofter flags first",
         [&](ChunkWriter3ds& w) {
             flag(w, 0x4012);
             flag(w, 0x4011);
             triangleMesh(w);
         },
         0, 0},
        {"unknown chunk with data first",
         [&](ChunkWriter3ds& w) {
             w.begin(0x4015);
             // Four bytes of data that the reader must skip whole before the mesh.
             w.u32(0xDEADBEEF);
             w.end();
             triangleMesh(w);
         },
         0, 0},
        {"flag after the mesh",
         [&](ChunkWriter3ds& w) {
             triangleMesh(w);
             flag(w, 0x4010);
         },
         0, 0},
        {"light first",
         [&](ChunkWriter3ds& w) {
             light(w);
             triangleMesh(w);
         },
         1, 0},
        {"camera first",
         [&](ChunkWriter3ds& w) {
             camera(w);
             triangleMesh(w);
         },
         0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto bytes = fileWith([&](ChunkWriter3ds& w) {
            w.begin(0x4000);
            w.string("Obj");
            c.subChunks(w);
            w.end();
            // A second object after "Obj" shows that reading resumes correctly after Obj's
            // sub-chunks.
            triangleObject(w, "Next");
        });
        Model3ds model;
        ASSERT_TRUE(parseBytes(&model, bytes)) << model.lastError();
        ASSERT_EQ(model.objects.size(), 2u);
        EXPECT_EQ(*model.objects[0].name(), "Obj");
        EXPECT_EQ(model.objects[0].faceCount(), 1);
        EXPECT_EQ(model.objects[0].vertexCount(), 3);
        EXPECT_EQ(*model.objects[1].name(), "Next");
        ASSERT_EQ(model.lights.size(), c.lights);
        ASSERT_EQ(model.cameras.size(), c.cameras);
        if (c.lights != 0) {
            EXPECT_EQ(*model.lights[0].name(), "Obj");
            expectVec3(model.lights[0].position, 4, 5, 6);
        }
        if (c.cameras != 0) {
            EXPECT_EQ(*model.cameras[0].name(), "Obj");
            EXPECT_NEAR(model.cameras[0].fieldOfView, 50.0f, 1e-4f);
        }
    }
}

// The shared writer's object flags stand before each mesh; the model reads as without them.
TEST(Model3ds, FlaggedObjectsReadAsUnflaggedOnes) {
    ModelSource3ds source = sampleModel();
    Model3ds plain;
    ASSERT_TRUE(parseBytes(&plain, writeModel3ds(source))) << plain.lastError();
    // Sets flags on both meshes; the second mesh is both hidden and without shadow.
    source.meshes[0].hidden = true;
    source.meshes[1].castsShadow = false;
    source.meshes[1].hidden = true;
    Model3ds flagged;
    ASSERT_TRUE(parseBytes(&flagged, writeModel3ds(source))) << flagged.lastError();
    ASSERT_EQ(flagged.objects.size(), plain.objects.size());
    for (std::size_t i = 0; i < plain.objects.size(); ++i) {
        const MeshObject3ds& a = plain.objects[i];
        const MeshObject3ds& b = flagged.objects[i];
        EXPECT_EQ(*b.name(), *a.name());
        ASSERT_EQ(b.vertices.size(), a.vertices.size());
        // Compares vertex positions byte for byte, so every bit must agree.
        EXPECT_EQ(
            std::memcmp(b.vertices.data(), a.vertices.data(), a.vertices.size() * sizeof(Vec3f)),
            0);
        EXPECT_EQ(b.faceCount(), a.faceCount());
        EXPECT_EQ(b.materialIndices, a.materialIndices);
    }
    ASSERT_EQ(flagged.nodeTracks.size(), plain.nodeTracks.size());
    // The first object's node track bakes the same values with or without the flags.
    EXPECT_EQ(flagged.nodeTracks[0].positionPerFrame, plain.nodeTracks[0].positionPerFrame);
}

TEST(Model3ds, FaceMaterialNamesLongerThanNineteenCharactersAreFound) {
    const std::string name(25, 'N');
    auto bytes = fileWith([&](ChunkWriter3ds& w) {
        w.begin(0xAFFF);
        w.begin(0xA000);
        w.string(name);
        w.end();
        w.end();
        w.begin(0x4000);
        w.string("T");
        w.begin(0x4100);
        w.begin(0x4110);
        w.u16(3);
        // Makes vertex 1 (1, 0, 0) and vertex 2 (0, 1, 0), with vertex 0 at the origin.
        for (int i = 0; i < 9; ++i) w.f32(float(i == 3 || i == 7));
        w.end();
        w.begin(0x4120);
        w.u16(1);
        for (uint16_t i : {0, 1, 2, 0}) w.u16(i);
        // A material group nested in the face list: a name, a count, then face numbers.
        w.begin(0x4130);
        w.string(name);
        w.u16(2);
        w.u16(0);
        w.u16(500);  // beyond the face list: skipped
        w.end();
        w.begin(0x4130);
        w.string("MISSING");  // names no material: the group is skipped
        w.u16(1);
        w.u16(0);
        w.end();
        w.end();
        w.end();
        w.end();
    });
    Model3ds model;
    ASSERT_TRUE(parseBytes(&model, bytes)) << model.lastError();
    ASSERT_EQ(model.objects.size(), 1u);
    // Only the group naming the 25-character material adds an entry.
    ASSERT_EQ(model.objects[0].materialIndices.size(), 1u);
    EXPECT_EQ(model.objects[0].materialIndex(0), 0);
}

TEST(Model3ds, KeyFlagsSkipFourBytesPerHighBit) {
    auto bytes = fileWith([](ChunkWriter3ds& w) { triangleObject(w, "T"); },
                          [](ChunkWriter3ds& w) {
                              w.begin(0xB002);
                              w.begin(0xB010);
                              w.string("T");
                              w.end();
                              w.begin(0xB020);
                              // The track header: a 16-bit word, then the 32-bit values 0, 4 (the
                              // value frameCount reads back) and the key count 2.
                              w.u16(0);
                              w.u32(0);
                              w.u32(4);
                              w.u32(2);
                              // The first key: frame 0, with the value (1, 0, 0).
                              w.u32(0);
                              w.u16(0x0001);  // low bit: nothing extra
                              w.vec3(Vec3f{1, 0, 0});
                              // The second key sits at frame 2, with the value (3, 0, 0) after two
                              // skipped floats.
                              w.u32(2);
                              w.u16(0x8800);  // two high bits: 8 bytes skipped
                              w.f32(99.0f);
                              w.f32(99.0f);
                              w.vec3(Vec3f{3, 0, 0});
                              w.end();
                              w.end();
                          });
    Model3ds model;
    ASSERT_TRUE(parseBytes(&model, bytes)) << model.lastError();
    EXPECT_EQ(model.frameCount, 4);
    EXPECT_NEAR(model.nodePositionAt(0, 0.25)[0], 2.0f, 1e-6f);  // frame 1 of 0..2
    // The last value of the file ends at its last byte and is still read.
    EXPECT_NEAR(model.nodePositionAt(0, 0.5)[0], 3.0f, 1e-6f);
}

TEST(Model3ds, ReloadReplacesEverything) {
    Model3ds model;
    ASSERT_TRUE(parseBytes(&model, writeModel3ds(sampleModel())));
    ModelSource3ds small;
    small.meshes.push_back(grid("Only", 1));
    // The second parse holds one grid with no nodes and no cameras.
    ASSERT_TRUE(parseBytes(&model, writeModel3ds(small)));
    EXPECT_EQ(model.objects.size(), 1u);
    // The single object still gets one node track.
    EXPECT_EQ(model.nodeTracks.size(), 1u);
    EXPECT_TRUE(model.cameras.empty());
    EXPECT_EQ(model.frameCount, 0);
}

// ---------------------------------------------------------------------------------------------
// Damaged files

struct BadCase {
    // Shown through SCOPED_TRACE when a case fails.
    const char* label;
    std::vector<uint8_t> bytes;
    const char* message;  // expected part of the error
};

std::vector<BadCase> badCases() {
    std::vector<BadCase> cases;
    // Zero bytes of input.
    cases.push_back({"empty", {}, "too short"});
    cases.push_back({"not a 3DS file", fileWith([](ChunkWriter3ds&) {}), ""});
    // The message is set after the push, so the bytes exist first. Overwriting the first byte
    // changes the main chunk's id.
    cases.back().bytes[0] = 0x11;
    cases.back().message = "main chunk";
    {
        ChunkWriter3ds w;
        // A main chunk that holds only a keyframer.
        w.begin(0x4D4D);
        w.begin(0xB000);
        w.end();
        w.end();
        cases.push_back({"no editor chunk", w.take(), "no editor chunk"});
    }
    {
        auto bytes = writeModel3ds(sampleModel());
        // Cutting the last 10 bytes leaves an enclosing chunk whose length reaches past the end.
        bytes.resize(bytes.size() - 10);
        cases.push_back({"truncated file", bytes, "runs past the end of the file"});
    }
    cases.push_back({"child length below 6", fileWith([](ChunkWriter3ds& w) {
                         // A raw header written without begin, so the length can be any value:
                         // here 3, which is less than the 6-byte header.
                         w.u16(0xAFFF);
                         w.u32(3);
                     }),
                     "below its 6-byte header"});
    cases.push_back({"child length zero", fileWith([](ChunkWriter3ds& w) {
                         w.u16(0x4000);
                         w.u32(0);
                         w.u32(0);
                     }),
                     "below its 6-byte header"});
    // Claims 100 bytes while the editor chunk holds only this header.
    cases.push_back({"child past its parent", fileWith([](ChunkWriter3ds& w) {
                         w.u16(0x4000);
                         w.u32(100);
                     }),
                     "runs past the end of its parent 0x3D3D"});
    cases.push_back({"length that wraps", fileWith([](ChunkWriter3ds& w) {
                         w.u16(0xAFFF);
                         // The offset plus this length overflows 32 bits; this must still be
                         // reported.
                         w.u32(0xFFFFFFFFu);
                     }),
                     "runs past"});
    cases.push_back({"header cut by its parent", fileWith([](ChunkWriter3ds& w) {
                         // Only 4 of the 6 header bytes fit inside the parent.
                         w.u16(0x4000);
                         w.u16(0);
                     }),
                     "cut off"});
    cases.push_back({"vertex count beyond its chunk", fileWith([](ChunkWriter3ds& w) {
                         w.begin(0x4000);
                         w.string("V");
                         w.begin(0x4100);
                         w.begin(0x4110);
                         // Claims 60000 vertices but writes one.
                         w.u16(60000);
                         w.vec3(Vec3f{});
                         w.end();
                         w.end();
                         w.end();
                     }),
                     "vertex list"});
    cases.push_back({"face count beyond its chunk", fileWith([](ChunkWriter3ds& w) {
                         w.begin(0x4000);
                         w.string("F");
                         w.begin(0x4100);
                         w.begin(0x4120);
                         // Claims 9 faces and writes no face records.
                         w.u16(9);
                         w.end();
                         w.end();
                         w.end();
                     }),
                     "face list"});
    cases.push_back({"texture coordinates beyond their chunk", fileWith([](ChunkWriter3ds& w) {
                         w.begin(0x4000);
                         w.string("F");
                         w.begin(0x4100);
                         w.begin(0x4140);
                         // Claims 65535 coordinates and writes none.
                         w.u16(65535);
                         w.end();
                         w.end();
                         w.end();
                     }),
                     "texture-coordinate list"});
    cases.push_back({"face using a missing vertex", fileWith([](ChunkWriter3ds& w) {
                         w.begin(0x4000);
                         w.string("Bad");
                         w.begin(0x4100);
                         w.begin(0x4110);
                         w.u16(1);
                         w.vec3(Vec3f{});
                         w.end();
                         w.begin(0x4120);
                         w.u16(1);
                         // The third index is 5, while the object has one vertex.
                         for (uint16_t i : {0, 0, 5, 0}) w.u16(i);
                         w.end();
                         w.end();
                         w.end();
                     }),
                     "face 0 uses vertex 5 but the object has 1 vertices"});
    cases.push_back({"name without its end", fileWith([](ChunkWriter3ds& w) {
                         w.begin(0x4000);
                         // Name bytes with no terminating zero.
                         w.u8('a');
                         w.u8('b');
                         w.end();
                     }),
                     "no terminating NUL"});
    cases.push_back({"short local matrix", fileWith([](ChunkWriter3ds& w) {
                         w.begin(0x4000);
                         w.string("M");
                         w.begin(0x4100);
                         w.begin(0x4160);
                         // One float, where the local matrix needs 12.
                         w.f32(1.0f);
                         w.end();
                         w.end();
                         w.end();
                     }),
                     "local matrix"});
    // Wraps a track writer in a file holding object T and a keyframer node that names it.
    auto node = [](std::function<void(ChunkWriter3ds&)> track) {
        return fileWith([](ChunkWriter3ds& w) { triangleObject(w, "T"); },
                        [track](ChunkWriter3ds& w) {
                            w.begin(0xB002);
                            w.begin(0xB010);
                            w.string("T");
                            w.end();
                            track(w);
                            w.end();
                        });
    };
    cases.push_back({"huge frame count", node([](ChunkWriter3ds& w) {
                         w.begin(0xB020);
                         w.u16(0);
                         w.u32(0);
                         // A frame count far above the limit.
                         w.u32(0xFFFFFFF0u);
                         w.u32(0);
                         w.end();
                     }),
                     "frames, more than"});
    cases.push_back({"huge key count", node([](ChunkWriter3ds& w) {
                         w.begin(0xB021);
                         w.u16(0);
                         w.u32(0);
                         w.u32(0);
                         // A key count that would need far more bytes than the chunk holds.
                         w.u32(0x7FFFFFFFu);
                         w.end();
                     }),
                     "rotation key list"});
    cases.push_back({"keys going backwards", node([](ChunkWriter3ds& w) {
                         w.begin(0xB020);
                         w.u16(0);
                         w.u32(0);
                         w.u32(100);
                         w.u32(2);
                         // A key at frame 50, followed by one at frame 10.
                         w.u32(50);
                         w.u16(0);
                         w.vec3(Vec3f{});
                         w.u32(10);
                         w.u16(0);
                         w.vec3(Vec3f{});
                         w.end();
                     }),
                     "out of order"});
    cases.push_back({"key flags past the chunk", node([](ChunkWriter3ds& w) {
                         w.begin(0xB020);
                         w.u16(0);
                         w.u32(0);
                         w.u32(10);
                         w.u32(1);
                         w.u32(0);
                         w.u16(0xF800);  // 20 more bytes that the chunk lacks
                         w.vec3(Vec3f{});
                         w.end();
                     }),
                     "cut off"});
    {
        // Many nodes of the largest frame count: more baked frames than a model may hold.
        auto bytes = fileWith([](ChunkWriter3ds& w) { triangleObject(w, "T"); },
                              [](ChunkWriter3ds& w) {
                                  // Eighty nodes, each at kMaxFrames. Each node alone is accepted,
                                  // but together they exceed what a model may hold.
                                  for (int i = 0; i < 80; ++i) {
                                      w.begin(0xB002);
                                      w.begin(0xB010);
                                      w.string("T");
                                      w.end();
                                      w.begin(0xB020);
                                      w.u16(0);
                                      w.u32(0);
                                      w.u32(Model3ds::kMaxFrames);
                                      w.u32(0);
                                      w.end();
                                      w.end();
                                  }
                              });
        cases.push_back({"too many baked frames", bytes, "more key frames than"});
    }
    cases.push_back({"too many elements", fileWith([](ChunkWriter3ds& w) {
                         // Using <= writes kMaxElements + 1 empty material chunks, one more than
                         // allowed.
                         for (int i = 0; i <= Model3ds::kMaxElements; ++i) {
                             w.begin(0xAFFF);
                             w.end();
                         }
                     }),
                     "holds more than"});
    return cases;
}

TEST(Model3ds, DamagedFilesFailWithAMessageNamingTheFile) {
    for (const BadCase& c : badCases()) {
        SCOPED_TRACE(c.label);
        Model3ds model;
        // Loads a good model first, so the emptiness checks below show that a failed parse also
        // clears earlier content.
        ASSERT_TRUE(parseBytes(&model, writeModel3ds(sampleModel())));
        EXPECT_FALSE(parseBytes(&model, c.bytes));
        // rfind from position 0 checks that the error begins with the file name.
        EXPECT_EQ(model.lastError().rfind("test.3ds: ", 0), 0u) << model.lastError();
        EXPECT_NE(model.lastError().find(c.message), std::string::npos) << model.lastError();
        // A failed parse leaves the model empty.
        EXPECT_TRUE(model.objects.empty());
        EXPECT_TRUE(model.materials.empty());
        EXPECT_TRUE(model.nodeTracks.empty());
        EXPECT_TRUE(model.cameras.empty());
    }
}

TEST(Model3ds, EveryTruncationAndRandomDamageIsSafe) {
    const std::vector<uint8_t> good = writeModel3ds(sampleModel());
    Model3ds model;
    for (std::size_t n = 0; n < good.size(); ++n) {
        // Every prefix shorter than the whole file, starting with the empty one, must fail.
        std::vector<uint8_t> cut(good.begin(), good.begin() + n);
        EXPECT_FALSE(parseBytes(&model, cut)) << n;
        EXPECT_FALSE(model.lastError().empty());
    }
    // A fixed seed makes every run damage the same bytes.
    seedRandom(77);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = good;
        // Each round replaces between 1 and 8 bytes.
        const int flips = 1 + nextRandom() % 8;
        // Multiplying by 7919 spreads positions across the file before the modulo.
        for (int i = 0; i < flips; ++i)
            bytes[static_cast<std::size_t>(nextRandom()) * 7919 % bytes.size()] =
                static_cast<uint8_t>(nextRandom());
        // Damaged bytes may still parse; when they do, the result must keep the invariants checked
        // below.
        if (!parseBytes(&model, bytes)) {
            EXPECT_FALSE(model.lastError().empty());
            continue;
        }
        for (const MeshObject3ds& o : model.objects) {
            ASSERT_EQ(o.normals.size(), o.vertices.size());
            ASSERT_EQ(o.texCoords.size(), o.vertices.size());
            for (const Face3ds& f : o.faces)
                for (uint16_t v : f.index) ASSERT_LT(v, o.vertices.size());
        }
        // Every object must have a node track.
        ASSERT_GE(model.nodeTracks.size(), model.objects.size());
    }
}

TEST(Model3ds, LoadsThroughTheAssetRoot) {
    const TempAssetRoot assets;
    assets.write("meshes/box.3ds", writeModel3ds(sampleModel()));
    Model3ds model;
    // A path that differs in case and has a doubled slash still finds meshes/box.3ds.
    EXPECT_TRUE(model.load("Meshes//box.3ds")) << model.lastError();
    EXPECT_EQ(model.objects.size(), 2u);
    // A missing file fails with an error naming it and clears the objects of the earlier load.
    EXPECT_FALSE(model.load("meshes/missing.3ds"));
    EXPECT_NE(model.lastError().find("missing.3ds"), std::string::npos) << model.lastError();
    EXPECT_TRUE(model.objects.empty());
}

}  // namespace
