#include "jpeg/tables.h"

namespace {

constexpr uint8_t kZigzagOrder[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

struct Tables {
    uint8_t zigzag[128];
    uint8_t columnLimit[65];
};

constexpr Tables MakeTables() {
    Tables t{};
    for (int k = 0; k < 128; ++k) t.zigzag[k] = k < 64 ? kZigzagOrder[k] : 63;
    uint8_t largest = 1;
    t.columnLimit[0] = 1;
    for (int k = 1; k <= 64; ++k) {
        const uint8_t column = static_cast<uint8_t>((kZigzagOrder[k - 1] & 7) + 1);
        if (column > largest) largest = column;
        t.columnLimit[k] = largest;
    }
    return t;
}

constexpr Tables kTables = MakeTables();

}  // namespace

const uint8_t (&kZigzag)[128] = kTables.zigzag;
const uint8_t (&kColumnLimit)[65] = kTables.columnLimit;

// Held as integers: computing them at run time would depend on the FPU's precision (x87).
const int32_t kIdctScale[64] = {
    512, 710, 668, 602, 511, 402, 277, 141,
    710, 985, 927, 835, 710, 557, 384, 195,
    668, 927, 874, 786, 668, 525, 362, 184,
    602, 835, 786, 707, 602, 473, 325, 166,
    511, 710, 668, 602, 511, 402, 277, 141,
    402, 557, 525, 473, 402, 316, 217, 110,
    277, 384, 362, 325, 277, 217, 149, 76,
    141, 195, 184, 166, 141, 110, 76,  38,
};
