// Pictures larger than the screen, scaled down by area averaging: each pixel of the result is the
// mean of the part of the picture it covers, source pixels on its edges counted by the share they
// cover. Every source pixel counts; none is dropped or counted twice.
#pragma once
#include <cstdint>

#include "framework/types.h"
#include "imaging/dib.h"

// The size of a width x height picture scaled down, proportions kept, to the largest size inside
// maxWidth x maxHeight (each at least 1): the limiting side takes its maximum, the other its share
// rounded down, never below 1 pixel. A picture already inside keeps its size.
void ScaledSize(uint32_t width, uint32_t height, uint32_t maxWidth, uint32_t maxHeight, uint32_t* outWidth,
                uint32_t* outHeight);

// One row of a display bitmap (uncompressed, bmi's bit count and masks; 1, 4 and 8 bits through
// its colour table) as width pixels of blue, green, red. Fields of bitfield masks narrower than
// 8 bits are widened by repeating their bits (5 bits abcde give abcdeabc).
void DibRowToBgr(const DibInfo& bmi, const BYTE* row, uint32_t width, BYTE* bgr);

// Scales the picture in the top-left width x height pixels of a bottom-up display bitmap (rows
// rows of stride bytes; the picture's top row is the bitmap's last) down to outWidth x outHeight
// (each from 1 up to the picture's own) into a bottom-up 24-bit bitmap of outStride bytes a row,
// whose padding bytes are left as they are. Each result is its area's mean rounded to the
// nearest. A large picture is scaled in bands of result rows on up to maxThreads threads of the
// process's pool (0: all of them); the result is the same on any number of threads. False, with
// nothing written, when the sizes do not fit these rules or working memory cannot be had.
bool ScaleDownDib(const DibInfo& bmi, const BYTE* bits, uint32_t stride, uint32_t rows, uint32_t width,
                  uint32_t height, BYTE* out, uint32_t outStride, uint32_t outWidth, uint32_t outHeight,
                  unsigned maxThreads = 0);
