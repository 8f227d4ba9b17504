// Crafts BMP files for tests: any header size and field values, colour tables of 3- or 4-byte
// entries, bitfield masks, and pixel data placed at bfOffBits.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/types.h"

struct BmpSpec {
    uint32_t headerSize = 40;  // 12 writes a core header; other sizes pad the 40-byte one with zeros
                               // (108 and 124, the v4 and v5 headers, with the masks inside)
    int32_t width = 1;
    int32_t height = 1;
    uint16_t planes = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
    std::vector<uint32_t> colours;  // 0xRRGGBB, written as the colour table
    std::vector<uint32_t> masks;    // inside a v4/v5 header, else between header and colour table
    std::vector<BYTE> pixels;       // at bfOffBits, right after the table
};

std::vector<BYTE> MakeBmp(const BmpSpec& spec);

// A 24-bit picture whose pixel (x, y) has the colour 0xRRGGBB that colour(x, y) gives.
BmpSpec TrueColourSpec(uint32_t width, uint32_t height, uint32_t (*colour)(uint32_t x, uint32_t y));

// Rows of `stride` bytes, pixel (x, y) = f(x, y) for the bytes of one pixel; bottom row first.
std::vector<BYTE> Rows24(uint32_t width, uint32_t height, uint32_t (*colour)(uint32_t x, uint32_t y));
std::vector<BYTE> Rows8(uint32_t width, uint32_t height, BYTE (*index)(uint32_t x, uint32_t y));

// The same uncompressed BMP file (any header but the core one) stored top row first: the height
// negated and the rows in the other order.
std::vector<BYTE> TopDownCopy(const std::vector<BYTE>& file);

// Reads the little-endian 16- or 32-bit value at offset.
uint32_t Le16(const std::vector<BYTE>& b, size_t offset);
uint32_t Le32(const std::vector<BYTE>& b, size_t offset);
