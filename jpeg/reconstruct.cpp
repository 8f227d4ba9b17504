// The end of a progressive frame: each plane is dequantised and inverse-transformed in place,
// then the three sample planes are converted to BGR and written MCU by MCU.
#include "jpeg/colour.h"
#include "jpeg/decoder.h"
#include "jpeg/idct.h"

void CJpegDecoder::InverseTransformPlane(int component, int32_t* plane) {
    const size_t blocks = component == 0 ? size_t(m_nMaxH) * m_nMaxV * m_nTotalMcus : m_nTotalMcus;
    const int32_t* quant = m_quant[m_pFrameComponents[component].m_nTq];
    const int32_t shift = component == 0 ? m_nLevelShift : 0;
    for (size_t b = 0; b < blocks; ++b) {
        int32_t* block = plane + b * 64;
        JpegInverseDct(block, quant, 8, shift, block);
    }
}

namespace {

struct PlaneStore {
    const int32_t* luma;
    const int32_t* cb;
    const int32_t* cr;
    BYTE* out;
    ptrdiff_t stride;
    uint32_t mcusPerRow;
    uint32_t totalMcus;
};

// Every MCU of maxH x maxV luminance blocks. Each chroma sample's offsets are worked out once,
// green with a single division of the sum, and serve its maxH x maxV pixels.
template <int H, int V>
void StorePlanes(const PlaneStore& s) {
    const size_t rowBlocks = size_t(H) * s.mcusPerRow;
    for (uint32_t t = 0; t < s.totalMcus; ++t) {
        const uint32_t mx = t % s.mcusPerRow, my = t / s.mcusPerRow;
        BYTE* mcu = s.out - static_cast<ptrdiff_t>(my) * 8 * V * s.stride + static_cast<ptrdiff_t>(mx) * 24 * H;
        const int32_t* cb = s.cb + size_t(t) * 64;
        const int32_t* cr = s.cr + size_t(t) * 64;
        const int32_t* luma = s.luma + (size_t(my) * V * rowBlocks + size_t(mx) * H) * 64;
        for (int cy = 0; cy < 8; ++cy) {
            for (int cx = 0; cx < 8; ++cx) {
                const int32_t b = cb[8 * cy + cx], r = cr[8 * cy + cx];
                const int32_t bOff = 1815 * b / 1024;
                const int32_t gOff = (731 * r + 352 * b) / 1024;
                const int32_t rOff = 1436 * r / 1024;
                for (int dy = 0; dy < V; ++dy) {
                    const int y = cy * V + dy;
                    for (int dx = 0; dx < H; ++dx) {
                        const int x = cx * H + dx;
                        const int32_t* block = luma + (size_t(y >> 3) * rowBlocks + size_t(x >> 3)) * 64;
                        const int32_t lum = block[((y & 7) << 3) | (x & 7)];
                        BYTE* px = mcu - y * s.stride + 3 * x;
                        px[0] = JpegClamp(lum + bOff);
                        px[1] = JpegClamp(lum - gOff);
                        px[2] = JpegClamp(lum + rOff);
                    }
                }
            }
        }
    }
}

}  // namespace

void CJpegDecoder::StorePlanes1x1(const int32_t* luma, const int32_t* cb, const int32_t* cr) {
    StorePlanes<1, 1>({luma, cb, cr, m_pOut, m_nStride, m_nMcusPerRow, m_nTotalMcus});
}

void CJpegDecoder::StorePlanes2x1(const int32_t* luma, const int32_t* cb, const int32_t* cr) {
    StorePlanes<2, 1>({luma, cb, cr, m_pOut, m_nStride, m_nMcusPerRow, m_nTotalMcus});
}

void CJpegDecoder::StorePlanes2x2(const int32_t* luma, const int32_t* cb, const int32_t* cr) {
    StorePlanes<2, 2>({luma, cb, cr, m_pOut, m_nStride, m_nMcusPerRow, m_nTotalMcus});
}
