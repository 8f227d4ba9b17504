// Baseline scans (T.81 F.2): restart intervals and the resynchronisation after damage,
// interleaved MCUs and non-interleaved data units, and one block's coefficients: transformed and
// placed at once by the block stages, or kept in the planes of a frame kept whole.
#include <cstring>

#include "jpeg/baseline_block.h"
#include "jpeg/colour.h"
#include "jpeg/decoder.h"
#include "jpeg/idct.h"
#include "jpeg/idct_wide.h"
#include "jpeg/simd.h"
#include "jpeg/tables.h"

namespace {

// The block loops keep vector values out of line: the 32-bit build realigns its stack in every
// function that holds one (in case it must go there), which costs the block loop a register.
// A block's 64 coefficients back to zero:
__attribute__((noinline)) void ClearBlock(int32_t* coef) {
    const JpegV8 zero = {};
    for (int i = 0; i < 64; i += 8) JpegStoreV8(coef + i, zero);
}

// The first `count` blocks of `from` to `to`:
__attribute__((noinline)) void CopyBlocks(int32_t (*to)[64], const int32_t (*from)[64], int count) {
    std::memcpy(to, from, sizeof *to * static_cast<size_t>(count));
}

// Every sample of a block one value:
__attribute__((noinline)) void FillBlock(int32_t* samples, int32_t value) {
    for (int i = 0; i < 64; ++i) samples[i] = value;
}

}  // namespace

// Decodes one block of the component with its tables, dequantises and transforms it into
// `samples`. The coefficients go to m_blockCoef, which is all zero between blocks: clearing
// only what a block set (or the block with vector stores when it set many) costs less than
// zeroing a fresh block for each one.
template <bool kSerial>
JPEG_ALWAYS_INLINE bool CJpegDecoder::DecodeBlockCoefficients(JpegScanComponent& component, int& kEnd) {
    JpegBitReader bits = LoadBits();
    bits.m_bSerial = kSerial;
    const bool ok = JpegDecodeBlockBits(bits, m_dcTables[component.m_nTd], m_acTables[component.m_nTa],
                                        component.m_nDcPred, m_blockCoef, kEnd);
    SaveBits(bits);
    return ok;
}

bool CJpegDecoder::DecodeAndTransform(JpegScanComponent& component, int32_t* samples) {
    int32_t* coef = m_blockCoef;
    int kEnd = 0;
    const bool ok = m_kernels.m_bSerialHuffman
                        ? [&]() __attribute__((noinline)) { return DecodeBlockCoefficients<true>(component, kEnd); }()
                        : DecodeBlockCoefficients<false>(component, kEnd);
    if (!ok) {
        std::memset(coef, 0, sizeof m_blockCoef);
        return false;
    }
    TransformBlock(component, coef, kEnd, samples);
    if (kEnd <= 12) {
        for (int k = 0; k < kEnd; ++k) coef[kZigzag[k]] = 0;  // every coefficient set lies below kEnd
    } else {
        ClearBlock(coef);
    }
    return true;
}

void CJpegDecoder::TransformBlock(const JpegScanComponent& component, const int32_t* coef, int kEnd,
                                  int32_t* samples) const {
    const int32_t shift = component.m_nIndex == 1 ? m_nLevelShift : 0;
    const int32_t* quant = m_quant[component.m_nTq];
    if (component.m_bWideQuant) {
        JpegInverseDctWide(coef, quant, shift, samples);
    } else if (kEnd == 1) {
        // DC only: every output of both passes equals the dequantised DC.
        FillBlock(samples, quant[0] * coef[0] + shift);
    } else if (kEnd <= kSparseEnd) {
        m_kernels.m_pInverseDctSparse(coef, quant, shift, samples);
    } else {
        m_kernels.m_pInverseDct(coef, quant, kColumnLimit[kEnd], shift, samples);
    }
}

// The pixel at the top left of a unit (an MCU, or a data unit of a non-interleaved scan).
BYTE* CJpegDecoder::UnitAddress(uint32_t unit) const {
    const uint32_t row = unit / m_nMcusPerRow, column = unit % m_nMcusPerRow;
    return m_pOut - static_cast<ptrdiff_t>(row) * m_nUnitHeight * m_nStride +
           static_cast<ptrdiff_t>(column) * m_nUnitWidth * 3;
}

bool CJpegDecoder::DecodeComponentBlocks(JpegScanComponent& component, BYTE* mcu) {
    const JpegMcuShape shape = {m_nMaxH, m_nMaxV};
    int32_t (*luma)[64] = m_carry[m_nCarry].m_luma;
    for (int b = 0; b < component.m_nBlocks; ++b) {
        int32_t chroma[64];
        int32_t* samples = component.m_nIndex == 1 ? luma[b] : chroma;
        if (!DecodeAndTransform(component, samples)) return false;
        if (component.m_nIndex != 1) {
            m_kernels.m_pStoreChromaBlock(component.m_nIndex, chroma, luma, m_greenPartial, shape, mcu, m_nStride);
        }
    }
    return true;
}

