/*
 * Decodes a Huffman-coded JPEG, sequential or progressive, pulled from a JpegInputStream, and
 * hands it out one scanline at a time as grey bytes or four-byte R,G,B,0 pixels. The constructor
 * reads up to the frame header. startImage then sets up the MCU geometry, buffers and colour
 * tables and reads the first scan; progressive or partial-component images are first decoded whole
 * into per-component coefficient stores. decodeScanline decodes one MCU row at a time, runs the
 * IDCT into sample planes and colour-converts one line or a pair of lines. Buffers come from
 * allocate and are freed together, and a failure records an error code, frees them and drops the
 * stream, after which calls return -1.
 */
#include "resources/jpeg/jpeg_decoder.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "resources/jpeg/jpeg_idct.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline uint8_t clamp255(int v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Rounds up for positive operands, e.g. ceilDiv(17, 8) = 3.
inline int ceilDiv(int a, int b) {
    return (a + b - 1) / b;
}

// Sample clamping by look-up: kClamp[v + kClampOffset] for v in -kClampOffset..511.
constexpr int kClampOffset = 512;
// Entry i holds v = i - 512 clamped to 0..255, so the 1536 entries cover v from -512 to 1023.
struct ClampTable {
    uint8_t values[1024 + 512] = {};
    constexpr ClampTable() {
        for (int i = 0; i < 1024 + 512; ++i) {
            int v = i - kClampOffset;
            values[i] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
};
// Built at compile time by the constexpr constructor, so no start-up work is needed.
constexpr ClampTable kClamp;

// One RGB0 pixel from a luma sample and the three chroma offsets (each within -256..256).
inline void putPixel(uint8_t* p, int l, int dr, int dg, int db) {
    // c points at the entry for l, so c[d] is clamp(l + d): l = 250, dr = 20 reads 270 and stores
    // 255. With l in 0..255 and d in -256..256 the index stays within 256..1023.
    const uint8_t* c = kClamp.values + kClampOffset + l;
    p[0] = c[dr];
    p[1] = c[dg];
    p[2] = c[db];
    p[3] = 0;
}

#if defined(__SSE2__)
// Sixteen pixels on each of two lines from eight chroma samples, the same integer arithmetic
// as the look-up tables: crR = (91882 d + 32768) >> 16, cbB = (116130 d + 32768) >> 16 and
// G = (-22554 db - 46802 dr + 32768) >> 16, each factor split so the 16-bit multiply-adds
// reach the same 32-bit sums.
inline void convertSixteenPairs(const uint8_t* l0, const uint8_t* l1, const uint8_t* cb,
                                const uint8_t* cr, uint8_t* out0, uint8_t* out1) {
    // Eight Cb and eight Cr bytes are widened to 16 bits and re-centred to -128..127.
    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi16(128);
    __m128i b = _mm_sub_epi16(
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb)), zero), bias);
    __m128i r = _mm_sub_epi16(
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr)), zero), bias);
    const __m128i one = _mm_set1_epi16(1);
    // (d, 1) pairs against (factor, 32768 split as 16384 + 16384 twice).
    auto scaled = [&](__m128i d, short factor) {
        // _mm_set_epi16 lists lanes highest first, so each 32-bit pair is (factor, 16384). Against
        // (d, 1) the multiply-add gives d*factor + 16384, and the second 16384 completes the
        // rounding term, which does not fit a signed 16-bit lane.
        const __m128i f = _mm_set_epi16(16384, factor, 16384, factor, 16384, factor, 16384, factor);
        __m128i lo = _mm_unpacklo_epi16(d, one);
        __m128i hi = _mm_unpackhi_epi16(d, one);
        __m128i sumLo = _mm_add_epi32(_mm_madd_epi16(lo, f), _mm_set1_epi32(16384));
        __m128i sumHi = _mm_add_epi32(_mm_madd_epi16(hi, f), _mm_set1_epi32(16384));
        return _mm_packs_epi32(_mm_srai_epi32(sumLo, 16), _mm_srai_epi32(sumHi, 16));
    };
    // 91882 = 65536 + 26346; 116130 = 2 * 65536 - 14942.
    __m128i dr = _mm_add_epi16(r, scaled(r, 26346));
    __m128i db = _mm_add_epi16(_mm_add_epi16(b, b), scaled(b, -14942));
    // -46802 = -65536 + 18734.
    const __m128i gf = _mm_set_epi16(18734, -22554, 18734, -22554, 18734, -22554, 18734, -22554);
    __m128i gLo =
        _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(b, r), gf), _mm_set1_epi32(32768));
    __m128i gHi =
        _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(b, r), gf), _mm_set1_epi32(32768));
    // The multiply-add gives -22554 b + 18734 r + 32768. Subtracting r after the shift takes off
    // the -65536 r part and yields the -46802 factor.
    __m128i dg =
        _mm_sub_epi16(_mm_packs_epi32(_mm_srai_epi32(gLo, 16), _mm_srai_epi32(gHi, 16)), r);

    // Each offset is duplicated, so the eight chroma samples stretch to sixteen per-pixel offsets,
    // one for each pixel of a horizontal pair.
    const __m128i offsets[3][2] = {
        {_mm_unpacklo_epi16(dr, dr), _mm_unpackhi_epi16(dr, dr)},
        {_mm_unpacklo_epi16(dg, dg), _mm_unpackhi_epi16(dg, dg)},
        {_mm_unpacklo_epi16(db, db), _mm_unpackhi_epi16(db, db)},
    };
    const uint8_t* lines[2] = {l0, l1};
    uint8_t* outs[2] = {out0, out1};
    for (int line = 0; line < 2; ++line) {
        // Sixteen luma bytes are loaded unaligned, so the line pointers need no alignment.
        __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lines[line]));
        __m128i lLo = _mm_unpacklo_epi8(l, zero);
        __m128i lHi = _mm_unpackhi_epi8(l, zero);
        __m128i c[3];
        for (int k = 0; k < 3; ++k) {
            // The sums are in 16 bits, and unsigned-saturating packing clamps them to 0..255, the
            // same result as the clamp table.
            c[k] = _mm_packus_epi16(_mm_add_epi16(lLo, offsets[k][0]),
                                    _mm_add_epi16(lHi, offsets[k][1]));
        }
        // R,G byte pairs interleaved with B,0 pairs form RGB0 quads; four 16-byte stores write the
        // 64 output bytes of sixteen pixels.
        __m128i rgLo = _mm_unpacklo_epi8(c[0], c[1]);
        __m128i rgHi = _mm_unpackhi_epi8(c[0], c[1]);
        __m128i b0Lo = _mm_unpacklo_epi8(c[2], zero);
        __m128i b0Hi = _mm_unpackhi_epi8(c[2], zero);
        __m128i* o = reinterpret_cast<__m128i*>(outs[line]);
        _mm_storeu_si128(o, _mm_unpacklo_epi16(rgLo, b0Lo));
        _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(rgLo, b0Lo));
        _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(rgHi, b0Hi));
        _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(rgHi, b0Hi));
    }
}
#endif

}  // namespace

