// The moonlit water scene's contour files, in the program's own binary format:
//   "textures//output3.txt": shape lists; shape 1 is the black silhouette of the horizon (hills,
//   a low valley where the town lies, fir trees on the left), shape 0 a small crescent;
//   "textures//handd.txt": the hand that rises from the horizon in front of the moon, 420
//   frames of two shapes (the palm alone, then the whole hand, which the scene draws).
//
// The scene stands both in the plane 40 units beyond the water's centre: a file point (fx, fy)
// of the silhouette lands at world x = −80 fy, z = 28 + 30 fx; one of the hand at
// x = 2 − 19.5 fy, z = 25.2 − 32.5 fx. The shapes are made in world units and mapped back.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "resources/contours/contour_file.h"
#include "scenes/moonlit_water/moonlit_water_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/moonlit_water/moonlit_water_content.h"
#include "tools/assetgen/file_output.h"
#include "tools/assetgen/noise.h"

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kFileUnit = 30000.0;          // file units to one shape unit
constexpr int kHandFrames = 420;               // seven seconds at the scene's 60 frames a second
constexpr double kSilhouetteHalfWidth = 86.0;  // world units

struct Point2 {
    double x = 0.0;  // world x
    double z = 0.0;  // world z
};

int16_t toFile(double f) {
    return int16_t(std::lround(std::clamp(f, -1.09, 1.09) * kFileUnit));
}

ContourPolygon silhouettePolygon(const std::vector<Point2>& points) {
    ContourPolygon polygon;
    for (const Point2& p : points)
        polygon.points.push_back(ContourPoint{toFile((p.z - 28.0) / 30.0), toFile(-p.x / 80.0)});
    return polygon;
}

ContourPolygon handPolygon(const std::vector<Point2>& points) {
    ContourPolygon polygon;
    for (const Point2& p : points) {
        // Below the water line the hand is hidden; the file's range ends a little lower.
        const double z = std::max(p.z, -7.0);
        polygon.points.push_back(
            ContourPoint{toFile((25.2 - z) / 32.5), toFile(-(p.x - 2.0) / 19.5)});
    }
    return polygon;
}

