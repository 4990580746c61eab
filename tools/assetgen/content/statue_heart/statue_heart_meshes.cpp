// The statue half's and the closing picture's meshes:
//   "meshes/statue.3ds": one stone figure, y up, feet at y = -6, crown at about 6, its right arm
//     raised to the side with the palm up at about (5, 4.2, 0.75), where the clock rests; faces
//     ordered from the feet up, so that drawing a share of them raises it from the ground;
//   "meshes/xeriold2.3ds": an old hand, palm up, the top of its palm at about (1.2, 0.85, 0.2)
//     (object 0, faces from the wrist to the fingertips), and its forearm in a sleeve
//     (object 1);
//   "meshes/roloi.3ds": a pocket watch facing +z, 3.2 across (object 0: case and dial; object
//     1: the hands);
//   "meshes/mosque.3ds", z up: a crescent (object 0) and a star (object 2) centred on their own
//     origin, which the scene hangs at (0, 0, 46.3), and the mosque itself (object 1: base,
//     drum, onion dome, four minarets), faces ordered from the ground up.

#include <algorithm>
#include <cmath>
#include <string>

#include "scenes/statue_heart/statue_heart_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/statue_heart/statue_heart_content.h"
#include "tools/assetgen/content/statue_heart/statue_shapes.h"
#include "tools/assetgen/model3ds_file.h"
#include "tools/assetgen/noise.h"

