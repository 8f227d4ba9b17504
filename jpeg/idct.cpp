// Integer inverse DCT (T.81 A.3.3) in the Arai-Agui-Nakajima factorisation, with the factors of
// jpeg/tables.h. Every division by 1024 truncates toward zero, as the decoder's arithmetic is
// defined; the library is built with wrapping signed arithmetic, so damaged data cannot make
// an overflow undefined.
#include "jpeg/idct.h"

#include "jpeg/simd.h"
#include "jpeg/tables.h"

#if JPEG_HAVE_AVX2_PATH
#include <immintrin.h>
#endif

namespace {

// One 1-D pass over x[0], x[step], ... x[7 step], into y the same way.
inline void Pass(const int32_t* x, int step, int32_t* y, int ystep, int32_t add) {
    const int32_t x0 = x[0], x1 = x[step], x2 = x[2 * step], x3 = x[3 * step];
    const int32_t x4 = x[4 * step], x5 = x[5 * step], x6 = x[6 * step], x7 = x[7 * step];

    const int32_t t10 = x0 + x4;
    const int32_t t11 = x0 - x4;
    const int32_t t13 = x2 + x6;
    const int32_t t12 = (x2 - x6) * kIdctSqrt2 / 1024 - t13;
    const int32_t e0 = t10 + t13;
    const int32_t e3 = t10 - t13;
    const int32_t e1 = t11 + t12;
    const int32_t e2 = t11 - t12;

    const int32_t z13 = x5 + x3;
    const int32_t z10 = x5 - x3;
    const int32_t z11 = x1 + x7;
    const int32_t z12 = x1 - x7;
    const int32_t o7 = z11 + z13;
    const int32_t z5 = (z10 + z12) * kIdctZ5;
    const int32_t o6 = (z5 - z10 * kIdctZ10) / 1024 - o7;
    const int32_t o5 = (z11 - z13) * kIdctSqrt2 / 1024 - o6;
    const int32_t o4 = (z12 * kIdctZ12 - z5) / 1024 + o5;

    y[0] = e0 + o7 + add;
    y[7 * ystep] = e0 - o7 + add;
    y[1 * ystep] = e1 + o6 + add;
    y[6 * ystep] = e1 - o6 + add;
    y[2 * ystep] = e2 + o5 + add;
    y[5 * ystep] = e2 - o5 + add;
    y[4 * ystep] = e3 + o4 + add;
    y[3 * ystep] = e3 - o4 + add;
}

// A zig-zag block of either width in natural order.
template <typename Coef>
JPEG_ALWAYS_INLINE void NaturalOrder(const Coef* zigzag, int32_t* natural) {
#pragma GCC unroll 64
    for (int k = 0; k < 64; ++k) natural[kZigzag[k]] = zigzag[k];
}

}  // namespace

