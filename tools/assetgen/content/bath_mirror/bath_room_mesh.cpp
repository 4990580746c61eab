// The bath hall, "meshes/a3n.3ds": a long tiled hall about 34 units across, open to the sky,
// with a long raised bath down its middle, a colonnade, a podium along the mirror wall with a
// basin and a framed glass hung before a wall-wide mirror. The scene draws objects 0..6 and 229
// one by one (the object number is its place in the file):
//   0 the hall's shell: floor, walls and the podium,
//   1 mosaic bands on the walls (from the second camera section on),
//   2 the bath,
//   3 the bath's water (second and third sections),
//   4 the colonnade: its faces ordered from the ground up, since the scene shows half of them
//     (broken columns) for most of its span,
//   5 the mirror on the far wall behind the glass,
//   6 the basin on the podium,
//   7..228 small tiles that are never drawn, so that the last object has number 229,
//   229 the chrome: the glass's frame and hangers, taps, rails and pipes.
// Every object builds up face by face in the order of its faces, so each object's faces are
// sorted: the shell from where the first camera looks outward, the others from the ground up.
// The scene draws the mesh 3.4 units down: coordinates here are the scene's with z + 3.4.

#include <algorithm>
#include <cmath>
#include <string>

#include "scenes/bath_mirror/bath_mirror_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/bath_mirror/bath_mirror_content.h"
#include "tools/assetgen/draw.h"
#include "tools/assetgen/mesh_shapes.h"
#include "tools/assetgen/model3ds_file.h"
#include "tools/assetgen/noise.h"

