/*
 * Encodes 8-bit images in memory with OpenCV and writes the bytes through writeFileBytes. Both
 * functions validate shape and size first. They wrap the caller's pixels in a cv::Mat, reorder RGB
 * to OpenCV's BGR, encode with fixed parameters and report each failure through *error.
 */
#include "tools/assetgen/png_writer.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "tools/assetgen/file_output.h"

bool writePng(const std::filesystem::path& path, const Image& image, std::string* error) {
    // The buffer must hold exactly width × height × channels bytes. A 4 × 2 RGBA image, for
    // example, needs 32 bytes. A mismatch fails here rather than letting OpenCV read past the
    // buffer.
    if (image.width <= 0 || image.height <= 0 ||
        (image.channels != 1 && image.channels != 3 && image.channels != 4) ||
        image.pixels.size() != size_t(image.width) * image.height * image.channels) {
        if (error) *error = path.string() + ": PNG image must be non-empty grey, RGB or RGBA";
        return false;
    }
    const int type = image.channels == 1 ? CV_8UC1 : image.channels == 3 ? CV_8UC3 : CV_8UC4;
    // This constructor wraps the existing pixel memory without copying. The const_cast is needed
    // only because cv::Mat takes a non-const pointer, and the data is only read.
    const cv::Mat rgb(image.height, image.width, type, const_cast<uint8_t*>(image.pixels.data()));
    cv::Mat bgr;
    // OpenCV encoders expect BGR or BGRA order, so colour images are reordered into a new Mat.
    // Grey images share the wrapped data unchanged.
    if (image.channels == 3) {
        cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    } else if (image.channels == 4) {
        cv::cvtColor(rgb, bgr, cv::COLOR_RGBA2BGRA);
    } else {
        bgr = rgb;
    }
    std::vector<uchar> bytes;
    // Fixed compression settings keep the output bytes the same from run to run.
    const std::vector<int> params{cv::IMWRITE_PNG_COMPRESSION, 9};
    if (!cv::imencode(".png", bgr, bytes, params)) {
        if (error) *error = path.string() + ": PNG encoder failed";
        return false;
    }
    return writeFileBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()), error);
}

bool writeOpenCvJpeg(const std::filesystem::path& path, const Image& image, int quality,
                     std::string* error) {
    if (image.width <= 0 || image.height <= 0 || image.channels != 3 ||
        image.pixels.size() != size_t(image.width) * image.height * 3 || quality < 1 ||
        quality > 100) {
        if (error) *error = path.string() + ": JPEG image must be non-empty RGB, quality 1..100";
        return false;
    }
    const cv::Mat rgb(image.height, image.width, CV_8UC3,
                      const_cast<uint8_t*>(image.pixels.data()));
    cv::Mat bgr;
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    std::vector<uchar> bytes;
    // Turning off Huffman optimisation and progressive mode gives a baseline JPEG with fixed
    // encoder settings.
    const std::vector<int> params{cv::IMWRITE_JPEG_QUALITY, quality, cv::IMWRITE_JPEG_OPTIMIZE, 0,
                                  cv::IMWRITE_JPEG_PROGRESSIVE, 0};
    if (!cv::imencode(".jpg", bgr, bytes, params)) {
        if (error) *error = path.string() + ": JPEG encoder failed";
        return false;
    }
    return writeFileBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()), error);
}
