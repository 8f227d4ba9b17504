// One baseline block's entropy-coded coefficients, shared by the one-thread walk and the
// decoding on several threads, inlined into each so that the bit reader stays in registers.
#pragma once
#include <cstdint>

#include "jpeg/bits.h"
#include "jpeg/simd.h"
#include "jpeg/tables.h"

// One block's coefficients (T.81 F.2.2) into coef, which arrives zeroed, in natural order; kEnd
// receives the zig-zag index the block ended at. Bits: JpegBitReader, or JpegPlainBits
// (jpeg/plain_bits.h). Coef: int32_t, or int16_t, which holds every AC value but not every DC
// (the predictor holds the block's DC).
template <typename Bits, typename Coef>
JPEG_ALWAYS_INLINE bool JpegDecodeBlockBits(Bits& bits, const JpegHuffTable& dc, const JpegHuffTable& ac,
                     int32_t& predictor, Coef* coef, int& kEnd) {
    int32_t s;
    if (!bits.HuffDecode(dc, s)) return false;
    if (s != 0) {
        int32_t v;
        if (s > 16 || !bits.ReceiveBits(s, v)) return false;
        predictor += JpegExtend(static_cast<uint32_t>(v), s);
    }
    coef[0] = static_cast<Coef>(predictor);
    const int32_t* const acLookup = bits.AcLookup(ac);
    int k = 1;
    // One symbol of the combined look-up, taken: false at the block's end (EOB, or k past 63).
    auto put = [&](int32_t entry) __attribute__((always_inline)) {
        bits.Take(entry & 0xFF);
        const int run = (entry >> 8) & 0xFF;
        const int32_t value = entry >> 16;
        if (value == 0 && run != 15) return false;  // EOB (r = 1 .. 14 with size 0 counts as EOB too)
        k += run;  // ZRL: a zero 16 places on, inside the padded table
        coef[kZigzag[k]] = static_cast<Coef>(value);
        return ++k < 64;
    };
    while (k < 64) {
        // Filled before every pair of symbols, without a test of the count that the data decide:
        // with two look-ups' bits buffered, two symbols of the combined look-up (at most
        // kHuffLookupBits bits each) need no test either. The rest go one at a time below.
        bits.Fill();
        if (bits.m_nBitsLeft >= 2 * kHuffLookupBits) {
            const int32_t first = bits.AcEntry(acLookup);
            if (first & 0xFF) {
                if (!put(first)) break;
                const int32_t second = bits.AcEntry(acLookup);
                if (second & 0xFF) {
                    if (!put(second)) break;
                    continue;
                }
            }
        }
        int run;
        int32_t value;
        if (bits.DecodeAcEntry(acLookup, run, value)) {
            if (value == 0 && run != 15) break;  // EOB (r = 1 .. 14 with size 0 counts as EOB too)
            k += run;  // ZRL: a zero 16 places on, inside the padded table
            coef[kZigzag[k]] = static_cast<Coef>(value);
            ++k;
            continue;
        }
        int32_t rs;
        if (!bits.HuffDecode(ac, rs)) return false;
        const int r = rs >> 4, size = rs & 15;
        if (size != 0) {
            k += r;  // the padded zig-zag table keeps an overshooting run inside the block
            int32_t v;
            if (!bits.ReceiveBits(size, v)) return false;
            coef[kZigzag[k]] = static_cast<Coef>(JpegExtend(static_cast<uint32_t>(v), size));
            ++k;
        } else if (r == 15) {
            k = k + 16 < 64 ? k + 16 : 64;
        } else {
            break;  // EOB (r = 1 .. 14 counts as EOB too)
        }
    }
    kEnd = k < 64 ? k : 64;
    return true;
}
