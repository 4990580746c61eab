#include "tools/assetgen/content/photographs/outline_drawings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Drawings are made in the plane the scene shows them in: each layer is turned a quarter turn and
// squeezed to `squeeze` across, so a point (sx, sy) of the picture is the file point
// (sy / squeeze, -sx), 30000 file units to 1.
struct Plane {
    double squeeze = 0.7;
    double turn = 0.0;  // radians the figure is turned in the picture before that

    ContourPoint toFile(double ux, double uy) const {
        const double c = std::cos(turn), s = std::sin(turn);
        const double sx = c * ux - s * uy, sy = s * ux + c * uy;
        const auto unit = [](double v) {
            return int16_t(std::clamp(std::lround(v * 30000.0), -32767L, 32767L));
        };
        return ContourPoint{unit(sy / squeeze), unit(-sx)};
    }
};

struct Point {
    double x;
    double y;
};

// Builds one shape's polygons.
class ShapeBuilder {
  public:
    ShapeBuilder(const Plane& plane, double depth) : plane_(plane), depth_(depth) {}

    // Adds a closed outline, turned counter-clockwise in the file if it is not.
    void polygon(const std::vector<Point>& points) {
        ContourPolygon p;
        p.depth = depth_;
        for (const Point& q : points) p.points.push_back(plane_.toFile(q.x, q.y));
        int64_t twiceArea = 0;
        const std::size_t n = p.points.size();
        for (std::size_t i = 0; i < n; ++i) {
            const ContourPoint a = p.points[i], b = p.points[(i + 1) % n];
            twiceArea += int64_t{a.x} * b.y - int64_t{b.x} * a.y;
        }
        if (twiceArea < 0) std::reverse(p.points.begin(), p.points.end());
        if (twiceArea != 0) shape_.polygons.push_back(std::move(p));
    }

    void ellipse(Point c, double rx, double ry, int segments = 40) {
        std::vector<Point> points;
        for (int i = 0; i < segments; ++i) {
            const double a = 2.0 * kPi * i / segments;
            points.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
        }
        polygon(points);
    }

    void disc(Point c, double r, int segments = 40) { ellipse(c, r, r, segments); }

    // A segment with round ends.
    void capsule(Point a, Point b, double r, int segmentsPerEnd = 10) {
        const double heading = std::atan2(b.y - a.y, b.x - a.x);
        std::vector<Point> points;
        for (int i = 0; i <= segmentsPerEnd; ++i) {
            const double f = heading - kPi / 2 + kPi * i / segmentsPerEnd;
            points.push_back({b.x + r * std::cos(f), b.y + r * std::sin(f)});
        }
        for (int i = 0; i <= segmentsPerEnd; ++i) {
            const double f = heading + kPi / 2 + kPi * i / segmentsPerEnd;
            points.push_back({a.x + r * std::cos(f), a.y + r * std::sin(f)});
        }
        polygon(points);
    }

    // An ellipse's band between two scales, as quads around it (an outline with a hole is no
    // one polygon under the positive winding rule).
    void ring(Point c, double rx, double ry, double inner, double outer, int segments = 48) {
        for (int i = 0; i < segments; ++i) {
            const double a0 = 2.0 * kPi * i / segments, a1 = 2.0 * kPi * (i + 1) / segments;
            polygon({{c.x + inner * rx * std::cos(a0), c.y + inner * ry * std::sin(a0)},
                     {c.x + outer * rx * std::cos(a0), c.y + outer * ry * std::sin(a0)},
                     {c.x + outer * rx * std::cos(a1), c.y + outer * ry * std::sin(a1)},
                     {c.x + inner * rx * std::cos(a1), c.y + inner * ry * std::sin(a1)}});
        }
    }

    void rect(Point lo, Point hi) {
        polygon({{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}});
    }

    // A rectangle's border of the given width, inside its edge.
    void frame(Point lo, Point hi, double width) {
        rect(lo, {hi.x, lo.y + width});
        rect({lo.x, hi.y - width}, hi);
        rect({lo.x, lo.y + width}, {lo.x + width, hi.y - width});
        rect({hi.x - width, lo.y + width}, {hi.x, hi.y - width});
    }

