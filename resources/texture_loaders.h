#pragma once
// Helpers of the texture loaders that need no GL: a JPEG decoded whole into RGB, and images read
// through OpenCV by asset path. The loaders themselves are EngineContext operations.

#include <cstdint>

#include "resources/jpeg/jpeg_stream.h"
#include "resources/pixel_transforms.h"

namespace cv {
class Mat;
}

// Box captions of the loaders: a JPEG texture or blur series that does not open, and every other
// JPEG failure.
inline constexpr const char* kJpgMissingCaption = "Jpg";
inline constexpr const char* kJpgFailedCaption = "Jpg !";

enum class JpegImageStatus {
    Ok,
    HeaderError,  // the decoder failed before the image started (frame header and before)
    DecodeError,  // the decoder failed while starting the image or delivering its lines
};

struct JpegImage {
    JpegImageStatus status = JpegImageStatus::DecodeError;
    int decoderCode = 0;  // the decoder's status code when it failed
    DecodedImage image;   // RGB in scanline order (grey expanded to RGB); empty on failure
    // The file ended before the image did: the decoder went on with its synthesised end marker
    // (see JpegDecoder::inputEndedEarly), so the lines from there on are not the file's picture.
    bool endedEarly = false;
};

// Decodes a whole JPEG from the stream with the program's decoder (fast IDCT), taking bytes 0-2
// of every colour pixel, or the grey byte three times. The stream is not closed.
JpegImage decodeJpegImage(JpegInputStream* stream);

// An image file read with OpenCV by its asset path: colourMode 0 reads it as one grey channel,
// 1 as three channels in blue-green-red order. An empty matrix, with the reason on standard
// error, when the file is missing, refused or cannot be decoded.
cv::Mat loadImageFile(const char* file, int colourMode);
