#pragma once
// A strip of paper or cloth that lies flat up to a point and rolls up into a tightening spiral
// beyond it: one unit wide along z, drawn as a quad strip.

#include <vector>

#include "math/tagged_vec4.h"

// The strip's points at z = 0 in drawing order (each is paired with the same point at z = -1).
// Flat part: for k = 0 .. int(amount × 150) the point (50 k / 150 − 30, 0, 0). Curl, when
// n = int((1 − amount) × 150) is above 0: n more points around the last flat point P, point j at
// P + ρ_j (sin a_j, 1 − cos a_j, 0) with a_j = 0.14 (j + 1) and ρ_j = max(ρ_0 − 0.01 j, 0),
// ρ_0 = max(2.08 − 0.3 amount, 0.08) − 0.01. amount is taken within 0..1 (NaN as 0).
std::vector<TaggedVec4> ribbonStripPoints(double amount);

// Draws the strip of `amount` (see ribbonStripPoints) in the current colour and transform: one
// GL_QUAD_STRIP of the pairs (x, y, z) and (x, y, z − 1).
void drawRibbonStrip(double amount);
