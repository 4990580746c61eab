// The texture loaders: JPEG files decoded by the program's own decoder, pairs with an alpha
// image, normal maps, blur series, pixels for the CPU, blank render targets, OpenCV images and
// the placeholder. Pixel work is in pixel_transforms; this file reads, records and uploads.
#include "resources/texture_loaders.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <utility>

#include "platform/asset_files.h"
#include "resources/engine_context.h"
#include "resources/jpeg/jpeg_decoder.h"
#include "resources/load_failure.h"
#include "resources/loaded_asset.h"

namespace {

constexpr double kJpegProgressStep = 0.1;
constexpr int32_t kUncompressedMaxWidth = 32;  // pixels; plain textures this narrow stay raw

// Null names become "", so messages and asset records always get a string.
const char* nameOf(const char* file) {
    return file != nullptr ? file : "";
}

// Opens and decodes `file` into RGB in scanline order. A file that does not open ends the program
// with a box of `missingCaption`; a file the decoder refuses, with a "Jpg !" box. The file is
// closed before either box. A file that ends before its image does is decoded as far as the
// decoder goes and said on standard error.
DecodedImage readJpegOrExit(const char* file, const char* missingCaption) {
    const char* name = nameOf(file);
    std::string error;
    const std::filesystem::path path = resolveAssetPath(name, &error);
    JpegImage decoded;
    {
        // The stream lives only in this block, so its destructor has run before the decode status
        // can end the program.
        JpegFileStream stream;
        if (path.empty() || !stream.open(path.c_str())) {
            // Only the resolver's message is printed here; a path that resolved but would not open
            // prints nothing before the box.
            if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
            // Closed explicitly because failAssetLoad ends the program, and this block's
            // destructor would not get to run.
            stream.close();
            failAssetLoad(name, name, missingCaption);
        }
        decoded = decodeJpegImage(&stream);
    }
    if (decoded.status != JpegImageStatus::Ok) {
        std::fprintf(stderr, "%s: JPEG decoding failed (status %d)\n", name, decoded.decoderCode);
        failAssetLoad(name, name, kJpgFailedCaption);
    }
    // Truncated input is reported but not fatal: the partly decoded image is still returned.
    if (decoded.endedEarly) reportDamagedAsset(name, kDataEndsEarly);
    return std::move(decoded.image);
}

// Ends the program when a colour image and its alpha image differ in size.
void requireSameSize(const char* file, const DecodedImage& colour, const char* alphaFile,
                     const DecodedImage& alpha) {
    if (colour.width == alpha.width && colour.height == alpha.height) return;
    // Produces text such as "a.jpg (64x32) does not match the size of b.jpg (64x64)", with the box
    // filed under the alpha file's name.
    const std::string text = std::string(nameOf(alphaFile)) + " (" + std::to_string(alpha.width) +
                             "x" + std::to_string(alpha.height) + ") does not match the size of " +
                             nameOf(file) + " (" + std::to_string(colour.width) + "x" +
                             std::to_string(colour.height) + ")";
    failAssetLoad(alphaFile, text.c_str(), kJpgFailedCaption);
}

// position holds the texture table id. loadJpegPixels passes 0, and a blur series records only its
// first id.
void recordJpeg(const char* file, int32_t position, const DecodedImage& image) {
    LoadedAsset record;
    record.name = nameOf(file);
    record.position = position;
    record.width = image.width;
    record.height = image.height;
    record.kind = kAssetJpeg;
    // One record is appended per decoded file, and loadJpegTextureWithAlpha records only the
    // colour file.
    loadedAssets.push_back(std::move(record));
}

// Tight rows for uploads; the caller's unpack alignment comes back afterwards.
class TightUnpack {
  public:
    TightUnpack() {
        // The current value is saved before setting 1, so rows whose byte width is not a multiple
        // of 4 are read unpadded, e.g. a width-5 RGB row of 15 bytes. The destructor puts the
        // saved value back.
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &saved_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~TightUnpack() { glPixelStorei(GL_UNPACK_ALIGNMENT, saved_); }
    TightUnpack(const TightUnpack&) = delete;
    TightUnpack& operator=(const TightUnpack&) = delete;

  private:
    GLint saved_ = 4;
};

// A new GL name stored in the table entry of id and bound, with the loaders' filters. 0 (with a
// report) when the id lies outside the table.
GLuint newTableTexture(EngineContext* ctx, int32_t id, const char* operation) {
    // The new name is written into the table before anything is uploaded, so the entry is set even
    // when a later step returns early.
    GLuint* entry = ctx->textureEntry(id, operation);
    if (entry == nullptr) return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    *entry = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The mipmap filter replaces the linear one. GL_GENERATE_MIPMAP must be set before the upload
    // for the levels to be built from it, which is why every loader calls this before uploading.
    if (ctx->mipmapSwitch) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    }
    return name;
}

GLenum pixelFormat(const DecodedImage& image) {
    // Any count other than 4 is sent as RGB; the loaders pass only 3 or 4 channels.
    return image.channels == 4 ? GL_RGBA : GL_RGB;
}

void uploadRaw(const DecodedImage& image) {
    TightUnpack unpack;
    // The internal format is given as the component count, 3 or 4, which legacy glTexImage2D
    // accepts.
    glTexImage2D(GL_TEXTURE_2D, 0, image.channels, image.width, image.height, 0, pixelFormat(image),
                 GL_UNSIGNED_BYTE, image.pixels.data());
}

// Uploads with a generic compressed format. The driver's compression is lossy, and its decoded
// texels are the picture the program shows; a renderer that samples a compressed texture decodes
// its blocks on every fetch, which on a software renderer costs far more than the memory saved.
// So when the driver did compress, its decoded texels are read back and kept uncompressed: the
// same texels, sampled directly.
void uploadCompressed(GLuint name, const DecodedImage& image) {
    const GLenum compressedFormat = image.channels == 4 ? GL_COMPRESSED_RGBA : GL_COMPRESSED_RGB;
    TightUnpack unpack;
    // Binds again so the upload does not depend on whichever texture the caller left bound.
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, compressedFormat, image.width, image.height, 0,
                 pixelFormat(image), GL_UNSIGNED_BYTE, image.pixels.data());
    GLint compressed = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
    // The driver kept the texture uncompressed, so the texture uploaded above stays as it is.
    if (compressed == 0) return;
    std::vector<uint8_t> texels(image.pixels.size());
    GLint savedPack = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &savedPack);
    // Pack alignment 1 makes the readback rows tight, so they fill exactly the pixels.size() bytes
    // allocated; the caller's value is restored right after.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, pixelFormat(image), GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, savedPack);
    // The decoded texels replace the compressed level with a sized uncompressed format of the same
    // dimensions.
    glTexImage2D(GL_TEXTURE_2D, 0, image.channels == 4 ? GL_RGBA8 : GL_RGB8, image.width,
                 image.height, 0, pixelFormat(image), GL_UNSIGNED_BYTE, texels.data());
}

