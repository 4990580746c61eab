/*
 * Builds parametric meshes into a MeshSource3ds. Every shape is a sampled (u, v) grid appended by
 * addSurface, which writes the vertices, texture coordinates, faces and one smoothing group per
 * face. addLatheShape, addTubeAlong and addBlob differ only in the position function they pass.
 * The tube first samples a Catmull-Rom curve, carries a frame along it, and then adds two disc
 * caps. stillModel gathers meshes into a model with materials kept once per name, and heartRadius
 * finds the heart's implicit surface by marching and bisection, which heartSurfacePoint scales
 * into scene units.
 */
#include "tools/assetgen/content/statue_heart/statue_shapes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "tools/assetgen/model3ds_file.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// This is a uniform segment from p1 to p2 with p0 and p3 setting the tangents. Expanding at h = 0
// gives 2·p1·0.5 = p1, and at h = 1 the p0, p1 and p3 terms cancel, leaving p2.
Vec3f catmullRom(const Vec3f& p0, const Vec3f& p1, const Vec3f& p2, const Vec3f& p3, float h) {
    const float h2 = h * h, h3 = h2 * h;
    return (p1 * 2.0f + (p2 - p0) * h + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * h2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * h3) *
           0.5f;
}

// Two axes across a unit direction.
void acrossAxes(Vec3f direction, Vec3f* a, Vec3f* b) {
    // y is the helper unless the direction lies within about 26° of y (|y| ≥ 0.9), where their
    // cross product would be too short to normalise. Then a and b are unit vectors at right angles
    // to direction and to each other.
    const Vec3f helper =
        std::fabs(direction.y) < 0.9f ? Vec3f{0.0f, 1.0f, 0.0f} : Vec3f{1.0f, 0.0f, 0.0f};
    *a = unit(cross(direction, helper));
    *b = cross(*a, direction);
}

}  // namespace

void addSurface(MeshSource3ds* mesh, int columns, int rows, const SurfaceFunction& f,
                uint32_t group, bool flip, float uTile, float vTile) {
    // Face indices are 16-bit, so the whole mesh must stay below 65536 vertices.
    const auto base = static_cast<uint16_t>(mesh->vertices.size());
    // This writes (columns+1)·(rows+1) vertices row by row, for example 15 for 4 columns and 2
    // rows. The last column repeats u = 1, so a closed surface gets a seam with its own texture
    // coordinates.
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            const float u = float(i) / columns, v = float(j) / rows;
            mesh->vertices.push_back(f(u, v));
            mesh->texCoords.push_back(TexCoord2f{u * uTile, v * vTile});
        }
    const auto at = [&](int i, int j) { return uint16_t(base + j * (columns + 1) + i); };
    // A triangle with no area (at a pole, or the middle of a cap) is left out.
    const auto triangle = [&](uint16_t a, uint16_t b, uint16_t c) {
        const Vec3f n =
            cross(mesh->vertices[b] - mesh->vertices[a], mesh->vertices[c] - mesh->vertices[a]);
        // The squared cross product is four times the squared area; anything below 1e-14 is
        // treated as collapsed.
        if (dot(n, n) < 1e-14f) return;
        mesh->faces.push_back(Face3ds{{a, b, c}});
        mesh->smoothingGroups.push_back(group);
    };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const uint16_t a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
            // flip only reverses the winding of both triangles of each quad.
            if (flip) {
                triangle(a, d, b);
                triangle(a, c, d);
            } else {
                triangle(a, b, d);
                triangle(a, d, c);
            }
        }
}

void addLatheShape(MeshSource3ds* mesh, Vec3f base, Vec3f axis,
                   const std::vector<ProfilePoint>& profile, int segments, uint32_t group) {
    // With fewer than two profile points there would be zero rows.
    if (profile.size() < 2) return;
    Vec3f a, b;
    acrossAxes(axis, &a, &b);
    const int rows = static_cast<int>(profile.size()) - 1;
    // The flipped winding makes the faces point outward for this u direction. uTile 2 wraps the
    // texture twice around.
    addSurface(
        mesh, segments, rows,
        [&](float u, float v) {
            // v·rows is meant to be a whole row number, and rounding absorbs float error. Each
            // profile point therefore becomes exactly one ring.
            const int j = std::clamp(static_cast<int>(std::lround(v * rows)), 0, rows);
            const float angle = 2.0f * kPi * u;
            const Vec3f out = a * std::cos(angle) + b * std::sin(angle);
            return base + axis * profile[j].height + out * profile[j].radius;
        },
        group, true, 2.0f, 1.0f);
}

