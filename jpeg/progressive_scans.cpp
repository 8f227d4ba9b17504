// The four kinds of progressive scan (T.81 G.1.2, G.2): DC first and refinement scans over the
// scan's MCUs, AC first and refinement scans over one component's blocks. They only add to or
// overwrite coefficients in the planes; the driver reconstructs the picture afterwards.
#include "jpeg/decoder.h"
#include "jpeg/simd.h"
#include "jpeg/tables.h"

namespace {

// Stores v in a plane's coefficient; false when a 16-bit plane cannot hold it.
JPEG_ALWAYS_INLINE bool Put(int32_t& coef, int32_t v) {
    coef = v;
    return true;
}
JPEG_ALWAYS_INLINE bool Put(int16_t& coef, int32_t v) {
    coef = static_cast<int16_t>(v);
    return coef == v;
}

// A coefficient outside 16 bits: the scans stop and the decode starts again with 32-bit planes.
bool Overflow(JpegPlanes& planes) {
    planes.m_bOverflow = true;
    return false;
}

// A scan visits every block of its planes, which the scans between have pushed out of the
// caches, and would wait for each: the block this many blocks further along its plane row is
// asked for ahead (a hint only, which an address past the row or the plane cannot fault).
constexpr size_t kPrefetchBlocks = 16;

template <typename Coef>
JPEG_ALWAYS_INLINE void PrefetchAhead(const Coef* block, bool whole) {
    // As an integer: the address may lie past the plane, where a pointer may not point.
    const uintptr_t ahead = reinterpret_cast<uintptr_t>(block) + kPrefetchBlocks * 64 * sizeof(Coef);
    __builtin_prefetch(reinterpret_cast<const void*>(ahead));
    if (whole) {
        for (size_t line = 64; line < 64 * sizeof(Coef); line += 64) __builtin_prefetch(reinterpret_cast<const void*>(ahead + line));
    }
}

// The position of bit n (0 .. 7, counted from the lowest set one) of each byte value.
struct BitOfByte {
    uint8_t m_at[256][8];
    constexpr BitOfByte() : m_at() {
        for (int b = 0; b < 256; ++b) {
            for (int i = 0, n = 0; i < 8; ++i) {
                if (b >> i & 1) m_at[b][n++] = static_cast<uint8_t>(i);
            }
        }
    }
};
constexpr BitOfByte kBitOfByte;

// The set bits of each byte of w, counted side by side, in that byte.
template <typename Word>
JPEG_ALWAYS_INLINE Word SetBitsOfBytes(Word w) {
    constexpr Word ones = ~Word(0) / 0xFF;
    w -= (w >> 1) & (ones * 0x55);
    w = (w & (ones * 0x33)) + ((w >> 2) & (ones * 0x33));
    return (w + (w >> 4)) & (ones * 0x0F);
}

// The set bit of m with n set bits below it, alone, or 0 when m has no more than n (n less than
// the word's bits). Without a loop over the bits, whose end the data decide. The next symbol waits
// for it, so the usual few are cleared one after another, branch-free; from four on, the set bits
// of each byte are counted side by side, their running sums give the byte that holds it, a table
// the bit.
template <typename Word>
JPEG_ALWAYS_INLINE Word NthSetBitOf(Word m, uint32_t n) {
    if (n < 4) {
        const Word m1 = m & (m - 1), m2 = m1 & (m1 - 1), m3 = m2 & (m2 - 1);
        const Word rest = n < 2 ? (n == 0 ? m : m1) : (n == 2 ? m2 : m3);
        return rest & (~rest + 1);
    }
    constexpr int top = static_cast<int>(sizeof(Word) * 8 - 8);
    constexpr Word ones = ~Word(0) / 0xFF, highs = ones << 7;
    const Word upTo = SetBitsOfBytes(m) * ones;  // byte i: the set bits of bytes 0 .. i
    if ((upTo >> top) <= n) return 0;
    // The bytes whose running sum is at most n lie below the bit (no byte borrows: sums <= 64).
    const Word before = ((n * ones | highs) - upTo) & highs;
    const int bytes = static_cast<int>(((before >> 7) * ones) >> top);
    const uint32_t rank = n - static_cast<uint32_t>(((upTo << 8) >> (8 * bytes)) & 0xFF);
    const int bit = 8 * bytes + kBitOfByte.m_at[(m >> (8 * bytes)) & 0xFF][rank];
    return Word(1) << bit;
}

// The lowest and the highest set bit of a mask word (not 0), and the number of its set bits
// (without a popcount instruction, which not every processor the 32-bit build runs on has,
// __builtin_popcount is a library call).
JPEG_ALWAYS_INLINE int LowestBitOf(uint32_t w) { return __builtin_ctz(w); }
JPEG_ALWAYS_INLINE int LowestBitOf(uint64_t w) { return __builtin_ctzll(w); }
JPEG_ALWAYS_INLINE int HighestBitOf(uint32_t w) { return 31 - __builtin_clz(w); }
JPEG_ALWAYS_INLINE int HighestBitOf(uint64_t w) { return 63 - __builtin_clzll(w); }
template <typename Word>
JPEG_ALWAYS_INLINE int SetBitsOf(Word w) {
    return static_cast<int>((SetBitsOfBytes(w) * (~Word(0) / 0xFF)) >> (sizeof(Word) * 8 - 8));
}

// A coefficient with history raised in magnitude by `raise` (its weight when its correction bit
// is 1, else 0), without a branch on its sign.
JPEG_ALWAYS_INLINE int32_t Raised(int32_t coef, int32_t raise) {
    const int32_t sign = coef >> 31;  // -1 for a negative coefficient, else 0
    return coef + ((raise ^ sign) - sign);
}

}  // namespace

