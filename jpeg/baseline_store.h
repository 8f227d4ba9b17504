// One MCU transformed and stored from coefficients decoded elsewhere (on another thread, or
// earlier), shared by the split decoding and the pipeline of baseline scans.
#pragma once
#include <cstring>

#include "jpeg/colour.h"
#include "jpeg/decoder.h"
#include "jpeg/tables.h"

// load(coef) puts the next block's coefficients into coef (natural order; the rest stays zero)
// and returns the zig-zag index the block ended at: below it lies every coefficient it set.
// coef arrives all zero and is left so.
template <typename Load>
void CJpegDecoder::StoreMcu(uint32_t t, Load& load, int32_t* coef, int32_t (&luma)[4][64]) const {
    const JpegMcuShape shape = {m_nMaxH, m_nMaxV};
    int32_t chroma[2][64];
    BYTE* mcu = UnitAddress(t);
    for (uint32_t i = 0; i < m_nScanComponents; ++i) {
        const JpegScanComponent& c = m_pScanComponents[i];
        for (int b = 0; b < c.m_nBlocks; ++b) {
            const int kEnd = load(coef);
            TransformBlock(c, coef, kEnd, c.m_nIndex == 1 ? luma[b] : chroma[c.m_nIndex - 2]);
            if (kEnd <= 12) {
                for (int k = 0; k < kEnd; ++k) coef[kZigzag[k]] = 0;
            } else {
                std::memset(coef, 0, 64 * sizeof *coef);
            }
        }
    }
    // The split layouts: Y, Cb, Cr in that order, or grey.
    if (m_nScanComponents == 1) {
        m_kernels.m_pStoreGrayMcu(luma, shape, mcu, m_nStride);
    } else {
        m_kernels.m_pStoreColourMcu(luma, chroma[0], chroma[1], shape, mcu, m_nStride);
    }
}
