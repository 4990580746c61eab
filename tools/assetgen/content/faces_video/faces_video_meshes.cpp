// The faces scene's meshes. A head sculpted as a surface of revolution with a face (brow, eye
// sockets, nose, cheekbones, lips, chin, ears), z up, the face looking toward −y, centred on the
// z axis with the chin at z = 0 and the crown at z = 9.6, the neck reaching down to z = −3.
//
// "meshes/facebix6.3ds" splits it into the objects the scene draws one by one:
//   0 the face layer: the front of the face, a little proud of the head,
//   1 the head from the neck up, closed below (its faces from the crown down, so a share of them
//     covers the top of the head first),
//   2 the neck, which sinks away,
//   3 the skull cap, a little proud of the crown, which lifts and settles,
//   4-8 the echoes: bands of the head from the chin to the crown, a little larger than it.
// "meshes/kafasi2.3ds" is the whole head in one piece, 2.2 lower (points scattered over it are
// raised by 2.2 onto the parted head). "meshes/newman.3ds" is a small standing figure of boxes.

#include <algorithm>
#include <array>
#include <cmath>

#include "scenes/faces_video/faces_video_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/faces_video/faces_video_content.h"
#include "tools/assetgen/mesh_shapes.h"
#include "tools/assetgen/model3ds_file.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 48;  // around the head
constexpr float kNeckBase = -3.0f, kNeckTop = -0.2f, kTemple = 6.0f, kCrown = 9.6f;
constexpr float kWholeHeadDrop = 2.2f;

float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float bump(float x, float centre, float width) {
    const float d = (x - centre) / width;
    return std::exp(-d * d);
}

// The outline of the head's cross-section at height z: half-width, half-depth and the y of its
// centre, interpolated smoothly through a few sections from the neck to the temples, and an
// ellipsoid cap above them.
struct Section {
    float halfWidth = 0.0f, halfDepth = 0.0f, centreY = 0.0f;
};
Section sectionAt(float z) {
    struct Key {
        float z, a, b, cy;
    };
    static constexpr std::array<Key, 8> keys{{{-3.0f, 1.45f, 1.5f, 0.55f},
                                              {-0.6f, 1.5f, 1.55f, 0.5f},
                                              {0.0f, 1.9f, 2.3f, 0.0f},
                                              {0.6f, 2.3f, 3.0f, -0.15f},
                                              {1.5f, 2.7f, 3.4f, -0.1f},
                                              {3.0f, 3.05f, 3.7f, 0.0f},
                                              {4.5f, 3.2f, 3.9f, 0.1f},
                                              {kTemple, 3.25f, 4.0f, 0.2f}}};
    if (z >= kTemple) {
        const float s = std::clamp((z - kTemple) / (kCrown - kTemple), 0.0f, 1.0f);
        const float c = std::sqrt(std::max(0.0f, 1.0f - s * s));
        return {keys.back().a * c, keys.back().b * c, keys.back().cy};
    }
    size_t i = 0;
    while (i + 2 < keys.size() && z > keys[i + 1].z) ++i;
    const Key& k0 = keys[i];
    const Key& k1 = keys[i + 1];
    const float t = smoothstep(k0.z, k1.z, z);
    return {k0.a + (k1.a - k0.a) * t, k0.b + (k1.b - k0.b) * t, k0.cy + (k1.cy - k0.cy) * t};
}

// The face's relief as a radial factor at height z and angle phi (0 straight ahead, toward −y).
float relief(float z, float phi) {
    const float ahead = std::abs(phi);
    float k = 0.0f;
    // Nose: from the bridge at the eyes to the tip, then back to the upper lip.
    const float nose =
        z > 2.9f ? 0.26f * (1.0f - smoothstep(2.9f, 4.6f, z)) : 0.26f * smoothstep(2.45f, 2.9f, z);
    k += nose * bump(phi, 0.0f, 0.12f + 0.06f * (1.0f - smoothstep(2.5f, 4.2f, z)));
    k += 0.06f * bump(z, 4.75f, 0.28f) * bump(phi, 0.0f, 0.7f);     // brow
    k -= 0.10f * bump(z, 4.15f, 0.32f) * bump(ahead, 0.4f, 0.17f);  // eye sockets
    k += 0.03f * bump(z, 4.1f, 0.12f) * bump(ahead, 0.4f, 0.09f);   // eyeballs
    k += 0.05f * bump(z, 3.4f, 0.4f) * bump(ahead, 0.78f, 0.22f);   // cheekbones
    k += 0.07f * bump(z, 1.95f, 0.16f) * bump(phi, 0.0f, 0.3f);     // upper lip
    k += 0.06f * bump(z, 1.45f, 0.15f) * bump(phi, 0.0f, 0.27f);    // lower lip
    k -= 0.05f * bump(z, 1.7f, 0.06f) * bump(phi, 0.0f, 0.33f);     // mouth
    k += 0.07f * bump(z, 0.65f, 0.3f) * bump(phi, 0.0f, 0.35f);     // chin
    k += 0.16f * bump(z, 3.8f, 0.65f) * bump(ahead, 1.62f, 0.11f);  // ears
    return k;
}

