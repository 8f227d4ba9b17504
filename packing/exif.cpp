#include "packing/exif.h"

#include <cstring>

namespace {

class TiffReader {
public:
    TiffReader(const BYTE* p, uint32_t n, bool bigEndian) : m_p(p), m_n(n), m_big(bigEndian) {}
    bool U16(uint32_t at, uint32_t& v) const {
        if (at > m_n || m_n - at < 2) return false;
        v = m_big ? (m_p[at] << 8 | m_p[at + 1]) : (m_p[at] | m_p[at + 1] << 8);
        return true;
    }
    bool U32(uint32_t at, uint32_t& v) const {
        uint32_t a, b;
        if (!U16(at, a) || !U16(at + 2, b)) return false;
        v = m_big ? (a << 16 | b) : (b << 16 | a);
        return true;
    }

private:
    const BYTE* m_p;
    uint32_t m_n;
    bool m_big;
};

// The orientation in a TIFF structure (the APP1 payload after "Exif\0\0"), or 1.
int OrientationInTiff(const BYTE* p, uint32_t n) {
    if (n < 8) return 1;
    const bool big = p[0] == 'M' && p[1] == 'M';
    if (!big && !(p[0] == 'I' && p[1] == 'I')) return 1;
    TiffReader r(p, n, big);
    uint32_t magic = 0, ifd = 0, count = 0;
    if (!r.U16(2, magic) || magic != 42 || !r.U32(4, ifd) || !r.U16(ifd, count)) return 1;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = ifd + 2 + 12 * i;
        uint32_t tag = 0, type = 0, value = 0;
        if (!r.U16(entry, tag) || !r.U16(entry + 2, type)) return 1;
        if (tag != 0x0112) continue;
        if (type != 3 || !r.U16(entry + 8, value)) return 1;  // a SHORT, kept in the entry itself
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

}  // namespace

int ReadExifOrientation(const BYTE* data, uint32_t length) {
    if (length < 4 || data[0] != 0xFF || data[1] != 0xD8) return 1;
    uint32_t at = 2;
    while (at + 4 <= length) {
        if (data[at] != 0xFF) return 1;
        const BYTE marker = data[at + 1];
        if (marker == 0xFF) { ++at; continue; }  // fill byte
        if (marker == 0xDA || marker == 0xD9) return 1;  // the scan begins: no tables after it matter
        const uint32_t size = data[at + 2] << 8 | data[at + 3];
        if (size < 2 || size > length - at - 2) return 1;
        const BYTE* payload = data + at + 4;
        const uint32_t n = size - 2;
        if (marker == 0xE1 && n >= 6 && std::memcmp(payload, "Exif\0\0", 6) == 0)
            return OrientationInTiff(payload + 6, n - 6);
        at += 2 + size;
    }
    return 1;
}
