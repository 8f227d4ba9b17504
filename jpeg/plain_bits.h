// A bit reader over entropy-coded data with the stuffed zero bytes taken out and no marker in
// it, which can start at any bit: what lets several threads decode pieces of one scan. It
// decodes codes as JpegBitReader's fast path does, with the same tables; reading never fails,
// and past the data it reads zeros, so its user compares Position() with the data's end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "jpeg/bits.h"

// Bytes a JpegPlainBits may read beyond its data: they must be there and be zero.
constexpr size_t kJpegPlainPadding = 16;

struct JpegPlainBits {
    const BYTE* m_pData;  // m_nBytes bytes, then kJpegPlainPadding zeros (which loads may reach)
    size_t m_nBytes;
    size_t m_nNext;       // the next byte to load
    uint64_t m_bitBuffer; // m_nBitsLeft unread bits from bit 63 down; below them, the bits that follow
    int m_nBitsLeft;

    void Start(const BYTE* data, size_t bytes, uint64_t bit) {
        m_pData = data;
        m_nBytes = bytes;
        m_nNext = static_cast<size_t>(bit >> 3);
        m_bitBuffer = 0;
        m_nBitsLeft = 0;
        if (m_nNext > m_nBytes) m_nNext = m_nBytes;  // beyond the end: zeros, and Position() says so
        Fill();
        Take(static_cast<int>(bit & 7));
    }

    // The next unread bit, counted from the data's first.
    uint64_t Position() const { return uint64_t(m_nNext) * 8 - static_cast<uint64_t>(m_nBitsLeft); }

    // Tops the buffer up to at least 56 bits. The word's bits beyond the whole bytes taken are
    // those of the next bytes, which the next fill ORs in again at the same place.
    void Fill() {
        if (m_nBitsLeft > 56) return;
        if (m_nNext > m_nBytes + 8) {  // 64 bits past the end: zeros, and the position stays past it
            m_nBitsLeft = 64;
            return;
        }
        uint64_t word;
        std::memcpy(&word, m_pData + m_nNext, sizeof word);
        word = __builtin_bswap64(word);
        m_bitBuffer |= word >> m_nBitsLeft;
        const int bytes = (63 - m_nBitsLeft) >> 3;
        m_nNext += static_cast<size_t>(bytes);
        m_nBitsLeft += 8 * bytes;
    }

    uint32_t Take(int n) {  // 0 <= n <= m_nBitsLeft
        if (n == 0) return 0;
        const uint32_t v = static_cast<uint32_t>(m_bitBuffer >> (64 - n));
        m_bitBuffer <<= n;
        m_nBitsLeft -= n;
        return v;
    }

    // The calls JpegDecodeBlockBits makes, giving what JpegBitReader gives on the same bits.
    bool ReceiveBits(int n, int32_t& value) {
        if (m_nBitsLeft < n) Fill();
        value = static_cast<int32_t>(Take(n));
        return true;
    }

    const int32_t* AcLookup(const JpegHuffTable& table) const { return table.m_acLookup; }

    int32_t AcEntry(const int32_t* acLookup) const { return acLookup[m_bitBuffer >> (64 - kHuffLookupBits)]; }

    bool DecodeAcEntry(const int32_t* acLookup, int& run, int32_t& value) {
        if (m_nBitsLeft < 16) Fill();
        const int32_t entry = AcEntry(acLookup);
        const int length = entry & 0xFF;
        if (length == 0) return false;
        Take(length);
        run = (entry >> 8) & 0xFF;
        value = entry >> 16;
        return true;
    }

    bool HuffDecode(const JpegHuffTable& table, int32_t& symbol) {
        if (m_nBitsLeft < 16) Fill();
        const uint32_t entry = table.m_lookup[m_bitBuffer >> (64 - kHuffLookupBits)];
        const int length = static_cast<int>(entry >> 8);
        if (length != 0) {
            Take(length);
            symbol = static_cast<int32_t>(entry & 0xFF);
            return true;
        }
        const int longer = JpegLongCode(table, m_bitBuffer, symbol);
        Take(longer);
        return longer != 0;  // none of up to 16 bits: damaged data, or a piece started at a wrong bit
    }
};
