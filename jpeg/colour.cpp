// YCbCr to BGR for baseline scans (T.81 leaves the colour space to JFIF: 1.772, 0.344, 0.714,
// 1.402, times 1024). Each term's division by 1024 truncates toward zero on its own.
#include "jpeg/colour.h"

namespace {

// Visits every pixel of an MCU of H x V luminance blocks with its luminance block, its position
// in that block and the chroma sample that covers it. The shape is a template argument so that
// the divisions become shifts.
template <int H, int V, typename Visit>
void ForEachMcuPixel(BYTE* out, ptrdiff_t stride, Visit visit) {
    for (int r = 0; r < 8 * V; ++r) {
        BYTE* row = out - r * stride;
        for (int c = 0; c < 8 * H; ++c) {
            visit(row + 3 * c, (r >> 3) * H + (c >> 3), ((r & 7) << 3) | (c & 7), (r / V) * 8 + c / H);
        }
    }
}

// Calls visit's template for the shapes the stage places; other shapes write nothing.
template <typename Visit>
void ForEachPlacedMcuPixel(JpegMcuShape shape, BYTE* out, ptrdiff_t stride, Visit visit) {
    if (shape.m_nMaxH == 1 && shape.m_nMaxV == 1) {
        ForEachMcuPixel<1, 1>(out, stride, visit);
    } else if (shape.m_nMaxH == 2 && shape.m_nMaxV == 1) {
        ForEachMcuPixel<2, 1>(out, stride, visit);
    } else if (shape.m_nMaxH == 2 && shape.m_nMaxV == 2) {
        ForEachMcuPixel<2, 2>(out, stride, visit);
    }
}

}  // namespace

void JpegStoreChromaBlock(int index, const int32_t* chroma, const int32_t (*luma)[64],
                          int32_t (*greenPartial)[64], JpegMcuShape shape, BYTE* out, ptrdiff_t stride) {
    if (index == 2) {
        ForEachPlacedMcuPixel(shape, out, stride, [&](BYTE* px, int b, int s, int c) {
            const int32_t y = luma[b][s], cb = chroma[c];
            px[0] = JpegClamp(y + cb * 1815 / 1024);
            greenPartial[b][s] = y - cb * 352 / 1024;
        });
    } else {
        ForEachPlacedMcuPixel(shape, out, stride, [&](BYTE* px, int b, int s, int c) {
            const int32_t y = luma[b][s], cr = chroma[c];
            px[2] = JpegClamp(y + cr * 1436 / 1024);
            px[1] = JpegClamp(greenPartial[b][s] - cr * 731 / 1024);
        });
    }
}

void JpegStoreGrayMcu(const int32_t (*luma)[64], JpegMcuShape shape, BYTE* out, ptrdiff_t stride) {
    ForEachPlacedMcuPixel(shape, out, stride, [&](BYTE* px, int b, int s, int) {
        px[0] = px[1] = px[2] = JpegClamp(luma[b][s]);
    });
}

void JpegMergeLumaBlock(const int32_t* luma, BYTE* out, ptrdiff_t stride) {
    for (int r = 0; r < 8; ++r) {
        BYTE* row = out - r * stride;
        for (int c = 0; c < 8; ++c) row[3 * c] = row[3 * c + 1] = row[3 * c + 2] = JpegClamp(luma[8 * r + c]);
    }
}

void JpegMergeChromaBlock(int index, const int32_t* chroma, JpegMcuShape shape, BYTE* out, ptrdiff_t stride) {
    const int height = 8 * shape.m_nMaxV, width = 8 * shape.m_nMaxH;
    for (int r = 0; r < height; ++r) {
        BYTE* row = out - r * stride;
        for (int c = 0; c < width; ++c) {
            const int32_t v = chroma[(r / shape.m_nMaxV) * 8 + c / shape.m_nMaxH];
            BYTE* px = row + 3 * c;
            if (index == 2) {
                px[0] = JpegClamp(px[0] * 1024 + v * 1815 / 1024);
                px[1] = JpegClamp(px[1] * 1024 - v * 352 / 1024);
            } else {
                px[2] = JpegClamp(px[2] * 1024 + v * 1436 / 1024);
                px[1] = JpegClamp(px[1] * 1024 - v * 731 / 1024);
            }
        }
    }
}