uint64_t CJpegDecoder::NonzeroMask(const int32_t* block) const { return m_kernels.m_pNonzeroMask(block); }
uint64_t CJpegDecoder::NonzeroMask(const int16_t* block) const { return m_kernels.m_pNonzeroMask16(block); }

// Block b (raster order within the unit) of a scan component in the unit at unitRow and
// unitColumn: an MCU of Hi x Vi blocks, or one block of a one-component scan (whose component
// then counts as 1x1).
template <typename Coef>
Coef* CJpegDecoder::ScanBlock(const JpegScanComponent& c, uint32_t unitRow, uint32_t unitColumn, int b) const {
    int blockRow = 0, blockColumn = b;  // b / H and b % H, b < H x V
    while (blockColumn >= c.m_nH) {
        blockColumn -= c.m_nH;
        ++blockRow;
    }
    const int i = c.m_nIndex - 1;
    const uint32_t row = unitRow * c.m_nV + static_cast<uint32_t>(blockRow);
    const uint32_t column = unitColumn * c.m_nH + static_cast<uint32_t>(blockColumn);
    return m_planes.Blocks<Coef>(i) + (static_cast<size_t>(row) * m_planes.m_nRowBlocks[i] + column) * 64;
}

// Block `step` of an AC scan's component. A one-component scan covers fewer blocks a row than
// its plane row holds where the padded MCU row leaves whole blocks spare; those are stepped over.
template <typename Coef>
Coef* CJpegDecoder::AcBlock(uint32_t step) const {
    const int i = m_pScanComponents[0].m_nIndex - 1;
    const uint32_t rowBlocks = m_planes.m_nRowBlocks[i];
    size_t block = step;
    if (m_nScanComponents == 1 && rowBlocks != m_nMcusPerRow) {
        block += static_cast<size_t>(step / m_nMcusPerRow) * (rowBlocks - m_nMcusPerRow);
    }
    return m_planes.Blocks<Coef>(i) + block * 64;
}

