// The mask and hand scene's meshes:
//   "meshes/maxairi2.3ds": a kitchen knife standing on its tip at the origin, 6 units long up
//     z: object 0 the blade (brushed steel), 1 the handle (wood, drawn dark red), 2 the bolster
//     between them (steel). The blade's broad faces look along ±x, its edge toward −y.
//   "meshes/xeri11.3ds": a small glass slab (the scene draws none of its faces: it only sets the
//     glass up for the hand).
//   "meshes/mask1.3ds": a small mask, loaded but not drawn.
//   "meshes//hand.obj": an open hand about 3 units from the wrist to the finger tips, the
//     fingers toward −y and the palm toward −z (the scene turns it upright), as boxes per bone.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "scenes/mask_hand/mask_hand_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/mask_hand/mask_hand_content.h"
#include "tools/assetgen/mesh_shapes.h"
#include "tools/assetgen/model3ds_file.h"
#include "tools/assetgen/obj_writer.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// ---- 3DS meshes ----

// A mesh lofted through rings of equal size (each ring closed), capped at both ends by a fan
// from a point: `startTip` and `endTip` (on the axis, or a point of their own).
MeshSource3ds loft(const std::string& name, const std::vector<std::vector<Vec3f>>& rings,
                   Vec3f startTip, Vec3f endTip, float vLength, uint32_t sideGroup,
                   uint32_t capGroup) {
    MeshSource3ds m;
    m.name = name;
    const int n = int(rings.front().size());
    const int count = int(rings.size());
    for (int r = 0; r < count; ++r)
        for (int i = 0; i <= n; ++i) {  // a seam column, for the texture
            const Vec3f p = rings[size_t(r)][size_t(i % n)];
            m.vertices.push_back(Vec3f{p.x, p.y, p.z});
            m.texCoords.push_back(TexCoord2f{float(i) / n, p.z / vLength});
        }
    const auto at = [n](int r, int i) { return uint16_t(r * (n + 1) + i); };
    for (int r = 0; r + 1 < count; ++r)
        for (int i = 0; i < n; ++i) {
            m.faces.push_back(Face3ds{{at(r, i), at(r + 1, i), at(r + 1, i + 1)}});
            m.faces.push_back(Face3ds{{at(r, i), at(r + 1, i + 1), at(r, i + 1)}});
            m.smoothingGroups.push_back(sideGroup);
            m.smoothingGroups.push_back(sideGroup);
        }
    const auto cap = [&](Vec3f tip, int r, bool flip) {
        const auto centre = uint16_t(m.vertices.size());
        m.vertices.push_back(Vec3f{tip.x, tip.y, tip.z});
        m.texCoords.push_back(TexCoord2f{0.5f, tip.z / vLength + 0.01f});
        for (int i = 0; i < n; ++i) {
            const uint16_t a = at(r, i), b = at(r, i + 1);
            m.faces.push_back(flip ? Face3ds{{centre, b, a}} : Face3ds{{centre, a, b}});
            m.smoothingGroups.push_back(capGroup);
        }
    };
    cap(startTip, 0, false);
    cap(endTip, count - 1, true);
    return m;
}

constexpr float kSpineY = 0.36f;   // the blade's back
constexpr float kBladeEnd = 4.0f;  // the blade runs from the tip (z = 0) to here
constexpr float kKnifeLength = 6.0f;

MeshSource3ds bladeObject() {
    std::vector<std::vector<Vec3f>> rings;
    const int stations = 24;
    for (int s = 0; s < stations; ++s) {
        const float z = 0.05f + (kBladeEnd - 0.05f) * float(s) / (stations - 1);
        const float grow = std::min(z / 1.6f, 1.0f);
        const float width = 0.72f * (1.0f - (1.0f - grow) * (1.0f - grow)) + 0.02f;
        const float thick = 0.03f + 0.045f * grow;
        const float edge = kSpineY - width, bevel = edge + 0.45f * width;
        rings.push_back({{0.0f, edge, z},
                         {thick, bevel, z},
                         {thick, kSpineY, z},
                         {-thick, kSpineY, z},
                         {-thick, bevel, z}});
    }
    MeshSource3ds m = loft("Blade", rings, Vec3f{0.0f, kSpineY - 0.02f, 0.0f},
                           Vec3f{0.0f, kSpineY - 0.38f, kBladeEnd}, kKnifeLength, 1, 2);
    assignMaterial(&m, "BLADE");
    return m;
}

