#pragma once
// Shapes the statue and heart scene's meshes are built from, beyond the generator's general
// ones: parametric surfaces (lathes about any axis, tubes along curves, deformed spheres) and
// the heart's own outline, with texture coordinates and smoothing groups; faces wind
// counter-clockwise seen from the side they face.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "resources/model3ds/model3ds_writer.h"
#include "tools/assetgen/mesh_shapes.h"

// A surface over u, v in [0, 1]: columns x rows quads, vertex (i, j) at f(i / columns,
// j / rows), texture (u·uTile, v·vTile). The faces face along ∂f/∂u × ∂f/∂v (or the other way
// with `flip`).
using SurfaceFunction = std::function<Vec3f(float u, float v)>;
void addSurface(MeshSource3ds* mesh, int columns, int rows, const SurfaceFunction& f,
                uint32_t group, bool flip = false, float uTile = 1.0f, float vTile = 1.0f);

// A surface of revolution about the axis through `base` along `axis` (unit), through the
// profile's points (radius, height along the axis) from bottom to top, faces out.
void addLatheShape(MeshSource3ds* mesh, Vec3f base, Vec3f axis,
                   const std::vector<ProfilePoint>& profile, int segments, uint32_t group);

// A round tube through the points of a polyline (Catmull-Rom smoothed), its radius at each
// point, closed with a cap at each end, faces out.
void addTubeAlong(MeshSource3ds* mesh, const std::vector<Vec3f>& points,
                  const std::vector<float>& radii, int along, int around, uint32_t group);

// An ellipsoid with radii `size` about `centre`, its surface pushed in and out by `bumps`
// (a function of the unit direction giving a factor near 1), faces out.
void addBlob(MeshSource3ds* mesh, Vec3f centre, Vec3f size, int columns, int rows, uint32_t group,
             const std::function<float(Vec3f direction)>& bumps = nullptr);

// A model of the meshes in order, all the faces of each in one group of its material (a
// material is written once however many meshes name it), every mesh held still by a key-frame
// node of its own.
struct MaterialMesh {
    MeshSource3ds mesh;
    Material3ds material;
};
ModelSource3ds stillModel(const std::vector<MaterialMesh>& parts);

// The heart's outline: the distance from the heart's centre to its surface along the unit
// direction d (y up, z toward the viewer), in heart units (about 1.1 across, 2.2 tall).
float heartRadius(Vec3f d);
// The point of the heart's surface in the scene's units: centre (0, 1.2, 0.3), 2.8 scene units
// to a heart unit, at longitude u and latitude v (both 0..1, v from the tip to the top), pushed
// out by `swell`.
Vec3f heartSurfacePoint(float u, float v, float swell);
