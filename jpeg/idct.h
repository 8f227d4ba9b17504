// The integer Arai-Agui-Nakajima inverse DCT with 10 fractional bits.
#pragma once
#include <cstdint>

// Dequantises (coef x quant, natural order; quant already carries the prescale) and transforms
// one block: samples x 1024, plus levelShift, into out. Columns from `columns` on are known to
// be zero and are not transformed. out may be coef itself.
void JpegInverseDct(const int32_t* coef, const int32_t* quant, int columns, int32_t levelShift, int32_t* out);
// The same for a block held in zig-zag order (a progressive frame's planes): all eight columns.
// out may be zigzag itself.
void JpegInverseDctZigzag(const int32_t* zigzag, const int32_t* quant, int32_t levelShift, int32_t* out);
