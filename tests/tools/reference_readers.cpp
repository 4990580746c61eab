#include "tests/tools/reference_readers.h"

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// C-style decode: fills the probe's plain fields; no C++ objects live across the jump.
bool decode(const uint8_t* data, size_t size, JpegProbe* p, uint8_t** rgb, char* message) {
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    p->width = int(cinfo.image_width);
    p->height = int(cinfo.image_height);
    p->components = cinfo.num_components;
    p->ycbcr = cinfo.jpeg_color_space == JCS_YCbCr;
    p->progressive = cinfo.progressive_mode != 0;
    p->arithmetic = cinfo.arith_code != 0;
    p->restartInterval = cinfo.restart_interval;
    for (int c = 0; c < 3 && c < cinfo.num_components; ++c) {
        p->hSampling[c] = cinfo.comp_info[c].h_samp_factor;
        p->vSampling[c] = cinfo.comp_info[c].v_samp_factor;
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t(cinfo.output_width) * 3;
    *rgb = static_cast<uint8_t*>(std::malloc(stride * cinfo.output_height));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = *rgb + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

JpegProbe probeJpeg(const std::vector<uint8_t>& bytes) {
    JpegProbe p;
    uint8_t* rgb = nullptr;
    char message[JMSG_LENGTH_MAX] = {};
    p.ok = !bytes.empty() && decode(bytes.data(), bytes.size(), &p, &rgb, message);
    if (p.ok && rgb) p.rgb.assign(rgb, rgb + size_t(p.width) * p.height * 3);
    std::free(rgb);
    if (!p.ok) p.error = bytes.empty() ? "empty file" : message;
    return p;
}

std::vector<uint8_t> readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

JpegProbe probeJpegFile(const std::filesystem::path& path) {
    return probeJpeg(readFileBytes(path));
}

VorbisProbe probeVorbis(const std::filesystem::path& path, bool decodeAll) {
    VorbisProbe p;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return p;
    const vorbis_info* info = ov_info(&file, -1);
    p.rate = info ? info->rate : 0;
    p.channels = info ? info->channels : 0;
    p.frames = ov_pcm_total(&file, -1);
    p.seconds = ov_time_total(&file, -1);
    if (decodeAll) {
        double sum = 0.0;
        int64_t count = 0;
        for (;;) {
            float** pcm = nullptr;
            int section = 0;
            const long got = ov_read_float(&file, &pcm, 4096, &section);
            if (got <= 0) break;
            for (int c = 0; c < p.channels; ++c)
                for (long i = 0; i < got; ++i) {
                    sum += double(pcm[c][i]) * pcm[c][i];
                    p.peak = std::max(p.peak, std::abs(pcm[c][i]));
                }
            count += got * p.channels;
        }
        p.rms = count > 0 ? std::sqrt(sum / double(count)) : 0.0;
    }
    ov_clear(&file);
    p.ok = true;
    return p;
}

TempFolder::TempFolder(const std::string& tag) {
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = std::filesystem::temp_directory_path() /
                ("assetgen-" + tag + "-" + std::to_string(device()));
        std::error_code ec;
        if (std::filesystem::create_directory(path_, ec)) return;
    }
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