JpegDecoder::JpegDecoder(JpegInputStream* stream, bool useMmx)
    : stream_(stream), useMmx_(useMmx), mmxIdct_(useMmx) {
    // Without a stream only the code is set, as nothing is held yet.
    if (stream_ == nullptr) {
        errorCode = kJpegReadError;
        return;
    }
    stream_->onDecoderStart();
    try {
        fillInput();
        locateStartOfImage();
        int marker = readMarker();
        // Only 0xC0, 0xC1 (sequential) and 0xC2 (progressive) frames are accepted.
        // Arithmetic-coded 0xC9 gets its own code, and other frame types such as 0xC3 are
        // rejected.
        if (marker < 0xC0 || marker > 0xC9) fail(kJpegFrameType);
        if (marker == 0xC9) fail(kJpegArithmetic);
        if (marker == 0xC2) {
            progressive_ = true;
        } else if (marker != 0xC0 && marker != 0xC1) {
            fail(kJpegFrameType);
        }
        readFrameHeader();
    } catch (const Failure& f) {
        recordFailure(f.code);
    }
}

JpegDecoder::~JpegDecoder() {
    releaseMemory();
}

void JpegDecoder::recordFailure(int code) {
    errorCode = code;
    // Clearing begun_ makes decodeScanline refuse. Dropping the stream stops any later read, and
    // the nulled pointers make the destructor's second releaseMemory harmless.
    begun_ = false;
    releaseMemory();
    if (stream_ != nullptr) stream_->onDecoderRelease();
    stream_ = nullptr;
}

// Every allocation of the decoder: zero-filled, counted in the block table, and refused above
// the decoder's memory cap.
void* JpegDecoder::allocate(std::size_t bytes) {
    // Takes the first free slot of the block table.
    int slot = 0;
    while (slot < kMaxMemoryBlocks && memoryBlocks_[slot] != nullptr) ++slot;
    if (slot == kMaxMemoryBlocks) fail(kJpegMemoryBlocks);
    // Comparing with the cap minus what is held avoids overflowing memoryBytes_ + bytes. This
    // holds because each earlier addition passed the same test.
    if (bytes > kMaxMemory - memoryBytes_) fail(kJpegOutOfMemory);
    // Eight bytes beyond the request are allocated zeroed but not counted against the cap.
    void* block = std::calloc(1, bytes + 8);
    if (block == nullptr) fail(kJpegOutOfMemory);
    memoryBlocks_[slot] = block;
    memoryBytes_ += bytes;
    return block;
}

