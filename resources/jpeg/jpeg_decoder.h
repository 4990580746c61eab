#pragma once
// The program's own JPEG decoder: baseline, extended sequential and progressive Huffman frames,
// grey, YCbCr or RGB in the samplings 1x1, 2x1, 1x2 and 2x2, converted to RGB and delivered one
// line at a time, top line first.

#include <cstddef>
#include <cstdint>

#include "resources/jpeg/jpeg_stream.h"

enum class JpegSamplingMode { Grey, H1V1, H2V1, H1V2, H2V2 };

// Status codes recorded in JpegDecoder::errorCode (0 = no failure).
enum JpegStatus : int {
    kJpegOk = 0,
    kJpegHuffmanCounts = -200,      // DHT counts above 255 in total, or more codes than fit
    kJpegHuffmanSlot = -201,        // DHT table slot 8 or higher
    kJpegHuffmanLength = -202,      // DHT segment length below 2 or too short for a table
    kJpegQuantLength = -203,        // DQT segment length below 2
    kJpegQuantSlot = -204,          // DQT table index 4 or higher
    kJpegPrecision = -205,          // sample precision not 8
    kJpegHeight = -206,             // height outside 1..8192
    kJpegWidth = -207,              // width outside 1..8192
    kJpegTooManyComponents = -208,  // more than 4 components
    kJpegFrameLength = -209,        // frame header length not 8 + 3 x components
    kJpegSegmentLength = -210,      // skipped segment with length below 2
    kJpegRestartLength = -211,      // DRI length not 4
    kJpegScanHeader = -212,         // SOS length or component count bad
    kJpegScanComponent = -213,      // SOS component not in the frame, or named twice
    kJpegArithmetic = -215,         // arithmetic coding
    kJpegUnexpectedMarker = -216,   // marker where it does not belong, missing or extra SOS
    kJpegNoStartOfImage = -217,     // no SOI in the first 513 bytes or SOI not followed by one
    kJpegFrameType = -218,          // frame type not supported, or no frame marker
    kJpegQuantShort = -219,         // DQT segment too short for its table
    kJpegMemoryBlocks = -221,       // more than 100 memory blocks
    kJpegQuantMissing = -222,       // quantisation table missing for a component
    kJpegHuffmanMissing = -223,     // Huffman table missing or bad selector for a scan
    kJpegComponentCount = -225,     // component count other than 1 or 3
    kJpegSampling = -226,           // sampling not among the supported ones
    kJpegBadData = -227,            // bad entropy-coded data
    kJpegRestart = -228,            // restart marker missing or out of sequence
    kJpegBlockRange = -229,         // too many blocks in an MCU row or block outside a store
    kJpegSpectralSelection = -230,  // progressive scan with bad spectral selection
    kJpegSuccessiveApproximation = -231,  // refinement scan whose low bit is not high - 1
    kJpegReadError = -232,                // the stream's read failed
    kJpegOutOfMemory = -233,              // allocation failed or above the decoder's memory cap
};

// Calling order: construct (check errorCode), startImage, then decodeScanline until it returns
// nonzero. A failure anywhere records errorCode, releases the decoder's memory, calls the
// stream's onDecoderRelease and forgets the stream.
class JpegDecoder {
  public:
    static constexpr int kMaxDimension = 8192;                         // pixels, per side
    static constexpr std::size_t kMaxMemory = std::size_t{256} << 20;  // bytes per decoder
    static constexpr int kMaxScans = 256;                              // scans per image
    static constexpr int kMaxRowBlocks = 6144;                         // blocks per MCU row

    // Reads up to and including the frame header. The stream is not owned and must outlive the
    // decoder (or its failure). useMmx selects the fast IDCT and bit reader.
    JpegDecoder(JpegInputStream* stream, bool useMmx);
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // 0 when ready to deliver lines (a second call does nothing and returns 0); -1 when a
    // failure is recorded or set-up fails. A progressive image is decoded whole here.
    int startImage();
    // 0 with *line set to the next line and *length to its length in bytes; 1 when all height
    // lines have been delivered; -1 after a failure or before startImage; -227 when decoding
    // fails during this call. Colour lines hold 4 bytes per pixel (R, G, B, 0), grey lines 1.
    // The line stays valid until the next call.
    int decodeScanline(const uint8_t** line, unsigned* length);

