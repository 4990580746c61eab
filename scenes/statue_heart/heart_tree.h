#pragma once
// The black branching trees of the closing picture. A branch is eight segments, each turned a
// little by the program's random generator; every branch grows up to three children (the first
// two only above depth 3) and, near the tips, a pair of leaves. The geometry is built into one
// indexed triangle list, drawing from the generator in the order the recursion visits it, and
// drawn in one call.

#include <cstdint>
#include <vector>

#include "math/tagged_vec4.h"

inline constexpr int kTreeMaxDepth = 4;    // growTree returns at once beyond this depth
inline constexpr int kBranchSegments = 8;  // segments per branch
inline constexpr int kRingSides = 7;       // sides of a branch's rings

struct TreeMesh {
    // The corners (x, y, z), each ring of a branch once, and the triangles as indices into them:
    // the software renderer transforms a corner once however many triangles share it.
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    int branchesAtDepth[kTreeMaxDepth + 2] = {};   // branches drawn, by depth
    int leafPairsAtDepth[kTreeMaxDepth + 2] = {};  // drawTreeLeaf calls that drew, by depth

    void clear();
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// Appends the tree grown from `base` along `direction` (one segment's length and heading) at
// `depth` to *mesh: the children first, then the leaves, then the branch itself.
void buildTree(TreeMesh* mesh, double phase, TaggedVec4 base, TaggedVec4 direction, int32_t depth,
               double length);
// Appends the pair of leaves hanging at `point` (for depth 4 and deeper; `direction` is not
// used: leaves hang down and turn about z by a random angle).
void buildTreeLeaf(TreeMesh* mesh, double phase, TaggedVec4 point, TaggedVec4 direction,
                   int32_t depth);

// Draws the mesh's triangles in the current colour and state.
void drawTreeMesh(const TreeMesh& mesh);

// buildTree / buildTreeLeaf of one tree, drawn at once in the current GL state.
void growTree(double phase, TaggedVec4 base, TaggedVec4 direction, int32_t depth, double length);
void drawTreeLeaf(double phase, TaggedVec4 point, TaggedVec4 direction, int32_t depth);