namespace {

// A point given in the scene's coordinates.
Vec3f at(float x, float y, float z) {
    return Vec3f{x, y, z - kBathRoomDrop};
}

// The hall.
constexpr float kWest = -19.5f, kEast = 15.0f, kSouth = -22.0f, kNorth = 92.0f;
constexpr float kFloor = kBathFloor, kWallTop = 6.0f;
// The podium along the west (mirror) wall, and the bath.
constexpr float kPodiumEast = -9.0f, kPodiumSouth = -16.0f, kPodiumNorth = 20.0f;
constexpr float kPodiumTop = -8.0f;
// The bath starts past where the low second camera looks across the floor, so that view reaches
// the mirror wall; the head only drifts into sight beyond its start.
constexpr float kBathHalfWidth = 5.5f, kBathSouth = 14.0f, kBathNorth = 88.0f;
constexpr float kBathRim = -14.0f, kBathWall = 0.5f;
// The mirror on the west wall, and the glass hung before it (the scene draws the glass
// itself: a square of half-side 2.1 at (−14.2, 5.97, −3.24) facing east).
constexpr float kMirrorSouth = -8.0f, kMirrorNorth = 18.0f, kMirrorBottom = kPodiumTop,
                kMirrorTop = 5.0f;
constexpr float kGlassX = -14.2f, kGlassY = 5.97f, kGlassZ = -3.24f, kGlassHalf = 2.1f;
constexpr float kBasinX = -11.8f;  // the basin stands under the glass, in front of it

constexpr int kLastObject = 229;

// The map names the materials give (the mesh loader prefixes "meshes/").
std::string mapName(const char* path) {
    return std::string(path).substr(std::string("meshes/").size());
}

MeshSource3ds named(const char* name) {
    MeshSource3ds m;
    m.name = name;
    return m;
}

float height(Vec3f p) {
    return p.z;
}

MeshSource3ds shellObject() {
    MeshSource3ds m = named("Hall");
    // Floor, finely divided so that it lays itself out tile row by tile row.
    addGridQuad(&m, at(kWest, kSouth, kFloor), at(kEast, kSouth, kFloor), at(kEast, kNorth, kFloor),
                at(kWest, kNorth, kFloor), 12, 40, 2.0f, 1);
    // East, south and north walls, facing in.
    addGridQuad(&m, at(kEast, kNorth, kFloor), at(kEast, kSouth, kFloor),
                at(kEast, kSouth, kWallTop), at(kEast, kNorth, kWallTop), 24, 6, 2.0f, 2);
    addGridQuad(&m, at(kWest, kSouth, kFloor), at(kWest, kSouth, kWallTop),
                at(kEast, kSouth, kWallTop), at(kEast, kSouth, kFloor), 4, 8, 2.0f, 4);
    addGridQuad(&m, at(kEast, kNorth, kFloor), at(kEast, kNorth, kWallTop),
                at(kWest, kNorth, kWallTop), at(kWest, kNorth, kFloor), 4, 8, 2.0f, 8);
    // The west wall around the mirror, facing east.
    const auto westWall = [&](float y0, float y1, float z0, float z1) {
        addGridQuad(&m, at(kWest, y0, z0), at(kWest, y1, z0), at(kWest, y1, z1), at(kWest, y0, z1),
                    std::max(1, int((y1 - y0) / 6.0f)), std::max(1, int((z1 - z0) / 6.0f)), 2.0f,
                    16);
    };
    westWall(kSouth, kMirrorSouth, kPodiumTop, kWallTop);
    westWall(kMirrorNorth, kNorth, kFloor, kWallTop);
    westWall(kMirrorSouth, kMirrorNorth, kMirrorTop, kWallTop);
    westWall(kSouth, kPodiumSouth, kFloor, kPodiumTop);
    // The podium: its top, its face toward the hall and its two ends.
    addGridQuad(&m, at(kWest, kPodiumSouth, kPodiumTop), at(kPodiumEast, kPodiumSouth, kPodiumTop),
                at(kPodiumEast, kPodiumNorth, kPodiumTop), at(kWest, kPodiumNorth, kPodiumTop), 5,
                12, 2.0f, 32);
    addGridQuad(&m, at(kPodiumEast, kPodiumSouth, kFloor), at(kPodiumEast, kPodiumNorth, kFloor),
                at(kPodiumEast, kPodiumNorth, kPodiumTop),
                at(kPodiumEast, kPodiumSouth, kPodiumTop), 12, 4, 2.0f, 64);
    addQuad(&m, at(kWest, kPodiumSouth, kFloor), at(kPodiumEast, kPodiumSouth, kFloor),
            at(kPodiumEast, kPodiumSouth, kPodiumTop), at(kWest, kPodiumSouth, kPodiumTop), 2.0f,
            128);
    addQuad(&m, at(kPodiumEast, kPodiumNorth, kFloor), at(kWest, kPodiumNorth, kFloor),
            at(kWest, kPodiumNorth, kPodiumTop), at(kPodiumEast, kPodiumNorth, kPodiumTop), 2.0f,
            256);
    // Laid out from below the first camera's gaze outward, walls last.
    sortFaces(&m, [](Vec3f c) {
        const float dx = c.x, dy = c.y - 24.0f;
        return std::sqrt(dx * dx + dy * dy) + 3.0f * std::max(0.0f, c.z - (kFloor - kBathRoomDrop));
    });
    return m;
}

// Mosaic bands along the lower walls, a hair in front of them.
MeshSource3ds mosaicObject() {
    MeshSource3ds m = named("Mosaic");
    const float band = kFloor + 5.0f, inset = 0.05f;
    addGridQuad(&m, at(kEast - inset, kNorth, kFloor), at(kEast - inset, kSouth, kFloor),
                at(kEast - inset, kSouth, band), at(kEast - inset, kNorth, band), 30, 1, 1.0f, 1);
    addGridQuad(&m, at(kWest, kSouth + inset, kFloor), at(kWest, kSouth + inset, band),
                at(kEast, kSouth + inset, band), at(kEast, kSouth + inset, kFloor), 1, 10, 1.0f, 2);
    addGridQuad(&m, at(kPodiumEast + inset, kPodiumSouth, kFloor),
                at(kPodiumEast + inset, kPodiumNorth, kFloor),
                at(kPodiumEast + inset, kPodiumNorth, kFloor + 3.0f),
                at(kPodiumEast + inset, kPodiumSouth, kFloor + 3.0f), 12, 1, 1.0f, 4);
    sortFaces(&m, height);
    return m;
}

// The long raised bath: outer walls, rim, inner walls and bottom.
MeshSource3ds bathObject() {
    MeshSource3ds m = named("Bath");
    const float w = kBathHalfWidth, in = kBathHalfWidth - kBathWall;
    const float s = kBathSouth, n = kBathNorth, si = s + kBathWall, ni = n - kBathWall;
    // Outside, facing out (the bottom and the top left open).
    addBox(&m, at(-w, s, kFloor), at(w, n, kBathRim), 2.0f, 1, false, 0x30u);
    // Inside, facing in (the top left open).
    addBox(&m, at(-in, si, kFloor + 0.1f), at(in, ni, kBathRim), 2.0f, 1, true, 0x20u);
    // The rim between them.
    addQuad(&m, at(-w, s, kBathRim), at(w, s, kBathRim), at(in, si, kBathRim),
            at(-in, si, kBathRim), 2.0f, 64);
    addQuad(&m, at(in, ni, kBathRim), at(w, n, kBathRim), at(-w, n, kBathRim),
            at(-in, ni, kBathRim), 2.0f, 64);
    addQuad(&m, at(-w, s, kBathRim), at(-in, si, kBathRim), at(-in, ni, kBathRim),
            at(-w, n, kBathRim), 2.0f, 64);
    addQuad(&m, at(w, s, kBathRim), at(w, n, kBathRim), at(in, ni, kBathRim), at(in, si, kBathRim),
            2.0f, 64);
    sortFaces(&m, height);
    return m;
}

MeshSource3ds waterObject() {
    MeshSource3ds m = named("Water");
    const float in = kBathHalfWidth - kBathWall, z = kBathRim - 1.2f;
    addGridQuad(&m, at(-in, kBathSouth + kBathWall, z), at(in, kBathSouth + kBathWall, z),
                at(in, kBathNorth - kBathWall, z), at(-in, kBathNorth - kBathWall, z), 4, 30, 3.0f,
                1);
    return m;
}

// Columns on both sides of the bath and beams along their tops.
MeshSource3ds colonnadeObject() {
    MeshSource3ds m = named("Colonnade");
    const float top = 3.0f;
    const std::vector<ProfilePoint> column = {
        {1.3f, 0.0f},  {1.3f, 0.6f},   {1.0f, 0.9f},        {0.9f, 2.5f},   {0.9f, 5.0f},
        {0.88f, 8.0f}, {0.86f, 11.0f}, {0.84f, 14.0f},      {0.82f, 17.0f}, {0.82f, 19.4f},
        {1.1f, 20.0f}, {1.4f, 21.0f},  {1.4f, top - kFloor}};
    for (const float x : {-7.5f, 13.2f}) {
        for (float y = -12.0f; y <= 84.0f; y += 12.0f) {
            addLathe(&m, column, at(x, y, kFloor), 10, 1);
            // A square cap over each column.
            addBox(&m, at(x - 1.5f, y - 1.5f, top), at(x + 1.5f, y + 1.5f, top + 0.6f), 1.5f, 2);
        }
        // A beam along the column tops.
        addBox(&m, at(x - 0.9f, -13.5f, top + 0.6f), at(x + 0.9f, 85.5f, top + 1.8f), 2.0f, 4);
    }
    sortFaces(&m, height);
    return m;
}

// The wall-wide mirror, facing east.
MeshSource3ds mirrorObject() {
    MeshSource3ds m = named("Mirror");
    const float x = kWest + 0.1f;
    addGridQuad(&m, at(x, kMirrorSouth, kMirrorBottom), at(x, kMirrorNorth, kMirrorBottom),
                at(x, kMirrorNorth, kMirrorTop), at(x, kMirrorSouth, kMirrorTop), 8, 4, 13.0f, 1);
    sortFaces(&m, [](Vec3f c) { return c.y; });
    return m;
}

// The basin on its pedestal, under the glass.
MeshSource3ds basinObject() {
    MeshSource3ds m = named("Basin");
    const Vec3f base = at(kBasinX, kGlassY, kPodiumTop);
    const std::vector<ProfilePoint> outside = {{0.5f, 0.0f},  {0.35f, 0.3f}, {0.3f, 1.0f},
                                               {0.6f, 1.3f},  {1.3f, 1.6f},  {1.6f, 2.0f},
                                               {1.65f, 2.15f}};
    addLathe(&m, outside, base, 20, 1);
    const std::vector<ProfilePoint> inside = {
        {0.0f, 1.75f}, {0.6f, 1.8f}, {1.2f, 1.95f}, {1.55f, 2.12f}, {1.65f, 2.15f}};
    addLathe(&m, inside, base, 20, 2, true);
    sortFaces(&m, height);
    return m;
}

MeshSource3ds chromeObject() {
    MeshSource3ds m = named("Chrome");
    // The glass's frame, just behind its plane, and two rods it hangs from.
    const float x0 = kGlassX - 0.2f, x1 = kGlassX - 0.02f, h = kGlassHalf, b = 0.16f;
    const float y0 = kGlassY - h, y1 = kGlassY + h, z0 = kGlassZ - h, z1 = kGlassZ + h;
    addBox(&m, at(x0, y0 - b, z0 - b), at(x1, y1 + b, z0), 0.5f, 1);
    addBox(&m, at(x0, y0 - b, z1), at(x1, y1 + b, z1 + b), 0.5f, 1);
    addBox(&m, at(x0, y0 - b, z0), at(x1, y0, z1), 0.5f, 1);
    addBox(&m, at(x0, y1, z0), at(x1, y1 + b, z1), 0.5f, 1);
    for (const float y : {y0 + 0.4f, y1 - 0.4f})
        addTube(&m, at(kGlassX - 0.1f, y, z1 + b), at(kGlassX - 0.1f, y, kWallTop + 2.0f), 0.05f, 6,
                1u << 8);
    // A tap over the basin.
    const float tapX = kBasinX - 1.8f, spoutZ = kPodiumTop + 2.45f;
    addTube(&m, at(tapX, kGlassY, kPodiumTop), at(tapX, kGlassY, spoutZ), 0.12f, 10, 1u << 9);
    addTube(&m, at(tapX, kGlassY, spoutZ), at(kBasinX - 0.8f, kGlassY, spoutZ), 0.12f, 10,
            1u << 10);
    addTube(&m, at(kBasinX - 0.8f, kGlassY, spoutZ), at(kBasinX - 0.7f, kGlassY, spoutZ - 0.3f),
            0.1f, 10, 1u << 11);
    // Rails along the east wall and pipes low along the podium.
    for (const float z : {-12.0f, -10.5f})
        addTube(&m, at(kEast - 0.35f, -18.0f, z), at(kEast - 0.35f, 60.0f, z), 0.09f, 8, 1u << 12);
    for (const float z : {kFloor + 0.4f, kFloor + 0.8f})
        addTube(&m, at(kPodiumEast + 0.3f, kPodiumSouth, z),
                at(kPodiumEast + 0.3f, kPodiumNorth, z), 0.14f, 8, 1u << 13);
    // A shower head on a riser at the bath's near end.
    addTube(&m, at(kBathHalfWidth + 0.8f, kBathSouth, kFloor),
            at(kBathHalfWidth + 0.8f, kBathSouth, -6.0f), 0.12f, 10, 1u << 14);
    addTube(&m, at(kBathHalfWidth + 0.8f, kBathSouth, -6.0f),
            at(kBathHalfWidth - 1.5f, kBathSouth + 1.0f, -6.5f), 0.1f, 10, 1u << 15);
    const std::vector<ProfilePoint> head = {
        {0.1f, -0.2f}, {0.7f, -0.4f}, {0.75f, -0.5f}, {0.0f, -0.55f}};
    addLathe(&m, head, at(kBathHalfWidth - 1.5f, kBathSouth + 1.0f, -6.3f), 16, 1u << 16, true);
    sortFaces(&m, height);
    return m;
}

// A small tile high on the north wall, never drawn: the objects between the drawn ones.
MeshSource3ds fillerObject(int number) {
    MeshSource3ds m;
    m.name = "Tile" + std::to_string(number);
    const float x = kWest + 1.0f + 0.14f * float(number - 7), y = kNorth - 0.05f;
    addQuad(&m, at(x + 0.1f, y, kWallTop - 0.3f), at(x, y, kWallTop - 0.3f),
            at(x, y, kWallTop - 0.2f), at(x + 0.1f, y, kWallTop - 0.2f), 0.1f, 1);
    return m;
}

ModelSource3ds roomModel() {
    using namespace bath_mirror_assets;
    struct Map {
        const char* material;
        const char* path;
        Vec3f diffuse;
    };
    const Map maps[] = {
        {"TILES", kRoomTiles, {0.8f, 0.8f, 0.78f}},
        {"MOSAIC", kRoomMosaic, {0.3f, 0.5f, 0.55f}},
        {"ENAMEL", kRoomEnamel, {0.95f, 0.95f, 0.93f}},
        {"WATER", kRoomWater, {0.1f, 0.2f, 0.22f}},
        {"STONE", kRoomStone, {0.7f, 0.7f, 0.72f}},
        {"MIRROR", kRoomMirror, {0.8f, 0.82f, 0.85f}},
        {"CHROME", kRoomChrome, {0.9f, 0.9f, 0.95f}},
    };
    ModelSource3ds model;
    for (const Map& map : maps)
        model.materials.push_back(mapMaterial(map.material, mapName(map.path), map.diffuse));

    const auto add = [&](MeshSource3ds mesh, const char* material) {
        assignMaterial(&mesh, material);
        model.meshes.push_back(std::move(mesh));
    };
    add(shellObject(), "TILES");
    add(mosaicObject(), "MOSAIC");
    add(bathObject(), "ENAMEL");
    add(waterObject(), "WATER");
    add(colonnadeObject(), "STONE");
    add(mirrorObject(), "MIRROR");
    add(basinObject(), "ENAMEL");
    // The fillers' materials cycle through the maps, chrome first: the drawing takes object j's
    // maps from material entry j, and a map first named past entry 50 would not be loaded.
    for (int n = 7; n < kLastObject; ++n)
        add(fillerObject(n), (n - 7) % 7 == 0 ? "CHROME" : maps[(n - 7) % 7].material);
    add(chromeObject(), "CHROME");
    addStillNodes(&model);
    return model;
}

// ---- Material maps ----

Canvas drawTiles() {
    const int size = 256, tile = 64;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int tx = x / tile, ty = y / tile;
            const int gx = x % tile, gy = y % tile;
            const bool grout = gx < 3 || gy < 3;
            const float shade = 0.85f + 0.15f * hashUnit(tx, ty, 0xA3A1u);
            const float grime = fbmValue(x / 24.0f, y / 24.0f, 0xA3A2u, 4, 0.5f, 256 / 24);
            Rgb colour = grout ? Rgb{0.32f, 0.3f, 0.28f}
                               : Rgb{0.86f, 0.85f, 0.8f} * shade * (0.85f + 0.15f * grime);
            c.at(x, y) = colour;
        }
    return c;
}