#if JPEG_HAVE_AVX2_PATH
namespace {

// The inputs of a pass: x(i, v) sets v to row i (of the block, or of the transposed work).
struct MemoryRows {
    const JpegV8* m_rows;
    JPEG_ALWAYS_INLINE void operator()(int i, JpegV8& v) const { v = m_rows[i]; }
};

// A block in natural order, each coefficient times its quantiser.
struct DequantisedRows {
    const int32_t* m_coef;
    const int32_t* m_quant;
    JPEG_TARGET_AVX2 JPEG_ALWAYS_INLINE void operator()(int i, JpegV8& v) const {
        JpegV8 q;
        JpegLoadV8(v, m_coef + 8 * i);
        JpegLoadV8(q, m_quant + 8 * i);
        v *= q;
    }
};

// Zig-zag index of each natural position: the gathers that put a zig-zag block in rows.
alignas(32) constexpr int32_t kZigzagOfNatural[64] = {
    0,  1,  5,  6,  14, 15, 27, 28, 2,  4,  7,  13, 16, 26, 29, 42, 3,  8,  12, 17, 25, 30,
    41, 43, 9,  11, 18, 24, 31, 40, 44, 53, 10, 19, 23, 32, 39, 45, 52, 54, 20, 22, 33, 38,
    46, 51, 55, 60, 21, 34, 37, 47, 50, 56, 59, 61, 35, 36, 48, 49, 57, 58, 62, 63,
};

// A block in zig-zag order, gathered into natural rows and dequantised.
struct DequantisedZigzagRows {
    const int32_t* m_zigzag;
    const int32_t* m_quant;
    JPEG_TARGET_AVX2 JPEG_ALWAYS_INLINE void operator()(int i, JpegV8& v) const {
        const __m256i index = _mm256_load_si256(reinterpret_cast<const __m256i*>(kZigzagOfNatural + 8 * i));
        const __m256i gathered = _mm256_i32gather_epi32(reinterpret_cast<const int*>(m_zigzag), index, 4);
        JpegV8 q;
        std::memcpy(&v, &gathered, sizeof v);
        JpegLoadV8(q, m_quant + 8 * i);
        v *= q;
    }
};

// The same pass on eight columns (or rows) at once, lane by lane, from x(i, v) (v = input i)
// into y. Inputs from `Inputs` on are known to be zero: they are left out, which changes no
// integer (x + 0 and x - 0 are x).
template <int Inputs, typename Rows>
JPEG_TARGET_AVX2 JPEG_ALWAYS_INLINE void PassV8(const Rows& x, JpegV8* y) {
    // Each input is taken where it is first used: fewer vectors live at once.
    JpegV8 x0, x1, x2, x3, x4 = {}, x5 = {}, x6 = {}, x7 = {};
    x(0, x0);
    if (Inputs > 4) x(4, x4);
    const JpegV8 t10 = x0 + x4, t11 = x0 - x4;
    x(2, x2);
    if (Inputs > 6) x(6, x6);
    const JpegV8 t13 = x2 + x6;
    const JpegV8 t12 = JPEG_DIV1024(JPEG_TIMES_LANES(x2 - x6, kIdctSqrt2Lanes)) - t13;
    const JpegV8 e0 = t10 + t13, e3 = t10 - t13, e1 = t11 + t12, e2 = t11 - t12;
    x(1, x1);
    x(3, x3);
    if (Inputs > 5) x(5, x5);
    if (Inputs > 7) x(7, x7);
    const JpegV8 z13 = x5 + x3, z10 = x5 - x3, z11 = x1 + x7, z12 = x1 - x7;
    const JpegV8 o7 = z11 + z13;
    const JpegV8 z5 = JPEG_TIMES_LANES(z10 + z12, kIdctZ5Lanes);
    const JpegV8 o6 = JPEG_DIV1024(z5 - JPEG_TIMES_LANES(z10, kIdctZ10Lanes)) - o7;
    const JpegV8 o5 = JPEG_DIV1024(JPEG_TIMES_LANES(z11 - z13, kIdctSqrt2Lanes)) - o6;
    const JpegV8 o4 = JPEG_DIV1024(JPEG_TIMES_LANES(z12, kIdctZ12Lanes) - z5) + o5;
    y[0] = e0 + o7;
    y[7] = e0 - o7;
    y[1] = e1 + o6;
    y[6] = e1 - o6;
    y[2] = e2 + o5;
    y[5] = e2 - o5;
    y[4] = e3 + o4;
    y[3] = e3 - o4;
}

// Columns 4 Half .. 4 Half + 3 of the rows a[0] .. a[7] as rows b[0] .. b[3]: the 128-bit
// halves of rows i and i + 4 side by side, then two rounds of pairwise interleaving (32-bit,
// 64-bit) within the halves. Four rows at a time keep fewer vectors live than eight, which
// the 32-bit build's eight vector registers would not hold.
template <int Half>
JPEG_ALWAYS_INLINE void TransposeHalfV8(const JpegV8* a, JpegV8* b) {
    const JpegV8 halves = Half == 0 ? JpegV8{0, 1, 2, 3, 8, 9, 10, 11} : JpegV8{4, 5, 6, 7, 12, 13, 14, 15};
    const JpegV8 lo32 = {0, 8, 1, 9, 4, 12, 5, 13}, hi32 = {2, 10, 3, 11, 6, 14, 7, 15};
    const JpegV8 lo64 = {0, 1, 8, 9, 4, 5, 12, 13}, hi64 = {2, 3, 10, 11, 6, 7, 14, 15};
    JpegV8 u[4], s[4];
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) JpegShuffle(u[i], a[i], a[i + 4], halves);
    JpegShuffle(s[0], u[0], u[1], lo32);
    JpegShuffle(s[1], u[0], u[1], hi32);
    JpegShuffle(s[2], u[2], u[3], lo32);
    JpegShuffle(s[3], u[2], u[3], hi32);
    JpegShuffle(b[0], s[0], s[2], lo64);
    JpegShuffle(b[1], s[0], s[2], hi64);
    JpegShuffle(b[2], s[1], s[3], lo64);
    JpegShuffle(b[3], s[1], s[3], hi64);
}

