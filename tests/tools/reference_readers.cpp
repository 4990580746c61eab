/*
 * Reads generated files back through reference decoders for the tests. JPEG bytes go through
 * decodeReferenceJpeg, and the header fields and RGB pixels are copied into a JpegProbe.
 * probeJpegFile just reads the file whole and hands the bytes to probeJpeg. Ogg Vorbis files are
 * opened with libvorbisfile for rate, channels and length, and are decoded in full only when
 * asked, to measure RMS and peak.
 */
#include "tests/tools/reference_readers.h"

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "tests/support/jpeg_reference.h"

JpegProbe probeJpeg(const std::vector<uint8_t>& bytes) {
    JpegProbe p;
    ReferenceImage image = decodeReferenceJpeg(bytes, ReferenceDecodeSettings{});
    // The probe is ok only when the decoder reports no error. Header fields are copied even on
    // failure.
    p.ok = image.error.empty();
    p.error = image.error;
    const ReferenceJpegHeader& h = image.header;
    p.width = h.width;
    p.height = h.height;
    p.components = h.components;
    p.ycbcr = h.ycbcr;
    p.progressive = h.progressive;
    p.arithmetic = h.arithmetic;
    p.restartInterval = h.restartInterval;
    for (int c = 0; c < 3; ++c) {
        p.hSampling[c] = h.hSampling[c];
        p.vSampling[c] = h.vSampling[c];
    }
    // Pixels are moved only on success; otherwise rgb stays empty.
    if (p.ok) p.rgb = std::move(image.pixels);
    return p;
}

std::vector<uint8_t> readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector, because the failed stream gives no
    // characters.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

JpegProbe probeJpegFile(const std::filesystem::path& path) {
    return probeJpeg(readFileBytes(path));
}

VorbisProbe probeVorbis(const std::filesystem::path& path, bool decodeAll) {
    VorbisProbe p;
    OggVorbis_File file;
    // When the open fails, the probe returns with ok false and zero fields. ov_clear is not
    // called, since nothing was opened.
    if (ov_fopen(path.c_str(), &file) != 0) return p;
    // A link of -1 asks for the current section's info, and for totals taken over the whole
    // stream.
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
            // Each call returns up to 4096 frames per channel, and pcm[c][i] is channel c's sample
            // i. A return of zero or below ends the loop, at end of stream or on error.
            const long got = ov_read_float(&file, &pcm, 4096, &section);
            if (got <= 0) break;
            for (int c = 0; c < p.channels; ++c)
                for (long i = 0; i < got; ++i) {
                    sum += double(pcm[c][i]) * pcm[c][i];
                    p.peak = std::max(p.peak, std::abs(pcm[c][i]));
                }
            // The count is in samples across all channels, so RMS = sqrt(sum / count). For
            // example, one stereo frame of 0.5 and -0.5 gives sum 0.5, count 2, and RMS 0.5.
            count += got * p.channels;
        }
        p.rms = count > 0 ? std::sqrt(sum / double(count)) : 0.0;
    }
    ov_clear(&file);
    // ok is set once the file opened, even if ov_info returned null.
    p.ok = true;
    return p;
}
