// Mesh slots with a GL context: loading with material maps, object matrices against the CPU
// composition, geometry queries, scattering, flat shading and drawings read back.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>

#include "math/random.h"
#include "platform/asset_files.h"
#include "platform/shader_programs.h"
#include "resources/engine_context.h"
#include "resources/loaded_asset.h"
#include "resources/mesh_geometry.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/jpeg_reference.h"
#include "tests/support/model3ds_fixtures.h"
#include "tests/support/temp_asset_root.h"
#include "tests/support/test_quad.h"

namespace fs = std::filesystem;

namespace {

using fixtures3ds::material;

// The fixture maps 4 units of glOrtho(-2, 2) onto these 64 pixels, so one unit is 16 pixels. Unit
// x = -0.5 lands at pixel (−0.5 + 2) * 16 = 24, and every pixel position in the tests follows this
// rule.
constexpr int kSize = 64;  // pixels of the test surface

// A uniform-colour baseline JPEG (2x2 luma sampling) written with libjpeg-turbo.
void writeJpeg(const fs::path& path, int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    // The pixels are packed RGB, three bytes each, which is why the row stride passed to the
    // encoder is width * 3.
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {r, g, b});
    ReferenceEncodeSettings settings;
    settings.h = settings.v = 2;
    settings.quality = 95;
    std::vector<uint8_t> jpeg;
    std::string error;
    // ASSERT_TRUE in a void helper returns only from this helper. On an encoding failure the
    // calling test goes on, but no file is written.
    ASSERT_TRUE(encodeReferenceJpeg(pixels.data(), width, height, 3, std::size_t(width) * 3,
                                    settings, &jpeg, &error))
        << error;
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before any later load reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
}

MeshSource3ds quad(const std::string& name, float x0, float x1, float y0, float y1, float z) {
    MeshSource3ds m;
    m.name = name;
    // Vertex 0 is lower left, 1 lower right, 2 upper left and 3 upper right. The texture
    // coordinates stretch the unit square over the quad, and the faces split it along the diagonal
    // from vertex 0 to vertex 3.
    m.vertices = {{x0, y0, z}, {x1, y0, z}, {x0, y1, z}, {x1, y1, z}};
    m.texCoords = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // First the lower-right triangle, then the upper-left one.
    m.faces = {Face3ds{{0, 1, 3}}, Face3ds{{0, 3, 2}}};
    return m;
}

std::vector<uint16_t> allFaces(const MeshSource3ds& m) {
    std::vector<uint16_t> faces;
    // Face indices 0 to n-1, so one material group covers every face. For a quad this gives {0,
    // 1}.
    for (std::size_t f = 0; f < m.faces.size(); ++f) faces.push_back(uint16_t(f));
    return faces;
}

// Recorded steps live in a global because recordProgress receives only the step. SetUp clears the
// vector, so each test sees only its own reports.
std::vector<double> progressSteps;
void recordProgress(double step) {
    progressSteps.push_back(step);
}

