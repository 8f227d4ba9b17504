/*
 * Finds the EXIF data by walking the JPEG's segments up to the scan, then reads the TIFF tables
 * inside it for an orientation or a date. Both public readers share FindExifTiff and go through
 * TiffReader, which knows the byte order and checks each read against the block's length. Offsets
 * in the tables count from the start of the TIFF header, not of the file. Damaged data gives the
 * default, 1 or an empty text, though a date found before the damage can still be returned.
 */
#include "packing/exif.h"

#include <cstring>

namespace {

class TiffReader {
public:
    TiffReader(const BYTE* p, uint32_t n, bool bigEndian) : m_p(p), m_n(n), m_big(bigEndian) {}
    bool U16(uint32_t at, uint32_t& v) const {
        // at is compared first so that m_n - at cannot wrap round.
        if (at > m_n || m_n - at < 2) return false;
        v = m_big ? (m_p[at] << 8 | m_p[at + 1]) : (m_p[at] | m_p[at + 1] << 8);
        return true;
    }
    bool U32(uint32_t at, uint32_t& v) const {
        uint32_t a, b;
        // at + 2 cannot overflow: it is worked out only once U16(at) has succeeded, so it is at
        // most m_n.
        if (!U16(at, a) || !U16(at + 2, b)) return false;
        v = m_big ? (a << 16 | b) : (b << 16 | a);
        return true;
    }

    bool U8(uint32_t at, uint32_t& v) const {
        if (at >= m_n) return false;
        v = m_p[at];
        return true;
    }

private:
    const BYTE* m_p;
    uint32_t m_n;
    bool m_big;
};

// The TIFF structure of a JPEG's APP1 "Exif" segment: its start and length, or false.
bool FindExifTiff(const BYTE* data, uint32_t length, const BYTE*& tiff, uint32_t& n) {
    if (length < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    uint32_t at = 2;
    while (at + 4 <= length) {
        if (data[at] != 0xFF) return false;
        const BYTE marker = data[at + 1];
        if (marker == 0xFF) { ++at; continue; }  // fill byte
        if (marker == 0xDA || marker == 0xD9) return false;  // the scan begins: no tables after it matter
        const uint32_t size = data[at + 2] << 8 | data[at + 3];
        // size counts its own two bytes but not the marker's, so below 2 is impossible and the
        // segment ends at at + 2 + size. With at = 2 and size = 16 the next marker is at 20.
        if (size < 2 || size > length - at - 2) return false;
        const BYTE* payload = data + at + 4;
        const uint32_t payloadSize = size - 2;
        if (marker == 0xE1 && payloadSize >= 6 && std::memcmp(payload, "Exif\0\0", 6) == 0) {
            tiff = payload + 6;
            n = payloadSize - 6;
            return true;
        }
        at += 2 + size;
    }
    return false;
}

// The ASCII value of tag in the IFD at ifd ("YYYY:MM:DD HH:MM:SS", 20 bytes with its NUL), or
// empty; pointer receives the LONG value of pointerTag when the IFD has one.
std::string DateInIfd(const TiffReader& r, uint32_t ifd, uint32_t tag, uint32_t pointerTag, uint32_t* pointer) {
    uint32_t count = 0;
    std::string found;
    if (!r.U16(ifd, count)) return found;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = ifd + 2 + 12 * i;
        uint32_t t = 0, type = 0, n = 0, value = 0;
        // Entries are 12 bytes: tag, type, count and value. A table cut short ends the search but
        // keeps a date already found.
        if (!r.U16(entry, t) || !r.U16(entry + 2, type) || !r.U32(entry + 4, n) || !r.U32(entry + 8, value)) break;
        if (t == pointerTag && pointer && type == 4) *pointer = value;
        // 20 bytes do not fit the entry's four-byte value field, so value is the offset of the
        // text.
        if (t != tag || type != 2 || n != 20) continue;
        std::string text;
        for (uint32_t k = 0; k < 19; ++k) {
            uint32_t c = 0;
            // The first test keeps value + k from wrapping round to a small offset that would pass
            // U8's check.
            if (value > UINT32_MAX - 19 || !r.U8(value + k, c)) return std::string();
            text += static_cast<char>(c);
        }
        found = text;
    }
    return found;
}

// The orientation in a TIFF structure (the APP1 payload after "Exif\0\0"), or 1.
int OrientationInTiff(const BYTE* p, uint32_t n) {
    // The header takes 8 bytes: byte order, the number 42 and the offset of the first IFD. This
    // also covers the direct reads of p[0] and p[1].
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
    const BYTE* tiff = nullptr;
    uint32_t n = 0;
    return FindExifTiff(data, length, tiff, n) ? OrientationInTiff(tiff, n) : 1;
}

int TurnedOrientation(int orientation, int quarterTurns) {
    // A quarter turn clockwise after standing upright: 1 -> 6 -> 3 -> 8 -> 1, and for the mirrored
    // ones 2 -> 7 -> 4 -> 5 -> 2.
    static const int kClockwise[9] = {1, 6, 7, 8, 5, 2, 3, 4, 1};
    if (orientation < 1 || orientation > 8) orientation = 1;
    // The remainder is made positive, so turns to the left work too: -1 becomes 3 clockwise turns,
    // and 6 goes 3, 8, 1.
    for (int i = 0; i < ((quarterTurns % 4) + 4) % 4; ++i) orientation = kClockwise[orientation];
    return orientation;
}

std::string ReadExifDateTaken(const BYTE* data, uint32_t length) {
    const BYTE* tiff = nullptr;
    uint32_t n = 0;
    if (!FindExifTiff(data, length, tiff, n) || n < 8) return std::string();
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big && !(tiff[0] == 'I' && tiff[1] == 'I')) return std::string();
    TiffReader r(tiff, n, big);
    uint32_t magic = 0, ifd = 0, exifIfd = 0;
    if (!r.U16(2, magic) || magic != 42 || !r.U32(4, ifd)) return std::string();
    // One pass over IFD0 gets both the fallback date and the offset of the Exif IFD; exifIfd stays
    // 0 when there is no such entry, and the second search is skipped.
    const std::string changed = DateInIfd(r, ifd, 0x0132, 0x8769, &exifIfd);
    const std::string taken = exifIfd ? DateInIfd(r, exifIfd, 0x9003, 0, nullptr) : std::string();
    return taken.empty() ? changed : taken;
}
