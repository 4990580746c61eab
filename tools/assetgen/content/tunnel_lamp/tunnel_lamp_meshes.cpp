// The tunnel and lamp scene's meshes.
//
// "meshes/tunnel2.3ds": the rooms the camera flies through, in world units, faces turned inward
// (culled, they vanish once the camera is outside). The camera track (camera_track.h) starts in a
// hall whose back wall is the plane y = 0 (the hand is drawn on it, the first tubes crawl along
// it at y = 0.5); it rises along +z, runs along the wall toward -x, enters a shaft through the
// wall at x = 0 running along -y, and turns at y = -11.5 into a corridor along -x that opens at
// x = -13 onto the space with the dishes and the first wall. Ribs cross the shaft and the corridor.
//
// "meshes/lamp.3ds": a hanging lamp, its mount at the origin and its bulb 9.24 below it (along
// -z), 0.2 along x, where the scene swings its glow: 0 the glass bulb, 1 the shade, 2 the
// filament, 3 the cap and the cord. One material entry per object, in object order.
//
// "meshes/sat.3ds": a dish 1 unit across opening toward +x on a mast along +y: 0 the dish,
// 1 the feed and the mast.

#include <algorithm>
#include <cmath>
#include <string>

#include "scenes/tunnel_lamp/tunnel_lamp_assets.h"
#include "tools/assetgen/content/tunnel_lamp/tunnel_lamp_content.h"
#include "tools/assetgen/draw.h"
#include "tools/assetgen/mesh_shapes.h"
#include "tools/assetgen/model3ds_file.h"
#include "tools/assetgen/noise.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTile = 4.0f;  // scene units per repeat of the wall's map

std::string mapName(const char* path) {
    return std::string(path).substr(std::string("meshes/").size());
}

// A rectangle at `origin` spanned by u and v, facing `facing`, as a grid of cells about a unit
// across (the tunnel's lighting is worked out per vertex).
void addPanel(MeshSource3ds* mesh, Vec3f origin, Vec3f u, Vec3f v, Vec3f facing, uint32_t group) {
    const auto cells = [](Vec3f a) {
        return std::max(1, int(std::ceil(std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z))));
    };
    const int columns = cells(u), rows = cells(v);
    if (dot(cross(u, v), facing) > 0.0f) {
        addGridQuad(mesh, origin, origin + u, origin + u + v, origin + v, columns, rows, kTile,
                    group);
    } else {
        addGridQuad(mesh, origin, origin + v, origin + u + v, origin + u, rows, columns, kTile,
                    group);
    }
}

