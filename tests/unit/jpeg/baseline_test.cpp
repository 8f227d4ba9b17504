// Baseline scans, the inverse DCT and colour output, on crafted files and on the stages directly.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "decode_helper.h"
#include "jpeg/colour.h"
#include "jpeg/idct.h"
#include "jpeg/tables.h"

namespace {

// With quantiser 8 a DC-only block's pixels are 128 + DC.
constexpr int kUnitQ = 8;
const double kPi = std::acos(-1.0);

// The grey level of every pixel of 8x8 block (bx, by), or -1 when they differ.
int BlockGrey(const Decoded& d, int bx, int by) {
    const int v = d.Grey(8 * bx, 8 * by);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (d.Grey(8 * bx + x, 8 * by + y) != v) return -1;
        }
    }
    return v;
}

}  // namespace

TEST(JpegIdct, DcOnlyBlocksGiveEqualSamples) {
    // 128 * Q0 * DC (x 1024) plus the level shift: Q0 = 16 and DC = 10 give 148.
    EXPECT_EQ(BlockGrey(DecodeJpeg(GreyDcPicture(8, 8, 16, {10})), 0, 0), 148);
    EXPECT_EQ(BlockGrey(DecodeJpeg(GreyDcPicture(8, 8, 16, {0})), 0, 0), 128);
    // The full transform of a DC-only block agrees with the shortcut the scans take.
    int32_t coef[64] = {10}, quant[64], out[64];
    for (int i = 0; i < 64; ++i) quant[i] = (kIdctScale[i] * 16) >> 2;
    JpegInverseDct(coef, quant, 8, 131072, out);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(out[i], 128 * 16 * 10 + 131072);
}

TEST(JpegIdct, FollowsTheTransformWithinItsRounding) {
    std::mt19937 random(7);
    int32_t quant[64];
    for (int i = 0; i < 64; ++i) quant[i] = (kIdctScale[i] * 16) >> 2;
    double worst = 0;
    for (int round = 0; round < 200; ++round) {
        int32_t coef[64], out[64];
        for (int& c : coef) c = random() % 3 ? 0 : static_cast<int>(random() % 9) - 4;
        coef[0] = static_cast<int>(random() % 101) - 50;
        JpegInverseDct(coef, quant, 8, 0, out);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                double sum = 0;
                for (int v = 0; v < 8; ++v) {
                    for (int u = 0; u < 8; ++u) {
                        const double cu = u ? 1 : std::sqrt(0.5), cv = v ? 1 : std::sqrt(0.5);
                        sum += cu * cv * coef[8 * v + u] * 16 * std::cos((2 * x + 1) * u * kPi / 16) *
                               std::cos((2 * y + 1) * v * kPi / 16);
                    }
                }
                worst = std::max(worst, std::fabs(out[8 * y + x] / 1024.0 - sum / 4));
            }
        }
    }
    EXPECT_LT(worst, 0.6);  // pixels; the truncated prescale alone costs up to 0.5
}

TEST(JpegColour, ClampsAndConvertsWithTheFixedConstants) {
    EXPECT_EQ(JpegClamp(261119), 254);
    EXPECT_EQ(JpegClamp(261120), 255);
    EXPECT_EQ(JpegClamp(-1), 0);
    EXPECT_EQ(JpegClamp(131072), 128);

    int32_t luma[4][64], green[4][64] = {}, cb[64], cr[64];
    for (auto& block : luma) std::fill(block, block + 64, 131072);
    std::fill(cb, cb + 64, 102400);
    std::fill(cr, cr + 64, -51200);
    Bytes pixels(8 * 24, 0xAA);
    BYTE* top = pixels.data() + 7 * 24;
    JpegStoreChromaBlock(2, cb, luma, green, {1, 1}, top, 24);
    EXPECT_EQ(top[0], 255);              // 131072 + 181500 is past 255 x 1024
    EXPECT_EQ(top[1], 0xAA);             // green waits for Cr
    EXPECT_EQ(green[0][0], 95872);       // 131072 - 35200
    JpegStoreChromaBlock(3, cr, luma, green, {1, 1}, top, 24);
    EXPECT_EQ(top[2], (131072 - 51200 * 1436 / 1024) >> 10);
    EXPECT_EQ(top[1], (95872 + 51200 * 731 / 1024) >> 10);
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
    for (const Case& c : cases) {
        const int width = 8 * c.shape.m_nMaxH, height = 8 * c.shape.m_nMaxV, stride = 3 * width;
        int32_t luma[4][64] = {}, green[4][64] = {}, cb[64] = {};
        luma[c.lumaBlock][c.lumaSample] = 100 * 1024;
        cb[c.chromaSample] = 50 * 1024;
        Bytes pixels(size_t(stride) * height, 0);
        BYTE* top = pixels.data() + size_t(height - 1) * stride;
        JpegStoreChromaBlock(2, cb, luma, green, c.shape, top, stride);
        const BYTE* px = top - c.row * stride + 3 * c.column;
        EXPECT_EQ(px[0], 100 + 50 * 1815 / 1024) << c.row << "," << c.column;
        // Exactly maxH x maxV pixels see the chroma sample.
        int covered = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) covered += top[-y * stride + 3 * x] != 0;
        }
        EXPECT_EQ(covered, c.shape.m_nMaxH * c.shape.m_nMaxV) << c.row << "," << c.column;
    }
}

