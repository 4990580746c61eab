/*
 * Each open video lives in a heap State holding the OpenCV capture, the frame count it reported,
 * the position the capture reads next and a copy of the last converted frame. readFrame uses that
 * position and that copy to skip seeks and decodes when frames are asked for in order or repeated,
 * and passes every decoded frame through frameToTextureLayout. All failures go through report,
 * whose message limit is shared by every reader.
 */
#include "resources/video/video_reader.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <string>
#include <vector>

#include "platform/asset_files.h"

namespace {

// Far more frames than any video of the program holds; a larger figure is not believed.
constexpr double kMaxFrameCount = 10'000'000.0;
constexpr int kMaxReports = 16;
// Counts messages across all readers and is never reset; the sixteenth message says that further
// ones are hidden.
int reports = 0;

void report(const std::string& name, const char* what) {
    if (reports >= kMaxReports) return;
    ++reports;
    std::fprintf(stderr, "%s: %s%s\n", name.c_str(), what,
                 reports == kMaxReports ? " (further video errors are not shown)" : "");
}

}  // namespace

struct VideoReader::State {
    cv::VideoCapture capture;
    std::string name;
    int frames = 0;
    int nextIndex = -1;  // the frame a plain read returns; -1 when unknown
    int lastIndex = -1;  // the frame in `last`; -1 when none
    std::vector<uint8_t> last;
    int seeks = 0;
    int decodes = 0;
};

VideoReader::VideoReader() = default;
VideoReader::~VideoReader() = default;

bool VideoReader::open(const char* file) {
    // Closing first, and storing the new State only on success, means any failed open leaves the
    // reader closed.
    close();
    const std::string name = file != nullptr ? file : "";
    std::string error;
    const std::filesystem::path path = resolveAssetPath(name, &error);
    if (path.empty()) {
        report(name, error.empty() ? "the video is missing" : error.c_str());
        return false;
    }
    auto state = std::make_unique<State>();
    state->name = name;
    try {
        // The program's own videos are Motion-JPEG AVI, which OpenCV's built-in reader opens
        // with exact frame positions; other codecs (or a file without its index) go to FFmpeg.
        if (!state->capture.open(path.string(), cv::CAP_OPENCV_MJPEG))
            state->capture.open(path.string(), cv::CAP_FFMPEG);
        if (!state->capture.isOpened()) {
            report(name, "no video backend opens it");
            return false;
        }
        const double count = state->capture.get(cv::CAP_PROP_FRAME_COUNT);
        // A count that is NaN, below 1 or above the limit becomes 0, and then every readFrame
        // fails its range check although the capture is open.
        state->frames = std::isfinite(count) && count >= 1.0 && count <= kMaxFrameCount
                            ? static_cast<int>(count)
                            : 0;
    } catch (const std::exception& e) {
        report(name, e.what());
        return false;
    }
    // A freshly opened capture reads frame 0, so reading from the start needs no seek.
    state->nextIndex = 0;
    state_ = std::move(state);
    return true;
}

void VideoReader::close() {
    if (state_ == nullptr) return;
    try {
        state_->capture.release();
    } catch (const std::exception& e) {
        report(state_->name, e.what());
    }
    state_.reset();
}

bool VideoReader::isOpen() const {
    return state_ != nullptr;
}

int VideoReader::frameCount() const {
    return state_ != nullptr ? state_->frames : 0;
}

int VideoReader::seekCount() const {
    return state_ != nullptr ? state_->seeks : 0;
}

int VideoReader::decodeCount() const {
    return state_ != nullptr ? state_->decodes : 0;
}

bool VideoReader::readFrame(int index, uint8_t* pixels) {
    if (state_ == nullptr || pixels == nullptr || index < 0 || index >= state_->frames)
        return false;
    State& s = *state_;
    // A repeated index is served from the cached copy, with no decode counted.
    if (index == s.lastIndex) {
        std::memcpy(pixels, s.last.data(), kVideoFrameBytes);
        return true;
    }
    cv::Mat frame;
    try {
        if (index != s.nextIndex) {
            ++s.seeks;
            s.capture.set(cv::CAP_PROP_POS_FRAMES, static_cast<double>(index));
        }
        ++s.decodes;
        // Both positions are cleared before reading, so a failed or throwing read leaves them
        // unknown and the next call seeks and decodes again.
        s.nextIndex = -1;
        s.lastIndex = -1;
        if (!s.capture.read(frame)) {
            report(s.name, ("frame " + std::to_string(index) + " cannot be read").c_str());
            return false;
        }
    } catch (const std::exception& e) {
        report(s.name, e.what());
        return false;
    }
    // Reading frame 5 makes 6 the next plain read; at INT_MAX the position is left unknown instead
    // of overflowing.
    s.nextIndex = index < INT_MAX ? index + 1 : -1;
    s.last.resize(kVideoFrameBytes);
    // lastIndex stays −1 when the conversion fails, so this buffer is never served as a cached
    // frame.
    if (!frameToTextureLayout(frame, s.last.data())) {
        report(s.name, "a frame of an unusable pixel layout");
        return false;
    }
    s.lastIndex = index;
    std::memcpy(pixels, s.last.data(), kVideoFrameBytes);
    return true;
}

bool frameToTextureLayout(const cv::Mat& frame, uint8_t* pixels) {
    if (pixels == nullptr || frame.empty() || frame.dims != 2 || frame.depth() != CV_8U)
        return false;
    const int channels = frame.channels();
    if (channels != 1 && channels != 3 && channels != 4) return false;
    try {
        cv::Mat three;
        if (channels == 1) {
            cv::cvtColor(frame, three, cv::COLOR_GRAY2BGR);
        } else if (channels == 4) {
            cv::cvtColor(frame, three, cv::COLOR_BGRA2BGR);
        } else {
            three = frame;
        }
        const cv::Size side(kVideoFrameSide, kVideoFrameSide);
        cv::Mat sized;
        if (three.size() == side) {
            sized = three;
        } else {
            cv::resize(three, sized, side, 0.0, 0.0, cv::INTER_AREA);
        }
        // Rows are copied one at a time through ptr, so a matrix whose rows are padded or not
        // contiguous still packs into 768-byte rows.
        const std::size_t rowBytes = std::size_t{kVideoFrameSide} * 3;
        for (int y = 0; y < kVideoFrameSide; ++y)
            std::memcpy(pixels + y * rowBytes, sized.ptr<uint8_t>(y), rowBytes);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