// Both passes over the rows x gives, with the level shift, into out. Inputs below 8: only the
// first Inputs rows and columns of the block may be nonzero; the column pass reads those rows,
// and the row pass those columns (columns of zeros stay zero through the column pass, so
// their half of the transposition is not made). Every output of the row pass adds its row's
// first input once: the level shift added there reaches every sample, with the same integers.
template <int Inputs, typename Rows>
JPEG_TARGET_AVX2 JPEG_ALWAYS_INLINE void TransformAvx2(const Rows& x, int32_t levelShift, int32_t* out) {
    JpegV8 w[8], t[8], r[4];
    PassV8<Inputs>(x, w);
    TransposeHalfV8<0>(w, t);
    if (Inputs > 4) TransposeHalfV8<1>(w, t + 4);
    t[0] += levelShift;
    PassV8<Inputs>(MemoryRows{t}, w);
    TransposeHalfV8<0>(w, r);
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) JpegStoreV8(out + 8 * i, r[i]);
    TransposeHalfV8<1>(w, r);
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) JpegStoreV8(out + 32 + 8 * i, r[i]);
}

}  // namespace

// The whole block: the column pass runs on rows of eight columns, the row pass on the
// transposed work. Columns known to be zero come out zero either way.
JPEG_TARGET_AVX2 void JpegInverseDctAvx2(const int32_t* coef, const int32_t* quant, int, int32_t levelShift,
                                         int32_t* out) {
    TransformAvx2<8>(DequantisedRows{coef, quant}, levelShift, out);
}

JPEG_TARGET_AVX2 void JpegInverseDctSparseAvx2(const int32_t* coef, const int32_t* quant, int32_t levelShift,
                                               int32_t* out) {
    TransformAvx2<kSparseSide>(DequantisedRows{coef, quant}, levelShift, out);
}

JPEG_TARGET_AVX2 void JpegInverseDctZigzagAvx2(const int32_t* zigzag, const int32_t* quant, int32_t levelShift,
                                               int32_t* out) {
    TransformAvx2<8>(DequantisedZigzagRows{zigzag, quant}, levelShift, out);
}

namespace {

// The byte shuffles that put a 16-bit zig-zag block in natural order: m_pick[r][s] takes from
// coefficients 8 s .. 8 s + 7 those of natural row r (0x80 leaves a zero); m_used[r][s] says
// whether there are any.
struct ZigzagPicks16 {
    alignas(16) uint8_t m_pick[8][8][16];
    bool m_used[8][8];
    constexpr ZigzagPicks16() : m_pick(), m_used() {
        for (int r = 0; r < 8; ++r) {
            for (int s = 0; s < 8; ++s) {
                for (int j = 0; j < 8; ++j) {
                    const int k = kZigzagOfNatural[8 * r + j];
                    const bool mine = k / 8 == s;
                    m_pick[r][s][2 * j] = mine ? static_cast<uint8_t>(2 * (k % 8)) : 0x80;
                    m_pick[r][s][2 * j + 1] = mine ? static_cast<uint8_t>(2 * (k % 8) + 1) : 0x80;
                    m_used[r][s] = m_used[r][s] || mine;
                }
            }
        }
    }
};
constexpr ZigzagPicks16 kZigzagPicks16;

}  // namespace

// Each natural row gathered from the three to five pieces of eight coefficients it draws on,
// by byte shuffles (eight gathers, or the coefficients placed one by one, cost more).
JPEG_TARGET_AVX2 void JpegInverseDctZigzag16Avx2(const int16_t* zigzag, const int32_t* quant, int32_t levelShift,
                                                 int32_t* out) {
    __m128i pieces[8];
#pragma GCC unroll 8
    for (int s = 0; s < 8; ++s) pieces[s] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zigzag + 8 * s));
    JpegV8 x[8];
