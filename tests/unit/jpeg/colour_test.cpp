// The colour stages on their own: clamping, the fixed constants and their truncation, which
// chroma sample covers each pixel, and scans of single components adjusting bytes in place.
#include <gtest/gtest.h>

#include <random>

#include "decode_helper.h"
#include "jpeg/colour.h"

TEST(JpegColour, ClampsAndConvertsWithTheFixedConstants) {
    EXPECT_EQ(JpegClamp(261119), 254);
    EXPECT_EQ(JpegClamp(261120), 255);
    EXPECT_EQ(JpegClamp(-1), 0);
    EXPECT_EQ(JpegClamp(131072), 128);

    for (const NamedKernels& k : BothKernels()) {
        int32_t luma[4][64], green[4][64] = {}, cb[64], cr[64];
        for (auto& block : luma) std::fill(block, block + 64, 131072);
        std::fill(cb, cb + 64, 102400);
        std::fill(cr, cr + 64, -51200);
        Bytes pixels(8 * 24, 0xAA);
        BYTE* top = pixels.data() + 7 * 24;
        k.kernels.m_pStoreChromaBlock(2, cb, luma, green, {1, 1}, top, 24);
        EXPECT_EQ(top[0], 255) << k.name;         // 131072 + 181500 is past 255 x 1024
        EXPECT_EQ(top[1], 0xAA) << k.name;        // green waits for Cr
        EXPECT_EQ(green[0][0], 95872) << k.name;  // 131072 - 35200
        k.kernels.m_pStoreChromaBlock(3, cr, luma, green, {1, 1}, top, 24);
        EXPECT_EQ(top[2], (131072 - 51200 * 1436 / 1024) >> 10) << k.name;
        EXPECT_EQ(top[1], (95872 + 51200 * 731 / 1024) >> 10) << k.name;
    }
}

TEST(JpegColour, EachPixelTakesTheChromaSampleThatCoversIt) {
    struct Case { JpegMcuShape shape; int row, column, lumaBlock, lumaSample, chromaSample; } cases[] = {
        {{2, 1}, 5, 6, 0, 5 * 8 + 6, 5 * 8 + 3},
        {{2, 1}, 5, 7, 0, 5 * 8 + 7, 5 * 8 + 3},
        {{2, 1}, 5, 9, 1, 5 * 8 + 1, 5 * 8 + 4},
        {{2, 2}, 9, 3, 2, 1 * 8 + 3, 4 * 8 + 1},
        {{2, 2}, 15, 14, 3, 7 * 8 + 6, 7 * 8 + 7},
        {{1, 1}, 4, 2, 0, 4 * 8 + 2, 4 * 8 + 2},
    };
    for (const NamedKernels& k : BothKernels()) {
        for (const Case& c : cases) {
            const int width = 8 * c.shape.m_nMaxH, height = 8 * c.shape.m_nMaxV, stride = 3 * width;
            int32_t luma[4][64] = {}, green[4][64] = {}, cb[64] = {};
            luma[c.lumaBlock][c.lumaSample] = 100 * 1024;
            cb[c.chromaSample] = 50 * 1024;
            Bytes pixels(size_t(stride) * height, 0);
            BYTE* top = pixels.data() + size_t(height - 1) * stride;
            k.kernels.m_pStoreChromaBlock(2, cb, luma, green, c.shape, top, stride);
            const BYTE* px = top - c.row * stride + 3 * c.column;
            EXPECT_EQ(px[0], 100 + 50 * 1815 / 1024) << k.name << " " << c.row << "," << c.column;
            // Exactly maxH x maxV pixels see the chroma sample.
            int covered = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) covered += top[-y * stride + 3 * x] != 0;
            }
            EXPECT_EQ(covered, c.shape.m_nMaxH * c.shape.m_nMaxV) << k.name << " " << c.row << "," << c.column;
        }
    }
}

