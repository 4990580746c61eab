#pragma once
// Byte sources for the JPEG decoder: the abstract input stream, a stream over a C file and a
// stream over bytes already in memory (what the texture loaders hand over).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// The decoder pulls its input through this interface; it never closes or deletes the stream.
class JpegInputStream {
  public:
    virtual ~JpegInputStream() = default;

    // Places up to maxBytes bytes into buffer and returns how many (0..maxBytes), or -1 on a
    // read error. Sets *eof to true when the input has ended.
    virtual int read(uint8_t* buffer, int maxBytes, bool* eof) = 0;
    // Called once by the decoder before its first read.
    virtual void onDecoderStart() { emptyHook(); }
    // Called when the decoder releases its memory after a failure.
    virtual void onDecoderRelease() { emptyHook(); }

  protected:
    static void emptyHook() {}
};

// Reads a C file. The owner opens it (open) and closes it (close, or the destructor).
class JpegFileStream final : public JpegInputStream {
  public:
    JpegFileStream() = default;
    ~JpegFileStream() override { close(); }
    JpegFileStream(const JpegFileStream&) = delete;
    JpegFileStream& operator=(const JpegFileStream&) = delete;

    // Closes a file that is still open, then opens path for binary reading. False when the file
    // cannot be opened (missing or unreadable).
    bool open(const char* path);
    // Closes the file when one is open and clears both flags.
    void close();
    bool isOpen() const { return file != nullptr; }

    int read(uint8_t* buffer, int maxBytes, bool* eof) override;

    std::FILE* file = nullptr;
    bool eof = false;
    bool error = false;
};

// Reads bytes held in memory. Either views bytes the caller keeps alive for the stream's
// lifetime, or owns a moved-in vector.
class JpegMemoryStream final : public JpegInputStream {
  public:
    JpegMemoryStream(const uint8_t* bytes, std::size_t size) : data_(bytes), size_(size) {}
    explicit JpegMemoryStream(std::vector<uint8_t>&& bytes)
        : owned_(std::move(bytes)), data_(owned_.data()), size_(owned_.size()) {}
    JpegMemoryStream(const JpegMemoryStream&) = delete;
    JpegMemoryStream& operator=(const JpegMemoryStream&) = delete;

    int read(uint8_t* buffer, int maxBytes, bool* eof) override;

    // Bytes handed out so far.
    std::size_t position() const { return position_; }

  private:
    std::vector<uint8_t> owned_;
    const uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t position_ = 0;
    bool ended_ = false;
};
