#pragma once
// The computations behind the mesh slots that need no GL: the material-entry table and its
// texture remap, the texture loads a mesh asks for, object filters and drawn index counts, the
// composition of an object's transform on the CPU, surface sampling tables and flat shading.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "math/matrix4d.h"
#include "resources/model3ds/model3ds.h"
#include "resources/object_transform.h"

// One counted material entry of a model: a face-material group whose material names a colour
// map. Entries are taken object by object, group by group, in file order.
struct MeshMaterialEntry {
    std::string colourMap;  // file name of the material's colour map
    std::string bumpMap;    // file name of its bump map; empty when it has none
    uint32_t crc = 0;       // crc32String of colourMap, never 0 for a counted entry
};

// The counted entries of a model. Groups whose material index is outside the material list are
// passed over.
std::vector<MeshMaterialEntry> collectMaterialEntries(const Model3ds& model);

// remap[k] = the number of the first entry whose CRC equals entry k's (so remap[k] <= k, and
// remap[k] == k for the first entry of every colour map).
std::vector<int32_t> computeMaterialRemap(const std::vector<uint32_t>& crcs);

// Names of colour maps that load a texture contain "JPG" (upper case); those that also contain
// "BLEND" take their alpha from a second image.
bool mapNameLoadsTexture(std::string_view name);
bool mapNameHasAlpha(std::string_view name);

enum class MeshTextureKind : uint8_t {
    Colour,           // RGB colour map
    ColourWithAlpha,  // colour map with its alpha from a second image
    NormalMap,        // bump map turned into a normal map
};

// One texture load a mesh slot asks for.
struct MeshTextureLoad {
    MeshTextureKind kind = MeshTextureKind::Colour;
    std::string file;       // asset path
    std::string alphaFile;  // ColourWithAlpha only
    int32_t id = 0;         // absolute texture id
};

// A slot holds this many distinct colour maps; from here on their ids would meet the slot's
// bump-map ids.
inline constexpr int32_t kMaxMeshColourMaps = 50;

// The loads for a slot's entries, in entry order: for each first entry p of a colour map whose
// name loads a texture, its colour map at meshColourMapId(slot, p) and, when it names one, its
// bump map at meshBumpMapId(slot, p). Entries numbered kMaxMeshColourMaps or more load nothing
// and are counted in *skipped (when given).
std::vector<MeshTextureLoad> planMeshTextureLoads(int32_t slot,
                                                  const std::vector<MeshMaterialEntry>& entries,
                                                  const std::vector<int32_t>& remap,
                                                  int32_t* skipped = nullptr);

// True when object passes the draw filters: onlyObject is -1 or the object, skipObject is not
// the object, and the object is not listed in excluded.
bool meshObjectPassesFilter(int32_t object, int32_t onlyObject, int32_t skipObject,
                            const std::vector<int32_t>& excluded);

// Indices drawn for an object of faceCount faces at the given share of its faces:
// truncate(faceCount * fraction * 3), kept within 0..faceCount*3 (a fraction above 1 draws every
// face once, a negative or non-finite one draws nothing).
int32_t drawnIndexCount(int32_t faceCount, float fraction);

// Everything an object's composed transform is built from, gathered from the context and the
// model at one animation time.
struct ObjectPlacement {
    bool hasPerObject = false;
    ObjectTransform perObject;  // the object's own record, when hasPerObject
    ObjectTransform transform;  // the context's objectTransform
    float nodePosition[3] = {0.0f, 0.0f, 0.0f};
    float nodeRotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // axis x, y, z, angle (radians)
    float restRotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // axis x, y, z, angle (radians)
    float nodeOffset[3] = {0.0f, 0.0f, 0.0f};
};

// Which form of the composition: the colour pass applies the texture-matrix bases and scales by
// x, y and z; the depth pre-pass and computeObjectMatrix skip the bases and scale uniformly by
// the scale's x.
enum class PlacementForm : uint8_t { ColourPass, Uniform };

ObjectPlacement gatherObjectPlacement(const Model3ds& model, int32_t object, double time,
                                      const ObjectTransform& transform,
                                      const std::vector<ObjectTransform>& perObject);

// The composed transform computed on the CPU, row-major (translation in elements 3, 7, 11), as
// the GL matrix stack composes it: each step multiplies on the right.
Matrix4d composeObjectPlacement(const ObjectPlacement& placement, PlacementForm form);

// The matrix m with its first three columns replaced by a, b and c (w = 0), row-major.
Matrix4d replaceMatrixBasis(const Matrix4d& m, const TaggedVec4& a, const TaggedVec4& b,
                            const TaggedVec4& c);

// Cumulative surface areas of a set of triangles: entry i spans [start[i], start[i + 1]].
struct SurfaceTable {
    std::vector<double> start;  // triangle count + 1 entries, start[0] = 0
    std::vector<int32_t> object;
    std::vector<int32_t> face;

    void add(int32_t objectNumber, int32_t faceNumber, double area);
    double total() const { return start.empty() ? 0.0 : start.back(); }
    int32_t size() const { return static_cast<int32_t>(object.size()); }
    // The first triangle whose interval holds r (r clamped to 0..total); -1 for an empty table.
    int32_t find(double r) const;
};

// Rebuilds an object with one vertex per face corner: corners moved by m, one face normal per
// face (normalize(normalize(c2 - c0) x normalize(c1 - c0))), texture coordinates (0, 0), zero
// tangents and binormals. False, leaving the object as it was and *error set, when the corners
// would not fit 16-bit indices.
bool flattenMeshObject(MeshObject3ds* object, const Matrix4d& m, std::string* error);
