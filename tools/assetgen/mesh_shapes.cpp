/*
 * Appends geometry to a MeshSource3ds through its parallel arrays. addVertex keeps positions and
 * texture coordinates in step, and addFace keeps faces and smoothing groups in step. Each grid,
 * lathe and tube records the current vertex count as its base before adding vertices, so its faces
 * index only what it just added. sortFaces permutes faces and their groups together.
 * assignMaterial then lists face indices, so sorting must come first or the material group would
 * point at moved faces.
 */
#include "tools/assetgen/mesh_shapes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Position and texture coordinate are pushed together, so texCoords[i] belongs to vertices[i]. The
// returned index is the new vertex's position, narrowed to 16 bits.
uint16_t addVertex(MeshSource3ds* mesh, Vec3f p, TexCoord2f uv) {
    mesh->vertices.push_back(p);
    mesh->texCoords.push_back(uv);
    return uint16_t(mesh->vertices.size() - 1);
}

// One smoothing group is pushed per face, keeping smoothingGroups the same length as faces.
void addFace(MeshSource3ds* mesh, uint16_t a, uint16_t b, uint16_t c, uint32_t group) {
    mesh->faces.push_back(Face3ds{{a, b, c}});
    mesh->smoothingGroups.push_back(group);
}

}  // namespace

void addQuad(MeshSource3ds* mesh, Vec3f a, Vec3f b, Vec3f c, Vec3f d, float tile, uint32_t group) {
    // The texture extent is edge length divided by tile. For example, an a→b edge of length 4 with
    // tile 2 runs u from 0 to 2.
    const float su = length(b - a) / tile, sv = length(d - a) / tile;
    const uint16_t ia = addVertex(mesh, a, {0.0f, 0.0f});
    const uint16_t ib = addVertex(mesh, b, {su, 0.0f});
    const uint16_t ic = addVertex(mesh, c, {su, sv});
    const uint16_t id = addVertex(mesh, d, {0.0f, sv});
    // The split (a, b, c) and (a, c, d) keeps the quad's counter-clockwise order in both
    // triangles.
    addFace(mesh, ia, ib, ic, group);
    addFace(mesh, ia, ic, id, group);
}

void addGridQuad(MeshSource3ds* mesh, Vec3f a, Vec3f b, Vec3f c, Vec3f d, int columns, int rows,
                 float tile, uint32_t group) {
    // This is a bilinear blend: points along a→b and d→c at u, then between them at v. It also
    // fits non-parallel quads.
    const auto at = [&](float u, float v) {
        const Vec3f bottom = a + (b - a) * u;
        const Vec3f top = d + (c - d) * u;
        return bottom + (top - bottom) * v;
    };
    const float su = length(b - a) / tile, sv = length(d - a) / tile;
    const auto base = uint16_t(mesh->vertices.size());
    // This lays out (columns + 1) × (rows + 1) vertices row by row, sharing them between
    // neighbouring cells.
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            const float u = float(i) / columns, v = float(j) / rows;
            addVertex(mesh, at(u, v), {u * su, v * sv});
        }
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // p is a cell's corner on row j and q the same corner one row on. For example, with
            // columns 2 the stride is 3, so cell (1, 0) has p = base + 1 and q = base + 4.
            const auto p = uint16_t(base + j * (columns + 1) + i);
            const auto q = uint16_t(p + columns + 1);
            addFace(mesh, p, uint16_t(p + 1), uint16_t(q + 1), group);
            addFace(mesh, p, uint16_t(q + 1), q, group);
        }
}

