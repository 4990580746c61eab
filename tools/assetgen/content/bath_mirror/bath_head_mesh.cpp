// The drifting head, "meshes/ast2.3ds": a head about 5 units tall around the origin, face
// toward −y, crown toward +z, in three objects the scene draws one by one:
//   0 the back of the head and the crown (dark strands; the scene ripples it),
//   1 the face (skin: brow, eye sockets, nose, cheeks, lips and chin),
//   2 the eyes, set in their sockets.
// The scene lays it face up in the bath; its tendrils start inside the crown and below the chin.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "scenes/bath_mirror/bath_mirror_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/bath_mirror/bath_mirror_content.h"
#include "tools/assetgen/draw.h"
#include "tools/assetgen/mesh_shapes.h"
#include "tools/assetgen/model3ds_file.h"
#include "tools/assetgen/noise.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kRings = 40, kSegments = 56;

float bump(float x, float width) {
    return std::exp(-(x * x) / (width * width));
}

// The angle around the head from the middle of the face (φ = −π/2), in −π..π.
float fromFront(float phi) {
    float a = phi + kPi / 2.0f;
    while (a > kPi) a -= 2.0f * kPi;
    while (a < -kPi) a += 2.0f * kPi;
    return a;
}

// The head's surface in the direction (θ from +z, φ around from +x).
Vec3f headPoint(float theta, float phi) {
    const float dx = std::sin(theta) * std::cos(phi), dy = std::sin(theta) * std::sin(phi),
                dz = std::cos(theta);
    const float lower = std::clamp((theta - kPi / 2.0f) / (kPi / 2.0f), 0.0f, 1.0f);
    const float rx = 1.85f * (1.0f - 0.28f * lower), ry = 2.15f * (1.0f - 0.1f * lower), rz = 2.55f;
    const float inverse =
        std::sqrt((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry) + (dz / rz) * (dz / rz));
    float r = 1.0f / inverse;
    const float a = fromFront(phi), side = std::fabs(a);
    r += 0.85f * bump(theta - 1.62f, 0.18f) * bump(a, 0.11f);             // nose
    r += 0.35f * bump(theta - 1.4f, 0.16f) * bump(a, 0.08f);              // its bridge
    r -= 0.45f * bump(theta - 1.33f, 0.12f) * bump(side - 0.42f, 0.16f);  // eye sockets
    r += 0.25f * bump(theta - 1.17f, 0.08f) * bump(side - 0.38f, 0.3f);   // brow
    r += 0.2f * bump(theta - 1.72f, 0.2f) * bump(side - 0.62f, 0.22f);    // cheeks
    r += 0.28f * bump(theta - 1.98f, 0.07f) * bump(a, 0.24f);             // lips
    r -= 0.16f * bump(theta - 2.02f, 0.025f) * bump(a, 0.22f);            // between them
    r += 0.22f * bump(theta - 2.32f, 0.12f) * bump(a, 0.28f);             // chin
    return Vec3f{r * dx, r * dy, r * dz};
}

bool onTheFace(float theta, float phi) {
    return std::fabs(fromFront(phi)) < 1.2f && theta > 0.6f && theta < 2.7f;
}

// The faces of the head's grid on one side of the face's edge, as an object of its own.
MeshSource3ds headPart(const char* name, bool face) {
    MeshSource3ds m;
    m.name = name;
    std::map<int, uint16_t> used;
    const auto vertex = [&](int ring, int segment) {
        const int key = ring * (kSegments + 1) + segment;
        const auto found = used.find(key);
        if (found != used.end()) return found->second;
        const float theta = kPi * float(ring) / kRings;
        const float phi = 2.0f * kPi * float(segment) / kSegments;
        m.vertices.push_back(headPoint(theta, phi));
        m.texCoords.push_back(
            TexCoord2f{2.0f * float(segment) / kSegments, 2.0f * float(ring) / kRings});
        const auto index = uint16_t(m.vertices.size() - 1);
        used[key] = index;
        return index;
    };
    for (int ring = 0; ring < kRings; ++ring)
        for (int segment = 0; segment < kSegments; ++segment) {
            const float theta = kPi * (float(ring) + 0.5f) / kRings;
            const float phi = 2.0f * kPi * (float(segment) + 0.5f) / kSegments;
            if (onTheFace(theta, phi) != face) continue;
            const uint16_t p = vertex(ring, segment), p1 = vertex(ring, segment + 1);
            const uint16_t q = vertex(ring + 1, segment), q1 = vertex(ring + 1, segment + 1);
            // Rings run from the crown down: (p, q, q1) faces out.
            // The first and last rings meet at the poles: there one face of each pair collapses.
            if (ring + 1 < kRings) {
                m.faces.push_back(Face3ds{{p, q, q1}});
                m.smoothingGroups.push_back(1);
            }
            if (ring > 0) {
                m.faces.push_back(Face3ds{{p, q1, p1}});
                m.smoothingGroups.push_back(1);
            }
        }
    return m;
}

