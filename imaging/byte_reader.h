// Little-endian reads over a block of bytes with a sticky failure flag: a read past the end yields
// zeros and marks the reader failed, so a caller reads a whole header and checks once.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/types.h"

class ByteReader {
public:
    ByteReader(const BYTE* data, size_t size) : m_pData(data), m_nSize(size) {}

    uint8_t U8() { return Has(1) ? m_pData[m_nPos++] : Fail(); }
    uint16_t U16() {
        if (!Has(2)) return Fail();
        uint16_t v = static_cast<uint16_t>(m_pData[m_nPos] | m_pData[m_nPos + 1] << 8);
        m_nPos += 2;
        return v;
    }
    uint32_t U32() {
        if (!Has(4)) return Fail();
        uint32_t v = static_cast<uint32_t>(m_pData[m_nPos]) | static_cast<uint32_t>(m_pData[m_nPos + 1]) << 8 |
                     static_cast<uint32_t>(m_pData[m_nPos + 2]) << 16 |
                     static_cast<uint32_t>(m_pData[m_nPos + 3]) << 24;
        m_nPos += 4;
        return v;
    }
    int32_t S32() { return static_cast<int32_t>(U32()); }
    void Skip(size_t n) {
        if (Has(n)) m_nPos += n;
        else Fail();
    }

    bool Failed() const { return m_bFailed; }
    size_t Position() const { return m_nPos; }

private:
    bool Has(size_t n) const { return !m_bFailed && n <= m_nSize - m_nPos; }
    uint8_t Fail() {
        m_bFailed = true;
        m_nPos = m_nSize;
        return 0;
    }

    const BYTE* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
    bool m_bFailed = false;
};
