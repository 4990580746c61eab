#pragma once
// The tunnel and lamp scene's generated paths: six sets of random walks grown once at init
// (A along the first hall from the drawn hand, B down the shaft and along the last corridor,
// C and D on the wall the camera turns to, E through the long loop, F from the loop's camera
// points), each resampled at equal arc length with its tube radius in every attribute.

#include "math/tagged_vec4.h"
#include "toolkit/paths/spline_path.h"

inline constexpr int kPathSetACount = 20;
inline constexpr int kPathSetBCount = 20;
inline constexpr int kPathSetCCount = 30;
inline constexpr int kPathSetDCount = 30;
inline constexpr int kPathSetECount = 20;
inline constexpr int kPathSetFCount = 10;
// Ten points on the loop of path 15 of set E, and their side vectors; set F starts at them.
inline constexpr int kLoopCameraPoints = 10;
inline constexpr int kLoopCameraPath = 15;

// The generator seeds.
inline constexpr unsigned kPathSeedABC = 234423;
inline constexpr unsigned kPathSeedDE = 231423;
inline constexpr unsigned kPathSeedF = 231413;

// Each seeds the program's generator and grows its set into paths[0 .. count - 1].
void generatePathSetA(SplinePath* paths);
void generatePathSetB(SplinePath* paths);
void generatePathSetC(SplinePath* paths);
void generatePathSetD(SplinePath* paths);
// Also writes the loop's ten camera points and unit side vectors (from path 15).
void generatePathSetE(SplinePath* paths, TaggedVec4* cameraPoints, TaggedVec4* cameraSides);
void generatePathSetF(SplinePath* paths, const TaggedVec4* cameraPoints,
                      const TaggedVec4* cameraSides);

// Set E's per-path offsets by k mod 5, before the shift every path of the set takes.
TaggedVec4 pathSetEOffset(int k);
inline constexpr TaggedVec4 kPathSetEShift{1, 0.0f, 0.8f, -3.4f};
