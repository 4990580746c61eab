// The liquid plants scene's own files: "meshes/meshtry1.3ds", three ribbed seed pods the scene
// loads into its mesh slot and flattens (one object each, well under the 21,845 faces a
// flat-shaded object may have), and the pods' skin. The scene's shared images (the warm blob,
// the skyline, the bright clouds) are made in the shared content, its sprite by the desert.

#include <cmath>
#include <string>

#include "scenes/liquid_plants/liquid_plants_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/draw.h"
#include "tools/assetgen/model3ds_file.h"
#include "tools/assetgen/noise.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kAround = 32;  // vertex columns around a pod (plus a seam column)
constexpr int kAlong = 24;   // rings from tip to tip, the two tips not counted

// A pod lying along z: an elongated drop, fuller toward its base, with eight soft ribs. Rings of
// vertices (the seam duplicated for the texture), a single vertex at each tip joined to the end
// rings by triangles, so no triangle collapses.
MeshSource3ds podObject(const std::string& name, float length, float radius, float twist,
                        Vec3f at) {
    MeshSource3ds m;
    m.name = name;
    const auto point = [&](float v, float angle) {
        const float fullness = std::pow(std::sin(kPi * v), 0.75f) * (1.0f - 0.35f * v);
        const float rib = 1.0f + 0.09f * std::cos(8.0f * (angle + twist * v));
        const float r = radius * fullness * rib;
        return Vec3f{at.x + r * std::cos(angle), at.y + r * std::sin(angle),
                     at.z + length * (v - 0.4f)};
    };
    for (int j = 1; j <= kAlong; ++j) {
        const float v = float(j) / (kAlong + 1);
        for (int i = 0; i <= kAround; ++i) {
            const float u = float(i) / kAround;
            m.vertices.push_back(point(v, 2.0f * kPi * u));
            m.texCoords.push_back(TexCoord2f{u, v});
        }
    }
    const int columns = kAround + 1;
    for (int j = 0; j + 1 < kAlong; ++j)
        for (int i = 0; i < kAround; ++i) {
            const auto a = uint16_t(j * columns + i), b = uint16_t(a + 1);
            const auto c = uint16_t(a + columns), d = uint16_t(c + 1);
            m.faces.push_back(Face3ds{{a, b, d}});
            m.faces.push_back(Face3ds{{a, d, c}});
        }
    // The tips, each joined to its end ring; their texture coordinates sit at the ring's middle.
    const auto base = uint16_t(m.vertices.size());
    m.vertices.push_back(Vec3f{at.x, at.y, at.z - 0.4f * length});
    m.texCoords.push_back(TexCoord2f{0.5f, 0.0f});
    m.vertices.push_back(Vec3f{at.x, at.y, at.z + 0.6f * length});
    m.texCoords.push_back(TexCoord2f{0.5f, 1.0f});
    const int last = (kAlong - 1) * columns;
    for (int i = 0; i < kAround; ++i) {
        m.faces.push_back(Face3ds{{base, uint16_t(i + 1), uint16_t(i)}});
        m.faces.push_back(
            Face3ds{{uint16_t(base + 1), uint16_t(last + i), uint16_t(last + i + 1)}});
    }
    FaceGroupSource3ds group{"PODSKIN", {}};
    for (size_t f = 0; f < m.faces.size(); ++f) group.faces.push_back(uint16_t(f));
    m.materialGroups.push_back(group);
    m.smoothingGroups.assign(m.faces.size(), 1);
    return m;
}

ModelSource3ds podModel() {
    ModelSource3ds model;
    model.materials.push_back(mapMaterial("PODSKIN", "PODSKIN.JPG", Vec3f{0.45f, 0.2f, 0.12f}));
    model.meshes.push_back(podObject("Pod1", 1.6f, 0.45f, 0.6f, Vec3f{0.0f, 0.0f, 0.0f}));
    model.meshes.push_back(podObject("Pod2", 1.1f, 0.3f, -0.8f, Vec3f{0.9f, 0.3f, -0.2f}));
    model.meshes.push_back(podObject("Pod3", 0.8f, 0.22f, 1.1f, Vec3f{-0.7f, 0.5f, -0.3f}));
    addStillNodes(&model);
    return model;
}

// The pod skin: dark red-brown with lighter veins running tip to tip (u goes around the pod,
// v along it) and a mottled grain; darker toward both tips.
Canvas drawPodSkin() {
    const int size = 128;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            const float vein = std::pow(0.5f + 0.5f * std::cos(2.0f * kPi * 8.0f * u), 12.0f);
            const float grain = fbmValue(u * 16.0f, v * 16.0f, 0x90D5u, 3, 0.5f, 16);
            const float ends = std::pow(std::sin(kPi * v), 0.5f);
            Rgb skin = mix({0.22f, 0.07f, 0.05f}, {0.55f, 0.25f, 0.12f}, 0.3f + 0.5f * grain);
            skin = skin + Rgb{0.35f, 0.28f, 0.16f} * vein;
            c.at(x, y) = skin * (0.45f + 0.55f * ends);
        }
    return c;
}

}  // namespace

void addLiquidPlantsAssets(ProducerList* list) {
    using namespace liquid_plants_assets;
    list->push_back(
        jpegAsset("liquid plants", kSeedPodMap, {90, JpegSampling::H1V2, true, 0}, drawPodSkin));
    AssetProducer pods;
    pods.group = "liquid plants";
    pods.outputs = {kSeedPods};
    pods.make = [path = pods.outputs[0]](const std::filesystem::path& root, std::string* error) {
        return writeModel3dsFile(root / path, podModel(), error);
    };
    list->push_back(std::move(pods));
}
