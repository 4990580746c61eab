#include "scenes/statue_heart/heart_tree.h"

#include <GL/gl.h>

#include <cmath>
#include <numbers>

#include "math/matrix4d.h"
#include "math/random.h"

namespace {

void rotate(TaggedVec4* v, double a, double b, double c) {
    rotateByEulerAngles(v, &a, &b, &c);
}

// Appends a corner and returns its index.
uint32_t push(TreeMesh* mesh, const TaggedVec4& p) {
    const auto index = static_cast<uint32_t>(mesh->vertices.size() / 3);
    mesh->vertices.push_back(p.x);
    mesh->vertices.push_back(p.y);
    mesh->vertices.push_back(p.z);
    return index;
}

void triangle(TreeMesh* mesh, uint32_t a, uint32_t b, uint32_t c) {
    mesh->indices.push_back(a);
    mesh->indices.push_back(b);
    mesh->indices.push_back(c);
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

// Appends the ring of kRingSides + 1 corners (the last closes it) around `centre`, square to
// the unit direction `dir`; returns the index of its first corner.
uint32_t appendRing(TreeMesh* mesh, const TaggedVec4& centre, const TaggedVec4& dir,
                    double radius) {
    TaggedVec4 u, v;
    ringAxes(dir, &u, &v);
    uint32_t first = 0;
    for (int i = 0; i <= kRingSides; ++i) {
        const double theta = i * 2.0 * std::numbers::pi / kRingSides;
        const float c = static_cast<float>(std::cos(theta));
        const float s = static_cast<float>(std::sin(theta));
        const uint32_t index = push(mesh, centre + (v * c + u * s) * static_cast<float>(radius));
        if (i == 0) first = index;
    }
    return first;
}

// One segment of a branch: the strip A0 B0 A1 B1 ... between two rings, as triangles.
void joinRings(TreeMesh* mesh, uint32_t a, uint32_t b) {
    for (uint32_t i = 0; i < uint32_t(kRingSides); ++i) {
        triangle(mesh, a + i, b + i, a + i + 1);
        triangle(mesh, a + i + 1, b + i, b + i + 1);
    }
}

}  // namespace

void TreeMesh::clear() {
    vertices.clear();
    indices.clear();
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

    // The branch, tapering along its segments; the ring where two segments meet turns toward
    // the next one, and the last ring keeps the last segment's heading. Each ring is made once
    // and shared by the segments on either side of it.
    const double w = 0.3 * length;
    TaggedVec4 dir = unitDirection(points[0], points[1]);
    uint32_t ring = appendRing(mesh, points[0], dir, w);
    for (int k = 0; k < kBranchSegments; ++k) {
        if (k + 1 < kBranchSegments) dir = unitDirection(points[k + 1], points[k + 2]);
        const uint32_t next = appendRing(mesh, points[k + 1], dir, w * (1.0 - 0.1 * (k + 1)));
        joinRings(mesh, ring, next);
        ring = next;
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
        const uint32_t ia = push(mesh, a), ip = push(mesh, p), in = push(mesh, notch);
        const uint32_t ic = push(mesh, c);
        triangle(mesh, ia, ip, in);
        triangle(mesh, ip, ic, in);
    }
    ++mesh->leafPairsAtDepth[depth];
}

void drawTreeMesh(const TreeMesh& mesh) {
    if (mesh.indices.empty()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.vertices.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT,
                   mesh.indices.data());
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