#pragma GCC unroll 8
    for (int r = 0; r < 8; ++r) {
        __m128i row = _mm_setzero_si128();
#pragma GCC unroll 8
        for (int s = 0; s < 8; ++s) {
            if (!kZigzagPicks16.m_used[r][s]) continue;
            const __m128i pick = _mm_load_si128(reinterpret_cast<const __m128i*>(kZigzagPicks16.m_pick[r][s]));
            row = _mm_or_si128(row, _mm_shuffle_epi8(pieces[s], pick));
        }
        const __m256i wide = _mm256_cvtepi16_epi32(row);
        JpegV8 c, q;
        std::memcpy(&c, &wide, sizeof c);
        JpegLoadV8(q, quant + 8 * r);
        x[r] = c * q;
    }
    TransformAvx2<8>(MemoryRows{x}, levelShift, out);
}

// The first kSparseEnd coefficients in sixteen lanes (the six after them are zero): the
// first four rows, natural order, pick theirs, a lane past the ten for each zero.
JPEG_TARGET_AVX2 void JpegInverseDctZigzagSparse16Avx2(const int16_t* zigzag, const int32_t* quant, int32_t levelShift,
                                                       int32_t* out) {
    static_assert(kSparseEnd == 10 && kSparseSide == 4, "the picks below place zig-zag indices 0 .. 9");
    const __m256i low = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(zigzag)));
    const __m256i high = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(zigzag + 8)));
    JpegV8 a, b;
    std::memcpy(&a, &low, sizeof a);
    std::memcpy(&b, &high, sizeof b);
    const JpegV8 picks[kSparseSide] = {
        {0, 1, 5, 6, 15, 15, 15, 15}, {2, 4, 7, 15, 15, 15, 15, 15},
        {3, 8, 15, 15, 15, 15, 15, 15}, {9, 15, 15, 15, 15, 15, 15, 15},
    };
    JpegV8 x[8];
#pragma GCC unroll 4
    for (int r = 0; r < kSparseSide; ++r) {
        JpegV8 c, q;
        JpegShuffle(c, a, b, picks[r]);
        JpegLoadV8(q, quant + 8 * r);
        x[r] = c * q;
    }
    TransformAvx2<kSparseSide>(MemoryRows{x}, levelShift, out);
}
#endif

void JpegInverseDct(const int32_t* coef, const int32_t* quant, int columns, int32_t levelShift, int32_t* out) {
    int32_t work[64];
    int c = 0;
    for (; c < columns; ++c) {
        int32_t x[8];
        for (int r = 0; r < 8; ++r) x[r] = quant[8 * r + c] * coef[8 * r + c];
        Pass(x, 1, work + c, 8, 0);
    }
    for (; c < 8; ++c) {
        for (int r = 0; r < 8; ++r) work[8 * r + c] = 0;
    }
    for (int r = 0; r < 8; ++r) Pass(work + 8 * r, 1, out + 8 * r, 1, levelShift);
}

namespace {

constexpr bool SparseBlocksFit() {
    for (int k = 0; k < kSparseEnd; ++k) {
        if (kZigzag[k] / 8 >= kSparseSide || kZigzag[k] % 8 >= kSparseSide) return false;
    }
    return true;
}
static_assert(SparseBlocksFit(), "a block ending before kSparseEnd lies in the first rows and columns");

}  // namespace

void JpegInverseDctSparse(const int32_t* coef, const int32_t* quant, int32_t levelShift, int32_t* out) {
    JpegInverseDct(coef, quant, kSparseSide, levelShift, out);
}

void JpegInverseDctZigzag(const int32_t* zigzag, const int32_t* quant, int32_t levelShift, int32_t* out) {
    int32_t natural[64];
    NaturalOrder(zigzag, natural);
    JpegInverseDct(natural, quant, 8, levelShift, out);
}

void JpegInverseDctZigzag16(const int16_t* zigzag, const int32_t* quant, int32_t levelShift, int32_t* out) {
    int32_t natural[64];
    NaturalOrder(zigzag, natural);
    JpegInverseDct(natural, quant, 8, levelShift, out);
}

void JpegInverseDctZigzagSparse16(const int16_t* zigzag, const int32_t* quant, int32_t levelShift, int32_t* out) {
    JpegInverseDctZigzag16(zigzag, quant, levelShift, out);
}
