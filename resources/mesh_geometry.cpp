// Mesh-slot computations without GL: material remap, texture plans, filters, transforms on the
// CPU, surface tables and flat shading.
#include "resources/mesh_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "math/crc32.h"
#include "resources/engine_context.h"

// Walks every object's material indices in order. It skips indices outside model.materials and
// materials whose colour-map name has CRC 0. Shared materials therefore yield one entry per use,
// duplicates included.
std::vector<MeshMaterialEntry> collectMaterialEntries(const Model3ds& model) {
    std::vector<MeshMaterialEntry> entries;
    for (const MeshObject3ds& object : model.objects) {
        for (int32_t index : object.materialIndices) {
            if (index < 0 || static_cast<std::size_t>(index) >= model.materials.size()) continue;
            const Material3ds& material = model.materials[index];
            const char* colour = material.textureMap()->fileName;
            const uint32_t crc = crc32String(colour);
            if (crc == 0) continue;
            entries.push_back(MeshMaterialEntry{colour, material.bumpMap()->fileName, crc});
        }
    }
    return entries;
}

// Maps each position to the first position holding the same CRC, because emplace leaves an
// existing key alone. Example: CRCs {A, B, A} give {0, 1, 0}.
std::vector<int32_t> computeMaterialRemap(const std::vector<uint32_t>& crcs) {
    std::vector<int32_t> remap(crcs.size());
    std::unordered_map<uint32_t, int32_t> first;
    for (std::size_t k = 0; k < crcs.size(); ++k) {
        const auto [it, inserted] = first.emplace(crcs[k], static_cast<int32_t>(k));
        remap[k] = it->second;
    }
    return remap;
}

// This is a case-sensitive substring test, so "WALL.JPG" matches and "wall.jpg" does not.
bool mapNameLoadsTexture(std::string_view name) {
    return name.find("JPG") != std::string_view::npos;
}

bool mapNameHasAlpha(std::string_view name) {
    return name.find("BLEND") != std::string_view::npos;
}

// Each distinct material, identified by its first position p, is planned once. Its texture ids
// come from p, so duplicates share the ids of their first occurrence.
std::vector<MeshTextureLoad> planMeshTextureLoads(int32_t slot,
                                                  const std::vector<MeshMaterialEntry>& entries,
                                                  const std::vector<int32_t>& remap,
                                                  int32_t* skipped) {
    std::vector<MeshTextureLoad> loads;
    std::vector<bool> handled(entries.size(), false);
    int32_t skippedCount = 0;
    // Only the positions both vectors hold are visited.
    const std::size_t n = std::min(entries.size(), remap.size());
    for (std::size_t k = 0; k < n; ++k) {
        const int32_t p = remap[k];
        // handled is indexed by p, not k, so later duplicates that remap to p are skipped.
        if (p < 0 || static_cast<std::size_t>(p) >= entries.size() || handled[p]) continue;
        handled[p] = true;
        const MeshMaterialEntry& entry = entries[p];
        if (!mapNameLoadsTexture(entry.colourMap)) continue;
        // Materials at or above kMaxMeshColourMaps get no load, not even for their bump map, and
        // are counted instead.
        if (p >= kMaxMeshColourMaps) {
            ++skippedCount;
            continue;
        }
        const std::string colourFile = "meshes/" + entry.colourMap;
        // A BLEND name also loads an alpha file named with "alpha" before the colour-map name.
        // Example: "WALL_BLEND.JPG" gives "meshes/alphaWALL_BLEND.JPG".
        if (mapNameHasAlpha(entry.colourMap)) {
            loads.push_back(MeshTextureLoad{MeshTextureKind::ColourWithAlpha, colourFile,
                                            "meshes/alpha" + entry.colourMap,
                                            meshColourMapId(slot, p)});
        } else {
            loads.push_back(
                MeshTextureLoad{MeshTextureKind::Colour, colourFile, "", meshColourMapId(slot, p)});
        }
        // A normal map is planned only when the colour map itself loads, and it uses the same p
        // for its id.
        if (!entry.bumpMap.empty()) {
            loads.push_back(MeshTextureLoad{MeshTextureKind::NormalMap, "meshes/" + entry.bumpMap,
                                            "", meshBumpMapId(slot, p)});
        }
    }
    if (skipped != nullptr) *skipped = skippedCount;
    return loads;
}

// An onlyObject of -1 lets any object through; otherwise only that object passes. skipObject and
// the excluded list each reject a match.
bool meshObjectPassesFilter(int32_t object, int32_t onlyObject, int32_t skipObject,
                            const std::vector<int32_t>& excluded) {
    if (onlyObject != -1 && onlyObject != object) return false;
    if (skipObject == object) return false;
    return std::find(excluded.begin(), excluded.end(), object) == excluded.end();
}

