// Integer inverse DCT (T.81 A.3.3) in the Arai-Agui-Nakajima factorisation: 1448, 1892, 2676
// and 1108 are sqrt(2), 2 cos(pi/8), 2 (cos(pi/8) + cos(3 pi/8)) and 2 (cos(pi/8) - cos(3 pi/8))
// times 1024. Every division by 1024 truncates toward zero, as the decoder's arithmetic is
// defined; the library is built with wrapping signed arithmetic, so damaged data cannot make
// an overflow undefined.
#include "jpeg/idct.h"

namespace {

// One 1-D pass over x[0], x[step], ... x[7 step], into y the same way.
inline void Pass(const int32_t* x, int step, int32_t* y, int ystep, int32_t add) {
    const int32_t x0 = x[0], x1 = x[step], x2 = x[2 * step], x3 = x[3 * step];
    const int32_t x4 = x[4 * step], x5 = x[5 * step], x6 = x[6 * step], x7 = x[7 * step];

    const int32_t t10 = x0 + x4;
    const int32_t t11 = x0 - x4;
    const int32_t t13 = x2 + x6;
    const int32_t t12 = (x2 - x6) * 1448 / 1024 - t13;
    const int32_t e0 = t10 + t13;
    const int32_t e3 = t10 - t13;
    const int32_t e1 = t11 + t12;
    const int32_t e2 = t11 - t12;

    const int32_t z13 = x5 + x3;
    const int32_t z10 = x5 - x3;
    const int32_t z11 = x1 + x7;
    const int32_t z12 = x1 - x7;
    const int32_t o7 = z11 + z13;
    const int32_t z5 = (z10 + z12) * 1892;
    const int32_t o6 = (z5 - z10 * 2676) / 1024 - o7;
    const int32_t o5 = (z11 - z13) * 1448 / 1024 - o6;
    const int32_t o4 = (z12 * 1108 - z5) / 1024 + o5;

    y[0] = e0 + o7 + add;
    y[7 * ystep] = e0 - o7 + add;
    y[1 * ystep] = e1 + o6 + add;
    y[6 * ystep] = e1 - o6 + add;
    y[2 * ystep] = e2 + o5 + add;
    y[5 * ystep] = e2 - o5 + add;
    y[4 * ystep] = e3 + o4 + add;
    y[3 * ystep] = e3 - o4 + add;
}

}  // namespace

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