    // 1 (grey) or 4 (colour) once startImage has succeeded, else 0.
    int bytesPerPixel() const { return begun_ ? bytesPerPixel_ : 0; }
    // Components of the frame (valid after a successful construction).
    int componentCount() const { return componentCount_; }
    bool isProgressive() const { return progressive_; }
    JpegSamplingMode samplingMode() const { return mode_; }
    // True once startImage has found a three-component image whose components hold R, G and B
    // rather than YCbCr; its samples are delivered without colour conversion. Decided as
    // libjpeg decides: a JFIF marker means YCbCr; else an Adobe marker's transform 0 means RGB
    // (any other transform YCbCr); else components numbered 'R', 'G', 'B' mean RGB.
    bool isRgbCoded() const { return rgbCoded_; }
    // True once the decoder has needed bytes past the end of its input and gone on with the
    // synthesised end-of-image marker: the stream ended before the image did, and what follows
    // that point comes out of the 1-bits the marker supplies.
    bool inputEndedEarly() const { return inputEndedEarly_; }

    int width = 0;      // pixels
    int height = 0;     // pixels
    int errorCode = 0;  // 0 or a JpegStatus

  private:
    static constexpr int kInputSize = 4096;
    static constexpr int kPushBackRoom = 128;
    static constexpr int kPadding = 128;
    static constexpr int kMaxMemoryBlocks = 100;

    struct Failure {
        int code;
    };
    // One DHT slot: the code-length counts and symbols as read, and the decode structure built
    // from them before a scan uses it.
    struct HuffmanTable {
        uint8_t counts[17] = {};  // codes of each length 1..16
        uint8_t symbols[256] = {};
        bool built = false;
        int32_t lookup[256] = {};  // next 8 bits -> (length << 8) | symbol, or -(pair + 1)
        int32_t nodes[512] = {};   // child pairs for longer codes: symbol or -(pair + 1)
        // The next 10 bits -> (length << 8) | symbol, 0 when the code is longer.
        uint16_t fast[1024] = {};
        // The next 10 bits -> (value << 16) | (symbol << 4) | length when a code with a nonzero
        // size and its extra bits fit in them together (length counts both), else 0.
        int32_t combined[1024] = {};
    };
    struct Component {
        int id = 0;
        int h = 0, v = 0;  // sampling factors
        int quantIndex = 0;
        int blocksPerLine = 0;  // blocks covering the image width (non-interleaved)
        int blockLines = 0;
        int firstMcuBlock = 0;               // index of its first block within one MCU
        int storeAcross = 0, storeDown = 0;  // coefficient-store size in blocks
        int16_t* dcStore = nullptr;          // one value per block
        int16_t* acStore = nullptr;          // 64 values per block, natural order
    };
    struct ScanBlock {
        int component = 0;   // frame component index
        int dx = 0, dy = 0;  // block offset within the component's part of the MCU
        int dest = 0;        // block index within the frame's MCU layout
        int dcTable = 0;     // Huffman slot 0..3
        int acTable = 4;     // Huffman slot 4..7
    };

    [[noreturn]] static void fail(int code) { throw Failure{code}; }
    void recordFailure(int code);
    void* allocate(std::size_t bytes);
    void releaseMemory();

    // Input.
    void fillInput();
    uint8_t readByte() {
        if (inLeft_ == 0) {
            // Once the stream has ended, only the synthesised end marker follows.
            if (!inputEnded_) fillInput();
            if (inLeft_ == 0) {
                inputEndedEarly_ = true;
                synthToggle_ = !synthToggle_;
                return synthToggle_ ? 0xFF : 0xD9;
            }
        }
        --inLeft_;
        return *inPtr_++;
    }
    int read16() {
        int hi = readByte();
        return (hi << 8) | readByte();
    }
    void pushBack(uint8_t b);

    // Markers and headers.
    int readMarker();
    void readHuffmanTables();
    void readQuantTables();
    void readRestartInterval();
    void readAppSegment(int marker);
    void skipSegment();
    void skipBytes(int count);
    void locateStartOfImage();
    void readFrameHeader();

    // Set-up and scans.
    void setUpFrame();
    void allocateStores();
    bool startScan();
    void buildHuffmanTable(HuffmanTable& table);
    void rePrime();
    void processRestart();
    void decodeScanIntoStores();
    void decodeStoreRow(int row);
    void decodeSequentialRow();
    void transformRow();
    void decideColourTransform();
    void copyRgbLine(int y, uint8_t* out) const;
    void convertLine(int y, uint8_t* out) const;
    void convertLinePair(int y, uint8_t* out0, uint8_t* out1) const;