// Example: 10 faces at fraction 0.5 give 10 * 0.5 * 3 = 15 indices. The result is truncated toward
// zero and capped at three per face, so fractions above 1 draw the whole mesh. NaN, infinite or
// non-positive fractions draw nothing.
int32_t drawnIndexCount(int32_t faceCount, float fraction) {
    if (faceCount <= 0 || !std::isfinite(fraction) || fraction <= 0.0f) return 0;
    const int64_t all = int64_t{faceCount} * 3;
    // In single precision, as the face count times the fraction times three.
    const float wanted = static_cast<float>(faceCount) * fraction * 3.0f;
    if (wanted >= static_cast<float>(all)) return static_cast<int32_t>(all);
    return static_cast<int32_t>(wanted);
}

// The per-object transform is used only when object indexes perObject. The node's position,
// rotation, rest rotation and offset are sampled at time, with the rotation angle in the fourth
// slot.
ObjectPlacement gatherObjectPlacement(const Model3ds& model, int32_t object, double time,
                                      const ObjectTransform& transform,
                                      const std::vector<ObjectTransform>& perObject) {
    ObjectPlacement p;
    p.transform = transform;
    if (object >= 0 && static_cast<std::size_t>(object) < perObject.size()) {
        p.hasPerObject = true;
        p.perObject = perObject[object];
    }
    std::copy_n(model.nodePositionAt(object, time), 3, p.nodePosition);
    std::copy_n(model.nodeRotationAt(object, time), 4, p.nodeRotation);
    std::copy_n(model.nodeRestRotation(object, time), 4, p.restRotation);
    std::copy_n(model.nodeOffset(object, time), 3, p.nodeOffset);
    return p;
}

namespace {

// this = this * r, all row-major.
void multiplyRight(Matrix4d* m, const Matrix4d& r) {
    // Results go to a temporary, so m is read unchanged throughout. Because each call
    // post-multiplies, a later call acts on a point before the earlier ones.
    Matrix4d out;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += m->m[4 * i + k] * r.m[4 * k + j];
            out.m[4 * i + j] = sum;
        }
    }
    *m = out;
}

void translate(Matrix4d* m, double x, double y, double z) {
    // Translation sits in the last column (m[3], m[7], m[11]), so points are column vectors.
    Matrix4d t;
    t.setIdentity();
    t.m[3] = x;
    t.m[7] = y;
    t.m[11] = z;
    multiplyRight(m, t);
}

void scale(Matrix4d* m, double x, double y, double z) {
    Matrix4d s;
    s.setIdentity();
    s.m[0] = x;
    s.m[5] = y;
    s.m[10] = z;
    multiplyRight(m, s);
}

// A rotation by degrees about an axis, as GL builds it: the axis is normalised, and one too
// short to normalise leaves the matrix as it is.
void rotate(Matrix4d* m, double degrees, double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    // The negated comparison also rejects a NaN length.
    if (!(length > 1e-4)) return;
    x /= length;
    y /= length;
    z /= length;
    const double radians = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(radians), s = std::sin(radians), d = 1.0 - c;
    Matrix4d r;
    // Example: the axis (0, 0, 1) at 90 degrees gives c = 0 and s = 1, so the upper block maps x
    // onto y.
    r.set(x * x * d + c, x * y * d - z * s, x * z * d + y * s, 0.0,  //
          y * x * d + z * s, y * y * d + c, y * z * d - x * s, 0.0,  //
          x * z * d - y * s, y * z * d + x * s, z * z * d + c, 0.0,  //
          0.0, 0.0, 0.0, 1.0);
    multiplyRight(m, r);
}

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

}  // namespace

// Overwrites the first three columns with a, b and c as the x, y and z basis vectors and zeroes
// their bottom row. The fourth column, which holds the translation, stays.
Matrix4d replaceMatrixBasis(const Matrix4d& m, const TaggedVec4& a, const TaggedVec4& b,
                            const TaggedVec4& c) {
    Matrix4d out = m;
    const TaggedVec4* columns[3] = {&a, &b, &c};
    for (int col = 0; col < 3; ++col) {
        out.m[col] = columns[col]->x;
        out.m[4 + col] = columns[col]->y;
        out.m[8 + col] = columns[col]->z;
        out.m[12 + col] = 0.0;
    }
    return out;
}

