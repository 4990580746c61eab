/*
 * Runs OpenCV's contour finder over a single-channel 8-bit image and turns the contours it links
 * as next siblings of the first into closed spline paths. Their coordinates are centred on the
 * image and scaled by its half size.
 */
#include "toolkit/paths/image_contours.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// The finder's method number for linked horizontal runs (no named constant in the C++ API).
constexpr int kLinkRunsMethod = 5;

}  // namespace

bool findImageContours(const cv::Mat& image, std::vector<SplinePath>* out, int mode) {
    if (image.empty() || image.type() != CV_8UC1 || image.dims != 2) return false;
    const int retrieval = mode == 1 ? cv::RETR_CCOMP : cv::RETR_LIST;
    const int method = mode == 1 ? kLinkRunsMethod : cv::CHAIN_APPROX_NONE;

    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    try {
        cv::findContours(image, contours, hierarchy, retrieval, method, cv::Point(0, 0));
    } catch (const cv::Exception&) {
        return false;
    }
    // With no contours, or a hierarchy that does not match them one to one, nothing is appended
    // but the call still succeeds.
    if (contours.empty() || hierarchy.size() != contours.size()) return true;

    const int cx = image.cols / 2;
    const int cy = image.rows / 2;
    const float scaleX = static_cast<float>(cx > 0 ? cx : 1);
    const float scaleY = static_cast<float>(cy > 0 ? cy : 1);
    // The first contour and its successors on the same level; at most one visit per contour.
    const int total = static_cast<int>(contours.size());
    int visited = 0;
    // hierarchy[i][0] is the next contour on the same level and is -1 after the last one; the
    // visit counter bounds the loop to one pass per contour.
    for (int i = 0; i >= 0 && i < total && visited < total; i = hierarchy[i][0], ++visited) {
        SplinePath path(SplinePathMode::kCleared);
        path.closed = true;
        path.points.reserve(contours[i].size());
        for (const cv::Point& p : contours[i]) {
            // The axes are swapped and flipped: in a 200 x 100 image (cx 100, cy 50), point (150,
            // 25) becomes (0.5, -0.5, 0).
            path.points.push_back(makeVec(static_cast<float>(cy - p.y) / scaleY,
                                          static_cast<float>(cx - p.x) / scaleX, 0.0f));
        }
        path.count = static_cast<int32_t>(path.points.size());
        out->push_back(std::move(path));
    }
    return true;
}
