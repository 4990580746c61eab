#pragma once
// The chains around the heart: how they are laid out, where their ends are held from frame to
// frame, and the open, resampled paths their tubes and links follow. Plain data, no GL.

#include "math/tagged_vec4.h"
#include "toolkit/paths/spline_path.h"
#include "toolkit/sim/mass_spring.h"

// Samples of a chain's path after resampling (the tube's stations run from 0 to the last).
inline constexpr int kChainPathSamples = 40;

// Lays a chain of `particles` masses of 0.1 from start toward end (the last one at 95 % of the
// way), its springs (stiffness 15.5, damping 0.1) at the lengths they have there, each pulled by
// `gravity`.
void layChain(MassSpringSystem* chain, int particles, const TaggedVec4& start,
              const TaggedVec4& end, const TaggedVec4& gravity);

// The chain as an open path of `samples` points at equal arc length from its first particle to
// its last, every point carrying the tube radius `radius`.
void chainTubePath(const MassSpringSystem& chain, int samples, float radius, SplinePath* out);

// Where a chain's ends are held in a frame; an end that is not held hangs free.
struct ChainPins {
    bool holdFirst = false;
    bool holdLast = false;
    TaggedVec4 first;
    TaggedVec4 last;
};

// The heart's beat at t: 0 at rest, up to 1 at the peak of each beat (two beats a cycle).
double heartBeat(double t);

// Hanging chain k (0..4) at t, held at the points it was laid between (`start`, `end`): chain 1
// lets go of its upper end at 4.27 s, chains 2 and 3 of their lower ends at 14.5 s and 14.8 s;
// chain 4's upper end circles from 3 s on.
ChainPins hangingChainPins(int k, double t, const TaggedVec4& start, const TaggedVec4& end);
// Floating chain k (0..6) at t: its first particle rides on the heart's surface as the heart
// beats, its last drifts about its place and is let go one chain after another from 12 s.
ChainPins floatingChainPins(int k, double t, const TaggedVec4& start, const TaggedVec4& end);
// Puts the held ends in place (at rest).
void pinChain(MassSpringSystem* chain, const ChainPins& pins);

// The centre the heart beats about, world units.
inline constexpr TaggedVec4 kHeartCentre{1, 0.0f, 1.2f, 0.3f};
