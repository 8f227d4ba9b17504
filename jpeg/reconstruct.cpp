// The end of a progressive frame: each plane is dequantised and inverse-transformed in place,
// then the three sample planes are converted to BGR and written MCU row by MCU row.
#include "jpeg/colour.h"
#include "jpeg/decoder.h"
#include "jpeg/idct.h"
#include "jpeg/simd.h"

#if JPEG_HAVE_AVX2_PATH
#include <immintrin.h>
#endif

void CJpegDecoder::InverseTransformPlane(int component, int32_t* plane) {
    const size_t blocks = component == 0 ? size_t(m_nMaxH) * m_nMaxV * m_nTotalMcus : m_nTotalMcus;
    const int32_t* quant = m_quant[m_pFrameComponents[component].m_nTq];
    const int32_t shift = component == 0 ? m_nLevelShift : 0;
    for (size_t b = 0; b < blocks; ++b) {
        int32_t* block = plane + b * 64;
        if ((m_kernels.m_pNonzeroMask(block) & ~uint64_t(1)) == 0) {
            // DC alone: every output of both passes is the dequantised DC.
            const int32_t value = quant[0] * block[0] + shift;
            for (int i = 0; i < 64; ++i) block[i] = value;
        } else {
            m_kernels.m_pInverseDctZigzag(block, quant, shift, block);
        }
    }
}

namespace {

// Every MCU of maxH x maxV luminance blocks, pixel by pixel (the reference the AVX2 store is
// tested against). Each chroma sample's offsets are worked out once,
// green with a single division of the sum, and serve its maxH x maxV pixels.
template <int H, int V>
void StorePlanesPixels(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow) {
    const size_t rowBlocks = size_t(H) * s.m_nMcusPerRow;
    for (uint32_t t = firstRow * s.m_nMcusPerRow; t < endRow * s.m_nMcusPerRow; ++t) {
        const uint32_t mx = t % s.m_nMcusPerRow, my = t / s.m_nMcusPerRow;
        BYTE* mcu = s.m_pOut - static_cast<ptrdiff_t>(my) * 8 * V * s.m_nStride + static_cast<ptrdiff_t>(mx) * 24 * H;
        const int32_t* cb = s.m_pCb + size_t(t) * 64;
        const int32_t* cr = s.m_pCr + size_t(t) * 64;
        const int32_t* luma = s.m_pLuma + (size_t(my) * V * rowBlocks + size_t(mx) * H) * 64;
        for (int cy = 0; cy < 8; ++cy) {
            for (int cx = 0; cx < 8; ++cx) {
                const int32_t b = cb[8 * cy + cx], r = cr[8 * cy + cx];
                const int32_t bOff = kJpegCbBlue * b / 1024;
                const int32_t gOff = (kJpegCrGreen * r + kJpegCbGreen * b) / 1024;
                const int32_t rOff = kJpegCrRed * r / 1024;
                for (int dy = 0; dy < V; ++dy) {
                    const int y = cy * V + dy;
                    for (int dx = 0; dx < H; ++dx) {
                        const int x = cx * H + dx;
                        const int32_t* block = luma + (size_t(y >> 3) * rowBlocks + size_t(x >> 3)) * 64;
                        const int32_t lum = block[((y & 7) << 3) | (x & 7)];
                        BYTE* px = mcu - y * s.m_nStride + 3 * x;
                        px[0] = JpegClamp(lum + bOff);
                        px[1] = JpegClamp(lum - gOff);
                        px[2] = JpegClamp(lum + rOff);
                    }
                }
            }
        }
    }
}

#if JPEG_HAVE_AVX2_PATH
// Eight pixels' blue, green and red (0 .. 255 each) as 24 bytes at px: each half of the vector
// packs its four pixels into 12 bytes, stored as 8 + 4 so that nothing beyond them is written.
JPEG_TARGET_AVX2 JPEG_ALWAYS_INLINE void StoreBgr8(BYTE* px, const JpegV8& blue, const JpegV8& green,
                                                  const JpegV8& red) {
    const JpegV8 bgr = blue | (green << 8) | (red << 16);
    __m256i v;
    std::memcpy(&v, &bgr, sizeof v);
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    v = _mm256_shuffle_epi8(v, pack);
    const __m128i lo = _mm256_castsi256_si128(v), hi = _mm256_extracti128_si256(v, 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(px), lo);
    const int32_t loTail = _mm_extract_epi32(lo, 2);
    std::memcpy(px + 8, &loTail, 4);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(px + 12), hi);
    const int32_t hiTail = _mm_extract_epi32(hi, 2);
    std::memcpy(px + 20, &hiTail, 4);
}

