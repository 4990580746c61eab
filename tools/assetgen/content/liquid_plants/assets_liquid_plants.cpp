// The liquid plants scene's own files: "meshes/meshtry1.3ds", three seed pods the scene
// loads into its mesh slot and flattens (one object each, well under the 21,845 faces a
// flat-shaded object may have), and the pods' skin. The scene's shared images (the warm blob,
// the skyline, the bright clouds) are made in the shared content, its sprite by the desert.

#include <cmath>
#include <string>
#include <vector>

#include "scenes/liquid_plants/liquid_plants_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/draw.h"
#include "tools/assetgen/mesh_shapes.h"
#include "tools/assetgen/model3ds_file.h"
#include "tools/assetgen/noise.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kAround = 32;  // segments around a pod
constexpr int kAlong = 24;   // profile points between the two tips

// A pod standing along z: an elongated drop, fuller toward its base, turned on the lathe from
// tip to tip (both tips poles of radius 0, which the lathe closes without collapsed faces).
MeshSource3ds podObject(const std::string& name, float length, float radius, Vec3f at) {
    MeshSource3ds m;
    m.name = name;
    std::vector<ProfilePoint> profile;
    for (int j = 0; j <= kAlong + 1; ++j) {
        const float v = float(j) / (kAlong + 1);
        const float fullness = std::pow(std::sin(kPi * v), 0.75f) * (1.0f - 0.35f * v);
        profile.push_back({j == 0 || j == kAlong + 1 ? 0.0f : radius * fullness, length * v});
    }
    addLathe(&m, profile, Vec3f{at.x, at.y, at.z - 0.4f * length}, kAround, 1);
    assignMaterial(&m, "PODSKIN");
    return m;
}

ModelSource3ds podModel() {
    ModelSource3ds model;
    model.materials.push_back(mapMaterial("PODSKIN", "PODSKIN.JPG", Vec3f{0.45f, 0.2f, 0.12f}));
    model.meshes.push_back(podObject("Pod1", 1.6f, 0.45f, Vec3f{0.0f, 0.0f, 0.0f}));
    model.meshes.push_back(podObject("Pod2", 1.1f, 0.3f, Vec3f{0.9f, 0.3f, -0.2f}));
    model.meshes.push_back(podObject("Pod3", 0.8f, 0.22f, Vec3f{-0.7f, 0.5f, -0.3f}));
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
