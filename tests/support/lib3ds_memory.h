#pragma once
// Reads a 3DS file held in memory with lib3ds, the reference reader the tests and the benchmark
// compare against.

#include <cstdint>
#include <cstring>
#include <vector>

#include <lib3ds/file.h>
#include <lib3ds/io.h>

namespace lib3dsmemory {

struct Source {
    const std::vector<uint8_t>* bytes = nullptr;
    long position = 0;
};

inline Lib3dsBool error(void*) {
    return LIB3DS_FALSE;
}

inline long seek(void* self, long offset, Lib3dsIoSeek origin) {
    Source* s = static_cast<Source*>(self);
    const long size = static_cast<long>(s->bytes->size());
    long base = origin == LIB3DS_SEEK_SET ? 0 : origin == LIB3DS_SEEK_CUR ? s->position : size;
    const long target = base + offset;
    if (target < 0 || target > size) return -1;
    s->position = target;
    return 0;
}

inline long tell(void* self) {
    return static_cast<Source*>(self)->position;
}

inline size_t read(void* self, void* buffer, size_t size) {
    Source* s = static_cast<Source*>(self);
    const size_t left = s->bytes->size() - static_cast<size_t>(s->position);
    const size_t n = size < left ? size : left;
    std::memcpy(buffer, s->bytes->data() + s->position, n);
    s->position += static_cast<long>(n);
    return n;
}

inline size_t write(void*, const void*, size_t) {
    return 0;
}

// The parsed file, or null; the caller frees it with lib3ds_file_free.
inline Lib3dsFile* parse(const std::vector<uint8_t>& bytes) {
    Source source{&bytes, 0};
    Lib3dsIo* io = lib3ds_io_new(&source, error, seek, tell, read, write);
    Lib3dsFile* file = lib3ds_file_new();
    const bool ok = lib3ds_file_read(file, io);
    lib3ds_io_free(io);
    if (!ok) {
        lib3ds_file_free(file);
        return nullptr;
    }
    return file;
}

}  // namespace lib3dsmemory
