// The mesh-slot computations that need no GL: material entries and their remap, texture ids and
// the map-name rules, object filters, drawn index counts, transform composition, surface
// tables and flat shading.
#include "resources/mesh_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "math/crc32.h"
#include "resources/engine_context.h"
#include "tests/support/model3ds_fixtures.h"

namespace {

using fixtures3ds::material;

TEST(MeshRemap, FirstEntryOfEachColourMap) {
    struct Case {
        std::vector<uint32_t> crcs;
        std::vector<int32_t> remap;
    };
    // Each entry maps to the first entry with the same CRC: in {7, 9, 7, 9, 11} the 11 at index 4
    // is new, so it maps to itself, giving 0, 1, 0, 1, 4; empty input gives empty output.
    const Case cases[] = {
        {{}, {}},
        {{7}, {0}},
        {{7, 7}, {0, 0}},
        {{7, 9, 7, 9, 11}, {0, 1, 0, 1, 4}},
        {{5, 6, 6, 5, 6}, {0, 1, 1, 0, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(computeMaterialRemap(c.crcs), c.remap);
}

TEST(MeshTextureIds, SlotTimesHundredPlusEntryAndBumpOffset) {
    // The id is 100000 + slot × 100 + entry, and bump maps add 50: slot 3, entry 0 gives 100300
    // and 100350; slot 9999, entry 49 gives 1099999, still inside the texture table.
    EXPECT_EQ(meshColourMapId(3, 0), 100300);
    EXPECT_EQ(meshBumpMapId(3, 0), 100350);
    EXPECT_EQ(meshColourMapId(0, 7), 100007);
    EXPECT_EQ(meshBumpMapId(9999, 49), 100000 + 999900 + 99);
    EXPECT_LT(meshBumpMapId(9999, 49), kTextureTableSize);
}

TEST(MeshMapNames, UpperCaseJpgLoadsAndBlendTakesAlpha) {
    struct Case {
        const char* name;
        bool loads;
        bool alpha;
    };
    const Case cases[] = {
        {"WALL.JPG", true, false},      {"wall.jpg", false, false}, {"BLENDLEAF.JPG", true, true},
        {"blendleaf.JPG", true, false}, {"LEAF.PNG", false, false}, {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mapNameLoadsTexture(c.name), c.loads) << c.name;
        // Alpha is expected only where the name also loads.
        EXPECT_EQ(mapNameHasAlpha(c.name), c.loads && c.alpha) << c.name;
    }
}

// A model built in memory: objects with face-material groups naming materials by index.
Model3ds modelWithGroups(const std::vector<Material3ds>& materials,
                         const std::vector<std::vector<int32_t>>& groups) {
    Model3ds model;
    model.materials = materials;
    // Indices follow list order, so each group names a material by its position.
    for (std::size_t i = 0; i < materials.size(); ++i) model.materials[i].index = int32_t(i);
    for (const std::vector<int32_t>& g : groups) {
        MeshObject3ds object;
        object.materialIndices = g;
        model.objects.push_back(object);
    }
    return model;
}

TEST(MeshMaterialEntries, CountedInObjectAndGroupOrderSkippingUnmappedAndUnknown) {
    // The groups name materials 0, 1, 2, 5, -1 and 0: B has no colour map, and 5 and -1 name no
    // material, so WALL, ROOF and WALL remain, the repeat kept as its own entry.
    const Model3ds model = modelWithGroups(
        {material("A", "WALL.JPG", "WALLN.JPG"), material("B", ""), material("C", "ROOF.JPG")},
        {{0, 1}, {2, 5, -1}, {0}});
    const std::vector<MeshMaterialEntry> entries = collectMaterialEntries(model);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].colourMap, "WALL.JPG");
    EXPECT_EQ(entries[0].bumpMap, "WALLN.JPG");
    EXPECT_EQ(entries[0].crc, crc32String("WALL.JPG"));
    EXPECT_EQ(entries[1].colourMap, "ROOF.JPG");
    EXPECT_EQ(entries[1].bumpMap, "");
    EXPECT_EQ(entries[2].colourMap, "WALL.JPG");
}

TEST(MeshMaterialEntries, ReadFromAWrittenFile) {
    ModelSource3ds source;
    source.materials = {material("WOOD", "WOOD.JPG", "WOODN.JPG"), material("GLASS", "BLENDG.JPG")};
    const uint32_t groups[6] = {1, 1, 1, 1, 1, 1};
    for (const char* name : {"BOX1", "BOX2", "BOX3"}) {
        MeshSource3ds cube = fixtures3ds::cube(name, groups);
        std::vector<uint16_t> all;
        // One group covers all twelve faces of each cube.
        for (uint16_t f = 0; f < 12; ++f) all.push_back(f);
        // name[3] is the digit, so only BOX2 uses GLASS.
        cube.materialGroups = {FaceGroupSource3ds{name[3] == '2' ? "GLASS" : "WOOD", all}};
        source.meshes.push_back(cube);
    }
    Model3ds model;
    ASSERT_TRUE(model.parse(writeModel3ds(source), "boxes.3ds")) << model.lastError();
    const std::vector<MeshMaterialEntry> entries = collectMaterialEntries(model);
    ASSERT_EQ(entries.size(), 3u);
    std::vector<uint32_t> crcs;
    for (const MeshMaterialEntry& e : entries) crcs.push_back(e.crc);
    // The third box names the first box's colour map and shares its texture id.
    EXPECT_EQ(computeMaterialRemap(crcs), (std::vector<int32_t>{0, 1, 0}));
}

TEST(MeshTextureLoads, ColourAlphaAndNormalMapsAtTheirIds) {
    // Entry 2 remaps to entry 0 and loads nothing, and the lower-case floor.jpg fails the name
    // rule, which drops its normal map as well; this leaves three loads.
    const std::vector<MeshMaterialEntry> entries = {
        {"WALL.JPG", "WALLN.JPG", crc32String("WALL.JPG")},
        {"BLENDLEAF.JPG", "", crc32String("BLENDLEAF.JPG")},
        {"WALL.JPG", "OTHER.JPG", crc32String("WALL.JPG")},
        {"floor.jpg", "FLOORN.JPG", crc32String("floor.jpg")},
    };
    std::vector<uint32_t> crcs;
    for (const MeshMaterialEntry& e : entries) crcs.push_back(e.crc);
    const std::vector<int32_t> remap = computeMaterialRemap(crcs);
    // Starts at -1 so the test shows planMeshTextureLoads writes 0.
    int32_t skipped = -1;
    const std::vector<MeshTextureLoad> loads = planMeshTextureLoads(3, entries, remap, &skipped);
    EXPECT_EQ(skipped, 0);
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_EQ(loads[0].kind, MeshTextureKind::Colour);
    EXPECT_EQ(loads[0].file, "meshes/WALL.JPG");
    EXPECT_EQ(loads[0].id, 100300);
    EXPECT_EQ(loads[1].kind, MeshTextureKind::NormalMap);
    EXPECT_EQ(loads[1].file, "meshes/WALLN.JPG");
    EXPECT_EQ(loads[1].id, 100350);
    EXPECT_EQ(loads[2].kind, MeshTextureKind::ColourWithAlpha);
    EXPECT_EQ(loads[2].file, "meshes/BLENDLEAF.JPG");
    EXPECT_EQ(loads[2].alphaFile, "meshes/alphaBLENDLEAF.JPG");
    EXPECT_EQ(loads[2].id, 100301);
}

TEST(MeshTextureLoads, EntriesFromFiftyOnLoadNothing) {
    std::vector<MeshMaterialEntry> entries;
    std::vector<uint32_t> crcs;
    // 53 distinct names: only the first 50 load, and the 3 past them are counted as skipped.
    for (int i = 0; i < 53; ++i) {
        const std::string name = "M" + std::to_string(i) + ".JPG";
        entries.push_back({name, "", crc32String(name.c_str())});
        crcs.push_back(entries.back().crc);
    }
    int32_t skipped = 0;
    const std::vector<MeshTextureLoad> loads =
        planMeshTextureLoads(0, entries, computeMaterialRemap(crcs), &skipped);
    EXPECT_EQ(loads.size(), 50u);
    EXPECT_EQ(skipped, 3);
    // Colour ids for slot 0 stay below its first bump id, 100050, so the two ranges never meet.
    for (const MeshTextureLoad& load : loads) EXPECT_LT(load.id, meshBumpMapId(0, 0));
}

TEST(MeshObjectFilter, OnlySkipAndExcluded) {
    struct Case {
        int32_t object, only, skip;
        std::vector<int32_t> excluded;
        bool drawn;
    };
    // only ≥ 0 admits that object alone, skip ≥ 0 drops that one, and excluded drops those listed;
    // when only and skip both name object 1, it is not drawn.
    const Case cases[] = {
        {0, -1, -1, {}, true},     {2, 2, -1, {}, true}, {1, 2, -1, {}, false},
        {1, -1, 1, {}, false},     {1, 1, 1, {}, false}, {3, -1, -1, {4, 3}, false},
        {5, -1, -1, {4, 3}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(meshObjectPassesFilter(c.object, c.only, c.skip, c.excluded), c.drawn)
            << c.object << " only " << c.only << " skip " << c.skip;
    }
}

TEST(MeshIndexCount, FaceFractionTruncatedAndBounded) {
    struct Case {
        int32_t faces;
        float fraction;
        int32_t count;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Three indices per face times the fraction, truncated and bounded by 3 × faces: 10 faces at
    // 0.55 gives 16.5, so 16; NaN and infinity give 0 rather than the bound, and 21845 faces give
    // 65535, the 16-bit limit.
    const Case cases[] = {
        {10, 0.5f, 15}, {10, 1.0f, 30}, {10, 0.55f, 16},      {10, 0.0f, 0},
        {10, -0.5f, 0}, {10, 1.5f, 30}, {10, 1e9f, 30},       {10, nan, 0},
        {10, inf, 0},   {0, 1.0f, 0},   {21845, 1.0f, 65535},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawnIndexCount(c.faces, c.fraction), c.count) << c.faces << " " << c.fraction;
}

// Applies a row-major matrix to a point.
TaggedVec4 apply(const Matrix4d& m, float x, float y, float z) {
    const TaggedVec4 p = makeVec(x, y, z);
    TaggedVec4 out;
    transformPoint(&m, &p, &out);
    return out;
}

TEST(ObjectPlacementComposition, StepsApplyFromTheObjectOutward) {
    ObjectPlacement p;
    p.transform.position = makeVec(10.0f, 0.0f, 0.0f);
    p.transform.angle = 90.0;
    p.transform.axis = makeVec(0.0f, 0.0f, 2.0f);  // normalised like GL does
    p.transform.scale = makeVec(2.0f, 3.0f, 4.0f);
    p.nodePosition[1] = 1.0f;
    // Uniform: scale by x (2) on every axis, then (0, 1, 0), rotate +90 about z, then +10 in x.
    TaggedVec4 q = apply(composeObjectPlacement(p, PlacementForm::Uniform), 1.0f, 0.0f, 0.0f);
    // (1, 0, 0) scaled by 2 is (2, 0, 0); adding (0, 1, 0) gives (2, 1, 0); rotating +90° about z
    // gives (-1, 2, 0); adding 10 in x gives (9, 2, 0).
    EXPECT_NEAR(q.x, 10.0f - 1.0f, 1e-5);
    EXPECT_NEAR(q.y, 2.0f, 1e-5);
    EXPECT_NEAR(q.z, 0.0f, 1e-5);
    // Colour pass: scale by (2, 3, 4).
    q = apply(composeObjectPlacement(p, PlacementForm::ColourPass), 0.0f, 0.0f, 1.0f);
    // (0, 0, 1) scaled becomes (0, 0, 4), then (0, 1, 4), rotates to (-1, 0, 4), and ends at (9,
    // 0, 4).
    EXPECT_NEAR(q.x, 9.0f, 1e-5);
    EXPECT_NEAR(q.y, 0.0f, 1e-5);
    EXPECT_NEAR(q.z, 4.0f, 1e-5);
    // A zero axis leaves the rotation out, as GL does.
    p.transform.axis = makeVec(0.0f, 0.0f, 0.0f);
    q = apply(composeObjectPlacement(p, PlacementForm::Uniform), 1.0f, 0.0f, 0.0f);
    // Without the rotation, (2, 1, 0) moves straight to (12, 1, 0).
    EXPECT_NEAR(q.x, 12.0f, 1e-5);
    EXPECT_NEAR(q.y, 1.0f, 1e-5);
}

TEST(ObjectPlacementComposition, NodeRotationInRadiansAndOffsetFirst) {
    ObjectPlacement p;
    p.nodeRotation[0] = 1.0f;  // about x by pi/2
    p.nodeRotation[3] = static_cast<float>(std::numbers::pi / 2);
    p.nodeOffset[2] = 1.0f;
    const TaggedVec4 q = apply(composeObjectPlacement(p, PlacementForm::Uniform), 0, 0, 0);
    // The origin is offset to (0, 0, 1), and +90° about x takes (y, z) = (0, 1) to (-1, 0).
    EXPECT_NEAR(q.x, 0.0f, 1e-6);
    EXPECT_NEAR(q.y, -1.0f, 1e-6);
    EXPECT_NEAR(q.z, 0.0f, 1e-6);
}

TEST(ObjectPlacementComposition, BasisReplacesTheFirstThreeColumns) {
    Matrix4d m;
    m.setIdentity();
    m.m[3] = 5.0;
    m.m[1] = 7.0;
    const Matrix4d r = replaceMatrixBasis(m, makeVec(1, 2, 3), makeVec(4, 5, 6), makeVec(7, 8, 9));
    // The three vectors become columns 0 to 2 of the row-major matrix, so m[1] = 7 is overwritten
    // by 4, while the translation 5 in m[3] and the bottom row survive.
    const double expected[16] = {1, 4, 7, 5, 2, 5, 8, 0, 3, 6, 9, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(r.m[i], expected[i]) << i;
}

TEST(SurfaceTableTest, FindsTheIntervalHoldingTheValue) {
    SurfaceTable table;
    EXPECT_EQ(table.find(0.0), -1);
    // Weights 1, 0 and 2 give the intervals [0, 1] for entry 0 and (1, 3] for entry 2; the
    // zero-weight entry is never found.
    table.add(0, 0, 1.0);
    table.add(0, 1, 0.0);
    table.add(1, 0, 2.0);
    EXPECT_DOUBLE_EQ(table.total(), 3.0);
    struct Case {
        double r;
        int32_t index;
    };
    // 1.0 falls to entry 0, so each interval includes its upper end; values past the total go to
    // the last entry and negative values to the first.
    const Case cases[] = {{0.0, 0}, {0.5, 0}, {1.0, 0}, {1.5, 2}, {3.0, 2}, {9.0, 2}, {-1.0, 0}};
    for (const Case& c : cases) EXPECT_EQ(table.find(c.r), c.index) << c.r;
}

TEST(FlatShading, OneVertexPerCornerWithFaceNormals) {
    const uint32_t groups[6] = {1, 1, 1, 1, 1, 1};
    ModelSource3ds source;
    source.meshes.push_back(fixtures3ds::cube("BOX", groups));
    Model3ds model;
    ASSERT_TRUE(model.parse(writeModel3ds(source), "box.3ds")) << model.lastError();
    // Copied so the original corners and face records can be compared after the object is
    // rewritten in place.
    MeshObject3ds before = model.objects[0];
    Matrix4d m;
    m.setIdentity();
    m.m[3] = 2.0;  // moved by 2 in x
    std::string error;
    ASSERT_TRUE(flattenMeshObject(&model.objects[0], m, &error)) << error;
    const MeshObject3ds& after = model.objects[0];
    ASSERT_EQ(after.faces.size(), 12u);
    ASSERT_EQ(after.vertices.size(), 36u);
    EXPECT_EQ(after.normals.size(), 36u);
    EXPECT_EQ(after.texCoords.size(), 36u);
    EXPECT_EQ(after.tangents.size(), 36u);
    EXPECT_EQ(after.binormals.size(), 36u);
    for (std::size_t j = 0; j < 12; ++j) {
        for (int k = 0; k < 3; ++k) {
            // Corner k of face j becomes vertex 3j + k, so no vertex is shared between faces.
            EXPECT_EQ(after.faces[j].index[k], 3 * j + k);
            const Vec3f& old = before.vertices[before.faces[j].index[k]];
            const Vec3f& now = after.vertices[3 * j + k];
            EXPECT_FLOAT_EQ(now.x, old.x + 2.0f);
            EXPECT_FLOAT_EQ(now.y, old.y);
            EXPECT_FLOAT_EQ(now.z, old.z);
            // Texture coordinates and tangents come out zero on the cube.
            EXPECT_EQ(after.texCoords[3 * j + k].u, 0.0f);
            EXPECT_EQ(after.tangents[3 * j + k].x, 0.0f);
        }
        // (c2 - c0) x (c1 - c0): the opposite of the outward normal of the cube's winding.
        const Vec3f& n = after.normals[3 * j];
        const Vec3f& outward = before.faceRecords[j].normal;
        EXPECT_NEAR(n.x, -outward.x, 1e-6);
        EXPECT_NEAR(n.y, -outward.y, 1e-6);
        EXPECT_NEAR(n.z, -outward.z, 1e-6);
    }
}

TEST(FlatShading, RefusesObjectsBeyondSixteenBitIndices) {
    MeshObject3ds object;
    object.setName("BIG");
    object.vertices.assign(3, Vec3f{});
    object.normals.assign(3, Vec3f{});
    // 21846 × 3 = 65538 corners, beyond the 65536 that 16-bit indices can address.
    object.faces.assign(21846, Face3ds{{0, 1, 2}});  // 65538 corners
    Matrix4d m;
    m.setIdentity();
    std::string error;
    EXPECT_FALSE(flattenMeshObject(&object, m, &error));
    EXPECT_NE(error.find("BIG"), std::string::npos) << error;
    EXPECT_NE(error.find("65536"), std::string::npos) << error;
    // A refused object keeps its original vertices.
    EXPECT_EQ(object.vertices.size(), 3u);
    // 21845 × 3 = 65535 corners, which fits.
    object.faces.resize(21845);  // 65535 corners fit
    EXPECT_TRUE(flattenMeshObject(&object, m, &error));
    EXPECT_EQ(object.vertices.size(), 65535u);
}

}  // namespace
