#pragma once
// The nine photographs of the zoom out: where each lies in the scene, when it shows, which part
// of its texture it draws, and where each sits inside the next as the camera sees them. The scene
// draws from this table, and the asset generator paints the photographs nested by it, so that
// each one cross-fades into the next without a seam.

namespace photograph_chain {

inline constexpr int kCount = 9;

// A photograph's quad, (-1, -1)..(1, 1) scaled by (kQuadWidth, 1) and turned a quarter turn
// clockwise, is then moved by (x, y, z) and scaled by (scaleX, scaleY, kDepthScale): the scale
// is applied to the moved quad.
struct Placement {
    double scaleX;
    double scaleY;
    double x;
    double y;
    double z;
};
inline constexpr Placement kPlacements[kCount] = {
    {0.05, 0.05, -0.46, 1.64, 0.0},
    {0.16666666, 0.16666666, -0.15, 0.476, 0.0},
    {0.5358333, 0.5358333, -0.174, 0.19, 0.6},
    {1.8518497, 1.8518497, 0.106, 0.218, 0.0},
    {6.1728315, 6.1728315, -0.268, -0.208, 0.0},
    {20.576103, 20.576103, 0.36975, -0.4204, 0.0},
    {68.587006, 68.587006, 0.108, -0.065, 0.0},
    {228.62332, 228.62332, -0.0924, 0.0024, 0.0},
    {1058.4344, 982.3181, -0.156, -0.384, 0.0},
};
inline constexpr double kQuadWidth = 1.7777778;
inline constexpr double kDepthScale = 0.05;
// The depth of the plane the photographs lie in (the draw moves 0.02 toward the camera twice
// before them); the third lies a little in front of it.
inline constexpr double kPlaneZ = 0.04;

// The photographs' textures: kTextureWidth x kTextureHeight, the picture in the lower-left
// region of the size below (the last photograph's is larger), upright.
inline constexpr int kTextureWidth = 2048;
inline constexpr int kTextureHeight = 1024;
struct Region {
    int width;  // pixels
    int height;
};
constexpr Region pictureRegion(int i) {
    return i == kCount - 1 ? Region{1650, 1000} : Region{1280, 720};
}
// The texture coordinates of the region's far corner, as the quad gives them.
constexpr double regionExtentS(int i) {
    return i == kCount - 1 ? 0.80566406 : 0.625;
}
constexpr double regionExtentT(int i) {
    return i == kCount - 1 ? 0.9765625 : 0.703125;
}

// Photograph i shows from kShowTimes[i] (local seconds), fading in over fadeSeconds(i), and is
// left out kHiddenAfter seconds after the next one's show time; the last one stays.
inline constexpr double kShowTimes[kCount + 1] = {7.0,  16.6, 17.0, 17.1, 18.9,
                                                  20.8, 23.1, 26.2, 29.4, 139.4};
constexpr double fadeSeconds(int i) {
    return i <= 1 ? 0.31 : i == kCount - 1 ? 1.8 : 1.0;
}
inline constexpr double kHiddenAfter = 2.5;

// A rectangle in the scene's plane after the draw's quarter turn (x to the right of the
// pictures, y up them): centre and half extents.
struct Rect {
    double centreX;
    double centreY;
    double halfWidth;
    double halfHeight;
};

// Photograph i's picture in the scene, before any perspective: the quad's quarter turn and the
// draw's own quarter turn bring its width along x and its height along y.
constexpr Rect sceneRect(int i) {
    const Placement& p = kPlacements[i];
    return Rect{-p.scaleY * p.y, p.scaleX * p.x, kQuadWidth * p.scaleY, p.scaleX};
}

constexpr double photographDepth(int i) {
    return kPlaneZ + kDepthScale * kPlacements[i].z;
}

// Where the camera's eye stands, in the photographs' own frame, while the innermost ones
// cross-fade (16.6 s to 18.1 s): the third photograph, nearer the eye, shows a little larger.
struct Point3 {
    double x;
    double y;
    double z;
};
inline constexpr Point3 kViewpoint = {-0.07, 0.01, 1.0};

// Photograph i as the eye at kViewpoint sees it, projected onto the plane at kPlaneZ.
constexpr Rect apparentRect(int i) {
    const Rect r = sceneRect(i);
    const double k = (kViewpoint.z - kPlaneZ) / (kViewpoint.z - photographDepth(i));
    return Rect{kViewpoint.x + (r.centreX - kViewpoint.x) * k,
                kViewpoint.y + (r.centreY - kViewpoint.y) * k, r.halfWidth * k, r.halfHeight * k};
}

// A part of a picture in fractions of its width and height: u from its left edge, v from its
// bottom edge.
struct Area {
    double left;
    double bottom;
    double width;
    double height;
};

// Where `r` lies in photograph `outer`'s picture, as the eye sees both.
constexpr Area areaIn(int outer, const Rect& r) {
    const Rect o = apparentRect(outer);
    return Area{0.5 + (r.centreX - r.halfWidth - o.centreX) / (2.0 * o.halfWidth),
                0.5 + (r.centreY - r.halfHeight - o.centreY) / (2.0 * o.halfHeight),
                r.halfWidth / o.halfWidth, r.halfHeight / o.halfHeight};
}

// Where photograph `inner` lies in photograph inner + 1.
constexpr Area nestedArea(int inner) {
    return areaIn(inner + 1, apparentRect(inner));
}

}  // namespace photograph_chain
