// Sixteen pixels' blue, green and red, eight 32-bit lanes each, clamped and interleaved to BGR
// bytes with whole-vector stores: the store of the baseline colour stage and of the
// reconstruction of frames kept whole. Only inside functions built for AVX2.
#pragma once
#include <cstring>

#include "framework/types.h"
#include "jpeg/simd.h"

#if JPEG_HAVE_AVX2_PATH
#include <immintrin.h>

// Where each pixel's byte lands after JpegStoreBgr16's packs: bytes 4-7 and 8-11 change places.
constexpr int kJpegPackedPixel[16] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15};

// The shuffles that interleave 16 blue, 16 green and 16 red bytes into 48 bytes of BGR:
// m_mask[k][c] picks channel c's bytes of output bytes 16 k .. 16 k + 15 (0x80 leaves a zero).
struct JpegBgrMasks {
    alignas(16) BYTE m_mask[3][3][16];
    constexpr JpegBgrMasks() : m_mask() {
        for (int k = 0; k < 3; ++k) {
            for (int c = 0; c < 3; ++c) {
                for (int i = 0; i < 16; ++i) {
                    const int o = 16 * k + i;
                    m_mask[k][c][i] = static_cast<BYTE>(o % 3 == c ? kJpegPackedPixel[o / 3] : 0x80);
                }
            }
        }
    }
};
// Defined in another file (jpeg/tables.cpp), like kJpegFactorLanes: the compiler cannot make
// constants of them that it must keep in registers, and reads them where they lie.
extern const JpegBgrMasks kJpegBgrMasks;

JPEG_TARGET_AVX2 JPEG_ALWAYS_INLINE __m256i JpegAsM256(const JpegV8& v) { return reinterpret_cast<const __m256i&>(v); }

// What the chroma samples of eight pixels add to their blue and red and take from their green.
// Each output path computes them with its own arithmetic; upsampling them is the same for all.
struct JpegChromaTerms {
    JpegV8 m_blue, m_green, m_red;
};

// The terms of samples 0-3 (half 0) or 4-7 (half 1), each twice: one sample covers two pixels.
JPEG_TARGET_AVX2 JPEG_ALWAYS_INLINE void JpegWidenTerms(JpegChromaTerms& w, const JpegChromaTerms& t, int half) {
    const __m256i index = half == 0 ? _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3) : _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    const __m256i blue = _mm256_permutevar8x32_epi32(JpegAsM256(t.m_blue), index);
    const __m256i green = _mm256_permutevar8x32_epi32(JpegAsM256(t.m_green), index);
    const __m256i red = _mm256_permutevar8x32_epi32(JpegAsM256(t.m_red), index);
    std::memcpy(&w.m_blue, &blue, sizeof blue);
    std::memcpy(&w.m_green, &green, sizeof green);
    std::memcpy(&w.m_red, &red, sizeof red);
}

// One channel of sixteen pixels as 16-bit values: luminance plus (Sign 1) or minus (-1) a term,
// eight pixels from a and eight from b, shifted by 10 and packed with signed saturation. The
// luminance is read where it lies, as an operand.
template <int Sign>
JPEG_TARGET_AVX2 JPEG_ALWAYS_INLINE __m256i JpegChannel16(const int32_t* a, const JpegV8& ta, const int32_t* b,
                                                       const JpegV8& tb) {
    JpegV8 la, lb;
    JpegLoadV8(la, a);
    JpegLoadV8(lb, b);
    const JpegV8 va = Sign > 0 ? la + ta : la - ta, vb = Sign > 0 ? lb + tb : lb - tb;
    return _mm256_packs_epi32(_mm256_srai_epi32(JpegAsM256(va), 10), _mm256_srai_epi32(JpegAsM256(vb), 10));
}

// Sixteen pixels from their luminance x 1024 and chroma terms: eight of luminance row a with
// terms ta, their 24 bytes to `first`, and eight of row b with tb to `second`. Blue is the
// luminance plus the blue term, green minus the green term, red plus the red term. Shifting by
// 10, packing to 16 bits with signed saturation and to bytes with unsigned saturation is
// JpegClamp: a negative value gives 0 and one of 255 x 1024 or more 255.
// Each channel is made just before it is packed, and each 16 bytes of output made and stored
// before the next, with the masks read where they lie: few vectors live at once, which the
// 32-bit build's eight registers hold.
JPEG_TARGET_AVX2 JPEG_ALWAYS_INLINE void JpegStoreBgr16(const int32_t* a, const JpegChromaTerms& ta, const int32_t* b,
                                                    const JpegChromaTerms& tb, BYTE* first, BYTE* second) {
    const __m256i blue16 = JpegChannel16<1>(a, ta.m_blue, b, tb.m_blue);
    const __m256i green16 = JpegChannel16<-1>(a, ta.m_green, b, tb.m_green);
    // In-lane packs: 64-bit pieces of pixels 0-3 8-11 4-7 12-15, put in that order in 128 bits.
    const __m256i bg = _mm256_permute4x64_epi64(_mm256_packus_epi16(blue16, green16), 0xD8);
    const __m256i red16 = JpegChannel16<1>(a, ta.m_red, b, tb.m_red);
    const __m256i rr = _mm256_permute4x64_epi64(_mm256_packus_epi16(red16, red16), 0xD8);
    const __m128i blue = _mm256_castsi256_si128(bg), green = _mm256_extracti128_si256(bg, 1);
    const __m128i red = _mm256_castsi256_si128(rr);
    const __m128i* mask = reinterpret_cast<const __m128i*>(kJpegBgrMasks.m_mask);
    const __m128i out0 = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(blue, mask[0]), _mm_shuffle_epi8(green, mask[1])),
                                      _mm_shuffle_epi8(red, mask[2]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(first), out0);
    const __m128i out1 = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(blue, mask[3]), _mm_shuffle_epi8(green, mask[4])),
                                      _mm_shuffle_epi8(red, mask[5]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(first + 16), out1);
    _mm_storeh_pd(reinterpret_cast<double*>(second), _mm_castsi128_pd(out1));
    const __m128i out2 = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(blue, mask[6]), _mm_shuffle_epi8(green, mask[7])),
                                      _mm_shuffle_epi8(red, mask[8]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(second + 8), out2);
}
#endif
