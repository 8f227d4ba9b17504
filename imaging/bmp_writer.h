// The display bitmap, cut to the picture's size, as a BMP file: the wallpaper file's layout
// (14-byte file header, 40-byte info header, colour table, bottom-up rows), also what
// album-render writes.
#pragma once
#include <cstdint>

#include "framework/byte_sink.h"
#include "framework/types.h"
#include "imaging/dib.h"

// Writes width x height pixels of the display bitmap described by bmi (m_bmi), whose memory holds
// `rows` rows of `stride` bytes (bmHeight, bmWidthBytes), bottom row first; the picture is its top
// left part. Bit count, planes, compression and resolution come from bmi; a colour table of 2, 16
// or 256 entries follows the header for 1-, 4- and 8-bit bitmaps (biClrUsed limited to it, 0 when
// there is none), the three masks for BI_BITFIELDS. False when there is no bitmap (bits null), the
// size is empty or does not lie inside the bitmap, or the sink refuses a write.
bool WriteDisplayBmp(const DibInfo& bmi, const BYTE* bits, uint32_t stride, uint32_t rows, uint32_t width,
                     uint32_t height, ByteSink& sink);