// A point of the head's surface, pushed out by `swell` (a factor on the radius).
Vec3f headPoint(float z, float phi, float swell) {
    const Section s = sectionAt(z);
    const float k = (1.0f + relief(z, phi)) * swell;
    return Vec3f{s.halfWidth * k * std::sin(phi), s.centreY - s.halfDepth * k * std::cos(phi), z};
}

TexCoord2f headTexture(float z, float phi) {
    return TexCoord2f{(phi + kPi) / (2.0f * kPi), (z - kNeckBase) / (kCrown - kNeckBase)};
}

// The heights of the head's rows from the bottom up: the neck, the face every 0.2, and the
// cranium closing toward the crown (which is a single pole vertex, not a row).
std::vector<float> rowHeights(float from, float to) {
    std::vector<float> rows;
    for (int i = 0; i <= 7; ++i) rows.push_back(kNeckBase + (kNeckTop - kNeckBase) * i / 7.0f);
    for (float z = kNeckTop + 0.2f; z < kTemple - 0.01f; z += 0.2f) rows.push_back(z);
    for (int i = 0; i < 12; ++i) {
        const float s = std::sin(0.5f * kPi * float(i) / 12.0f);
        rows.push_back(kTemple + (kCrown - kTemple) * s);
    }
    std::vector<float> kept;
    for (float z : rows)
        if (z >= from - 1e-4f && z <= to + 1e-4f) kept.push_back(z);
    return kept;
}

// A patch of the surface over the given rows (bottom up) and angles, each row a ring of
// vertices; faces listed from the top row down. With `pole` the top is closed at the crown; with
// `bottom` the lowest ring is closed by a flat disc.
void addSurface(MeshSource3ds* m, const std::vector<float>& rows, float phiFrom, float phiTo,
                int columns, float swell, bool pole, bool bottom, float dropZ = 0.0f) {
    const auto base = uint16_t(m->vertices.size());
    const int perRow = columns + 1;
    for (float z : rows)
        for (int c = 0; c <= columns; ++c) {
            const float phi = phiFrom + (phiTo - phiFrom) * float(c) / columns;
            Vec3f p = headPoint(z, phi, swell);
            p.z -= dropZ;
            m->vertices.push_back(p);
            m->texCoords.push_back(headTexture(z, phi));
        }
    const auto at = [&](int row, int c) { return uint16_t(base + row * perRow + c); };
    const int count = static_cast<int>(rows.size());
    if (pole) {
        const auto top = uint16_t(m->vertices.size());
        const Section s = sectionAt(kCrown);
        m->vertices.push_back(Vec3f{0.0f, s.centreY, kCrown - dropZ});
        m->texCoords.push_back(TexCoord2f{0.5f, 1.0f});
        for (int c = 0; c < columns; ++c)
            m->faces.push_back(Face3ds{{at(count - 1, c), at(count - 1, c + 1), top}});
    }
    // Outward faces: going up a row and along increasing phi (counter-clockwise seen from
    // outside, as phi runs from the front toward +x).
    for (int r = count - 2; r >= 0; --r)
        for (int c = 0; c < columns; ++c) {
            const uint16_t a = at(r, c), b = at(r, c + 1), d = at(r + 1, c), e = at(r + 1, c + 1);
            m->faces.push_back(Face3ds{{a, b, e}});
            m->faces.push_back(Face3ds{{a, e, d}});
        }
    if (bottom) {
        const auto centre = uint16_t(m->vertices.size());
        const float z = rows.front();
        const Section s = sectionAt(z);
        m->vertices.push_back(Vec3f{0.0f, s.centreY, z - dropZ});
        m->texCoords.push_back(TexCoord2f{0.5f, 0.0f});
        for (int c = 0; c < columns; ++c)
            m->faces.push_back(Face3ds{{at(0, c + 1), at(0, c), centre}});
    }
}

