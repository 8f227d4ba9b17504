// The inverse DCT of jpeg/idct.cpp in 64-bit arithmetic, for tables of 16-bit quantisers.
#include "jpeg/idct_wide.h"

#include "jpeg/tables.h"

namespace {

int32_t Hold(int64_t v, int64_t limit) { return static_cast<int32_t>(v < -limit ? -limit : v > limit ? limit : v); }

// The pass of the 32-bit transform, term for term; the divisions truncate toward zero as there.
void Pass(const int64_t* x, int step, int64_t* y, int ystep) {
    const int64_t x0 = x[0], x1 = x[step], x2 = x[2 * step], x3 = x[3 * step];
    const int64_t x4 = x[4 * step], x5 = x[5 * step], x6 = x[6 * step], x7 = x[7 * step];
    const int64_t t10 = x0 + x4, t11 = x0 - x4, t13 = x2 + x6;
    const int64_t t12 = (x2 - x6) * kIdctSqrt2 / 1024 - t13;
    const int64_t e0 = t10 + t13, e3 = t10 - t13, e1 = t11 + t12, e2 = t11 - t12;
    const int64_t z13 = x5 + x3, z10 = x5 - x3, z11 = x1 + x7, z12 = x1 - x7;
    const int64_t o7 = z11 + z13;
    const int64_t z5 = (z10 + z12) * kIdctZ5;
    const int64_t o6 = (z5 - z10 * kIdctZ10) / 1024 - o7;
    const int64_t o5 = (z11 - z13) * kIdctSqrt2 / 1024 - o6;
    const int64_t o4 = (z12 * kIdctZ12 - z5) / 1024 + o5;
    y[0] = e0 + o7;
    y[7 * ystep] = e0 - o7;
    y[1 * ystep] = e1 + o6;
    y[6 * ystep] = e1 - o6;
    y[2 * ystep] = e2 + o5;
    y[5 * ystep] = e2 - o5;
    y[4 * ystep] = e3 + o4;
    y[3 * ystep] = e3 - o4;
}

}  // namespace

bool JpegIsWideQuant(const int32_t* quant) {
    // DQT stores (prescale x Q) >> 2, which grows with Q: above the value of Q = 255 is above 255.
    for (int k = 0; k < 64; ++k) {
        if (quant[k] > (kIdctScale[k] * 255) >> 2) return true;
    }
    return false;
}

int32_t JpegDequantiseWide(int32_t coef, int32_t quant) { return Hold(int64_t(coef) * quant, INT32_MAX); }

void JpegInverseDctWide(const int32_t* coef, const int32_t* quant, int32_t levelShift, int32_t* out) {
    int64_t x[64], work[64], samples[8];
    for (int i = 0; i < 64; ++i) x[i] = int64_t(coef[i]) * quant[i];
    for (int c = 0; c < 8; ++c) Pass(x + c, 8, work + c, 8);
    for (int r = 0; r < 8; ++r) {
        Pass(work + 8 * r, 1, samples, 1);
        for (int i = 0; i < 8; ++i) out[8 * r + i] = Hold(samples[i] + levelShift, kJpegWideSampleLimit);
    }
}

void JpegInverseDctZigzagWide(const int32_t* zigzag, const int32_t* quant, int32_t levelShift, int32_t* out) {
    int32_t natural[64];
    for (int k = 0; k < 64; ++k) natural[kZigzag[k]] = zigzag[k];
    JpegInverseDctWide(natural, quant, levelShift, out);
}
