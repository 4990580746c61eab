/*
 * Reads and writes the binary contour files: a list file (two header ints, a shape count, then the
 * shapes) and a frame file (frame count, two header ints, lists per frame, then frameCount ×
 * listsPerFrame shapes). Every number is little-endian: 32-bit counts, 64-bit float depths and
 * 16-bit point coordinates. ContourReader walks the bytes, bounds-checks each read and keeps only
 * the first error. The readers build into a local result and move it out only on success, so the
 * outputs stay untouched on failure. The writers emit the same layout, with zeros in the header
 * slots.
 */
#include "resources/contours/contour_file.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

// The smallest size each counted item can take up; counts are checked against them before anything
// is allocated. A shape is at least its 4-byte polygon count, a polygon its 4-byte point count and
// 8-byte depth, and a point two 16-bit coordinates.
constexpr std::size_t kShapeMinBytes = 4;     // polygonCount
constexpr std::size_t kPolygonMinBytes = 12;  // pointCount, depth
constexpr std::size_t kPointBytes = 4;        // x, y

// Walks the bytes of one file; every read checks what is left and records the first fault.
class ContourReader {
  public:
    ContourReader(std::span<const uint8_t> bytes, std::string_view fileName)
        : bytes(bytes), fileName(fileName) {}

    std::size_t remaining() const { return bytes.size() - position; }

    bool fail(const std::string& what) {
        // Only the first fault is kept: later failures still return false, but the message keeps
        // naming the earliest one.
        if (message.empty()) message = "contour file \"" + std::string(fileName) + "\": " + what;
        return false;
    }

    bool readInt32(int32_t* out, const char* what) {
        uint8_t b[4];
        if (!take(b, sizeof b, what)) return false;
        // Assembled byte by byte, low byte first, so the result does not depend on the host's byte
        // order, e.g. 01 00 00 00 → 1 and FF FF FF FF → −1.
        const uint32_t u =
            uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        *out = static_cast<int32_t>(u);
        return true;
    }

    bool readFloat64(double* out, const char* what) {
        uint8_t b[8];
        if (!take(b, sizeof b, what)) return false;
        uint64_t u = 0;
        // Shifting from b[7] down leaves b[0] as the lowest byte, which is the same little-endian
        // order as readInt32.
        for (int i = 7; i >= 0; --i) u = u << 8 | b[i];
        *out = std::bit_cast<double>(u);
        return true;
    }

    // A count that must be non-negative and leave at least minBytes for each item it counts.
    bool readCount(int32_t* out, const char* what, std::size_t minBytes) {
        if (!readInt32(out, what)) return false;
        return checkCount(*out, what, minBytes);
    }

    bool checkCount(int64_t count, const char* what, std::size_t minBytes) {
        if (count < 0) return fail(std::string("negative ") + what + " " + std::to_string(count));
        // Dividing the bytes left, rather than multiplying the count, cannot overflow, e.g. with
        // 100 bytes left and 12 bytes per polygon at most 8 are allowed and 9 fails. This keeps
        // every resize bounded by the file's own length.
        if (static_cast<uint64_t>(count) > remaining() / minBytes) {
            return fail(std::string(what) + " " + std::to_string(count) +
                        " is more than the rest of the file holds (file too short)");
        }
        return true;
    }

    bool readShape(ContourShape* shape, std::size_t shapeIndex) {
        int32_t polygonCount = 0;
        if (!readCount(&polygonCount, "polygon count", kPolygonMinBytes)) return false;
        shape->polygons.resize(static_cast<std::size_t>(polygonCount));
        for (int32_t p = 0; p < polygonCount; ++p) {
            ContourPolygon& polygon = shape->polygons[static_cast<std::size_t>(p)];
            int32_t pointCount = 0;
            if (!readInt32(&pointCount, "point count")) return false;
            const std::string where =
                "shape " + std::to_string(shapeIndex) + " polygon " + std::to_string(p) + ": ";
            // The upper limit is tested before the depth is read, but a negative count is only
            // caught by checkCount after the depth, because the point bytes follow the depth and
            // the room check has to count only what comes after it.
            if (pointCount > kMaxContourPoints) {
                return fail(where + std::to_string(pointCount) + " points, more than " +
                            std::to_string(kMaxContourPoints));
            }
            if (!readFloat64(&polygon.depth, "depth")) return false;
            if (!std::isfinite(polygon.depth)) return fail(where + "depth is not a finite number");
            if (!checkCount(pointCount, "point count", kPointBytes)) return false;
            polygon.points.resize(static_cast<std::size_t>(pointCount));
            for (ContourPoint& point : polygon.points) {
                uint8_t b[4];
                if (!take(b, sizeof b, "point")) return false;
                // The two bytes are read as unsigned and then reinterpreted as signed, e.g. FF FF
                // → −1.
                point.x = static_cast<int16_t>(uint16_t(b[0] | b[1] << 8));
                point.y = static_cast<int16_t>(uint16_t(b[2] | b[3] << 8));
            }
        }
        return true;
    }

