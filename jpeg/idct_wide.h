// The inverse DCT for quantisation tables of 16-bit values above 255 (SOF1 and low-quality files:
// libjpeg below quality 25). A coefficient times such a quantiser, with the prescale, can pass 32
// bits, and so can the transform's products: these builds compute in 64 bits and give the integers
// of the 32-bit transform wherever that one does not overflow. Files whose tables stay within 8
// bits never come here, so their pixels are those of the 32-bit transform.
#pragma once
#include <cstdint>

// Whether a table (prescaled, as DQT stores it) holds a quantiser above 255.
bool JpegIsWideQuant(const int32_t* quant);

// A coefficient times a prescaled quantiser, held to 32 bits (what a plane of dequantised
// coefficients keeps).
int32_t JpegDequantiseWide(int32_t coef, int32_t quant);

// As JpegInverseDct and JpegInverseDctZigzag (jpeg/idct.h) over all eight columns, in 64 bits.
// Each sample is held to +-kJpegWideSampleLimit, within which the colour stages' products cannot
// overflow; a sample that far out gives 0 or 255 wherever it goes.
void JpegInverseDctWide(const int32_t* coef, const int32_t* quant, int32_t levelShift, int32_t* out);
void JpegInverseDctZigzagWide(const int32_t* zigzag, const int32_t* quant, int32_t levelShift, int32_t* out);

// The largest sample magnitude (x 1024) the colour stages take: Cb x 1815 stays within 32 bits.
constexpr int32_t kJpegWideSampleLimit = INT32_MAX / 1815;
