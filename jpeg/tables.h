// Constant tables shared by the decoder's stages.
#pragma once
#include <cstdint>

// Natural (row-major) position of each zig-zag index (T.81 Figure A.6), followed by 64 entries
// of 63: a coefficient run that overshoots the block lands on its last coefficient. Defined
// here, so that the block loops index it directly rather than through a reference.
struct JpegZigzagTable {
    uint8_t m_natural[128];
    constexpr JpegZigzagTable() : m_natural() {
        constexpr uint8_t order[64] = {
            0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
            12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
            35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
            58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
        };
        for (int k = 0; k < 128; ++k) m_natural[k] = k < 64 ? order[k] : 63;
    }
};
inline constexpr JpegZigzagTable kJpegZigzag;
inline constexpr const uint8_t (&kZigzag)[128] = kJpegZigzag.m_natural;

// Inverse-DCT prescale, indexed 8u + v: trunc(1024 c(u) c(v) cos(u pi/16) cos(v pi/16)) in
// single precision, c(0) = 1/sqrt(2). With the shift by 2 in DQT a stored quantiser becomes
// Q * 128 * a(u) * a(v), the input scaling of the Arai-Agui-Nakajima transform.
extern const int32_t kIdctScale[64];

// The factors of the inverse DCT (jpeg/idct.cpp), times 1024: sqrt(2), 2 cos(pi/8),
// 2 (cos(pi/8) + cos(3 pi/8)) and 2 (cos(pi/8) - cos(3 pi/8)).
constexpr int32_t kIdctSqrt2 = 1448, kIdctZ5 = 1892, kIdctZ10 = 2676, kIdctZ12 = 1108;
// The factors the AVX2 builds multiply by (those above, and the colour stages' of
// jpeg/colour.h), each in eight lanes and read from memory: defined in another file, so that
// the compiler cannot turn them into constants it must keep in registers (of which the 32-bit
// build has eight), and uses them as operands in memory instead.
enum JpegFactorLanes {
    kIdctSqrt2Lanes, kIdctZ5Lanes, kIdctZ10Lanes, kIdctZ12Lanes,
    kCbBlueLanes, kCbGreenLanes, kCrGreenLanes, kCrRedLanes, kJpegFactorCount
};
extern const int32_t kJpegFactorLanes[kJpegFactorCount][8];
// v (a JpegV8 of jpeg/simd.h) times factor `which`.
#define JPEG_TIMES_LANES(v, which) ((v) * *reinterpret_cast<const JpegV8*>(kJpegFactorLanes[which]))

// Columns of a block the inverse DCT must transform when zig-zag positions 0 .. k-1 were
// decoded: 1 + the largest column among them. Indexed by k (0 .. 64).
extern const uint8_t (&kColumnLimit)[65];

// The typical Huffman tables of T.81 Annex K.3 (Tables K.3 to K.6): BITS and HUFFVAL of the
// luminance and chrominance DC and AC tables. Indexed [class][id]: class 0 DC, 1 AC; id 0
// luminance, 1 chrominance. Motion-JPEG frames carry no DHT and rely on them.
struct JpegStandardHuffTable {
    uint8_t m_bits[16];
    const uint8_t* m_pValues;
    uint32_t m_nValues;
};
extern const JpegStandardHuffTable kStandardHuffTables[2][2];
