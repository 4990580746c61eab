#include "tools/assetgen/avi_writer.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <system_error>

#include "tools/assetgen/file_output.h"

bool writeAvi(const std::filesystem::path& path, int frameCount,
              const std::function<Image(int)>& frame, const AviOptions& options,
              std::string* error) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // OpenCV picks the container from the extension, so the temporary keeps ".avi".
    std::filesystem::path temporary = path;
    temporary.replace_extension(".tmp.avi");
    const cv::Size size(options.width, options.height);
    // OpenCV through FFmpeg's Motion-JPEG encoder: the same bytes every run. OpenCV's built-in
    // Motion-JPEG writer is not used: on detailed frames it now and then cuts a frame's
    // entropy-coded data short, and the bottom of that frame decodes as damage.
    cv::VideoWriter writer(temporary.string(), cv::CAP_FFMPEG,
                           cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), options.framesPerSecond,
                           size, true);
    if (!writer.isOpened()) {
        if (error) *error = path.string() + ": cannot open the AVI writer";
        return false;
    }
    for (int i = 0; i < frameCount; ++i) {
        const Image image = frame(i);
        if (image.width != options.width || image.height != options.height || image.channels != 3) {
            writer.release();
            std::filesystem::remove(temporary, ec);
            if (error) *error = path.string() + ": frame of the wrong size";
            return false;
        }
        const cv::Mat rgb(image.height, image.width, CV_8UC3,
                          const_cast<uint8_t*>(image.pixels.data()));
        cv::Mat bgr;
        cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
        writer.write(bgr);
    }
    writer.release();
    return commitTemporary(temporary, path, error);
}