void JpegDecoder::releaseMemory() {
    for (void*& block : memoryBlocks_) {
        std::free(block);
        block = nullptr;
    }
    memoryBytes_ = 0;
    // Pointers into the freed blocks are nulled, so later code that tests them for null allocates
    // afresh instead of reusing freed memory.
    for (auto& q : quant_) q = nullptr;
    for (auto& h : huffman_) h = nullptr;
    for (auto& c : components_) c.dcStore = c.acStore = nullptr;
    lineBuffers_[0] = lineBuffers_[1] = nullptr;
    rowBlocks_ = nullptr;
    rowHighest_ = nullptr;
    for (auto& p : planes_) p = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Input

void JpegDecoder::fillInput() {
    // Data begins after the push-back room so pushBack can step in front of it. Each refill starts
    // over here, so it is only done once the held bytes are used up.
    uint8_t* data = inputStore_ + kPushBackRoom;
    int held = 0;
    while (held < kInputSize && !inputEnded_) {
        bool eof = false;
        int got = stream_->read(data + held, kInputSize - held, &eof);
        // A negative count or one larger than requested counts as a read error.
        if (got < 0 || got > kInputSize - held) fail(kJpegReadError);
        held += got;
        if (eof) inputEnded_ = true;
        // A zero-byte read ends filling even without end of stream, leaving a short buffer.
        if (got == 0) break;
    }
    // Padding behind the data: a repeated end-of-image marker the bit reader may run into.
    for (int i = 0; i < kPadding; i += 2) {
        data[held + i] = 0xFF;
        data[held + i + 1] = 0xD9;
    }
    inPtr_ = data;
    inLeft_ = held;
}

void JpegDecoder::pushBack(uint8_t b) {
    // Push-back can only step back to the start of the store: at most the push-back room plus
    // whatever was consumed since the last refill.
    if (inPtr_ <= inputStore_) fail(kJpegBadData);
    *--inPtr_ = b;
    ++inLeft_;
}

// ---------------------------------------------------------------------------------------------
// Markers and headers

// Skips to the next marker, handles table and parameter segments, and returns the first
// frame, SOI, EOI or SOS marker code.
int JpegDecoder::readMarker() {
    for (;;) {
        // Bytes before a 0xFF are skipped, then any run of fill 0xFF bytes.
        uint8_t b = readByte();
        while (b != 0xFF) b = readByte();
        do {
            b = readByte();
        } while (b == 0xFF);
        switch (b) {
            // A zero after 0xFF is a stuffed byte rather than a marker, so scanning goes on.
            case 0x00:
                continue;
            // Restart markers 0xD0 to 0xD7 and the other listed codes are not valid between
            // segments.
            case 0x01:
            case 0xC8:
            case 0xD0:
            case 0xD1:
            case 0xD2:
            case 0xD3:
            case 0xD4:
            case 0xD5:
            case 0xD6:
            case 0xD7:
                fail(kJpegUnexpectedMarker);
            case 0xC0:
            case 0xC1:
            case 0xC2:
            case 0xC3:
            case 0xC5:
            case 0xC6:
            case 0xC7:
            case 0xC9:
            case 0xCA:
            case 0xCB:
            case 0xCD:
            case 0xCE:
            case 0xCF:
            case 0xD8:
            case 0xD9:
            case 0xDA:
                // Frame, SOI, EOI and SOS markers are left for the caller to judge.
                return b;
            case 0xC4:
                readHuffmanTables();
                break;
            // Arithmetic-coding conditioning tables are refused, as is an arithmetic frame.
            case 0xCC:
                fail(kJpegArithmetic);
            case 0xDB:
                readQuantTables();
                break;
            case 0xDD:
                readRestartInterval();
                break;
            case 0xE0:
            case 0xEE:
                readAppSegment(b);
                break;
            // Any other segment is skipped by its declared length.
            default:
                skipSegment();
                break;
        }
    }
}

void JpegDecoder::readHuffmanTables() {
    int length = read16();
    if (length < 2) fail(kJpegHuffmanLength);
    int remaining = length - 2;
    // One segment may carry several tables, each consuming 17 + total bytes of its length.
    while (remaining > 0) {
        int classIndex = readByte();
        uint8_t counts[17] = {};
        int total = 0;
        for (int i = 1; i <= 16; ++i) {
            counts[i] = readByte();
            total += counts[i];
        }
        if (total > 255) fail(kJpegHuffmanCounts);
        // The length is checked only after the counts are read, so a short segment fails here
        // rather than before.
        if (remaining < 17 + total) fail(kJpegHuffmanLength);
        // DC tables take slots from the low nibble directly and AC tables (bit 0x10) are offset by
        // 4: 0x11 goes to slot 5.
        int slot = (classIndex & 15) + ((classIndex & 0x10) != 0 ? 4 : 0);
        if (slot >= 8) fail(kJpegHuffmanSlot);
        // The canonical codes of each length must fit in that many bits.
        uint32_t code = 0;
        for (int len = 1; len <= 16; ++len) {
            code += counts[len];
            // Checks that no code length holds more codes than it can have. With counts[1] = 3,
            // code reaches 3 > 2 and fails; with counts[1] = 2 it passes and becomes 4 for length
            // 2.
            if (code > (1u << len)) fail(kJpegHuffmanCounts);
            code <<= 1;
        }
        // Redefining a slot reuses its block rather than allocating again.
        if (huffman_[slot] == nullptr) {
            huffman_[slot] = new (allocate(sizeof(HuffmanTable))) HuffmanTable();
        }
        HuffmanTable& table = *huffman_[slot];
        std::memcpy(table.counts, counts, sizeof counts);
        for (int i = 0; i < 256; ++i) table.symbols[i] = i < total ? readByte() : 0;
        // The table is marked not built, so its decoding form is not taken from the old counts.
        table.built = false;
        remaining -= 17 + total;
    }
}

void JpegDecoder::readQuantTables() {
    int length = read16();
    if (length < 2) fail(kJpegQuantLength);
    int remaining = length - 2;
    while (remaining > 0) {
        int precisionIndex = readByte();
        int index = precisionIndex & 15;
        // A non-zero precision nibble means 16-bit entries: 1 + 128 bytes instead of 1 + 64.
        bool wide = (precisionIndex >> 4) != 0;
        if (index >= 4) fail(kJpegQuantSlot);
        int needed = wide ? 129 : 65;
        if (remaining < needed) fail(kJpegQuantShort);
        if (quant_[index] == nullptr) quant_[index] = static_cast<uint16_t*>(allocate(64 * 2));
        uint16_t* table = quant_[index];
        for (int k = 0; k < 64; ++k) {
            int q = wide ? read16() : readByte();
            // For the fast IDCT each value is placed at kJpegZigzag[k] and prescaled by
            // jpegPrescaleQuant. Otherwise it is kept in stream order.
            if (mmxIdct_) {
                table[kJpegZigzag[k]] = jpegPrescaleQuant(kJpegZigzag[k], q);
            } else {
                table[k] = static_cast<uint16_t>(q);
            }
        }
        remaining -= needed;
    }
}

void JpegDecoder::readRestartInterval() {
    // The segment length must be exactly 4. The interval itself may be 0..65535.
    if (read16() != 4) fail(kJpegRestartLength);
    restartInterval_ = read16();
}

// APP0 and APP14 say how three components are coded: a JFIF segment (APP0 starting "JFIF\0",
// at least 14 bytes) means YCbCr; an Adobe segment (APP14 starting "Adobe", at least 12 bytes)
// carries the colour transform in its byte 11. The rest of either segment is skipped.
void JpegDecoder::readAppSegment(int marker) {
    int length = read16();
    if (length < 2) fail(kJpegSegmentLength);
    uint8_t head[14] = {};
    // At most 14 leading bytes are kept: a 16-byte segment keeps 14 and skips 0, and a 2-byte
    // segment keeps none.
    const int held = length - 2 < 14 ? length - 2 : 14;
    for (int i = 0; i < held; ++i) head[i] = readByte();
    skipBytes(length - 2 - held);
    // Comparing five bytes includes the NUL after "JFIF". held >= 12 guarantees head[11] was read
    // for Adobe.
    if (marker == 0xE0 && held >= 14 && std::memcmp(head, "JFIF", 5) == 0) {
        sawJfif_ = true;
    } else if (marker == 0xEE && held >= 12 && std::memcmp(head, "Adobe", 5) == 0) {
        sawAdobe_ = true;
        adobeTransform_ = head[11];
    }
}

void JpegDecoder::skipSegment() {
    int length = read16();
    if (length < 2) fail(kJpegSegmentLength);
    skipBytes(length - 2);
}

// Consumes count bytes as readByte would, a buffer at a time; past the end of the input only
// the alternation of the synthesised end marker moves on.
void JpegDecoder::skipBytes(int count) {
    while (count > 0) {
        if (inLeft_ == 0) {
            if (!inputEnded_) fillInput();
            if (inLeft_ == 0) {
                inputEndedEarly_ = true;
                // Skipping an odd count past the end flips which byte of the synthesised FF D9
                // pair comes next. Skipping 3 flips it and skipping 2 leaves it.
                if (count % 2 != 0) synthToggle_ = !synthToggle_;
                return;
            }
        }
        const int taken = count < inLeft_ ? count : inLeft_;
        inPtr_ += taken;
        inLeft_ -= taken;
        count -= taken;
    }
}

// SOI is taken from the first two bytes or found within the next 511; a marker must follow it.
void JpegDecoder::locateStartOfImage() {
    uint8_t b0 = readByte();
    uint8_t b1 = readByte();
    // The two-byte window slides one byte per step, so three junk bytes before FF D8 take three
    // steps; after 511 steps the search gives up.
    for (int searched = 0; !(b0 == 0xFF && b1 == 0xD8); ++searched) {
        if (searched >= 511) fail(kJpegNoStartOfImage);
        b0 = b1;
        b1 = readByte();
    }
    uint8_t next = readByte();
    if (next != 0xFF) fail(kJpegNoStartOfImage);
    // The 0xFF is put back so readMarker sees the marker whole.
    pushBack(next);
}

void JpegDecoder::readFrameHeader() {
    int length = read16();
    if (readByte() != 8) fail(kJpegPrecision);
    height = read16();
    if (height < 1 || height > kMaxDimension) fail(kJpegHeight);
    width = read16();
    if (width < 1 || width > kMaxDimension) fail(kJpegWidth);
    int count = readByte();
    if (count > 4) fail(kJpegTooManyComponents);
    // The length is checked once the count is known: three components need 17. Counts other than 1
    // and 3 pass here and are rejected in setUpFrame.
    if (length != 8 + 3 * count) fail(kJpegFrameLength);
    for (int i = 0; i < count; ++i) {
        Component& c = components_[i];
        c.id = readByte();
        int sampling = readByte();
        c.h = sampling >> 4;
        c.v = sampling & 15;
        c.quantIndex = readByte();
    }
    componentCount_ = count;
}

// ---------------------------------------------------------------------------------------------
// Set-up

void JpegDecoder::setUpFrame() {
    if (componentCount_ == 1) {
        Component& y = components_[0];
        if (y.h < 1 || y.h > 4 || y.v < 1 || y.v > 4) fail(kJpegSampling);
        // A lone component is its own MCU whatever factors it names.
        y.h = y.v = 1;
        mode_ = JpegSamplingMode::Grey;
        blocksPerMcu_ = 1;
        mcuWidth_ = mcuHeight_ = 8;
        bytesPerPixel_ = 1;
    } else if (componentCount_ == 3) {
        // Only the first component may be subsampled against the other two, and only by 1 or 2
        // each way.
        for (int c = 1; c < 3; ++c) {
            if (components_[c].h != 1 || components_[c].v != 1) fail(kJpegSampling);
        }
        int h = components_[0].h, v = components_[0].v;
        if (h == 1 && v == 1) {
            mode_ = JpegSamplingMode::H1V1;
        } else if (h == 2 && v == 1) {
            mode_ = JpegSamplingMode::H2V1;
        } else if (h == 1 && v == 2) {
            mode_ = JpegSamplingMode::H1V2;
        } else if (h == 2 && v == 2) {
            mode_ = JpegSamplingMode::H2V2;
        } else {
            fail(kJpegSampling);
        }
        // Luma blocks plus one Cb and one Cr block: H2V2 gives 4 + 2 = 6 blocks in a 16x16 MCU.
        blocksPerMcu_ = h * v + 2;
        mcuWidth_ = 8 * h;
        mcuHeight_ = 8 * v;
        bytesPerPixel_ = 4;
    } else {
        fail(kJpegComponentCount);
    }
    hmax_ = components_[0].h;
    vmax_ = components_[0].v;
    // Width 100 with 16-pixel MCUs gives 7 MCUs per row.
    mcusPerRow_ = ceilDiv(width, mcuWidth_);
    mcuRows_ = ceilDiv(height, mcuHeight_);

    int first = 0;
    int b = 0;
    for (int i = 0; i < componentCount_; ++i) {
        Component& c = components_[i];
        // With width 100 and hmax 2, chroma has ceil(100 / 2) = 50 samples, or 7 blocks, and luma
        // has 13. The stores span the MCU grid instead (14 and 7 across), so padding blocks are
        // included.
        c.blocksPerLine = ceilDiv(ceilDiv(width * c.h, hmax_), 8);
        c.blockLines = ceilDiv(ceilDiv(height * c.v, vmax_), 8);
        c.firstMcuBlock = first;
        c.storeAcross = mcusPerRow_ * c.h;
        c.storeDown = mcuRows_ * c.v;
        for (int dy = 0; dy < c.v; ++dy) {
            for (int dx = 0; dx < c.h; ++dx) {
                // MCU block order is each component in turn, its blocks row by row; transformRow
                // reads component, dx and dy back from this list.
                frameBlocks_[b] = ScanBlock{i, dx, dy, b, 0, 4};
                ++b;
            }
        }
        first += c.h * c.v;
    }

    lineBytes_ = width * bytesPerPixel_;
    // Buffers are rounded up to whole 16-pixel groups: width 100 gives 112 pixels, 448 bytes,
    // while lineBytes_ is 400.
    std::size_t bufferBytes = static_cast<std::size_t>((width + 15) & ~15) * bytesPerPixel_;
    lineBuffers_[0] = static_cast<uint8_t*>(allocate(bufferBytes));
    lineBuffers_[1] = static_cast<uint8_t*>(allocate(bufferBytes));

    int rowBlocks = blocksPerMcu_ * mcusPerRow_;
    if (rowBlocks > kMaxRowBlocks) fail(kJpegBlockRange);
    // 64 coefficients of two bytes each per block of the MCU row.
    rowBlocks_ = static_cast<int16_t*>(allocate(static_cast<std::size_t>(rowBlocks) * 64 * 2));
    rowHighest_ = static_cast<uint8_t*>(allocate(static_cast<std::size_t>(rowBlocks)));
    // Each block's entry starts at 64; it is passed to the IDCT as highest.
    std::memset(rowHighest_, 64, static_cast<std::size_t>(rowBlocks));

    // The luma plane holds one MCU row (stride 7 * 16 = 112 for the example). Each chroma plane
    // holds one 8-line block row at its own subsampled width of 7 * 8 = 56.
    planeStride_[0] = mcusPerRow_ * mcuWidth_;
    planes_[0] = static_cast<uint8_t*>(
        allocate(static_cast<std::size_t>(planeStride_[0]) * static_cast<std::size_t>(mcuHeight_)));
    if (componentCount_ == 3) {
        for (int p = 1; p < 3; ++p) {
            planeStride_[p] = mcusPerRow_ * 8;
            planes_[p] =
                static_cast<uint8_t*>(allocate(static_cast<std::size_t>(planeStride_[p]) * 8));
        }
    }

    for (int i = 0; i < 256; ++i) {
        int d = i - 128;
        // Fixed-point factors with 16 fraction bits and rounding: i = 200 gives d = 72 and (91882
        // * 72 + 32768) >> 16 = 101.
        crR_[i] = (91882 * d + 32768) >> 16;
        cbB_[i] = (116130 * d + 32768) >> 16;
        // The two green terms stay unshifted and carry a single 32768, so their sum is rounded
        // once when shifted in the converters.
        crG_[i] = -46802 * d;
        cbG_[i] = -22554 * d + 32768;
    }
    linesLeft_ = height;
    linesLeftInRow_ = 0;
    mcuRow_ = 0;
}

void JpegDecoder::allocateStores() {
    for (int i = 0; i < componentCount_; ++i) {
        Component& c = components_[i];
        std::size_t blocks = static_cast<std::size_t>(c.storeAcross) * c.storeDown;
        c.dcStore = static_cast<int16_t*>(allocate(blocks * 2));
        // 2 bytes of DC and 128 bytes (64 int16 values) of AC per block, over the whole padded
        // grid.
        c.acStore = static_cast<int16_t*>(allocate(blocks * 128));
    }
}

int JpegDecoder::startImage() {
    // A decoder that has failed stays failed, and a second call after success returns 0 without
    // doing anything.
    if (errorCode != 0) return -1;
    if (begun_) return 0;
    try {
        setUpFrame();
        // The first marker after the headers must begin a scan.
        if (!startScan()) fail(kJpegUnexpectedMarker);
        decideColourTransform();
        // A sequential image whose first scan holds every component streams MCU rows from it;
        // every other image gathers all its scans into coefficient stores first.
        storeMode_ = progressive_ || scanComponentCount_ != componentCount_;
        if (storeMode_) {
            allocateStores();
            // Each scan is decoded before rePrime and the search for the next one. The loop ends
            // when startScan finds no further scan.
            do {
                decodeScanIntoStores();
                rePrime();
            } while (startScan());
            // Tables are checked only after every scan, as they may be defined between scans. An
            // index above 3 is refused.
            for (int i = 0; i < componentCount_; ++i) {
                int q = components_[i].quantIndex;
                if (q > 3 || quant_[q] == nullptr) fail(kJpegQuantMissing);
            }
        }
        begun_ = true;
        return 0;
    } catch (const Failure& f) {
        recordFailure(f.code);
        return -1;
    }
}

// ---------------------------------------------------------------------------------------------
// Output

void JpegDecoder::transformRow() {
    const int rowBlocks = blocksPerMcu_ * mcusPerRow_;
    for (int index = 0; index < rowBlocks; ++index) {
        // Index 9 in H2V2 is MCU 1, block 3 (luma dx 1, dy 1), written 8 lines down at column 16 +
        // 8.
        int mcu = index / blocksPerMcu_;
        const ScanBlock& fb = frameBlocks_[index % blocksPerMcu_];
        int plane = fb.component;
        // Chroma blocks sit 8 samples apart per MCU since the chroma planes are not upsampled.
        int cw = plane == 0 ? mcuWidth_ : 8;
        uint8_t* out = planes_[plane] + fb.dy * 8 * planeStride_[plane] + mcu * cw + fb.dx * 8;
        const int16_t* block = rowBlocks_ + static_cast<std::size_t>(index) * 64;
        int highest = rowHighest_[index];
        if (mmxIdct_) {
            // The fast IDCT is given the quantisation table, which readQuantTables prescaled for
            // it; the accurate one is not.
            jpegIdctFast(block, quant_[components_[plane].quantIndex], highest, out,
                         planeStride_[plane]);
        } else {
            jpegIdctAccurate(block, highest, out, planeStride_[plane]);
        }
    }
}

// Settled at the first scan from the markers read before it, as libjpeg settles it.
void JpegDecoder::decideColourTransform() {
    rgbCoded_ = false;
    // Only three-component images can be RGB-coded, and a JFIF segment forces YCbCr.
    if (componentCount_ != 3 || sawJfif_) return;
    if (sawAdobe_) {
        // An Adobe transform of 0 means RGB. Otherwise component ids 'R', 'G', 'B' decide.
        rgbCoded_ = adobeTransform_ == 0;
    } else {
        rgbCoded_ =
            components_[0].id == 'R' && components_[1].id == 'G' && components_[2].id == 'B';
    }
}

// An RGB-coded line: the samples as they stand, the second and third planes replicated as chroma
// is.
void JpegDecoder::copyRgbLine(int y, uint8_t* out) const {
    const uint8_t* r = planes_[0] + y * planeStride_[0];
    // Chroma rows are halved for 16-line MCUs and columns for 16-pixel MCUs, repeating each sample
    // over the pixels it covers.
    const int cy = mcuHeight_ == 16 ? y >> 1 : y;
    const uint8_t* g = planes_[1] + cy * planeStride_[1];
    const uint8_t* b = planes_[2] + cy * planeStride_[2];
    const int hs = mcuWidth_ == 16 ? 1 : 0;
    for (int x = 0; x < width; ++x) {
        out[4 * x] = r[x];
        out[4 * x + 1] = g[x >> hs];
        out[4 * x + 2] = b[x >> hs];
    }
}

void JpegDecoder::convertLine(int y, uint8_t* out) const {
    const uint8_t* luma = planes_[0] + y * planeStride_[0];
    if (mode_ == JpegSamplingMode::Grey) {
        // Grey output is the luma line as it stands, width bytes.
        std::memcpy(out, luma, static_cast<std::size_t>(width));
        return;
    }
    if (rgbCoded_) {
        copyRgbLine(y, out);
        return;
    }
    int cy = mcuHeight_ == 16 ? y >> 1 : y;
    const uint8_t* cb = planes_[1] + cy * planeStride_[1];
    const uint8_t* cr = planes_[2] + cy * planeStride_[2];
    const int hs = mcuWidth_ == 16 ? 1 : 0;
    for (int x = 0; x < width; ++x) {
        int l = luma[x];
        int b = cb[x >> hs], r = cr[x >> hs];
        // With l = 100 and Cr = 200, crR_ adds 101, giving R = 201.
        out[4 * x] = clamp255(l + crR_[r]);
        out[4 * x + 1] = clamp255(l + ((cbG_[b] + crG_[r]) >> 16));
        out[4 * x + 2] = clamp255(l + cbB_[b]);
    }
}

// Two luma lines that share one chroma line (vertical 2:1 sampling).
void JpegDecoder::convertLinePair(int y, uint8_t* out0, uint8_t* out1) const {
    if (rgbCoded_) {
        copyRgbLine(y, out0);
        copyRgbLine(y + 1, out1);
        return;
    }
    const uint8_t* l0 = planes_[0] + y * planeStride_[0];
    const uint8_t* l1 = l0 + planeStride_[0];
    const uint8_t* cb = planes_[1] + (y >> 1) * planeStride_[1];
    const uint8_t* cr = planes_[2] + (y >> 1) * planeStride_[2];
    const int hs = mcuWidth_ == 16 ? 1 : 0;
    // Only 16-pixel-wide MCUs (H2V2) take this path. H1V2 goes to the per-pixel loop below.
    if (hs == 1) {
        // Each chroma sample serves two pixels on each of the two lines.
        int x = 0;
#if defined(__SSE2__)
        // Width 37: SIMD handles x = 0 and 16, the pair loop x = 32 and 34, and the odd last pixel
        // 36 is done alone.
        for (; x + 16 <= width; x += 16) {
            convertSixteenPairs(l0 + x, l1 + x, cb + x / 2, cr + x / 2, out0 + 4 * x, out1 + 4 * x);
        }
#endif
        for (; x + 1 < width; x += 2) {
            int b = cb[x >> 1], r = cr[x >> 1];
            int dr = crR_[r], dg = (cbG_[b] + crG_[r]) >> 16, db = cbB_[b];
            putPixel(out0 + 4 * x, l0[x], dr, dg, db);
            putPixel(out0 + 4 * x + 4, l0[x + 1], dr, dg, db);
            putPixel(out1 + 4 * x, l1[x], dr, dg, db);
            putPixel(out1 + 4 * x + 4, l1[x + 1], dr, dg, db);
        }
        if (x < width) {
            int b = cb[x >> 1], r = cr[x >> 1];
            int dr = crR_[r], dg = (cbG_[b] + crG_[r]) >> 16, db = cbB_[b];
            putPixel(out0 + 4 * x, l0[x], dr, dg, db);
            putPixel(out1 + 4 * x, l1[x], dr, dg, db);
        }
        return;
    }
    for (int x = 0; x < width; ++x) {
        int b = cb[x >> hs], r = cr[x >> hs];
        int dr = crR_[r], dg = (cbG_[b] + crG_[r]) >> 16, db = cbB_[b];
        int a = l0[x], c = l1[x];
        out0[4 * x] = clamp255(a + dr);
        out0[4 * x + 1] = clamp255(a + dg);
        out0[4 * x + 2] = clamp255(a + db);
        out1[4 * x] = clamp255(c + dr);
        out1[4 * x + 1] = clamp255(c + dg);
        out1[4 * x + 2] = clamp255(c + db);
    }
}

int JpegDecoder::decodeScanline(const uint8_t** line, unsigned* length) {
    if (errorCode != 0 || !begun_) return -1;
    // 1 means every line has been handed out.
    if (linesLeft_ == 0) return 1;
    try {
        // A new MCU row is decoded, transformed into the planes and its line count reset.
        // decodeStoreRow gets the row index before it is advanced.
        if (linesLeftInRow_ == 0) {
            if (storeMode_) {
                decodeStoreRow(mcuRow_);
            } else {
                decodeSequentialRow();
            }
            ++mcuRow_;
            transformRow();
            linesLeftInRow_ = mcuHeight_;
        }
        // y is the line within the current MCU row, from 0 at the row's first call.
        int y = mcuHeight_ - linesLeftInRow_;
        const uint8_t* out = lineBuffers_[0];
        // For 16-line rows, the first line of each pair converts both lines and returns buffer 0,
        // and the next call returns buffer 1 without converting. Returned lines therefore stay
        // valid only until the next call.
        if (mcuHeight_ == 16) {
            if (linesLeftInRow_ % 2 == 0) {
                convertLinePair(y, lineBuffers_[0], lineBuffers_[1]);
            } else {
                out = lineBuffers_[1];
            }
        } else {
            convertLine(y, lineBuffers_[0]);
        }
        --linesLeft_;
        --linesLeftInRow_;
        *line = out;
        *length = static_cast<unsigned>(lineBytes_);
        return 0;
    } catch (const Failure& f) {
        recordFailure(f.code);
        // A failure during output returns kJpegBadData rather than -1; later calls return -1.
        return kJpegBadData;
    }
}