void addTubeAlong(MeshSource3ds* mesh, const std::vector<Vec3f>& points,
                  const std::vector<float>& radii, int along, int around, uint32_t group) {
    const int n = static_cast<int>(points.size());
    if (n < 2 || static_cast<int>(radii.size()) != n) return;
    const auto sample = [&](float s, float* radius) {
        // The index i is capped at n-2, so s = 1 lands on the last point with h = 1. For example,
        // n = 4 and s = 0.5 give x = 1.5, i = 1 and h = 0.5.
        const float x = std::clamp(s, 0.0f, 1.0f) * (n - 1);
        const int i = std::min(static_cast<int>(x), n - 2);
        const float h = x - i;
        // At the ends the outer control points repeat the end points.
        const Vec3f& p0 = points[std::max(i - 1, 0)];
        const Vec3f& p3 = points[std::min(i + 2, n - 1)];
        *radius = radii[i] + (radii[i + 1] - radii[i]) * h;
        return catmullRom(p0, points[i], points[i + 1], p3, h);
    };
    // A frame carried along the curve so the rings do not twist.
    std::vector<Vec3f> centres(along + 1), sideA(along + 1), sideB(along + 1);
    std::vector<float> radius(along + 1);
    for (int k = 0; k <= along; ++k) centres[k] = sample(float(k) / along, &radius[k]);
    Vec3f a, b;
    // This needs along ≥ 1; the first segment seeds the frame.
    acrossAxes(unit(centres[1] - centres[0]), &a, &b);
    for (int k = 0; k <= along; ++k) {
        // The tangent is a central difference, one-sided at the two ends.
        const Vec3f tangent = unit(centres[std::min(k + 1, along)] - centres[std::max(k - 1, 0)]);
        // Projecting the previous a off the new tangent carries the frame forward without spinning
        // it around the curve.
        a = unit(a - tangent * dot(a, tangent));
        b = cross(tangent, a);
        sideA[k] = a;
        sideB[k] = b;
    }
    addSurface(
        mesh, around, along,
        [&](float u, float v) {
            const int k = std::clamp(static_cast<int>(std::lround(v * along)), 0, along);
            const float angle = 2.0f * kPi * u;
            return centres[k] +
                   (sideA[k] * std::cos(angle) + sideB[k] * std::sin(angle)) * radius[k];
        },
        group, false, 1.0f, float(along) / around);
    // Caps: a fan of thin quads closing each end.
    for (int end = 0; end < 2; ++end) {
        const int k = end == 0 ? 0 : along;
        // The radius shrinks to zero at v = 1, so the triangles whose two corners both sit at the
        // centre drop out. The start cap is flipped to face backward along the tube.
        addSurface(
            mesh, around, 1,
            [&](float u, float v) {
                const float angle = 2.0f * kPi * u;
                const float r = radius[k] * (1.0f - v);
                return centres[k] + (sideA[k] * std::cos(angle) + sideB[k] * std::sin(angle)) * r;
            },
            group, end == 0, 1.0f, 0.1f);
    }
}

void addBlob(MeshSource3ds* mesh, Vec3f centre, Vec3f size, int columns, int rows, uint32_t group,
             const std::function<float(Vec3f)>& bumps) {
    addSurface(
        mesh, columns, rows,
        [&](float u, float v) {
            // Latitude 0 is the bottom, where d = (0, -1, 0).
            const float longitude = 2.0f * kPi * u, latitude = kPi * v;
            const Vec3f d{std::sin(latitude) * std::cos(longitude), -std::cos(latitude),
                          std::sin(latitude) * std::sin(longitude)};
            // With no bumps function the result is a plain ellipsoid.
            const float k = bumps ? bumps(d) : 1.0f;
            return centre + Vec3f{d.x * size.x, d.y * size.y, d.z * size.z} * k;
        },
        group, true);
}

ModelSource3ds stillModel(const std::vector<MaterialMesh>& parts) {
    ModelSource3ds model;
    for (const MaterialMesh& part : parts) {
        // Materials are matched by name, and the first one carrying a name is the one kept.
        const bool known =
            std::any_of(model.materials.begin(), model.materials.end(),
                        [&](const Material3ds& m) { return *m.name() == *part.material.name(); });
        if (!known) model.materials.push_back(part.material);
        model.meshes.push_back(part.mesh);
        assignMaterial(&model.meshes.back(), *part.material.name());
    }
    // Nodes are added only after every mesh is in place.
    addStillNodes(&model);
    return model;
}

float heartRadius(Vec3f d) {
    // The classic heart surface (x² + 9/4 z² + y² − 1)³ − x² y³ − 9/80 z² y³ = 0, y up: march
    // out from the centre to the first point outside, then halve the interval.
    const auto inside = [](Vec3f p) {
        const float a = p.x * p.x + 2.25f * p.z * p.z + p.y * p.y - 1.0f;
        const float y3 = p.y * p.y * p.y;
        // The constants are 2.25 = 9/4 and 0.1125 = 9/80.
        return a * a * a - p.x * p.x * y3 - 0.1125f * p.z * p.z * y3 < 0.0f;
    };
    // This steps out by 0.02 until a point falls outside, stopping near 2 if none does.
    float lo = 0.0f, hi = 0.02f;
    while (hi < 2.0f && inside(d * hi)) {
        lo = hi;
        hi += 0.02f;
    }
    // Twenty halvings shrink the 0.02 bracket to about 2e-8.
    for (int k = 0; k < 20; ++k) {
        const float mid = 0.5f * (lo + hi);
        if (inside(d * mid)) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return 0.5f * (lo + hi);
}

Vec3f heartSurfacePoint(float u, float v, float swell) {
    const float longitude = 2.0f * kPi * u, latitude = kPi * v;
    const Vec3f d{std::sin(latitude) * std::cos(longitude), -std::cos(latitude),
                  std::sin(latitude) * std::sin(longitude)};
    const float r = heartRadius(d) * 2.8f * swell;
    return Vec3f{0.0f, 1.2f, 0.3f} + d * r;
}
