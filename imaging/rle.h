// Expansion of run-length encoded bitmaps (BI_RLE8, BI_RLE4) into bottom-up rows.
#pragma once
#include <cstdint>

#include "framework/types.h"

// Expands type 1 (BI_RLE8) or 2 (BI_RLE4) data of srcLength bytes into dst, dstLength bytes of
// rows stride bytes apart (stride > 0), starting at the first stored row and moving forward only.
// dst must start out zeroed: skipped pixels keep index 0. Escapes: end of line goes to the start of
// the next row (a half-filled RLE4 byte keeps its high nibble), end of bitmap stops, a delta
// (dx, dy) moves dx pixels right and dy rows on. Stops when dst is full or the data ends, with or
// without an end of bitmap; never reads or writes outside either block.
// Returns 1 for the two types (however the data ends), 0 for any other type, writing nothing.
int ExpandRle(int type, const BYTE* src, uint32_t srcLength, BYTE* dst, uint32_t dstLength, uint32_t stride);
