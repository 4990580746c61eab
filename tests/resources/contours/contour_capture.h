/*
 * CaptureSink records each list the tessellator opens as a CapturedList. It appends primitives and
 * vertices to the most recent list and primitive, and marks the list closed when it ends. The sink
 * relies on the tessellator calling beginList before beginPrimitive, and beginPrimitive before
 * vertex. The free functions turn a captured list into triangles and sum their areas, and build
 * ContourPolygons from integer corners for the tests to feed in.
 */
#pragma once
// A sink that keeps what the tessellation emits, and helpers that make shapes and measure the
// triangles it gave.

#include <array>
#include <cmath>
#include <vector>

#include "resources/contours/contour_tessellator.h"

struct CapturedPrimitive {
    GLenum mode = 0;
    std::vector<std::array<double, 3>> vertices;
};

struct CapturedList {
    std::size_t shapeIndex = 0;
    std::vector<CapturedPrimitive> primitives;
    bool closed = false;
};

class CaptureSink : public ContourSink {
  public:
    void beginList(std::size_t shapeIndex) override {
        lists.push_back(CapturedList{shapeIndex, {}, false});
    }
    void beginPrimitive(GLenum mode) override {
        lists.back().primitives.push_back(CapturedPrimitive{mode, {}});
    }
    void vertex(const double* xyz) override {
        lists.back().primitives.back().vertices.push_back({xyz[0], xyz[1], xyz[2]});
    }
    // Nothing is recorded, because a primitive ends implicitly when the next one begins.
    void endPrimitive() override {}
    void endList() override { lists.back().closed = true; }

    std::vector<CapturedList> lists;
};

using Triangle = std::array<std::array<double, 3>, 3>;

// The triangles of a list, whatever primitive kinds GLU chose.
inline std::vector<Triangle> trianglesOf(const CapturedList& list) {
    std::vector<Triangle> out;
    for (const CapturedPrimitive& p : list.primitives) {
        const auto& v = p.vertices;
        // GL_TRIANGLES takes vertices three at a time, dropping a trailing one or two. A fan of n
        // vertices gives n − 2 triangles that all share v[0]. A strip gives n − 2 consecutive
        // triples without restoring alternate winding, which is harmless since only area is
        // measured. Any other mode is ignored.
        if (p.mode == GL_TRIANGLES) {
            for (std::size_t i = 0; i + 2 < v.size(); i += 3)
                out.push_back({v[i], v[i + 1], v[i + 2]});
        } else if (p.mode == GL_TRIANGLE_FAN) {
            for (std::size_t i = 1; i + 1 < v.size(); ++i) out.push_back({v[0], v[i], v[i + 1]});
        } else if (p.mode == GL_TRIANGLE_STRIP) {
            for (std::size_t i = 0; i + 2 < v.size(); ++i)
                out.push_back({v[i], v[i + 1], v[i + 2]});
        }
    }
    return out;
}

inline double triangleArea(const Triangle& t) {
    // Half the absolute cross product of the two edges from t[0], using x and y only, with z
    // ignored. For example, (0,0), (1,0), (0,1) gives 0.5.
    return 0.5 * std::fabs((t[1][0] - t[0][0]) * (t[2][1] - t[0][1]) -
                           (t[1][1] - t[0][1]) * (t[2][0] - t[0][0]));
}

inline double areaOf(const CapturedList& list) {
    double area = 0.0;
    for (const Triangle& t : trianglesOf(list)) area += triangleArea(t);
    return area;
}

inline ContourPolygon makePolygon(std::initializer_list<std::array<int, 2>> points,
                                  double depth = 0.0) {
    ContourPolygon polygon;
    polygon.depth = depth;
    for (const auto& p : points)
        polygon.points.push_back(ContourPoint{int16_t(p[0]), int16_t(p[1])});
    return polygon;
}

// An axis-aligned square of side `side` file units with its lower-left corner at (x, y).
inline ContourPolygon makeSquare(int x, int y, int side, double depth = 0.0) {
    // Corners run anticlockwise from (x, y). makeSquare(0, 0, 3000) gives (0,0), (3000,0),
    // (3000,3000), (0,3000).
    return makePolygon({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}, depth);
}