void CJpegDecoder::SettleGreen() {
    if (!m_bGreenPending) return;
    const CarriedMcu& carried = m_carry[m_nCarry];
    JpegGreenPartial(carried.m_cb, carried.m_luma, JpegMcuShape{m_nMaxH, m_nMaxV}, m_greenPartial);
    m_bGreenPending = false;
}

// All blocks first, into the spare carried samples, then the whole MCU in one pass, which
// becomes the carried one. A damaged MCU gives what the stages give block by block: the blocks
// that decoded replace the carried ones, then the Cb stage and the Cr stage of those that did.
bool CJpegDecoder::DecodeColourMcu(BYTE* mcu) {
    const JpegMcuShape shape = {m_nMaxH, m_nMaxV};
    CarriedMcu& fresh = m_carry[m_nCarry ^ 1];
    JpegScanComponent* c = m_pScanComponents;
    int lumaDone = 0;
    while (lumaDone < c[0].m_nBlocks && DecodeAndTransform(c[0], fresh.m_luma[lumaDone])) ++lumaDone;
    int32_t* cr = fresh.m_cr;
    const bool cbOk = DecodeAndTransform(c[1], fresh.m_cb);
    const bool crOk = DecodeAndTransform(c[2], cr);
    if (lumaDone == c[0].m_nBlocks && cbOk && crOk) {
        m_kernels.m_pStoreColourMcu(fresh.m_luma, fresh.m_cb, cr, shape, mcu, m_nStride);
        m_nCarry ^= 1;
        m_bGreenPending = true;
        return true;
    }
    SettleGreen();
    CarriedMcu& carried = m_carry[m_nCarry];
    CopyBlocks(carried.m_luma, fresh.m_luma, lumaDone);
    if (cbOk) m_kernels.m_pStoreChromaBlock(2, fresh.m_cb, carried.m_luma, m_greenPartial, shape, mcu, m_nStride);
    if (crOk) m_kernels.m_pStoreChromaBlock(3, cr, carried.m_luma, m_greenPartial, shape, mcu, m_nStride);
    return false;
}

// One MCU, or one data unit of a one-component scan, of a frame kept whole: each block into its
// place in the planes in natural order, in 16 bits as decoded (AC values fit; a DC beyond them
// stops the scan, see JpegPlanes) or in 32 bits dequantised.
bool CJpegDecoder::DecodePlaneUnit(uint32_t unit) {
    const uint32_t row = unit / m_nMcusPerRow, column = unit % m_nMcusPerRow;
    const uint32_t v = m_nScanComponents == 1 ? m_pFrameComponents[m_pScanComponents[0].m_nIndex - 1].m_nV : 1;
    const uint32_t mcuRow = row / v;
    if (mcuRow < m_planes.m_nMcuRows && mcuRow >= m_nRowsDecoded) m_nRowsDecoded = mcuRow + 1;
    JpegBitReader bits = LoadBits();
    bool ok = true;
    for (uint32_t i = 0; ok && i < m_nScanComponents; ++i) {
        JpegScanComponent& c = m_pScanComponents[i];
        const int32_t* quant = m_quant[c.m_nTq];
        for (int b = 0; ok && b < c.m_nBlocks; ++b) {
            int32_t coef[64] = {};
            int kEnd = 0;
            ok = JpegDecodeBlockBits(bits, m_dcTables[c.m_nTd], m_acTables[c.m_nTa], c.m_nDcPred, coef, kEnd);
            if (m_planes.m_bNarrow) {
                int16_t* block = ScanBlock<int16_t>(c, row, column, b);
                if (coef[0] != int16_t(coef[0])) {
                    m_planes.m_bOverflow = true;
                    ok = false;
                    break;
                }
                for (int k = 0; k < 64; ++k) block[k] = int16_t(coef[k]);
                continue;
            }
            int32_t* block = ScanBlock<int32_t>(c, row, column, b);
            if (c.m_bWideQuant) {
                for (int k = 0; k < 64; ++k) block[k] = JpegDequantiseWide(coef[k], quant[k]);
            } else {
                for (int k = 0; k < 64; ++k) block[k] = coef[k] * quant[k];
            }
        }
    }
    SaveBits(bits);
    return ok;
}

// A failing component marks the MCU as failed; the others are still decoded.
bool CJpegDecoder::DecodeMcu() {
    BYTE* mcu = UnitAddress(m_nIntervalIndex * m_nRestartInterval + m_nMcuInInterval);
    if (m_bColourMcus) return DecodeColourMcu(mcu);
    SettleGreen();
    bool ok = true;
    for (uint32_t i = 0; i < m_nScanComponents; ++i) {
        if (!DecodeComponentBlocks(m_pScanComponents[i], mcu)) ok = false;
    }
    if (m_nScanComponents == 1) {
        m_kernels.m_pStoreGrayMcu(m_carry[m_nCarry].m_luma, JpegMcuShape{m_nMaxH, m_nMaxV}, mcu, m_nStride);
    }
    return ok;
}

