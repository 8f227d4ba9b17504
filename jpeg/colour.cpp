// YCbCr to BGR for baseline scans (T.81 leaves the colour space to JFIF: 1.772, 0.344, 0.714,
// 1.402, times 1024). Each term's division by 1024 truncates toward zero on its own.
#include "jpeg/colour.h"

#include <cstring>

#include "jpeg/simd.h"
#include "jpeg/tables.h"

#if JPEG_HAVE_AVX2_PATH
#include <immintrin.h>

#include "jpeg/bgr_store.h"
#endif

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

#if JPEG_HAVE_AVX2_PATH
namespace {

// The chroma samples that cover luminance block column bx of an MCU row: each of a row's 8
// samples covers H pixels.
template <int H>
JPEG_ALWAYS_INLINE void ChromaForBlock(JpegV8& c, const int32_t* chromaRow, int bx) {
    JpegLoadV8(c, chromaRow);
    if (H == 2) {
        const JpegV8 left = {0, 0, 1, 1, 2, 2, 3, 3}, right = {4, 4, 5, 5, 6, 6, 7, 7};
        JpegShuffle(c, c, bx == 0 ? left : right);
    }
}

// The Cb pass of one chroma block over an MCU of H x V luminance blocks, eight pixels at a
// time: blue and the partial green of each pixel.
template <int H, int V>
JPEG_ALWAYS_INLINE void StoreCb(const int32_t* chroma, const int32_t (*luma)[64], int32_t (*greenPartial)[64],
                                BYTE* out, ptrdiff_t stride) {
    for (int r = 0; r < 8 * V; ++r) {
        BYTE* row = out - r * stride;
        for (int bx = 0; bx < H; ++bx) {
            const int b = (r >> 3) * H + bx;
            JpegV8 y, cb;
            JpegLoadV8(y, luma[b] + (r & 7) * 8);
            ChromaForBlock<H>(cb, chroma + (r / V) * 8, bx);
            JpegV8 blue = y + JPEG_DIV1024(cb * kJpegCbBlue);
            JpegStoreV8(greenPartial[b] + (r & 7) * 8, y - JPEG_DIV1024(cb * kJpegCbGreen));
            JpegClampV8(blue);
            BYTE* px = row + 24 * bx;
            for (int x = 0; x < 8; ++x) px[3 * x] = static_cast<BYTE>(blue[x]);
        }
    }
}

// The Cr pass: red, and green from the partial green.
template <int H, int V>
JPEG_ALWAYS_INLINE void StoreCr(const int32_t* chroma, const int32_t (*luma)[64],
                                const int32_t (*greenPartial)[64], BYTE* out, ptrdiff_t stride) {
    for (int r = 0; r < 8 * V; ++r) {
        BYTE* row = out - r * stride;
        for (int bx = 0; bx < H; ++bx) {
            const int b = (r >> 3) * H + bx;
            JpegV8 y, g, cr;
            JpegLoadV8(y, luma[b] + (r & 7) * 8);
            JpegLoadV8(g, greenPartial[b] + (r & 7) * 8);
            ChromaForBlock<H>(cr, chroma + (r / V) * 8, bx);
            JpegV8 red = y + JPEG_DIV1024(cr * kJpegCrRed);
            JpegV8 green = g - JPEG_DIV1024(cr * kJpegCrGreen);
            JpegClampV8(red);
            JpegClampV8(green);
            BYTE* px = row + 24 * bx;
            for (int x = 0; x < 8; ++x) {
                px[3 * x + 1] = static_cast<BYTE>(green[x]);
                px[3 * x + 2] = static_cast<BYTE>(red[x]);
            }
        }
    }
}

template <int H, int V>
JPEG_ALWAYS_INLINE void StoreChroma(int index, const int32_t* chroma, const int32_t (*luma)[64],
                                    int32_t (*greenPartial)[64], BYTE* out, ptrdiff_t stride) {
    if (index == 2) {
        StoreCb<H, V>(chroma, luma, greenPartial, out, stride);
    } else {
        StoreCr<H, V>(chroma, luma, greenPartial, out, stride);
    }
}

// The shapes the stage places; other shapes write nothing.
JPEG_ALWAYS_INLINE void StorePlacedChroma(int index, const int32_t* chroma, const int32_t (*luma)[64],
                                          int32_t (*greenPartial)[64], JpegMcuShape shape, BYTE* out,
                                          ptrdiff_t stride) {
    if (shape.m_nMaxH == 1 && shape.m_nMaxV == 1) {
        StoreChroma<1, 1>(index, chroma, luma, greenPartial, out, stride);
    } else if (shape.m_nMaxH == 2 && shape.m_nMaxV == 1) {
        StoreChroma<2, 1>(index, chroma, luma, greenPartial, out, stride);
    } else if (shape.m_nMaxH == 2 && shape.m_nMaxV == 2) {
        StoreChroma<2, 2>(index, chroma, luma, greenPartial, out, stride);
    }
}

}  // namespace