template <typename Coef, bool kSerial>
bool CJpegDecoder::DcFirstScan(JpegProgressive& p) {
    const int32_t weight = 1 << m_nApproxLow;
    JpegBitReader bits = LoadBits();
    bits.m_bSerial = kSerial;
    uint32_t mcuRow = 0, mcuColumn = 0;  // of MCU t, counted along
    for (uint32_t t = 0; t < m_nTotalMcus; ++t, mcuColumn = mcuColumn + 1 < m_nMcusPerRow ? mcuColumn + 1 : 0,
                  mcuRow += mcuColumn == 0 ? 1 : 0) {
        p.m_nStep = t;
        if (t == p.m_nSyncAt && !SyncScan(p, t)) return false;
        if (m_nRestartInterval != 0 && !Restart(p, bits, t)) return false;
        for (uint32_t i = 0; i < m_nScanComponents; ++i) {
            JpegScanComponent& c = m_pScanComponents[i];
            const JpegHuffTable& table = m_dcTables[c.m_nTd];
            for (int b = 0; b < c.m_nBlocks; ++b) {
                int32_t s, v = 0;
                p.m_bStatus = bits.HuffDecode(table, s);
                if (p.m_bStatus && s != 0) p.m_bStatus = s <= 16 && bits.ReceiveBits(s, v);
                if (!p.m_bStatus) {
                    SaveBits(bits);
                    return false;
                }
                c.m_nDcPred += JpegExtend(static_cast<uint32_t>(v), s) * weight;
                Coef* block = ScanBlock<Coef>(c, mcuRow, mcuColumn, b);
                PrefetchAhead(block, false);
                if (!Put(block[0], c.m_nDcPred)) return Overflow(m_planes);
            }
        }
    }
    SaveBits(bits);
    return true;
}

template <typename Coef, bool kSerial>
bool CJpegDecoder::DcRefineScan(JpegProgressive& p) {
    const int32_t weight = 1 << m_nApproxLow;
    JpegBitReader bits = LoadBits();
    bits.m_bSerial = kSerial;
    uint32_t mcuRow = 0, mcuColumn = 0;  // of MCU t, counted along
    for (uint32_t t = 0; t < m_nTotalMcus; ++t, mcuColumn = mcuColumn + 1 < m_nMcusPerRow ? mcuColumn + 1 : 0,
                  mcuRow += mcuColumn == 0 ? 1 : 0) {
        p.m_nStep = t;
        if (t == p.m_nSyncAt && !SyncScan(p, t)) return false;
        if (m_nRestartInterval != 0 && !Restart(p, bits, t)) return false;
        for (uint32_t i = 0; i < m_nScanComponents; ++i) {
            const JpegScanComponent& c = m_pScanComponents[i];
            for (int b = 0; b < c.m_nBlocks; ++b) {
                const int32_t bit = bits.ReadBitOrMarker();
                if (bit < 0) {
                    SaveBits(bits);
                    return false;
                }
                Coef* block = ScanBlock<Coef>(c, mcuRow, mcuColumn, b);
                PrefetchAhead(block, false);
                Coef& dc = block[0];
                if (!Put(dc, dc + bit * weight)) return Overflow(m_planes);  // the low bits are still zero
            }
        }
    }
    SaveBits(bits);
    return true;
}

