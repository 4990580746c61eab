/*
 * Turns grey line art into generations of outlines. Each round appends the image's current
 * outlines, then blurs and re-thresholds the image in place, so the next round traces a slightly
 * changed shape.
 */
#include "scenes/faces_video/outline_generations.h"

#include <exception>
#include <opencv2/imgproc.hpp>

#include "platform/message_box.h"
#include "resources/engine_context.h"
#include "resources/texture_loaders.h"
#include "toolkit/paths/image_contours.h"

namespace {

constexpr int kSmoothSide = 11;  // pixels
constexpr double kThreshold = 120.0;

}  // namespace

cv::Mat loadOutlineImage(const char* file) {
    cv::Mat image = loadImageFile(file, 0);
    if (image.empty()) showMessageBox(file, kJpgFailedCaption, BoxKind::Information);
    return image;
}

int traceOutlineGenerations(cv::Mat* image, int passes, std::vector<SplinePath>* out) {
    // Only a one-channel 8-bit image is traced; anything else appends nothing and returns 0.
    if (image == nullptr || image->empty() || image->type() != CV_8UC1) return 0;
    const size_t before = out->size();
    try {
        for (int pass = 0; pass < passes; ++pass) {
            // Tracing before the blur makes the first generation the unsmoothed picture.
            findImageContours(*image, out, 1);
            cv::GaussianBlur(*image, *image, cv::Size(kSmoothSide, kSmoothSide), 0.0, 0.0,
                             cv::BORDER_REPLICATE);
            cv::threshold(*image, *image, kThreshold, 255.0, cv::THRESH_BINARY);
        }
    } catch (const std::exception&) {
        // The rounds traced so far stay.
    }
    // Measured against the starting size, so paths already in *out are not counted. Rounds
    // finished before an exception are counted.
    return static_cast<int>(out->size() - before);
}

void createOutlineTexture(EngineContext* ctx, cv::Mat* image, int id) {
    if (image == nullptr || image->empty()) return;
    ctx->createTextureFromImage(image, id);
}