void addBox(MeshSource3ds* mesh, Vec3f lo, Vec3f hi, float tile, uint32_t group, bool inward,
            unsigned skip) {
    // Corner i has hi.x when i is 1, 2, 5 or 6, hi.y when it is 2, 3, 6 or 7, and hi.z when it is
    // 4 to 7.
    const Vec3f c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z},
                        {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                        {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    // Each side counter-clockwise seen from outside: −x, +x, −y, +y, −z, +z.
    const int sides[6][4] = {{0, 4, 7, 3}, {1, 2, 6, 5}, {0, 1, 5, 4},
                             {3, 7, 6, 2}, {0, 3, 2, 1}, {4, 5, 6, 7}};
    for (int s = 0; s < 6; ++s) {
        // Bit s of skip drops side s, but the side's smoothing bit is still counted from s. For
        // example, group 1 gives sides groups 1, 2, 4, 8, 16 and 32, whatever is skipped.
        if ((skip >> s) & 1u) continue;
        int k[4] = {sides[s][0], sides[s][1], sides[s][2], sides[s][3]};
        // Swapping the second and fourth corners reverses the winding, so the face points into the
        // box. It also swaps which edge carries u.
        if (inward) std::swap(k[1], k[3]);
        addQuad(mesh, c[k[0]], c[k[1]], c[k[2]], c[k[3]], tile, group << s);
    }
}

void addLathe(MeshSource3ds* mesh, const std::vector<ProfilePoint>& profile, Vec3f centre,
              int segments, uint32_t group, bool inward) {
    // With fewer than two profile points or fewer than three segments, nothing is added.
    if (profile.size() < 2 || segments < 3) return;
    const auto base = uint16_t(mesh->vertices.size());
    const int rings = int(profile.size());
    float along = 0.0f;
    for (int r = 0; r < rings; ++r) {
        if (r > 0) {
            // v follows the profile's running length, so texture spacing stays even on steep and
            // shallow parts alike.
            along += std::hypot(profile[r].radius - profile[r - 1].radius,
                                profile[r].height - profile[r - 1].height);
        }
        // Each ring has segments + 1 vertices. The last one repeats the first position with u = 4
        // instead of 0, so the texture wraps four times without running back across the seam.
        for (int s = 0; s <= segments; ++s) {
            const float a = kTwoPi * float(s) / segments;
            const Vec3f p{centre.x + profile[r].radius * std::cos(a),
                          centre.y + profile[r].radius * std::sin(a), centre.z + profile[r].height};
            addVertex(mesh, p, {float(s) / segments * 4.0f, along * 0.5f});
        }
    }
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const auto p = uint16_t(base + r * (segments + 1) + s);
            const auto q = uint16_t(p + segments + 1);
            // Rings run counter-clockwise seen from above, so (p, p+1, q+1) faces out. A ring of
            // radius 0 (a pole) leaves out the face that would collapse onto it.
            const bool lowerRing = profile[r].radius > 0.0f;
            const bool upperRing = profile[r + 1].radius > 0.0f;
            if (inward) {
                if (lowerRing) addFace(mesh, p, uint16_t(q + 1), uint16_t(p + 1), group);
                if (upperRing) addFace(mesh, p, q, uint16_t(q + 1), group);
            } else {
                if (lowerRing) addFace(mesh, p, uint16_t(p + 1), uint16_t(q + 1), group);
                if (upperRing) addFace(mesh, p, uint16_t(q + 1), q, group);
            }
        }
}

void addTube(MeshSource3ds* mesh, Vec3f from, Vec3f to, float radius, int segments,
             uint32_t group) {
    // The helper is any direction not nearly parallel to the axis: +z unless the axis is mostly
    // vertical, then +x. The cross products then give two unit vectors perpendicular to the axis
    // and to each other.
    const Vec3f axis = unit(to - from);
    const Vec3f helper =
        std::fabs(axis.z) < 0.9f ? Vec3f{0.0f, 0.0f, 1.0f} : Vec3f{1.0f, 0.0f, 0.0f};
    const Vec3f u = unit(cross(axis, helper));
    const Vec3f w = cross(axis, u);
    const float len = length(to - from);
    const auto base = uint16_t(mesh->vertices.size());
    for (int end = 0; end < 2; ++end)
        for (int s = 0; s <= segments; ++s) {
            const float a = kTwoPi * float(s) / segments;
            const Vec3f ring = u * std::cos(a) + w * std::sin(a);
            // u goes once round from 0 to 1. v is 0 at `from` and the tube's length at `to`, one
            // texture unit per scene unit.
            addVertex(mesh, (end == 0 ? from : to) + ring * radius,
                      {float(s) / segments, end == 0 ? 0.0f : len});
        }
    for (int s = 0; s < segments; ++s) {
        const auto p = uint16_t(base + s), q = uint16_t(base + segments + 1 + s);
        addFace(mesh, p, uint16_t(p + 1), uint16_t(q + 1), group);
        addFace(mesh, p, uint16_t(q + 1), q, group);
    }
}

// Each call adds another group covering all current faces 0 … n − 1. It does not replace earlier
// groups.
void assignMaterial(MeshSource3ds* mesh, const std::string& material) {
    FaceGroupSource3ds g{material, {}};
    g.faces.resize(mesh->faces.size());
    std::iota(g.faces.begin(), g.faces.end(), uint16_t{0});
    mesh->materialGroups.push_back(std::move(g));
}

void sortFaces(MeshSource3ds* mesh, const std::function<float(Vec3f centre)>& key) {
    const size_t n = mesh->faces.size();
    std::vector<float> keys(n);
    // Each face's key is computed once, from the average of its three vertices. Vertices
    // themselves are never moved.
    for (size_t f = 0; f < n; ++f) {
        const Face3ds& face = mesh->faces[f];
        const Vec3f a = mesh->vertices[face.index[0]], b = mesh->vertices[face.index[1]],
                    c = mesh->vertices[face.index[2]];
        keys[f] = key((a + b + c) * (1.0f / 3.0f));
    }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<Face3ds> faces(n);
    // Smoothing groups are permuted only when the mesh has them. An empty list stays empty;
    // otherwise it must hold one entry per face.
    std::vector<uint32_t> groups(mesh->smoothingGroups.empty() ? 0 : n);
    for (size_t i = 0; i < n; ++i) {
        faces[i] = mesh->faces[order[i]];
        if (!groups.empty()) groups[i] = mesh->smoothingGroups[order[i]];
    }
    mesh->faces = std::move(faces);
    mesh->smoothingGroups = std::move(groups);
}
