/*
 * Writes a decoded picture as a BMP file by cutting it out of the larger display bitmap. All sizes
 * are checked first, then the headers and colour table go to the sink in one piece, then the rows
 * one at a time straight from the display's memory.
 */
#include "export/wallpaper_layout.h"

#include <vector>

namespace {

constexpr size_t kFileHeaderSize = 14;

uint16_t Get16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const BYTE* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
// Bytes are put out low one first, as BMP requires, whatever the machine's own order.
void Put16(std::vector<BYTE>& out, uint32_t v) {
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
}
void Put32(std::vector<BYTE>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Palette entries a BMP of that depth carries; 0 for true colour.
uint32_t ColourCount(uint32_t bitCount) {
    switch (bitCount) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

}  // namespace

uint32_t BmpStride(uint32_t width, uint32_t bitCount) {
    // Computed in 64 bits so that a huge width cannot wrap. Width 5 at 24 bits: (120 + 31) / 32 =
    // 4 words, so 16 bytes for 15 bytes of pixels.
    uint64_t stride = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
    return stride > UINT32_MAX ? 0 : static_cast<uint32_t>(stride);
}

bool WriteDisplayBmp(const DisplayBitmapView& display, uint32_t width, uint32_t height, ByteSink& sink) {
    if (!display.info || display.infoSize < kInfoHeaderSize + kColourTableSize || !display.bits) return false;
    const BYTE* info = display.info;
    uint32_t bitCount = Get16(info + 14);
    uint32_t stride = BmpStride(width, bitCount);
    uint32_t colours = ColourCount(bitCount);
    uint64_t imageSize = static_cast<uint64_t>(stride) * height;
    // 14 + 40 + 1024 = 1078 for 8 bits, 54 for true colour.
    uint64_t offBits = kFileHeaderSize + kInfoHeaderSize + 4ull * colours;
    // These tests keep every later read inside bits, and the last one keeps the file size within
    // the header's 32-bit field. A stride of 0 is BmpStride's sign of overflow.
    if (width == 0 || height == 0 || stride == 0 || stride > display.stride || height > display.height ||
        static_cast<uint64_t>(display.stride) * display.height > display.bitsSize ||
        offBits + imageSize > UINT32_MAX) {
        return false;
    }

    std::vector<BYTE> header;
    header.reserve(static_cast<size_t>(offBits));
    Put16(header, 0x4D42);  // "BM"
    Put32(header, static_cast<uint32_t>(offBits + imageSize));
    Put32(header, 0);  // both reserved words
    Put32(header, static_cast<uint32_t>(offBits));
    Put32(header, kInfoHeaderSize);
    Put32(header, width);
    Put32(header, height);  // positive: bottom row first
    Put16(header, Get16(info + 12));  // planes
    Put16(header, bitCount);
    Put32(header, Get32(info + 16));  // compression
    Put32(header, static_cast<uint32_t>(imageSize));
    // The remaining four fields, resolution and colour counts, are copied from the display's
    // header unchanged.
    for (size_t offset = 24; offset < kInfoHeaderSize; offset += 4) Put32(header, Get32(info + offset));
    const BYTE* table = info + kInfoHeaderSize;
    for (uint32_t i = 0; i < colours; ++i) {
        const BYTE* quad = table + 4 * i;
        header.insert(header.end(), {quad[0], quad[1], quad[2], 0});  // blue, green, red, reserved
    }
    if (!sink.Write(header.data(), header.size())) return false;

    // The picture fills the display's top rows; bottom-up, those are the last rows in memory.
    const BYTE* row = display.bits + static_cast<size_t>(display.height - height) * display.stride;
    // Steps by the display's stride but writes only the picture's, which drops the columns to its
    // right. A refusal here leaves the header and earlier rows in the sink.
    for (uint32_t y = 0; y < height; ++y, row += display.stride) {
        if (!sink.Write(row, stride)) return false;
    }
    return true;
}
