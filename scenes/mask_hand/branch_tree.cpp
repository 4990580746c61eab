/*
 * Grows randomly bending trees into shared vertex batches and draws each tree in one go.
 * growBranchTree lays out a branch, recurses into thinner children, asks drawBranchLeaves for
 * leaves and then appends its own tapering tube; drawBranchLeaves also records the first
 * kMaxBranchTips tips. Nothing reaches GL until flushBranchTree draws and empties
 * branchTreeGeometry. Every angle comes from randomUnit in call order, so reordering the calls
 * changes the tree that a given seed produces.
 */
#include "scenes/mask_hand/branch_tree.h"

#include <GL/gl.h>

#include <cmath>
#include <numbers>

#include "math/matrix4d.h"
#include "math/random.h"

std::vector<TaggedVec4> branchTipPositions;
std::vector<TaggedVec4> branchTipDirections;
double branchShade = 1.0;
BranchTreeGeometry branchTreeGeometry;

namespace {

void turn(TaggedVec4* v, double a, double b, double c) {
    rotateByEulerAngles(v, &a, &b, &c);
}

// The axis the tube rings are built against.
constexpr TaggedVec4 kRingAxis{1, 0.0f, 0.0f, 1.0f};

// One tube segment from `from` (radius r0) to `to` (radius r1) as a strip of kBranchSides
// quads, closed by repeating the first angle.
void emitTubeSegment(const TaggedVec4& from, const TaggedVec4& to, double r0, double r1) {
    TaggedVec4 along = to - from;
    along.normalize();
    TaggedVec4 u = along.cross(kRingAxis);
    u.normalize();
    TaggedVec4 w = u.cross(along);
    w.normalize();
    VertexBatch& tubes = branchTreeGeometry.tubes;
    tubes.beginPrimitive();
    // s runs 0..7 inclusive, so there are 8 vertex pairs; the last pair, at 2π, repeats the first
    // and gives 7 quads.
    for (int s = 0; s <= kBranchSides; ++s) {
        const double angle = 2.0 * std::numbers::pi / kBranchSides * s;
        const float cs = float(std::cos(angle)), sn = float(std::sin(angle));
        const TaggedVec4 ring = u * cs + w * sn;
        tubes.vertex(from + ring * float(r0));
        tubes.vertex(to + ring * float(r1));
    }
}

}  // namespace

void growBranchTree(double phase, TaggedVec4 start, TaggedVec4 direction, int32_t depth,
                    double size) {
    if (depth > kBranchMaxDepth) return;
    // The wobble is 0.004·(sin(0.4·depth+phase)+1)·depth, so it is zero at depth 0. At depth 2 and
    // phase 0 it is about 0.0137, and it is added to each step's first angle.
    const double wobble = 0.2 * 0.02 * (std::sin(0.4 * depth + phase) + 1.0) * depth;

    TaggedVec4 points[kBranchSteps + 1];
    points[0] = start;
    for (int n = 1; n <= kBranchSteps; ++n) {
        points[n] = points[n - 1] + direction;
        const double u1 = randomUnit();
        const double u2 = randomUnit();
        turn(&direction, 0.8 * u2 + wobble - 0.4, 0.05, 0.3 * u1 - 0.15);
    }

    // The turns and the shortening accumulate, so the three children get the final direction
    // scaled by 0.9, 0.63 and 0.441 in turn. From depth 3 on, only the third child grows.
    turn(&direction, 0.2, 0.1, -0.1);
    direction = direction * 0.9f;
    if (depth < 3) growBranchTree(phase, points[1], direction, depth + 1, 0.7 * size);
    turn(&direction, -0.2, 0.1, 0.0);
    direction = direction * 0.7f;
    if (depth < 3) growBranchTree(phase, points[4], direction, depth + 1, 0.5 * size);
    turn(&direction, -0.2, -0.3, 0.2);
    direction = direction * 0.7f;
    growBranchTree(phase, points[4], direction, depth + 1, 0.5 * size);

    // Because depth+1 is passed, only branches of depth 3 or more get leaves.
    drawBranchLeaves(phase, points[6], direction, depth + 1);

    // For size 1 the radius falls by 0.03 per segment, from 0.3 at the start to 0.06 at the end.
    for (int j = 0; j < kBranchSteps; ++j) {
        const double r0 = 0.3 * size * (1.0 - 0.1 * j);
        const double r1 = 0.3 * size * (1.0 - 0.1 * (j + 1));
        emitTubeSegment(points[j], points[j + 1], r0, r1);
    }
    branchTreeGeometry.branches += 1;
}

void drawBranchLeaves(double phase, TaggedVec4 position, TaggedVec4 direction, int32_t depth) {
    if (depth < kBranchMaxDepth) return;
    // Once eight tips are held, later tips still get leaves but are not recorded.
    if (branchTipPositions.size() < kMaxBranchTips) {
        branchTipPositions.push_back(position);
        branchTipDirections.push_back(direction);
    }
    const TaggedVec4 vertical{1, 0.0f, 1.0f, 0.0f};
    VertexBatch& leaves = branchTreeGeometry.leaves;
    for (int i = 0; i < 2; ++i) {
        TaggedVec4 d{1, 0.0f, -1.0f, 0.0f};
        const double a = (randomUnit() - 0.5) * 1.5;
        turn(&d, 0.4 * std::sin(2.0 * a * phase), 0.0, a);
        const TaggedVec4 side = d.cross(vertical);
        // At full shade, w is 0.165 for the first leaf and 0.15 for the second; each leaf spans 2w
        // from a base 0.02 back along d.
        const TaggedVec4 base = position - d * 0.02f;
        // The leaf grows with the shade factor: at 0 it has no extent.
        const float w = float((1.1 - 0.1 * i) * 0.15 * branchShade);
        const TaggedVec4 across = side * (0.5f * w);
        const TaggedVec4 tip = base + d * (2.0f * w);
        leaves.vertex(base - across);
        leaves.vertex(base + across);
        leaves.vertex(tip + across);
        leaves.vertex(tip - across);
    }
    branchTreeGeometry.leafClusters += 1;
}

void flushBranchTree() {
    // Both batches are drawn in black under the caller's blend and texture state, then emptied
    // along with the counters so the next tree starts from nothing.
    glColor3f(0.0f, 0.0f, 0.0f);
    branchTreeGeometry.tubes.draw(GL_QUAD_STRIP, VertexBatch::kPositions);
    branchTreeGeometry.leaves.draw(GL_QUADS, VertexBatch::kPositions);
    branchTreeGeometry.tubes.clear();
    branchTreeGeometry.leaves.clear();
    branchTreeGeometry.branches = 0;
    branchTreeGeometry.leafClusters = 0;
}