template <typename Coef, bool kSerial>
bool CJpegDecoder::AcFirstScan(JpegProgressive& p) {
    const int32_t weight = 1 << m_nApproxLow;
    const int start = static_cast<int>(m_nSpectralStart), end = static_cast<int>(m_nSpectralEnd);
    const JpegHuffTable& table = m_acTables[m_pScanComponents[0].m_nTa];
    JpegBitReader bits = LoadBits();
    bits.m_bSerial = kSerial;
    // Every symbol of the combined look-up in one step, the end-of-band runs and ZRL too.
    const int32_t* const acLookup = bits.AcLookup(table);
    // EOBr: the band ends in this block and in the 2^r - 1 + (r more bits) blocks after it.
    auto endOfBands = [&](int r) __attribute__((always_inline)) {
        int32_t v = 0;
        p.m_bStatus = bits.ReceiveBits(r, v);  // recorded, not tested
        p.m_nEobRun = (1u << r) + static_cast<uint32_t>(v) - 1;
    };
    bool aborted = false;
    for (uint32_t t = 0; t < m_nTotalMcus && !aborted; ++t) {
        p.m_nStep = t;
        if (t == p.m_nSyncAt && !SyncScan(p, t)) return false;
        if (m_nRestartInterval != 0 && !Restart(p, bits, t)) return false;
        if (p.m_nEobRun > 0) {
            // The blocks of the run hold nothing of this band: passed over up to the next step
            // that has something to do (a sync with the scans beside, a restart, the end). The
            // reference visits them one by one.
            uint32_t skip = 1;
            if (!kSerial) {
                skip = p.m_nEobRun < m_nTotalMcus - t ? p.m_nEobRun : m_nTotalMcus - t;
                if (p.m_nSyncAt > t && p.m_nSyncAt - t < skip) skip = p.m_nSyncAt - t;
                if (m_nRestartInterval != 0) {
                    const uint32_t toRestart = m_nRestartInterval - t % m_nRestartInterval;
                    if (toRestart < skip) skip = toRestart;
                }
            }
            p.m_nEobRun -= skip;
            t += skip - 1;
            continue;
        }
        Coef* block = AcBlock<Coef>(t);
        PrefetchAhead(block, true);
        // A value `run` coefficients on from k, k moved onto it; false when the plane cannot hold it.
        auto place = [&](int& k, int run, int32_t value) __attribute__((always_inline)) {
            k += run;  // an overshooting run lands on the block's last coefficient
            p.m_bStatus = true;
            return Put(block[k < 63 ? k : 63], value * weight);
        };
        for (int k = start; k <= end;) {
            // As in the baseline block loop (JpegDecodeBlockBits): filled before every pair of
            // symbols, two values of the combined look-up taken without a test of the count.
            bits.Fill();
            if (bits.m_nBitsLeft >= 2 * kHuffLookupBits) {
                const int32_t first = bits.AcEntry(acLookup);
                if (first >> 16 != 0) {
                    bits.Take(first & 0xFF);
                    if (!place(k, (first >> 8) & 0xFF, first >> 16)) return Overflow(m_planes);
                    if (++k > end) break;
                    const int32_t second = bits.AcEntry(acLookup);
                    if (second >> 16 != 0) {
                        bits.Take(second & 0xFF);
                        if (!place(k, (second >> 8) & 0xFF, second >> 16)) return Overflow(m_planes);
                        ++k;
                        continue;
                    }
                }
            }
            int run;
            int32_t value;
            if (bits.DecodeAcEntry(acLookup, run, value)) {
                p.m_bStatus = true;
                if (value != 0) {
                    if (!place(k, run, value)) return Overflow(m_planes);
                    ++k;
                    continue;
                }
                if (run == 15) {  // ZRL
                    k += 16;
                    continue;
                }
                endOfBands(run);
                break;
            }
            int32_t rs, v = 0;
            p.m_bStatus = bits.HuffDecode(table, rs);
            if (!p.m_bStatus) {
                aborted = true;
                break;
            }
            const int r = rs >> 4, s = rs & 15;
            if (s != 0) {
                p.m_bStatus = bits.ReceiveBits(s, v);
                if (!p.m_bStatus) {
                    aborted = true;
                    break;
                }
                if (!place(k, r, JpegExtend(static_cast<uint32_t>(v), s))) return Overflow(m_planes);
                ++k;
            } else if (r == 15) {
                k += 16;
            } else {
                endOfBands(r);
                break;
            }
        }
    }
    SaveBits(bits);
    return !aborted;
}