// Because every step post-multiplies, a point meets them in reverse order. The shared scale comes
// first, then the per-object scale, node offset, rest rotation, node rotation, node position, any
// basis replacement, both rotations and both translations. At each stage the per-object step lies
// outside the shared one.
Matrix4d composeObjectPlacement(const ObjectPlacement& p, PlacementForm form) {
    Matrix4d m;
    m.setIdentity();
    const ObjectTransform& t = p.transform;
    if (p.hasPerObject)
        translate(&m, p.perObject.position.x, p.perObject.position.y, p.perObject.position.z);
    translate(&m, t.position.x, t.position.y, t.position.z);
    if (p.hasPerObject)
        rotate(&m, p.perObject.angle, p.perObject.axis.x, p.perObject.axis.y, p.perObject.axis.z);
    rotate(&m, t.angle, t.axis.x, t.axis.y, t.axis.z);
    if (form == PlacementForm::ColourPass) {
        if (p.hasPerObject && p.perObject.flag != 0)
            m = replaceMatrixBasis(m, p.perObject.firstAxis, p.perObject.secondAxis,
                                   p.perObject.thirdAxis);
        // The shared transform passes thirdAxis as the y column and secondAxis as the z column,
        // while the per-object transform keeps its axes in order.
        if (t.flag != 0) m = replaceMatrixBasis(m, t.firstAxis, t.thirdAxis, t.secondAxis);
    }
    translate(&m, p.nodePosition[0], p.nodePosition[1], p.nodePosition[2]);
    // Node rotations store their angle in radians in the fourth slot, while rotate takes degrees.
    rotate(&m, double{p.nodeRotation[3]} * kDegreesPerRadian, p.nodeRotation[0], p.nodeRotation[1],
           p.nodeRotation[2]);
    rotate(&m, double{p.restRotation[3]} * kDegreesPerRadian, p.restRotation[0], p.restRotation[1],
           p.restRotation[2]);
    translate(&m, p.nodeOffset[0], p.nodeOffset[1], p.nodeOffset[2]);
    if (p.hasPerObject) scale(&m, p.perObject.scale.x, p.perObject.scale.y, p.perObject.scale.z);
    if (form == PlacementForm::ColourPass) {
        scale(&m, t.scale.x, t.scale.y, t.scale.z);
    } else {
        // Forms other than the colour pass scale uniformly by scale.x.
        scale(&m, t.scale.x, t.scale.x, t.scale.x);
    }
    return m;
}

void SurfaceTable::add(int32_t objectNumber, int32_t faceNumber, double area) {
    // start keeps running sums after a leading 0, so face i covers start[i] to start[i + 1].
    // Example: areas 2 and 3 give start {0, 2, 5}.
    if (start.empty()) start.push_back(0.0);
    start.push_back(start.back() + area);
    object.push_back(objectNumber);
    face.push_back(faceNumber);
}

int32_t SurfaceTable::find(double r) const {
    if (object.empty()) return -1;
    // r is clamped to between 0 and total(), and a NaN becomes 0. With start {0, 2, 5}, r = 0 or 2
    // finds the end 2 at offset 0, so face 0; r = 3 finds 5, so face 1.
    if (!(r > 0.0)) r = 0.0;
    r = std::min(r, total());
    // The first interval whose end is at least r; its start is then at most r.
    const auto end = std::lower_bound(start.begin() + 1, start.end(), r);
    // If r passes every end, the last face is returned.
    if (end == start.end()) return size() - 1;
    return static_cast<int32_t>(end - (start.begin() + 1));
}

// Gives each face its own three transformed vertices sharing one face normal. The 16-bit indices
// limit this to 65536 corners: 21846 faces need 65538 and fail with the object unchanged.
bool flattenMeshObject(MeshObject3ds* object, const Matrix4d& m, std::string* error) {
    const std::size_t faceCount = object->faces.size();
    if (faceCount * 3 > 65536) {
        if (error != nullptr) {
            *error = "object \"" + *object->name() + "\" has " + std::to_string(faceCount) +
                     " faces; flat shading needs " + std::to_string(faceCount * 3) +
                     " vertices, more than 16-bit indices address (65536)";
        }
        return false;
    }
    const std::size_t vertexCount = object->vertices.size();
    std::vector<Vec3f> vertices(faceCount * 3);
    std::vector<Vec3f> normals(faceCount * 3);
    std::vector<Face3ds> faces(faceCount);
    for (std::size_t j = 0; j < faceCount; ++j) {
        TaggedVec4 corner[3];
        for (int k = 0; k < 3; ++k) {
            const uint16_t index = object->faces[j].index[k];
            // An index past the vertex list reads as the zero vector.
            const Vec3f v = index < vertexCount ? object->vertices[index] : Vec3f{};
            const TaggedVec4 point = makeVec(v.x, v.y, v.z);
            transformPoint(&m, &point, &corner[k]);
            vertices[3 * j + k] = Vec3f{corner[k].x, corner[k].y, corner[k].z};
            faces[j].index[k] = static_cast<uint16_t>(3 * j + k);
        }
        // The normal is e2 cross e1, so which side it points to follows the corner order.
        // Normalising the edges first changes only its length, which the last normalize removes.
        TaggedVec4 e2 = corner[2] - corner[0];
        TaggedVec4 e1 = corner[1] - corner[0];
        e2.normalize();
        e1.normalize();
        TaggedVec4 n = e2.cross(e1);
        n.normalize();
        for (int k = 0; k < 3; ++k) normals[3 * j + k] = Vec3f{n.x, n.y, n.z};
    }
    // The object is replaced only after every face is built. Texture coordinates, tangents and
    // binormals are then reset to zeros at the new corner count.
    object->vertices = std::move(vertices);
    object->normals = std::move(normals);
    object->faces = std::move(faces);
    const std::size_t count = faceCount * 3;
    object->texCoords.assign(count, TexCoord2f{});
    object->texCoords2.assign(count, TexCoord2f{});
    object->tangents.assign(count, Vec3f{});
    object->binormals.assign(count, Vec3f{});
    // The face records follow the new corners so the object stays consistent.
    for (std::size_t j = 0; j < object->faceRecords.size() && j < faceCount; ++j)
        std::copy_n(object->faces[j].index, 3, object->faceRecords[j].index);
    return true;
}
