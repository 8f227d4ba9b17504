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

#if JPEG_HAVE_AVX2_PATH
JPEG_TARGET_AVX2 uint64_t JpegNonzeroMaskAvx2(const int32_t* block) {
    const __m256i zero = _mm256_setzero_si256();
    uint64_t zeros = 0;
    for (int i = 0; i < 8; ++i) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 8 * i));
        const int lanes = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(v, zero)));
        zeros |= uint64_t(static_cast<unsigned>(lanes)) << (8 * i);
    }
    return ~zeros;
}
#endif
