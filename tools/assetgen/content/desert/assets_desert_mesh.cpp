// The desert scene's terrain, "meshes/desert5.3ds": four objects the scene draws one by one
// (the object number is its place in the file) at a tenth of their size:
//   0 rocks half-buried in the sand (drawn dark, only early on),
//   1 the dune field the camera drifts over (the last rows, the farthest, are cut off),
//   2 a range of tall dunes on the horizon (drawn with a rosy tint),
//   3 the ground plane under everything.
// Coordinates: x across, y away from the camera's start (the camera looks toward −y), z up.

#include <algorithm>
#include <cmath>

#include "scenes/desert/desert_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/desert/desert_terrain.h"
#include "tools/assetgen/mesh_shapes.h"
#include "tools/assetgen/model3ds_file.h"
#include "tools/assetgen/noise.h"

namespace {

constexpr float kPi = 3.14159265f;

// Extent of the dune field in mesh units (ten to a world unit).
constexpr float kFieldX0 = -400.0f, kFieldX1 = 400.0f;
constexpr float kFieldNearY = 300.0f, kFieldFarY = -600.0f;
constexpr float kDuneHeight = 32.0f;

float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Dunes flatten toward the camera's path (high y), so the low camera stays above the sand.
float duneScale(float y) {
    return 0.12f + 0.88f * smoothstep(260.0f, 40.0f, y);
}

float fieldY(int j) {
    return kFieldNearY + (kFieldFarY - kFieldNearY) * float(j) / (kDesertGrid - 1);
}
float fieldX(int i) {
    return kFieldX0 + (kFieldX1 - kFieldX0) * float(i) / (kDesertGrid - 1);
}

// Height of the dune field at grid point (i, j), mesh units.
float duneHeight(int i, int j) {
    return desertField().at(i, j) * kDuneHeight * duneScale(fieldY(j));
}

// A grid of triangles over (columns × rows) vertices, faces ordered row by row.
void addGridFaces(MeshSource3ds* m, int columns, int rows) {
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < columns; ++i) {
            const auto a = uint16_t(j * columns + i), b = uint16_t(a + 1);
            const auto c = uint16_t(a + columns), d = uint16_t(c + 1);
            m->faces.push_back(Face3ds{{a, c, d}});
            m->faces.push_back(Face3ds{{a, d, b}});
        }
}

void wholeMeshIn(MeshSource3ds* m, const std::string& material, uint32_t group) {
    assignMaterial(m, material);
    m->smoothingGroups.assign(m->faces.size(), group);
}

MeshSource3ds duneObject() {
    MeshSource3ds m;
    m.name = "Dunes";
    // Rows run from the camera (j = 0) away from it, so the faces the scene leaves undrawn are
    // the farthest ones. Texture: the whole field, the image's top row at the near edge.
    for (int j = 0; j < kDesertGrid; ++j)
        for (int i = 0; i < kDesertGrid; ++i) {
            m.vertices.push_back(Vec3f{fieldX(i), fieldY(j), duneHeight(i, j)});
            m.texCoords.push_back(
                TexCoord2f{float(i) / (kDesertGrid - 1), 1.0f - float(j) / (kDesertGrid - 1)});
        }
    addGridFaces(&m, kDesertGrid, kDesertGrid);
    wholeMeshIn(&m, "SAND", 1);
    return m;
}

MeshSource3ds horizonObject() {
    MeshSource3ds m;
    m.name = "Horizon";
    const int columns = 65, rows = 17;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const float u = float(i) / (columns - 1), v = float(j) / (rows - 1);
            const float x = -900.0f + 1800.0f * u;
            const float y = -520.0f - 600.0f * v;
            // Tall ridges rising from the field's far edge and falling away behind.
            const float ridge = 1.0f - std::abs(fbmPerlin(u * 5.0f, 0.3f, 0xFA2u, 3) * 1.6f);
            const float profile = std::sin(kPi * std::min(1.0f, v * 1.4f));
            const float z = (20.0f + 70.0f * ridge * ridge) * profile - 4.0f;
            m.vertices.push_back(Vec3f{x, y, z});
            m.texCoords.push_back(TexCoord2f{u * 3.0f, v});
        }
    addGridFaces(&m, columns, rows);
    wholeMeshIn(&m, "FARSAND", 2);
    return m;
}