bool CJpegDecoder::DecodeDataUnit(JpegScanComponent& component, BYTE* unit) {
    const JpegMcuShape shape = {m_nMaxH, m_nMaxV};
    for (int b = 0; b < component.m_nBlocks; ++b) {
        int32_t samples[64];
        if (!DecodeAndTransform(component, samples)) return false;
        BYTE* block = unit - static_cast<ptrdiff_t>(8 * (b / component.m_nH)) * m_nStride + 24 * (b % component.m_nH);
        if (component.m_nIndex == 1) {
            JpegMergeLumaBlock(samples, block, m_nStride);
        } else {
            JpegMergeChromaBlock(component.m_nIndex, samples, shape, block, m_nStride);
        }
    }
    return true;
}

// count MCUs (or data units) with fresh predictors and bit buffer. On failure the marker search
// starts at the first marker the bit reader ran into, so that the restart marker ending a
// damaged interval is still seen.
bool CJpegDecoder::DecodeInterval(uint32_t count) {
    for (uint32_t i = 0; i < m_nScanComponents; ++i) m_pScanComponents[i].m_nDcPred = 0;
    m_nBitsLeft = 0;
    m_bitBuffer = 0;
    m_pMarkerHit = nullptr;
    m_nMcuInInterval = 0;
    for (uint32_t n = 0; n < count; ++n) {
        bool ok = true;
        if (m_bRowOutput) {
            ok = DecodePlaneUnit(m_nIntervalIndex * m_nRestartInterval + m_nMcuInInterval);
        } else if (m_bInterleaved) {
            ok = DecodeMcu();
        } else {
            BYTE* unit = UnitAddress(m_nIntervalIndex * m_nRestartInterval + m_nMcuInInterval);
            for (uint32_t i = 0; ok && i < m_nScanComponents; ++i) {
                ok = DecodeDataUnit(m_pScanComponents[i], unit);
            }
        }
        if (!ok) {
            if (m_nMcuInInterval) m_report.m_bWroteRows = true;
            if (m_pMarkerHit) m_pCur = m_pMarkerHit;
            FindNextMarker();
            return false;
        }
        ++m_nMcuInInterval;
    }
    if (m_nMcuInInterval) m_report.m_bWroteRows = true;
    return FindNextMarker();
}

// One scan of a baseline frame. Scans with all the frame's components are decoded as MCUs,
// the others as data units (a lone first component in its own 8x8 blocks). With a restart
// interval the scan is a run of intervals separated by RST0 .. RST7 in turn; a damaged
// interval is skipped and intervals whose markers went missing count as lost.
bool CJpegDecoder::DecodeBaselineScan() {
    m_bInterleaved = m_nScanComponents == m_nComponents;
    m_bColourMcus = m_bInterleaved && m_nScanComponents == 3 && m_pScanComponents[0].m_nIndex == 1 &&
                    m_pScanComponents[1].m_nIndex == 2 && m_pScanComponents[2].m_nIndex == 3;
    const bool lone = m_nScanMaxH == 1 && m_nScanMaxV == 1 && !m_bInterleaved;
    m_nUnitWidth = lone ? 8 : 8u * m_nMaxH;
    m_nUnitHeight = lone ? 8 : 8u * m_nMaxV;
    m_nIntervalIndex = 0;
    const uint32_t total = m_nTotalMcus;
    const uint32_t interval = m_nRestartInterval;
    if (interval == 0) {
        m_nRestartInterval = total;  // the whole scan is one interval
        bool ok = false;
        if (!TrySplitAtOnce(&ok) && !TryPipelineAtOnce(&ok)) ok = DecodeInterval(total);
        if (m_nMcuInInterval) m_report.m_bWroteRows = true;  // the split decoding's walk ends there too
        m_nRestartInterval = 0;
        return ok;
    }
    const uint32_t intervals = (total + interval - 1) / interval;
    bool allAtOnce = false;
    if (TryIntervalsAtOnce(intervals, &allAtOnce)) return allAtOnce;
    BYTE expected = 0xD0;
    for (;;) {
        const uint32_t first = m_nIntervalIndex * interval;
        const bool ok = DecodeInterval(total - first < interval ? total - first : interval);
        if (m_nIntervalIndex + 1 >= intervals) return ok;
        if (!m_bMarkerFound) return false;
        const BYTE code = *m_pCur;
        if (!JpegIsRestartCode(code)) return false;  // nothing to resynchronise on
        if (!ok) {
            const uint32_t lost = static_cast<uint32_t>((code - expected) & 7);
            if (lost >= intervals - (m_nIntervalIndex + 1)) return false;
            m_nIntervalIndex += lost;
        }
        ++m_nIntervalIndex;
        expected = code == 0xD7 ? 0xD0 : static_cast<BYTE>(code + 1);
        ++m_pCur;
    }
}
