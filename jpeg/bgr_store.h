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
constexpr JpegBgrMasks kJpegBgrMasks;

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

// Sixteen pixels from their blue, green and red values x 1024, eight lanes each for pixels 0-7
// (b0, g0, r0) and 8-15: the first eight pixels' 24 bytes to `first`, the others' to `second`.
// Shifting by 10, packing to 16 bits with signed saturation and to bytes with unsigned
// saturation is JpegClamp: a negative value gives 0 and one of 255 x 1024 or more 255.
JPEG_TARGET_AVX2 JPEG_ALWAYS_INLINE void JpegStoreBgr16(const JpegV8& b0, const JpegV8& g0, const JpegV8& r0,
                                                    const JpegV8& b1, const JpegV8& g1, const JpegV8& r1,
                                                    BYTE* first, BYTE* second) {
    const __m256i b = _mm256_packs_epi32(_mm256_srai_epi32(JpegAsM256(b0), 10), _mm256_srai_epi32(JpegAsM256(b1), 10));
    const __m256i g = _mm256_packs_epi32(_mm256_srai_epi32(JpegAsM256(g0), 10), _mm256_srai_epi32(JpegAsM256(g1), 10));
    const __m256i r = _mm256_packs_epi32(_mm256_srai_epi32(JpegAsM256(r0), 10), _mm256_srai_epi32(JpegAsM256(r1), 10));
    // In-lane packs: 64-bit pieces of pixels 0-3 8-11 4-7 12-15, put in that order in 128 bits.
    const __m256i bg = _mm256_permute4x64_epi64(_mm256_packus_epi16(b, g), 0xD8);
    const __m256i rr = _mm256_permute4x64_epi64(_mm256_packus_epi16(r, r), 0xD8);
    const __m128i channel[3] = {_mm256_castsi256_si128(bg), _mm256_extracti128_si256(bg, 1), _mm256_castsi256_si128(rr)};
    __m128i out[3];
    // Unrolled in every file that includes this (at -O2 the loops stayed, with the channels
    // stored to the stack and read back for each shuffle).
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        __m128i v = _mm_setzero_si128();
#pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) {
            const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(kJpegBgrMasks.m_mask[k][c]));
            v = _mm_or_si128(v, _mm_shuffle_epi8(channel[c], mask));
        }
        out[k] = v;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(first), out[0]);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(first + 16), out[1]);
    _mm_storeh_pd(reinterpret_cast<double*>(second), _mm_castsi128_pd(out[1]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(second + 8), out[2]);
}
#endif