TEST(JpegColour, EachTermTruncatesTowardZeroAndProgressiveGreenIsOneDivision) {
    // Per pixel (Y, Cb, Cr) x 1024 and the bytes each stage makes of them. Baseline divides every
    // term on its own; the progressive store divides green's sum once: (-1462 - 704) / 1024 is -2,
    // where -1462 / 1024 + -704 / 1024 is -1. A floor would give 127 for blue and red in the first.
    struct Case { int32_t y, cb, cr; BYTE baseline[3], progressive[3]; } cases[] = {
        {131073, -1, -1, {128, 128, 128}, {128, 128, 128}},
        {131070, -2, -2, {127, 127, 127}, {127, 128, 127}},
        {200000, 30000, -20000, {247, 199, 167}, {247, 199, 167}},
    };
    const int n = sizeof(cases) / sizeof(cases[0]);
    int32_t luma[4][64] = {}, green[4][64] = {}, cb[64] = {}, cr[64] = {};
    for (int i = 0; i < n; ++i) {
        luma[0][i] = cases[i].y;
        cb[i] = cases[i].cb;
        cr[i] = cases[i].cr;
    }
    for (const NamedKernels& k : BothKernels()) {
        Bytes baseline(8 * 24, 0), progressive(8 * 24, 0);
        BYTE* top = baseline.data() + 7 * 24;
        k.kernels.m_pStoreChromaBlock(2, cb, luma, green, {1, 1}, top, 24);
        k.kernels.m_pStoreChromaBlock(3, cr, luma, green, {1, 1}, top, 24);
        const JpegPlaneStore store = {luma[0], cb, cr, progressive.data() + 7 * 24, 24, 1};
        k.kernels.m_pStorePlanes[0](store, 0, 1);
        for (int i = 0; i < n; ++i) {
            const BYTE* b = top + 3 * i;
            const BYTE* p = store.m_pOut + 3 * i;
            for (int j = 0; j < 3; ++j) {
                EXPECT_EQ(b[j], cases[i].baseline[j]) << k.name << ", baseline, case " << i << ", byte " << j;
                EXPECT_EQ(p[j], cases[i].progressive[j]) << k.name << ", progressive, case " << i << ", byte " << j;
            }
        }
    }
}

TEST(JpegColour, WholeMcuInOnePassGivesTheBytesOfTheBlockStages) {
    // Samples near every clamping edge, wrapping products, and plain noise, for each shape the
    // stages place: the one-pass store of each build against the Cb and then the Cr stage of the
    // plain build, and the grey store against grey bytes made one by one. An MCU inside a larger
    // buffer: the bytes around it stay as they were.
    std::mt19937 random(7);
    const int32_t edges[] = {0, -1, 1023, 1024, 261119, 261120, 261121, -261120, 32767 << 10, 32768 << 10,
                             INT32_MAX, INT32_MIN, 1 << 21, -(1 << 21)};
    auto sample = [&] {
        const uint32_t pick = random() % 4;
        if (pick == 0) return edges[random() % (sizeof edges / sizeof edges[0])];
        if (pick == 1) return static_cast<int32_t>(random());
        return static_cast<int32_t>(random() % 400000) - 70000;
    };
    const JpegMcuShape shapes[] = {{1, 1}, {2, 1}, {2, 2}};
    for (const NamedKernels& k : BothKernels()) {
        for (const JpegMcuShape shape : shapes) {
            for (int round = 0; round < 50; ++round) {
                int32_t luma[4][64], cb[64], cr[64], green[4][64];
                for (auto& block : luma) std::generate(block, block + 64, sample);
                std::generate(cb, cb + 64, sample);
                std::generate(cr, cr + 64, sample);
                const int width = 8 * shape.m_nMaxH, height = 8 * shape.m_nMaxV;
                const int stride = 3 * width + 29;  // a wider picture: the MCU's neighbours around it
                Bytes expected(size_t(stride) * (height + 2), 0x5C);
                BYTE* top = expected.data() + size_t(height) * stride + 11;
                Bytes ours = expected;
                JpegStoreChromaBlock(2, cb, luma, green, shape, top, stride);
                JpegStoreChromaBlock(3, cr, luma, green, shape, top, stride);
                k.kernels.m_pStoreColourMcu(luma, cb, cr, shape, ours.data() + (top - expected.data()), stride);
                ASSERT_EQ(ours, expected) << k.name << " " << shape.m_nMaxH << "x" << shape.m_nMaxV << " round " << round;

                Bytes grey(expected.size(), 0x5C), oursGrey = grey;
                BYTE* greyTop = grey.data() + (top - expected.data());
                for (int r = 0; r < height; ++r) {
                    for (int c = 0; c < width; ++c) {
                        const BYTE v = JpegClamp(luma[(r / 8) * shape.m_nMaxH + c / 8][(r % 8) * 8 + c % 8]);
                        std::fill(greyTop - r * stride + 3 * c, greyTop - r * stride + 3 * c + 3, v);
                    }
                }
                k.kernels.m_pStoreGrayMcu(luma, shape, oursGrey.data() + (top - expected.data()), stride);
                ASSERT_EQ(oursGrey, grey) << k.name << " grey " << shape.m_nMaxH << "x" << shape.m_nMaxV;
            }
        }
    }
}

