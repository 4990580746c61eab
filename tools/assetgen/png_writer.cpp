#include "tools/assetgen/png_writer.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "tools/assetgen/file_output.h"

bool writePng(const std::filesystem::path& path, const Image& image, std::string* error) {
    if (image.width <= 0 || image.height <= 0 ||
        (image.channels != 1 && image.channels != 3 && image.channels != 4) ||
        image.pixels.size() != size_t(image.width) * image.height * image.channels) {
        if (error) *error = path.string() + ": PNG image must be non-empty grey, RGB or RGBA";
        return false;
    }
    const int type = image.channels == 1 ? CV_8UC1 : image.channels == 3 ? CV_8UC3 : CV_8UC4;
    const cv::Mat rgb(image.height, image.width, type, const_cast<uint8_t*>(image.pixels.data()));
    cv::Mat bgr;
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