// The walk over coefficients with history goes by masks of the block's coefficients with and
// without history (the planes keep zig-zag order, so bit k is coefficient k): the corrections are
// read and applied in the same order, one bit per coefficient with history, as a walk that tests
// the coefficients one by one. The masks are walked a word of the bit buffer's width at a time:
// the 32-bit build holds the two halves of a block one after the other, each in one register.
template <typename Coef>
bool CJpegDecoder::AcRefineScan(JpegProgressive& p) {
    typedef JpegBitWord Word;
    constexpr int kWordBits = kJpegWordBits;
    const int32_t weight = 1 << m_nApproxLow;
    const int start = static_cast<int>(m_nSpectralStart), end = static_cast<int>(m_nSpectralEnd);
    const JpegHuffTable& table = m_acTables[m_pScanComponents[0].m_nTa];
    // The band's coefficients, start .. end (none for a damaged header's start beyond the end),
    // and the word the walk of a block starts in.
    const uint64_t band = start > end ? 0 : (end >= 63 ? ~uint64_t(0) : (uint64_t(1) << (end + 1)) - 1) & (~uint64_t(0) << start);
    const int firstWord = start > end ? 0 : start & ~(kWordBits - 1);
    JpegBitReader bits = LoadBits();
    bool aborted = false;
    Coef* block = nullptr;
    uint64_t history = 0, zeros = 0;  // the block's coefficients of the band with and without history
    // The word of the masks the walk is in (its first coefficient), and that word's coefficients
    // with and without history not yet passed.
    int base = 0;
    Word historyLeft = 0, zerosLeft = 0;
    auto enterWord = [&](int first) __attribute__((always_inline)) {
        base = kWordBits == 64 ? 0 : first;  // a constant where one word holds the block
        // The low or the high half by a constant shift: a 32-bit processor shifts a 64-bit value
        // by a variable count in several instructions.
        historyLeft = static_cast<Word>(base == 0 ? history : history >> (64 - kWordBits));
        zerosLeft = static_cast<Word>(base == 0 ? zeros : zeros >> (64 - kWordBits));
    };
    // Corrects the coefficients of word mask m (with history), lowest first: a 1 raises a
    // magnitude by the weight. False when a bit could not be read.
    auto correct = [&](Word m) __attribute__((always_inline)) {
        if (m == 0) return true;
        Coef* const word = block + base;
        // The span from the lowest to the highest coefficient bounds the bits needed: when
        // that many are buffered, they are taken straight from the buffer.
        const int span = HighestBitOf(m) + 1 - LowestBitOf(m);
        if (bits.m_nBitsLeft < span) bits.Fill();
        if (bits.m_nBitsLeft >= span) {
            JpegBitWord buffer = bits.m_bitBuffer;
            int taken = 0;
            for (; m != 0; m &= m - 1) {
                Coef& coef = word[LowestBitOf(m)];
                const int32_t raise = -static_cast<int32_t>(buffer >> (kJpegWordBits - 1)) & weight;
                buffer <<= 1;
                if (!Put(coef, Raised(coef, raise))) return !(aborted = m_planes.m_bOverflow = true);
                ++taken;
            }
            bits.m_bitBuffer = buffer;
            bits.m_nBitsLeft -= taken;
            return true;
        }
        for (; m != 0; m &= m - 1) {
            const int32_t bit = bits.ReadBitOrMarker();
            if (bit < 0) return !(aborted = true);
            Coef& coef = word[LowestBitOf(m)];
            if (!Put(coef, Raised(coef, -bit & weight))) return !(aborted = m_planes.m_bOverflow = true);
        }
        return true;
    };
    auto lastWord = [&]() __attribute__((always_inline)) { return kWordBits == 64 || base != 0; };
    // Corrects every coefficient with history not yet passed, to the end of the band.
    auto correctRest = [&]() __attribute__((always_inline)) {
        while (correct(historyLeft) && !lastWord()) enterWord(base + kWordBits);
    };
    // Passes `skip` coefficients without history and those with history on the way, which are
    // corrected: the position of the next coefficient without history, or -1 when the band has
    // no more (all it has with history corrected) or a bit could not be read. A word passed to
    // its end is left for the next, so that the walk is in the band while its word has bits.
    auto passZeros = [&](int skip) __attribute__((always_inline)) {
        for (;;) {
            const Word target = NthSetBitOf(zerosLeft, static_cast<uint32_t>(skip));
            if (target != 0) {
                if (!correct(historyLeft & (target - 1))) return -1;
                const Word after = ~(target | (target - 1));
                historyLeft &= after;
                zerosLeft &= after;
                const int at = base + LowestBitOf(target);
                if ((historyLeft | zerosLeft) == 0 && !lastWord()) enterWord(base + kWordBits);
                return at;
            }
            if (!correct(historyLeft) || lastWord()) return -1;
            skip -= SetBitsOf(zerosLeft);
            enterWord(base + kWordBits);
        }
    };
    // Taken only with the reader that reads ahead, whose look-up has every entry.
    const int32_t* const acLookup = bits.AcLookup(table);
    for (uint32_t t = 0; t < m_nTotalMcus && !aborted; ++t) {
        p.m_nStep = t;
        if (t == p.m_nSyncAt && !SyncScan(p, t)) return false;
        if (m_nRestartInterval != 0 && !Restart(p, bits, t)) return false;
        block = AcBlock<Coef>(t);
        PrefetchAhead(block, true);
        const uint64_t nonzero = NonzeroMask(block);
        history = nonzero & band;
        zeros = ~nonzero & band;
        enterWord(firstWord);
        if (p.m_nEobRun > 0) {
            --p.m_nEobRun;
            correctRest();
            continue;
        }
        // Every symbol read keeps the status true; a failed read sets it and ends the block.
        if ((historyLeft | zerosLeft) != 0) p.m_bStatus = true;
        while ((historyLeft | zerosLeft) != 0) {
            int run;
            int32_t value;
            // A 32-bit buffer runs low every two or three symbols, on a test the data decide: it
            // is filled before every symbol whatever its count, and the look-up's test of the count
            // then fails near the end only. A 64-bit buffer holds many symbols, and its test is
            // cheaper than a fill.
            if (kJpegWordBits == 32) bits.Fill();
            if (!bits.DecodeAcEntry(acLookup, run, value)) {
                int32_t rs;
                p.m_bStatus = bits.HuffDecode(table, rs);
                if (!p.m_bStatus) {
                    aborted = true;
                    break;
                }
                run = rs >> 4;
                const int s = rs & 15;
                value = 0;
                if (s != 0) {
                    // A newly nonzero coefficient: its bit comes before any correction.
                    int32_t v;
                    p.m_bStatus = bits.ReceiveBits(s, v);
                    if (!p.m_bStatus) {
                        aborted = true;
                        break;
                    }
                    value = JpegExtend(static_cast<uint32_t>(v), s);
                }
            }
            if (value != 0) {
                // The new coefficient lands on the (run + 1)th coefficient without history; those
                // with history before it are corrected on the way. With none left the block ends.
                const int at = passZeros(run);
                if (at < 0) break;
                if (!Put(block[at], value * weight)) return Overflow(m_planes);
            } else if (run == 15) {
                // ZRL: sixteen coefficients without history passed, those with history corrected.
                if (passZeros(15) < 0) break;
            } else {
                // EOBn: this block and n - 1 more end here.
                int32_t v = 0;
                p.m_bStatus = bits.ReceiveBits(run, v);  // recorded, not tested
                p.m_nEobRun = (1u << run) + static_cast<uint32_t>(v) - 1;
                correctRest();
                break;
            }
        }
    }
    SaveBits(bits);
    return !aborted;
}