TEST(JpegBaseline, CoefficientRunsNeverLeaveTheBlock) {
    // Each file holds two blocks, so that a mis-parsed end of block would garble the second.
    ZigzagBlock first = {}, second = {};
    first[0] = 4;
    first[5] = 3;
    first[59] = -2;
    second[0] = 9;
    second[1] = 5;
    const Decoded reference = DecodeJpeg(GreyBaseline(16, 8, 4, {first, second}));

    auto decode = [](BitWriter firstBlock) {
        JpegWriter w;
        w.GreyHeader(0xC0, 16, 8, 4).Sos({{1, 0, 0}});
        return DecodeJpeg(w.Data(firstBlock.Dc(5).Ac(0, 5).Eob()).Eoi().bytes());
    };
    // A ZRL at k = 60 clears 60 .. 63 and ends the block: no EOB follows.
    const Decoded zrl = decode(BitWriter().Dc(4).Ac(4, 3).Zrl().Zrl().Zrl().Ac(5, -2).Zrl());
    EXPECT_EQ(zrl.result, 1);
    EXPECT_EQ(zrl.pixels, reference.pixels);

    // A run of 14 from k = 60 overshoots; its coefficient lands on the last position.
    ZigzagBlock last = first;
    last[5] = 0;
    last[63] = 1;
    const Decoded lastReference = DecodeJpeg(GreyBaseline(16, 8, 4, {last, second}));
    const Decoded overshoot = decode(BitWriter().Dc(4).Zrl().Zrl().Zrl().Ac(10, -2).Ac(14, 1));
    EXPECT_EQ(overshoot.result, 1);
    EXPECT_EQ(overshoot.pixels, lastReference.pixels);
    EXPECT_NE(lastReference.pixels, reference.pixels);
}

TEST(JpegBaseline, RestartIntervalsPlaceEveryMcu) {
    struct Case { int perRow, rows, interval; } cases[] = {{10, 2, 4}, {5, 5, 12}, {11, 2, 8}, {3, 1, 1}};
    for (const Case& c : cases) {
        std::vector<int> dc;
        for (int i = 0; i < c.perRow * c.rows; ++i) dc.push_back(i * 3 - 40);
        const Bytes file = GreyDcPicture(8 * c.perRow, 8 * c.rows, kUnitQ, dc, c.interval);
        const Decoded d = DecodeJpeg(file);
        EXPECT_EQ(d.result, 1) << c.interval;
        for (int i = 0; i < c.perRow * c.rows; ++i) {
            EXPECT_EQ(BlockGrey(d, i % c.perRow, i / c.perRow), 128 + dc[i]) << "MCU " << i << " of Ri " << c.interval;
        }
        ExpectSameDecoding(d, DecodeJpeg(file, true), "restart intervals");
    }
}

