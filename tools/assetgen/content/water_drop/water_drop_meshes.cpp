// The water drop scene's meshes: a hand reaching up with the drop it holds, and a small hand
// cart. The scene draws both as water, so they are made of smooth rounded pieces (capsules,
// ellipsoids, a drop turned on the lathe) whose outlines read through the glass.

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "scenes/water_drop/water_drop_assets.h"
#include "tools/assetgen/content/water_drop/water_drop_content.h"
#include "tools/assetgen/mesh_shapes.h"
#include "tools/assetgen/model3ds_file.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Runs `place` over the vertices appended to the mesh since `first`.
void placeVertices(MeshSource3ds* mesh, size_t first, const std::function<Vec3f(Vec3f)>& place) {
    for (size_t i = first; i < mesh->vertices.size(); ++i)
        mesh->vertices[i] = place(mesh->vertices[i]);
}

// The lathe's profile of a sphere of radius 1 (poles included), bottom to top.
std::vector<ProfilePoint> sphereProfile(int rings) {
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        const float a = -0.5f * kPi + kPi * float(r) / rings;
        profile.push_back({r == 0 || r == rings ? 0.0f : std::cos(a), std::sin(a)});
    }
    return profile;
}

// A capsule of `radius` from a to b: a cylinder with round ends.
void addCapsule(MeshSource3ds* mesh, Vec3f a, Vec3f b, float radius, uint32_t group) {
    const float len = length(b - a);
    const int caps = 4;
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= caps; ++r) {  // the round end at a
        const float t = -0.5f * kPi + 0.5f * kPi * float(r) / caps;
        profile.push_back({r == 0 ? 0.0f : radius * std::cos(t), radius * std::sin(t)});
    }
    for (int r = 0; r <= caps; ++r) {  // the round end at b
        const float t = 0.5f * kPi * float(r) / caps;
        profile.push_back({r == caps ? 0.0f : radius * std::cos(t), len + radius * std::sin(t)});
    }
    const size_t first = mesh->vertices.size();
    addLathe(mesh, profile, Vec3f{0.0f, 0.0f, 0.0f}, 12, group);
    // The lathe's z axis turned onto a→b by a right-handed frame (u, w, axis).
    const Vec3f axis = unit(b - a);
    const Vec3f helper =
        std::fabs(axis.z) < 0.9f ? Vec3f{0.0f, 0.0f, 1.0f} : Vec3f{1.0f, 0.0f, 0.0f};
    const Vec3f u = unit(cross(axis, helper));
    const Vec3f w = cross(axis, u);
    placeVertices(mesh, first, [&](Vec3f p) { return a + u * p.x + w * p.y + axis * p.z; });
}

// An ellipsoid round `centre` with the three radii.
void addEllipsoid(MeshSource3ds* mesh, Vec3f centre, Vec3f radii, uint32_t group) {
    const size_t first = mesh->vertices.size();
    addLathe(mesh, sphereProfile(10), Vec3f{0.0f, 0.0f, 0.0f}, 16, group);
    placeVertices(mesh, first, [&](Vec3f p) {
        return Vec3f{centre.x + p.x * radii.x, centre.y + p.y * radii.y, centre.z + p.z * radii.z};
    });
}

// A finger from its knuckle: two bones, the outer one bent toward the palm (−y).
void addFinger(MeshSource3ds* mesh, Vec3f knuckle, Vec3f direction, float first, float second,
               float radius) {
    const Vec3f d = unit(direction);
    const Vec3f joint = knuckle + d * first;
    const Vec3f bent = unit(d + Vec3f{0.0f, -0.35f, 0.0f});
    addCapsule(mesh, knuckle, joint, radius, 1);
    addCapsule(mesh, joint, joint + bent * second, radius * 0.9f, 1);
}

MeshSource3ds handObject() {
    MeshSource3ds m;
    m.name = "Hand";
    addEllipsoid(&m, Vec3f{0.0f, 0.0f, 0.95f}, Vec3f{0.82f, 0.3f, 0.95f}, 1);
    addCapsule(&m, Vec3f{0.0f, 0.05f, -0.55f}, Vec3f{0.0f, 0.0f, 0.35f}, 0.5f, 1);
    addFinger(&m, {-0.6f, 0.0f, 1.65f}, {-0.3f, 0.0f, 1.0f}, 0.72f, 0.62f, 0.16f);
    addFinger(&m, {-0.2f, 0.0f, 1.8f}, {-0.08f, 0.0f, 1.0f}, 0.86f, 0.72f, 0.17f);
    addFinger(&m, {0.2f, 0.0f, 1.78f}, {0.1f, 0.0f, 1.0f}, 0.8f, 0.68f, 0.165f);
    addFinger(&m, {0.58f, 0.0f, 1.6f}, {0.32f, 0.0f, 1.0f}, 0.62f, 0.52f, 0.14f);
    addFinger(&m, {-0.66f, -0.12f, 0.55f}, {-0.85f, -0.35f, 0.6f}, 0.62f, 0.55f, 0.19f);
    assignMaterial(&m, "SKIN");
    return m;
}