// Half-buried rocks: squashed spheres with lumpy surfaces, one smoothing group each.
MeshSource3ds rockObject() {
    MeshSource3ds m;
    m.name = "Rocks";
    Rng rng(0x20C6u);
    const int segments = 10, rings = 6;
    for (int r = 0; r < 18; ++r) {
        const float cx = float(rng.range(-320.0, 320.0)), cy = float(rng.range(-450.0, 120.0));
        const float radius = float(rng.range(3.0, 11.0));
        const int gi = std::clamp(int((cx - kFieldX0) / (kFieldX1 - kFieldX0) * (kDesertGrid - 1)),
                                  0, kDesertGrid - 1);
        const int gj =
            std::clamp(int((cy - kFieldNearY) / (kFieldFarY - kFieldNearY) * (kDesertGrid - 1)), 0,
                       kDesertGrid - 1);
        const float cz = duneHeight(gi, gj) - radius * 0.35f;
        const auto base = uint16_t(m.vertices.size());
        const auto vertexAt = [&](float theta, float phi) {
            const float lump =
                1.0f + 0.25f * valueNoise(theta * 2.0f, phi * 2.0f, 0x40Cu + uint32_t(r));
            return Vec3f{cx + radius * lump * std::sin(theta) * std::cos(phi),
                         cy + radius * lump * std::sin(theta) * std::sin(phi),
                         cz + radius * 0.7f * lump * std::cos(theta)};
        };
        // The top pole, then rings from the top down, each with a seam vertex (u = 1).
        m.vertices.push_back(vertexAt(0.0f, 0.0f));
        m.texCoords.push_back(TexCoord2f{0.5f, 1.0f});
        for (int k = 1; k <= rings; ++k)
            for (int s = 0; s <= segments; ++s) {
                const float theta = kPi * 0.75f * float(k) / rings;
                m.vertices.push_back(vertexAt(theta, 2.0f * kPi * float(s) / segments));
                m.texCoords.push_back(TexCoord2f{float(s) / segments, 1.0f - float(k) / rings});
            }
        const auto ringStart = [&](int k) { return uint16_t(base + 1 + (k - 1) * (segments + 1)); };
        const uint32_t group = 1u << (r % 30);
        for (int s = 0; s < segments; ++s) {
            m.faces.push_back(
                Face3ds{{base, uint16_t(ringStart(1) + s), uint16_t(ringStart(1) + s + 1)}});
            m.smoothingGroups.push_back(group);
        }
        for (int k = 1; k < rings; ++k)
            for (int s = 0; s < segments; ++s) {
                const auto a = uint16_t(ringStart(k) + s), b = uint16_t(a + 1);
                const auto c = uint16_t(ringStart(k + 1) + s), d = uint16_t(c + 1);
                m.faces.push_back(Face3ds{{a, c, d}});
                m.faces.push_back(Face3ds{{a, d, b}});
                m.smoothingGroups.push_back(group);
                m.smoothingGroups.push_back(group);
            }
    }
    assignMaterial(&m, "ROCK");
    return m;
}

MeshSource3ds groundObject() {
    MeshSource3ds m;
    m.name = "Ground";
    const int n = 9;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float u = float(i) / (n - 1), v = float(j) / (n - 1);
            m.vertices.push_back(Vec3f{-2000.0f + 4000.0f * u, 1000.0f - 3000.0f * v, -1.0f});
            m.texCoords.push_back(TexCoord2f{u * 6.0f, v * 6.0f});
        }
    addGridFaces(&m, n, n);
    wholeMeshIn(&m, "GROUND", 4);
    return m;
}

ModelSource3ds desertModel() {
    ModelSource3ds model;
    model.materials.push_back(mapMaterial("ROCK", "DESERT.JPG", Vec3f{0.5f, 0.45f, 0.4f}));
    model.materials.push_back(mapMaterial("SAND", "DESERT.JPG", Vec3f{0.9f, 0.75f, 0.55f}));
    model.materials.push_back(mapMaterial("FARSAND", "DESERT.JPG", Vec3f{0.9f, 0.7f, 0.6f}));
    model.materials.push_back(mapMaterial("GROUND", "DESERT.JPG", Vec3f{0.8f, 0.65f, 0.5f}));
    model.meshes.push_back(rockObject());
    model.meshes.push_back(duneObject());
    model.meshes.push_back(horizonObject());
    model.meshes.push_back(groundObject());
    addStillNodes(&model);
    return model;
}

}  // namespace

void addDesertMeshAssets(ProducerList* list) {
    list->push_back(model3dsAsset("desert", desert_assets::kTerrain, desertModel, 2));
}