    // Entropy decoding.
    void fillBits();
    unsigned getBits(int n);
    int receiveExtend(int s);
    int decodeSymbol(const HuffmanTable& table);
    void decodeSequentialBlock(int16_t* block, uint8_t* highest, const uint16_t* quant,
                               const HuffmanTable& dc, const HuffmanTable& ac, int32_t* predictor);
    void decodeDcFirst(int16_t* dc, const HuffmanTable& table, int32_t* predictor);
    void decodeDcRefine(int16_t* dc);
    void decodeAcFirst(int16_t* block, const HuffmanTable& table);
    void decodeAcRefine(int16_t* block, const HuffmanTable& table);

    bool begun_ = false;
    JpegInputStream* stream_ = nullptr;
    bool useMmx_ = false;
    bool mmxIdct_ = false;
    bool mmxBitReader_ = false;

    void* memoryBlocks_[kMaxMemoryBlocks] = {};
    std::size_t memoryBytes_ = 0;

    // Quantisers: zig-zag order for the accurate IDCT, prescaled natural order for the fast one.
    uint16_t* quant_[4] = {};
    HuffmanTable* huffman_[8] = {};  // 0-3 DC tables, 4-7 AC tables

    // Frame.
    bool progressive_ = false;
    bool storeMode_ = false;  // coefficients gathered over all scans before output
    bool sawJfif_ = false;    // a JFIF APP0 segment was read
    bool sawAdobe_ = false;   // an Adobe APP14 segment was read
    int adobeTransform_ = 0;  // its colour transform: 0 none (RGB), 1 YCbCr, 2 YCCK
    bool rgbCoded_ = false;   // three components holding R, G, B (no colour conversion)
    int componentCount_ = 0;
    Component components_[4];
    int hmax_ = 1, vmax_ = 1;
    ScanBlock frameBlocks_[6];  // the frame's MCU layout: Y blocks row by row, then Cb, Cr

    // Scan.
    int scanComponentCount_ = 0;
    int scanComponents_[4] = {};
    int scanDcTable_[4] = {};
    int scanAcTable_[4] = {};
    int spectralStart_ = 0, spectralEnd_ = 63;
    int approxHigh_ = 0, approxLow_ = 0;
    int scanMcusPerRow_ = 0, scanMcuRows_ = 0;
    int scanBlockCount_ = 0;
    ScanBlock scanBlocks_[10];
    int scansSeen_ = 0;

    // Restart.
    int restartInterval_ = 0;
    int restartsLeft_ = 0;
    int nextRestart_ = 0;

    // Entropy state.
    int32_t dcPredictor_[4] = {};
    int eobRun_ = 0;

    // Input buffer: push-back room, data, padding.
    uint8_t inputStore_[kPushBackRoom + kInputSize + kPadding] = {};
    uint8_t* inPtr_ = inputStore_ + kPushBackRoom;
    int inLeft_ = 0;
    bool inputEnded_ = false;
    bool inputEndedEarly_ = false;  // a byte was asked for after the input had ended
    bool synthToggle_ = false;

    // Bit reader: bitCount_ valid bits at the low end of bitBuffer_.
    uint64_t bitBuffer_ = 0;
    int bitCount_ = 0;
    bool atMarker_ = false;

    // Geometry.
    JpegSamplingMode mode_ = JpegSamplingMode::Grey;
    int blocksPerMcu_ = 0;
    int mcuWidth_ = 8, mcuHeight_ = 8;  // pixels
    int mcusPerRow_ = 0, mcuRows_ = 0;
    int bytesPerPixel_ = 0;
    int lineBytes_ = 0;
    uint8_t* lineBuffers_[2] = {};
    int linesLeft_ = 0;
    int linesLeftInRow_ = 0;
    int mcuRow_ = 0;  // next MCU row to decode

    // One MCU row: coefficient blocks, highest zig-zag position per block, sample planes.
    int16_t* rowBlocks_ = nullptr;
    uint8_t* rowHighest_ = nullptr;
    uint8_t* planes_[3] = {};
    int planeStride_[3] = {};

    // Colour conversion (JFIF YCbCr, 16-bit fractions).
    int32_t crR_[256] = {}, cbB_[256] = {}, crG_[256] = {}, cbG_[256] = {};
};
