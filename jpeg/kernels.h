// The builds of the hot loops one decode runs, chosen once when it starts: the fast path (the
// Huffman look-ahead and read-ahead, the AVX2 builds where the processor has AVX2) or the
// reference it is tested against (bit-serial Huffman decoding, AC refinement coefficient by
// coefficient, the plain builds). Both give the same result on every file.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/types.h"
#include "jpeg/colour.h"
#include "jpeg/jpeg.h"

struct JpegKernels {
    // Codes bit by bit without reading ahead; AC refinement coefficient by coefficient.
    bool m_bSerialHuffman;
    void (*m_pInverseDct)(const int32_t* coef, const int32_t* quant, int columns, int32_t levelShift, int32_t* out);
    void (*m_pInverseDctSparse)(const int32_t* coef, const int32_t* quant, int32_t levelShift, int32_t* out);
    void (*m_pInverseDctZigzag)(const int32_t* zigzag, const int32_t* quant, int32_t levelShift, int32_t* out);
    void (*m_pInverseDctZigzag16)(const int16_t* zigzag, const int32_t* quant, int32_t levelShift, int32_t* out);
    void (*m_pInverseDctZigzagSparse16)(const int16_t* zigzag, const int32_t* quant, int32_t levelShift, int32_t* out);
    uint64_t (*m_pNonzeroMask)(const int32_t* block);
    uint64_t (*m_pNonzeroMask16)(const int16_t* block);
    void (*m_pStoreChromaBlock)(int index, const int32_t* chroma, const int32_t (*luma)[64],
                                int32_t (*greenPartial)[64], JpegMcuShape shape, BYTE* out, ptrdiff_t stride);
    void (*m_pStoreColourMcu)(const int32_t (*luma)[64], const int32_t* cb, const int32_t* cr, JpegMcuShape shape,
                              BYTE* out, ptrdiff_t stride);
    void (*m_pStoreGrayMcu)(const int32_t (*luma)[64], JpegMcuShape shape, BYTE* out, ptrdiff_t stride);
    // By luminance blocks per MCU: [0] 1x1, [1] 2x1, [2] 2x2.
    void (*m_pStorePlanes[3])(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow);
};

JpegKernels JpegChooseKernels(const JpegDecodeOptions& options);
