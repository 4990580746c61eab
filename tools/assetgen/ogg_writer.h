#pragma once
// Ogg Vorbis files through libvorbisenc, fed with floating-point sample blocks.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

struct OggVorbisOptions {
    int sampleRate = 44100;  // Hz
    int channels = 2;
    float quality = 0.2f;           // libvorbisenc VBR quality, -0.1..1
    int serialNumber = 0x4D565431;  // fixed, so that the same input gives the same bytes
};

// A streaming encoder: open, write blocks of interleaved samples (−1..1), finish. The file is
// written under a temporary name and renamed into place by finish().
class OggVorbisWriter {
  public:
    OggVorbisWriter();
    ~OggVorbisWriter();
    OggVorbisWriter(const OggVorbisWriter&) = delete;
    OggVorbisWriter& operator=(const OggVorbisWriter&) = delete;

    bool open(const std::filesystem::path& path, const OggVorbisOptions& options,
              std::string* error);
    // frames × channels interleaved samples.
    bool write(const float* interleaved, long frames, std::string* error);
    bool finish(std::string* error);

  private:
    struct State;
    bool flushPages(bool force, std::string* error);
    bool drain(std::string* error);

    std::unique_ptr<State> state_;
};
