// libjpeg-turbo as reference encoder and decoder. Every call into the library that may fail
// runs in a small C-style function that sets the error trap's jump point and holds no C++
// object across it.
#include "tests/support/jpeg_reference.h"

#include <cstdio>
#include <cstdlib>

#include "tools/assetgen/jpeg_error_trap.h"

namespace {

// One scan per component, for up to four components.
jpeg_scan_info kComponentScans[4] = {{1, {0, 0, 0, 0}, 0, 63, 0, 0},
                                     {1, {1, 0, 0, 0}, 0, 63, 0, 0},
                                     {1, {2, 0, 0, 0}, 0, 63, 0, 0},
                                     {1, {3, 0, 0, 0}, 0, 63, 0, 0}};

// From rows to a malloc'ed JPEG buffer; false with trap->message set on failure.
bool encodeRows(const uint8_t* pixels, int width, int height, int channels, std::size_t stride,
                const ReferenceEncodeSettings& settings, unsigned char** buffer,
                unsigned long* size, JpegErrorTrap* trap) {
    // The error trap is installed before the object is created, and the jump point is set before
    // any call that can fail; on an error, libjpeg jumps back here and the object is destroyed.
    jpeg_compress_struct cinfo;
    cinfo.err = installJpegErrorTrap(trap);
    if (setjmp(trap->jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = channels;
    // One channel is coded as grey, four as CMYK, and any other count as RGB.
    cinfo.in_color_space = channels == 1 ? JCS_GRAYSCALE : (channels == 4 ? JCS_CMYK : JCS_RGB);
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, settings.quality, TRUE);
    // This switches RGB input from the default YCbCr coding to coding R, G and B directly.
    if (channels == 3 && settings.rgbCoded) jpeg_set_colorspace(&cinfo, JCS_RGB);
    if (channels == 3) {
        // Only luma takes the given factors; h = 2 and v = 2 with chroma at 1 × 1 gives 4:2:0
        // sampling.
        cinfo.comp_info[0].h_samp_factor = settings.h;
        cinfo.comp_info[0].v_samp_factor = settings.v;
        for (int c = 1; c < 3; ++c) {
            cinfo.comp_info[c].h_samp_factor = 1;
            cinfo.comp_info[c].v_samp_factor = 1;
        }
    }
    if (settings.progressive) jpeg_simple_progression(&cinfo);
    // This replaces any progressive script set just above with a single sequential scan per
    // component.
    if (settings.componentScans) {
        cinfo.scan_info = kComponentScans;
        // Uses the first `channels` entries of kComponentScans, one per component.
        cinfo.num_scans = channels;
    }
    cinfo.restart_interval = static_cast<unsigned>(settings.restartInterval);
    cinfo.arith_code = settings.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Each row starts stride bytes after the one before, so rows may carry padding.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + stride * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Finishing the compression writes the end of the image and sets *buffer and *size through
    // jpeg_mem_dest.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

bool encodeReferenceJpeg(const uint8_t* pixels, int width, int height, int channels,
                         std::size_t stride, const ReferenceEncodeSettings& settings,
                         std::vector<uint8_t>* out, std::string* error) {
    // out is cleared first, so a failure leaves it empty.
    out->clear();
    if (channels != 1 && channels != 3 && channels != 4) {
        if (error) *error = "1, 3 or 4 channels only";
        return false;
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    JpegErrorTrap trap;
    const bool ok =
        encodeRows(pixels, width, height, channels, stride, settings, &buffer, &size, &trap);
    if (ok) out->assign(buffer, buffer + size);
    // The buffer is freed on success and on failure alike, because the library may have allocated
    // it before an error; when nothing was allocated it is still null, and free does nothing.
    std::free(buffer);
    if (!ok && error) *error = trap.message;
    return ok;
}

// created tells the reader's destructor whether the library object exists to be destroyed; failed
// stops every later library call.
struct ReferenceJpegState {
    jpeg_decompress_struct cinfo;
    JpegErrorTrap trap;
    bool created = false;
    bool failed = false;  // nothing more is read after an error
};

namespace {

J_COLOR_SPACE outputSpace(ReferenceColours colours, int components) {
    switch (colours) {
        case ReferenceColours::Rgbx:
            return JCS_EXT_RGBX;
        case ReferenceColours::GreyOrRgb:
            // With GreyOrRgb, a one-component file decodes to single grey bytes and any other file
            // to RGB.
            return components == 1 ? JCS_GRAYSCALE : JCS_RGB;
        case ReferenceColours::Rgb:
            break;
    }
    return JCS_RGB;
}

bool openDecoder(ReferenceJpegState* s, const uint8_t* data, std::size_t size,
                 const ReferenceDecodeSettings& settings, ReferenceJpegHeader* header) {
    s->cinfo.err = installJpegErrorTrap(&s->trap);
    // An error here can come before or after creation; created records which, for the destructor.
    if (setjmp(s->trap.jump)) return false;
    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    jpeg_mem_src(&s->cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&s->cinfo, TRUE);
    const jpeg_decompress_struct& c = s->cinfo;
    header->width = static_cast<int>(c.image_width);
    header->height = static_cast<int>(c.image_height);
    header->components = c.num_components;
    header->ycbcr = c.jpeg_color_space == JCS_YCbCr;
    header->progressive = c.progressive_mode != 0;
    header->arithmetic = c.arith_code != 0;
    header->restartInterval = c.restart_interval;
    for (int i = 0; i < 4 && i < c.num_components; ++i) {
        header->hSampling[i] = c.comp_info[i].h_samp_factor;
        header->vSampling[i] = c.comp_info[i].v_samp_factor;
    }
    // The output settings are set between reading the header and starting the decompression, which
    // is when the library takes them into account.
    s->cinfo.out_color_space = outputSpace(settings.colours, c.num_components);
    s->cinfo.dct_method = settings.dct == ReferenceDct::Accurate ? JDCT_ISLOW : JDCT_IFAST;
    s->cinfo.do_fancy_upsampling = settings.fancyUpsampling ? TRUE : FALSE;
    s->cinfo.do_block_smoothing = settings.blockSmoothing ? TRUE : FALSE;
    jpeg_start_decompress(&s->cinfo);
    // The number of output components is only known after the decompression has started.
    header->outputChannels = s->cinfo.output_components;
    return true;
}

bool readOneRow(ReferenceJpegState* s, uint8_t* row) {
    // Each library call that may fail sets its own jump point, so the jump lands in a function
    // that is still running.
    if (setjmp(s->trap.jump)) return false;
    JSAMPROW rows[1] = {row};
    jpeg_read_scanlines(&s->cinfo, rows, 1);
    return true;
}

bool finishDecoder(ReferenceJpegState* s) {
    if (setjmp(s->trap.jump)) return false;
    jpeg_finish_decompress(&s->cinfo);
    return true;
}

}  // namespace

ReferenceJpegReader::ReferenceJpegReader(std::span<const uint8_t> bytes,
                                         const ReferenceDecodeSettings& settings)
    : state_(std::make_unique<ReferenceJpegState>()) {
    // An empty span never reaches the library, so created stays false and the destructor does
    // nothing.
    if (bytes.empty())
        fail("empty file");
    else if (!openDecoder(state_.get(), bytes.data(), bytes.size(), settings, &header_))
        fail(state_->trap.message);
}

bool ReferenceJpegReader::fail(const char* message) {
    state_->failed = true;
    // An empty trap message is replaced by a generic one, so error() is never empty after a
    // failure and ok() reports false.
    error_ = message[0] != '\0' ? message : "libjpeg-turbo failed";
    return false;
}

ReferenceJpegReader::~ReferenceJpegReader() {
    if (state_->created) jpeg_destroy_decompress(&state_->cinfo);
}

bool ReferenceJpegReader::readRow(uint8_t* row) {
    // After a failure, or once every output row has been read, the library is not called again.
    if (state_->failed || state_->cinfo.output_scanline >= state_->cinfo.output_height)
        return false;
    if (!readOneRow(state_.get(), row)) return fail(state_->trap.message);
    return true;
}

bool ReferenceJpegReader::finish() {
    if (state_->failed) return false;
    if (!finishDecoder(state_.get())) return fail(state_->trap.message);
    return true;
}

long ReferenceJpegReader::warnings() const {
    // Reads the warning count only after the library object was created; before that, the error
    // pointer may never have been set.
    return state_->created ? state_->cinfo.err->num_warnings : 0;
}

ReferenceImage decodeReferenceJpeg(std::span<const uint8_t> bytes,
                                   const ReferenceDecodeSettings& settings) {
    ReferenceImage image;
    ReferenceJpegReader reader(bytes, settings);
    image.header = reader.header();
    if (reader.ok()) {
        // Rows are packed: a 100-pixel-wide RGB image gives a stride of 300 bytes.
        const std::size_t stride =
            static_cast<std::size_t>(image.header.width) * image.header.outputChannels;
        image.pixels.resize(stride * static_cast<std::size_t>(image.header.height));
        for (int y = 0; y < image.header.height; ++y)
            if (!reader.readRow(image.pixels.data() + stride * static_cast<std::size_t>(y))) break;
        reader.finish();
    }
    image.warnings = reader.warnings();
    image.error = reader.error();
    // Partial pixels are dropped on any error, while the header and the warning count are kept.
    if (!image.error.empty()) image.pixels.clear();
    return image;
}