double smoothstep(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// The horizon's height at x: high hills with firs on the left, the low valley of the town in
// the middle, gentler hills on the right.
double horizonHeight(double x) {
    const double rolling = 1.2 * valueNoise(float(x * 0.12 + 50.0), 0.5f, 0x51Eu);
    const double left = 9.0 - 3.0 * std::cos((x + 80.0) * 0.11);
    const double right = 4.5 + 2.5 * std::sin((x - 14.0) * 0.13);
    const double valley = 0.9;
    double z = valley + rolling;
    z = z + (left - valley) * (1.0 - smoothstep(-34.0, -22.0, x));
    z = z + (right - valley) * smoothstep(12.0, 24.0, x);
    // Firs: narrow spikes on the left hills and a few on the right.
    Rng rng(0x51F);
    double tree = 0.0;
    double at = -kSilhouetteHalfWidth;
    while (at < kSilhouetteHalfWidth) {
        const bool forest = at < -24.0 || (at > 30.0 && at < 52.0);
        const double step = forest ? 1.4 + 1.8 * rng.unit() : 3.0;
        const double height = forest ? 2.0 + 3.0 * rng.unit() : 0.0;
        const double half = 0.6 + 0.4 * rng.unit();
        if (std::fabs(x - at) < half)
            tree = std::max(tree, height * (1.0 - std::fabs(x - at) / half));
        at += step;
    }
    return z + tree;
}

ContourShape silhouetteShape() {
    std::vector<Point2> outline;
    // As wide as the file's range allows (a little past ±1 of the shape units).
    outline.push_back({-kSilhouetteHalfWidth, -2.0});
    outline.push_back({kSilhouetteHalfWidth, -2.0});
    for (double x = kSilhouetteHalfWidth; x >= -kSilhouetteHalfWidth; x -= 0.25)
        outline.push_back({x, horizonHeight(x)});
    ContourShape shape;
    shape.polygons.push_back(silhouettePolygon(outline));
    return shape;
}

ContourShape crescentShape() {
    std::vector<Point2> outline;
    for (int i = 0; i <= 24; ++i) {
        const double a = kPi * (0.5 + i / 24.0);
        outline.push_back({4.0 * std::cos(a), 30.0 + 4.0 * std::sin(a)});
    }
    for (int i = 24; i >= 0; --i) {
        const double a = kPi * (0.5 + i / 24.0);
        outline.push_back({-1.5 + 3.0 * std::cos(a), 30.0 + 3.6 * std::sin(a)});
    }
    ContourShape shape;
    shape.polygons.push_back(silhouettePolygon(outline));
    return shape;
}

// A capsule from `base` along angle (radians from straight up, positive toward −x) of the given
// length and radius, as a convex outline.
std::vector<Point2> capsule(Point2 base, double angle, double length, double radius) {
    const double dx = -std::sin(angle), dz = std::cos(angle);
    const Point2 tip{base.x + dx * length, base.z + dz * length};
    std::vector<Point2> points;
    const double heading = std::atan2(dz, dx);
    for (int i = 0; i <= 10; ++i) {  // round end at the tip
        const double a = heading - kPi / 2 + kPi * i / 10.0;
        points.push_back({tip.x + radius * std::cos(a), tip.z + radius * std::sin(a)});
    }
    for (int i = 0; i <= 10; ++i) {  // round end at the base
        const double a = heading + kPi / 2 + kPi * i / 10.0;
        points.push_back({base.x + radius * std::cos(a), base.z + radius * std::sin(a)});
    }
    return points;
}

// The hand of frame f: the palm, four fingers, the thumb and the forearm, each an outline of
// its own (the black fill makes one silhouette of them), turned about the wrist and raised.
struct HandPose {
    double wristZ = 0.0;  // world height of the wrist
    double lean = 0.0;    // radians toward −x (the moon)
    double spread = 0.0;  // radians between neighbouring fingers
    double curl = 0.0;    // 0 straight .. 1 closing
};

HandPose handPose(int f) {
    const double u = double(f) / (kHandFrames - 1);
    HandPose pose;
    const double rise = smoothstep(0.0, 0.6, u);
    pose.wristZ = -16.0 + 22.0 * rise;
    pose.lean = 0.42 * smoothstep(0.2, 0.85, u);
    pose.spread = 0.05 + 0.17 * smoothstep(0.25, 0.7, u) - 0.1 * smoothstep(0.75, 1.0, u);
    pose.curl = 0.35 * smoothstep(0.72, 1.0, u);
    return pose;
}

std::vector<std::vector<Point2>> handOutlines(const HandPose& pose, bool palmOnly) {
    std::vector<std::vector<Point2>> parts;
    std::vector<Point2> palm;
    for (int i = 0; i < 4; ++i) {  // a rounded box of corners radius 1.5
        const double cx = (i == 0 || i == 3) ? 2.5 : -2.5;
        const double cz = i < 2 ? 7.0 : 1.0;
        const double start = kPi * 0.5 * i;
        for (int k = 0; k <= 4; ++k) {
            const double a = start + kPi * 0.5 * k / 4.0;
            palm.push_back({cx + 1.5 * std::cos(a), cz + 1.5 * std::sin(a)});
        }
    }
    parts.push_back(palm);
    if (!palmOnly) {
        const double lengths[4] = {5.6, 7.3, 7.7, 6.9};  // little finger .. index
        for (int i = 0; i < 4; ++i) {
            const double x = 3.0 - 2.0 * i;
            const double angle = (i - 1.5) * pose.spread;
            const double length = lengths[i] * (1.0 - 0.35 * pose.curl);
            parts.push_back(capsule({x, 7.8}, angle, length, 0.85));
        }
        parts.push_back(
            capsule({-3.6, 2.6}, 0.75 + 0.8 * pose.spread - 0.5 * pose.curl, 5.4, 1.05));
        parts.push_back({{-3.2, 1.0}, {3.4, 1.0}, {3.9, -30.0}, {-3.7, -30.0}});
    }
    // Turn about the wrist, then raise.
    const double c = std::cos(pose.lean), s = std::sin(pose.lean);
    for (std::vector<Point2>& part : parts)
        for (Point2& p : part) p = {c * p.x - s * p.z, s * p.x + c * p.z + pose.wristZ};
    return parts;
}

ContourShape handShape(int f, bool palmOnly) {
    ContourShape shape;
    for (const std::vector<Point2>& part : handOutlines(handPose(f), palmOnly))
        shape.polygons.push_back(handPolygon(part));
    return shape;
}

std::string singleSlashes(std::string path) {
    std::string out;
    for (char ch : path)
        if (!(ch == '/' && !out.empty() && out.back() == '/')) out.push_back(ch);
    return out;
}

}  // namespace

std::vector<ContourShape> moonlitWaterShapes() {
    return {crescentShape(), silhouetteShape()};
}

ContourAnimation moonlitWaterHand() {
    ContourAnimation animation;
    animation.frameCount = kHandFrames;
    animation.listsPerFrame = 2;
    for (int f = 0; f < kHandFrames; ++f) {
        animation.shapes.push_back(handShape(f, true));
        animation.shapes.push_back(handShape(f, false));
    }
    return animation;
}

void addMoonlitWaterContours(ProducerList* list) {
    using namespace moonlit_water_assets;
    AssetProducer shapes;
    shapes.group = "moonlit water";
    shapes.outputs = {singleSlashes(kShapes)};
    shapes.make = [path = shapes.outputs[0]](const std::filesystem::path& root,
                                             std::string* error) {
        return writeFileBytes(root / path, writeContourLists(moonlitWaterShapes()), error);
    };
    list->push_back(std::move(shapes));

    AssetProducer hand;
    hand.group = "moonlit water";
    hand.outputs = {singleSlashes(kHandAnimation)};
    hand.cost = 2;
    hand.make = [path = hand.outputs[0]](const std::filesystem::path& root, std::string* error) {
        return writeFileBytes(root / path, writeContourFrames(moonlitWaterHand()), error);
    };
    list->push_back(std::move(hand));
}