MeshSource3ds eyesObject() {
    MeshSource3ds m;
    m.name = "Eyes";
    std::vector<ProfilePoint> ball;
    for (int k = 0; k <= 10; ++k) {
        const float angle = kPi * float(k) / 10.0f;
        ball.push_back({0.3f * std::sin(angle), -0.3f * std::cos(angle)});
    }
    for (const float side : {-0.42f, 0.42f}) {
        const Vec3f socket = headPoint(1.33f, -kPi / 2.0f + side);
        addLathe(&m, ball, Vec3f{socket.x * 0.93f, socket.y * 0.93f, socket.z * 0.93f}, 14, 1);
    }
    return m;
}

ModelSource3ds headModel() {
    using namespace bath_mirror_assets;
    const auto mapOf = [](const char* path) {
        return std::string(path).substr(std::string("meshes/").size());
    };
    ModelSource3ds model;
    model.materials.push_back(mapMaterial("STRANDS", mapOf(kHeadShell), {0.3f, 0.3f, 0.3f}));
    model.materials.push_back(mapMaterial("SKIN", mapOf(kHeadSkin), {0.9f, 0.7f, 0.62f}));
    model.materials.push_back(mapMaterial("EYES", mapOf(kHeadFeatures), {0.2f, 0.2f, 0.2f}));
    MeshSource3ds back = headPart("Back", false);
    assignMaterial(&back, "STRANDS");
    MeshSource3ds face = headPart("Face", true);
    assignMaterial(&face, "SKIN");
    MeshSource3ds eyes = eyesObject();
    assignMaterial(&eyes, "EYES");
    model.meshes = {std::move(back), std::move(face), std::move(eyes)};
    addStillNodes(&model);
    return model;
}

Canvas drawStrands() {
    const int size = 256;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = float(x) / size, v = float(y) / size;
            const float warp = fbmPerlin(u * 4.0f, v * 2.0f, 0xA57Au, 3, 0.5f, 2);
            const float strand = 0.5f + 0.5f * std::sin((u + 0.05f * warp) * 2.0f * kPi * 40.0f);
            c.at(x, y) = Rgb{0.42f, 0.4f, 0.38f} * (0.55f + 0.45f * strand);
        }
    return c;
}

Canvas drawSkin() {
    const int size = 256;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = float(x) / size, v = float(y) / size;
            const float blush = fbmValue(u * 4.0f, v * 4.0f, 0xA57Bu, 3, 0.5f, 4);
            const float pores = valueNoise(u * 96.0f, v * 96.0f, 0xA57Cu, 96);
            // Darker than skin looks: the draw tints it warm and its light is bright.
            c.at(x, y) = mix({0.62f, 0.55f, 0.5f}, {0.6f, 0.42f, 0.4f}, blush * 0.6f) *
                         (0.92f + 0.08f * pores);
        }
    return c;
}

Canvas drawEyes() {
    const int size = 64;
    Canvas c(size, size, {0.3f, 0.3f, 0.32f});
    drawGlow(c, size * 0.5f, size * 0.25f, size * 0.2f, {0.4f, 0.4f, 0.4f}, 2.0f);
    return c;
}

}  // namespace

void addBathHeadAssets(ProducerList* list) {
    using namespace bath_mirror_assets;
    const std::string group = "bath mirror";
    AssetProducer p;
    p.group = group;
    p.outputs = {kHead};
    p.make = [path = p.outputs[0]](const std::filesystem::path& root, std::string* error) {
        return writeModel3dsFile(root / path, headModel(), error);
    };
    list->push_back(std::move(p));
    list->push_back(jpegAsset(group, kHeadShell, {90, JpegSampling::H1V2, false, 0}, drawStrands));
    list->push_back(jpegAsset(group, kHeadSkin, {90, JpegSampling::H2V2, true, 0}, drawSkin));
    list->push_back(jpegAsset(group, kHeadFeatures, {90, JpegSampling::H1V1, false, 0}, drawEyes));
}
