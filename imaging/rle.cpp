#include "imaging/rle.h"

#include <cstring>

namespace {

// The output position: a byte offset and, for 4-bit pixels, which nibble comes next. Positions
// are 64-bit so that a delta far beyond the output cannot wrap around on 32-bit builds.
class RleOutput {
public:
    RleOutput(BYTE* dst, uint32_t length, uint32_t stride) : m_pDst(dst), m_nLength(length), m_nStride(stride) {}

    bool Full() const { return m_nPos >= m_nLength; }

    // count bytes of v; those beyond the end are dropped.
    void Fill8(BYTE v, uint32_t count) {
        const uint64_t n = Room(count);
        if (n == 0) return;  // the position may lie beyond the end
        std::memset(m_pDst + m_nPos, v, static_cast<size_t>(n));
        m_nPos += n;
    }
    // The same for count bytes copied from src.
    void Copy8(const BYTE* src, uint32_t count) {
        const uint64_t n = Room(count);
        if (n == 0) return;
        std::memcpy(m_pDst + m_nPos, src, static_cast<size_t>(n));
        m_nPos += n;
    }
    void Put4(BYTE p) {
        if (Full()) return;
        if (!m_bLow) {
            m_pDst[m_nPos] = static_cast<BYTE>(p << 4);
            m_bLow = true;
        } else {
            m_pDst[m_nPos] = static_cast<BYTE>((m_pDst[m_nPos] & 0xF0) | p);
            ++m_nPos;
            m_bLow = false;
        }
    }

    // To the start of the row after the one this line is on; a line that ran past its row's end
    // goes on from the next row boundary instead, never backwards.
    void EndOfLine() {
        uint64_t used = m_nPos + (m_bLow ? 1 : 0);
        uint64_t next = (m_nLine + 1) * m_nStride;
        if (used > next) next = (used + m_nStride - 1) / m_nStride * m_nStride;
        m_nPos = next;
        m_bLow = false;
        m_nLine = next / m_nStride;
    }

    void Delta(BYTE dx, BYTE dy, bool nibbles) {
        if (nibbles) {
            uint64_t nibble = m_nPos * 2 + (m_bLow ? 1 : 0) + dx;
            m_nPos = nibble / 2;
            m_bLow = (nibble & 1) != 0;
        } else {
            m_nPos += dx;
        }
        m_nPos += static_cast<uint64_t>(dy) * m_nStride;
        m_nLine += dy;
    }

private:
    uint64_t Room(uint32_t count) const {
        const uint64_t left = Full() ? 0 : m_nLength - m_nPos;
        return count < left ? count : left;
    }

    BYTE* m_pDst;
    uint64_t m_nLength;
    uint64_t m_nStride;
    uint64_t m_nPos = 0;
    uint64_t m_nLine = 0;
    bool m_bLow = false;
};

class RleInput {
public:
    RleInput(const BYTE* src, uint32_t length) : m_p(src), m_pEnd(src + length) {}
    bool Has(uint32_t n) const { return static_cast<uint64_t>(m_pEnd - m_p) >= n; }
    BYTE Next() { return *m_p++; }  // precondition: Has(1)
    const BYTE* Take(uint32_t n) {   // precondition: Has(n)
        const BYTE* p = m_p;
        m_p += n;
        return p;
    }
    uint32_t Left() const { return static_cast<uint32_t>(m_pEnd - m_p); }
    void Skip(uint32_t n) { m_p += n <= Left() ? n : Left(); }

private:
    const BYTE* m_p;
    const BYTE* m_pEnd;
};

// One absolute run of `pixels` pixels; false when the data ended inside it.
bool AbsoluteRun(RleInput& in, RleOutput& out, uint32_t pixels, bool nibbles) {
    const uint32_t bytes = nibbles ? (pixels + 1) / 2 : pixels;
    const bool complete = in.Has(bytes);
    const uint32_t available = complete ? bytes : in.Left();
    if (!nibbles) {
        out.Copy8(in.Take(available), available);
    } else {
        for (uint32_t i = 0; i < available; ++i) {
            const BYTE v = in.Next();
            out.Put4(v >> 4);
            if (2 * i + 1 < pixels) out.Put4(v & 0x0F);
        }
    }
    if (bytes & 1) in.Skip(1);  // runs are padded to 16 bits
    return complete;
}

}  // namespace

int ExpandRle(int type, const BYTE* src, uint32_t srcLength, BYTE* dst, uint32_t dstLength, uint32_t stride) {
    if ((type != 1 && type != 2) || stride == 0) return 0;
    const bool nibbles = type == 2;
    RleInput in(src, srcLength);
    RleOutput out(dst, dstLength, stride);
    while (!out.Full() && in.Has(2)) {
        const BYTE count = in.Next();
        const BYTE value = in.Next();
        if (count != 0 && !nibbles) {
            out.Fill8(value, count);
        } else if (count != 0) {
            for (uint32_t i = 0; i < count && !out.Full(); ++i) out.Put4((i & 1) ? value & 0x0F : value >> 4);
        } else if (value == 0) {
            out.EndOfLine();
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (!in.Has(2)) break;
            const BYTE dx = in.Next();
            const BYTE dy = in.Next();
            out.Delta(dx, dy, nibbles);
        } else if (!AbsoluteRun(in, out, value, nibbles)) {
            break;
        }
    }
    return 1;
}
