// Rows of 8-bit samples to BGR for frames kept whole: grey, YCbCr (JFIF, rounded to nearest),
// RGB, and Adobe's inverted CMYK and YCCK, whose inks multiply: red is cyan's complement times
// black's, each stored as 255 - ink.
#include "jpeg/colour.h"

namespace {

inline BYTE ToByte(int32_t v) { return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v); }

// x * y / 255 for bytes, rounded to nearest.
inline BYTE Scale(int32_t x, int32_t y) { return static_cast<BYTE>((x * y + 127) / 255); }

inline void YccToRgb(int32_t y, int32_t cb, int32_t cr, int32_t& r, int32_t& g, int32_t& b) {
    cb -= 128;
    cr -= 128;
    r = y + ((kJpegCrRed * cr + 512) >> 10);
    g = y - ((kJpegCbGreen * cb + kJpegCrGreen * cr + 512) >> 10);
    b = y + ((kJpegCbBlue * cb + 512) >> 10);
}

}  // namespace

void JpegConvertRow(JpegColourSpace space, const BYTE* const* rows, BYTE* out, uint32_t width) {
    const BYTE* c0 = rows[0];
    switch (space) {
    case kJpegGrey:
        for (uint32_t x = 0; x < width; ++x, out += 3) out[0] = out[1] = out[2] = c0[x];
        break;
    case kJpegYCbCr:
        for (uint32_t x = 0; x < width; ++x, out += 3) {
            int32_t r, g, b;
            YccToRgb(c0[x], rows[1][x], rows[2][x], r, g, b);
            out[0] = ToByte(b);
            out[1] = ToByte(g);
            out[2] = ToByte(r);
        }
        break;
    case kJpegRgb:
        for (uint32_t x = 0; x < width; ++x, out += 3) {
            out[0] = rows[2][x];
            out[1] = rows[1][x];
            out[2] = c0[x];
        }
        break;
    case kJpegCmyk:
        for (uint32_t x = 0; x < width; ++x, out += 3) {
            const int32_t k = rows[3][x];
            out[0] = Scale(rows[2][x], k);
            out[1] = Scale(rows[1][x], k);
            out[2] = Scale(c0[x], k);
        }
        break;
    case kJpegYcck:
        // The YCbCr part holds the complements of the stored (inverted) cyan, magenta, yellow.
        for (uint32_t x = 0; x < width; ++x, out += 3) {
            int32_t r, g, b;
            YccToRgb(c0[x], rows[1][x], rows[2][x], r, g, b);
            const int32_t k = rows[3][x];
            out[0] = Scale(255 - ToByte(b), k);
            out[1] = Scale(255 - ToByte(g), k);
            out[2] = Scale(255 - ToByte(r), k);
        }
        break;
    }
}
