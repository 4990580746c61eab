#include "scenes/statue_heart/heart_tree.h"

#include <GL/gl.h>

#include <cmath>
#include <numbers>

#include "toolkit/math/matrix4d.h"
#include "toolkit/math/random.h"

namespace {

void rotate(TaggedVec4* v, double a, double b, double c) {
    rotateByEulerAngles(v, &a, &b, &c);
}

void push(TreeMesh* mesh, const TaggedVec4& p) {
    mesh->vertices.push_back(p.x);
    mesh->vertices.push_back(p.y);
    mesh->vertices.push_back(p.z);
}

// The two ring axes around a unit direction: u = dir × x, v = u × dir (neither normalised).
void ringAxes(const TaggedVec4& dir, TaggedVec4* u, TaggedVec4* v) {
    *u = dir.cross(makeVec(1.0f, 0.0f, 0.0f));
    *v = u->cross(dir);
}

TaggedVec4 unitDirection(const TaggedVec4& from, const TaggedVec4& to) {
    TaggedVec4 d = to - from;
    d.normalize();
    d.tag = 1;
    return d;
}

// One segment of a branch: a ring around `from` joined to a ring around `to`.
void appendSegment(TreeMesh* mesh, const TaggedVec4& from, const TaggedVec4& fromDir,
                   double fromRadius, const TaggedVec4& to, const TaggedVec4& toDir,
                   double toRadius) {
    TaggedVec4 u0, v0, u1, v1;
    ringAxes(fromDir, &u0, &v0);
    ringAxes(toDir, &u1, &v1);
    TaggedVec4 ringA[kRingSides + 1], ringB[kRingSides + 1];
    for (int i = 0; i <= kRingSides; ++i) {
        const double theta = i * 2.0 * std::numbers::pi / kRingSides;
        const float c = static_cast<float>(std::cos(theta));
        const float s = static_cast<float>(std::sin(theta));
        ringA[i] = from + (v0 * c + u0 * s) * static_cast<float>(fromRadius);
        ringB[i] = to + (v1 * c + u1 * s) * static_cast<float>(toRadius);
    }
    // The strip A0 B0 A1 B1 ... as triangles.
    for (int i = 0; i < kRingSides; ++i) {
        push(mesh, ringA[i]);
        push(mesh, ringB[i]);
        push(mesh, ringA[i + 1]);
        push(mesh, ringA[i + 1]);
        push(mesh, ringB[i]);
        push(mesh, ringB[i + 1]);
    }
}

}  // namespace

void TreeMesh::clear() {
    vertices.clear();
    for (int& n : branchesAtDepth) n = 0;
    for (int& n : leafPairsAtDepth) n = 0;
}

void buildTree(TreeMesh* mesh, double phase, TaggedVec4 base, TaggedVec4 d, int32_t depth,
               double length) {
    if (depth > kTreeMaxDepth || depth < 0) return;
    const double s = depth * (std::sin(0.4 * depth + phase) + 1.0) * 0.02 * 0.2;

    TaggedVec4 points[kBranchSegments + 1];  // points[0] is the base, P[-1]
    points[0] = base;
    for (int k = 1; k <= kBranchSegments; ++k) {
        points[k] = points[k - 1] + d;
        const double r1 = randomUnit();
        const double r2 = randomUnit();
        rotate(&d, 0.8 * r2 + s - 0.4, 0.05, 0.3 * r1 - 0.15);
    }

    TaggedVec4 d1 = d;
    rotate(&d1, 0.2, 0.1, -0.1);
    d1 = d1 * 0.9f;
    if (depth < 3) buildTree(mesh, phase, points[2], d1, depth + 1, 0.9 * length);
    TaggedVec4 d2 = d;
    rotate(&d2, -0.2, 0.1, 0.0);
    d2 = d2 * 0.7f;
    if (depth < 3) buildTree(mesh, phase, points[5], d2, depth + 1, 0.5 * length);
    TaggedVec4 d3 = d;
    rotate(&d3, -0.2, -0.3, 0.2);
    d3 = d3 * 0.7f;
    buildTree(mesh, phase, points[5], d3, depth + 1, 0.5 * length);
    buildTreeLeaf(mesh, phase, points[7], d3, depth + 1);

    // The branch, tapering along its segments; each end ring turns toward the next segment.
    const double w = 0.3 * length;
    for (int k = 0; k < kBranchSegments; ++k) {
        const TaggedVec4 dir = unitDirection(points[k], points[k + 1]);
        const TaggedVec4 next =
            k + 1 < kBranchSegments ? unitDirection(points[k + 1], points[k + 2]) : dir;
        appendSegment(mesh, points[k], dir, w * (1.0 - 0.1 * k), points[k + 1], next,
                      w * (1.0 - 0.1 * (k + 1)));
    }
    ++mesh->branchesAtDepth[depth];
}

void buildTreeLeaf(TreeMesh* mesh, double phase, TaggedVec4 p, TaggedVec4 /*direction*/,
                   int32_t depth) {
    if (depth < 4 || depth > kTreeMaxDepth + 1) return;
    const TaggedVec4 up = makeVec(0.0f, 1.0f, 0.0f);
    for (int i = 0; i < 2; ++i) {
        TaggedVec4 d = makeVec(0.0f, -1.0f, 0.0f);
        const double x = (randomUnit() - 0.5) * 1.5;
        rotate(&d, 0.4 * std::sin(2.0 * phase * x), 0.0, x);
        const TaggedVec4 side = d.cross(up);
        p = p - d * 0.02f;
        const float w = static_cast<float>((1.1 - 0.1 * i) * 0.15);
        // An arrowhead: two wings behind the tip p, notched toward it.
        const TaggedVec4 a = p + (d - side * 1.1f) * w;
        const TaggedVec4 c = p + (d + side * 1.1f) * w;
        const TaggedVec4 notch = p + d * (0.5f * w);
        push(mesh, a);
        push(mesh, p);
        push(mesh, notch);
        push(mesh, p);
        push(mesh, c);
        push(mesh, notch);
    }
    ++mesh->leafPairsAtDepth[depth];
}

void drawTreeMesh(const TreeMesh& mesh) {
    if (mesh.vertices.empty()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(mesh.vertices.size() / 3));
    glDisableClientState(GL_VERTEX_ARRAY);
}

namespace {
// Reused from tree to tree: the trees are drawn on the one GL thread, one at a time.
TreeMesh& scratchTree() {
    static TreeMesh mesh;
    return mesh;
}
}  // namespace

void growTree(double phase, TaggedVec4 base, TaggedVec4 direction, int32_t depth, double length) {
    TreeMesh& mesh = scratchTree();
    mesh.clear();
    buildTree(&mesh, phase, base, direction, depth, length);
    drawTreeMesh(mesh);
}

void drawTreeLeaf(double phase, TaggedVec4 point, TaggedVec4 direction, int32_t depth) {
    TreeMesh& mesh = scratchTree();
    mesh.clear();
    buildTreeLeaf(&mesh, phase, point, direction, depth);
    drawTreeMesh(mesh);
}
