/*
 * Streams float audio into an Ogg Vorbis file. open sets up the libvorbis encoder and Ogg stream,
 * opens a temporary file and writes the three header packets. write and finish must then be called
 * in that order. Each write hands samples to the encoder, and drain turns the finished blocks into
 * packets and full pages. finish ends the stream, force-flushes the last page, closes the file and
 * moves it into place. All encoder and file state lives in one State object, which is created by
 * open and dropped on failure or after finish.
 */
#include "tools/assetgen/ogg_writer.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <system_error>

#include "tools/assetgen/file_output.h"

// Owns every libvorbis and libogg structure plus the open file. Destroying it releases all of them
// in one place.
struct OggVorbisWriter::State {
    std::filesystem::path path;
    std::filesystem::path temporary;
    std::FILE* file = nullptr;
    int channels = 2;
    bool ended = false;
    ogg_stream_state stream{};
    ogg_page page{};
    ogg_packet packet{};
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};

    ~State() {
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        ogg_stream_clear(&stream);
        // A file that is still open here means finish never completed, so the partial temporary
        // file is deleted rather than left behind.
        if (file) {
            std::fclose(file);
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
        }
    }
};

OggVorbisWriter::OggVorbisWriter() = default;
OggVorbisWriter::~OggVorbisWriter() = default;

bool OggVorbisWriter::open(const std::filesystem::path& path, const OggVorbisOptions& options,
                           std::string* error) {
    // Replaces any earlier state. An unfinished earlier stream is destroyed, which removes its
    // temporary file.
    state_ = std::make_unique<State>();
    State& s = *state_;
    s.path = path;
    s.temporary = temporaryPathFor(path);
    s.channels = options.channels;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);

    vorbis_info_init(&s.info);
    if (vorbis_encode_init_vbr(&s.info, options.channels, options.sampleRate, options.quality) !=
        0) {
        if (error) *error = path.string() + ": the Vorbis encoder refused its settings";
        state_.reset();
        return false;
    }
    vorbis_comment_init(&s.comment);
    vorbis_comment_add_tag(&s.comment, "ENCODER", "morvalent assetgen");
    vorbis_analysis_init(&s.dsp, &s.info);
    vorbis_block_init(&s.dsp, &s.block);
    ogg_stream_init(&s.stream, options.serialNumber);

    s.file = std::fopen(s.temporary.c_str(), "wb");
    if (!s.file) {
        if (error) *error = path.string() + ": cannot open for writing";
        state_.reset();
        return false;
    }
    // The three Vorbis header packets must enter the stream before any audio. The forced flush
    // closes their page, so audio starts on a fresh page.
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&s.dsp, &s.comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&s.stream, &header);
    ogg_stream_packetin(&s.stream, &headerComment);
    ogg_stream_packetin(&s.stream, &headerCode);
    return flushPages(true, error);
}

// In forced mode it uses ogg_stream_flush, which also emits a partly filled page. Otherwise
// ogg_stream_pageout emits only full pages. It loops until no page is left and notes when the
// end-of-stream page has gone out.
bool OggVorbisWriter::flushPages(bool force, std::string* error) {
    State& s = *state_;
    for (;;) {
        const int got =
            force ? ogg_stream_flush(&s.stream, &s.page) : ogg_stream_pageout(&s.stream, &s.page);
        if (got == 0) return true;
        if (std::fwrite(s.page.header, 1, size_t(s.page.header_len), s.file) !=
                size_t(s.page.header_len) ||
            std::fwrite(s.page.body, 1, size_t(s.page.body_len), s.file) !=
                size_t(s.page.body_len)) {
            if (error) *error = s.path.string() + ": write failed";
            return false;
        }
        if (ogg_page_eos(&s.page)) s.ended = true;
    }
}

// Pulls every block the encoder has ready, analyses it and passes it through bitrate management.
// Each packet that comes out is added to the stream and any full pages are written.
bool OggVorbisWriter::drain(std::string* error) {
    State& s = *state_;
    while (vorbis_analysis_blockout(&s.dsp, &s.block) == 1) {
        vorbis_analysis(&s.block, nullptr);
        vorbis_bitrate_addblock(&s.block);
        while (vorbis_bitrate_flushpacket(&s.dsp, &s.packet)) {
            ogg_stream_packetin(&s.stream, &s.packet);
            if (!flushPages(false, error)) return false;
        }
    }
    return true;
}

bool OggVorbisWriter::write(const float* interleaved, long frames, std::string* error) {
    if (!state_ || !state_->file) {
        if (error) *error = "Vorbis writer: not open";
        return false;
    }
    State& s = *state_;
    if (frames <= 0) return true;
    // The encoder buffer is planar, one array per channel. With 2 channels, frame i's channel 1
    // sample is read from interleaved[i * 2 + 1].
    float** buffer = vorbis_analysis_buffer(&s.dsp, int(frames));
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < s.channels; ++c) buffer[c][i] = interleaved[i * s.channels + c];
    vorbis_analysis_wrote(&s.dsp, int(frames));
    return drain(error);
}

bool OggVorbisWriter::finish(std::string* error) {
    if (!state_ || !state_->file) {
        if (error) *error = "Vorbis writer: not open";
        return false;
    }
    State& s = *state_;
    // Writing zero frames tells the encoder the input is over, so the last packet carries the
    // end-of-stream mark. The forced flush then writes the final partial page.
    vorbis_analysis_wrote(&s.dsp, 0);
    if (!drain(error) || !flushPages(true, error)) return false;
    const bool closed = std::fclose(s.file) == 0;
    // Cleared before checking the result so the destructor does not close the same handle again.
    s.file = nullptr;
    if (!closed) {
        if (error) *error = s.path.string() + ": write failed";
        return false;
    }
    const bool ok = commitTemporary(s.temporary, s.path, error);
    // The state is dropped whether or not the commit succeeded, so another stream needs a fresh
    // open.
    state_.reset();
    return ok;
}