// Each test gets a fresh offscreen GL context, a temporary asset root holding a meshes directory,
// and a new EngineContext. Projection and modelview are reset so that drawings land at known
// pixels.
class MeshSlotsGl : public ::testing::Test {
  protected:
    void SetUp() override {
        // The context must exist and be current before any GL call below. A failed assertion stops
        // SetUp before the engine context is created.
        gl = std::make_unique<EglTestContext>(kSize, kSize);
        ASSERT_TRUE(gl->ok()) << gl->error();
        ASSERT_TRUE(gl->makeCurrent());
        assets = std::make_unique<TempAssetRoot>();
        root = assets->path();
        fs::create_directories(root / "meshes");
        ctx = std::make_unique<EngineContext>();
        ctx->compressionSwitch = false;
        progressSteps.clear();
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Depth runs from -10 to 10. This keeps the fixtures' z values, and the scaled cube,
        // inside the clip volume.
        glOrtho(-2, 2, -2, 2, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Cleanup runs in reverse order of creation. Profile and shader state are dropped while the
    // context is still current, then the engine context is destroyed, then the context is released
    // and destroyed.
    void TearDown() override {
        // The profile and shader cleanup calls need a working GL context, so they are skipped when
        // the context never came up.
        if (gl && gl->ok()) {
            ctx->disableFragmentProfile();
            ctx->disableVertexProfile();
            forgetShaderContextState(gl->nativeContext());
        }
        ctx.reset();
        EglTestContext::releaseCurrent();
        gl.reset();
        assets.reset();
    }

    // The model is serialised to 3DS bytes under root/meshes. The tests then load it by the
    // relative path meshes/<name>.
    void writeMesh(const std::string& name, const ModelSource3ds& model) {
        const std::vector<uint8_t> bytes = writeModel3ds(model);
        std::ofstream(root / "meshes" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // RGB of the pixel at (x, y), counted from the bottom left.
    std::array<int, 3> pixel(int x, int y) {
        // Alpha is dropped so that checks compare colour only.
        const Rgba p = readRgba(x, y);
        return {p[0], p[1], p[2]};
    }

    std::unique_ptr<EglTestContext> gl;
    std::unique_ptr<EngineContext> ctx;
    std::unique_ptr<TempAssetRoot> assets;
    fs::path root;
};

// Two quads side by side, each of two triangles, with materials naming the same colour map.
ModelSource3ds twoQuads() {
    ModelSource3ds model;
    // Both materials name the same colour map, and only the left one adds a normal map. This lets
    // the loader's sharing of one texture between materials be observed.
    model.materials = {material("LEFTMAT", "WALL.JPG", "WALLN.JPG"),
                       material("RIGHTMAT", "WALL.JPG")};
    // In pixels, the left quad spans x 3.2 to 28.8 and the right quad 35.2 to 60.8. Both span y 16
    // to 48.
    MeshSource3ds left = quad("LEFT", -1.8f, -0.2f, -1.0f, 1.0f, 0.0f);
    left.materialGroups = {FaceGroupSource3ds{"LEFTMAT", allFaces(left)}};
    MeshSource3ds right = quad("RIGHT", 0.2f, 1.8f, -1.0f, 1.0f, 0.0f);
    right.materialGroups = {FaceGroupSource3ds{"RIGHTMAT", allFaces(right)}};
    model.meshes = {left, right};
    return model;
}

TEST_F(MeshSlotsGl, LoadReportsRecordsScalesAndLoadsSharedMaps) {
    ModelSource3ds model = twoQuads();
    Material3ds leaf = material("LEAFMAT", "BLENDLEAF.JPG");
    Material3ds plain = material("PLAIN", "plain.jpg", "PLAINN.JPG");
    model.materials.push_back(leaf);
    model.materials.push_back(plain);
    MeshSource3ds third = quad("LEAF", -1, 1, -1, 1, 1);
    // The third mesh has one face in each of two materials, so a single object carries two
    // material groups.
    third.materialGroups = {FaceGroupSource3ds{"LEAFMAT", {0}}, FaceGroupSource3ds{"PLAIN", {1}}};
    model.meshes.push_back(third);
    writeMesh("quads.3ds", model);
    writeJpeg(root / "meshes" / "WALL.JPG", 8, 8, 255, 0, 0);
    writeJpeg(root / "meshes" / "WALLN.JPG", 8, 8, 128, 128, 128);
    writeJpeg(root / "meshes" / "BLENDLEAF.JPG", 8, 8, 0, 0, 255);
    // This file pairs with BLENDLEAF.JPG. Its effect shows up below only as the alpha channel of
    // the BLENDLEAF texture, never as an asset of its own.
    writeJpeg(root / "meshes" / "alphaBLENDLEAF.JPG", 8, 8, 0, 255, 0);

    ctx->progressCallback = recordProgress;
    const std::size_t assetsBefore = loadedAssets.size();
    ctx->loadMesh(3, 2.0, "meshes/quads.3ds");

    // 0.2 before reading, 0.03 after, then 0.1 for each JPEG texture (the normal map reports
    // nothing).
    EXPECT_EQ(progressSteps, (std::vector<double>{0.2, 0.03, 0.1, 0.1}));
    // Only four records appear. WALL.JPG is recorded once although two materials name it, and the
    // lower-case plain.jpg and PLAINN.JPG were never written.
    ASSERT_EQ(loadedAssets.size(), assetsBefore + 4);
    const LoadedAsset& mesh = loadedAssets[assetsBefore];
    EXPECT_EQ(mesh.name, "meshes/quads.3ds");
    EXPECT_EQ(mesh.position, 3);
    EXPECT_EQ(mesh.kind, kAssetMesh);
    EXPECT_EQ(loadedAssets[assetsBefore + 1].name, "meshes/WALL.JPG");
    EXPECT_EQ(loadedAssets[assetsBefore + 1].position, 100300);
    EXPECT_EQ(loadedAssets[assetsBefore + 2].name, "meshes/WALLN.JPG");
    EXPECT_EQ(loadedAssets[assetsBefore + 2].position, 100350);
    EXPECT_EQ(loadedAssets[assetsBefore + 3].name, "meshes/BLENDLEAF.JPG");
    EXPECT_EQ(loadedAssets[assetsBefore + 3].position, 100302);

    // The remap: the right quad's entry shares the left quad's colour map.
    EXPECT_EQ(ctx->meshRemap(3), (std::vector<int32_t>{0, 0, 2, 3}));
    EXPECT_EQ(ctx->meshObjectCount(3), 3);
    // The load scale of 2.0 multiplies coordinates: the left quad's x0 of -1.8 becomes -3.6. The
    // LEAF quad's z of 1 becomes 2.0, checked at vertex 3, its upper-right corner.
    EXPECT_FLOAT_EQ(ctx->meshSlots[3].objects[0].vertices[0].x, -3.6f);
    EXPECT_FLOAT_EQ(ctx->meshSlots[3].objects[2].vertices[3].z, 2.0f);

    // Textures at their ids: the colour map red, the shared entry none of its own, the alpha
    // pair with an alpha channel, the lower-case name nothing.
    const GLuint wall = ctx->textureName(100300);
    ASSERT_NE(wall, 0u);
    glBindTexture(GL_TEXTURE_2D, wall);
    uint8_t texel[8 * 8 * 3] = {};
    // An 8x8 RGB level is 192 bytes with rows of 24, already a multiple of the default pack
    // alignment. Texel 27 is row 3, column 3. Because JPEG is lossy, the thresholds are loose
    // rather than exact.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
    EXPECT_GT(texel[3 * 27], 240);
    EXPECT_LT(texel[3 * 27 + 1], 16);
    EXPECT_NE(ctx->textureName(100350), 0u);
    // The right quad's remapped entry owns no texture, and neither a colour nor a normal map is
    // created for it.
    EXPECT_EQ(ctx->textureName(100301), 0u);
    EXPECT_EQ(ctx->textureName(100351), 0u);
    const GLuint leafName = ctx->textureName(100302);
    ASSERT_NE(leafName, 0u);
    glBindTexture(GL_TEXTURE_2D, leafName);
    GLint alphaBits = 0;
    // A nonzero alpha size shows that the alpha companion file was merged into the BLENDLEAF
    // texture.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
    EXPECT_GT(alphaBits, 0);
    // plain.jpg and PLAINN.JPG are not on disk, so the PLAIN material's ids stay empty.
    EXPECT_EQ(ctx->textureName(100303), 0u);
    EXPECT_EQ(ctx->textureName(100353), 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MeshSlotsGl, EmptySlotDrawsNothing) {
    ctx->progressCallback = recordProgress;
    // Slot 5 was never loaded. Counts, remap and drawing must all cope with an empty slot.
    EXPECT_EQ(ctx->meshObjectCount(5), 0);
    EXPECT_TRUE(ctx->meshRemap(5).empty());
    ctx->drawMeshSlot(5, 7, nullptr, 0, 0, 0);
    EXPECT_EQ(pixel(32, 32), (std::array<int, 3>{0, 0, 0}));
    // Slots outside the table do nothing, not even read the file.
    ctx->loadMesh(10000, 1.0, "meshes/absent.3ds");
    // Only the first 0.2 step is reported, so the range check on the slot comes after that first
    // report and before the file is read.
    EXPECT_EQ(progressSteps, (std::vector<double>{0.2}));
    ctx->drawMeshSlot(-1, 7, nullptr, 0, 0, 0);
    EXPECT_EQ(ctx->meshObjectCount(-1), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A model with key-frame nodes: a pivot, position and rotation tracks over 10 frames.
ModelSource3ds animatedModel() {
    ModelSource3ds model;
    const uint32_t groups[6] = {1, 2, 3, 4, 5, 6};
    // Object 0 is the cube and object 1 is the unit quad FLAT, in mesh order. The node names tie
    // each track to its mesh.
    model.meshes = {fixtures3ds::cube("CUBE", groups), quad("FLAT", 0, 1, 0, 1, 0)};
    NodeSource3ds cubeNode;
    cubeNode.name = "CUBE";
    cubeNode.hasPivot = true;
    cubeNode.pivot = Vec3f{0.25f, -0.5f, 1.0f};
    cubeNode.frames = 10;
    cubeNode.positionKeys = {{1, 2, 3, 0}, {4, -2, 0.5f, 5}, {0, 1, 0, 9}};
    cubeNode.rotationKeys = {{0.0f, 0.0f, 1.0f, 0.3f, 0}, {1.0f, 1.0f, 0.0f, 0.8f, 6}};
    NodeSource3ds flatNode;
    flatNode.name = "FLAT";
    flatNode.frames = 10;
    flatNode.positionKeys = {{-1, 0, 2, 0}};
    model.nodes = {cubeNode, flatNode};
    return model;
}

TEST_F(MeshSlotsGl, ObjectMatrixMatchesTheCpuComposition) {
    writeMesh("anim.3ds", animatedModel());
    ctx->loadMesh(7, 1.0, "meshes/anim.3ds");
    // Two meshes give two objects. Object 2 is queried below anyway.
    ASSERT_EQ(ctx->meshObjectCount(7), 2);
    ctx->objectTransform.position = makeVec(0.5f, -1.0f, 2.0f);
    ctx->objectTransform.angle = 35.0;
    ctx->objectTransform.axis = makeVec(0.2f, 1.0f, -0.4f);
    ctx->objectTransform.scale = makeVec(1.5f, 0.5f, 2.0f);
    ObjectTransform own;
    own.position = makeVec(-2.0f, 0.0f, 1.0f);
    own.angle = -70.0;
    own.axis = makeVec(1.0f, 0.0f, 0.0f);
    own.scale = makeVec(1.0f, 2.0f, 3.0f);
    // With one entry, only object 0 has a transform of its own. Objects 1 and 2 fall back to the
    // global objectTransform alone.
    ctx->objectTransforms = {own};  // object 0 only

    int compared = 0;
    // Three objects times four times gives 12 comparisons. Object index 2 lies past the loaded
    // objects and must still match the CPU result.
    for (int32_t object = 0; object < 3; ++object) {
        for (double time : {0.0, 0.25, 0.55, 0.97}) {
            Matrix4d fromGl;
            ctx->computeObjectMatrix(7, object, time, &fromGl);
            const ObjectPlacement placement = gatherObjectPlacement(
                ctx->meshSlots[7], object, time, ctx->objectTransform, ctx->objectTransforms);
            EXPECT_EQ(placement.hasPerObject, object == 0);
            const Matrix4d cpu = composeObjectPlacement(placement, PlacementForm::Uniform);
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(fromGl.m[i], cpu.m[i], 1e-4 * (1.0 + std::fabs(cpu.m[i])))
                    << "object " << object << " time " << time << " element " << i;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 12);
    // The texture matrix is left as the identity.
    GLfloat texture[16];
    glGetFloatv(GL_TEXTURE_MATRIX, texture);
    // Indices 0, 5, 10 and 15 are the diagonal of the 4x4 matrix.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(texture[i], (i % 5 == 0) ? 1.0f : 0.0f);
    // The matrix actually moves: the cube's node translation at time 0 is in it.
    Matrix4d m;
    // Resetting both transforms leaves only the node animation in the matrix.
    ctx->objectTransforms.clear();
    ctx->objectTransform = ObjectTransform{};
    // Object 1 is the FLAT mesh. Its single position key (-1, 0, 2) appears as the x and z
    // translation at row-major elements 3 and 11.
    ctx->computeObjectMatrix(7, 1, 0.0, &m);
    EXPECT_NEAR(m.m[3], -1.0, 1e-6);
    EXPECT_NEAR(m.m[11], 2.0, 1e-6);
}

TEST_F(MeshSlotsGl, TextureMatrixBasisKeepsTheTranslation) {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 3.0f);
    glRotatef(30.0f, 0.0f, 1.0f, 0.0f);
    GLfloat before[16];
    glGetFloatv(GL_TEXTURE_MATRIX, before);
    Matrix4d rowMajor;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) rowMajor.m[4 * r + c] = before[4 * c + r];
    const TaggedVec4 a = makeVec(0, 0, 1), b = makeVec(1, 0, 0), c = makeVec(0, 2, 0);
    setTextureMatrixBasis(0, &a, &b, &c);
    GLfloat after[16];
    glGetFloatv(GL_TEXTURE_MATRIX, after);
    const Matrix4d expected = replaceMatrixBasis(rowMajor, a, b, c);
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            EXPECT_FLOAT_EQ(after[4 * col + r], float(expected.m[4 * r + col]));
    // Column-major elements 12 to 14 hold the translation from glTranslatef. The rotation was
    // multiplied in after it, so they stay 1, 2, 3, and replacing the basis must keep them.
    EXPECT_FLOAT_EQ(after[12], 1.0f);
    EXPECT_FLOAT_EQ(after[13], 2.0f);
    EXPECT_FLOAT_EQ(after[14], 3.0f);
    // The texture matrix goes back to identity and modelview becomes current again, as the fixture
    // set them up.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

// True when p lies in the triangle (a, b, c), within a tolerance.
bool onTriangle(const TaggedVec4& p, const TaggedVec4& a, const TaggedVec4& b,
                const TaggedVec4& c) {
    const TaggedVec4 e1 = b - a, e2 = c - a, d = p - a;
    // n is perpendicular to the plane, and its length is twice the triangle's area. area2 is that
    // length squared.
    const TaggedVec4 n = e1.cross(e2);
    const double area2 = n.dot(n);
    // A degenerate triangle has no plane or barycentric coordinates, so it never contains a point.
    if (area2 < 1e-12) return false;
    // The distance from the plane is the projection of d on the unit normal.
    const double distance = std::fabs(n.dot(d)) / std::sqrt(area2);
    if (distance > 1e-4) return false;
    // Barycentric coordinates from the sub-triangle areas.
    const double u = e1.cross(d).dot(n) / area2;  // weight of c
    const double v = d.cross(e2).dot(n) / area2;  // weight of b
    // Example: a = (0,0,0), b = (1,0,0), c = (0,1,0), p = (0.25,0.5,0) gives n = (0,0,1), u = 0.5
    // and v = 0.25. The sum is 0.75 ≤ 1, so p is inside.
    return u >= -1e-4 && v >= -1e-4 && u + v <= 1.0 + 1e-4;
}

TEST_F(MeshSlotsGl, ScatteredPointsLieOnTheTransformedTriangles) {
    writeMesh("anim.3ds", animatedModel());
    ctx->loadMesh(8, 1.0, "meshes/anim.3ds");
    ctx->objectTransform.angle = 50.0;
    ctx->objectTransform.axis = makeVec(0.0f, 1.0f, 1.0f);
    ctx->objectTransform.position = makeVec(3.0f, 0.0f, 0.0f);
    constexpr int kCount = 200;
    std::vector<TaggedVec4> positions(kCount), normals(kCount), crosses(kCount), binormals(kCount);
    // Seeding makes the scatter repeatable, which the second run below relies on.
    seedRandom(1234);
    ctx->scatterPointsOnMesh(8, kCount, 0.4, positions.data(), normals.data(), crosses.data(),
                             binormals.data());
    int onFlat = 0;
    for (int k = 0; k < kCount; ++k) {
        bool found = false;
        for (int32_t object = 0; object < 2 && !found; ++object) {
            Matrix4d m;
            // Each point is searched for on every transformed triangle of both objects at the
            // scatter's own time of 0.4, so the matrices match the ones the scatter used.
            ctx->computeObjectMatrix(8, object, 0.4, &m);
            const int faces = ctx->meshSlots[8].objects[object].faceCount();
            for (int32_t f = 0; f < faces && !found; ++f) {
                TaggedVec4 a, b, c;
                ctx->transformedMeshTriangle(8, object, f, &m, &a, &b, &c);
                found = onTriangle(positions[k], a, b, c);
                if (found && object == 1) {
                    ++onFlat;
                    // The flat quad's normals are all (0, 0, 1): so is any blend of them.
                    EXPECT_NEAR(normals[k].z, 1.0f, 1e-5);
                }
            }
        }
        EXPECT_TRUE(found) << "point " << k << " (" << positions[k].x << ", " << positions[k].y
                           << ", " << positions[k].z << ")";
        const TaggedVec4 expected = binormals[k].cross(normals[k]);
        // Only x of the stored cross vector is checked against binormal × normal.
        EXPECT_FLOAT_EQ(crosses[k].x, expected.x);
    }
    // Area-proportional: the cube (area 24) gets most points, the unit quad (area 1) a few.
    EXPECT_GT(onFlat, 0);
    // The quad's share of total area is 1/25, which is 8 of 200 points on average. The bound of
    // kCount / 8 = 25 leaves room for chance.
    EXPECT_LT(onFlat, kCount / 8);

    // The same seed gives the same points.
    std::vector<TaggedVec4> again(kCount);
    seedRandom(1234);
    // Null normal, cross and binormal outputs are accepted. Only x is compared.
    ctx->scatterPointsOnMesh(8, kCount, 0.4, again.data(), nullptr, nullptr, nullptr);
    for (int k = 0; k < kCount; ++k) EXPECT_EQ(again[k].x, positions[k].x);
}

TEST_F(MeshSlotsGl, ScatterWritesNothingForNoCountOrNoFaces) {
    writeMesh("anim.3ds", animatedModel());
    ctx->loadMesh(8, 1.0, "meshes/anim.3ds");
    const TaggedVec4 sentinel{0, 7.0f, 7.0f, 7.0f};
    TaggedVec4 p = sentinel, n = sentinel, c = sentinel, b = sentinel;
    seedRandom(5);
    ctx->scatterPointsOnMesh(8, 0, 0.0, &p, &n, &c, &b);
    // The first value after seeding 5 equals that of a fresh seed 5 only if the empty scatter drew
    // nothing.
    const int next = nextRandom();
    seedRandom(5);
    EXPECT_EQ(next, nextRandom());                        // no values drawn
    ctx->scatterPointsOnMesh(9, 1, 0.0, &p, &n, &c, &b);  // never loaded: no faces
    // Every output keeps its sentinel: neither call writes anything.
    for (const TaggedVec4* v : {&p, &n, &c, &b}) {
        EXPECT_EQ(v->tag, 0);
        EXPECT_EQ(v->x, 7.0f);
    }
}

TEST_F(MeshSlotsGl, QueriesOutsideTheMeshGiveTheDefaultVector) {
    writeMesh("anim.3ds", animatedModel());
    ctx->loadMesh(8, 1.0, "meshes/anim.3ds");
    Matrix4d m;
    m.setIdentity();
    TaggedVec4 out{0, 5, 5, 5};
    ctx->transformedMeshVertex(8, 1, 2, &m, &out);
    // Vertex 2 of the FLAT object is in range. With the identity matrix, its stored y comes back
    // unchanged, with tag 1.
    EXPECT_EQ(out.tag, 1);
    EXPECT_FLOAT_EQ(out.y, ctx->meshSlots[8].objects[1].vertices[2].y);
    // Object 2 does not exist, FLAT has only vertices 0 to 3, and negative indices are out of
    // range. Each case yields the default vector, tag 1 with x 0.
    for (auto [object, vertex] : {std::pair{2, 0}, {1, 4}, {-1, 0}, {0, -3}}) {
        out = TaggedVec4{0, 5, 5, 5};
        ctx->transformedMeshVertex(8, object, vertex, &m, &out);
        EXPECT_EQ(out.tag, 1);
        EXPECT_EQ(out.x, 0.0f);
    }
    TaggedVec4 a{0, 5, 5, 5}, b = a, c = a;
    // FLAT has only faces 0 and 1, so face 2 gives the default vector in every corner.
    ctx->transformedMeshTriangle(8, 1, 2, &m, &a, &b, &c);
    EXPECT_EQ(a.tag, 1);
    EXPECT_EQ(c.x, 0.0f);
}

TEST_F(MeshSlotsGl, FlatShadingBakesTheObjectMatrix) {
    writeMesh("anim.3ds", animatedModel());
    ctx->loadMesh(6, 1.0, "meshes/anim.3ds");
    // The copy keeps the shared, untransformed vertices. The matrices are taken before flattening,
    // which rewrites the slot's geometry.
    const Model3ds before = ctx->meshSlots[6];
    Matrix4d m0, m1;
    ctx->computeObjectMatrix(6, 0, 0.0, &m0);
    ctx->computeObjectMatrix(6, 1, 0.0, &m1);
    ctx->makeMeshFlatShaded(6);
    const Matrix4d* matrices[2] = {&m0, &m1};
    for (int i = 0; i < 2; ++i) {
        const MeshObject3ds& old = before.objects[i];
        const MeshObject3ds& now = ctx->meshSlots[6].objects[i];
        // After flattening, each face owns three vertices, in face order. Vertex 3j + k is corner
        // k of face j, moved by the object's matrix at time 0.
        ASSERT_EQ(now.vertices.size(), old.faces.size() * 3);
        for (std::size_t j = 0; j < old.faces.size(); ++j) {
            for (int k = 0; k < 3; ++k) {
                const Vec3f& v = old.vertices[old.faces[j].index[k]];
                const TaggedVec4 p = makeVec(v.x, v.y, v.z);
                TaggedVec4 moved;
                transformPoint(matrices[i], &p, &moved);
                EXPECT_FLOAT_EQ(now.vertices[3 * j + k].x, moved.x);
                EXPECT_FLOAT_EQ(now.vertices[3 * j + k].z, moved.z);
            }
        }
    }
}

TEST_F(MeshSlotsGl, DrawnCubeReadBack) {
    ModelSource3ds model;
    const uint32_t groups[6] = {1, 1, 1, 1, 1, 1};
    model.meshes = {fixtures3ds::cube("CUBE", groups)};
    writeMesh("cube.3ds", model);
    // The load scale of 0.5 brings the cube to the -0.5 to 0.5 range, which is 16 pixels across
    // face-on.
    ctx->loadMesh(1, 0.5, "meshes/cube.3ds");  // a cube from -0.5 to 0.5
    glRotatef(30.0f, 1.0f, 1.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    ctx->drawMeshSlot(1, 0, nullptr, 0, 0, 0);
    EXPECT_EQ(pixel(32, 32), (std::array<int, 3>{0, 255, 0}));
    // One unit is 16 pixels: 0.9 units from the centre lies outside the cube in any pose.
    EXPECT_EQ(pixel(32 + 15, 32), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(pixel(32, 32 - 15), (std::array<int, 3>{0, 0, 0}));
    // The silhouette's area: between the face-on square (16 x 16 pixels) and the bounding
    // sphere's disc.
    std::vector<uint8_t> rgba(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int covered = 0;
    // A pixel counts as covered when its green channel is above half.
    for (int i = 0; i < kSize * kSize; ++i) covered += rgba[4 * i + 1] > 128;
    EXPECT_GT(covered, 16 * 16);
    // The face-on square is 16 x 16 = 256 pixels. The bounding sphere's radius is about 0.87 * 16
    // ≈ 13.9 pixels, a disc under π * 14² ≈ 615 pixels.
    EXPECT_LT(covered, int(std::numbers::pi * 14 * 14));
    // The drawing leaves no client array on.
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY})
        EXPECT_FALSE(glIsEnabled(array));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MeshSlotsGl, ObjectFiltersAndFaceFractionReadBack) {
    // The material maps are not needed here: load the mesh without its JPEG files by naming
    // them in lower case.
    ModelSource3ds model = twoQuads();
    for (Material3ds& m : model.materials) fixtures3ds::setMapName(m.textureMap(), "wall.jpg");
    writeMesh("quads.3ds", model);
    ctx->loadMesh(2, 1.0, "meshes/quads.3ds");
    // The colour is white, so any drawn face lights the red channel that lit() tests.
    glColor3f(1.0f, 1.0f, 1.0f);
    // Sample points (pixels): each quad's lower-right and upper-left triangle.
    const int leftLower[2] = {24, 19}, leftUpper[2] = {8, 43};
    const int rightLower[2] = {56, 19}, rightUpper[2] = {40, 43};
    auto lit = [&](const int* p) { return pixel(p[0], p[1])[0] > 128; };
    struct Case {
        int32_t only, skip;
        std::vector<int32_t> excluded;
        float fraction;
        bool leftLower, leftUpper, rightLower, rightUpper;
    };
    // Case order: all drawn; only object 1; object 1 skipped; object 0 excluded; half the faces,
    // which keeps each quad's first, lower-right triangle; a fraction over 1, drawing everything;
    // only object 0 with no faces, drawing nothing.
    const Case cases[] = {
        {-1, -1, {}, 1.0f, true, true, true, true},
        {1, -1, {}, 1.0f, false, false, true, true},
        {-1, 1, {}, 1.0f, true, true, false, false},
        {-1, -1, {0}, 1.0f, false, false, true, true},
        {-1, -1, {}, 0.5f, true, false, true, false},
        {-1, -1, {}, 4.0f, true, true, true, true},
        {0, -1, {}, 0.0f, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a cleared frame, so pixels lit by an earlier case cannot pass a
        // later one.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ctx->onlyObject = c.only;
        ctx->skipObject = c.skip;
        ctx->excludedObjects = c.excluded;
        ctx->faceFraction = c.fraction;
        ctx->drawMeshSlot(2, 0, nullptr, 0, 0, 0);
        EXPECT_EQ(lit(leftLower), c.leftLower) << c.only << " " << c.skip << " " << c.fraction;
        EXPECT_EQ(lit(leftUpper), c.leftUpper) << c.only << " " << c.skip << " " << c.fraction;
        EXPECT_EQ(lit(rightLower), c.rightLower) << c.only << " " << c.skip << " " << c.fraction;
        EXPECT_EQ(lit(rightUpper), c.rightUpper) << c.only << " " << c.skip << " " << c.fraction;
    }
    // Only 0 and a zero fraction are still set from the last case, yet object 1 counts as drawn.
    // Only the exclusion list changes the answer here.
    EXPECT_TRUE(ctx->isObjectDrawn(1));
    ctx->excludedObjects = {1};
    EXPECT_FALSE(ctx->isObjectDrawn(1));
}

TEST_F(MeshSlotsGl, DepthPrePassOnlyWhenTranslucentOrForced) {
    ModelSource3ds model = twoQuads();
    // With no map names, the quads draw without textures, and only the depth and blend state is
    // observed.
    for (Material3ds& m : model.materials) fixtures3ds::setMapName(m.textureMap(), "");
    writeMesh("quads.3ds", model);
    ctx->loadMesh(2, 1.0, "meshes/quads.3ds");
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    GLint func = 0;

    // Without translucency or the forced switch, the draw leaves the depth function and blending
    // as it found them.
    ctx->drawMeshSlot(2, 0, nullptr, 0, 0, 0);
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(func, GL_LESS);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    // Forced: the pre-pass runs, leaves depth equal and blending on, and clears the switch.
    ctx->forceDepthPrepass = true;
    ctx->drawMeshSlot(2, 0, nullptr, 0, 0, 0);
    // The forced switch lasts for one draw: the draw resets it.
    EXPECT_FALSE(ctx->forceDepthPrepass);
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(func, GL_EQUAL);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    // Translucent: the colour pass draws where the pre-pass left depth, then depth is back to
    // less-or-equal and blending off.
    glDisable(GL_BLEND);
    glDepthFunc(GL_LESS);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // An alpha below 1 selects the translucent path with its pre-pass.
    ctx->materialAlpha = 0.5;
    glColor4f(1.0f, 0.0f, 0.0f, 0.5f);
    ctx->drawMeshSlot(2, 0, nullptr, 0, 0, 0);
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(func, GL_LEQUAL);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    // All four colour channels are writable again after the pre-pass.
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
    // The pre-pass colour (white, alpha 1) is current for the colour pass.
    EXPECT_EQ(pixel(16, 32), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Programs that place each vertex through the object transform and show the "decal" sampler in
// red and the material colour map ("texture2") in green.
const char* const kVertexSource = R"(#version 120
uniform mat4 ModelViewProj;
uniform mat4 ModelViewObject;
void main() {
    gl_Position = ModelViewProj * (ModelViewObject * gl_Vertex);
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
)";
// Red comes from the decal sampler and green from texture2. A pixel showing both, (255, 255, 0),
// proves that both samplers were bound.
const char* const kFragmentSource = R"(#version 120
uniform sampler2D decal;
uniform sampler2D texture2;
void main() {
    gl_FragColor = vec4(texture2D(decal, gl_TexCoord[0].xy).r,
                        texture2D(texture2, gl_TexCoord[0].xy).g, 0.0, 1.0);
}
)";

TEST_F(MeshSlotsGl, ProgramsSeeTheObjectTransformAndTheSamplers) {
    fs::create_directories(root / "cgeffects");
    // The program sources are written under the asset root, where the create calls below find them
    // by relative path.
    std::ofstream(root / "cgeffects" / "vertex_mesh.cpp") << kVertexSource;
    std::ofstream(root / "cgeffects" / "fragment_mesh.cpp") << kFragmentSource;
    writeMesh("quads.3ds", twoQuads());
    writeJpeg(root / "meshes" / "WALL.JPG", 8, 8, 0, 255, 0);
    writeJpeg(root / "meshes" / "WALLN.JPG", 8, 8, 128, 128, 128);
    ctx->loadMesh(4, 1.0, "meshes/quads.3ds");

    constexpr int32_t kProgram = 20;
    ctx->createVertexProgram("cgeffects/vertex_mesh.cpp", kProgram);
    ctx->createFragmentProgram("cgeffects/fragment_mesh.cpp", kProgram + 1);
    ctx->loadVertexProgramCode(kProgram);
    ctx->loadFragmentProgramCode(kProgram + 1);
    // Parameters are looked up by name after the code is loaded, under indices 5 and 14. The
    // model-view-projection value is then set through index 5.
    ctx->fetchParameter(kProgram, 5, "ModelViewProj");
    ctx->fetchParameter(kProgram, 14, "ModelViewObject");
    ctx->bindProgram(kProgram);
    ctx->bindProgram(kProgram + 1);
    ctx->setModelViewProjParameter(kProgram, 5);

    const uint8_t red[3] = {255, 0, 0};
    GLuint decal = 0;
    glGenTextures(1, &decal);
    glBindTexture(GL_TEXTURE_2D, decal);
    // The default minifying filter expects mipmaps. With a single level the texture would be
    // incomplete and sample as black, so GL_NEAREST is set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, red);

    // Moved up by one unit (16 pixels) through the object transform alone.
    ctx->objectTransform.position = makeVec(0.0f, 1.0f, 0.0f);
    const double time = 0.0;
    ctx->drawMeshSlot(4, 7, &time, decal, 0, kProgram);
    // Moved up by one unit, the quads cover unit y 0 to 2, pixels 32 to 64. Pixel row 56 is
    // inside, and row 24 is now empty.
    EXPECT_EQ(pixel(16, 56), (std::array<int, 3>{255, 255, 0}));  // both quads moved up
    EXPECT_EQ(pixel(48, 56), (std::array<int, 3>{255, 255, 0}));  // the shared colour map
    EXPECT_EQ(pixel(16, 24), (std::array<int, 3>{0, 0, 0}));      // nothing left below
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MeshSlotsGl, ObjectsPastTheRemapTableDrawWithoutMaps) {
    // Object 0's material names no colour map, so the slot has one counted entry for two
    // objects: object 1 has no entry of its own in the table.
    ModelSource3ds model = twoQuads();
    // With object 0's colour map and both normal maps emptied, and object 1 naming a lower-case
    // file that was never written, the load counts a single remap entry.
    fixtures3ds::setMapName(model.materials[0].textureMap(), "");
    for (Material3ds& m : model.materials) fixtures3ds::setMapName(m.bumpMap(), "");
    fixtures3ds::setMapName(model.materials[1].textureMap(), "wall.jpg");
    writeMesh("quads.3ds", model);
    ctx->loadMesh(4, 1.0, "meshes/quads.3ds");
    ASSERT_EQ(ctx->meshRemap(4), (std::vector<int32_t>{0}));
    glColor3f(1.0f, 1.0f, 1.0f);
    ctx->drawMeshSlot(4, 4, nullptr, 0, 0, 0);  // the material maps alone
    // Both quads are lit white, so object 1 still draws without any entry in the remap table.
    EXPECT_EQ(pixel(16, 32)[0], 255);
    EXPECT_EQ(pixel(48, 32)[0], 255);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