TEST(JpegColour, PartialGreenIsTheCbStagesOwn) {
    std::mt19937 random(11);
    for (const JpegMcuShape shape : {JpegMcuShape{1, 1}, JpegMcuShape{2, 1}, JpegMcuShape{2, 2}}) {
        int32_t luma[4][64], cb[64], stage[4][64] = {}, made[4][64] = {};
        for (auto& block : luma) std::generate(block, block + 64, [&] { return static_cast<int32_t>(random()); });
        std::generate(cb, cb + 64, [&] { return static_cast<int32_t>(random()); });
        Bytes pixels(size_t(24 * shape.m_nMaxH) * 8 * shape.m_nMaxV, 0);
        JpegStoreChromaBlock(2, cb, luma, stage, shape, pixels.data() + pixels.size() - 24 * shape.m_nMaxH,
                             24 * shape.m_nMaxH);
        JpegGreenPartial(cb, luma, shape, made);
        for (int b = 0; b < shape.m_nMaxH * shape.m_nMaxV; ++b) {
            EXPECT_TRUE(std::equal(made[b], made[b] + 64, stage[b])) << shape.m_nMaxH << "x" << shape.m_nMaxV << " block " << b;
        }
    }
}

TEST(JpegColour, SeparateChromaScansAdjustTheBytesAlreadyThere) {
    // Grey 128 from the luminance scan, then Cb = Cr = 10 (x 1024): blue and green from the Cb
    // scan, red and green again from the Cr scan, green passing through a byte in between.
    Bytes pixels(16 * 48, 128);
    BYTE* top = pixels.data() + 15 * 48;
    int32_t chroma[64];
    std::fill(chroma, chroma + 64, 10240);
    JpegMergeChromaBlock(2, chroma, {2, 2}, top, 48);
    EXPECT_EQ(top[0], (131072 + 18150) >> 10);  // 145
    EXPECT_EQ(top[1], (131072 - 3520) >> 10);   // 124
    EXPECT_EQ(top[2], 128);
    JpegMergeChromaBlock(3, chroma, {2, 2}, top, 48);
    EXPECT_EQ(top[2], (131072 + 14360) >> 10);      // 142
    EXPECT_EQ(top[1], (124 * 1024 - 7310) >> 10);   // 116
    // Each sample covers 2 x 2 pixels: the last pixel of the unit has the same bytes.
    const BYTE* last = top - 15 * 48 + 3 * 15;
    EXPECT_EQ(Bytes(last, last + 3), Bytes(top, top + 3));
}