    bool readShapes(int64_t count, std::vector<ContourShape>* shapes) {
        if (!checkCount(count, "shape count", kShapeMinBytes)) return false;
        // The count was checked against the bytes left, so this resize is bounded.
        shapes->resize(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < shapes->size(); ++i) {
            if (!readShape(&(*shapes)[i], i)) return false;
        }
        return true;
    }

    std::string message;

  private:
    bool take(uint8_t* out, std::size_t n, const char* what) {
        if (remaining() < n) return fail(std::string("file ends inside a ") + what);
        std::memcpy(out, bytes.data() + position, n);
        position += n;
        return true;
    }

    std::span<const uint8_t> bytes;
    std::string_view fileName;
    std::size_t position = 0;
};

}  // namespace

bool readContourLists(std::span<const uint8_t> bytes, std::string_view fileName,
                      std::vector<ContourShape>* shapes, std::string* error) {
    ContourReader reader(bytes, fileName);
    int32_t unused = 0, listCount = 0;
    std::vector<ContourShape> read;
    // The two header ints are read only to skip them; their values are never checked.
    const bool ok = reader.readInt32(&unused, "header") && reader.readInt32(&unused, "header") &&
                    reader.readInt32(&listCount, "list count") &&
                    reader.readShapes(listCount, &read);
    if (!ok) {
        if (error) *error = reader.message;
        return false;
    }
    *shapes = std::move(read);
    return true;
}

bool readContourFrames(std::span<const uint8_t> bytes, std::string_view fileName,
                       ContourAnimation* animation, std::string* error) {
    ContourReader reader(bytes, fileName);
    ContourAnimation read;
    int32_t unused = 0;
    bool ok = reader.readInt32(&read.frameCount, "frame count") &&
              reader.readInt32(&unused, "header") && reader.readInt32(&unused, "header") &&
              reader.readInt32(&read.listsPerFrame, "lists-per-frame count");
    // Both counts are rejected when negative before they are multiplied, since two negatives would
    // give a positive product.
    if (ok && read.frameCount < 0)
        ok = reader.fail("negative frame count " + std::to_string(read.frameCount));
    if (ok && read.listsPerFrame < 0)
        ok = reader.fail("negative lists-per-frame count " + std::to_string(read.listsPerFrame));
    // The product is formed in 64 bits so it cannot wrap, e.g. 65536 × 65536 overflows int32 but
    // fits here, and checkCount then rejects it against the bytes left.
    if (ok) ok = reader.readShapes(int64_t{read.frameCount} * read.listsPerFrame, &read.shapes);
    if (!ok) {
        if (error) *error = reader.message;
        return false;
    }
    *animation = std::move(read);
    return true;
}

void ContourFileWriter::putInt16(int16_t value) {
    // Low byte first, matching the reader's point decoding.
    const auto u = static_cast<uint16_t>(value);
    data.push_back(static_cast<uint8_t>(u));
    data.push_back(static_cast<uint8_t>(u >> 8));
}

void ContourFileWriter::putInt32(int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void ContourFileWriter::putFloat64(double value) {
    const auto u = std::bit_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) data.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void ContourFileWriter::putShape(const ContourShape& shape) {
    putInt32(static_cast<int32_t>(shape.polygons.size()));
    for (const ContourPolygon& polygon : shape.polygons) {
        putInt32(static_cast<int32_t>(polygon.points.size()));
        putFloat64(polygon.depth);
        for (const ContourPoint& point : polygon.points) {
            putInt16(point.x);
            putInt16(point.y);
        }
    }
}

std::vector<uint8_t> writeContourLists(const std::vector<ContourShape>& shapes) {
    ContourFileWriter writer;
    // Zeros fill the two header slots, which the reader skips.
    writer.putInt32(0);
    writer.putInt32(0);
    writer.putInt32(static_cast<int32_t>(shapes.size()));
    for (const ContourShape& shape : shapes) writer.putShape(shape);
    return writer.bytes();
}

std::vector<uint8_t> writeContourFrames(const ContourAnimation& animation) {
    ContourFileWriter writer;
    // The header counts are written as stored and followed by every shape, so the file reads back
    // only when shapes holds frameCount × listsPerFrame of them.
    writer.putInt32(animation.frameCount);
    writer.putInt32(0);
    writer.putInt32(0);
    writer.putInt32(animation.listsPerFrame);
    for (const ContourShape& shape : animation.shapes) writer.putShape(shape);
    return writer.bytes();
}
