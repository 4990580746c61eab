#pragma once
// The photographs scene's drawing helpers: the wobbling disc and the layered outline drawings.

#include "math/tagged_vec4.h"

class ContourTessellator;

// Rim point i (0..50) of a wobbling disc: the unit circle from angle `turn` on, pushed out and
// in by a wave of phase `phase` whose number of lobes the disc's own random draw `lobes` (0..1)
// sets. The first and last points lie on the unit circle, so the rim closes.
TaggedVec4 wobblyDiscRimPoint(int i, double phase, double turn, double lobes);
// The disc as one triangle fan around the origin in the z = 0 plane.
void drawWobblyDisc(double phase, double turn, double lobes);

// One outline drawing: layers 1 to 3 of drawing `set` (0: the early drawing, 1: the standing
// figure, 2: the figure with the photograph), each turned a quarter turn and squeezed to 0.7 in
// x, with the depth flipped and shrunk to a tenth. Layers 1 and 2 are the figure, layer 3 its
// outline behind it. Not inverted: the figure in `amount` times the paper colour, outlined in
// black; inverted: set 0 in black on white, the others in 1 − amount grey outlined in the paper
// colour. Set 2 is narrowed to 0.9 and drawn in a cool white outlined in black. Set 0 has no
// layer 2.
void drawOutlineLayers(const ContourTessellator& lists, int set, bool inverted, double amount,
                       const TaggedVec4& paper);