MeshSource3ds headObject(const char* name, const std::vector<float>& rows, float phiFrom,
                         float phiTo, int columns, float swell, bool pole, bool bottom,
                         float dropZ = 0.0f) {
    MeshSource3ds m;
    m.name = name;
    addSurface(&m, rows, phiFrom, phiTo, columns, swell, pole, bottom, dropZ);
    m.smoothingGroups.assign(m.faces.size(), 1);
    assignMaterial(&m, name);
    return m;
}

ModelSource3ds headPartsModel() {
    ModelSource3ds model;
    const auto add = [&](MeshSource3ds mesh) {
        model.materials.push_back(mapMaterial(mesh.name, "HEADSKIN.JPG", Vec3f{0.8f, 0.75f, 0.7f}));
        model.meshes.push_back(std::move(mesh));
    };
    const float front = 1.3f;  // the face layer's half-angle, radians
    add(headObject("FaceLayer", rowHeights(0.3f, 6.4f), -front, front, 26, 1.045f, false, false));
    add(headObject("Head", rowHeights(kNeckTop, kCrown), -kPi, kPi, kSegments, 1.0f, true, true));
    add(headObject("Neck", rowHeights(kNeckBase, kNeckTop + 0.41f), -kPi, kPi, kSegments, 0.97f,
                   false, true));
    add(headObject("SkullCap", rowHeights(6.6f, kCrown), -kPi, kPi, kSegments, 1.04f, true, false));
    const char* echoes[5] = {"Echo1", "Echo2", "Echo3", "Echo4", "Echo5"};
    for (int i = 0; i < 5; ++i) {
        const float from = 0.6f + 1.6f * float(i);
        add(headObject(echoes[i], rowHeights(from, from + 0.9f), -kPi, kPi, 32, 1.08f, false,
                       false));
    }
    addStillNodes(&model);
    return model;
}

ModelSource3ds wholeHeadModel() {
    ModelSource3ds model;
    MeshSource3ds mesh = headObject("WholeHead", rowHeights(kNeckBase, kCrown), -kPi, kPi,
                                    kSegments, 1.0f, true, true, kWholeHeadDrop);
    model.materials.push_back(mapMaterial(mesh.name, "HEADSKIN.JPG", Vec3f{0.8f, 0.75f, 0.7f}));
    model.meshes.push_back(std::move(mesh));
    addStillNodes(&model);
    return model;
}

ModelSource3ds figureModel() {
    MeshSource3ds m;
    m.name = "Figure";
    const float tile = 1.0f;
    const uint32_t group = 1;
    addBox(&m, {-0.35f, -0.2f, 2.2f}, {0.35f, 0.2f, 2.75f}, tile, group);  // head
    addBox(&m, {-0.6f, -0.3f, 1.0f}, {0.6f, 0.3f, 2.1f}, tile, group);     // chest
    addBox(&m, {-0.5f, -0.25f, 0.0f}, {-0.1f, 0.25f, 1.0f}, tile, group);  // legs
    addBox(&m, {0.1f, -0.25f, 0.0f}, {0.5f, 0.25f, 1.0f}, tile, group);
    addBox(&m, {-0.95f, -0.2f, 1.1f}, {-0.65f, 0.2f, 2.05f}, tile, group);  // arms
    addBox(&m, {0.65f, -0.2f, 1.1f}, {0.95f, 0.2f, 2.05f}, tile, group);
    assignMaterial(&m, "FIGURE");
    ModelSource3ds model;
    model.materials.push_back(mapMaterial("FIGURE", "FIGURE.JPG", Vec3f{0.6f, 0.6f, 0.65f}));
    model.meshes.push_back(std::move(m));
    addStillNodes(&model);
    return model;
}

}  // namespace

void addFacesVideoMeshAssets(ProducerList* list) {
    using namespace faces_video_assets;
    list->push_back(model3dsAsset("faces video", kHeadParts, headPartsModel));
    list->push_back(model3dsAsset("faces video", kWholeHead, wholeHeadModel));
    list->push_back(model3dsAsset("faces video", kFigure, figureModel));
}