namespace {

// The chroma terms of eight samples, each term divided on its own as pixel by pixel (wrapping,
// as the two stages do).
template <bool Grey>
JPEG_TARGET_AVX2 JPEG_ALWAYS_INLINE void LoadTerms(JpegChromaTerms& t, const int32_t* cb, const int32_t* cr) {
    if (Grey) {
        t.m_blue = t.m_green = t.m_red = JpegV8{};
        return;
    }
    JpegV8 b, r;
    JpegLoadV8(b, cb);
    JpegLoadV8(r, cr);
    t.m_blue = JPEG_DIV1024(JPEG_TIMES_LANES(b, kCbBlueLanes));
    t.m_green = JPEG_DIV1024(JPEG_TIMES_LANES(b, kCbGreenLanes)) + JPEG_DIV1024(JPEG_TIMES_LANES(r, kCrGreenLanes));
    t.m_red = JPEG_DIV1024(JPEG_TIMES_LANES(r, kCrRedLanes));
}

// One MCU of H x V luminance blocks, chroma row by chroma row. 1x1: two pixel rows make 16
// pixels; 2x1: a pixel row of both blocks side by side; 2x2: each block's half of the two pixel
// rows a chroma row covers, one above the other, with the same terms.
template <int H, int V, bool Grey>
JPEG_TARGET_AVX2 JPEG_ALWAYS_INLINE void StoreMcuRows(const int32_t (*luma)[64], const int32_t* cb, const int32_t* cr,
                                                     BYTE* out, ptrdiff_t stride) {
    if (H == 1) {
        for (int r = 0; r < 8; r += 2) {
            JpegChromaTerms t0, t1;
            LoadTerms<Grey>(t0, cb + 8 * r, cr + 8 * r);
            LoadTerms<Grey>(t1, cb + 8 * r + 8, cr + 8 * r + 8);
            JpegStoreBgr16(luma[0] + 8 * r, t0, luma[0] + 8 * r + 8, t1, out - r * stride, out - (r + 1) * stride);
        }
        return;
    }
    for (int cy = 0; cy < 8; ++cy) {
        if (V == 1) {
            JpegChromaTerms t, left, right;
            LoadTerms<Grey>(t, cb + 8 * cy, cr + 8 * cy);
            JpegWidenTerms(left, t, 0);
            JpegWidenTerms(right, t, 1);
            BYTE* row = out - cy * stride;
            JpegStoreBgr16(luma[0] + 8 * cy, left, luma[1] + 8 * cy, right, row, row + 24);
            continue;
        }
        const int r = 2 * cy, b = (r >> 3) * 2, s = (r & 7) * 8;
        BYTE* row = out - r * stride;
        JpegChromaTerms t;
        LoadTerms<Grey>(t, cb + 8 * cy, cr + 8 * cy);
        for (int half = 0; half < 2; ++half) {
            JpegChromaTerms w;
            JpegWidenTerms(w, t, half);
            JpegStoreBgr16(luma[b + half] + s, w, luma[b + half] + s + 8, w, row + 24 * half, row - stride + 24 * half);
        }
    }
}

template <bool Grey>
JPEG_TARGET_AVX2 JPEG_ALWAYS_INLINE void StorePlacedMcu(const int32_t (*luma)[64], const int32_t* cb,
                                                       const int32_t* cr, JpegMcuShape shape, BYTE* out,
                                                       ptrdiff_t stride) {
    if (shape.m_nMaxH == 1 && shape.m_nMaxV == 1) {
        StoreMcuRows<1, 1, Grey>(luma, cb, cr, out, stride);
    } else if (shape.m_nMaxH == 2 && shape.m_nMaxV == 1) {
        StoreMcuRows<2, 1, Grey>(luma, cb, cr, out, stride);
    } else if (shape.m_nMaxH == 2 && shape.m_nMaxV == 2) {
        StoreMcuRows<2, 2, Grey>(luma, cb, cr, out, stride);
    }
}

}  // namespace

