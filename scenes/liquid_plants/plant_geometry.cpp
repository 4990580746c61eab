#include "scenes/liquid_plants/plant_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "math/easing.h"
#include "math/matrix4d.h"
#include "math/random.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr TaggedVec4 kOutOfPicture = makeVec(0.0f, 0.0f, 1.0f);  // the view looks along −z
constexpr float kPetalRed[3] = {0.2f, 0.0f, 0.0f};
constexpr float kBlack[3] = {0.0f, 0.0f, 0.0f};

// v as a unit vector of tag 2 whatever its tag was; {2, 0, 0, 0} when it has no length.
TaggedVec4 unit(TaggedVec4 v) {
    v.tag = 1;
    return v.normalize();
}

bool hasLength(const TaggedVec4& v) {
    return double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z > 1e-16;
}

void turn(TaggedVec4* v, double a, double b, double c) {
    rotateByEulerAngles(v, &a, &b, &c);
}

void addVertex(PlantDrawing* out, const TaggedVec4& p, const float* colour) {
    PlantVertex v;
    v.position[0] = p.x;
    v.position[1] = p.y;
    v.position[2] = p.z;
    std::copy(colour, colour + 3, v.colour);
    out->triangles.push_back(v);
}

void addTriangle(PlantDrawing* out, const TaggedVec4& a, const TaggedVec4& b, const TaggedVec4& c,
                 const float* colour) {
    addVertex(out, a, colour);
    addVertex(out, b, colour);
    addVertex(out, c, colour);
}

void addQuad(PlantDrawing* out, const TaggedVec4& a, const TaggedVec4& b, const TaggedVec4& c,
             const TaggedVec4& d, const float* colour) {
    addTriangle(out, a, b, c, colour);
    addTriangle(out, a, c, d, colour);
}

// The eight points of a branch and the direction at each: every point is the one before plus the
// direction, which then turns by (0.8 r + bend − 0.4, 0.05, 0.3 r − 0.15); the first r of each
// pair drives the third angle.
struct Branch {
    TaggedVec4 points[kBranchPoints];
    TaggedVec4 directions[kBranchPoints];
    TaggedVec4 end;  // the direction after the last turn
};

Branch layBranch(TaggedVec4 position, TaggedVec4 direction, double bend) {
    Branch branch;
    TaggedVec4 p = position;
    for (int k = 0; k < kBranchPoints; ++k) {
        if (k > 0) p = p + direction;
        branch.points[k] = p;
        branch.directions[k] = direction;
        const double third = 0.3 * randomUnit() - 0.15;
        const double first = 0.8 * randomUnit() + bend - 0.4;
        turn(&direction, first, 0.05, third);
    }
    branch.end = direction;
    return branch;
}

// Radius of a branch tube at point k: 0.3 × size, narrowing by a tenth of it per point.
double tubeRadius(double size, int k) {
    return 0.3 * size * (1.0 - 0.1 * k);
}

// Two unit axes across the segment from a to b; the first lies in the picture plane.
void acrossAxes(const TaggedVec4& a, const TaggedVec4& b, TaggedVec4* first, TaggedVec4* second) {
    const TaggedVec4 along = b - a;
    *first = unit(along.cross(kOutOfPicture));
    if (!hasLength(*first)) *first = makeVec(1.0f, 0.0f, 0.0f);
    *second = unit(along.cross(*first));
    if (!hasLength(*second)) *second = kOutOfPicture;
}

// Cosine and sine of the tube sides' angles, 2π j / 7 for j = 0..7 (the last closes the ring).
struct TubeCircle {
    double c[kTubeSides + 1];
    double s[kTubeSides + 1];
    TubeCircle() {
        for (int j = 0; j <= kTubeSides; ++j) {
            c[j] = std::cos(2.0 * kPi * j / kTubeSides);
            s[j] = std::sin(2.0 * kPi * j / kTubeSides);
        }
    }
};

