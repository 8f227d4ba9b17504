/*
 * Holds the size arithmetic and header conversions shared by the code that reads, makes and writes
 * bitmaps. DibCanBeMade filters a header by format and leaves the sizes to DibSize, so both apply
 * the same limit. PutDibHeader and GetDibHeader mirror each other, and the mask functions treat a
 * colour entry as a 32-bit little-endian value.
 */
#include "imaging/dib.h"

#include "imaging/byte_reader.h"
#include "imaging/le_bytes.h"

bool DibSize(uint32_t width, uint32_t height, uint32_t bitCount, uint32_t* stride, uint32_t* bytes) {
    if (width == 0 || height == 0 || bitCount == 0) return false;
    // Rounds the row's bits up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31)
    // / 32 = 4 units, 16 bytes.
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
    const uint64_t total = rowBytes * height;  // both factors below 2^37: no overflow
    // The cap also lets both results fit 32 bits; on failure the outputs stay untouched.
    if (total > kMaxDibBytes) return false;
    *stride = static_cast<uint32_t>(rowBytes);
    *bytes = static_cast<uint32_t>(total);
    return true;
}

uint32_t DibTableEntries(uint32_t bitCount) {
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

bool DibCanBeMade(const DibHeader& header, uint32_t* stride, uint32_t* bytes) {
    // A negative height is refused here, so a top-down picture must have its height turned
    // positive first, as BmpPrepare does.
    if (header.biWidth <= 0 || header.biHeight <= 0 || header.biPlanes != 1) return false;
    switch (header.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
        if (header.biCompression != kBiRgb) return false;
        break;
    case 16:
    case 32:
        if (header.biCompression != kBiRgb && header.biCompression != kBiBitfields) return false;
        break;
    default:
        return false;
    }
    return DibSize(static_cast<uint32_t>(header.biWidth), static_cast<uint32_t>(header.biHeight),
                   header.biBitCount, stride, bytes);
}

uint32_t DibMask(const DibInfo& info, int index) {
    const DibColor& c = info.bmiColors[index];
    return static_cast<uint32_t>(c.rgbBlue) | static_cast<uint32_t>(c.rgbGreen) << 8 |
           static_cast<uint32_t>(c.rgbRed) << 16 | static_cast<uint32_t>(c.rgbReserved) << 24;
}

void SetDibMask(DibInfo* info, int index, uint32_t mask) {
    // The lowest byte goes into rgbBlue, the entry's first byte: mask 0x07E0 is stored as E0 07 00
    // 00.
    DibColor& c = info->bmiColors[index];
    c.rgbBlue = static_cast<uint8_t>(mask);
    c.rgbGreen = static_cast<uint8_t>(mask >> 8);
    c.rgbRed = static_cast<uint8_t>(mask >> 16);
    c.rgbReserved = static_cast<uint8_t>(mask >> 24);
}

void PutDibHeader(const DibHeader& h, BYTE out[40]) {
    PutU32(out, h.biSize);
    PutU32(out + 4, static_cast<uint32_t>(h.biWidth));
    PutU32(out + 8, static_cast<uint32_t>(h.biHeight));
    PutU16(out + 12, h.biPlanes);
    PutU16(out + 14, h.biBitCount);
    PutU32(out + 16, h.biCompression);
    PutU32(out + 20, h.biSizeImage);
    PutU32(out + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
    PutU32(out + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
    PutU32(out + 32, h.biClrUsed);
    PutU32(out + 36, h.biClrImportant);
}

DibHeader GetDibHeader(const BYTE in[40]) {
    // Reads must follow the field order, since each advances the reader; together they take
    // exactly 40 bytes, so none can fail.
    ByteReader r(in, 40);
    DibHeader h;
    h.biSize = r.U32();
    h.biWidth = r.S32();
    h.biHeight = r.S32();
    h.biPlanes = r.U16();
    h.biBitCount = r.U16();
    h.biCompression = r.U32();
    h.biSizeImage = r.U32();
    h.biXPelsPerMeter = r.S32();
    h.biYPelsPerMeter = r.S32();
    h.biClrUsed = r.U32();
    h.biClrImportant = r.U32();
    return h;
}