namespace {

constexpr float kPi = 3.14159265358979f;
const Vec3f kPalmCentre{1.25f, 0.58f, 0.2f};

// A profile (radius, height) sampled at a fraction along it, linearly between its steps.
float profileRadius(const std::vector<ProfilePoint>& profile, float height) {
    if (height <= profile.front().height) return profile.front().radius;
    for (size_t k = 1; k < profile.size(); ++k)
        if (height <= profile[k].height) {
            const float f = (height - profile[k - 1].height) /
                            std::max(profile[k].height - profile[k - 1].height, 1e-6f);
            return profile[k - 1].radius + (profile[k].radius - profile[k - 1].radius) * f;
        }
    return profile.back().radius;
}

MeshSource3ds statueObject() {
    MeshSource3ds m;
    m.name = "Statue";
    addBox(&m, {-1.7f, -6.0f, -1.7f}, {1.7f, -5.4f, 1.7f}, 1.0f, 2);
    // The robed body, with folds that deepen toward the hem.
    const std::vector<ProfilePoint> body = {
        {1.3f, -5.4f},  {1.22f, -4.9f}, {1.05f, -2.6f}, {0.86f, -0.8f},
        {0.74f, -0.2f}, {0.8f, 0.6f},   {0.92f, 1.6f},  {0.98f, 2.4f},
        {0.9f, 2.8f},   {0.46f, 3.1f},  {0.3f, 3.4f},   {0.3f, 3.75f},
    };
    addSurface(
        &m, 40, 44,
        [&](float u, float v) {
            const float y = -5.4f + v * (3.75f + 5.4f);
            const float a = 2.0f * kPi * u;
            const float folds =
                0.05f * std::sin(9.0f * a + 1.3f * y) * std::clamp(0.6f - 0.25f * y, 0.0f, 1.0f);
            const float r = profileRadius(body, y) * (1.0f + folds) *
                            (1.0f - (y > 1.0f ? 0.12f * std::cos(a) : 0.0f));
            return Vec3f{r * std::sin(a), y, r * std::cos(a) * 0.85f};
        },
        1, false, 3.0f, 6.0f);
    // Head, the hair gathered behind it, and a thin band across the brow.
    addBlob(&m, {0.0f, 4.25f, 0.05f}, {0.46f, 0.6f, 0.52f}, 20, 14, 2,
            [](Vec3f d) { return 1.0f - 0.08f * std::max(0.0f, d.z) * std::max(0.0f, -d.y); });
    addBlob(&m, {0.0f, 4.45f, -0.22f}, {0.5f, 0.52f, 0.44f}, 18, 12, 4, [](Vec3f d) {
        return 1.0f + 0.06f * std::sin(14.0f * std::atan2(d.x, d.z)) * std::max(0.0f, d.y);
    });
    addBlob(&m, {0.0f, 4.95f, -0.5f}, {0.26f, 0.24f, 0.26f}, 12, 8, 2);
    addLatheShape(&m, {0.0f, 4.52f, 0.0f}, {0.0f, 1.0f, 0.0f},
                  {{0.47f, 0.0f}, {0.5f, 0.05f}, {0.5f, 0.14f}, {0.47f, 0.18f}}, 20, 4);
    // A sash across the body, from the left shoulder to the right hip.
    addTubeAlong(
        &m,
        {{-0.75f, 2.75f, 0.15f}, {-0.2f, 1.6f, 0.72f}, {0.5f, 0.2f, 0.68f}, {0.85f, -0.6f, 0.2f}},
        {0.13f, 0.14f, 0.14f, 0.12f}, 18, 8, 8);
    // The right arm raised to the side, palm up; the left hanging down.
    addTubeAlong(
        &m, {{0.8f, 2.6f, 0.0f}, {1.9f, 2.95f, 0.25f}, {3.0f, 3.4f, 0.5f}, {4.55f, 4.0f, 0.7f}},
        {0.3f, 0.27f, 0.23f, 0.17f}, 16, 10, 8);
    addBlob(&m, {4.95f, 4.1f, 0.75f}, {0.36f, 0.11f, 0.27f}, 12, 8, 16);
    addTubeAlong(
        &m, {{-0.8f, 2.6f, 0.0f}, {-1.2f, 1.4f, 0.15f}, {-1.3f, 0.5f, 0.3f}, {-1.0f, -0.6f, 0.7f}},
        {0.3f, 0.27f, 0.23f, 0.17f}, 16, 10, 32);
    addBlob(&m, {-0.95f, -0.95f, 0.78f}, {0.15f, 0.32f, 0.12f}, 10, 8, 64);
    sortFaces(&m, [](Vec3f c) { return c.y; });
    return m;
}

ModelSource3ds statueModel() {
    return stillModel({{statueObject(), mapMaterial("STONE", statue_heart_assets::kStoneMapName,
                                                    Vec3f{0.8f, 0.78f, 0.74f})}});
}

ModelSource3ds oldHandModel() {
    MeshSource3ds hand;
    hand.name = "Hand";
    addBlob(&hand, {1.25f, 0.58f, 0.2f}, {0.58f, 0.17f, 0.5f}, 16, 10, 1);
    // Four fingers curling up from the palm's edge, the middle ones longest.
    const float offsets[4] = {-0.34f, -0.11f, 0.12f, 0.34f};
    const float lengths[4] = {0.78f, 0.95f, 0.9f, 0.7f};
    for (int f = 0; f < 4; ++f) {
        const Vec3f base{0.72f, 0.62f, 0.2f + offsets[f]};
        const float l = lengths[f];
        addTubeAlong(
            &hand,
            {base, base + Vec3f{-0.4f * l, 0.06f, 0.0f}, base + Vec3f{-0.75f * l, 0.22f, 0.02f},
             base + Vec3f{-0.92f * l, 0.48f, 0.03f}},
            {0.095f, 0.085f, 0.075f, 0.06f}, 10, 7, 2);
    }
    addTubeAlong(&hand, {{1.35f, 0.6f, 0.62f}, {1.05f, 0.72f, 0.92f}, {0.78f, 0.9f, 1.02f}},
                 {0.12f, 0.095f, 0.07f}, 8, 7, 4);
    addTubeAlong(&hand, {{1.65f, 0.55f, 0.2f}, {2.2f, 0.38f, 0.28f}}, {0.36f, 0.38f}, 6, 12, 8);
    sortFaces(&hand, [](Vec3f c) { return -c.x; });

    MeshSource3ds arm;
    arm.name = "Arm";
    addTubeAlong(&arm, {{2.1f, 0.4f, 0.27f}, {3.3f, 0.0f, 0.45f}, {5.3f, -0.7f, 0.9f}},
                 {0.36f, 0.4f, 0.44f}, 14, 14, 1);
    addTubeAlong(&arm, {{3.0f, 0.1f, 0.42f}, {4.2f, -0.3f, 0.66f}, {5.8f, -0.9f, 1.05f}},
                 {0.52f, 0.56f, 0.58f}, 12, 16, 2);
    sortFaces(&arm, [](Vec3f c) { return -c.x; });
    // Half as large again about the palm, which stays where the clock rests.
    for (MeshSource3ds* m : {&hand, &arm})
        for (Vec3f& v : m->vertices) v = kPalmCentre + (v - kPalmCentre) * 1.5f;

    return stillModel(
        {{hand, mapMaterial("SKIN", statue_heart_assets::kSkinMapName, Vec3f{0.8f, 0.65f, 0.55f})},
         {arm,
          mapMaterial("SLEEVE", statue_heart_assets::kStoneMapName, Vec3f{0.4f, 0.35f, 0.3f})}});
}

// A flat blade in the plane z = height from the centre toward `angle`, `length` long.
void addHand(MeshSource3ds* m, float angle, float length, float width, float height) {
    const Vec3f along{std::sin(angle), std::cos(angle), 0.0f};
    const Vec3f across{along.y, -along.x, 0.0f};
    addSurface(
        m, 1, 4,
        [&](float u, float v) {
            const float w = width * (1.0f - 0.8f * v) * (u - 0.5f) * 2.0f;
            return along * (length * v - 0.15f) + across * w + Vec3f{0.0f, 0.0f, height};
        },
        1, false);
}

ModelSource3ds clockModel() {
    MeshSource3ds watch;
    watch.name = "Watch";
    const size_t caseStart = watch.vertices.size();
    addLatheShape(&watch, {0.0f, 0.0f, -0.2f}, {0.0f, 0.0f, 1.0f},
                  {{0.05f, 0.0f},
                   {1.45f, 0.02f},
                   {1.6f, 0.16f},
                   {1.62f, 0.3f},
                   {1.5f, 0.44f},
                   {1.42f, 0.46f},
                   {1.4f, 0.54f}},
                  36, 1);
    // The bow and stem at twelve o'clock.
    std::vector<Vec3f> bow;
    for (int k = 0; k <= 16; ++k) {
        const float a = -kPi + 2.0f * kPi * k / 16.0f;
        bow.push_back({0.28f * std::sin(a), 1.98f - 0.28f * std::cos(a), 0.15f});
    }
    addTubeAlong(&watch, bow, std::vector<float>(bow.size(), 0.05f), 24, 6, 2);
    addTubeAlong(&watch, {{0.0f, 1.55f, 0.15f}, {0.0f, 1.72f, 0.15f}}, {0.09f, 0.09f}, 2, 8, 4);
    // The case and bow take the brass of the dial picture's outer ring.
    for (size_t i = caseStart; i < watch.vertices.size(); ++i) {
        const float a = std::atan2(watch.vertices[i].y, watch.vertices[i].x);
        watch.texCoords[i] = TexCoord2f{0.5f + 0.485f * std::cos(a), 0.5f + 0.485f * std::sin(a)};
    }
    // The dial, its picture laid flat across it.
    const size_t dialStart = watch.vertices.size();
    addSurface(
        &watch, 36, 6,
        [](float u, float v) {
            const float a = 2.0f * kPi * u, r = 1.4f * (1.0f - v);
            return Vec3f{r * std::cos(a), r * std::sin(a), 0.3f};
        },
        8, false);
    for (size_t i = dialStart; i < watch.vertices.size(); ++i)
        watch.texCoords[i] =
            TexCoord2f{0.5f + watch.vertices[i].x / 3.2f, 0.5f + watch.vertices[i].y / 3.2f};

    MeshSource3ds hands;
    hands.name = "Hands";
    addHand(&hands, 2.0f * kPi * (10.0f / 60.0f), 1.15f, 0.09f, 0.36f);
    addHand(&hands, 2.0f * kPi * (10.2f / 12.0f), 0.8f, 0.12f, 0.38f);
    addBlob(&hands, {0.0f, 0.0f, 0.38f}, {0.09f, 0.09f, 0.05f}, 10, 6, 2);

    return stillModel(
        {{watch, mapMaterial("DIAL", statue_heart_assets::kDialMapName, Vec3f{0.9f, 0.85f, 0.7f})},
         {hands,
          mapMaterial("HANDS", statue_heart_assets::kBrassMapName, Vec3f{0.3f, 0.25f, 0.15f})}});
}

ModelSource3ds mosqueModel() {
    const Vec3f up{0.0f, 0.0f, 1.0f};
    MeshSource3ds crescent;
    crescent.name = "Crescent";
    {
        std::vector<Vec3f> arc;
        std::vector<float> radii;
        for (int k = 0; k <= 20; ++k) {
            const float s = float(k) / 20.0f;
            const float phi = (-140.0f + 280.0f * s) * kPi / 180.0f;
            arc.push_back({2.2f * std::sin(phi), 0.0f, -2.2f * std::cos(phi)});
            radii.push_back(0.03f + 0.5f * std::sin(kPi * s));
        }
        addTubeAlong(&crescent, arc, radii, 40, 10, 1);
    }

    MeshSource3ds mosque;
    mosque.name = "Mosque";
    addBox(&mosque, {-5.0f, -5.0f, 0.0f}, {5.0f, 5.0f, 10.0f}, 2.5f, 2);
    addLatheShape(&mosque, {0.0f, 0.0f, 10.0f}, up,
                  {{4.6f, 0.0f}, {4.6f, 0.6f}, {4.2f, 0.7f}, {4.2f, 4.0f}, {4.5f, 4.2f}}, 32, 2);
    addLatheShape(&mosque, {0.0f, 0.0f, 14.2f}, up,
                  {{4.3f, 0.0f},
                   {5.2f, 2.0f},
                   {5.5f, 4.5f},
                   {5.1f, 7.5f},
                   {4.0f, 10.5f},
                   {2.5f, 14.0f},
                   {1.1f, 17.5f},
                   {0.35f, 20.5f},
                   {0.12f, 22.5f},
                   {0.05f, 26.0f}},
                  32, 4);
    for (int c = 0; c < 4; ++c) {
        const Vec3f base{c < 2 ? -6.5f : 6.5f, c % 2 == 0 ? -6.5f : 6.5f, 0.0f};
        addLatheShape(&mosque, base, up,
                      {{0.9f, 0.0f},
                       {0.8f, 2.0f},
                       {0.7f, 25.5f},
                       {1.2f, 26.0f},
                       {1.2f, 26.6f},
                       {0.62f, 27.0f},
                       {0.6f, 33.5f},
                       {0.8f, 34.0f},
                       {0.05f, 40.0f}},
                      14, 8);
    }
    sortFaces(&mosque, [](Vec3f c) { return c.z; });

    MeshSource3ds star;
    star.name = "Star";
    addBlob(&star, {0.0f, 0.0f, 0.6f}, {0.75f, 0.16f, 0.75f}, 40, 8, 1, [](Vec3f d) {
        const float a = std::atan2(d.z, d.x);
        return 0.4f + 0.6f * std::pow(0.5f + 0.5f * std::cos(5.0f * a - 0.5f * kPi), 3.0f);
    });

    const Material3ds gold =
        mapMaterial("GOLD", statue_heart_assets::kBrassMapName, Vec3f{0.9f, 0.7f, 0.3f});
    return stillModel(
        {{crescent, gold},
         {mosque, mapMaterial("TILE", statue_heart_assets::kTileMapName, Vec3f{0.6f, 0.65f, 0.7f})},
         {star, gold}});
}

}  // namespace

void addStatueHeartMeshAssets(ProducerList* list) {
    using namespace statue_heart_assets;
    list->push_back(statueHeartMeshProducer(kStatue, statueModel, 2));
    list->push_back(statueHeartMeshProducer(kOldHand, oldHandModel, 1));
    list->push_back(statueHeartMeshProducer(kClock, clockModel, 1));
    list->push_back(statueHeartMeshProducer(kMosque, mosqueModel, 1));
    addHeartMeshAssets(list);
}

std::string treePath(const char* spelled) {
    std::string path = spelled;
    if (path.rfind("Meshes/", 0) == 0) path[0] = 'm';
    return path;
}

AssetProducer statueHeartMeshProducer(const char* path, ModelSource3ds (*build)(), int cost) {
    AssetProducer p;
    p.group = "statue and heart";
    p.outputs = {treePath(path)};
    p.cost = cost;
    p.make = [out = p.outputs[0], build](const std::filesystem::path& root, std::string* error) {
        return writeModel3dsFile(root / out, build(), error);
    };
    return p;
}