// The same store eight pixels at a time: the offsets of one row of chroma samples at once.
template <int H, int V>
JPEG_TARGET_AVX2 void StorePlanesAvx2(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow) {
    const size_t rowBlocks = size_t(H) * s.m_nMcusPerRow;
    for (uint32_t t = firstRow * s.m_nMcusPerRow; t < endRow * s.m_nMcusPerRow; ++t) {
        const uint32_t mx = t % s.m_nMcusPerRow, my = t / s.m_nMcusPerRow;
        BYTE* mcu = s.m_pOut - static_cast<ptrdiff_t>(my) * 8 * V * s.m_nStride + static_cast<ptrdiff_t>(mx) * 24 * H;
        const int32_t* cb = s.m_pCb + size_t(t) * 64;
        const int32_t* cr = s.m_pCr + size_t(t) * 64;
        const int32_t* luma = s.m_pLuma + (size_t(my) * V * rowBlocks + size_t(mx) * H) * 64;
        for (int cy = 0; cy < 8; ++cy) {
            JpegV8 b, r;
            JpegLoadV8(b, cb + 8 * cy);
            JpegLoadV8(r, cr + 8 * cy);
            JpegV8 off[3] = {JPEG_DIV1024(kJpegCbBlue * b), JPEG_DIV1024(kJpegCrGreen * r + kJpegCbGreen * b), JPEG_DIV1024(kJpegCrRed * r)};
            for (int half = 0; half < H; ++half) {
                // The offsets of the eight pixels of luminance block column `half`.
                JpegV8 o[3] = {off[0], off[1], off[2]};
                if (H == 2) {
                    const JpegV8 left = {0, 0, 1, 1, 2, 2, 3, 3}, right = {4, 4, 5, 5, 6, 6, 7, 7};
                    for (JpegV8& v : o) JpegShuffle(v, v, half == 0 ? left : right);
                }
                for (int dy = 0; dy < V; ++dy) {
                    const int y = cy * V + dy;
                    const int32_t* block = luma + (size_t(y >> 3) * rowBlocks + size_t(half)) * 64;
                    JpegV8 lum;
                    JpegLoadV8(lum, block + ((y & 7) << 3));
                    JpegV8 blue = lum + o[0], green = lum - o[1], red = lum + o[2];
                    JpegClampV8(blue);
                    JpegClampV8(green);
                    JpegClampV8(red);
                    StoreBgr8(mcu - y * s.m_nStride + 24 * half, blue, green, red);
                }
            }
        }
    }
}
#endif

}  // namespace

void JpegStorePlanes1x1(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow) {
    StorePlanesPixels<1, 1>(s, firstRow, endRow);
}
void JpegStorePlanes2x1(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow) {
    StorePlanesPixels<2, 1>(s, firstRow, endRow);
}
void JpegStorePlanes2x2(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow) {
    StorePlanesPixels<2, 2>(s, firstRow, endRow);
}

#if JPEG_HAVE_AVX2_PATH
JPEG_TARGET_AVX2 void JpegStorePlanes1x1Avx2(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow) {
    StorePlanesAvx2<1, 1>(s, firstRow, endRow);
}
JPEG_TARGET_AVX2 void JpegStorePlanes2x1Avx2(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow) {
    StorePlanesAvx2<2, 1>(s, firstRow, endRow);
}
JPEG_TARGET_AVX2 void JpegStorePlanes2x2Avx2(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow) {
    StorePlanesAvx2<2, 2>(s, firstRow, endRow);
}
#endif
