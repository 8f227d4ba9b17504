// The integer Arai-Agui-Nakajima inverse DCT with 10 fractional bits: the plain builds (the
// reference) and the AVX2 builds, which give the same integers. jpeg/kernels.h picks one.
#pragma once
#include <cstdint>

#include "jpeg/simd.h"

// Dequantises (coef x quant, natural order; quant already carries the prescale) and transforms
// one block: samples x 1024, plus levelShift, into out. Columns from `columns` on are known to
// be zero (the plain build skips them, the AVX2 build transforms all eight). out may be coef.
void JpegInverseDct(const int32_t* coef, const int32_t* quant, int columns, int32_t levelShift, int32_t* out);
// The same for a block whose coefficients all lie in its first kSparseSide rows and columns
// (a baseline block that ended before zig-zag index kSparseEnd): the AVX2 build transforms only
// what can be nonzero, with the same integers.
constexpr int kSparseSide = 4;
constexpr int kSparseEnd = 10;
void JpegInverseDctSparse(const int32_t* coef, const int32_t* quant, int32_t levelShift, int32_t* out);
// The same for a block held in zig-zag order (a progressive frame's planes): all eight columns.
// out may be zigzag itself.
void JpegInverseDctZigzag(const int32_t* zigzag, const int32_t* quant, int32_t levelShift, int32_t* out);
// The same for a block of a 16-bit plane, read where it lies; Sparse for one that ends before
// zig-zag index kSparseEnd (the AVX2 build transforms four rows and columns, as above).
void JpegInverseDctZigzag16(const int16_t* zigzag, const int32_t* quant, int32_t levelShift, int32_t* out);
void JpegInverseDctZigzagSparse16(const int16_t* zigzag, const int32_t* quant, int32_t levelShift, int32_t* out);

#if JPEG_HAVE_AVX2_PATH
void JpegInverseDctAvx2(const int32_t* coef, const int32_t* quant, int columns, int32_t levelShift, int32_t* out);
void JpegInverseDctZigzagAvx2(const int32_t* zigzag, const int32_t* quant, int32_t levelShift, int32_t* out);
void JpegInverseDctSparseAvx2(const int32_t* coef, const int32_t* quant, int32_t levelShift, int32_t* out);
void JpegInverseDctZigzag16Avx2(const int16_t* zigzag, const int32_t* quant, int32_t levelShift, int32_t* out);
void JpegInverseDctZigzagSparse16Avx2(const int16_t* zigzag, const int32_t* quant, int32_t levelShift, int32_t* out);
#endif