// The same walk coefficient by coefficient: the reference for the one above, taken with the
// bit-serial reader (the reference kernels).
template <typename Coef>
bool CJpegDecoder::AcRefineScanByCoefficient(JpegProgressive& p) {
    const int32_t weight = 1 << m_nApproxLow;
    const int start = static_cast<int>(m_nSpectralStart), end = static_cast<int>(m_nSpectralEnd);
    const JpegHuffTable& table = m_acTables[m_pScanComponents[0].m_nTa];
    JpegBitReader bits = LoadBits();
    bool aborted = false;
    // A coefficient with history gets one more bit: a 1 raises its magnitude by the weight.
    auto correct = [&](Coef& coef) {
        const int32_t bit = bits.ReadBitOrMarker();
        if (bit < 0) return !(aborted = true);
        if (bit && !Put(coef, coef + (coef >= 0 ? weight : -weight))) return !(aborted = m_planes.m_bOverflow = true);
        return true;
    };
    // Corrects the coefficients with history from k on; stops at one without, or past the band.
    auto passHistory = [&](Coef* block, int& k) {
        for (; k <= end && block[k] != 0; ++k) {
            if (!correct(block[k])) return false;
        }
        return true;
    };
    for (uint32_t t = 0; t < m_nTotalMcus && !aborted; ++t) {
        p.m_nStep = t;
        if (m_nRestartInterval != 0 && !Restart(p, bits, t)) return false;
        Coef* block = AcBlock<Coef>(t);
        int k = start;
        if (p.m_nEobRun > 0) {
            --p.m_nEobRun;
            for (; k <= end && passHistory(block, k); ++k) {}
            continue;
        }
        while (k <= end && !aborted) {
            int32_t rs, v = 0;
            p.m_bStatus = bits.HuffDecode(table, rs);
            if (!p.m_bStatus) {
                aborted = true;
                break;
            }
            const int r = rs >> 4, s = rs & 15;
            if (s != 0) {
                // A newly nonzero coefficient after r without history; its bit comes first.
                p.m_bStatus = bits.ReceiveBits(s, v);
                if (!p.m_bStatus) {
                    aborted = true;
                    break;
                }
                for (int i = 0; i < r && passHistory(block, k); ++i) ++k;
                if (aborted || !passHistory(block, k)) break;
                if (k > end) break;  // damaged data: no room left in the band, the block ends
                if (!Put(block[k++], JpegExtend(static_cast<uint32_t>(v), s) * weight)) return Overflow(m_planes);
            } else if (r == 15) {
                for (int i = 0; i < 16 && passHistory(block, k); ++i) ++k;
            } else {
                p.m_bStatus = bits.ReceiveBits(r, v);  // recorded, not tested
                p.m_nEobRun = (1u << r) + static_cast<uint32_t>(v) - 1;
                for (; k <= end && passHistory(block, k); ++k) {}
                break;
            }
        }
    }
    SaveBits(bits);
    return !aborted;
}

