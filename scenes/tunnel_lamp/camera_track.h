#pragma once
// The tunnel and lamp scene's camera track: ten hand-placed control points resampled to 60 at
// equal arc length, and the map from track units into the world (x mirrored and stretched by 3,
// y stretched by 3, z as it stands). The scene flies its camera and light along it; the asset
// generator lays the tunnel around it.

#include "math/tagged_vec4.h"
#include "toolkit/paths/spline_path.h"

inline constexpr int kCameraTrackPoints = 10;
inline constexpr int kCameraTrackSamples = 60;
inline constexpr TaggedVec4 kCameraTrack[kCameraTrackPoints] = {
    {1, -4.2f, 1.68f, -5.4f},       {1, -3.92f, 1.63f, -1.2f},    {1, -2.0825f, 2.27333f, -1.2f},
    {1, 0.0775f, 2.19333f, -0.8f},  {1, -0.0175f, 0.07f, -0.6f},  {1, 0.0175f, -2.42667f, -1.0f},
    {1, 0.0775f, -3.94333f, -1.2f}, {1, 2.03f, -3.87333f, -1.0f}, {1, 3.13f, -3.77333f, -1.0f},
    {1, 4.23f, -3.77333f, -1.0f},
};

// Clears *path (mode kCleared), appends the ten control points, marks it open and resamples it
// to 60 points at equal arc length (three steps per segment).
inline void buildCameraTrack(SplinePath* path) {
    path->clear();
    for (const TaggedVec4& p : kCameraTrack) {
        path->points.push_back(p);
        path->count += 1;
    }
    path->closed = false;
    path->resampleByArcLength(kCameraTrackSamples, 3);
}

// A point of the track in world coordinates.
inline TaggedVec4 trackToWorld(const TaggedVec4& p) {
    return TaggedVec4{1, -3.0f * p.x, 3.0f * p.y, p.z};
}