// The seven segments as black seven-sided tubes, tapering point by point. Segments of no length
// (a level that has not sprouted) are left out.
void addTube(PlantDrawing* out, const Branch& branch, double size) {
    static const TubeCircle circle;
    TaggedVec4 ringA[kTubeSides + 1], ringB[kTubeSides + 1];
    for (int k = 0; k + 1 < kBranchPoints; ++k) {
        const TaggedVec4& a = branch.points[k];
        const TaggedVec4& b = branch.points[k + 1];
        if (!hasLength(b - a)) continue;
        TaggedVec4 first, second;
        acrossAxes(a, b, &first, &second);
        const double ra = tubeRadius(size, k), rb = tubeRadius(size, k + 1);
        const auto ring = [&](const TaggedVec4& centre, double radius, TaggedVec4* points) {
            for (int j = 0; j <= kTubeSides; ++j) {
                const double u = radius * circle.c[j], v = radius * circle.s[j];
                points[j] = makeVec(float(centre.x + u * first.x + v * second.x),
                                    float(centre.y + u * first.y + v * second.y),
                                    float(centre.z + u * first.z + v * second.z));
            }
        };
        ring(a, ra, ringA);
        ring(b, rb, ringB);
        for (int j = 0; j < kTubeSides; ++j)
            addQuad(out, ringA[j], ringB[j], ringB[j + 1], ringA[j + 1], kBlack);
    }
}

// Thorns of a flowering branch: a small black triangle at each inner point, on alternate sides.
void addThorns(PlantDrawing* out, const Branch& branch, double size) {
    for (int k = 1; k + 1 < kBranchPoints; ++k) {
        const TaggedVec4& p = branch.points[k];
        const TaggedVec4 along = unit(branch.points[k + 1] - p);
        if (!hasLength(along)) continue;
        TaggedVec4 side = unit(along.cross(kOutOfPicture));
        if (k % 2 == 1) side = side * -1.0f;
        const float reach = float(tubeRadius(size, k) + 0.22 * size);
        const float base = float(0.07 * size);
        const TaggedVec4 root = p + side * float(0.5 * tubeRadius(size, k));
        addTriangle(out, root - along * base, root + along * base,
                    p + side * reach + along * float(0.12 * size), kBlack);
    }
}

}  // namespace

void PlantDrawing::clear() {
    leafTips.clear();
    leafDirections.clear();
    triangles.clear();
}

double petalProfile(double u) {
    double g = std::sin(kPi * u);
    if (g > 0.955) {
        const double lifted = 4.0 * g;
        g = 0.955 + std::pow(10.0 * (g - 0.955), 0.034 * (lifted * lifted * lifted + 1.0));
    }
    return g;
}

void drawPetalFan(PlantDrawing* out, double opening, TaggedVec4 position, TaggedVec4 direction,
                  int petals) {
    if (!(opening >= 0.00001) || petals < 3) return;
    direction.z = 0.0f;
    const TaggedVec4 across1 = unit(direction);
    if (!hasLength(across1)) return;
    const TaggedVec4 across2 = unit(across1.cross(kOutOfPicture));
    position = position + across1 * 0.3f;

    // The outline at unit size, once: for i = 50..150, u = (i mod 100) / 100, the profile's
    // radius along sin(2πu) and cos(2πu), at u and at the next step u + 0.01.
    struct Outline {
        double along[2][101];
        double across[2][101];
        Outline() {
            for (int i = 50; i <= 150; ++i) {
                for (int next = 0; next < 2; ++next) {
                    const double u = (i % 100) * 0.01 + 0.01 * next;
                    along[next][i - 50] = petalProfile(u) * std::sin(2.0 * kPi * u);
                    across[next][i - 50] = petalProfile(u) * std::cos(2.0 * kPi * u);
                }
            }
        }
    };
    static const Outline outline;
    const auto rim = [&](int i, double size, int next = 0) {
        const double a = outline.along[next][i - 50] * size * 0.3;
        const double c = outline.across[next][i - 50] * size * 0.3;
        return makeVec(float(position.x + a * across1.x + c * across2.x),
                       float(position.y + a * across1.y + c * across2.y),
                       float(position.z + a * across1.z + c * across2.z));
    };
    const auto fan = [&](double size, const float* colour) {
        for (int i = 50; i < 150; ++i)
            addTriangle(out, position, rim(i, size), rim(i + 1, size), colour);
    };

    // The red fan goes with a line width of 0, which is never set: GL refuses a width of 0 with
    // an invalid-value error and keeps the width it had, and filled triangles take no line width.
    const double open = std::min(2.0 * opening, 1.0);
    fan(open, kPetalRed);
    if (out->liquidClock > kPetalTurnsBlackAt) {
        const double black =
            std::min(2.0 * clamp01(0.5 * (out->liquidClock - kPetalTurnsBlackAt)), 1.0);
        if (black > 0.001) fan(black, kBlack);
    }
    // The cup: a black strip of 101 pairs from i = 50, each the rim point at u and the one at
    // u + 0.01, which joins the outline to itself one step on and closes it. Its rim is the red
    // fan's, drawn for every petal (the black fan's size factor is that fan's own).
    for (int i = 50; i < 150; ++i)
        addQuad(out, rim(i, open), rim(i, open, 1), rim(i + 1, open, 1), rim(i + 1, open), kBlack);
}