void uploadTexture(GLuint name, const DecodedImage& image, bool compress) {
    if (compress)
        uploadCompressed(name, image);
    else
        uploadRaw(image);
}

}  // namespace

JpegImage decodeJpegImage(JpegInputStream* stream) {
    JpegImage result;
    JpegDecoder decoder(stream, true);
    if (decoder.errorCode != 0) {
        result.status = JpegImageStatus::HeaderError;
        result.decoderCode = decoder.errorCode;
        return result;
    }
    // DecodeError becomes the default here, so every later early return carries it; only a full
    // run over all rows sets Ok.
    result.status = JpegImageStatus::DecodeError;
    if (decoder.startImage() != 0) {
        result.decoderCode = decoder.errorCode;
        return result;
    }
    const int bytesPerPixel = decoder.bytesPerPixel();
    DecodedImage image = makeImage(decoder.width, decoder.height, 3);
    // The decoder must deliver 1 or 4 bytes per pixel. Any other count, or a size makeImage
    // refuses, is reported as kJpegComponentCount.
    if (image.empty() || (bytesPerPixel != 1 && bytesPerPixel != 4)) {
        result.decoderCode = kJpegComponentCount;
        return result;
    }
    const std::size_t lineBytes = static_cast<std::size_t>(image.width) * bytesPerPixel;
    for (int32_t k = 0; k < image.height; ++k) {
        const uint8_t* line = nullptr;
        unsigned length = 0;
        const int status = decoder.decodeScanline(&line, &length);
        // A failed call, a null line or a line shorter than width*bytesPerPixel stops the decode.
        // It uses the decoder's own code when it set one, and kJpegBadData otherwise.
        if (status != 0 || line == nullptr || length < lineBytes) {
            result.decoderCode = decoder.errorCode != 0 ? decoder.errorCode : kJpegBadData;
            return result;
        }
        uint8_t* dst = image.row(k);
        for (int32_t x = 0; x < image.width; ++x) {
            const uint8_t* px = line + static_cast<std::size_t>(x) * bytesPerPixel;
            dst[3 * x + 0] = px[0];
            // Grey input is copied into all three bytes; with 4 bytes per pixel the first three
            // are kept and the fourth is dropped.
            dst[3 * x + 1] = bytesPerPixel == 1 ? px[0] : px[1];
            dst[3 * x + 2] = bytesPerPixel == 1 ? px[0] : px[2];
        }
    }
    result.status = JpegImageStatus::Ok;
    // Read only after every row is decoded, so it reflects the whole image.
    result.endedEarly = decoder.inputEndedEarly();
    result.image = std::move(image);
    return result;
}