// The sleeve's cuff round the wrist, closed at both ends.
MeshSource3ds cuffObject() {
    MeshSource3ds m;
    m.name = "Cuff";
    const std::vector<ProfilePoint> profile = {{0.0f, -1.2f},  {0.74f, -1.2f}, {0.8f, -1.05f},
                                               {0.78f, -0.5f}, {0.84f, -0.3f}, {0.76f, -0.05f},
                                               {0.58f, 0.02f}, {0.0f, 0.02f}};
    addLathe(&m, profile, Vec3f{0.0f, 0.03f, 0.0f}, 20, 1);
    assignMaterial(&m, "CLOTH");
    return m;
}

// The drop held over the palm: round below, drawn to a point above.
MeshSource3ds dropObject() {
    MeshSource3ds m;
    m.name = "Drop";
    std::vector<ProfilePoint> profile;
    const int rings = 16;
    for (int r = 0; r <= rings; ++r) {
        const float a = kPi * (1.0f - float(r) / rings);  // from the bottom (π) to the tip (0)
        const float radius =
            0.55f * std::sin(a) * std::pow(std::max(0.0f, std::sin(0.5f * a)), 1.2f);
        profile.push_back({r == 0 || r == rings ? 0.0f : radius, 0.75f * std::cos(a)});
    }
    addLathe(&m, profile, Vec3f{0.0f, -0.75f, 1.35f}, 20, 1);
    assignMaterial(&m, "DROP");
    return m;
}

MeshSource3ds trayObject() {
    MeshSource3ds m;
    m.name = "Tray";
    // An open box: the top is left out.
    addBox(&m, Vec3f{-1.2f, -0.7f, 0.3f}, Vec3f{1.2f, 0.7f, 0.95f}, 0.8f, 1, false, 1u << 5);
    assignMaterial(&m, "WOOD");
    return m;
}

MeshSource3ds wheelsObject() {
    MeshSource3ds m;
    m.name = "Wheels";
    const std::vector<ProfilePoint> rim = {
        {0.0f, -0.07f}, {0.42f, -0.07f}, {0.46f, 0.0f}, {0.42f, 0.07f}, {0.0f, 0.07f}};
    for (float side : {-0.86f, 0.86f}) {
        const size_t first = m.vertices.size();
        addLathe(&m, rim, Vec3f{0.0f, 0.0f, 0.0f}, 18, 1);
        // The lathe's axis (z) turned onto y: (x, y, z) → (x, −z, y) keeps the faces outward.
        placeVertices(&m, first, [side](Vec3f p) { return Vec3f{p.x, side - p.z, 0.45f + p.y}; });
    }
    addCapsule(&m, Vec3f{0.0f, -0.8f, 0.45f}, Vec3f{0.0f, 0.8f, 0.45f}, 0.06f, 2);
    assignMaterial(&m, "IRON");
    return m;
}

MeshSource3ds shaftsObject() {
    MeshSource3ds m;
    m.name = "Shafts";
    for (float side : {-0.55f, 0.55f}) {
        addCapsule(&m, Vec3f{1.0f, side, 0.8f}, Vec3f{2.3f, side * 1.1f, 0.95f}, 0.06f, 1);
        addCapsule(&m, Vec3f{-1.05f, side, 0.35f}, Vec3f{-1.1f, side, -0.1f}, 0.06f, 1);
    }
    assignMaterial(&m, "WOOD");
    return m;
}

}  // namespace

ModelSource3ds handModel() {
    ModelSource3ds model;
    model.materials.push_back(
        mapMaterial("SKIN", water_drop_assets::kSkinMapName, Vec3f{0.8f, 0.62f, 0.52f}));
    model.materials.push_back(mapMaterial("CLOTH", "CUFFCLOTH.JPG", Vec3f{0.3f, 0.32f, 0.4f}));
    model.materials.push_back(mapMaterial("DROP", "DROPGLASS.JPG", Vec3f{0.7f, 0.85f, 0.95f}));
    model.meshes.push_back(handObject());
    model.meshes.push_back(cuffObject());
    model.meshes.push_back(dropObject());
    addStillNodes(&model);
    return model;
}

ModelSource3ds cartModel() {
    ModelSource3ds model;
    model.materials.push_back(mapMaterial("WOOD", "CARTWOOD.JPG", Vec3f{0.55f, 0.38f, 0.22f}));
    model.materials.push_back(mapMaterial("IRON", "CARTIRON.JPG", Vec3f{0.25f, 0.25f, 0.28f}));
    model.meshes.push_back(trayObject());
    model.meshes.push_back(wheelsObject());
    model.meshes.push_back(shaftsObject());
    addStillNodes(&model);
    return model;
}
