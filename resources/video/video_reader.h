#pragma once
// Frames of AVI videos read through OpenCV's video module, one at a time by frame index, in the
// layout the video texture takes: 256 x 256 pixels of three bytes, rows as the video stores them.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace cv {
class Mat;
}

inline constexpr int kVideoFrameSide = 256;  // pixels
inline constexpr std::size_t kVideoFrameBytes = std::size_t{kVideoFrameSide} * kVideoFrameSide * 3;

// One open video. No OpenCV exception leaves it: every failure is a false result, with the reason
// on standard error (bounded, so a video that fails every frame does not flood it).
class VideoReader {
  public:
    VideoReader();
    ~VideoReader();
    VideoReader(const VideoReader&) = delete;
    VideoReader& operator=(const VideoReader&) = delete;

    // Opens the video at the asset path (spelled as the program spells it), closing any video
    // opened before. False when the file is missing or no video backend reads it.
    bool open(const char* file);
    void close();
    bool isOpen() const;

    // The number of frames the video reports, 0 when none is open or the figure is unusable.
    int frameCount() const;

    // Frame `index` (0 .. frameCount - 1) into `pixels`, which holds kVideoFrameBytes bytes. Reads
    // on without seeking when index follows the frame read last, and hands back the frame read
    // last when index repeats it. False, leaving `pixels` untouched, for a closed reader, an
    // index out of range or a frame that cannot be read or converted.
    bool readFrame(int index, uint8_t* pixels);

    // How many times the reader asked the backend to seek, and to decode a frame (for tests).
    int seekCount() const;
    int decodeCount() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Puts a decoded frame into the texture layout: an 8-bit frame of 1, 3 or 4 channels is turned
// into three channels (grey repeated, the fourth dropped) and scaled to 256 x 256 when it has
// another size. The bytes keep the frame's own channel order. False for an empty frame or one of
// another depth or channel count; `pixels` is then untouched.
bool frameToTextureLayout(const cv::Mat& frame, uint8_t* pixels);