    // A line through the points, of the given half width, with round joints.
    void stroke(const std::vector<Point>& points, double halfWidth, bool roundEnds = true) {
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const Point a = points[i], b = points[i + 1];
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double length = std::hypot(dx, dy);
            if (length <= 0.0) continue;
            const double nx = -dy / length * halfWidth, ny = dx / length * halfWidth;
            polygon({{a.x - nx, a.y - ny},
                     {b.x - nx, b.y - ny},
                     {b.x + nx, b.y + ny},
                     {a.x + nx, a.y + ny}});
            const bool end = i + 2 == points.size();
            if (!end || roundEnds) disc(b, halfWidth, 12);
        }
        if (roundEnds && !points.empty()) disc(points.front(), halfWidth, 12);
    }

    ContourShape take() { return std::move(shape_); }

  private:
    Plane plane_;
    double depth_;
    ContourShape shape_;
};

// A person standing upright at (x, 0): head, torso, legs and two arms ending at the hands.
struct Person {
    double x = 0.0;
    Point leftHand{-0.2, 0.0};
    Point rightHand{0.2, 0.0};
};

void addBody(ShapeBuilder& s, const Person& p, double grow) {
    const Point shoulderL{p.x - 0.06, 0.3}, shoulderR{p.x + 0.06, 0.3};
    s.capsule({p.x, 0.36}, {p.x, -0.1}, 0.095 + grow);
    s.capsule({p.x - 0.03, -0.14}, {p.x - 0.09, -0.86}, 0.05 + grow);
    s.capsule({p.x + 0.03, -0.14}, {p.x + 0.09, -0.86}, 0.05 + grow);
    s.capsule(shoulderL, p.leftHand, 0.04 + grow);
    s.capsule(shoulderR, p.rightHand, 0.04 + grow);
}

void addHead(ShapeBuilder& s, const Person& p, double grow) {
    s.disc({p.x, 0.53}, 0.09 + grow);
}

std::vector<ContourShape> fourShapes(const Plane& plane, void (*figure)(ShapeBuilder&, int, double),
                                     Point shadowCentre, double shadowWidth) {
    std::vector<ContourShape> shapes;
    ShapeBuilder shadow(plane, 1.0);
    shadow.ellipse(shadowCentre, shadowWidth, 0.06);
    shapes.push_back(shadow.take());
    for (int layer = 1; layer <= 2; ++layer) {
        ShapeBuilder s(plane, 0.0);
        figure(s, layer, 0.0);
        shapes.push_back(s.take());
    }
    // The outline: both layers grown, behind them.
    ShapeBuilder outline(plane, 1.0);
    figure(outline, 1, 0.035);
    figure(outline, 2, 0.035);
    shapes.push_back(outline.take());
    return shapes;
}

// The standing figure: the person beside a hoop held out at arm's length; the hoop's middle is
// the drawing's centre.
void standingFigure(ShapeBuilder& s, int layer, double grow) {
    const Person person{0.52, {0.37, 0.12}, {0.68, -0.02}};
    if (layer == 1) {
        addBody(s, person, grow);
    } else {
        addHead(s, person, grow);
        s.ring({0.0, 0.0}, 1.0, 1.0, 0.33 - grow, 0.40 + grow);
    }
}

// The second figure: a person holding a photograph up over the head; its picture is left open,
// so the dark outline behind shows through.
void figureWithPhotograph(ShapeBuilder& s, int layer, double grow) {
    const Person person{0.0, {-0.26, 0.7}, {0.26, 0.7}};
    const Point lo{-0.36 - grow, 0.66 - grow}, hi{0.36 + grow, 1.02 + grow};
    if (layer == 1) {
        addBody(s, person, grow);
    } else {
        addHead(s, person, grow);
        if (grow > 0.0) {
            s.rect(lo, hi);
        } else {
            s.frame(lo, hi, 0.05);
        }
    }
}

}  // namespace