Canvas drawMosaic() {
    const int size = 256, tile = 16;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int tx = x / tile, ty = y / tile;
            const bool grout = x % tile < 2 || y % tile < 2;
            const float h = hashUnit(tx, ty, 0xA3B1u);
            const Rgb colour = mix({0.12f, 0.38f, 0.42f}, {0.3f, 0.6f, 0.58f}, h);
            c.at(x, y) =
                grout ? Rgb{0.5f, 0.5f, 0.46f} : colour * (0.8f + 0.3f * hashUnit(tx, ty, 0xA3B2u));
        }
    return c;
}

Canvas drawVeined(Rgb base, Rgb vein, uint32_t seed, float contrast) {
    const int size = 256;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = float(x) / size, v = float(y) / size;
            const float warp = fbmPerlin(u * 3.0f, v * 3.0f, seed, 4, 0.5f, 3);
            const float veins = std::pow(std::fabs(std::sin((u + v + 0.6f * warp) * 9.0f)), 10.0f);
            c.at(x, y) = mix(base, vein, contrast * veins) *
                         (0.92f + 0.08f * fbmValue(u * 16.0f, v * 16.0f, seed + 1, 3, 0.5f, 16));
        }
    return c;
}

Canvas drawEnamel() {
    return drawVeined({0.93f, 0.92f, 0.88f}, {0.7f, 0.72f, 0.75f}, 0xA3C1u, 0.5f);
}
Canvas drawStone() {
    return drawVeined({0.66f, 0.64f, 0.62f}, {0.3f, 0.28f, 0.28f}, 0xA3C3u, 0.8f);
}