namespace {

// Six 8x8 MCUs in a row, one per restart interval, with interval 2 damaged as `damage` says.
enum class Damage { kNone, kBadCode, kCutShort, kMarkerLost, kNotARestart };

Bytes SixIntervals(Damage damage) {
    JpegWriter w;
    w.GreyHeader(0xC0, 48, 8, kUnitQ).Dri(1).Sos({{1, 0, 0}});
    for (int i = 0; i < 6; ++i) {
        const bool lostMarker = damage == Damage::kMarkerLost && (i == 3);
        if (i == 3 && damage == Damage::kNotARestart) {
            w.Segment(0xFE, {});  // where RST2 should be
        } else if (i > 0 && !lostMarker) {
            w.Rst(i - 1);
        }
        if (i == 2 && damage != Damage::kNone) {
            if (damage != Damage::kCutShort) w.Raw({0xFF, 0x00, 0xFF, 0x00});  // no such code
            continue;
        }
        if (lostMarker) continue;  // RST2 and interval 3 are gone
        w.Data(BitWriter().Dc(10 * i).Eob());
    }
    return w.Eoi().bytes();
}

}  // namespace

TEST(JpegBaseline, ADamagedRestartIntervalCostsOnlyThatInterval) {
    struct Case { const char* what; Damage damage; int32_t result; std::vector<int> expected; } cases[] = {
        {"intact", Damage::kNone, 1, {128, 138, 148, 158, 168, 178}},
        {"a code that matches nothing", Damage::kBadCode, 1, {128, 138, -2, 158, 168, 178}},
        {"data cut short: the reader runs into RST2", Damage::kCutShort, 1, {128, 138, -2, 158, 168, 178}},
        {"RST2 and interval 3 missing", Damage::kMarkerLost, 1, {128, 138, -2, 0xAA, 168, 178}},
        {"no restart marker after the damage", Damage::kNotARestart, 0, {128, 138, -2, 0xAA, 0xAA, 0xAA}},
    };
    for (const Case& c : cases) {
        const Bytes file = SixIntervals(c.damage);
        const Decoded d = DecodeJpeg(file, false, 0xAA);
        EXPECT_EQ(d.result, c.result) << c.what;
        for (int i = 0; i < 6; ++i) {
            if (c.expected[i] != -2) {
                EXPECT_EQ(BlockGrey(d, i, 0), c.expected[i]) << c.what << ", MCU " << i;
            }
        }
        ExpectSameDecoding(d, DecodeJpeg(file, true, 0xAA), c.what);
    }
}

TEST(JpegBaseline, ScansOfSomeComponentsBuildThePictureInPlace) {
    // A 100-pixel-wide 2x2 frame whose first scan holds the luminance alone: 13 units of 8
    // pixels a row, so columns 104 .. 111 of the 112-pixel rows stay as they were.
    JpegWriter w;
    w.Soi().Dqt(0, kUnitQ).DhtIdentity(0, 0).DhtIdentity(1, 0);
    w.Sof(0xC0, 100, 16, {{1, 2, 2, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}}).Sos({{1, 0, 0}});
    BitWriter bits;
    for (int i = 0; i < 26; ++i) bits.Dc(i == 0 ? 20 : 0).Eob();
    Decoded d = DecodeJpeg(w.Data(bits).Eoi().bytes(), false, 0xAA);
    EXPECT_EQ(d.result, 1);
    EXPECT_EQ(d.probe.m_nWidth, 112u);
    EXPECT_EQ(d.Grey(0, 0), 148);
    EXPECT_EQ(d.Grey(103, 15), 148);
    EXPECT_EQ(d.Grey(104, 0), 0xAA);
    EXPECT_EQ(d.Grey(111, 15), 0xAA);

    // A two-component interleaved frame writes blue only; red and green keep the buffer's bytes.
    JpegWriter two;
    two.Soi().Dqt(0, kUnitQ).DhtIdentity(0, 0).DhtIdentity(1, 0).Sof(0xC0, 8, 8, {{1, 1, 1, 0}, {2, 1, 1, 0}});
    two.Sos({{1, 0, 0}, {2, 0, 0}}).Data(BitWriter().Dc(0).Eob().Dc(40).Eob()).Eoi();
    d = DecodeJpeg(two.bytes(), false, 0xAA);
    EXPECT_EQ(d.result, 1);
    EXPECT_EQ(d.At(5, 5)[0], (131072 + 40 * 1024 * 1815 / 1024) >> 10);
    EXPECT_EQ(d.At(5, 5)[1], 0xAA);
    EXPECT_EQ(d.At(5, 5)[2], 0xAA);
}
