#include <gtest/gtest.h>

#include <vector>

#include "imaging/halftone.h"

namespace {

// One pixel at (x, y) of an 8 x 8 picture, dithered.
BYTE DitherAt(BYTE red, BYTE green, BYTE blue, uint32_t x, uint32_t y) {
    std::vector<BYTE> src(24 * 8);
    for (uint32_t i = 0; i < 64; ++i) {
        src[3 * i] = blue;
        src[3 * i + 1] = green;
        src[3 * i + 2] = red;
    }
    BYTE dst[64];
    HalftoneDither(src.data(), dst, 8, 8, 24, 8);
    return dst[8 * y + x];
}

int Cell(int r, int g, int b) { return 36 * b + 6 * g + r; }

}  // namespace

TEST(HalftonePalette, CubeTableHoldsEachCellsColour) {
    int substitutes = 0;
    for (int b = 0; b < 6; ++b) {
        for (int g = 0; g < 6; ++g) {
            for (int r = 0; r < 6; ++r) {
                const BYTE* colour = kHalftonePalette[kCubeToPalette[Cell(r, g, b)]];
                if (colour[0] == 51 * r && colour[1] == 51 * g && colour[2] == 51 * b) continue;
                ++substitutes;
            }
        }
    }
    EXPECT_EQ(substitutes, 4);
    EXPECT_EQ(kCubeToPalette[0], 0);
    EXPECT_EQ(kCubeToPalette[1], 29);
    EXPECT_EQ(kCubeToPalette[5], 249);
    EXPECT_EQ(kCubeToPalette[215], 255);
    EXPECT_EQ(kCubeToPalette[Cell(1, 5, 0)], 250);
    EXPECT_EQ(kCubeToPalette[Cell(0, 5, 1)], 250);
    EXPECT_EQ(kCubeToPalette[Cell(1, 0, 5)], 252);
    EXPECT_EQ(kCubeToPalette[Cell(0, 1, 5)], 252);
}

TEST(HalftoneDither, PureColoursAtEveryThreshold) {
    struct Case {
        BYTE red, green, blue, index;
    } cases[] = {
        {255, 255, 255, 255}, {0, 0, 0, 0}, {255, 0, 0, 249}, {0, 255, 0, 250}, {0, 0, 255, 252},
        {51, 0, 0, 29},  // 51 mod 51 is 0: never above a threshold
    };
    for (const Case& c : cases) {
        for (uint32_t y = 0; y < 8; ++y) {
            for (uint32_t x = 0; x < 8; ++x) {
                EXPECT_EQ(DitherAt(c.red, c.green, c.blue, x, y), c.index) << int(c.red) << "," << int(c.green)
                                                                            << "," << int(c.blue) << " at " << x << ","
                                                                            << y;
            }
        }
    }
}

TEST(HalftoneDither, GreyFollowsTheMatrixByXThenY) {
    // 128 is level 2 with remainder 26: level 3 where the threshold is below 26.
    const BYTE level2 = kCubeToPalette[Cell(2, 2, 2)];
    const BYTE level3 = kCubeToPalette[Cell(3, 3, 3)];
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(DitherAt(128, 128, 128, x, y), kDitherMatrix[x][y] < 26 ? level3 : level2) << x << "," << y;
        }
    }
    // Spot checks that pin the orientation: x = 1, y = 0 has threshold 25, x = 0, y = 1 has 38.
    EXPECT_EQ(DitherAt(128, 128, 128, 1, 0), level3);
    EXPECT_EQ(DitherAt(128, 128, 128, 0, 1), level2);
}

TEST(HalftoneDither, MissingCellsAndChannelOrder) {
    // Pixels reach the four cells the palette lacks only through the dither: (51, 255, 0) is the
    // cell (1, 5, 0) everywhere.
    EXPECT_EQ(DitherAt(51, 255, 0, 3, 5), 250);
    EXPECT_EQ(DitherAt(0, 255, 51, 3, 5), 250);
    EXPECT_EQ(DitherAt(51, 0, 255, 3, 5), 252);
    EXPECT_EQ(DitherAt(0, 51, 255, 3, 5), 252);
    // Bytes are blue, green, red.
    const BYTE* colour = kHalftonePalette[DitherAt(0, 0, 51, 0, 0)];
    EXPECT_EQ(colour[0], 0);
    EXPECT_EQ(colour[1], 0);
    EXPECT_EQ(colour[2], 51);
}

TEST(HalftoneDither, ThreePixelRowsLeaveThePaddingAlone) {
    // Source rows of 12 bytes (9 used), destination rows of 4 bytes (3 used).
    std::vector<BYTE> src(12 * 3, 0xFF);
    std::vector<BYTE> dst(4 * 3, 0xAB);
    HalftoneDither(src.data(), dst.data(), 3, 3, 12, 4);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(dst[4 * y], 255);
        EXPECT_EQ(dst[4 * y + 2], 255);
        EXPECT_EQ(dst[4 * y + 3], 0xAB) << "row " << y;
    }
}

// A picture large enough to be dithered in bands gives the same indices as on one thread, with
// bands that start on rows other than multiples of 8 and padding left alone.
TEST(HalftoneDither, BandsGiveTheOneThreadResult) {
    const uint32_t width = 1001, height = 1499, srcStride = 3004, dstStride = 1004;
    std::vector<BYTE> src(size_t(srcStride) * height);
    uint32_t seed = 12345;
    for (BYTE& b : src) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<BYTE>(seed >> 23);
    }
    std::vector<BYTE> banded(size_t(dstStride) * height, 0xAB), single(banded);
    HalftoneDither(src.data(), banded.data(), width, height, srcStride, dstStride);
    HalftoneDither(src.data(), single.data(), width, height, srcStride, dstStride, 1);
    EXPECT_TRUE(banded == single);
    for (uint32_t y = 0; y < height; ++y) ASSERT_EQ(banded[size_t(y) * dstStride + width], 0xAB) << y;
}
