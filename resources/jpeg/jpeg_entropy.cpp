// Entropy-coded data of the JPEG decoder: the bit reader, Huffman decoding, scan headers,
// restarts and the sequential and progressive block decoders.

#include <cstring>

#include "resources/jpeg/jpeg_decoder.h"
#include "resources/jpeg/jpeg_idct.h"

namespace {

// Caps the bytes processRestart skips while looking for the 0xFF that opens the next restart
// marker. Going past 1536 bytes fails with kJpegRestart.
constexpr int kRestartSearchBytes = 1536;

// Rounds up for positive operands. For example, a width of 17 gives ceilDiv(17, 8) = 3 blocks.
inline int ceilDiv(int a, int b) {
    return (a + b - 1) / b;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bit reader

// Tops the bit buffer up. Entropy-coded bytes are unstuffed (FF 00 gives FF); at a marker the
// reader stops in front of it and supplies 1-bits from then on. The fast path loads 6 bytes at
// once when none of them is FF.
void JpegDecoder::fillBits() {
    // The 6-byte path is used only for sequential scans, because startScan sets mmxBitReader_ that
    // way. bitCount_ <= 16 keeps 16 + 48 valid bits within the 64-bit buffer.
    if (mmxBitReader_ && bitCount_ <= 16 && !atMarker_ && inLeft_ >= 12) {
        const uint8_t* p = inPtr_;
        if (p[0] != 0xFF && p[1] != 0xFF && p[2] != 0xFF && p[3] != 0xFF && p[4] != 0xFF &&
            p[5] != 0xFF) {
            uint64_t v = (uint64_t{p[0]} << 40) | (uint64_t{p[1]} << 32) | (uint64_t{p[2]} << 24) |
                         (uint64_t{p[3]} << 16) | (uint64_t{p[4]} << 8) | uint64_t{p[5]};
            // Shifting left by 48 drops only bits above the bitCount_ valid ones, which have
            // already been consumed.
            bitBuffer_ = (bitBuffer_ << 48) | v;
            bitCount_ += 48;
            inPtr_ += 6;
            inLeft_ -= 6;
            return;
        }
    }
    // Whole bytes are added until more than 48 bits are valid. The buffer then holds 49 to 56
    // bits, so getBits and decodeSymbol can take up to 16 without refilling.
    while (bitCount_ <= 48) {
        // After a marker has been seen, each byte fed in is 0xFF. Reads past the marker therefore
        // yield 1-bits and never cross into the marker.
        uint8_t b = 0xFF;
        if (!atMarker_) {
            b = readByte();
            // FF 00 is a stuffed data byte and stays as FF. FF followed by anything else is a
            // marker: both bytes go back to the input for readMarker or processRestart. The FF
            // itself still enters the buffer as eight 1-bits.
            if (b == 0xFF) {
                uint8_t next = readByte();
                if (next != 0x00) {
                    pushBack(next);
                    pushBack(0xFF);
                    atMarker_ = true;
                }
            }
        }
        bitBuffer_ = (bitBuffer_ << 8) | b;
        bitCount_ += 8;
    }
}

// The next n bits (1..16), most significant first.
inline unsigned JpegDecoder::getBits(int n) {
    // The refill leaves more than 48 valid bits, so after it any n up to 16 can be taken.
    if (bitCount_ < n) fillBits();
    bitCount_ -= n;
    return static_cast<unsigned>(bitBuffer_ >> bitCount_) & ((1u << n) - 1);
}

// A value of s bits (0..15) with the sign convention of JPEG's entropy coding.
inline int JpegDecoder::receiveExtend(int s) {
    if (s == 0) return 0;
    int v = static_cast<int>(getBits(s));
    // Values below half the range are negative. For example, s = 3 with bits 010 (2 < 4) gives 2 -
    // 8 + 1 = -5, while bits 110 give 6.
    return v < (1 << (s - 1)) ? v - (1 << s) + 1 : v;
}

// Decodes in three tiers: the 10-bit fast table, then the 8-bit look-up, then a walk down the
// child pairs one bit at a time. A code of up to 16 bits needs the walk for at most 8 bits past
// its prefix. If the walk runs out of bits, the result is symbol 0.
inline int JpegDecoder::decodeSymbol(const HuffmanTable& table) {
    if (bitCount_ < 16) fillBits();
    // An entry of 0 here means the code is longer than 10 bits. A real entry is never 0, because
    // every length is at least 1.
    unsigned quick = table.fast[(bitBuffer_ >> (bitCount_ - 10)) & 1023];
    if (quick != 0) {
        bitCount_ -= static_cast<int>(quick >> 8);
        return static_cast<int>(quick & 0xFF);
    }
    int32_t entry = table.lookup[(bitBuffer_ >> (bitCount_ - 8)) & 0xFF];
    if (entry >= 0) {
        bitCount_ -= entry >> 8;
        return entry & 0xFF;
    }
    // Consumes the 8-bit prefix before walking. Each step takes one more bit to pick the left or
    // right child of the current pair.
    bitCount_ -= 8;
    for (int step = 0; step < 8; ++step) {
        --bitCount_;
        int bit = static_cast<int>(bitBuffer_ >> bitCount_) & 1;
        entry = table.nodes[(-entry - 1) * 2 + bit];
        if (entry >= 0) return entry;
    }
    return 0;
}

// Discards buffered bits and the marker flag. The next fill then starts exactly at the input
// position, which scan starts and restarts need.
void JpegDecoder::rePrime() {
    bitBuffer_ = 0;
    bitCount_ = 0;
    atMarker_ = false;
}

// ---------------------------------------------------------------------------------------------
// Huffman decode tables

// Canonical code assignment. Codes of up to 8 bits fill the look-up entries they prefix; longer
// ones hang below their first 8 bits in a tree of child pairs. Entries no code reaches decode as
// symbol 0 after 8 bits.
void JpegDecoder::buildHuffmanTable(HuffmanTable& table) {
    // maxPairs is 256 child pairs, one per slot pair in nodes.
    std::memset(table.lookup, 0, sizeof table.lookup);
    std::memset(table.nodes, 0, sizeof table.nodes);
    const int maxPairs = static_cast<int>(sizeof table.nodes / sizeof table.nodes[0]) / 2;
    int pairs = 0;
    uint32_t code = 0;
    int k = 0;
    for (int len = 1; len <= 16; ++len) {
        for (int i = 0; i < table.counts[len]; ++i, ++code) {
            // Codes are numbered canonically, so a length with more codes than fit overflows. For
            // example, counts[1] = 2 uses codes 0 and 1; code becomes 4 after the shift; a single
            // 2-bit code would then be 4 >= 4 and fail.
            if (code >= (1u << len)) fail(kJpegHuffmanCounts);
            int symbol = table.symbols[k++];
            if (len <= 8) {
                // A short code fills every look-up entry it prefixes. For example, the 3-bit code
                // 101 fills entries 160..191 with (3 << 8) | symbol.
                uint32_t first = code << (8 - len);
                for (uint32_t j = 0; j < (1u << (8 - len)); ++j) {
                    table.lookup[first + j] = (len << 8) | symbol;
                }
                continue;
            }
            // The first 8 bits of a long code select the look-up entry. Each further bit except
            // the last descends into a pair, which is allocated on first use.
            int32_t* slot = &table.lookup[code >> (len - 8)];
            for (int bit = len - 9; bit >= 0; --bit) {
                if (*slot > 0) fail(kJpegHuffmanCounts);  // a shorter code is a prefix of it
                if (*slot == 0) {
                    if (pairs == maxPairs) fail(kJpegHuffmanCounts);
                    *slot = -(pairs + 1);
                    ++pairs;
                }
                slot = &table.nodes[(-*slot - 1) * 2 + ((code >> bit) & 1)];
            }
            *slot = symbol;
        }
        // The canonical rule: the first code of the next length is the next code of this one,
        // doubled.
        code <<= 1;
    }
    for (int32_t& entry : table.lookup) {
        // Unreached prefixes decode as symbol 0 after 8 bits. In the AC decoders that symbol means
        // end of block, and in the DC decoders it means size 0.
        if (entry == 0) entry = 8 << 8;
    }
    // The 10-bit tables give what the 8-bit look-up and the tree walk give for every code of
    // up to 10 bits (an unused 8-bit prefix included).
    for (uint32_t p = 0; p < 1024; ++p) {
        // The top 8 bits of p select the look-up entry. Bit 1 and then bit 0 pick children for 9-
        // and 10-bit codes, so both values of the unused tenth bit of a 9-bit code map to the same
        // entry.
        int32_t entry = table.lookup[p >> 2];
        uint16_t quick = 0;
        if (entry >= 0) {
            quick = static_cast<uint16_t>(entry);
        } else {
            int32_t next = table.nodes[(-entry - 1) * 2 + ((p >> 1) & 1)];
            if (next >= 0) {
                quick = static_cast<uint16_t>((9 << 8) | next);
            } else {
                int32_t last = table.nodes[(-next - 1) * 2 + (p & 1)];
                if (last >= 0) quick = static_cast<uint16_t>((10 << 8) | last);
            }
        }
        table.fast[p] = quick;
        table.combined[p] = 0;
        int length = quick >> 8;
        int symbol = quick & 0xFF;
        int s = symbol & 15;
        // Size 0 (end of block, ZRL, or DC difference 0) has no extra bits and is left to the fast
        // table.
        if (quick == 0 || s == 0 || length + s > 10) continue;
        // The extra bits follow the code within p. For example, length 3, s = 2 and p = 101 11
        // xxxxx give bits = 3, which is at least 2, so value = 3, packed with total length 5.
        int bits = static_cast<int>((p >> (10 - length - s)) & ((1u << s) - 1));
        int value = bits < (1 << (s - 1)) ? bits - (1 << s) + 1 : bits;
        // The value sits in the top 16 bits so that an arithmetic >> 16 in the decoder returns its
        // sign. Bits 8..11 carry the run (the symbol's high nibble), and the length fits in the
        // low 4 bits because length + s <= 10.
        table.combined[p] = static_cast<int32_t>((static_cast<uint32_t>(value) << 16) |
                                                 static_cast<uint32_t>(symbol << 4) |
                                                 static_cast<uint32_t>(length + s));
    }
    table.built = true;
}

// ---------------------------------------------------------------------------------------------
// Scans

// Reads markers up to the next scan. False at EOI; SOS sets up the scan (tables checked and
// built, predictors and restart counting reset, bit reader primed).
bool JpegDecoder::startScan() {
    int marker = readMarker();
    if (marker == 0xD9) return false;
    if (marker != 0xDA) fail(kJpegUnexpectedMarker);
    // Counts scans across the image and fails past kMaxScans.
    if (++scansSeen_ > kMaxScans) fail(kJpegUnexpectedMarker);
    int length = read16();
    int n = readByte();
    // The length covers itself (2), the count (1), two bytes per component and the three trailing
    // bytes, so length - 3 must equal 2n + 3. For example, n = 3 needs length 12.
    if (length - 3 != 2 * n + 3 || n < 1 || n > 4) fail(kJpegScanHeader);
    bool claimed[4] = {};
    for (int i = 0; i < n; ++i) {
        int id = readByte();
        int tables = readByte();
        int found = -1;
        for (int c = 0; c < componentCount_; ++c) {
            // Skipping claimed components makes a component named twice in one scan fail with
            // kJpegScanComponent.
            if (!claimed[c] && components_[c].id == id) {
                found = c;
                break;
            }
        }
        if (found < 0) fail(kJpegScanComponent);
        claimed[found] = true;
        scanComponents_[i] = found;
        scanDcTable_[i] = tables >> 4;
        // AC selectors are stored as slots 4 and up. Both kinds of selector are range-checked
        // below, only for the tables the scan uses.
        scanAcTable_[i] = (tables & 15) + 4;
    }
    spectralStart_ = readByte();
    spectralEnd_ = readByte();
    int approx = readByte();
    approxHigh_ = approx >> 4;
    approxLow_ = approx & 15;
    scanComponentCount_ = n;

    // Sequential scans ignore the spectral and approximation fields and decode the full band at
    // full precision.
    if (!progressive_) {
        spectralStart_ = 0;
        spectralEnd_ = 63;
        approxHigh_ = approxLow_ = 0;
    } else {
        // Progressive rules: DC scans carry only coefficient 0, AC scans name one component, and a
        // refinement lowers the point transform by exactly one.
        if (spectralStart_ > spectralEnd_ || spectralEnd_ > 63) fail(kJpegSpectralSelection);
        if (spectralStart_ > 0 && n != 1) fail(kJpegSpectralSelection);
        if (spectralStart_ == 0 && spectralEnd_ != 0) fail(kJpegSpectralSelection);
        if (approxHigh_ != 0 && approxLow_ != approxHigh_ - 1) {
            fail(kJpegSuccessiveApproximation);
        }
    }

    scanBlockCount_ = 0;
    // A single-component scan is non-interleaved: each MCU is one block, and the counts cover the
    // component's own blocks rather than whole MCUs.
    if (n == 1) {
        const Component& c = components_[scanComponents_[0]];
        scanMcusPerRow_ = c.blocksPerLine;
        scanMcuRows_ = c.blockLines;
        scanBlocks_[0] =
            ScanBlock{scanComponents_[0], 0, 0, c.firstMcuBlock, scanDcTable_[0], scanAcTable_[0]};
        scanBlockCount_ = 1;
    } else {
        // An interleaved scan counts MCUs from the image size in blocks. For example, width 100
        // with hmax_ 2 gives ceil(13 / 2) = 7 MCUs per row.
        scanMcusPerRow_ = ceilDiv(ceilDiv(width, 8), hmax_);
        scanMcuRows_ = ceilDiv(ceilDiv(height, 8), vmax_);
        for (int i = 0; i < n; ++i) {
            const Component& c = components_[scanComponents_[i]];
            for (int dy = 0; dy < c.v; ++dy) {
                for (int dx = 0; dx < c.h; ++dx) {
                    // scanBlocks_ holds 10 entries, so a scan whose sampling factors sum to more
                    // fails here.
                    if (scanBlockCount_ == 10) fail(kJpegScanHeader);
                    scanBlocks_[scanBlockCount_++] = ScanBlock{scanComponents_[i],
                                                               dx,
                                                               dy,
                                                               c.firstMcuBlock + dy * c.h + dx,
                                                               scanDcTable_[i],
                                                               scanAcTable_[i]};
                }
            }
        }
    }

    for (int i = 0; i < n; ++i) {
        // DC tables are needed only when coefficient 0 is in the band, and AC tables only when the
        // band goes past it.
        if (spectralStart_ == 0 && (scanDcTable_[i] > 3 || huffman_[scanDcTable_[i]] == nullptr)) {
            fail(kJpegHuffmanMissing);
        }
        if (spectralEnd_ > 0 && (scanAcTable_[i] > 7 || huffman_[scanAcTable_[i]] == nullptr)) {
            fail(kJpegHuffmanMissing);
        }
    }
    // Builds every defined table still unbuilt, not only those of this scan.
    for (HuffmanTable* table : huffman_) {
        if (table != nullptr && !table->built) buildHuffmanTable(*table);
    }
    for (int i = 0; i < n; ++i) {
        int q = components_[scanComponents_[i]].quantIndex;
        if (q > 3 || quant_[q] == nullptr) fail(kJpegQuantMissing);
    }
    // Predictors, end-of-band run and restart counting start afresh with each scan.
    for (int32_t& p : dcPredictor_) p = 0;
    eobRun_ = 0;
    restartsLeft_ = restartInterval_;
    nextRestart_ = 0;
    rePrime();
    mmxBitReader_ = !progressive_ && useMmx_;
    return true;
}

// Expects the next restart marker in sequence within a short search, then resets the entropy
// state for the next interval.
void JpegDecoder::processRestart() {
    // Leftover bits of the finished interval are dropped. Any bytes before the marker's 0xFF are
    // skipped, then fill bytes of 0xFF.
    rePrime();
    uint8_t b = 0;
    int searched = 0;
    do {
        if (searched++ >= kRestartSearchBytes) fail(kJpegRestart);
        b = readByte();
    } while (b != 0xFF);
    do {
        b = readByte();
    } while (b == 0xFF);
    // Restart markers must run D0..D7 in order, starting at D0 in each scan.
    if (b != 0xD0 + nextRestart_) fail(kJpegRestart);
    for (int32_t& p : dcPredictor_) p = 0;
    restartsLeft_ = restartInterval_;
    // Wraps from 7 back to 0.
    nextRestart_ = (nextRestart_ + 1) & 7;
    eobRun_ = 0;
    rePrime();
}

// ---------------------------------------------------------------------------------------------
// Block decoders

// One block of a sequential scan: DC difference and AC run/size codes. quant (zig-zag order)
// dequantises when given. Clears only the positions that the block's previous use wrote.
void JpegDecoder::decodeSequentialBlock(int16_t* block, uint8_t* highest, const uint16_t* quant,
                                        const HuffmanTable& dc, const HuffmanTable& ac,
                                        int32_t* predictor) {
    // Positions 1..previous are cleared because only they can hold values from the block's
    // previous decode. The caller must keep the rest zero. Position 0 is always overwritten.
    const int previous = *highest < 63 ? *highest : 63;
    for (int k = 1; k <= previous; ++k) block[kJpegZigzag[k]] = 0;

    // Codes whose extra bits fit in the next 10 bits with them decode in one look-up; the
    // buffer is topped up exactly where the step-by-step reading would top it up.
    if (bitCount_ < 16) fillBits();
    int diff = 0;
    // The combined table needs 10 bits; the refill above leaves more than 48.
    int32_t both = dc.combined[(bitBuffer_ >> (bitCount_ - 10)) & 1023];
    if (both != 0) {
        bitCount_ -= both & 15;
        // A DC size above 15 is invalid even when the combined entry decoded it.
        if (((both >> 4) & 0xFF) > 15) fail(kJpegBadData);
        diff = both >> 16;
    } else {
        int s = decodeSymbol(dc);
        if (s > 15) fail(kJpegBadData);
        diff = receiveExtend(s);
    }
    // The sum is taken in unsigned arithmetic, so a corrupt difference wraps instead of
    // overflowing int.
    int32_t pred =
        static_cast<int32_t>(static_cast<uint32_t>(*predictor) + static_cast<uint32_t>(diff));
    *predictor = pred;
    block[0] = quant != nullptr ? static_cast<int16_t>(static_cast<uint32_t>(pred) * quant[0])
                                : static_cast<int16_t>(pred);
    int last = 0;
    int s = 0;
    for (int k = 1; k < 64;) {
        if (bitCount_ < 16) fillBits();
        both = ac.combined[(bitBuffer_ >> (bitCount_ - 10)) & 1023];
        if (both != 0) {
            bitCount_ -= both & 15;
            // Bits 8..11 of the packed entry are the run of zeros before this coefficient.
            k += (both >> 8) & 15;
            if (k > 63) fail(kJpegBadData);
            int v = both >> 16;
            block[kJpegZigzag[k]] =
                static_cast<int16_t>(quant != nullptr ? v * static_cast<int>(quant[k]) : v);
            last = k;
            ++k;
            continue;
        }
        int rs = decodeSymbol(ac);
        int r = rs >> 4;
        s = rs & 15;
        if (s != 0) {
            k += r;
            if (k > 63) fail(kJpegBadData);
            int v = receiveExtend(s);
            block[kJpegZigzag[k]] =
                static_cast<int16_t>(quant != nullptr ? v * static_cast<int>(quant[k]) : v);
            last = k;
            ++k;
        } else if (r == 15) {
            if (k + 15 > 63) fail(kJpegBadData);
            k += 16;
        } else {
            // Run 0..14 with size 0 ends the block; the remaining positions stay zero.
            break;
        }
    }
    *highest = static_cast<uint8_t>(last);
}

// The point transform scales the first DC pass. For example, with approxLow_ 1, a predictor of 5
// stores 10.
void JpegDecoder::decodeDcFirst(int16_t* dc, const HuffmanTable& table, int32_t* predictor) {
    int s = decodeSymbol(table);
    if (s > 15) fail(kJpegBadData);
    int32_t pred = static_cast<int32_t>(static_cast<uint32_t>(*predictor) +
                                        static_cast<uint32_t>(receiveExtend(s)));
    *predictor = pred;
    *dc = static_cast<int16_t>(static_cast<uint32_t>(pred) << approxLow_);
}

void JpegDecoder::decodeDcRefine(int16_t* dc) {
    // Each DC refinement adds one lower bit, at position approxLow_.
    if (getBits(1) != 0) {
        *dc = static_cast<int16_t>(static_cast<uint16_t>(*dc) | (1u << approxLow_));
    }
}

void JpegDecoder::decodeAcFirst(int16_t* block, const HuffmanTable& table) {
    // Blocks inside an end-of-band run have no coded data in this scan and keep their zeros.
    if (eobRun_ > 0) {
        --eobRun_;
        return;
    }
    for (int k = spectralStart_; k <= spectralEnd_; ++k) {
        int rs = decodeSymbol(table);
        int r = rs >> 4;
        int s = rs & 15;
        if (s != 0) {
            k += r;
            if (k > 63) fail(kJpegBadData);
            block[kJpegZigzag[k]] =
                static_cast<int16_t>(static_cast<uint32_t>(receiveExtend(s)) << approxLow_);
        } else if (r == 15) {
            // Together with the loop's ++k, a ZRL moves 16 positions on.
            k += 15;
            if (k > 63) fail(kJpegBadData);
        } else {
            // EOBr covers 2^r blocks plus r extra bits, counting this block, hence the -1. For
            // example, r = 2 with bits 01 gives 4: this block and the next four are skipped.
            eobRun_ = (1 << r) - 1;
            if (r != 0) eobRun_ += static_cast<int>(getBits(r));
            break;
        }
    }
}

// Successive-approximation refinement of AC coefficients: new coefficients of magnitude 1 <<
// low, and one correction bit for each coefficient that is already nonzero.
void JpegDecoder::decodeAcRefine(int16_t* block, const HuffmanTable& table) {
    const int plus = 1 << approxLow_;
    const int minus = -plus;
    auto refine = [&](int16_t* c) {
        // A correction bit raises the magnitude only if the bit at approxLow_ is still clear,
        // moving the value away from zero in its sign.
        if (getBits(1) != 0 && (*c & plus) == 0) {
            *c = static_cast<int16_t>(*c >= 0 ? *c + plus : *c + minus);
        }
    };
    int k = spectralStart_;
    if (eobRun_ == 0) {
        for (; k <= spectralEnd_; ++k) {
            int rs = decodeSymbol(table);
            int r = rs >> 4;
            int s = rs & 15;
            int value = 0;
            if (s != 0) {
                // Refinement introduces new coefficients only at magnitude 1 << approxLow_; the
                // next bit gives the sign, with 1 meaning positive.
                if (s != 1) fail(kJpegBadData);
                value = getBits(1) != 0 ? plus : minus;
            } else if (r != 15) {
                // The run here counts this block without the -1, because the tail loop below still
                // refines this block's remaining nonzero coefficients and then decrements.
                eobRun_ = 1 << r;
                if (r != 0) eobRun_ += static_cast<int>(getBits(r));
                break;
            }
            // Pass over r zero coefficients (refining the nonzero ones met on the way); the new
            // value goes into the zero position reached.
            for (; k <= spectralEnd_; ++k) {
                int16_t* c = &block[kJpegZigzag[k]];
                if (*c != 0) {
                    refine(c);
                } else {
                    // For ZRL (r = 15, s = 0), this stops on the 16th zero, and the outer ++k
                    // passes over it, so 16 zeros are skipped.
                    if (r == 0) break;
                    --r;
                }
            }
            if (s != 0) {
                // A new coefficient with no zero position left in the band is invalid.
                if (k > spectralEnd_) fail(kJpegBadData);
                block[kJpegZigzag[k]] = static_cast<int16_t>(value);
            }
        }
    }
    // Blocks in an end-of-band run still carry one correction bit for each nonzero coefficient in
    // the band.
    if (eobRun_ > 0) {
        for (; k <= spectralEnd_; ++k) {
            int16_t* c = &block[kJpegZigzag[k]];
            if (*c != 0) refine(c);
        }
        --eobRun_;
    }
}

// ---------------------------------------------------------------------------------------------
// Scan and row drivers

void JpegDecoder::decodeScanIntoStores() {
    for (int row = 0; row < scanMcuRows_; ++row) {
        for (int col = 0; col < scanMcusPerRow_; ++col) {
            if (restartInterval_ != 0) {
                if (restartsLeft_ == 0) processRestart();
                --restartsLeft_;
            }
            for (int b = 0; b < scanBlockCount_; ++b) {
                const ScanBlock& sb = scanBlocks_[b];
                Component& c = components_[sb.component];
                // A non-interleaved scan's columns and rows are block coordinates. Interleaved
                // ones scale by sampling: for example, h = 2, col 3 and dx 1 give bx = 7.
                int bx = scanComponentCount_ == 1 ? col : col * c.h + sb.dx;
                int by = scanComponentCount_ == 1 ? row : row * c.v + sb.dy;
                if (bx >= c.storeAcross || by >= c.storeDown) fail(kJpegBlockRange);
                std::size_t index = static_cast<std::size_t>(by) * c.storeAcross + bx;
                int16_t* dc = c.dcStore + index;
                int16_t* ac = c.acStore + index * 64;
                if (!progressive_) {
                    // A sequential scan into the stores decodes undequantised into a fresh zeroed
                    // block. The whole block goes to acStore; its position 0 is replaced from
                    // dcStore when rows are read back.
                    int16_t block[64] = {};
                    uint8_t highest = 0;
                    decodeSequentialBlock(block, &highest, nullptr, *huffman_[sb.dcTable],
                                          *huffman_[sb.acTable], &dcPredictor_[sb.component]);
                    *dc = block[0];
                    std::memcpy(ac, block, sizeof block);
                } else if (spectralStart_ == 0) {
                    if (approxHigh_ == 0) {
                        // The progressive block decoder is chosen by the band (DC when it starts
                        // at 0) and by whether this is a first or refinement pass.
                        decodeDcFirst(dc, *huffman_[sb.dcTable], &dcPredictor_[sb.component]);
                    } else {
                        decodeDcRefine(dc);
                    }
                } else if (approxHigh_ == 0) {
                    decodeAcFirst(ac, *huffman_[sb.acTable]);
                } else {
                    decodeAcRefine(ac, *huffman_[sb.acTable]);
                }
            }
        }
    }
}

// Copies one MCU row of blocks out of the coefficient stores, dequantising for the accurate IDCT.
void JpegDecoder::decodeStoreRow(int row) {
    for (int mcu = 0; mcu < mcusPerRow_; ++mcu) {
        for (int b = 0; b < blocksPerMcu_; ++b) {
            const ScanBlock& fb = frameBlocks_[b];
            const Component& c = components_[fb.component];
            int bx = mcu * c.h + fb.dx;
            int by = row * c.v + fb.dy;
            if (bx >= c.storeAcross || by >= c.storeDown) fail(kJpegBlockRange);
            std::size_t index = static_cast<std::size_t>(by) * c.storeAcross + bx;
            // Blocks are placed in the row buffer as mcu * blocksPerMcu_ + b, in frame layout
            // order.
            std::size_t dest = static_cast<std::size_t>(mcu) * blocksPerMcu_ + b;
            int16_t* block = rowBlocks_ + dest * 64;
            std::memcpy(block, c.acStore + index * 64, 64 * 2);
            block[0] = c.dcStore[index];
            int highest = 0;
            // Searches from position 63 down for the last nonzero coefficient. An all-zero AC part
            // gives 0, so the DC position is always included.
            for (int k = 63; k > 0; --k) {
                if (block[kJpegZigzag[k]] != 0) {
                    highest = k;
                    break;
                }
            }
            // Only the accurate IDCT path dequantises here, using the zig-zag-ordered quantiser
            // against zig-zag positions.
            if (!mmxIdct_) {
                const uint16_t* q = quant_[c.quantIndex];
                for (int k = 0; k <= highest; ++k) {
                    int16_t& v = block[kJpegZigzag[k]];
                    if (v != 0) v = static_cast<int16_t>(v * static_cast<int>(q[k]));
                }
            }
            rowHighest_[dest] = static_cast<uint8_t>(highest);
        }
    }
}

// Entropy-decodes the next MCU row of a streamed sequential image; after the last row the
// trailing markers are read once.
void JpegDecoder::decodeSequentialRow() {
    for (int mcu = 0; mcu < mcusPerRow_; ++mcu) {
        if (restartInterval_ != 0) {
            if (restartsLeft_ == 0) processRestart();
            --restartsLeft_;
        }
        for (int b = 0; b < scanBlockCount_; ++b) {
            const ScanBlock& sb = scanBlocks_[b];
            std::size_t dest = static_cast<std::size_t>(mcu) * blocksPerMcu_ + sb.dest;
            // With mmxIdct_, blocks are decoded without dequantising.
            const uint16_t* quant =
                mmxIdct_ ? nullptr : quant_[components_[sb.component].quantIndex];
            // rowHighest_ keeps each block's last nonzero position between rows, so
            // decodeSequentialBlock clears only what the previous row wrote.
            decodeSequentialBlock(rowBlocks_ + dest * 64, rowHighest_ + dest, quant,
                                  *huffman_[sb.dcTable], *huffman_[sb.acTable],
                                  &dcPredictor_[sb.component]);
        }
    }
    // After the last MCU row, leftover bits are dropped and the next marker is read once; its
    // value is not checked here.
    if (mcuRow_ == mcuRows_ - 1) {
        rePrime();
        readMarker();
    }
}
