/*
 * Writes the top-left part of a display bitmap to a sink as a complete BMP. The sizes are checked
 * before the first write; then the 54 header bytes, the colour table or masks, and the rows follow
 * in file order. A write refused midway returns false, but the sink has already been given the
 * earlier pieces.
 */
#include "imaging/bmp_writer.h"

#include <algorithm>

#include "imaging/le_bytes.h"

bool WriteDisplayBmp(const DibInfo& bmi, const BYTE* bits, uint32_t stride, uint32_t rows, uint32_t width,
                     uint32_t height, ByteSink& sink) {
    const DibHeader& source = bmi.bmiHeader;
    uint32_t rowBytes = 0, pixelBytes = 0;
    if (!DibSize(width, height, source.biBitCount, &rowBytes, &pixelBytes)) return false;
    // Keeps rows - height from wrapping below zero and each row read inside its own stride.
    if (bits == nullptr || height > rows || rowBytes > stride) return false;

    const uint32_t k = DibTableEntries(source.biBitCount);
    const uint32_t tableBytes = source.biCompression == kBiBitfields ? 12 : 4 * k;
    const uint32_t offBits = 54 + tableBytes;

    BYTE head[54] = {};
    PutU16(head, 0x4D42);
    // Cannot overflow: DibSize caps pixelBytes at 2^30 and the table adds at most 1024 bytes.
    PutU32(head + 2, offBits + pixelBytes);
    PutU32(head + 10, offBits);
    DibHeader h = source;
    h.biSize = 40;
    h.biWidth = static_cast<int32_t>(width);
    h.biHeight = static_cast<int32_t>(height);
    h.biSizeImage = pixelBytes;
    h.biClrUsed = std::min(h.biClrUsed, k);
    h.biClrImportant = std::min(h.biClrImportant, k);
    PutDibHeader(h, head + 14);
    if (!sink.Write(head, sizeof head)) return false;

    BYTE table[4 * 256];
    if (source.biCompression == kBiBitfields) {
        for (int i = 0; i < 3; ++i) PutU32(table + 4 * i, DibMask(bmi, i));
    } else {
        for (uint32_t i = 0; i < k; ++i) {
            const DibColor& c = bmi.bmiColors[i];
            table[4 * i] = c.rgbBlue;
            table[4 * i + 1] = c.rgbGreen;
            table[4 * i + 2] = c.rgbRed;
            table[4 * i + 3] = 0;
        }
    }
    if (tableBytes != 0 && !sink.Write(table, tableBytes)) return false;

    // Rows below the picture (a JPEG bitmap is made at its MCU-rounded size) are left out.
    const BYTE* row = bits + static_cast<size_t>(rows - height) * stride;
    if (stride == rowBytes) return sink.Write(row, pixelBytes);  // the rows lie end to end: one write
    // A 24-bit cut 5 pixels wide from a 16-pixel bitmap writes 16 bytes a row and steps 48.
    for (uint32_t y = 0; y < height; ++y, row += stride) {
        if (!sink.Write(row, rowBytes)) return false;
    }
    return true;
}
