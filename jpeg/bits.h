// Huffman decoding tables and the entropy-coded bit reader (T.81 Annex C and F.2.2).
#pragma once
#include <cstdint>
#include <cstring>

#include "framework/types.h"
#include "jpeg/simd.h"

// The bit buffer is one register wide: 64 bits where registers are, 32 on 32-bit processors,
// where a 64-bit buffer takes a register pair and every shift by a data-dependent count several
// instructions. Either holds the 16 bits a code needs and the 16 of the longest magnitude.
#if JPEG_32BIT_REGISTERS
typedef uint32_t JpegBitWord;
#else
typedef uint64_t JpegBitWord;
#endif
constexpr int kJpegWordBits = static_cast<int>(sizeof(JpegBitWord) * 8);
inline uint32_t JpegByteSwap(uint32_t w) { return __builtin_bswap32(w); }
inline uint64_t JpegByteSwap(uint64_t w) { return __builtin_bswap64(w); }

// Codes of up to this many bits are resolved by one table look-up, AC codes together with their
// magnitude bits where both fit. Ten: more of a quality-90 photo's symbols fit with their
// magnitude than with nine (its 16-megapixel baseline decode took 7% less time); with eleven,
// small pictures were slower, the larger tables' building costing more than the look-ups gain.
constexpr int kHuffLookupBits = 10;

// A combined AC look-up (JpegHuffTable::m_acLookup) without entries.
extern const int32_t kJpegNoAcEntries[1 << kHuffLookupBits];

// One DHT table. Lengths L = 1 .. 16 are stored at index L - 1.
struct JpegHuffTable {
    uint8_t m_bits[16];      // BITS: number of codes of each length
    int32_t m_maxCode[16];   // MAXCODE: largest code of each length, -1 without codes
    int32_t m_minCode[16];   // MINCODE: smallest code of each length, -1 without codes
    uint8_t m_valPtr[16];    // VALPTR: index in m_pValues of each length's first symbol
    BYTE* m_pValues;         // HUFFVAL, as the segment lists them
    BYTE* m_pSizes;          // HUFFSIZE, with a terminating 0
    int32_t* m_pCodes;       // HUFFCODE
    uint32_t m_nValues;      // entries of m_pValues
    // For each kHuffLookupBits-bit prefix: (code length << 8) | symbol, or 0 when no code of up
    // to that many bits matches. Built by running the bit-serial DECODE on the prefix, so it
    // cannot disagree.
    uint16_t m_lookup[1 << kHuffLookupBits];
    // For AC tables: where a code and the magnitude bits that follow it fit in the prefix,
    // (value << 16) | (run << 8) | (code length + magnitude bits); for a code of size 0 (EOB,
    // ZRL, and runs of 1 .. 14 with size 0) that fits, (run << 8) | code length (value 0);
    // else 0. From m_lookup and EXTEND, so it gives what DECODE and RECEIVE give.
    int32_t m_acLookup[1 << kHuffLookupBits];
    // The limits and look-ups above are those of m_bits and m_pValues. A DHT only stores the
    // codes; the first scan that selects the table builds it, so that tables defined again and
    // again before any scan (or by a walk that stops at the first scan) cost no build.
    bool m_bBuilt;
};

// DECODE for the codes longer than the look-up: the length of the code of kHuffLookupBits + 1 ..
// 16 bits at the top of bits (a buffer of either width), with its symbol, or 0 when none matches.
template <typename Word>
inline int JpegLongCode(const JpegHuffTable& table, Word bits, int32_t& symbol) {
    for (int length = kHuffLookupBits + 1; length <= 16; ++length) {
        const int32_t code = static_cast<int32_t>(bits >> (sizeof(Word) * 8 - length));
        if (code <= table.m_maxCode[length - 1]) {
            symbol = table.m_pValues[table.m_valPtr[length - 1] + code - table.m_minCode[length - 1]];
            return length;
        }
    }
    return 0;
}

// The bit state of a scan, copied into a local while a block or a scan is decoded and written
// back afterwards, so that the hot loops keep it in registers.
//
// m_bitBuffer holds m_nBitsLeft (at most kJpegWordBits - 1: Fill shifts by the count) unread
// bits, the next one in its top bit; below them lie zeros or
// the first bits of the bytes that follow (never of a marker or a stuffed pair), which the next
// fill or fetch ORs in again at the same place. No decoded value depends on them: a look-up
// that reaches them is only taken for a code that lies within the unread bits. Reading
// ahead (Fill) only ever takes plain data bytes and stuffed FF 00 pairs; it stops before a
// marker and at the end. Every failure therefore happens at the very byte where a reader that
// fetches one byte at a time would meet it, with the same state afterwards, and the bytes read
// ahead lie between that reader's position and the next marker, where a marker search from
// either position finds the same marker. With m_bSerial set nothing is read ahead and codes
// are decoded bit by bit: the reference the fast path is tested against. The entries used for
// every symbol are always inlined: a call would leave the local copy in memory.
struct JpegBitReader {
    enum Fetch { kByte, kMarker, kEnd };

