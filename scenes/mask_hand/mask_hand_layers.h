#pragma once
// The layers of the mask and hand scene's pass, in groups (dusk, paths, trees, night), each a
// free function over the frame's common values. Only the scene's draw pass calls them.

#include "math/tagged_vec4.h"

class EngineContext;
class MaskHandScene;

struct MaskHandFrame {
    EngineContext* ctx = nullptr;
    MaskHandScene* scene = nullptr;
    double t = 0.0;         // the scene's local time, seconds
    double pulse = 0.0;     // the beat pulse
    double demoTime = 0.0;  // seconds
    int b = 0;              // the scene's id base
};

namespace mask_hand_layers {

// clamp01 and easeCurve by value.
double c01(double x);
double ease(double x, double p);

// Axes of a quad at `at` facing the eye: right and up, unit length.
void facingQuadAxes(const TaggedVec4& eye, const TaggedVec4& up, const TaggedVec4& at,
                    TaggedVec4* right, TaggedVec4* upAxis);

// Dusk: backdrop, rays and sun, dust, city, lines, points.
void drawBackdrop(const MaskHandFrame& f);
void drawDust(const MaskHandFrame& f);
void drawCity(const MaskHandFrame& f);
void drawScribbles(const MaskHandFrame& f);
void drawMotes(const MaskHandFrame& f);
// Cars along the wave, the facade, the photographs, the title's outlines.
void drawWaveCars(const MaskHandFrame& f);
void drawFacade(const MaskHandFrame& f);
void drawPhotographs(const MaskHandFrame& f);
void drawOutlines(const MaskHandFrame& f);

// Paths: bending path 0's end, the thin ribbons of the end, the main ribbons,
// their guide lines, the grey ribbons, the spirals, the cars.
void bendPathEnd(const MaskHandFrame& f);
void drawEndRibbons(const MaskHandFrame& f);
void drawPathRibbons(const MaskHandFrame& f);
void drawGuideLines(const MaskHandFrame& f);
void drawGreyRibbons(const MaskHandFrame& f);
void drawSpirals(const MaskHandFrame& f);
void drawRibbonCars(const MaskHandFrame& f);

// Trees: the first tree, its strands and fish, the second tree, its lines. The grow functions
// seed the generator, empty the tips and grow a tree of local time t into branchTreeGeometry
// (no GL); false, with nothing grown, outside the tree's window.
bool growFirstTree(double t);
bool growSecondTree(double t);
void drawFirstTree(const MaskHandFrame& f);
void drawStrandsAndFish(const MaskHandFrame& f);
void drawSecondTree(const MaskHandFrame& f);
void drawTipLines(const MaskHandFrame& f);

// Night: the sky cube, the stars and the copy of the frame, the knife, the glass
// set-up, the hand.
void drawNightSky(const MaskHandFrame& f);
void drawStars(const MaskHandFrame& f);
void drawKnife(const MaskHandFrame& f);
void drawGlass(const MaskHandFrame& f);
void drawHand(const MaskHandFrame& f);

}  // namespace mask_hand_layers
