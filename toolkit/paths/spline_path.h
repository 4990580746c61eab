#pragma once
// Catmull-Rom spline paths: control points with per-point attributes, open or closed, evaluated
// at a parameter in control-point units (t = i is control point i).

#include <cstdint>
#include <vector>

#include "math/tagged_vec4.h"

// How a path was last built; attributes are interpolated only from kSwept on.
namespace SplinePathMode {
constexpr int32_t kTraced = 1;   // built from particles or image outlines
constexpr int32_t kSwept = 2;    // set by the tube sweep
constexpr int32_t kCleared = 3;  // after clear or resampling
}  // namespace SplinePathMode

// The attribute handed out where a path has none: its x is the tube radius (scene units).
constexpr TaggedVec4 kDefaultPathAttribute{1, 0.1f, 0.0f, 0.0f};

class SplinePath {
  public:
    SplinePath();
    explicit SplinePath(int mode);
    SplinePath(const SplinePath& other) = default;
    SplinePath& operator=(const SplinePath& other) = default;
    ~SplinePath() = default;

    // arcLength 0, count 0, mode kCleared; points and attributes freed. `closed` is kept.
    void clear();
    // clear, then count, mode, closed, points and attributes copied; arcLength stays 0.
    void assign(const SplinePath& other);

    // The control point (attribute) at i clamped to the points in use; a negative i gives the
    // first. With no points (attributes) at all, a shared default vector (kDefaultPathAttribute
    // for attributes) that callers must not keep changes in.
    TaggedVec4* pointAt(int i);
    TaggedVec4* attributeAt(int i);

    // Position at t; x, y and z of *out are written, its tag only where an open path is read
    // past its ends (then the end point is copied whole). A path with no points writes nothing.
    void evaluate(float t, TaggedVec4* out) const;
    // Position and attribute at t, always wrapping as a closed path. No points: both become
    // {1, 100, 0, 0}; fewer than two points in use: nothing is written. The attribute is written
    // only in mode kSwept or later. Tags are untouched.
    void evaluateWithAttributes(float t, TaggedVec4* position, TaggedVec4* attribute) const;

    // arcLength := length of the polyline through evaluate(0), evaluate(1) .. evaluate(count-1).
    void computeArcLength();

    // Replaces the points by sampleCount samples at equal arc length, measured over a table of
    // stepsPerSegment steps per control point. Nothing happens with fewer than 4 points in use,
    // a step count below 1 or a negative sample count. Afterwards mode is kCleared, arcLength 0
    // and each sample is also appended to the attributes; `closed` is kept.
    void resampleByArcLength(int sampleCount, int stepsPerSegment);

    // Number of control points that may be read: count, bounded by the stored points.
    int usablePointCount() const;

    std::vector<TaggedVec4> points;
    std::vector<TaggedVec4> attributes;  // x: tube radius (scene units)
    int32_t mode = SplinePathMode::kCleared;
    bool closed = true;
    int32_t count = 0;       // control points in use; builders keep it equal to points.size()
    double arcLength = 0.0;  // scene units; cached by computeArcLength

  private:
    const TaggedVec4& attributeOrDefault(int i) const;
};

// Catmull-Rom segment from p1 to p2 with neighbours p0 and p3 at fraction h (h2 = h², h3 = h³),
// per component, in double; returns the component value.
double catmullRomComponent(double p0, double p1, double p2, double p3, double h, double h2,
                           double h3);