    const BYTE* m_pCur;
    const BYTE* m_pEnd;
    JpegBitWord m_bitBuffer;
    int m_nBitsLeft;
    const BYTE* m_pMarkerHit;  // the first marker this reader ran into, or null
    bool m_bSerial;

    // Fetches one byte into the buffer (m_nBitsLeft <= kJpegWordBits - 8). At a marker (FF
    // followed by anything but 00) both bytes are consumed and the buffer becomes eight 1-bits.
    Fetch FetchByte() {
        if (m_pCur >= m_pEnd) return kEnd;
        const BYTE b = *m_pCur++;
        if (b == 0xFF) {
            if (m_pCur >= m_pEnd) return kEnd;
            if (*m_pCur++ != 0) {
                if (!m_pMarkerHit) m_pMarkerHit = m_pCur - 2;
                m_bitBuffer = JpegBitWord(0xFF) << (kJpegWordBits - 8);
                m_nBitsLeft = 8;
                return kMarker;
            }
        }
        m_bitBuffer |= JpegBitWord(b) << (kJpegWordBits - 8 - m_nBitsLeft);
        m_nBitsLeft += 8;
        return kByte;
    }

    // Reads ahead while the buffer has room and no marker or end is next.
    void Fill() {
        if (m_bSerial) return;
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // A whole word of bytes at once when none of them is FF (so no stuffing and no marker
        // among them): the same bytes the loop below would take one by one.
        constexpr JpegBitWord ones = ~JpegBitWord(0) / 0xFF, highs = ones << 7;
        constexpr int wordBytes = static_cast<int>(sizeof(JpegBitWord));
        // The buffer is topped up to kJpegWordBits - 8 .. kJpegWordBits - 1 bits (one that holds
        // as many keeps its count); the rest of the word goes in below them, the bits of the
        // bytes that follow, which the next fill ORs in again at the same place: no mask, and no
        // branch on the count, so that a loop may fill before every symbol or pair of symbols.
        if (m_pEnd - m_pCur >= wordBytes) {
            JpegBitWord word;
            std::memcpy(&word, m_pCur, sizeof word);
            if ((((~word) - ones) & word & highs) == 0) {
                m_bitBuffer |= JpegByteSwap(word) >> m_nBitsLeft;
                m_pCur += (m_nBitsLeft ^ (kJpegWordBits - 1)) >> 3;
                m_nBitsLeft |= kJpegWordBits - 8;
                return;
            }
        }
#endif
        while (m_nBitsLeft < kJpegWordBits - 8 && m_pCur < m_pEnd) {
            const BYTE b = *m_pCur;
            if (b == 0xFF) {
                if (m_pEnd - m_pCur < 2 || m_pCur[1] != 0) return;
                m_pCur += 2;
            } else {
                ++m_pCur;
            }
            m_bitBuffer |= JpegBitWord(b) << (kJpegWordBits - 8 - m_nBitsLeft);
            m_nBitsLeft += 8;
        }
    }

    void Discard() {
        m_bitBuffer = 0;
        m_nBitsLeft = 0;
    }

    uint32_t Take(int n) {  // 1 <= n <= m_nBitsLeft
        const uint32_t v = static_cast<uint32_t>(m_bitBuffer >> (kJpegWordBits - n));
        m_bitBuffer <<= n;
        m_nBitsLeft -= n;
        return v;
    }

    JPEG_ALWAYS_INLINE bool ReadBit(int32_t& bit) {
        if (m_nBitsLeft == 0) {
            Fill();
            if (m_nBitsLeft == 0 && FetchByte() != kByte) return false;
        }
        bit = static_cast<int32_t>(Take(1));
        return true;
    }

    // RECEIVE: n (0 .. 16) bits, most significant first. A failure consumes what it read.
    JPEG_ALWAYS_INLINE bool ReceiveBits(int n, int32_t& value) {
        if (n == 0) {
            value = 0;
            return true;
        }
        if (m_nBitsLeft < n) {
            Fill();
            while (m_nBitsLeft < n) {
                const Fetch f = FetchByte();
                if (f == kEnd) Discard();
                if (f != kByte) return false;
            }
        }
        value = static_cast<int32_t>(Take(n));
        return true;
    }

