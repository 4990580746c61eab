// The raw parse compared with lib3ds on the same files: everything both readers keep as read
// (before any derived geometry changes it) must agree.

#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <lib3ds/camera.h>
#include <lib3ds/light.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include "resources/model3ds/model3ds.h"
#include "tests/support/lib3ds_memory.h"
#include "tests/support/model3ds_fixtures.h"

namespace {

class Lib3dsFileHolder {
  public:
    explicit Lib3dsFileHolder(Lib3dsFile* file) : file_(file) {}
    ~Lib3dsFileHolder() {
        if (file_) lib3ds_file_free(file_);
    }
    Lib3dsFile* get() const { return file_; }

  private:
    Lib3dsFile* file_;
};

// Writes the source once and gives the same bytes to both readers. Each element is then looked up
// in lib3ds by name, so the order of lib3ds's lists does not matter. Material and mesh counts are
// asserted first, so a name found on both sides cannot hide an extra element. Only fields that
// lib3ds keeps as read are compared.
void compareModels(const ModelSource3ds& source) {
    const std::vector<uint8_t> bytes = writeModel3ds(source);
    Model3ds model;
    ASSERT_TRUE(model.parse(bytes, "compare.3ds")) << model.lastError();
    Lib3dsFileHolder reference(lib3dsmemory::parse(bytes));
    ASSERT_NE(reference.get(), nullptr);
    Lib3dsFile* file = reference.get();

    int materialCount = 0;
    // lib3ds keeps materials as a linked list, so the count comes from walking the next pointers.
    for (Lib3dsMaterial* m = file->materials; m; m = m->next) ++materialCount;
    ASSERT_EQ(materialCount, static_cast<int>(model.materials.size()));
    for (const Material3ds& ours : model.materials) {
        Lib3dsMaterial* m = lib3ds_file_material_by_name(file, ours.name()->c_str());
        ASSERT_NE(m, nullptr) << *ours.name();
        // The lib3ds map name is compared with our fileName, and the map percent with our amount.
        EXPECT_STREQ(m->texture1_map.name, ours.textureMap()->fileName);
        EXPECT_STREQ(m->bump_map.name, ours.bumpMap()->fileName);
        EXPECT_NEAR(m->texture1_map.percent, ours.textureMap()->amount, 1e-6);
        EXPECT_FLOAT_EQ(m->texture1_map.scale[0], ours.textureMap()->uScale);
        EXPECT_FLOAT_EQ(m->texture1_map.scale[1], ours.textureMap()->vScale);
        for (int c = 0; c < 3; ++c) {
            // Treats diffuse as three consecutive floats starting at x, so it can be indexed the
            // same way as lib3ds's array.
            const float* d = &ours.diffuse.x;
            EXPECT_NEAR(m->diffuse[c], d[c], 1e-6) << *ours.name();
        }
        EXPECT_NEAR(m->transparency, ours.transparency, 1e-6);
        EXPECT_EQ(m->shading, ours.shading);
    }

    int meshCount = 0;
    for (Lib3dsMesh* m = file->meshes; m; m = m->next) ++meshCount;
    ASSERT_EQ(meshCount, static_cast<int>(model.objects.size()));
    for (const MeshObject3ds& ours : model.objects) {
        Lib3dsMesh* m = lib3ds_file_mesh_by_name(file, ours.name()->c_str());
        ASSERT_NE(m, nullptr) << *ours.name();
        // Vertex and face counts must match before the loops below index both arrays with the same
        // numbers.
        ASSERT_EQ(m->points, ours.vertices.size());
        ASSERT_EQ(m->faces, ours.faceRecords.size());
        for (std::size_t i = 0; i < ours.vertices.size(); ++i) {
            EXPECT_FLOAT_EQ(m->pointL[i].pos[0], ours.vertices[i].x);
            EXPECT_FLOAT_EQ(m->pointL[i].pos[1], ours.vertices[i].y);
            EXPECT_FLOAT_EQ(m->pointL[i].pos[2], ours.vertices[i].z);
        }
        ASSERT_EQ(m->texels, ours.texCoords.size());
        // Bounded by the lib3ds count, which the assertion above has made equal to ours.
        for (std::size_t i = 0; i < m->texels; ++i) {
            EXPECT_FLOAT_EQ(m->texelL[i][0], ours.texCoords[i].u);
            EXPECT_FLOAT_EQ(m->texelL[i][1], ours.texCoords[i].v);
        }
        for (std::size_t f = 0; f < m->faces; ++f) {
            const FaceRecord3ds& r = ours.faceRecords[f];
            for (int k = 0; k < 3; ++k) EXPECT_EQ(m->faceL[f].points[k], r.index[k]);
            EXPECT_EQ(m->faceL[f].smoothing, r.smoothingGroup);
            // lib3ds stores each face's material name, while ours stores an index into
            // model.materials. The index is turned back into a name for the comparison.
            EXPECT_STREQ(m->faceL[f].material, model.materials[r.materialIndex].name()->c_str());
        }
    }

    // Lights and cameras are matched by name only; their counts are not compared.
    for (const Light3ds& ours : model.lights) {
        Lib3dsLight* l = lib3ds_file_light_by_name(file, ours.name()->c_str());
        ASSERT_NE(l, nullptr);
        EXPECT_FLOAT_EQ(l->position[0], ours.position.x);
        EXPECT_FLOAT_EQ(l->color[2], ours.colour.z);
        EXPECT_FLOAT_EQ(l->hot_spot, ours.hotspot);
        EXPECT_FLOAT_EQ(l->fall_off, ours.falloff);
    }
    for (const Camera3ds& ours : model.cameras) {
        Lib3dsCamera* c = lib3ds_file_camera_by_name(file, ours.name()->c_str());
        ASSERT_NE(c, nullptr);
        EXPECT_FLOAT_EQ(c->position[1], ours.position.y);
        EXPECT_FLOAT_EQ(c->roll, ours.bank);
        // Compares 2400 divided by each angle, at that scale, rather than the angles themselves: a
        // field of view of 50 gives 2400 / 50 = 48, checked within 1e-3.
        EXPECT_NEAR(2400.0f / c->fov, 2400.0f / ours.fieldOfView, 1e-3);
        EXPECT_FLOAT_EQ(c->near_range, ours.nearRange);
        EXPECT_FLOAT_EQ(c->far_range, ours.farRange);
    }

    // Node position keys as both readers see them.
    for (const NodeSource3ds& node : source.nodes) {
        // Keys are checked against the source rather than the model, because the model empties its
        // key vectors once they are baked into per-frame values.
        Lib3dsNode* n = lib3ds_file_node_by_name(file, node.name.c_str(), LIB3DS_OBJECT_NODE);
        ASSERT_NE(n, nullptr) << node.name;
        int keys = 0;
        for (Lib3dsLin3Key* k = n->data.object.pos_track.keyL; k; k = k->next, ++keys) {
            // Stops before indexing past the source keys if lib3ds holds more keys than were
            // written; the count check after the loop catches fewer keys.
            ASSERT_LT(keys, static_cast<int>(node.positionKeys.size()));
            EXPECT_EQ(k->tcb.frame, node.positionKeys[keys].frame);
            EXPECT_FLOAT_EQ(k->value[0], node.positionKeys[keys].x);
        }
        EXPECT_EQ(keys, static_cast<int>(node.positionKeys.size()));
    }
}

TEST(Model3dsAgainstLib3ds, SampleModel) {
    compareModels(fixtures3ds::sampleModel());
}

// Flag chunks between an object's name and its mesh: both readers keep every mesh.
TEST(Model3dsAgainstLib3ds, ObjectsWithFlagsBeforeTheirMesh) {
    // Setting hidden and castsShadow makes the writer put flag chunks ahead of these two meshes.
    ModelSource3ds source = fixtures3ds::sampleModel();
    source.meshes[0].hidden = true;
    source.meshes[1].castsShadow = false;
    compareModels(source);
}

TEST(Model3dsAgainstLib3ds, LargerGeneratedMeshes) {
    ModelSource3ds source;
    Material3ds rock;
    rock.setName("ROCK");
    rock.diffuse = Vec3f{0.2f, 0.4f, 0.6f};
    fixtures3ds::setMapName(&rock.maps[0], "ROCK.JPG");
    source.materials.push_back(rock);
    for (int i = 0; i < 4; ++i) {
        // Builds grids of size 20, 30, 40 and 50, named Grid0 to Grid3. Each gets one material
        // group that lists every one of its faces under ROCK, so every face names the only
        // material.
        MeshSource3ds g = fixtures3ds::grid("Grid" + std::to_string(i), 20 + 10 * i);
        FaceGroupSource3ds group{"ROCK", {}};
        for (uint16_t f = 0; f < g.faces.size(); ++f) group.faces.push_back(f);
        g.materialGroups.push_back(group);
        source.meshes.push_back(g);
    }
    compareModels(source);
}

}  // namespace