cv::Mat loadImageFile(const char* file, int colourMode) {
    std::string error;
    const std::filesystem::path path = resolveAssetPath(nameOf(file), &error);
    if (path.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return cv::Mat();
    }
    cv::Mat image;
    // imread is wrapped because it can throw cv::Exception. Both failure paths and an unreadable
    // file return an empty Mat, which loadOptionalImage treats as failure.
    try {
        image =
            cv::imread(path.string(), colourMode == 0 ? cv::IMREAD_GRAYSCALE : cv::IMREAD_COLOR);
    } catch (const cv::Exception& e) {
        std::fprintf(stderr, "%s: %s\n", nameOf(file), e.what());
        return cv::Mat();
    }
    if (image.empty()) std::fprintf(stderr, "%s: the image cannot be read\n", nameOf(file));
    return image;
}

void EngineContext::loadJpegTexture(const char* file, int32_t id) {
    // Progress is reported before the placeholder check, so placeholder loads still advance the
    // bar.
    reportProgress(kJpegProgressStep);
    if (placeholderSwitch) {
        makePlaceholderTexture(file, id);
        return;
    }
    // Reversed to bottom-up, the row order glTexImage2D takes as the texture's first row.
    const DecodedImage image = reverseRows(readJpegOrExit(file, kJpgMissingCaption));
    recordJpeg(file, id, image);
    const GLuint name = newTableTexture(this, id, "loadJpegTexture");
    if (name == 0) return;
    // Only images wider than 32 pixels are compressed: with the switch on, width 32 stays raw and
    // width 64 is compressed.
    uploadTexture(name, image, compressionSwitch && image.width > kUncompressedMaxWidth);
}

void EngineContext::loadJpegTextureWithAlpha(const char* file, const char* alphaFile, int32_t id) {
    reportProgress(kJpegProgressStep);
    if (placeholderSwitch) {
        makePlaceholderTexture(file, id);
        return;
    }
    // The colour image is made bottom-up, while the alpha image stays in scanline order; those are
    // the row orders mergeAlphaFromGreen expects.
    const DecodedImage colour = reverseRows(readJpegOrExit(file, kJpgFailedCaption));
    recordJpeg(file, id, colour);
    const DecodedImage alpha = readJpegOrExit(alphaFile, kJpgFailedCaption);
    // A size mismatch ends the program here, before any merge or texture is made.
    requireSameSize(file, colour, alphaFile, alpha);
    const DecodedImage rgba = mergeAlphaFromGreen(colour, alpha);
    const GLuint name = newTableTexture(this, id, "loadJpegTextureWithAlpha");
    if (name == 0) return;
    uploadTexture(name, rgba, compressionSwitch);
}

void EngineContext::loadJpegNormalMap(const char* file, int32_t id) {
    if (placeholderSwitch) {
        makePlaceholderTexture(file, id);
        return;
    }
    const DecodedImage normals =
        reverseRows(normalMapFromRed(readJpegOrExit(file, kJpgFailedCaption)));
    recordJpeg(file, id, normals);
    const GLuint name = newTableTexture(this, id, "loadJpegNormalMap");
    if (name == 0) return;
    uploadTexture(name, normals, compressionSwitch);
}

void EngineContext::loadJpegNormalMapWithHeight(const char* file, const char* alphaFile,
                                                int32_t id) {
    if (placeholderSwitch) {
        makePlaceholderTexture(file, id);
        return;
    }
    reportProgress(kJpegProgressStep);
    const DecodedImage normals =
        reverseRows(normalMapFromRed(readJpegOrExit(file, kJpgFailedCaption)));
    recordJpeg(file, id, normals);
    const DecodedImage alpha = readJpegOrExit(alphaFile, kJpgFailedCaption);
    requireSameSize(file, normals, alphaFile, alpha);
    const DecodedImage rgba = mergeAlphaFromGreen(normals, alpha);
    const GLuint name = newTableTexture(this, id, "loadJpegNormalMapWithHeight");
    if (name == 0) return;
    // Uploaded raw whatever compressionSwitch says.
    uploadRaw(rgba);
}