// The scan whose header is current, on planes of either width.
template <typename Coef>
bool CJpegDecoder::RunProgressiveScan(JpegProgressive& p) {
    const bool serial = m_kernels.m_bSerialHuffman;
    if (m_nSpectralEnd == 0) {
        if (m_nApproxHigh == 0) return serial ? DcFirstScan<Coef, true>(p) : DcFirstScan<Coef, false>(p);
        return serial ? DcRefineScan<Coef, true>(p) : DcRefineScan<Coef, false>(p);
    }
    if (m_nApproxHigh == 0) return serial ? AcFirstScan<Coef, true>(p) : AcFirstScan<Coef, false>(p);
    return serial ? AcRefineScanByCoefficient<Coef>(p) : AcRefineScan<Coef>(p);
}

template bool CJpegDecoder::RunProgressiveScan<int16_t>(JpegProgressive& p);
template bool CJpegDecoder::RunProgressiveScan<int32_t>(JpegProgressive& p);
template int32_t* CJpegDecoder::ScanBlock<int32_t>(const JpegScanComponent& c, uint32_t unitRow, uint32_t unitColumn,
                                                   int b) const;
template int16_t* CJpegDecoder::ScanBlock<int16_t>(const JpegScanComponent& c, uint32_t unitRow, uint32_t unitColumn,
                                                   int b) const;
