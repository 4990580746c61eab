#pragma once
// Building blocks for the generator's 3DS meshes: quads, boxes, lathes and tubes appended to a
// mesh with texture coordinates and smoothing groups, and the face order a mesh is drawn in.
// Faces wind counter-clockwise seen from the side they face (the side a culled draw shows).

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "resources/model3ds/model3ds_writer.h"

// Arithmetic on the writer's vertices.
inline Vec3f operator+(Vec3f a, Vec3f b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3f operator-(Vec3f a, Vec3f b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3f operator*(Vec3f a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline float dot(Vec3f a, Vec3f b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float length(Vec3f a) {
    return std::sqrt(dot(a, a));
}
inline Vec3f cross(Vec3f a, Vec3f b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// a at unit length; a zero vector stays as it is.
inline Vec3f unit(Vec3f a) {
    const float l = length(a);
    return l > 0.0f ? a * (1.0f / l) : a;
}

struct ProfilePoint {
    float radius = 0.0f;
    float height = 0.0f;
};

// A quad a, b, c, d (counter-clockwise seen from its front) with four vertices of its own and
// texture coordinates from its own axes: u along a→b, v along a→d, one unit of texture per
// `tile` scene units. Its two faces get smoothing group `group`.
void addQuad(MeshSource3ds* mesh, Vec3f a, Vec3f b, Vec3f c, Vec3f d, float tile, uint32_t group);

// A grid of (columns × rows) quads spanning a→b→c→d, for surfaces that should build up or
// light finely; same conventions as addQuad.
void addGridQuad(MeshSource3ds* mesh, Vec3f a, Vec3f b, Vec3f c, Vec3f d, int columns, int rows,
                 float tile, uint32_t group);

// The box [lo, hi]; faces facing out (or in, for a room seen from inside), each side its own
// smoothing group (group, group << 1, ...). Sides left out: bits of `skip` in the order
// −x, +x, −y, +y, −z, +z.
void addBox(MeshSource3ds* mesh, Vec3f lo, Vec3f hi, float tile, uint32_t group,
            bool inward = false, unsigned skip = 0);

// A surface of revolution about the vertical axis through `centre`: the profile's points from
// bottom to top (radius, height above centre.z), `segments` around, one smoothing group;
// facing out (or in). Texture: u around, v along the profile.
void addLathe(MeshSource3ds* mesh, const std::vector<ProfilePoint>& profile, Vec3f centre,
              int segments, uint32_t group, bool inward = false);

// A round tube from `from` to `to` (open ends), facing out, one smoothing group.
void addTube(MeshSource3ds* mesh, Vec3f from, Vec3f to, float radius, int segments, uint32_t group);

// Puts every face of the mesh into one face-material group of `material`.
void assignMaterial(MeshSource3ds* mesh, const std::string& material);

// Reorders the faces (with their smoothing groups) by ascending key of each face's centre;
// faces with equal keys keep their order. Call before assignMaterial.
void sortFaces(MeshSource3ds* mesh, const std::function<float(Vec3f centre)>& key);
