// The fixed 256-colour halftone palette and the ordered dither that maps 24-bit pixels onto it,
// for screens with 8 bits per pixel.
#pragma once
#include <array>
#include <cstdint>

#include "framework/types.h"

// 256 colours, red, green, blue: the twenty static colours of a 256-colour Windows screen at
// 0-9 and 246-255, greys and a few single colours, and 204 colours of the 6 x 6 x 6 cube.
extern const BYTE kHalftonePalette[256][3];

// Thresholds 0-50, indexed by x mod 8, then y mod 8.
extern const BYTE kDitherMatrix[8][8];

// Palette index of each cube cell 36*b + 6*g + r (levels 0-5 of 51 each); the four cells the
// palette lacks, (1,5,0), (0,5,1), (1,0,5) and (0,1,5), take the pure colour of their full channel.
extern const std::array<BYTE, 216> kCubeToPalette;

// Converts width x height pixels of 24-bit rows (blue, green, red) into palette indices. Rows are
// in stored order (y = 0 is the first row in memory); each row of src and dst starts one stride
// after the previous one, and the padding bytes of dst are left as they are. A large picture is
// dithered in bands of rows on up to maxThreads threads of the process's pool (0: all of them);
// the result is the same on any number of threads.
void HalftoneDither(const BYTE* src, BYTE* dst, uint32_t width, uint32_t height, uint32_t srcStride,
                    uint32_t dstStride, unsigned maxThreads = 0);
