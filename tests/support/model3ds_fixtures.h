#pragma once
// Small models shared by the 3DS reader tests, the lib3ds comparison and the benchmark.

#include <cstring>
#include <string>

#include "resources/model3ds/model3ds_writer.h"

namespace fixtures3ds {

inline void setMapName(TextureMap3ds* map, const char* name) {
    std::strncpy(map->fileName, name, sizeof map->fileName - 1);
}

// A material of that name with a colour map and, when given, a bump map ("" for none).
inline Material3ds material(const char* name, const char* colourMap, const char* bumpMap = "") {
    Material3ds m;
    m.setName(name);
    setMapName(m.textureMap(), colourMap);
    setMapName(m.bumpMap(), bumpMap);
    return m;
}

// A unit cube around the origin: 8 corners, 12 triangles (two per side, wound outward), each
// side given the smoothing group groups[side], sides in the order -Z, +Z, -Y, +Y, -X, +X.
inline MeshSource3ds cube(const std::string& name, const uint32_t groups[6]) {
    MeshSource3ds m;
    m.name = name;
    for (int i = 0; i < 8; ++i) {
        m.vertices.push_back(
            Vec3f{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f});
        m.texCoords.push_back(TexCoord2f{(i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f});
    }
    // Quads as corner lists, counter-clockwise seen from outside.
    const uint16_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int s = 0; s < 6; ++s) {
        const uint16_t* q = quads[s];
        m.faces.push_back(Face3ds{{q[0], q[1], q[2]}});
        m.faces.push_back(Face3ds{{q[0], q[2], q[3]}});
        m.smoothingGroups.push_back(groups[s]);
        m.smoothingGroups.push_back(groups[s]);
    }
    return m;
}

// A flat grid of (n+1)^2 vertices in the XY plane, u = x, v = y, all in smoothing group 1.
inline MeshSource3ds grid(const std::string& name, int n) {
    MeshSource3ds m;
    m.name = name;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            m.vertices.push_back(Vec3f{float(i), float(j), 0.0f});
            m.texCoords.push_back(TexCoord2f{float(i) / n, float(j) / n});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const uint16_t a = static_cast<uint16_t>(j * (n + 1) + i);
            const uint16_t b = static_cast<uint16_t>(a + 1);
            const uint16_t c = static_cast<uint16_t>(a + n + 1);
            const uint16_t d = static_cast<uint16_t>(c + 1);
            m.faces.push_back(Face3ds{{a, b, d}});
            m.faces.push_back(Face3ds{{a, d, c}});
            m.smoothingGroups.push_back(1);
            m.smoothingGroups.push_back(1);
        }
    return m;
}

// Two materials, a cube and a grid each with one material group and one node, a light and a
// camera: every kind of chunk the reader keeps.
inline ModelSource3ds sampleModel() {
    ModelSource3ds model;
    Material3ds stone;
    stone.setName("STONE");
    stone.ambient = Vec3f{51 / 255.0f, 102 / 255.0f, 153 / 255.0f};
    stone.diffuse = Vec3f{1.0f, 128 / 255.0f, 0.0f};
    stone.specular = Vec3f{1.0f, 1.0f, 1.0f};
    stone.shininess = 0.25f;
    stone.transparency = 0.5f;
    stone.shading = 3;
    setMapName(&stone.maps[0], "STONE.JPG");
    stone.maps[0].amount = 1.0f;
    stone.maps[0].uScale = 2.0f;
    stone.maps[0].vScale = 3.0f;
    stone.maps[0].uOffset = 0.25f;
    stone.maps[0].vOffset = -0.5f;
    stone.maps[0].rotation = 45.0f;
    setMapName(&stone.maps[4], "STONEN.JPG");
    stone.maps[4].amount = 0.6f;
    model.materials.push_back(stone);
    Material3ds glass;
    glass.setName("GLASS");
    setMapName(&glass.maps[0], "GLASSBLEND.JPG");
    glass.maps[0].amount = 0.5f;
    model.materials.push_back(glass);

    const uint32_t same[6] = {1, 1, 1, 1, 1, 1};
    MeshSource3ds box = cube("Box", same);
    box.materialGroups.push_back(
        FaceGroupSource3ds{"STONE", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}});
    model.meshes.push_back(box);
    MeshSource3ds floor = grid("Floor", 3);
    FaceGroupSource3ds group{"GLASS", {}};
    for (uint16_t f = 0; f < floor.faces.size(); ++f) group.faces.push_back(f);
    floor.materialGroups.push_back(group);
    model.meshes.push_back(floor);

    Light3ds light;
    light.setName("Lamp");
    light.position = Vec3f{1, 2, 3};
    light.colour = Vec3f{0.5f, 0.25f, 1.0f};
    light.spotTarget = Vec3f{0, 0, -1};
    light.hotspot = 30.0f;
    light.falloff = 45.0f;
    light.range = 500.0f;
    light.outerRange = 250.0f;
    model.lights.push_back(light);
    Camera3ds camera;
    camera.setName("Cam");
    camera.position = Vec3f{0, -10, 2};
    camera.target = Vec3f{0, 0, 0};
    camera.bank = 5.0f;
    camera.fieldOfView = 50.0f;
    camera.nearRange = 1.0f;
    camera.farRange = 300.0f;
    model.cameras.push_back(camera);

    NodeSource3ds boxNode;
    boxNode.name = "Box";
    boxNode.hasPivot = true;
    boxNode.pivot = Vec3f{0.5f, 0.0f, 0.0f};
    boxNode.frames = 20;
    boxNode.positionKeys = {{0, 0, 0, 0}, {10, 0, 0, 10}};
    boxNode.rotationKeys = {{0, 0, 1, 0.3f, 0}, {0, 0, 1, 1.0f, 10}};
    model.nodes.push_back(boxNode);
    NodeSource3ds floorNode;
    floorNode.name = "Floor";
    floorNode.frames = 20;
    floorNode.positionKeys = {{1, 2, 3, 0}};
    model.nodes.push_back(floorNode);
    return model;
}

}  // namespace fixtures3ds