void growFlowerBranch(PlantDrawing* out, double growth, TaggedVec4 position, TaggedVec4 direction,
                      int depth, double size) {
    // The flowering kind is drawn after the sway is reset, so this turn is normally none.
    turn(&direction, 0.0, 0.0, (0.3 * depth + 1.0) * out->plantSway);
    if (depth > kFlowerDeepestLevel) return;
    const double one = 1.0;
    const double sprout = clamp01(growth - 0.8 * depth);
    direction = direction * float(easeCurve(&sprout, &one));
    const double bloom = clamp01(0.5 * (growth - 0.8 * depth - 0.7));
    const double opening = easeCurve(&bloom, &one);

    // A slight curl toward one side, stronger in the deeper levels.
    const Branch branch = layBranch(position, direction, 0.02 * depth);

    TaggedVec4 side = branch.directions[3];
    turn(&side, 0.0, 0.0, 0.55);
    growFlowerBranch(out, growth, branch.points[3], side * 0.85f, depth + 1, size * 0.7);
    side = branch.directions[5];
    turn(&side, 0.0, 0.0, -0.6);
    growFlowerBranch(out, growth, branch.points[5], side * 0.8f, depth + 1, size * 0.5);
    side = branch.end;
    turn(&side, 0.15, 0.0, 0.1);
    growFlowerBranch(out, growth, branch.points[kBranchPoints - 1], side * 1.05f, depth + 1,
                     size * 0.5);

    if (depth == kFlowerDeepestLevel)
        drawPetalFan(out, opening, branch.points[kBranchPoints - 1], branch.end, 3);
    addTube(out, branch, size);
    addThorns(out, branch, size);
}

void drawLeaf(PlantDrawing* out, double growth, TaggedVec4 position, TaggedVec4 direction,
              int depth) {
    if (depth < kLeafyDeepestLevel) return;
    out->leafTips.push_back(position);
    out->leafDirections.push_back(direction);
    const TaggedVec4 up = makeVec(0.0f, 1.0f, 0.0f);
    for (int i = 0; i < kLeavesPerTip; ++i) {
        TaggedVec4 leaf = makeVec(0.0f, -1.0f, 0.0f);
        const double c = (randomUnit() - 0.5) * 1.5;
        turn(&leaf, 0.4 * std::sin(2.0 * c * growth), 0.0, c);
        position = position - leaf * 0.02f;
        TaggedVec4 across = unit(leaf.cross(up));
        const float halfWidth = float((1.1 - 0.1 * i) * 0.15);
        across = across * halfWidth;
        // One quad in the shape of a leaf: from its stalk out to its widest part a little before
        // the middle, and in to a point.
        const TaggedVec4 tip = position + leaf * 1.1f;
        const TaggedVec4 widest = position + leaf * 0.45f;
        addQuad(out, position, widest + across, tip, widest - across, kBlack);
    }
}

void growLeafyBranch(PlantDrawing* out, double growth, TaggedVec4 position, TaggedVec4 direction,
                     int depth, double size) {
    turn(&direction, 0.0, 0.0, (0.3 * depth + 1.0) * out->plantSway);
    if (depth > kLeafyDeepestLevel) return;
    const double bend = 0.2 * depth * (std::sin(0.4 * depth + growth) + 1.0) * 0.02;
    const Branch branch = layBranch(position, direction, bend);

    // The children set off from points 1 and 4, and they and the leaves take the direction the
    // branch has when its eight points are laid, as the flowering kind's petals do; each child
    // turns and scales a copy of its own.
    if (depth < 3) {
        TaggedVec4 child = branch.end;
        turn(&child, 0.2, 0.1, -0.1);
        growLeafyBranch(out, growth, branch.points[1], child * 0.9f, depth + 1, size * 0.7);
        child = branch.end;
        turn(&child, -0.2, 0.1, -0.1);
        growLeafyBranch(out, growth, branch.points[4], child * 0.7f, depth + 1, size * 0.5);
    }
    TaggedVec4 child = branch.end;
    turn(&child, -0.2, -0.3, 0.2);
    growLeafyBranch(out, growth, branch.points[4], child * 0.7f, depth + 1, size * 0.5);

    drawLeaf(out, growth, branch.points[6], branch.end, depth + 1);
    addTube(out, branch, size);
}
