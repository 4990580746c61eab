/*
 * Both streams report the end of input once a read comes up short, and from then on every read
 * returns 0 with *eof set. A read that exactly fills the request does not set *eof, so input that
 * ends right there is reported by the next call, which returns 0.
 */
#include "resources/jpeg/jpeg_stream.h"

#include <cstring>

bool JpegFileStream::open(const char* path) {
    // Closing first also clears eof and error, so a reused stream starts without the last file's
    // flags.
    close();
    file = std::fopen(path, "rb");
    return file != nullptr;
}

void JpegFileStream::close() {
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    eof = false;
    error = false;
}

int JpegFileStream::read(uint8_t* buffer, int maxBytes, bool* eofOut) {
    if (file == nullptr) return -1;
    if (eof) {
        *eofOut = true;
        return 0;
    }
    // A read error sticks until close, so every later read returns -1 without touching the file.
    if (error) return -1;
    if (maxBytes <= 0) return 0;
    std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(maxBytes), file);
    // Only a short read can mean the end or an error, so ferror is consulted just in that case.
    if (got == static_cast<std::size_t>(maxBytes)) return maxBytes;
    if (std::ferror(file)) {
        error = true;
        return -1;
    }
    eof = true;
    *eofOut = true;
    return static_cast<int>(got);
}

int JpegMemoryStream::read(uint8_t* buffer, int maxBytes, bool* eof) {
    if (ended_) {
        *eof = true;
        return 0;
    }
    if (maxBytes <= 0) return 0;
    // position_ only grows by count, which never exceeds left, so it never passes size_ and left
    // cannot wrap.
    std::size_t left = size_ - position_;
    std::size_t count =
        left < static_cast<std::size_t>(maxBytes) ? left : static_cast<std::size_t>(maxBytes);
    if (count > 0) std::memcpy(buffer, data_ + position_, count);
    position_ += count;
    if (count < static_cast<std::size_t>(maxBytes)) {
        ended_ = true;
        *eof = true;
    }
    return static_cast<int>(count);
}