void EngineContext::loadJpegBlurSeries(const char* file, int32_t firstId, int32_t count,
                                       int32_t passes) {
    reportProgress(kJpegProgressStep);
    if (placeholderSwitch) {
        makePlaceholderTexture(file, firstId);
        return;
    }
    DecodedImage image = reverseRows(readJpegOrExit(file, kJpgMissingCaption));
    recordJpeg(file, firstId, image);
    std::vector<uint8_t> scratch;
    for (int32_t i = 0; i < count; ++i) {
        // The sum is formed in 64 bits so firstId + i cannot overflow; ids past INT32_MAX end the
        // series.
        const int64_t id = int64_t{firstId} + i;
        if (id > INT32_MAX) break;
        // An id outside the table skips only its upload; blurring still continues, so later ids
        // get their usual level.
        if (newTableTexture(this, static_cast<int32_t>(id), "loadJpegBlurSeries") != 0)
            uploadRaw(image);
        if (i + 1 == count) break;  // no texture shows the passes after the last one
        // Runs passes+1 passes of radius blurSeriesRadius(i). With passes=2 and i=0, three
        // radius-1 passes come before texture firstId+1 is uploaded.
        for (int32_t p = 0; p <= passes; ++p) blurPass(&image, blurSeriesRadius(i), &scratch);
    }
}

DecodedImage EngineContext::loadJpegPixels(const char* file, int32_t* width, int32_t* height) {
    // The pixels stay on the CPU, turned half way, and no GL texture is made.
    DecodedImage image = turnHalfway(readJpegOrExit(file, kJpgFailedCaption));
    if (width != nullptr) *width = image.width;
    if (height != nullptr) *height = image.height;
    recordJpeg(file, 0, image);
    return image;
}

void EngineContext::createBlankTexture(int32_t id, int32_t width, int32_t height, bool compressed) {
    std::size_t bytes = 0;
    // The size is checked before a GL name is made, so a refused size leaves the table entry
    // untouched.
    if (!imageByteCount(width, height, 3, &bytes)) {
        std::fprintf(stderr, "createBlankTexture: size %dx%d refused for texture id %d\n", width,
                     height, id);
        return;
    }
    const GLuint name = newTableTexture(this, id, "createBlankTexture");
    if (name == 0) return;
    if (compressed) {
        // With null data the texels are undefined until drawn into. Nothing is read back here,
        // unlike in uploadCompressed.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB, width, height, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, nullptr);
        return;
    }
    // A zero-filled buffer gives an all-black RGB texture.
    uploadRaw(makeImage(width, height, 3));
}

void EngineContext::createTextureFromImage(cv::Mat* image, int32_t id) {
    if (image == nullptr || image->empty() || image->dims != 2 || image->depth() != CV_8U ||
        (image->channels() != 1 && image->channels() != 3)) {
        std::fprintf(stderr,
                     "createTextureFromImage: texture id %d needs an 8-bit image of 1 or 3 "
                     "channels\n",
                     id);
        return;
    }
    // Flips the caller's Mat in place about its horizontal axis, so the caller holds the flipped
    // image afterwards.
    cv::flip(*image, *image, 0);
    const DecodedImage rgb =
        packRowsAsRgb(image->data, image->step[0], image->cols, image->rows, image->channels());
    if (rgb.empty()) {
        std::fprintf(stderr, "createTextureFromImage: size %dx%d refused for texture id %d\n",
                     image->cols, image->rows, id);
        return;
    }
    const GLuint name = newTableTexture(this, id, "createTextureFromImage");
    if (name == 0) return;
    uploadTexture(name, rgb, compressionSwitch);
}

// The file name is not used. The 192 noise bytes exactly replace makeImage's 8*8*3 zero buffer.
void EngineContext::makePlaceholderTexture(const char* /*file*/, int32_t id) {
    const GLuint name = newTableTexture(this, id, "makePlaceholderTexture");
    if (name == 0) return;
    DecodedImage image = makeImage(8, 8, 3);
    image.pixels = placeholderPixels();
    uploadRaw(image);
}