JPEG_TARGET_AVX2 void JpegStoreColourMcuAvx2(const int32_t (*luma)[64], const int32_t* cb, const int32_t* cr,
                                             JpegMcuShape shape, BYTE* out, ptrdiff_t stride) {
    StorePlacedMcu<false>(luma, cb, cr, shape, out, stride);
}

JPEG_TARGET_AVX2 void JpegStoreGrayMcuAvx2(const int32_t (*luma)[64], JpegMcuShape shape, BYTE* out, ptrdiff_t stride) {
    StorePlacedMcu<true>(luma, nullptr, nullptr, shape, out, stride);
}

// Eight pixels at a time with the same per-term divisions and clamping as pixel by pixel.
JPEG_TARGET_AVX2 void JpegStoreChromaBlockAvx2(int index, const int32_t* chroma, const int32_t (*luma)[64],
                                               int32_t (*greenPartial)[64], JpegMcuShape shape, BYTE* out,
                                               ptrdiff_t stride) {
    StorePlacedChroma(index, chroma, luma, greenPartial, shape, out, stride);
}
#endif

// Pixel by pixel: the reference the eight-at-a-time stage is tested against.
void JpegStoreChromaBlock(int index, const int32_t* chroma, const int32_t (*luma)[64],
                          int32_t (*greenPartial)[64], JpegMcuShape shape, BYTE* out, ptrdiff_t stride) {
    if (index == 2) {
        ForEachPlacedMcuPixel(shape, out, stride, [&](BYTE* px, int b, int s, int c) {
            const int32_t y = luma[b][s], cb = chroma[c];
            px[0] = JpegClamp(y + cb * kJpegCbBlue / 1024);
            greenPartial[b][s] = y - cb * kJpegCbGreen / 1024;
        });
    } else {
        ForEachPlacedMcuPixel(shape, out, stride, [&](BYTE* px, int b, int s, int c) {
            const int32_t y = luma[b][s], cr = chroma[c];
            px[2] = JpegClamp(y + cr * kJpegCrRed / 1024);
            px[1] = JpegClamp(greenPartial[b][s] - cr * kJpegCrGreen / 1024);
        });
    }
}

void JpegStoreColourMcu(const int32_t (*luma)[64], const int32_t* cb, const int32_t* cr, JpegMcuShape shape,
                        BYTE* out, ptrdiff_t stride) {
    int32_t green[4][64];
    JpegStoreChromaBlock(2, cb, luma, green, shape, out, stride);
    JpegStoreChromaBlock(3, cr, luma, green, shape, out, stride);
}

void JpegGreenPartial(const int32_t* cb, const int32_t (*luma)[64], JpegMcuShape shape, int32_t (*greenPartial)[64]) {
    BYTE unused;  // the walk over the MCU's pixels writes no byte here: stride 0, nothing stored
    ForEachPlacedMcuPixel(shape, &unused, 0, [&](BYTE*, int b, int s, int c) {
        greenPartial[b][s] = luma[b][s] - cb[c] * kJpegCbGreen / 1024;
    });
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
                px[0] = JpegClamp(px[0] * 1024 + v * kJpegCbBlue / 1024);
                px[1] = JpegClamp(px[1] * 1024 - v * kJpegCbGreen / 1024);
            } else {
                px[2] = JpegClamp(px[2] * 1024 + v * kJpegCrRed / 1024);
                px[1] = JpegClamp(px[1] * 1024 - v * kJpegCrGreen / 1024);
            }
        }
    }
}
