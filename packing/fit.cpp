/*
 * Takes a rendered bottom-up bitmap apart into packed RGB and reworks that picture in memory until
 * it can be written as a JPEG. DisplayBitmapToRgb makes the RgbPicture that the turning, resizing
 * and encoding functions take, and FitSize works out the size to hand to Resize. The functions
 * share no state and fill an output apart from their input, so the caller sets the order. Turning
 * can exchange width and height, so a size fitted to a box has to be computed from the sides as
 * they stand upright.
 */
#include "packing/fit.h"

#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace {

// One channel of a bitfield pixel, scaled to 8 bits.
BYTE Channel(uint32_t pixel, uint32_t mask) {
    // Without a set bit the search below would shift past the end of the 32-bit mask.
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const uint32_t max = mask >> shift, value = (pixel & mask) >> shift;
    // Adding half of max rounds to nearest: 16 in a 5-bit channel gives (16 * 255 + 15) / 31 =
    // 132, and 31 gives 255.
    return static_cast<BYTE>((value * 255 + max / 2) / max);
}

}  // namespace

bool DisplayBitmapToRgb(const RenderState& s, RgbPicture& out) {
    const DibHeader& h = s.bmi.bmiHeader;
    const uint32_t w = s.imageInfo.m_nWidth, rows = s.imageInfo.m_nHeight, bits = h.biBitCount;
    // The picture may be smaller than the bitmap but not larger. A negative biHeight (top row
    // first) is refused because the row address below counts from the bottom.
    if (!s.pBits || w == 0 || rows == 0 || h.biWidth <= 0 || h.biHeight <= 0 || w > uint32_t(h.biWidth) ||
        rows > uint32_t(h.biHeight) || rows > s.nRows)
        return false;
    const bool masks = h.biCompression == kBiBitfields;
    if (h.biCompression != kBiRgb && !(masks && (bits == 16 || bits == 32))) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // BI_RGB at 16 and 32 bits: 5-5-5 and 8-8-8, as GDI reads them.
    const uint32_t red = masks ? DibMask(s.bmi, 0) : bits == 16 ? 0x7C00 : 0xFF0000;
    const uint32_t green = masks ? DibMask(s.bmi, 1) : bits == 16 ? 0x03E0 : 0x00FF00;
    const uint32_t blue = masks ? DibMask(s.bmi, 2) : bits == 16 ? 0x001F : 0x0000FF;
    out.width = w;
    out.height = rows;
    out.rgb.assign(size_t(w) * rows * 3, 0);
    for (uint32_t y = 0; y < rows; ++y) {
        const BYTE* row = s.pBits + size_t(uint32_t(h.biHeight) - 1 - y) * s.nStride;  // bottom-up
        BYTE* dst = &out.rgb[size_t(y) * w * 3];
        for (uint32_t x = 0; x < w; ++x, dst += 3) {
            if (bits == 24) {
                dst[0] = row[3 * x + 2], dst[1] = row[3 * x + 1], dst[2] = row[3 * x];
            } else if (bits <= 8) {
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 reads byte 1 with
                // a shift of (2 - 1 - 1) * 4 = 0, the low half.
                const uint32_t perByte = 8 / bits, index = (row[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) &
                                                           ((1u << bits) - 1);
                const DibColor& c = s.bmi.bmiColors[index];
                dst[0] = c.rgbRed, dst[1] = c.rgbGreen, dst[2] = c.rgbBlue;
            } else {
                const BYTE* p = row + x * (bits / 8);
                // Pixels are little-endian. The top byte is widened before its shift so that 0x80
                // and above do not run into the sign bit of an int.
                const uint32_t v = bits == 16 ? uint32_t(p[0] | p[1] << 8)
                                              : uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
                dst[0] = Channel(v, red), dst[1] = Channel(v, green), dst[2] = Channel(v, blue);
            }
        }
    }
    return true;
}

RgbPicture TurnUpright(const RgbPicture& in, int orientation) {
    if (orientation < 2 || orientation > 8) return in;
    const uint32_t w = in.width, h = in.height;
    RgbPicture out;
    const bool swap = orientation >= 5;
    out.width = swap ? h : w;
    out.height = swap ? w : h;
    out.rgb.resize(in.rgb.size());
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t ox = x, oy = y;  // where stored pixel (x, y) stands upright
            switch (orientation) {
                case 2: ox = w - 1 - x; break;
                case 3: ox = w - 1 - x, oy = h - 1 - y; break;
                case 4: oy = h - 1 - y; break;
                case 5: ox = y, oy = x; break;
                // In a picture 3 wide and 2 high, stored pixel (0, 0) goes to (1, 0), the top
                // right corner of a result 2 wide and 3 high.
                case 6: ox = h - 1 - y, oy = x; break;
                case 7: ox = h - 1 - y, oy = w - 1 - x; break;
                case 8: ox = y, oy = w - 1 - x; break;
            }
            const BYTE* src = &in.rgb[(size_t(y) * w + x) * 3];
            std::copy(src, src + 3, &out.rgb[(size_t(oy) * out.width + ox) * 3]);
        }
    }
    return out;
}

void FitSize(uint32_t width, uint32_t height, uint32_t maxWidth, uint32_t maxHeight, uint32_t& outWidth,
             uint32_t& outHeight) {
    outWidth = width;
    outHeight = height;
    if (width <= maxWidth && height <= maxHeight) return;
    // The tighter side decides: 4000 x 2000 into 1000 x 1000 gives min(0.25, 0.5), so 1000 x 500.
    const double scale = std::min(double(maxWidth) / width, double(maxHeight) / height);
    // The upper limit holds whatever the rounding does, and the lower one saves thin pictures:
    // 5000 x 1 into 100 x 100 would round its height of 0.02 to 0.
    outWidth = std::max<uint32_t>(1, std::min<uint32_t>(maxWidth, uint32_t(std::lround(width * scale))));
    outHeight = std::max<uint32_t>(1, std::min<uint32_t>(maxHeight, uint32_t(std::lround(height * scale))));
}

bool Resize(const RgbPicture& in, uint32_t width, uint32_t height, RgbPicture& out) {
    out.width = width;
    out.height = height;
    // stb writes into memory it is given, so the buffer must have its full size first. The strides
    // of 0 in the call mean rows without padding.
    out.rgb.assign(size_t(width) * height * 3, 0);
    return stbir_resize_uint8_srgb(in.rgb.data(), int(in.width), int(in.height), 0, out.rgb.data(), int(width),
                                   int(height), 0, 3, STBIR_ALPHA_CHANNEL_NONE, 0) != 0;
}

bool EncodeJpeg(const RgbPicture& in, int quality, std::vector<BYTE>& out) {
    out.clear();
    // stb delivers the JPEG in pieces. The lambda captures nothing, so that it converts to a plain
    // function pointer, and reaches the vector through context.
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<BYTE>*>(context);
        bytes->insert(bytes->end(), static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
    };
    return stbi_write_jpg_to_func(append, &out, int(in.width), int(in.height), 3, in.rgb.data(), quality) != 0;
}
