/*
 * Encodes images to JPEG in memory with libjpeg, widening grey to RGB first, then writes the bytes
 * through the temporary-file path. Fatal library errors return through a setjmp trap as a message.
 */
#include "tools/assetgen/jpeg_writer.h"

#include <cstdio>
#include <cstdlib>

#include "tools/assetgen/file_output.h"
#include "tools/assetgen/jpeg_error_trap.h"

namespace {

void samplingFactors(JpegSampling s, int* h, int* v) {
    switch (s) {
        case JpegSampling::H1V1:
            *h = 1;
            *v = 1;
            break;
        case JpegSampling::H2V1:
            *h = 2;
            *v = 1;
            break;
        case JpegSampling::H1V2:
            *h = 1;
            *v = 2;
            break;
        case JpegSampling::H2V2:
            *h = 2;
            *v = 2;
            break;
    }
}

// The C-only part of the encoder: from RGB rows to a malloc'ed JPEG buffer. Returns false with
// the library's message on failure.
bool encodeRgb(const uint8_t* rgb, int width, int height, const JpegOptions& options,
               unsigned char** outBuffer, unsigned long* outSize, char* message) {
    jpeg_compress_struct cinfo;
    JpegErrorTrap errors;
    cinfo.err = installJpegErrorTrap(&errors);
    // A fatal library error jumps back here; the compressor is destroyed and the message copied
    // out, while any allocated output buffer is left for the caller to free.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // With *outBuffer null, the library allocates the buffer itself and sets its size at finish.
    jpeg_mem_dest(&cinfo, outBuffer, outSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Defaults come first because they reset the settings. The sampling factors are set after
    // jpeg_set_colorspace because it rewrites them for each component.
    jpeg_set_colorspace(&cinfo, JCS_YCbCr);
    // TRUE limits the quantisation tables to baseline-compatible values.
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    cinfo.optimize_coding = TRUE;
    int h = 2, v = 2;
    samplingFactors(options.sampling, &h, &v);
    cinfo.comp_info[0].h_samp_factor = h;
    cinfo.comp_info[0].v_samp_factor = v;
    for (int c = 1; c < 3; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    if (options.progressive) jpeg_simple_progression(&cinfo);
    // A negative restartRows, like 0, writes no restart markers.
    cinfo.restart_in_rows = options.restartRows > 0 ? options.restartRows : 0;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows come straight from the caller's buffer with a stride of width * 3 bytes; the
        // const_cast only fits the library's non-const row type.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(cinfo.next_scanline) * width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

bool encodeJpeg(const Image& image, const JpegOptions& options, std::vector<uint8_t>* out,
                std::string* error) {
    // Rejects empty or oversized images, channel counts other than 1 or 3, and pixel buffers that
    // do not match width × height × channels.
    if (image.width <= 0 || image.height <= 0 || image.width > 8192 || image.height > 8192 ||
        (image.channels != 3 && image.channels != 1) ||
        image.pixels.size() != size_t(image.width) * image.height * image.channels) {
        if (error) *error = "JPEG: image must be 1..8192 pixels a side, grey or RGB";
        return false;
    }
    std::vector<uint8_t> expanded;
    const uint8_t* rgb = image.pixels.data();
    if (image.channels == 1) {
        expanded.resize(image.pixels.size() * 3);
        for (size_t i = 0; i < image.pixels.size(); ++i)
            expanded[3 * i] = expanded[3 * i + 1] = expanded[3 * i + 2] = image.pixels[i];
        rgb = expanded.data();
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const bool ok = encodeRgb(rgb, image.width, image.height, options, &buffer, &size, message);
    if (ok) out->assign(buffer, buffer + size);
    // Freed on both paths because the library may allocate before failing.
    std::free(buffer);
    if (!ok && error) *error = std::string("JPEG encoder: ") + message;
    return ok;
}

bool writeJpeg(const std::filesystem::path& path, const Image& image, const JpegOptions& options,
               std::string* error) {
    std::vector<uint8_t> bytes;
    if (!encodeJpeg(image, options, &bytes, error)) {
        if (error) *error = path.string() + ": " + *error;
        return false;
    }
    return writeFileBytes(path, bytes, error);
}
