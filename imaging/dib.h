// Device-independent bitmaps as the display path describes them: the info header and colour table
// the main window keeps and hands to CreateDIBSection, the palette it makes, and the one
// overflow-checked size computation every stride and pixel count goes through.
#pragma once
#include <cstdint>

#include "framework/types.h"

// BITMAPINFOHEADER, field for field (the same layout, so the Win32 side can pass it as one).
struct DibHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(DibHeader) == 40, "BITMAPINFOHEADER is 40 bytes");

// RGBQUAD.
struct DibColor {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};
static_assert(sizeof(DibColor) == 4, "RGBQUAD is 4 bytes");

// The header followed by room for 256 colours: a BITMAPINFO with a full colour table. With
// BI_BITFIELDS the first three entries hold the red, green and blue masks (little-endian), where
// CreateDIBSection looks for them.
struct DibInfo {
    DibHeader bmiHeader;
    DibColor bmiColors[256];
};
static_assert(sizeof(DibInfo) == 40 + 256 * 4, "header and 256 colours");

// PALETTEENTRY.
struct PaletteColor {
    uint8_t peRed;
    uint8_t peGreen;
    uint8_t peBlue;
    uint8_t peFlags;
};
static_assert(sizeof(PaletteColor) == 4, "PALETTEENTRY is 4 bytes");

// The entries of a GDI palette to make (the body of a LOGPALETTE); 0 entries: no palette.
struct DisplayPalette {
    uint32_t nEntries;
    PaletteColor entries[256];
};

enum : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3 };

// No display bitmap may need more pixel memory than this: a 32-bit process could not hold it
// beside the picture's own bytes, so larger ones fail as a bitmap that cannot be made.
constexpr uint32_t kMaxDibBytes = 1u << 30;

// Row stride (a multiple of 4 bytes) and pixel bytes of a bitmap of width x height at bitCount
// bits per pixel. False when width, height or bitCount is 0 or the bytes exceed kMaxDibBytes.
bool DibSize(uint32_t width, uint32_t height, uint32_t bitCount, uint32_t* stride, uint32_t* bytes);

// Entries of a full colour table at bitCount bits per pixel: 2, 16 or 256 for 1, 4 and 8 bits,
// none for deeper pictures.
uint32_t DibTableEntries(uint32_t bitCount);

// Whether a bottom-up DIB section of this header can exist: positive size, one plane, a bit count
// of 1, 4, 8, 16, 24 or 32, BI_RGB (or BI_BITFIELDS at 16 and 32 bits), within kMaxDibBytes.
// Gives its stride and pixel bytes.
bool DibCanBeMade(const DibHeader& header, uint32_t* stride, uint32_t* bytes);

// The bitfield masks in the first three colour entries (0 red, 1 green, 2 blue).
uint32_t DibMask(const DibInfo& info, int index);
void SetDibMask(DibInfo* info, int index, uint32_t mask);

// The 40 bytes of a header as a file stores them (little-endian), and back.
void PutDibHeader(const DibHeader& header, BYTE out[40]);
DibHeader GetDibHeader(const BYTE in[40]);
