// The heart half's meshes, all about the heart's centre (0, 1.2, 0.3), y up:
//   "Meshes/bound5.3ds": the heart's shell of rock in nine slabs that the scene lets fall one by
//     one (object 0 faces the camera of the fall; 1-3 are the top, 4-5 the rest of the middle,
//     6-8 the bottom band);
//   "Meshes/heartin2.3ds": the heart of flesh inside it (object 0) with the stumps of its
//     vessels, the widest rising to (-0.8, 6.8, 0.6) where the vessels grow on (object 1);
//   "Meshes/bouno3.3ds": rocks in a ring about the heart, in three objects;
//   "Meshes/Meshlink.3ds": one chain link, its length along x, 1.36 long;
//   "Meshes/heart.obj": the heart's outline a little outside the shell, at four times the
//     scene's scale (the program's OBJ drawing scales by a quarter).

#include <algorithm>
#include <cmath>

#include "scenes/statue_heart/statue_heart_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/statue_heart/statue_heart_content.h"
#include "tools/assetgen/content/statue_heart/statue_shapes.h"
#include "tools/assetgen/model3ds_file.h"
#include "tools/assetgen/noise.h"
#include "tools/assetgen/obj_writer.h"

namespace {

constexpr float kPi = 3.14159265358979f;
const Vec3f kCentre{0.0f, 1.2f, 0.3f};

// The rock's surface rises and falls a little, the same for the outer and inner faces.
float rockSwell(float u, float v) {
    const float a = 2.0f * kPi * u, b = kPi * v;
    return 1.0f +
           0.045f * (fbmValue3(std::cos(a) * 2.5f, std::sin(a) * 2.5f, b * 2.0f, 0xB0u, 3) - 0.5f);
}

// Adds a surface whose faces look away from `inside`, whichever way f runs.
void addSurfaceFacingAway(MeshSource3ds* m, int columns, int rows, const SurfaceFunction& f,
                          uint32_t group, Vec3f inside) {
    const Vec3f p = f(0.5f, 0.5f);
    const Vec3f du = f(0.6f, 0.5f) - f(0.4f, 0.5f);
    const Vec3f dv = f(0.5f, 0.6f) - f(0.5f, 0.4f);
    const bool flip = dot(cross(du, dv), p - inside) < 0.0f;
    addSurface(m, columns, rows, f, group, flip);
}

// One slab of the shell over longitudes [u0, u1] and latitudes [v0, v1] (fractions of the
// turn and of tip-to-top), a gap left at every edge.
MeshSource3ds shellPiece(const char* name, float u0, float u1, float v0, float v1) {
    const float gapU = 0.006f, gapV = 0.01f;
    u0 += gapU, u1 -= gapU;
    v0 = v0 <= 0.0f ? 0.0f : v0 + gapV;
    v1 = v1 >= 1.0f ? 1.0f : v1 - gapV;
    const auto at = [&](float s, float r, float swell) {
        const float u = u0 + (u1 - u0) * s, v = v0 + (v1 - v0) * r;
        return heartSurfacePoint(u, v, swell * rockSwell(u, v));
    };
    MeshSource3ds m;
    m.name = name;
    const Vec3f middle = at(0.5f, 0.5f, 0.93f);
    const int columns = std::max(4, int((u1 - u0) * 40.0f)),
              rows = std::max(3, int((v1 - v0) * 26.0f));
    // Outside, inside, and the four edges between them.
    addSurface(
        &m, columns, rows, [&](float s, float r) { return at(s, r, 1.0f); }, 1, true);
    addSurface(
        &m, columns, rows, [&](float s, float r) { return at(s, r, 0.86f); }, 2, false);
    const auto edge = [&](bool alongU, float fixed) {
        addSurfaceFacingAway(
            &m, alongU ? columns : rows, 1,
            [&](float s, float depth) {
                const float swell = 1.0f - 0.14f * depth;
                return alongU ? at(s, fixed, swell) : at(fixed, s, swell);
            },
            4, middle);
    };
    if (v0 > 0.0f) edge(true, 0.0f);
    if (v1 < 1.0f) edge(true, 1.0f);
    edge(false, 0.0f);
    edge(false, 1.0f);
    return m;
}

ModelSource3ds shellModel() {
    const Material3ds rock =
        mapMaterial("ROCK", statue_heart_assets::kStoneMapName, Vec3f{0.55f, 0.5f, 0.48f});
    const float third = 1.0f / 3.0f;
    // Object 0 faces (0.81, 0, -0.59): the middle band's sector about longitude -0.1.
    const float mid0 = -0.1f - 0.5f * third;
    std::vector<MaterialMesh> pieces = {
        {shellPiece("Front", mid0, mid0 + third, 0.36f, 0.66f), rock}};
    const char* names[8] = {"TopA", "TopB", "TopC", "MidB", "MidC", "LowA", "LowB", "LowC"};
    int n = 0;
    for (int s = 0; s < 3; ++s) {
        const float u0 = 0.25f + s * third;
        pieces.push_back({shellPiece(names[n++], u0, u0 + third, 0.66f, 1.0f), rock});
    }
    for (int s = 1; s < 3; ++s) {
        const float u0 = mid0 + s * third;
        pieces.push_back({shellPiece(names[n++], u0, u0 + third, 0.36f, 0.66f), rock});
    }
    for (int s = 0; s < 3; ++s) {
        const float u0 = 0.1f + s * third;
        pieces.push_back({shellPiece(names[n++], u0, u0 + third, 0.0f, 0.36f), rock});
    }
    return stillModel(pieces);
}

ModelSource3ds innerHeartModel() {
    MeshSource3ds flesh;
    flesh.name = "Flesh";
    addSurface(
        &flesh, 40, 28,
        [](float u, float v) {
            const float a = 2.0f * kPi * u, b = kPi * v;
            const float muscle =
                0.025f * std::sin(7.0f * a + 4.0f * b) * std::sin(b) +
                0.02f *
                    (fbmValue3(std::cos(a) * 3.0f, std::sin(a) * 3.0f, b * 3.0f, 0xF1u, 2) - 0.5f);
            return heartSurfacePoint(u, v, 0.84f * (1.0f + muscle));
        },
        1, true, 2.0f, 2.0f);

    MeshSource3ds vessels;
    vessels.name = "Vessels";
    addTubeAlong(&vessels, {{-0.55f, 3.2f, 0.45f}, {-0.65f, 4.9f, 0.52f}, {-0.8f, 6.9f, 0.6f}},
                 {0.55f, 0.5f, 0.4f}, 14, 14, 1);
    addTubeAlong(&vessels, {{0.6f, 3.1f, 0.7f}, {1.2f, 4.5f, 1.0f}, {1.9f, 5.3f, 0.8f}},
                 {0.42f, 0.36f, 0.3f}, 12, 12, 2);
    addTubeAlong(&vessels, {{-1.3f, 2.6f, -0.3f}, {-1.8f, 4.1f, -0.6f}, {-2.0f, 4.9f, -0.5f}},
                 {0.36f, 0.3f, 0.26f}, 10, 12, 4);

    return stillModel({{flesh, mapMaterial("FLESH", statue_heart_assets::kFleshMapName,
                                           Vec3f{0.7f, 0.2f, 0.18f})},
                       {vessels, mapMaterial("VESSEL", statue_heart_assets::kFleshMapName,
                                             Vec3f{0.6f, 0.25f, 0.25f})}});
}

ModelSource3ds rocksModel() {
    const Material3ds rock =
        mapMaterial("ROCK", statue_heart_assets::kStoneMapName, Vec3f{0.5f, 0.47f, 0.45f});
    std::vector<MaterialMesh> rocks;
    Rng rng(0xB0B03u);
    const char* names[3] = {"RocksA", "RocksB", "RocksC"};
    for (int o = 0; o < 3; ++o) {
        MeshSource3ds m;
        m.name = names[o];
        for (int k = 0; k < 5; ++k) {
            const float a = 2.0f * kPi * (float(o * 5 + k) + float(rng.unit())) / 15.0f;
            const float r = float(rng.range(5.2, 7.0));
            const Vec3f centre{r * std::sin(a), float(rng.range(-1.5, 4.5)), r * std::cos(a)};
            const float size = float(rng.range(0.25, 0.6));
            const uint32_t seed = uint32_t(rng.next());
            addBlob(&m, centre, {size, size * 0.8f, size * 0.9f}, 10, 7, 1u << k, [seed](Vec3f d) {
                return 0.75f + 0.5f * valueNoise3(d.x * 1.7f, d.y * 1.7f, d.z * 1.7f, seed);
            });
        }
        rocks.push_back({m, rock});
    }
    return stillModel(rocks);
}

ModelSource3ds chainLinkModel() {
    // A stadium-shaped ring in the x-y plane: straight sides 0.7 long joined by half circles of
    // radius 0.25, the bar 0.08 thick.
    const float straight = 0.35f, bend = 0.25f, bar = 0.08f;
    const float perimeter = 4.0f * straight + 2.0f * kPi * bend;
    const auto path = [&](float s, Vec3f* centre, Vec3f* outward) {
        float d = s * perimeter;
        // Counter-clockwise from the bottom side's left end.
        if (d < 2.0f * straight) {
            *centre = {-straight + d, -bend, 0.0f};
            *outward = {0.0f, -1.0f, 0.0f};
            return;
        }
        d -= 2.0f * straight;
        if (d < kPi * bend) {
            const float a = -0.5f * kPi + d / bend;
            *outward = {std::cos(a), std::sin(a), 0.0f};
            *centre = Vec3f{straight, 0.0f, 0.0f} + *outward * bend;
            return;
        }
        d -= kPi * bend;
        if (d < 2.0f * straight) {
            *centre = {straight - d, bend, 0.0f};
            *outward = {0.0f, 1.0f, 0.0f};
            return;
        }
        d -= 2.0f * straight;
        const float a = 0.5f * kPi + std::min(d / bend, kPi);
        *outward = {std::cos(a), std::sin(a), 0.0f};
        *centre = Vec3f{-straight, 0.0f, 0.0f} + *outward * bend;
    };
    MeshSource3ds link;
    link.name = "Link";
    addSurface(
        &link, 12, 5,
        [&](float u, float v) {
            Vec3f centre, outward;
            path(u >= 1.0f ? 0.0f : u, &centre, &outward);
            const float a = 2.0f * kPi * v;
            return centre + (outward * std::cos(a) + Vec3f{0.0f, 0.0f, 1.0f} * std::sin(a)) * bar;
        },
        1, false, 4.0f, 1.0f);
    return stillModel({{link, mapMaterial("IRON", statue_heart_assets::kBrassMapName,
                                          Vec3f{0.3f, 0.28f, 0.26f})}});
}

std::vector<ObjObjectSource> heartOutline() {
    ObjObjectSource heart;
    heart.name = "Heart";
    const int columns = 24, rows = 16;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            const Vec3f p = heartSurfacePoint(float(i) / columns, float(j) / rows, 1.04f) * 4.0f;
            heart.vertices.push_back({p.x, p.y, p.z});
        }
    const auto at = [&](int i, int j) { return j * (columns + 1) + i; };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const int a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
            // Counter-clockwise seen from outside; at the poles, where two corners meet, a
            // triangle.
            if (j == 0) {
                heart.faces.push_back({a, c, d, -1});
            } else if (j == rows - 1) {
                heart.faces.push_back({a, c, b, -1});
            } else {
                heart.faces.push_back({a, c, d, b});
            }
        }
    return {heart};
}

}  // namespace

void addHeartMeshAssets(ProducerList* list) {
    using namespace statue_heart_assets;
    list->push_back(statueHeartMeshProducer(kHeartShell, shellModel, 2));
    list->push_back(statueHeartMeshProducer(kInnerHeart, innerHeartModel, 1));
    list->push_back(statueHeartMeshProducer(kRocks, rocksModel, 1));
    list->push_back(statueHeartMeshProducer(kChainLink, chainLinkModel, 1));
    AssetProducer obj;
    obj.group = "statue and heart";
    obj.outputs = {treePath(kHeartObj)};
    obj.make = [out = obj.outputs[0]](const std::filesystem::path& root, std::string* error) {
        return writeObjFile(root / out, heartOutline(), error);
    };
    list->push_back(std::move(obj));
}
