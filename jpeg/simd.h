// Eight 32-bit lanes with GCC's vector extensions: the compiler lowers them to AVX2 inside
// functions built for it (JPEG_TARGET_AVX2), to SSE2 pairs or plain code elsewhere. Lanes wrap
// like the library's scalar arithmetic (-fwrapv).
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

typedef int32_t JpegV8 __attribute__((vector_size(32)));

#define JPEG_ALWAYS_INLINE inline __attribute__((always_inline))

// The 32-bit build, whose general registers have 32 bits (the code that depends on it asks this).
#if defined(__SIZEOF_POINTER__) && __SIZEOF_POINTER__ < 8
#define JPEG_32BIT_REGISTERS 1
#else
#define JPEG_32BIT_REGISTERS 0
#endif

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define JPEG_HAVE_AVX2_PATH 1
#define JPEG_TARGET_AVX2 __attribute__((target("avx2")))
#else
#define JPEG_HAVE_AVX2_PATH 0
#endif

// Whether the processor runs the AVX2 builds (asked once per process). The decode's kernels are
// chosen from it once per decode (jpeg/kernels.h); nothing else asks.
bool JpegCpuHasAvx2();

// r = GCC's __builtin_shuffle(a, mask) or (a, b, mask): lanes picked by a mask vector, indices
// modulo 8, or modulo 16 over a then b. Clang, which builds the fuzz tree, has no form with a
// mask vector, so there the lanes are picked one by one, with the same result. r may be a.
#if defined(__clang__)
JPEG_ALWAYS_INLINE void JpegShuffle(JpegV8& r, const JpegV8& a, const JpegV8& mask) {
    JpegV8 t;
    for (int i = 0; i < 8; ++i) t[i] = a[mask[i] & 7];
    r = t;
}
JPEG_ALWAYS_INLINE void JpegShuffle(JpegV8& r, const JpegV8& a, const JpegV8& b, const JpegV8& mask) {
    JpegV8 t;
    for (int i = 0; i < 8; ++i) t[i] = mask[i] & 8 ? b[mask[i] & 7] : a[mask[i] & 7];
    r = t;
}
#else
JPEG_ALWAYS_INLINE void JpegShuffle(JpegV8& r, const JpegV8& a, const JpegV8& mask) { r = __builtin_shuffle(a, mask); }
JPEG_ALWAYS_INLINE void JpegShuffle(JpegV8& r, const JpegV8& a, const JpegV8& b, const JpegV8& mask) {
    r = __builtin_shuffle(a, b, mask);
}
#endif

// Lanes of JpegV8 as unsigned values, and the unsigned type of either.
typedef uint32_t JpegU8 __attribute__((vector_size(32)));
template <typename T>
struct JpegUnsignedOf {
    typedef uint32_t Type;
};
template <>
struct JpegUnsignedOf<JpegV8> {
    typedef JpegU8 Type;
};

// Signed division by 1024 rounding toward zero, of an int32_t or a JpegV8: a negative value
// first gains 1023, its sign bits shifted down (no constant that a register must hold). A macro:
// vectors passed by value would change the calling convention between the builds.
#define JPEG_DIV1024(a) JPEG_DIV1024_OF(a, std::decay_t<decltype(a)>)
#define JPEG_DIV1024_OF(a, T) (((a) + T(typename JpegUnsignedOf<T>::Type((a) >> 31) >> 22)) >> 10)

// Vectors go by reference: passed by value they would change the calling convention between
// the AVX2 and the plain builds.

// Clamps samples x 1024 to byte values: below 0 gives 0, 261120 (255 x 1024) and more 255.
JPEG_ALWAYS_INLINE void JpegClampV8(JpegV8& v) {
    const JpegV8 zero = {0, 0, 0, 0, 0, 0, 0, 0}, top = {255, 255, 255, 255, 255, 255, 255, 255};
    v = (v < zero ? zero : v) >> 10;
    v = v > top ? top : v;
}

JPEG_ALWAYS_INLINE void JpegLoadV8(JpegV8& v, const int32_t* p) { std::memcpy(&v, p, sizeof v); }
JPEG_ALWAYS_INLINE void JpegStoreV8(int32_t* p, const JpegV8& v) { std::memcpy(p, &v, sizeof v); }

// Bit k set where coefficient k of the 64 is nonzero.
uint64_t JpegNonzeroMask(const int32_t* block);
uint64_t JpegNonzeroMask16(const int16_t* block);
#if JPEG_HAVE_AVX2_PATH
uint64_t JpegNonzeroMaskAvx2(const int32_t* block);
uint64_t JpegNonzeroMask16Avx2(const int16_t* block);
#endif