// An elliptical cylinder round the blade's middle line from z0 to z1, rounded toward z1 when
// `rounded`.
MeshSource3ds roundBar(const std::string& name, float z0, float z1, float rx, float ry,
                       bool rounded, const std::string& material, uint32_t group) {
    const float cy = kSpineY - 0.37f;
    std::vector<std::vector<Vec3f>> rings;
    const int stations = rounded ? 8 : 2, sides = 14;
    for (int s = 0; s < stations; ++s) {
        const float f = float(s) / (stations - 1);
        const float z = z0 + (z1 - z0) * f;
        const float shrink =
            rounded ? std::sqrt(
                          std::max(0.0f, 1.0f - std::pow(std::max(0.0f, (f - 0.6f) / 0.45f), 2.0f)))
                    : 1.0f;
        const float bulge = rounded ? 1.0f + 0.12f * std::sin(kPi * f) : 1.0f;
        std::vector<Vec3f> ring;
        for (int i = 0; i < sides; ++i) {
            const float a = 2.0f * kPi * i / sides;
            ring.push_back(
                {rx * bulge * shrink * std::cos(a), cy + ry * bulge * shrink * std::sin(a), z});
        }
        rings.push_back(ring);
    }
    MeshSource3ds m =
        loft(name, rings, Vec3f{0.0f, cy, z0}, Vec3f{0.0f, cy, z1 + (rounded ? 0.04f : 0.0f)},
             kKnifeLength, group, group << 1);
    assignMaterial(&m, material);
    return m;
}

ModelSource3ds knifeModel() {
    ModelSource3ds model;
    model.materials.push_back(mapMaterial("BLADE", "BLADE.JPG", Vec3f{0.8f, 0.8f, 0.85f}));
    model.materials.push_back(mapMaterial("HANDLE", "HANDLE.JPG", Vec3f{0.5f, 0.25f, 0.15f}));
    model.materials.push_back(mapMaterial("BOLSTER", "BLADE.JPG", Vec3f{0.7f, 0.7f, 0.7f}));
    model.meshes.push_back(bladeObject());
    model.meshes.push_back(roundBar("Handle", kBladeEnd + 0.18f, kKnifeLength - 0.05f, 0.17f, 0.27f,
                                    true, "HANDLE", 4));
    model.meshes.push_back(
        roundBar("Bolster", kBladeEnd - 0.05f, kBladeEnd + 0.2f, 0.2f, 0.4f, false, "BOLSTER", 16));
    addStillNodes(&model);
    return model;
}

// A box as a lofted square: 2 rings of 4.
MeshSource3ds boxObject(const std::string& name, Vec3f half, const std::string& material) {
    std::vector<std::vector<Vec3f>> rings;
    for (float z : {-half.z, half.z})
        rings.push_back({{-half.x, -half.y, z},
                         {half.x, -half.y, z},
                         {half.x, half.y, z},
                         {-half.x, half.y, z}});
    MeshSource3ds m =
        loft(name, rings, Vec3f{0.0f, 0.0f, -half.z}, Vec3f{0.0f, 0.0f, half.z}, 1.0f, 1, 2);
    assignMaterial(&m, material);
    return m;
}

ModelSource3ds glassModel() {
    ModelSource3ds model;
    model.materials.push_back(mapMaterial("GLASS", "GLASS.JPG", Vec3f{0.8f, 0.9f, 1.0f}));
    model.meshes.push_back(boxObject("Glass", Vec3f{0.5f, 0.7f, 0.1f}, "GLASS"));
    addStillNodes(&model);
    return model;
}

// A face mask: a shallow dome, wider than high.
ModelSource3ds maskModel() {
    std::vector<std::vector<Vec3f>> rings;
    const int stations = 5, sides = 12;
    for (int s = 1; s <= stations; ++s) {
        const float polar = 0.5f * kPi * float(s) / stations;
        std::vector<Vec3f> ring;
        for (int i = 0; i < sides; ++i) {
            const float a = 2.0f * kPi * i / sides;
            ring.push_back({0.5f * std::sin(polar) * std::cos(a),
                            0.65f * std::sin(polar) * std::sin(a), 0.3f * std::cos(polar)});
        }
        rings.push_back(ring);
    }
    MeshSource3ds m =
        loft("Mask", rings, Vec3f{0.0f, 0.0f, 0.3f}, Vec3f{0.0f, 0.0f, 0.0f}, 1.0f, 1, 2);
    assignMaterial(&m, "MASK");
    ModelSource3ds model;
    model.materials.push_back(mapMaterial("MASK", "MASK.JPG", Vec3f{0.9f, 0.85f, 0.8f}));
    model.meshes.push_back(std::move(m));
    addStillNodes(&model);
    return model;
}

// ---- The hand ----

