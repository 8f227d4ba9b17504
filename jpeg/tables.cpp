/*
 * Works out, while compiling, how many leading columns of a block can hold coefficients after k
 * zig-zag positions, and holds the inverse DCT's prescale factors.
 */
#include "jpeg/tables.h"

namespace {

struct Tables {
    uint8_t columnLimit[65];
};

constexpr Tables MakeTables() {
    Tables t{};
    uint8_t largest = 1;
    t.columnLimit[0] = 1;
    for (int k = 1; k <= 64; ++k) {
        const uint8_t column = static_cast<uint8_t>((kZigzag[k - 1] & 7) + 1);
        // A running maximum, so the limit never falls: k = 2 adds position 1 and gives 2, k = 3
        // adds position 8 (column 0) and stays at 2.
        if (column > largest) largest = column;
        t.columnLimit[k] = largest;
    }
    return t;
}

constexpr Tables kTables = MakeTables();

}  // namespace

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