std::vector<ContourShape> makeFigureShapes() {
    Plane plane;
    plane.turn = -kPi / 2;  // the figure lies along the file's long axis
    return fourShapes(plane, standingFigure, {0.52, -0.9}, 0.25);
}

std::vector<ContourShape> makeSecondFigureShapes() {
    Plane plane;
    plane.squeeze = 0.63;  // the scene narrows this one once more
    plane.turn = -kPi / 2;
    return fourShapes(plane, figureWithPhotograph, {0.0, -0.9}, 0.3);
}

std::vector<ContourShape> makeEarlyDrawingShapes() {
    const Plane plane;
    // The eye as the picture shows it in its first seconds; the pupil sits where the view dives.
    const Point pupil{kPupil.x, kPupil.y};
    const double halfWidth = 0.92, upper = 0.40, lower = 0.30;
    const auto lid = [&](double u, double height) {
        const double x = pupil.x + u * halfWidth;
        const double s = std::max(0.0, 1.0 - u * u);
        return Point{x, pupil.y + height * std::pow(s, 0.85)};
    };
    std::vector<Point> upperLid, lowerLid;
    for (int i = 0; i <= 40; ++i) {
        const double u = -1.0 + 2.0 * i / 40.0;
        upperLid.push_back(lid(u, upper));
        lowerLid.push_back(lid(u, -lower));
    }

    std::vector<ContourShape> shapes;
    ShapeBuilder shadow(plane, 1.0);
    shadow.ellipse({pupil.x, pupil.y - 0.5}, 0.8, 0.08);
    shapes.push_back(shadow.take());

    ShapeBuilder lines(plane, 0.0);
    lines.stroke(upperLid, 0.016);
    lines.stroke(lowerLid, 0.008);
    // The crease above the lid and the lashes along it.
    std::vector<Point> crease;
    for (int i = 0; i <= 30; ++i) {
        const double u = -0.8 + 1.6 * i / 30.0;
        crease.push_back(lid(u, upper + 0.12));
    }
    lines.stroke(crease, 0.006);
    for (int i = 1; i < 16; ++i) {
        const double u = -1.0 + 2.0 * i / 16.0;
        const Point base = lid(u, upper);
        const double lean = 0.35 * u;
        lines.stroke({base, {base.x + 0.09 * std::sin(lean), base.y + 0.09 * std::cos(lean)}},
                     0.005);
    }
    // The iris: its rim, fine rays, and rings narrowing onto the middle of the pupil.
    lines.ring(pupil, 1.0, 1.0, 0.262, 0.28, 96);
    for (int i = 0; i < 48; ++i) {
        const double a = 2.0 * kPi * (i + 0.5 * (i % 2)) / 48.0;
        const double r0 = 0.115 + 0.02 * (i % 3), r1 = 0.25 - 0.015 * (i % 2);
        lines.stroke({{pupil.x + r0 * std::cos(a), pupil.y + r0 * std::sin(a)},
                      {pupil.x + r1 * std::cos(a), pupil.y + r1 * std::sin(a)}},
                     0.003, false);
    }
    lines.ring(pupil, 1.0, 1.0, 0.085, 0.105, 96);
    lines.ring(pupil, 1.0, 1.0, 0.040, 0.047, 72);
    lines.ring(pupil, 1.0, 1.0, 0.019, 0.0225, 64);
    lines.ring(pupil, 1.0, 1.0, 0.0095, 0.011, 48);
    // A highlight's edge, up and to the left of the pupil.
    lines.ring({pupil.x - 0.06, pupil.y + 0.055}, 1.0, 1.0, 0.022, 0.028, 32);
    shapes.push_back(lines.take());

    ShapeBuilder nothing(plane, 0.0);
    shapes.push_back(nothing.take());  // no second layer

    // The white of the eye, behind the lines.
    ShapeBuilder white(plane, 1.0);
    std::vector<Point> almond = upperLid;
    for (auto p = lowerLid.rbegin() + 1; p + 1 != lowerLid.rend(); ++p) almond.push_back(*p);
    white.polygon(almond);
    shapes.push_back(white.take());
    return shapes;
}
