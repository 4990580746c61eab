#pragma once
// The binary contour files: flat shapes made of polygons with 16-bit point coordinates, either a
// plain list of shapes or an animation of frames with the same number of shapes each. The files
// are named ".txt" but are binary, little-endian, without padding:
//
//   shape list:  int32 (unused), int32 (unused), int32 listCount, listCount shapes
//   framed:      int32 frameCount, int32 (unused), int32 (unused), int32 listsPerFrame,
//                frameCount * listsPerFrame shapes, frame by frame
//   shape:       int32 polygonCount, polygonCount polygons
//   polygon:     int32 pointCount, float64 depth, pointCount points of int16 x, int16 y
//
// Readers take bytes and check every count against what is left, so any bytes give either the
// shapes or an error naming the file. The writer makes the same files (tests, asset generator).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The most points one polygon may have: the size of the tessellator's vertex pool.
inline constexpr int32_t kMaxContourPoints = 8192;

// The largest contour file the loaders read, in bytes.
inline constexpr std::size_t kMaxContourFileBytes = std::size_t{8} << 20;

struct ContourPoint {
    int16_t x = 0;  // file units: 30000 is 1.0
    int16_t y = 0;
};

// One closed outline.
struct ContourPolygon {
    double depth = 0.0;  // z before scaling: z = depth * zScale * 0.014
    std::vector<ContourPoint> points;
};

// One shape: its polygons, each tessellated on its own; one display list per shape.
struct ContourShape {
    std::vector<ContourPolygon> polygons;
};

struct ContourAnimation {
    int32_t frameCount = 0;
    int32_t listsPerFrame = 0;
    // frameCount * listsPerFrame shapes: frame 0 list 0, frame 0 list 1, ..., frame 1 list 0, ...
    std::vector<ContourShape> shapes;
};

// A shape-list file. On failure *shapes is unchanged and *error names `fileName` and the fault.
bool readContourLists(std::span<const uint8_t> bytes, std::string_view fileName,
                      std::vector<ContourShape>* shapes, std::string* error);

// A framed file. On failure *animation is unchanged and *error names `fileName` and the fault.
bool readContourFrames(std::span<const uint8_t> bytes, std::string_view fileName,
                       ContourAnimation* animation, std::string* error);

// Writes contour files value by value, little-endian. The raw put functions also make files that
// are deliberately wrong (tests of the readers).
class ContourFileWriter {
  public:
    void putInt16(int16_t value);
    void putInt32(int32_t value);
    void putFloat64(double value);
    void putShape(const ContourShape& shape);

    const std::vector<uint8_t>& bytes() const { return data; }

  private:
    std::vector<uint8_t> data;
};

// A whole shape-list file (the two unused header words are written as 0).
std::vector<uint8_t> writeContourLists(const std::vector<ContourShape>& shapes);

// A whole framed file; the counts are written as they stand, then every shape in order.
std::vector<uint8_t> writeContourFrames(const ContourAnimation& animation);
