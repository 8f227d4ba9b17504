// RLE expansion on its own, into bitmaps of any stride and height. Input: the type (byte 0, mod 4:
// 1 and 2 are RLE8 and RLE4, 0 and 3 must be refused), the stride (bytes 1-2), the rows (byte 3),
// then the compressed data. The output is an allocation of its exact size.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/check.h"
#include "imaging/rle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const int type = data[0] % 4;
    const uint32_t stride = 1 + (data[1] | data[2] << 8) % 1024;
    const uint32_t rows = 1 + data[3] % 64;
    std::vector<BYTE> out(static_cast<size_t>(stride) * rows);
    const int result = ExpandRle(type, data + 4, static_cast<uint32_t>(size - 4), out.data(),
                                 static_cast<uint32_t>(out.size()), stride);
    if (type == 1 || type == 2) {
        FuzzCheck(result == 1, "RLE8 and RLE4 always expand");
    } else {
        FuzzCheck(result == 0, "other types are refused");
        FuzzCheck(std::all_of(out.begin(), out.end(), [](BYTE b) { return b == 0; }), "a refused type writes nothing");
    }
    return 0;
}
