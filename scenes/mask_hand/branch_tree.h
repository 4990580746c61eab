#pragma once
// The mask and hand scene's branching trees: a trunk of eight steps that turns a little at each
// step, three children from its first and fourth points (only the third below depth 3), black
// seven-sided tubes for every branch and pairs of hanging leaves at the tips. The random turns
// come from the program's generator, so a tree is the same after the same seed.
//
// The two functions emit into branchTreeGeometry instead of drawing at once; the draw pass draws
// a whole tree with flushBranchTree.

#include <cstdint>
#include <vector>

#include "math/tagged_vec4.h"
#include "toolkit/draw/vertex_batch.h"

inline constexpr int32_t kBranchMaxDepth = 4;     // calls beyond this depth return at once
inline constexpr int kBranchSteps = 8;            // points after the start of a branch
inline constexpr int kBranchSides = 7;            // sides of a branch's tube
inline constexpr std::size_t kMaxBranchTips = 8;  // tips kept per tree

// Where the first leaf clusters of the current tree are, and the directions their branches
// grew in. The draw pass empties the positions before each tree and the directions only before
// the first, so during the second tree the directions hold the first tree's entries first.
extern std::vector<TaggedVec4> branchTipPositions;
extern std::vector<TaggedVec4> branchTipDirections;
// Scales the leaves of the tree being grown (0 hides them, 1 full size).
extern double branchShade;

struct BranchTreeGeometry {
    VertexBatch tubes;   // one GL_QUAD_STRIP primitive per tube segment
    VertexBatch leaves;  // GL_QUADS
    int branches = 0;    // branches drawn since the last flush
    int leafClusters = 0;
};
extern BranchTreeGeometry branchTreeGeometry;

// Grows a branch of eight steps of `direction` from `start` (turning it at every step), its
// children, the leaves at its sixth point, then its own tube (radius 0.3·size, tapering).
void growBranchTree(double phase, TaggedVec4 start, TaggedVec4 direction, int32_t depth,
                    double size);
// Two hanging leaves at `position` when depth is 4 or more; the first eight such calls of a tree
// record their position and direction as the tree's tips.
void drawBranchLeaves(double phase, TaggedVec4 position, TaggedVec4 direction, int32_t depth);

// Draws what the tree functions gathered (black, in the current state) and empties it.
void flushBranchTree();
