/*
 * Checks shrinking of bottom-up bitmaps by exact area averaging, along with the size calculation
 * and the row conversion to BGR that go with it. Pixels come from a seeded generator, so each run
 * sees the same pictures, and the expected means are worked out in plain integer arithmetic. Both
 * the scaler's output and the expected result are brought to one form, top row first and without
 * padding, before they are compared. The expected means read their source through DibRowToBgr, so
 * an error there could go unseen in them; the hand-written values of its own test cover that.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/scale.h"

namespace {

// A bottom-up display bitmap of bitCount bits, bitmapWidth x rows, its colour table and pixels.
struct Bitmap {
    DibInfo bmi = {};
    std::vector<BYTE> bits;
    uint32_t stride = 0;
    // Stored rows, which may be more than the height of the picture shown; the row arithmetic
    // counts down from this number.
    uint32_t rows = 0;
};

// Fills header, colours and pixels from the seed alone. All 256 colours are set at every depth, so
// any index a pixel can hold has an entry. The compression stays zero, which is plain RGB, so
// 16-bit pixels are read as 5-5-5.
Bitmap MakeBitmap(uint32_t bitmapWidth, uint32_t rows, uint16_t bitCount, uint32_t seed) {
    Bitmap b;
    b.bmi.bmiHeader.biSize = 40;
    b.bmi.bmiHeader.biWidth = static_cast<int32_t>(bitmapWidth);
    b.bmi.bmiHeader.biHeight = static_cast<int32_t>(rows);
    b.bmi.bmiHeader.biPlanes = 1;
    b.bmi.bmiHeader.biBitCount = bitCount;
    for (uint32_t i = 0; i < 256; ++i)
        b.bmi.bmiColors[i] = {BYTE(i * 37 + seed), BYTE(i * 11 + 3 * seed), BYTE(255 - i), 0};
    uint32_t bytes = 0;
    EXPECT_TRUE(DibSize(bitmapWidth, rows, bitCount, &b.stride, &bytes));
    b.rows = rows;
    b.bits.resize(bytes);
    // The + 1 keeps the state from being zero for seed 0; the unsigned products wrap, which is
    // well defined.
    uint32_t state = seed * 2654435761u + 1;
    for (BYTE& v : b.bits) {
        state = state * 1103515245u + 12345u;
        // Bits 16 to 23 are taken because the low bits of such a generator repeat after very few
        // steps.
        v = BYTE(state >> 16);
    }
    return b;
}

// The area mean of result pixel (X, Y) computed directly: every source pixel's overlap with the
// result's area, in units of 1/(outWidth) across and 1/(outHeight) down, exactly.
std::vector<BYTE> Reference(const Bitmap& b, uint32_t width, uint32_t height, uint32_t outWidth, uint32_t outHeight) {
    std::vector<BYTE> shown(size_t(width) * height * 3);
    std::vector<BYTE> row(size_t(b.bmi.bmiHeader.biWidth) * 3);
    for (uint32_t y = 0; y < height; ++y) {
        // The picture's top row is the last one stored, so surplus rows lie at the start of the
        // bits. With 24 rows and a height of 19, y = 0 reads stored row 23, y = 18 reads row 5,
        // and rows 0 to 4 must not influence the result.
        DibRowToBgr(b.bmi, b.bits.data() + size_t(b.rows - 1 - y) * b.stride, width, row.data());
        std::memcpy(&shown[size_t(y) * width * 3], row.data(), size_t(width) * 3);
    }
    // Length shared by two half-open ranges. The ends are compared before subtracting, since the
    // unsigned difference of disjoint ranges would wrap to a huge weight.
    auto overlap = [](uint64_t a0, uint64_t a1, uint64_t b0, uint64_t b1) -> uint64_t {
        uint64_t lo = a0 > b0 ? a0 : b0, hi = a1 < b1 ? a1 : b1;
        return hi > lo ? hi - lo : 0;
    };
    std::vector<BYTE> out(size_t(outWidth) * outHeight * 3);
    // The weights of one result pixel add up to this: its area is width units across by height
    // units down. Going from 8 pixels to 3, source pixel 2 spans 6 to 9 and the first result 0 to
    // 8, so 2 of its 3 units count there and 1 in the next result.
    const uint64_t total = uint64_t(width) * height;
    for (uint32_t Y = 0; Y < outHeight; ++Y)
        for (uint32_t X = 0; X < outWidth; ++X)
            for (int c = 0; c < 3; ++c) {
                uint64_t sum = 0;
                for (uint32_t y = 0; y < height; ++y) {
                    uint64_t wy = overlap(uint64_t(y) * outHeight, uint64_t(y + 1) * outHeight, uint64_t(Y) * height,
                                          uint64_t(Y + 1) * height);
                    if (!wy) continue;
                    for (uint32_t x = 0; x < width; ++x) {
                        uint64_t wx = overlap(uint64_t(x) * outWidth, uint64_t(x + 1) * outWidth, uint64_t(X) * width,
                                              uint64_t(X + 1) * width);
                        sum += wx * wy * shown[(size_t(y) * width + x) * 3 + c];
                    }
                }
                // Adding half the divisor rounds to nearest with halves going up, so a mean of
                // 127.5 becomes 128. The scaler must round the same way, as the comparison is
                // exact.
                out[(size_t(Y) * outWidth + X) * 3 + c] = BYTE((sum + total / 2) / total);
            }
    return out;
}

// ScaleDownDib's result, top row first, without padding; the padding bytes checked untouched.
std::vector<BYTE> Scaled(const Bitmap& b, uint32_t width, uint32_t height, uint32_t outWidth, uint32_t outHeight) {
    // For 7 pixels the 21 bytes round up to 24, and the extra 4 make 28. Even a width whose bytes
    // are already a multiple of 4 thus has padding to check.
    const uint32_t outStride = (outWidth * 3 + 3) / 4 * 4 + 4;  // 4 bytes more than needed
    std::vector<BYTE> out(size_t(outStride) * outHeight, 0xA5);
    EXPECT_TRUE(ScaleDownDib(b.bmi, b.bits.data(), b.stride, b.rows, width, height, out.data(), outStride, outWidth,
                             outHeight));
    std::vector<BYTE> result;
    for (uint32_t y = 0; y < outHeight; ++y) {
        const BYTE* row = &out[size_t(outHeight - 1 - y) * outStride];
        result.insert(result.end(), row, row + size_t(outWidth) * 3);
        for (uint32_t i = outWidth * 3; i < outStride; ++i) EXPECT_EQ(row[i], 0xA5) << "padding of row " << y;
    }
    return result;
}

}  // namespace

TEST(ScaledSize, LargestInsideWithTheProportions) {
    struct Case {
        uint32_t w, h, maxW, maxH, outW, outH;
    } cases[] = {
        {2400, 1800, 1018, 735, 980, 735},  // the height limits
        {6000, 400, 1018, 735, 1018, 67},   // the width limits; 67.86 rounds down
        {1000, 500, 500, 250, 500, 250},    // exactly the proportions of the limit
        {640, 480, 1018, 735, 640, 480},    // inside already: never enlarged
        {1018, 735, 1018, 735, 1018, 735},
        {6000, 1, 1018, 735, 1018, 1},      // never below a pixel
        {1, 6000, 1018, 735, 1, 735},
        {300, 200, 0, 0, 1, 1},             // no room at all: one pixel
    };
    for (const Case& c : cases) {
        // Starting from zero exposes a size that was never written, as every expected side is at
        // least 1.
        uint32_t w = 0, h = 0;
        ScaledSize(c.w, c.h, c.maxW, c.maxH, &w, &h);
        EXPECT_EQ(w, c.outW) << c.w << "x" << c.h << " in " << c.maxW << "x" << c.maxH;
        EXPECT_EQ(h, c.outH) << c.w << "x" << c.h << " in " << c.maxW << "x" << c.maxH;
    }
}

TEST(DibRowToBgr, EveryDepthAndMask) {
    struct Case {
        const char* what;
        uint16_t bitCount;
        uint32_t compression;
        std::vector<uint32_t> masks;
        std::vector<BYTE> row;
        std::vector<BYTE> bgr;  // of the first pixels
    } cases[] = {
        {"1 bit", 1, kBiRgb, {}, {0x90}, {4, 5, 6, 1, 2, 3, 1, 2, 3, 4, 5, 6}},
        {"4 bits", 4, kBiRgb, {}, {0x01, 0x23}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"8 bits", 8, kBiRgb, {}, {3, 0}, {10, 11, 12, 1, 2, 3}},
        {"24 bits", 24, kBiRgb, {}, {9, 8, 7}, {9, 8, 7}},
        {"16 bits 5-5-5", 16, kBiRgb, {}, {0x1F, 0x7C}, {0xFF, 0, 0xFF}},  // blue 31, red 31
        {"16 bits 5-5-5 middle", 16, kBiRgb, {}, {0x10, 0x02}, {0x84, 0x84, 0}},  // blue 16, green 16
        {"16 bits 5-6-5", 16, kBiBitfields, {0xF800, 0x07E0, 0x001F}, {0x20, 0x00}, {0, 0x04, 0}},  // green 1
        {"32 bits", 32, kBiRgb, {}, {1, 2, 3, 4}, {1, 2, 3}},
        {"32 bits masks", 32, kBiBitfields, {0xFF, 0xFF00, 0xFF0000}, {1, 2, 3, 4}, {3, 2, 1}},
        {"32 bits 10-bit masks", 32, kBiBitfields, {0x3FF00000, 0xFFC00, 0x3FF}, {0xFF, 0x03, 0, 0}, {0xFF, 0, 0}},
    };
    for (const Case& c : cases) {
        DibInfo bmi = {};
        bmi.bmiHeader.biBitCount = c.bitCount;
        bmi.bmiHeader.biCompression = c.compression;
        // Entry i holds 3i + 1, 3i + 2, 3i + 3, so the output tells which index was read: 10, 11,
        // 12 is entry 3. The 1-bit row 0x90 starts with bits 1, 0, 0, 1, highest first, hence
        // entries 1, 0, 0, 1.
        for (int i = 0; i < 16; ++i) bmi.bmiColors[i] = {BYTE(3 * i + 1), BYTE(3 * i + 2), BYTE(3 * i + 3), 0};
        // Masks are given in the order red, green, blue. They are set after the colours because a
        // DIB keeps its masks where the colour table begins, and the loop above would overwrite
        // them.
        for (size_t i = 0; i < c.masks.size(); ++i) SetDibMask(&bmi, static_cast<int>(i), c.masks[i]);
        std::vector<BYTE> row = c.row;
        row.resize(16);
        std::vector<BYTE> bgr(c.bgr.size());
        DibRowToBgr(bmi, row.data(), static_cast<uint32_t>(c.bgr.size() / 3), bgr.data());
        EXPECT_EQ(bgr, c.bgr) << c.what;
    }
}

// Every depth, pictures smaller than their bitmap (as a JPEG's, rounded up to whole blocks),
// factors that split source pixels between results and ones that do not.
TEST(ScaleDownDib, AreaMeansOfEveryDepth) {
    struct Case {
        uint16_t bitCount;
        uint32_t bitmapWidth, rows, width, height, outWidth, outHeight;
    } cases[] = {
        {24, 23, 17, 23, 17, 7, 5},   {24, 32, 24, 27, 19, 10, 7}, {24, 12, 8, 12, 8, 3, 2},
        {24, 9, 7, 9, 7, 9, 7},       {24, 9, 7, 9, 7, 1, 1},      {24, 40, 3, 40, 3, 13, 1},
        {8, 21, 13, 19, 13, 8, 6},    {4, 15, 11, 15, 9, 4, 4},    {1, 37, 5, 33, 5, 10, 2},
        {16, 14, 9, 14, 9, 5, 4},     {32, 14, 9, 13, 9, 6, 3},
    };
    uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bitCount) + " bits, " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                     " of " + std::to_string(c.bitmapWidth) + "x" + std::to_string(c.rows) + " to " +
                     std::to_string(c.outWidth) + "x" + std::to_string(c.outHeight));
        // Each case has its own seed. The 9x7 to 9x7 case must return the pixels unchanged, and
        // the 1x1 case is the mean of all 63.
        Bitmap b = MakeBitmap(c.bitmapWidth, c.rows, c.bitCount, seed++);
        EXPECT_EQ(Scaled(b, c.width, c.height, c.outWidth, c.outHeight),
                  Reference(b, c.width, c.height, c.outWidth, c.outHeight));
    }
}

// Stripes one pixel wide, halved: every result is their mean, as no pixel is dropped.
TEST(ScaleDownDib, FineStripesBecomeTheirMean) {
    Bitmap b = MakeBitmap(8, 4, 24, 0);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 8; ++x) std::memset(&b.bits[y * b.stride + 3 * x], x % 2 ? 255 : 0, 3);
    std::vector<BYTE> scaled = Scaled(b, 8, 4, 4, 2);
    EXPECT_EQ(scaled, std::vector<BYTE>(4 * 2 * 3, 128));  // 127.5, rounded up
    scaled = Scaled(b, 8, 4, 3, 1);  // results covering 8/3 pixels: 1/3 + 1 + 1/3 white of 8/3, ...
    // Odd columns are white. The first result holds column 1 whole, 3/8 of its area, giving 95.6;
    // the second holds column 3 and a third of column 5, one half, giving 127.5; the last holds
    // two thirds of column 5 and all of column 7, 5/8, giving 159.4.
    EXPECT_EQ(scaled, (std::vector<BYTE>{96, 96, 96, 128, 128, 128, 159, 159, 159}));
}

TEST(ScaleDownDib, RefusesWhatItCannotDo) {
    Bitmap b = MakeBitmap(10, 8, 24, 2);
    struct Case {
        const char* what;
        uint32_t width, height, outWidth, outHeight, stride, compression;
    } cases[] = {
        {"enlarging", 10, 8, 11, 8, 0, kBiRgb},
        {"no result", 10, 8, 0, 4, 0, kBiRgb},
        {"picture wider than its bitmap", 11, 8, 5, 4, 0, kBiRgb},
        {"picture taller than its bitmap", 10, 9, 5, 4, 0, kBiRgb},
        {"rows shorter than the picture's", 10, 8, 5, 4, 28, kBiRgb},
        {"run-length data", 10, 8, 5, 4, 0, kBiRle8},
    };
    for (const Case& c : cases) {
        DibInfo bmi = b.bmi;
        bmi.bmiHeader.biCompression = c.compression;
        // Eight rows of 64 bytes have room for the largest result asked for, 11 pixels or 33 bytes
        // a row, so a call that wrongly went ahead would show up as changed bytes.
        std::vector<BYTE> out(64 * 8, 0x5A);
        // A stride of 0 in the table stands for the bitmap's own. The 28 given instead is too
        // short for 10 pixels of 3 bytes.
        EXPECT_FALSE(ScaleDownDib(bmi, b.bits.data(), c.stride ? c.stride : b.stride, b.rows, c.width, c.height,
                                  out.data(), 64, c.outWidth, c.outHeight))
            << c.what;
        // A refusal has to come before the first write, leaving the caller's buffer as it was.
        EXPECT_EQ(out, std::vector<BYTE>(64 * 8, 0x5A)) << c.what;
    }
}

// A picture large enough to be scaled in bands of result rows gives the one-thread result: the
// source rows a band shares with the next count in both by their parts, and no row is lost.
TEST(ScaleDownDib, BandsGiveTheOneThreadResult) {
    // None of these heights divides evenly: at 1103 to 449 a result row covers about 2.46 source
    // rows, so the first one ends inside source row 2, which also counts in the second.
    struct Case {
        uint16_t bitCount;
        uint32_t width, height, outWidth, outHeight;
    } cases[] = {{24, 1501, 1103, 611, 449}, {8, 2048, 1024, 1018, 509}, {24, 1200, 900, 1199, 899}};
    uint32_t seed = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bitCount) + " bits to " + std::to_string(c.outWidth) + "x" +
                     std::to_string(c.outHeight));
        Bitmap b = MakeBitmap(c.width, c.height, c.bitCount, seed++);
        const uint32_t outStride = (c.outWidth * 3 + 3) / 4 * 4;
        // All three buffers start with the same bytes, so the comparison of whole buffers covers
        // the padding too.
        std::vector<BYTE> banded(size_t(outStride) * c.outHeight, 0xAB), single(banded), three(banded);
        ASSERT_TRUE(ScaleDownDib(b.bmi, b.bits.data(), b.stride, b.rows, c.width, c.height, banded.data(), outStride,
                                 c.outWidth, c.outHeight));
        ASSERT_TRUE(ScaleDownDib(b.bmi, b.bits.data(), b.stride, b.rows, c.width, c.height, single.data(), outStride,
                                 c.outWidth, c.outHeight, 1));
        // The last argument is the number of threads; three puts the band boundaries at other rows
        // than one thread does, whatever the default call chose.
        ASSERT_TRUE(ScaleDownDib(b.bmi, b.bits.data(), b.stride, b.rows, c.width, c.height, three.data(), outStride,
                                 c.outWidth, c.outHeight, 3));
        EXPECT_TRUE(banded == single);
        EXPECT_TRUE(three == single);
    }
}
