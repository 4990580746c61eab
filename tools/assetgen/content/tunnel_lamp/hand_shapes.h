#pragma once
// A drawn hand as flat outlines, for the tunnel and lamp scene's pictures: the filled parts
// (forearm, palm, four fingers, thumb) and the ink strokes along them, in a pose between a loose
// fist and a spread hand. The hand points along +y with its palm's centre at the origin; it is
// about 2.2 units from the forearm's cut to the middle finger's tip.

#include <vector>

struct Point2 {
    float x = 0.0f;
    float y = 0.0f;
};
using Outline = std::vector<Point2>;

struct HandPose {
    float open = 1.0f;      // 0: fingers curled into a fist, 1: straight
    float thumbOut = 1.0f;  // 0: across the palm, 1: out to the side
    float spread = 0.0f;    // extra fan between the fingers, radians
    float reach = 1.0f;     // finger length factor
};

struct HandOutlines {
    std::vector<Outline> fills;    // closed polygons, each filled on its own
    std::vector<Outline> strokes;  // open polylines of the drawing's lines
};

HandOutlines handOutlines(const HandPose& pose);

// A closed polygon around an open polyline, `width` wide: the ink of one stroke.
Outline strokePolygon(const Outline& line, float width);

// Every point mapped by (x, y) -> (a x + b y + tx, c x + d y + ty).
struct Affine2 {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;
    Point2 apply(Point2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    // this after `first`
    Affine2 after(const Affine2& first) const;
};
Affine2 rotation(float radians);
Affine2 scaling(float sx, float sy);
Affine2 translation(float x, float y);
Outline transformed(const Outline& outline, const Affine2& m);

// Twice the signed area (positive counter-clockwise).
float signedArea2(const Outline& outline);
// The outline turned counter-clockwise (as the positive winding rule fills it).
Outline counterClockwise(Outline outline);
