// The storing half of a baseline MCU decoded on several threads: its blocks' coefficients, from
// wherever the decoding threads left them, transformed and stored as the one-thread walk does.
#pragma once
#include <cstdint>

#include "jpeg/colour.h"
#include "jpeg/decoder.h"
#include "jpeg/tables.h"

// load(coef) puts the next block's coefficients into coef (natural order; the rest stays zero)
// and returns the zig-zag index the block ended at: below it lies every coefficient it set.
template <typename Load>
void CJpegDecoder::StoreMcu(uint32_t t, Load& load, int32_t (&luma)[4][64], int32_t (&green)[4][64]) const {
    const JpegMcuShape shape = {m_nMaxH, m_nMaxV};
    int32_t coef[64] = {}, chroma[64];
    BYTE* mcu = UnitAddress(t);
    for (uint32_t i = 0; i < m_nScanComponents; ++i) {
        const JpegScanComponent& c = m_pScanComponents[i];
        for (int b = 0; b < c.m_nBlocks; ++b) {
            const int kEnd = load(coef);
            TransformBlock(c, coef, kEnd, c.m_nIndex == 1 ? luma[b] : chroma);
            for (int k = 0; k < kEnd; ++k) coef[kZigzag[k]] = 0;
            if (c.m_nIndex != 1) m_kernels.m_pStoreChromaBlock(c.m_nIndex, chroma, luma, green, shape, mcu, m_nStride);
        }
    }
    if (m_nScanComponents == 1) JpegStoreGrayMcu(luma, shape, mcu, m_nStride);
}