    // One refinement bit: 0 or 1, or -1 at a marker (consumed, buffer left empty) or the end.
    JPEG_ALWAYS_INLINE int32_t ReadBitOrMarker() {
        if (m_nBitsLeft == 0) {
            Fill();
            if (m_nBitsLeft == 0) {
                if (FetchByte() != kByte) {
                    Discard();
                    return -1;
                }
            }
        }
        return static_cast<int32_t>(Take(1));
    }

    // The combined look-up DecodeAcEntry takes, asked once for a block: without reading ahead
    // (m_bSerial) one without entries, so that DecodeAcEntry need not ask for every symbol.
    const int32_t* AcLookup(const JpegHuffTable& table) const { return m_bSerial ? kJpegNoAcEntries : table.m_acLookup; }

    // The combined look-up's entry for the bits at the top of the buffer, whatever their count.
    JPEG_ALWAYS_INLINE int32_t AcEntry(const int32_t* acLookup) const {
        return acLookup[m_bitBuffer >> (kJpegWordBits - kHuffLookupBits)];
    }

    // Any AC symbol of the combined look-up (AcLookup): its run and extended value, value 0 for
    // the symbols of size 0 (ZRL with run 15, EOB otherwise). False (nothing consumed) when the
    // code or its magnitude bits are not in the look-up or the buffer.
    JPEG_ALWAYS_INLINE bool DecodeAcEntry(const int32_t* acLookup, int& run, int32_t& value) {
        if (m_nBitsLeft < 16) Fill();
        const int32_t entry = AcEntry(acLookup);
        const int length = entry & 0xFF;
        if (length == 0 || length > m_nBitsLeft) return false;
        Take(length);
        run = (entry >> 8) & 0xFF;
        value = entry >> 16;
        return true;
    }

    // DECODE (T.81 Figure F.16): false for a code longer than 16 bits or a failed read.
    JPEG_ALWAYS_INLINE bool HuffDecode(const JpegHuffTable& table, int32_t& symbol) {
        if (!m_bSerial) {
            if (m_nBitsLeft < 16) Fill();
            const uint32_t entry = table.m_lookup[m_bitBuffer >> (kJpegWordBits - kHuffLookupBits)];
            const int length = static_cast<int>(entry >> 8);
            if (length != 0 && length <= m_nBitsLeft) {
                Take(length);
                symbol = static_cast<int32_t>(entry & 0xFF);
                return true;
            }
            if (m_nBitsLeft >= 16) return DecodeLongCode(table, symbol);
        }
        return DecodeSerial(table, symbol);
    }

    // A code of more than kHuffLookupBits bits with 16 bits in the buffer.
    bool DecodeLongCode(const JpegHuffTable& table, int32_t& symbol) {
        const int length = JpegLongCode(table, m_bitBuffer, symbol);
        Take(length ? length : 16);
        return length != 0;
    }

    JPEG_ALWAYS_INLINE bool DecodeSerial(const JpegHuffTable& table, int32_t& symbol) {
        int32_t code;
        if (!ReadBit(code)) return false;
        int length = 1;
        while (code > table.m_maxCode[length - 1]) {
            if (++length > 16) return false;
            int32_t bit;
            if (!ReadBit(bit)) return false;
            code = code * 2 + bit;
        }
        symbol = table.m_pValues[table.m_valPtr[length - 1] + code - table.m_minCode[length - 1]];
        return true;
    }
};

// EXTEND (T.81 Figure F.12): the s-bit magnitude v as a signed value.
// v < 2^s; for s = 0, v is 0 and so is the result. Without a branch on the sign, which the data
// decides at random.
inline int32_t JpegExtend(uint32_t v, int s) {
    const uint32_t half = (1u << s) >> 1;
    const uint32_t negative = 0u - static_cast<uint32_t>(v < half);
    return static_cast<int32_t>(v + (negative & (1u - (1u << s))));
}

// Builds a table's codes, decoding limits and look-up from m_bits and m_pValues.
bool JpegBuildHuffTable(JpegHuffTable& table);
// Frees a table's lists and leaves it without codes.
void JpegClearHuffTable(JpegHuffTable& table);
// Makes `to` (a table of its own, or cleared) a copy of `from` that decodes alike and owns its
// symbols; false (and `to` cleared) without memory.
bool JpegCopyHuffTable(JpegHuffTable& to, const JpegHuffTable& from);