// Appends a box from `from` to `to` (widths across: `side` along x-ish, `depth` along z-ish,
// each end its own half sizes), its six faces turned outward.
void addBone(ObjObjectSource* hand, Vec3f from, Vec3f to, float side0, float side1, float depth0,
             float depth1, Vec3f palmNormal) {
    const Vec3f along = unit(to - from);
    const Vec3f across = unit(cross(along, palmNormal));
    const Vec3f facing = unit(cross(across, along));
    const int base = int(hand->vertices.size());
    const Vec3f ends[2] = {from, to};
    const float sides[2] = {side0, side1}, depths[2] = {depth0, depth1};
    for (int e = 0; e < 2; ++e)
        for (int k = 0; k < 4; ++k) {
            const float s = (k == 1 || k == 2) ? 1.0f : -1.0f;
            const float d = (k >= 2) ? 1.0f : -1.0f;
            const Vec3f p = ends[e] + across * (s * sides[e]) + facing * (d * depths[e]);
            hand->vertices.push_back({p.x, p.y, p.z});
        }
    const Vec3f centre = (from + to) * 0.5f;
    const auto vertex = [&](int i) {
        const auto& v = hand->vertices[size_t(base + i)];
        return Vec3f{v[0], v[1], v[2]};
    };
    // Faces as corner lists of the eight (end e, corner k) vertices e*4 + k.
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1},
                             {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    for (const auto& f : faces) {
        std::array<int, 4> q{f[0], f[1], f[2], f[3]};
        // The reader's normal is −(normalise(a − b) × normalise(c − b)); turn it outward.
        const Vec3f a = vertex(q[0]), b = vertex(q[1]), c = vertex(q[2]), d = vertex(q[3]);
        const Vec3f n = cross(unit(c - b), unit(a - b));
        const Vec3f mid = (a + b + c + d) * 0.25f;
        if (dot(n, mid - centre) < 0.0f) std::swap(q[1], q[3]);
        hand->faces.push_back({base + q[0], base + q[1], base + q[2], base + q[3]});
    }
}

ObjObjectSource handObject() {
    ObjObjectSource hand;
    hand.name = "Hand";
    const Vec3f palm{0.0f, 0.0f, -1.0f};  // the palm looks toward −z
    // The forearm below the wrist and the palm above it (toward −y).
    addBone(&hand, Vec3f{0.0f, 1.0f, 0.05f}, Vec3f{0.0f, 0.0f, 0.0f}, 0.3f, 0.34f, 0.2f, 0.16f,
            palm);
    addBone(&hand, Vec3f{0.0f, 0.0f, 0.0f}, Vec3f{0.0f, -1.2f, -0.02f}, 0.38f, 0.52f, 0.15f, 0.12f,
            palm);
    // Four fingers fanning out, each of three bones that bend slightly toward the palm.
    const float rootX[4] = {-0.39f, -0.13f, 0.13f, 0.39f};
    const float length[4] = {0.95f, 1.15f, 1.05f, 0.8f};
    const float spread[4] = {-0.2f, -0.06f, 0.06f, 0.22f};
    for (int f = 0; f < 4; ++f) {
        Vec3f at{rootX[f], -1.2f, -0.02f};
        float angle = spread[f], curl = 0.0f;
        const float bones[3] = {0.45f, 0.32f, 0.23f};
        float width = f == 3 ? 0.1f : 0.12f;
        for (int b = 0; b < 3; ++b) {
            curl += 0.12f;
            const float l = length[f] * bones[b];
            const Vec3f dir{std::sin(angle), -std::cos(angle) * std::cos(curl), -std::sin(curl)};
            const Vec3f next = at + dir * l;
            addBone(&hand, at, next, width, width * 0.88f, 0.1f, 0.09f, palm);
            at = next;
            width *= 0.88f;
            angle *= 1.05f;
        }
    }
    // The thumb, out to the side and forward.
    Vec3f at{-0.5f, -0.3f, -0.05f};
    const Vec3f dirs[2] = {unit(Vec3f{-0.75f, -0.6f, -0.25f}), unit(Vec3f{-0.45f, -0.85f, -0.25f})};
    const float lengths[2] = {0.5f, 0.4f};
    for (int b = 0; b < 2; ++b) {
        const Vec3f next = at + dirs[b] * lengths[b];
        addBone(&hand, at, next, 0.14f, 0.12f, 0.12f, 0.1f, palm);
        at = next;
    }
    return hand;
}

}  // namespace

void addMaskHandMeshAssets(ProducerList* list) {
    using namespace mask_hand_assets;
    const char* g = "mask and hand";
    list->push_back(model3dsAsset(g, kKnife, knifeModel));
    list->push_back(model3dsAsset(g, kGlassHand, glassModel));
    list->push_back(model3dsAsset(g, kMask, maskModel));
    AssetProducer hand;
    hand.group = g;
    hand.outputs = {treePath(kHand)};
    hand.make = [out = hand.outputs[0]](const std::filesystem::path& root, std::string* error) {
        return writeObjFile(root / out, {handObject()}, error);
    };
    list->push_back(std::move(hand));
}