// The inside of the box [lo, hi] as panels facing in, each side its own smoothing group. Sides
// left out: bits of `skip` in the order -x, +x, -y, +y, -z, +z.
void addRoom(MeshSource3ds* mesh, Vec3f lo, Vec3f hi, unsigned skip) {
    const Vec3f size{hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    const Vec3f alongX{size.x, 0.0f, 0.0f}, alongY{0.0f, size.y, 0.0f}, alongZ{0.0f, 0.0f, size.z};
    struct Side {
        Vec3f origin, u, v, facing;
    };
    const Side sides[6] = {
        {lo, alongY, alongZ, {1.0f, 0.0f, 0.0f}},
        {{hi.x, lo.y, lo.z}, alongY, alongZ, {-1.0f, 0.0f, 0.0f}},
        {lo, alongX, alongZ, {0.0f, 1.0f, 0.0f}},
        {{lo.x, hi.y, lo.z}, alongX, alongZ, {0.0f, -1.0f, 0.0f}},
        {lo, alongX, alongY, {0.0f, 0.0f, 1.0f}},
        {{lo.x, lo.y, hi.z}, alongX, alongY, {0.0f, 0.0f, -1.0f}},
    };
    for (int s = 0; s < 6; ++s)
        if (((skip >> s) & 1u) == 0)
            addPanel(mesh, sides[s].origin, sides[s].u, sides[s].v, sides[s].facing, 1u << s);
}

// The hall, the shaft and the corridor. Bits of skip: -x, +x, -y, +y, -z, +z.
MeshSource3ds tunnelObject() {
    MeshSource3ds m;
    m.name = "Tunnel";
    // The hall: everything but its back wall, which has the shaft's mouth in it.
    addRoom(&m, {-7.0f, 0.0f, -8.0f}, {17.0f, 10.0f, 5.5f}, 1u << 2);
    const Vec3f intoHall{0.0f, 1.0f, 0.0f};
    addPanel(&m, {-7.0f, 0.0f, -8.0f}, {24.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 3.5f}, intoHall, 4);
    addPanel(&m, {-7.0f, 0.0f, 2.5f}, {24.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 3.0f}, intoHall, 4);
    addPanel(&m, {-7.0f, 0.0f, -4.5f}, {3.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 7.0f}, intoHall, 4);
    addPanel(&m, {3.5f, 0.0f, -4.5f}, {13.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 7.0f}, intoHall, 4);
    // The shaft, open to the hall and, low on its -x side, to the corridor.
    addRoom(&m, {-3.5f, -14.5f, -4.5f}, {3.5f, 0.0f, 2.5f}, (1u << 3) | (1u << 0));
    addPanel(&m, {-3.5f, -8.5f, -4.5f}, {0.0f, 8.5f, 0.0f}, {0.0f, 0.0f, 7.0f}, {1.0f, 0.0f, 0.0f},
             1);
    // The corridor, open at both ends.
    addRoom(&m, {-13.0f, -14.5f, -4.5f}, {-3.5f, -8.5f, 2.5f}, (1u << 0) | (1u << 1));
    // Ribs: square frames around the shaft and the corridor, a little in from their walls.
    const float rib = 0.22f;
    for (float y = -1.5f; y > -8.0f; y -= 1.75f) {
        addBox(&m, {-3.5f, y - rib, -4.5f}, {-3.2f, y, 2.5f}, 1.0f, 1);
        addBox(&m, {3.2f, y - rib, -4.5f}, {3.5f, y, 2.5f}, 1.0f, 1);
        addBox(&m, {-3.2f, y - rib, -4.5f}, {3.2f, y, -4.2f}, 1.0f, 1);
        addBox(&m, {-3.2f, y - rib, 2.2f}, {3.2f, y, 2.5f}, 1.0f, 1);
    }
    for (float x = -5.0f; x > -12.8f; x -= 1.75f) {
        addBox(&m, {x - rib, -14.5f, -4.5f}, {x, -14.2f, 2.5f}, 1.0f, 1);
        addBox(&m, {x - rib, -8.8f, -4.5f}, {x, -8.5f, 2.5f}, 1.0f, 1);
        addBox(&m, {x - rib, -14.2f, -4.5f}, {x, -8.8f, -4.2f}, 1.0f, 1);
        addBox(&m, {x - rib, -14.2f, 2.2f}, {x, -8.8f, 2.5f}, 1.0f, 1);
    }
    return m;
}

ModelSource3ds tunnelModel() {
    using namespace tunnel_lamp_assets;
    ModelSource3ds model;
    addMappedObject(&model, tunnelObject(), "WALL", mapName(kTunnelMap), {0.6f, 0.6f, 0.6f});
    addStillNodes(&model);
    return model;
}

// ---- The lamp ----

constexpr Vec3f kBulb{0.2f, 0.0f, -9.24f};
// The lamp's parts are drawn to this scale about the bulb's centre (the cord keeps its length).
constexpr float kLampScale = 0.6f;

// A lathe about the bulb's vertical axis, scaled about its centre.
void addLampLathe(MeshSource3ds* m, std::vector<ProfilePoint> profile, int segments, uint32_t group,
                  bool inward = false) {
    for (ProfilePoint& p : profile) {
        p.radius *= kLampScale;
        p.height *= kLampScale;
    }
    addLathe(m, profile, kBulb, segments, group, inward);
}

Vec3f nearBulb(Vec3f p) {
    return {kBulb.x + kLampScale * p.x, kBulb.y + kLampScale * p.y, kBulb.z + kLampScale * p.z};
}

MeshSource3ds lampGlass() {
    MeshSource3ds m;
    m.name = "Glass";
    std::vector<ProfilePoint> bulb;
    // From the bottom of the bulb up to its neck under the cap.
    for (int k = 0; k <= 10; ++k) {
        const float a = kPi * float(k) / 10.0f;
        bulb.push_back({0.34f * std::sin(a), -0.34f * std::cos(a)});
    }
    bulb.push_back({0.16f, 0.48f});
    bulb.push_back({0.14f, 0.62f});
    addLampLathe(&m, bulb, 24, 1);
    return m;
}

MeshSource3ds lampShade() {
    MeshSource3ds m;
    m.name = "Shade";
    std::vector<ProfilePoint> outer, inner;
    for (int k = 0; k <= 8; ++k) {
        const float s = float(k) / 8.0f;
        const float r = 0.2f + 0.62f * std::pow(s, 0.8f);
        const float h = 1.05f - 0.85f * s;  // above the bulb's centre
        outer.push_back({r, h});
        inner.push_back({r - 0.025f, h - 0.02f});
    }
    std::reverse(outer.begin(), outer.end());  // bottom first
    std::reverse(inner.begin(), inner.end());
    addLampLathe(&m, outer, 28, 1);
    addLampLathe(&m, inner, 28, 2, true);
    return m;
}

MeshSource3ds lampFilament() {
    MeshSource3ds m;
    m.name = "Filament";
    const Vec3f zig[] = {{-0.16f, 0.0f, 0.1f},
                         {-0.08f, 0.0f, -0.08f},
                         {0.0f, 0.0f, 0.1f},
                         {0.08f, 0.0f, -0.08f},
                         {0.16f, 0.0f, 0.1f}};
    for (size_t i = 0; i + 1 < std::size(zig); ++i)
        addTube(&m, nearBulb(zig[i]), nearBulb(zig[i + 1]), 0.018f * kLampScale, 6, 1);
    // The two wires holding it, up into the neck.
    addTube(&m, nearBulb(zig[0]), nearBulb({-0.05f, 0.0f, 0.55f}), 0.01f, 5, 1);
    addTube(&m, nearBulb(zig[4]), nearBulb({0.05f, 0.0f, 0.55f}), 0.01f, 5, 1);
    return m;
}

MeshSource3ds lampCap() {
    MeshSource3ds m;
    m.name = "Cap";
    const std::vector<ProfilePoint> cap = {{0.0f, 0.95f}, {0.2f, 0.95f}, {0.21f, 1.05f},
                                           {0.2f, 1.4f},  {0.08f, 1.5f}, {0.0f, 1.52f}};
    addLampLathe(&m, cap, 16, 1);
    addTube(&m, nearBulb({0.0f, 0.0f, 1.5f}), {kBulb.x, 0.0f, 0.0f}, 0.025f, 6, 2);
    return m;
}

ModelSource3ds lampModel() {
    using namespace tunnel_lamp_assets;
    ModelSource3ds model;
    addMappedObject(&model, lampGlass(), "GLASS", mapName(kLampGlassMap), {0.9f, 0.9f, 0.85f});
    addMappedObject(&model, lampShade(), "SHADE", mapName(kLampMetalMap), {0.2f, 0.2f, 0.2f});
    addMappedObject(&model, lampFilament(), "WIRE", mapName(kLampMetalMap), {0.8f, 0.7f, 0.5f});
    addMappedObject(&model, lampCap(), "CAP", mapName(kLampMetalMap), {0.3f, 0.3f, 0.3f});
    addStillNodes(&model);
    return model;
}

// ---- The dish ----

// Turns a mesh built about the z axis so that its axis runs along +x: (x, y, z) -> (z, x, y),
// a rotation, so faces keep their sides.
void turnToX(MeshSource3ds* mesh, size_t firstVertex) {
    for (size_t i = firstVertex; i < mesh->vertices.size(); ++i) {
        const Vec3f p = mesh->vertices[i];
        mesh->vertices[i] = Vec3f{p.z, p.x, p.y};
    }
}

MeshSource3ds dishObject() {
    MeshSource3ds m;
    m.name = "Dish";
    std::vector<ProfilePoint> bowl, back;
    for (int k = 0; k <= 8; ++k) {
        const float r = 0.5f * float(k) / 8.0f;
        bowl.push_back({r, 0.6f * r * r});
        back.push_back({r, 0.6f * r * r - 0.03f});
    }
    addLathe(&m, bowl, {0.0f, 0.0f, 0.0f}, 28, 1, true);
    addLathe(&m, back, {0.0f, 0.0f, 0.0f}, 28, 2);
    turnToX(&m, 0);
    return m;
}

MeshSource3ds feedObject() {
    MeshSource3ds m;
    m.name = "Feed";
    // Three struts from the rim to the feed at the focus, the feed, and the mast below.
    const Vec3f focus{0.42f, 0.0f, 0.0f};
    for (int k = 0; k < 3; ++k) {
        const float a = 2.0f * kPi * float(k) / 3.0f + 0.4f;
        addTube(&m, {0.15f, 0.48f * std::cos(a), 0.48f * std::sin(a)}, focus, 0.012f, 5, 1);
    }
    addBox(&m, {0.38f, -0.05f, -0.05f}, {0.5f, 0.05f, 0.05f}, 0.5f, 2);
    addTube(&m, {-0.05f, 0.0f, 0.0f}, {-0.05f, 0.75f, 0.0f}, 0.04f, 8, 4);
    addBox(&m, {-0.25f, 0.75f, -0.2f}, {0.15f, 0.82f, 0.2f}, 0.5f, 8);
    return m;
}

ModelSource3ds satelliteModel() {
    using namespace tunnel_lamp_assets;
    ModelSource3ds model;
    addMappedObject(&model, dishObject(), "DISH", mapName(kSatelliteMap), {0.7f, 0.7f, 0.72f});
    addMappedObject(&model, feedObject(), "FEED", mapName(kSatelliteMap), {0.4f, 0.4f, 0.42f});
    addStillNodes(&model);
    return model;
}

// ---- Maps ----

// Cast concrete in panels: mid grey with stains, seams a panel apart and a few bolts.
Canvas drawWall() {
    const int size = 256;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = float(x) / size, v = float(y) / size;
            const float grain = fbmValue(u * 16.0f, v * 16.0f, 0x7A11u, 4, 0.5f, 16);
            const float stain = fbmPerlin(u * 3.0f, v * 3.0f, 0x7A12u, 3, 0.5f, 3);
            const float seam = std::min(std::fabs(u - 0.5f), std::fabs(v - 0.5f));
            const float line = seam < 0.006f ? 0.45f : (seam < 0.012f ? 0.8f : 1.0f);
            const float k = (0.5f + 0.25f * grain - 0.15f * std::max(0.0f, stain)) * line;
            c.at(x, y) = Rgb{0.62f, 0.6f, 0.56f} * k;
        }
    for (const float bx : {0.08f, 0.42f, 0.58f, 0.92f})
        for (const float by : {0.08f, 0.42f, 0.58f, 0.92f})
            fillDisc(c, bx * size, by * size, 2.2f, {0.2f, 0.19f, 0.18f});
    return c;
}

