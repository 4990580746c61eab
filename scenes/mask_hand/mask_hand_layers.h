#pragma once
// The layers of the mask and hand scene's pass, in groups (dusk, paths, trees, night), each a
// free function over the frame's common values. Only the scene's draw pass calls them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "math/tagged_vec4.h"
#include "toolkit/paths/spline_path.h"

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
// Where the motes lie, drawn from the generator (no GL): it is seeded, and inside the motes'
// window each of kMoteCount motes takes three values in turn, less 0.5. Outside it, none.
inline constexpr int kMoteCount = 150;
struct MoteOffset {
    double u = 0.0;  // across the dusk, −0.5..0.5
    double w = 0.0;  // the phase of its rise, −0.5..0.5
    double h = 0.0;  // in depth, −0.5..0.5
};
std::vector<MoteOffset> moteOffsets(double t);
// Cars along the wave, the facade, the photographs, the title's outlines.
void drawWaveCars(const MaskHandFrame& f);
void drawFacade(const MaskHandFrame& f);
void drawPhotographs(const MaskHandFrame& f);
void drawOutlines(const MaskHandFrame& f);
// The title's shake, drawn from the generator (no GL): it is seeded, and inside the title's
// window every point of every outline with points, in order, takes three values: its jitter
// in x and in y (±0.036 frame units) and its drift, which grows with the point's index from 27 s.
// Outside it, none.
struct OutlineJitter {
    double x = 0.0;
    double y = 0.0;
    double drift = 0.0;
};
std::vector<OutlineJitter> outlineJitter(double t, const std::vector<SplinePath>& outlines);

// Paths: bending path 0's end, the thin ribbons of the end, the main ribbons,
// their guide lines, the grey ribbons, the spirals, the cars.
void bendPathEnd(const MaskHandFrame& f);
// The thin ribbons seed the generator as they begin (inside their window only) and draw
// nothing from it; the stars after them go on from that seed.
inline constexpr uint32_t kEndRibbonSeed = 23439;
void drawEndRibbons(const MaskHandFrame& f);
void drawPathRibbons(const MaskHandFrame& f);
void drawGuideLines(const MaskHandFrame& f);
void drawGreyRibbons(const MaskHandFrame& f);
void drawSpirals(const MaskHandFrame& f);
// The phases of the three spirals round the end of path 0 (radians), drawn from the generator
// (no GL): it is seeded, and inside the spirals' window, with path 0 built to its full length,
// band s takes 2πs/3 plus one value. Otherwise none.
inline constexpr int kSpiralCount = 3;
std::vector<double> spiralPhases(double t, const SplinePath& path0);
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
// Values the tree layers draw from the generator, one per tip (no GL). The strands' curls
// (−1..1, pushed toward the ends) and the fish's wanders (0..1) each seed it and pass its first
// 1,000 values; the tip lines' bends (±0.2) seed it with a seed of their own. Each takes its
// values only inside its layer's window (the first tree's for the strands) and is empty outside.
std::vector<double> strandCurls(double t, std::size_t tips);
std::vector<double> fishWanders(double t, std::size_t tips);
std::vector<double> tipLineBends(double t, std::size_t lines);

// Night: the sky cube, the stars and the copy of the frame, the knife, the glass
// set-up, the hand.
void drawNightSky(const MaskHandFrame& f);
void drawStars(const MaskHandFrame& f);
// The stars' directions (no GL): count unit vectors drawn from the generator as it stands, one
// randomVector each, in order. The stars take no seed of their own: they go on from the thin
// ribbons' kEndRibbonSeed, whose window covers theirs.
std::vector<TaggedVec4> starDirections(int count);
void drawKnife(const MaskHandFrame& f);
void drawGlass(const MaskHandFrame& f);
void drawHand(const MaskHandFrame& f);

}  // namespace mask_hand_layers
