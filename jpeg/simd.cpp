#include "jpeg/simd.h"

#if JPEG_HAVE_AVX2_PATH
#include <immintrin.h>
#endif

bool JpegCpuHasAvx2() {
#if JPEG_HAVE_AVX2_PATH
    static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return avx2;
#else
    return false;
#endif
}

uint64_t JpegNonzeroMask(const int32_t* block) {
    uint64_t mask = 0;
    for (int k = 0; k < 64; ++k) mask |= uint64_t(block[k] != 0) << k;
    return mask;
}

uint64_t JpegNonzeroMask16(const int16_t* block) {
    uint64_t mask = 0;
    for (int k = 0; k < 64; ++k) mask |= uint64_t(block[k] != 0) << k;
    return mask;
}

#if JPEG_HAVE_AVX2_PATH
// Thirty-two coefficients at a time: four compares packed to bytes interleave their 128-bit
// halves (and the packs pair the compares), which the permute puts back in order.
JPEG_TARGET_AVX2 uint64_t JpegNonzeroMaskAvx2(const int32_t* block) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    uint32_t zeros[2];
    for (int i = 0; i < 2; ++i) {
        __m256i z[4];
        for (int j = 0; j < 4; ++j) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * i + 8 * j));
            z[j] = _mm256_cmpeq_epi32(v, zero);
        }
        const __m256i bytes = _mm256_packs_epi16(_mm256_packs_epi32(z[0], z[1]), _mm256_packs_epi32(z[2], z[3]));
        zeros[i] = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_permutevar8x32_epi32(bytes, order)));
    }
    return ~(uint64_t(zeros[1]) << 32 | zeros[0]);
}

// Sixteen coefficients a compare; packing two compares' lanes to bytes interleaves their 128-bit
// halves, which the permute puts back in order.
JPEG_TARGET_AVX2 uint64_t JpegNonzeroMask16Avx2(const int16_t* block) {
    const __m256i zero = _mm256_setzero_si256();
    uint64_t zeros = 0;
    for (int i = 0; i < 2; ++i) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * i + 16));
        const __m256i packed = _mm256_packs_epi16(_mm256_cmpeq_epi16(a, zero), _mm256_cmpeq_epi16(b, zero));
        const __m256i ordered = _mm256_permute4x64_epi64(packed, 0xD8);
        zeros |= uint64_t(static_cast<uint32_t>(_mm256_movemask_epi8(ordered))) << (32 * i);
    }
    return ~zeros;
}
#endif
