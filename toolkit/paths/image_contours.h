#pragma once
// Outlines of pictures as spline paths: a walk along bright pixels of a decoded RGB image, and
// the contour finder of OpenCV over a single-channel image.

#include <cstdint>
#include <vector>

#include "toolkit/paths/spline_path.h"

namespace cv {
class Mat;
}

// Walks from pixel (x, y) along bright pixels (first byte above 200) of the w x h RGB image
// (three bytes per pixel, row by row), appending each visited pixel to *path as the point
// (w/2 - x, y - h/2, 0) and marking it 128. At each pixel the first bright neighbour is taken in
// the order up, up-right, right, down-right, down, down-left, left, up-left; pixels outside the
// image are not bright. A start outside the image, or a size that is not positive, does nothing.
void traceBrightContour(uint8_t* rgb, const int* width, const int* height, int x, int y,
                        SplinePath* path);

// Scans the image row by row; every pixel whose first byte is exactly 255 and was not consumed
// by an earlier walk starts a new path (mode kTraced, closed) appended to *out.
void tracePathsInImage(uint8_t* rgb, const int* width, const int* height,
                       std::vector<SplinePath>* out);

// Makes traced line drawings fit for drawing as lines: every path of more than 8 points is opened
// and resampled at equal arc length to int(firstFactor × L) points, then to int(secondFactor × L)
// (L its length as traced, pixels); shorter paths stay as traced. The counts are bounded (a
// million), and a length that is not finite leaves the path as it is.
void resampleTracedOutlines(std::vector<SplinePath>* outlines, double firstFactor,
                            double secondFactor);

// Finds the contours of an 8-bit single-channel image (non-zero pixels are foreground) and
// appends one closed path of mode kCleared per contour of the top level, in the finder's order.
// mode 1: two-level components with linked runs; any other mode: a flat list with every chain
// point. Contour point (px, py) becomes ((cy - py) / cy, (cx - px) / cx, 0) with cx = width/2 and
// cy = height/2 (a half of 0 counts as 1). Returns false, appending nothing, for an empty image,
// another pixel type, or a failure of the finder. The image is not changed.
bool findImageContours(const cv::Mat& image, std::vector<SplinePath>* out, int mode);
