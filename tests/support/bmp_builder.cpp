/*
 * Builds BMP files in memory, little-endian whatever the host, and reads fields back out of them.
 * MakeBmp writes file header, info header, masks, colour table and pixels in one pass and takes
 * the field values as the spec gives them, so a test can describe a file whose fields contradict
 * each other. Rows24 and Rows8 make padded pixel rows for a spec, and TrueColourSpec fills one
 * from Rows24. TopDownCopy starts from a finished file and finds its way by the header fields.
 */
#include "tests/support/bmp_builder.h"

namespace {

void Add16(std::vector<BYTE>& b, uint32_t v) {
    b.push_back(static_cast<BYTE>(v));
    b.push_back(static_cast<BYTE>(v >> 8));
}

// The low half goes first and Add16 drops the bits above 16, so 0x12345678 becomes 78 56 34 12.
void Add32(std::vector<BYTE>& b, uint32_t v) {
    Add16(b, v);
    Add16(b, v >> 16);
}

}  // namespace

std::vector<BYTE> MakeBmp(const BmpSpec& s) {
    const bool core = s.headerSize == 12;
    const bool masksInside = s.headerSize >= 108;
    const size_t entry = core ? 3 : 4;
    // Must agree with what is written below: a 40-byte header with 256 colours gives 14 + 40 + 4 *
    // 256 = 1078, a core header with 2 colours 14 + 12 + 3 * 2 = 32.
    const uint32_t offBits = static_cast<uint32_t>(14 + s.headerSize + (masksInside ? 0 : 4 * s.masks.size()) +
                                                   entry * s.colours.size());
    std::vector<BYTE> b;
    b.push_back('B');
    b.push_back('M');
    Add32(b, static_cast<uint32_t>(offBits + s.pixels.size()));
    Add32(b, 0);
    Add32(b, offBits);
    Add32(b, s.headerSize);
    if (core) {
        Add16(b, static_cast<uint32_t>(s.width));
        Add16(b, static_cast<uint32_t>(s.height));
        Add16(b, s.planes);
        Add16(b, s.bitCount);
    } else {
        Add32(b, static_cast<uint32_t>(s.width));
        Add32(b, static_cast<uint32_t>(s.height));
        Add16(b, s.planes);
        Add16(b, s.bitCount);
        Add32(b, s.compression);
        Add32(b, s.sizeImage);
        Add32(b, 2835);
        Add32(b, 2835);
        Add32(b, s.clrUsed);
        Add32(b, s.clrImportant);
        if (masksInside) {
            for (uint32_t m : s.masks) Add32(b, m);
        }
        // With four masks inside, 70 bytes are written by now and a 108-byte header grows them to
        // 122; a 40-byte header is already at 54.
        b.resize(14 + s.headerSize, 0);
    }
    if (!masksInside) {
        for (uint32_t m : s.masks) Add32(b, m);
    }
    for (uint32_t c : s.colours) {
        b.push_back(static_cast<BYTE>(c));
        b.push_back(static_cast<BYTE>(c >> 8));
        b.push_back(static_cast<BYTE>(c >> 16));
        if (!core) b.push_back(0);
    }
    b.insert(b.end(), s.pixels.begin(), s.pixels.end());
    return b;
}

BmpSpec TrueColourSpec(uint32_t width, uint32_t height, uint32_t (*colour)(uint32_t, uint32_t)) {
    BmpSpec s;
    s.width = static_cast<int32_t>(width);
    s.height = static_cast<int32_t>(height);
    s.pixels = Rows24(width, height, colour);
    return s;
}

std::vector<BYTE> Rows24(uint32_t width, uint32_t height, uint32_t (*colour)(uint32_t, uint32_t)) {
    // Rounds up to a multiple of four: 5 pixels take 15 bytes, so the stride is 16 and the spare
    // byte stays zero.
    const uint32_t stride = (3 * width + 3) & ~3u;
    std::vector<BYTE> rows(static_cast<size_t>(stride) * height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            BYTE* p = &rows[y * stride + 3 * x];
            p[0] = static_cast<BYTE>(c);
            p[1] = static_cast<BYTE>(c >> 8);
            p[2] = static_cast<BYTE>(c >> 16);
        }
    }
    return rows;
}

std::vector<BYTE> Rows8(uint32_t width, uint32_t height, BYTE (*index)(uint32_t, uint32_t)) {
    const uint32_t stride = (width + 3) & ~3u;
    std::vector<BYTE> rows(static_cast<size_t>(stride) * height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) rows[y * stride + x] = index(x, y);
    }
    return rows;
}

uint32_t Le16(const std::vector<BYTE>& b, size_t o) { return b[o] | b[o + 1] << 8; }
uint32_t Le32(const std::vector<BYTE>& b, size_t o) { return Le16(b, o) | Le16(b, o + 2) << 16; }

std::vector<BYTE> TopDownCopy(const std::vector<BYTE>& file) {
    const uint32_t offBits = Le32(file, 10), width = Le32(file, 18), height = Le32(file, 22);
    const size_t stride = (static_cast<size_t>(width) * Le16(file, 28) + 31) / 32 * 4;
    std::vector<BYTE> out(file.begin(), file.begin() + offBits);
    // Testing before the decrement lets the unsigned y run from height - 1 down to 0 without
    // wrapping.
    for (uint32_t y = height; y-- > 0;) {
        out.insert(out.end(), file.begin() + offBits + y * stride, file.begin() + offBits + (y + 1) * stride);
    }
    out.insert(out.end(), file.begin() + offBits + height * stride, file.end());
    // Unsigned subtraction gives the two's complement: height 2 becomes 0xFFFFFFFE, stored as FE
    // FF FF FF.
    const uint32_t negative = 0u - height;
    for (int i = 0; i < 4; ++i) out[22 + i] = static_cast<BYTE>(negative >> (8 * i));
    return out;
}