// Frosted glass: pale and warm, a little brighter in the middle.
Canvas drawLampGlass() {
    const int size = 64;
    Canvas c(size, size, {0.75f, 0.72f, 0.66f});
    drawGlow(c, size * 0.5f, size * 0.5f, size * 0.5f, {0.25f, 0.22f, 0.18f}, 1.5f);
    return c;
}

// Dark enamelled metal with fine brushed streaks.
Canvas drawLampMetal() {
    const int size = 64;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float streak = valueNoise(float(x) * 0.5f, float(y) * 8.0f, 0x1A3Fu);
            c.at(x, y) = Rgb{0.18f, 0.17f, 0.16f} * (0.8f + 0.4f * streak);
        }
    return c;
}

// The dish's face: light grey panels in rings.
Canvas drawDish() {
    const int size = 128;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = float(x) / size, v = float(y) / size;
            const float ring = std::fabs(std::sin(v * kPi * 6.0f));
            const float panel = std::fabs(std::sin(u * kPi * 8.0f));
            const float k =
                0.65f + 0.2f * std::min(1.0f, ring * 8.0f) * std::min(1.0f, panel * 8.0f);
            c.at(x, y) = Rgb{0.75f, 0.76f, 0.78f} * k;
        }
    return c;
}

AssetProducer meshProducer(const char* path, ModelSource3ds (*make)()) {
    return fileAsset("tunnel and lamp", path,
                     [make](const std::filesystem::path& file, std::string* error) {
                         return writeModel3dsFile(file, make(), error);
                     });
}

}  // namespace

void addTunnelLampMeshes(ProducerList* list) {
    using namespace tunnel_lamp_assets;
    const std::string group = "tunnel and lamp";
    list->push_back(meshProducer(kTunnel, tunnelModel));
    list->push_back(jpegAsset(group, kTunnelMap, {90, JpegSampling::H2V2, false, 0}, drawWall));
    list->push_back(meshProducer(kLamp, lampModel));
    list->push_back(
        jpegAsset(group, kLampGlassMap, {90, JpegSampling::H1V1, false, 0}, drawLampGlass));
    list->push_back(
        jpegAsset(group, kLampMetalMap, {90, JpegSampling::H2V1, true, 0}, drawLampMetal));
    list->push_back(meshProducer(kSatellite, satelliteModel));
    list->push_back(jpegAsset(group, kSatelliteMap, {90, JpegSampling::H1V2, false, 0}, drawDish));
}
