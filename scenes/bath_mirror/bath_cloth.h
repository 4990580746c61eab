#pragma once
// The bath mirror's two cloths: 34 x 34 sheets of masses, each pinned along one edge (the
// particles r = 0 of index r + 34 c), blown by a procedural wind and drawn lit as quad strips
// over the first seconds, pulling apart as their pinned edges slide away from each other.

#include "math/tagged_vec4.h"
#include "toolkit/sim/mass_spring.h"

inline constexpr int kClothSide = 34;
inline constexpr int kClothParticles = kClothSide * kClothSide;
inline constexpr int kClothSprings = 2 * kClothParticles;
inline constexpr double kClothSpacing = 0.1;     // rest length, scene units
inline constexpr double kClothMass = 0.1;        // of a free particle
inline constexpr double kClothPinnedMass = 1.0;  // of a particle of the pinned edge
inline constexpr double kClothStiffness = 5000.0;
inline constexpr double kClothDamping = 0.001;
inline constexpr unsigned kClothWindSeed = 21343;

// A flat 34 x 34 grid spaced 0.1 around the origin in the plane z = 0: particle 34 i + j at
// 0.1 (j − 17, i − 17, 0) with mass 0.1; spring 2k joins k to its neighbour along j, spring
// 2k + 1 to its neighbour along i (along the last column and row, to itself); every spring's
// gravity is {1, 0, 0, 0} until the wind sets it.
void buildClothGrid(MassSpringSystem* cloth);

// Share of the cloth's rows drawn, pinned and blown at local time t: 1 until 2 s, 0 from 3 s.
double clothRowsShown(double t);

// Which of the two cloths: they differ in where their pinned edges go and which way their
// normals face.
enum class ClothSide { A, B };

// Vertex normals into each particle's spare vector: the cross product of the directions to the
// next particle along r and along c, for the rows shown, then one smoothing pass over the inner
// particles (negated for cloth B).
void computeClothNormals(MassSpringSystem* cloth, double rowsShown, ClothSide side);
// Where pinned particle c of the cloth is pulled at the cloth's time (local time + 3.4 for A,
// + 3.2 for B), before the blend toward its current place.
TaggedVec4 clothPinTarget(int c, double time, ClothSide side);
// Places the pinned edge (the rows shown) partway from where it is toward its target.
void pinClothEdge(MassSpringSystem* cloth, double rowsShown, double time, ClothSide side);
// The wind at particle (i, j) from the five generator draws r[0..4] at the cloth's time: the
// gravity both of its springs get.
TaggedVec4 clothWind(int i, int j, const double* r, double time);
// Seeds the generator and gives every particle of the rows shown its wind.
void blowClothWind(MassSpringSystem* cloth, double rowsShown, double time);
// The lit quad strips of the rows shown, offset by `offset`.
void drawClothSheet(const MassSpringSystem& cloth, double rowsShown, const TaggedVec4& offset);
