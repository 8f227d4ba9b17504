// The wallpaper file of a decoded picture: the display bitmap cut to the picture's own size,
// as a BMP file (file header, the display's info header with the cut size, its colour table for
// palette depths, then the rows bottom row first).
#pragma once
#include <cstddef>
#include <cstdint>

#include "export/byte_sink.h"
#include "framework/types.h"

constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kColourTableSize = 256 * 4;

struct DisplayBitmapView {
    // The display's BITMAPINFOHEADER followed by its 256 RGBQUAD entries, as laid out in memory.
    const BYTE* info = nullptr;
    size_t infoSize = 0;
    // The display bitmap's pixels, bottom row first, and its own geometry.
    const BYTE* bits = nullptr;
    size_t bitsSize = 0;
    uint32_t height = 0;
    uint32_t stride = 0;  // bytes from one row to the next
};

// Row length of a BMP of the given width and depth, rounded up to whole 32-bit words;
// 0 when it does not fit 32 bits.
uint32_t BmpStride(uint32_t width, uint32_t bitCount);

// Writes the file for a picture of width x height pixels shown in display's top-left corner.
// False, without a byte written, when the display cannot hold such a picture (or its header or
// bits are cut short); false when the sink refuses bytes.
bool WriteDisplayBmp(const DisplayBitmapView& display, uint32_t width, uint32_t height, ByteSink& sink);
