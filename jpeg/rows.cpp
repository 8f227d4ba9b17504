// The output of frames kept whole in planes, MCU row by MCU row (T.81 A.1.1 for the sampling):
// each component's blocks of the row become 8-bit samples, every pixel takes the sample of each
// component that covers it (replication: sample x Hi / Hmax of a row), and the colour stage
// turns the samples into BGR. Rows are independent of each other.
#include <cstring>
#include <memory>
#include <new>

#include "jpeg/colour.h"
#include "jpeg/decoder.h"
#include "jpeg/idct_wide.h"

namespace {

// The quantisers of planes that hold dequantised coefficients.
const int32_t kUnitQuant[64] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

}  // namespace

template <typename Coef>
void CJpegDecoder::TransformRow(int component, uint32_t mcuRow, BYTE* samples, size_t lineBytes) const {
    const JpegFrameComponent& c = m_pFrameComponents[component];
    const bool natural = m_planes.m_bNatural;
    // Natural order: 16-bit blocks are dequantised here with their scan's table, as 32-bit ones
    // were when stored, and both transform alike.
    const bool quantised = natural && m_planes.m_bNarrow;
    const int32_t* quant = natural ? (quantised ? m_planes.m_quant[component] : kUnitQuant) : m_quant[c.m_nTq];
    const bool wide = natural ? m_planes.m_bWide[component] : JpegIsWideQuant(quant);
    const uint32_t rowBlocks = m_planes.m_nRowBlocks[component];
    const Coef zero[64] = {};  // the blocks of a row no scan reached
    const Coef* plane = PlaneRowHeld(component, mcuRow) ? m_planes.Blocks<Coef>(component) : nullptr;
    for (uint32_t v = 0; v < c.m_nV; ++v) {
        const Coef* coef = plane ? plane + (static_cast<size_t>(mcuRow) * c.m_nV + v) * rowBlocks * 64 : zero;
        for (uint32_t bx = 0; bx < rowBlocks; ++bx, coef += plane ? 64 : 0) {
            int32_t widened[64], out[64];
            if (!quantised) {
                for (int k = 0; k < 64; ++k) widened[k] = coef[k];
            } else if (wide) {
                for (int k = 0; k < 64; ++k) widened[k] = JpegDequantiseWide(coef[k], quant[k]);
            } else {
                for (int k = 0; k < 64; ++k) widened[k] = coef[k] * quant[k];
            }
            const int32_t* block = widened;
            const int32_t* blockQuant = natural ? kUnitQuant : quant;
            if (wide && natural) {
                JpegInverseDctWide(block, blockQuant, m_nLevelShift, out);
            } else if (wide) {
                JpegInverseDctZigzagWide(block, quant, m_nLevelShift, out);
            } else if ((m_kernels.m_pNonzeroMask(block) & ~uint64_t(1)) == 0) {
                const int32_t value = blockQuant[0] * block[0] + m_nLevelShift;
                for (int32_t& s : out) s = value;
            } else if (natural) {
                m_kernels.m_pInverseDct(block, blockQuant, 8, m_nLevelShift, out);
            } else {
                m_kernels.m_pInverseDctZigzag(block, quant, m_nLevelShift, out);
            }
            BYTE* dst = samples + size_t(8 * v) * lineBytes + 8 * bx;
            for (int y = 0; y < 8; ++y, dst += lineBytes) {
                for (int x = 0; x < 8; ++x) dst[x] = JpegClamp(out[8 * y + x] + 512);  // to nearest
            }
        }
    }
}

void CJpegDecoder::OutputRows(uint32_t firstRow, uint32_t endRow) const {
    const int components = m_nColour == kJpegGrey ? 1 : m_nComponents;
    const uint32_t perRow = m_planes.m_nMcusPerRow, maxH = m_nMaxH, maxV = m_nMaxV;
    const uint32_t width = perRow * 8 * maxH;
    // Per component: its sample rows of one MCU row, and one row upsampled to the width.
    size_t lineBytes[4], total = 0;
    for (int i = 0; i < components; ++i) {
        lineBytes[i] = size_t(8) * m_planes.m_nRowBlocks[i];
        total += lineBytes[i] * 8 * m_pFrameComponents[i].m_nV + width;
    }
    std::unique_ptr<BYTE[]> scratch(new (std::nothrow) BYTE[total]);
    if (!scratch) {
        NoMemory();
        return;
    }
    BYTE* samples[4];
    BYTE* upsampled[4];
    uint8_t columnOf[4][32];  // within an MCU: pixel column -> the component's sample column
    BYTE* next = scratch.get();
    for (int i = 0; i < components; ++i) {
        samples[i] = next;
        next += lineBytes[i] * 8 * m_pFrameComponents[i].m_nV;
        upsampled[i] = next;
        next += width;
        for (uint32_t dx = 0; dx < 8 * maxH; ++dx) {
            columnOf[i][dx] = static_cast<uint8_t>(dx * m_pFrameComponents[i].m_nH / maxH);
        }
    }

    for (uint32_t r = firstRow; r < endRow; ++r) {
        for (int i = 0; i < components; ++i) {
            if (m_planes.m_bNarrow) {
                TransformRow<int16_t>(i, r, samples[i], lineBytes[i]);
            } else {
                TransformRow<int32_t>(i, r, samples[i], lineBytes[i]);
            }
        }
        for (uint32_t y = 0; y < 8 * maxV; ++y) {
            const BYTE* rows[4] = {};
            for (int i = 0; i < components; ++i) {
                const JpegFrameComponent& c = m_pFrameComponents[i];
                const BYTE* line = samples[i] + (y * c.m_nV / maxV) * lineBytes[i];
                if (c.m_nH == maxH) {
                    rows[i] = line;
                    continue;
                }
                for (uint32_t mx = 0; mx < perRow; ++mx) {
                    const BYTE* from = line + 8 * c.m_nH * mx;
                    BYTE* to = upsampled[i] + 8 * maxH * mx;
                    for (uint32_t dx = 0; dx < 8 * maxH; ++dx) to[dx] = from[columnOf[i][dx]];
                }
                rows[i] = upsampled[i];
            }
            BYTE* out = m_pOut - (static_cast<ptrdiff_t>(r) * 8 * maxV + y) * m_nStride;
            JpegConvertRow(m_nColour, rows, out, width);
        }
    }
}

void CJpegDecoder::OutputRowsAtOnce(uint32_t endRow) const {
    RunBands(endRow, [&](uint32_t first, uint32_t end) { OutputRows(first, end); });
}