Canvas drawWater() {
    const int size = 256;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = float(x) / size, v = float(y) / size;
            const float n = fbmPerlin(u * 6.0f, v * 6.0f, 0xA3D1u, 4, 0.5f, 6);
            const float ripple = 0.5f + 0.5f * std::sin((v + 0.2f * n) * 40.0f);
            c.at(x, y) = Rgb{0.08f, 0.16f, 0.18f} * (0.7f + 0.6f * ripple);
        }
    return c;
}

// Silvering: bright, with faint streaks and darker worn patches.
Canvas drawMirrorSilver() {
    const int size = 256;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = float(x) / size, v = float(y) / size;
            const float streak =
                0.5f + 0.5f * std::sin(u * 70.0f +
                                       4.0f * fbmPerlin(u * 2.0f, v * 2.0f, 0xA3E1u, 2, 0.5f, 2));
            const float wear = std::clamp(
                (fbmValue(u * 5.0f, v * 5.0f, 0xA3E2u, 4, 0.5f, 5) - 0.62f) * 2.0f, 0.0f, 0.35f);
            c.at(x, y) = Rgb{0.82f, 0.84f, 0.86f} * (0.92f + 0.08f * streak) * (1.0f - wear);
        }
    return c;
}

// Chrome: light and dark bands, as a polished tube shows the room.
Canvas drawChrome() {
    const int size = 128;
    Canvas c(size, size);
    const GradientStop stops[] = {{0.0f, {0.25f, 0.26f, 0.28f}},
                                  {0.3f, {0.95f, 0.96f, 1.0f}},
                                  {0.45f, {0.4f, 0.42f, 0.45f}},
                                  {0.7f, {0.8f, 0.82f, 0.85f}},
                                  {1.0f, {0.2f, 0.2f, 0.22f}}};
    fillVerticalGradient(c, stops, 5);
    return c;
}

AssetProducer roomMesh() {
    return model3dsAsset("bath mirror", bath_mirror_assets::kRoom, roomModel, 2);
}

}  // namespace

void addBathRoomAssets(ProducerList* list) {
    using namespace bath_mirror_assets;
    const std::string group = "bath mirror";
    list->push_back(roomMesh());
    list->push_back(jpegAsset(group, kRoomTiles, {90, JpegSampling::H2V2, false, 0}, drawTiles));
    list->push_back(jpegAsset(group, kRoomMosaic, {90, JpegSampling::H1V1, false, 0}, drawMosaic));
    list->push_back(jpegAsset(group, kRoomEnamel, {88, JpegSampling::H2V1, true, 0}, drawEnamel));
    list->push_back(jpegAsset(group, kRoomWater, {88, JpegSampling::H1V2, false, 0}, drawWater));
    list->push_back(jpegAsset(group, kRoomStone, {88, JpegSampling::H2V2, true, 0}, drawStone));
    list->push_back(
        jpegAsset(group, kRoomMirror, {90, JpegSampling::H2V1, false, 0}, drawMirrorSilver));
    list->push_back(jpegAsset(group, kRoomChrome, {90, JpegSampling::H1V1, false, 0}, drawChrome));
}
