// The inverse DCT on its own: exact integers of the fixed-point transform (both builds), its
// distance from the real transform, and the DC-only shortcut of the scans; and the masks of a
// block's nonzero coefficients, which the refinement scans go by.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "decode_helper.h"
#include "jpeg/idct.h"
#include "jpeg/tables.h"

namespace {

const double kPi = std::acos(-1.0);

}  // namespace

TEST(JpegIdct, DcOnlyBlocksGiveEqualSamples) {
    // 128 * Q0 * DC (x 1024) plus the level shift: Q0 = 16 and DC = 10 give 148.
    EXPECT_EQ(BlockGrey(DecodeJpeg(GreyDcPicture(8, 8, 16, {10})), 0, 0), 148);
    EXPECT_EQ(BlockGrey(DecodeJpeg(GreyDcPicture(8, 8, 16, {0})), 0, 0), 128);
    // The full transform of a DC-only block agrees with the shortcut the scans take.
    int32_t coef[64] = {10}, quant[64], out[64];
    for (int i = 0; i < 64; ++i) quant[i] = (kIdctScale[i] * 16) >> 2;
    for (const NamedKernels& k : BothKernels()) {
        k.kernels.m_pInverseDct(coef, quant, 8, 131072, out);
        for (int i = 0; i < 64; ++i) EXPECT_EQ(out[i], 128 * 16 * 10 + 131072) << k.name;
    }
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

TEST(JpegIdct, GivesTheExactIntegersOfTheFixedPointTransform) {
    // Quantisers of a table of 5s after DQT's prescale, and a block with coefficients of both
    // signs in every row and column: a multiplier off by one, a floor or shift in place of the
    // truncating division, a division split into two, or the rows transformed first all change
    // some of these samples.
    const int32_t quant[64] = {
        640, 887, 835, 752, 638, 502, 346, 176, 887, 1231, 1158, 1043, 887, 696, 480, 243,
        835, 1158, 1092, 982, 835, 656, 452, 230, 752, 1043, 982, 883, 752, 591, 406, 207,
        638, 887, 835, 752, 638, 502, 346, 176, 502, 696, 656, 591, 502, 395, 271, 137,
        346, 480, 452, 406, 346, 271, 186, 95, 176, 243, 230, 207, 176, 137, 95, 47,
    };
    int32_t coef[64] = {};
    const std::pair<int, int> nonzero[] = {
        {0, -61}, {1, 29}, {2, -13}, {3, 7}, {5, -5}, {7, 3}, {8, -22}, {9, 9}, {10, -6}, {11, 2},
        {16, 4}, {17, -3}, {24, -3}, {26, 1}, {33, -1}, {40, 1}, {43, -2}, {46, -1}, {59, 2}, {63, 1},
    };
    for (const auto& c : nonzero) coef[c.first] = c.second;
    const int32_t expected[64] = {
        94100, 96544, 92592, 86616, 95776, 68236, 39044, 19924, 100408, 99077, 95709, 88852, 97172,
        73687, 37591, 19632, 106725, 105689, 101271, 92700, 104258, 76347, 46433, 26057, 103896, 111735,
        106919, 99985, 100739, 75929, 53669, 43632, 114962, 108042, 101839, 90538, 106926, 88059, 63344,
        48858, 115525, 117561, 111105, 101633, 107429, 91853, 74941, 70873, 121618, 124824, 118939,
        109862, 121190, 103299, 94186, 88578, 124222, 124815, 121655, 114498, 128018, 116981, 103109,
        99822,
    };
    for (const NamedKernels& k : BothKernels()) {
        int32_t out[64];
        k.kernels.m_pInverseDct(coef, quant, 8, 131072, out);
        for (int i = 0; i < 64; ++i) EXPECT_EQ(out[i], expected[i]) << k.name << ", sample " << i;
        // The same block in zig-zag order.
        int32_t zigzag[64];
        for (int i = 0; i < 64; ++i) zigzag[i] = coef[kZigzag[i]];
        k.kernels.m_pInverseDctZigzag(zigzag, quant, 131072, out);
        for (int i = 0; i < 64; ++i) EXPECT_EQ(out[i], expected[i]) << k.name << ", zig-zag, sample " << i;
        // And as a 16-bit plane holds it.
        int16_t narrow[64];
        for (int i = 0; i < 64; ++i) narrow[i] = static_cast<int16_t>(zigzag[i]);
        k.kernels.m_pInverseDctZigzag16(narrow, quant, 131072, out);
        for (int i = 0; i < 64; ++i) EXPECT_EQ(out[i], expected[i]) << k.name << ", 16-bit zig-zag, sample " << i;
    }
}

TEST(JpegIdct, EveryBuildGivesTheIntegersOfThePlainTransform) {
    // Blocks that end anywhere (those before zig-zag index kSparseEnd also through each build's
    // shortcuts), with values up to the wrapping range and with and without the level shift,
    // natural and zig-zag order, against the plain transform of all eight columns; and the same
    // blocks cut to 16 bits, in zig-zag order as a 16-bit plane holds them.
    std::mt19937 random(3);
    int32_t quant[64];
    for (int32_t& q : quant) q = static_cast<int32_t>(random() % 4000) + 1;
    for (int round = 0; round < 400; ++round) {
        int32_t coef[64] = {}, zigzag[64] = {};
        const int end = 2 + round % 63;
        for (int k = 0; k < end; ++k) {
            const uint32_t pick = random() % 3;
            zigzag[k] = pick == 0 ? 0 : pick == 1 ? static_cast<int32_t>(random() % 2047) - 1023
                                                  : static_cast<int32_t>(random());
            coef[kZigzag[k]] = zigzag[k];
        }
        const int32_t shift = round % 2 ? 131072 : 0;
        int32_t expected[64], narrow[64], expected16[64];
        int16_t zigzag16[64];
        for (int i = 0; i < 64; ++i) {
            zigzag16[i] = static_cast<int16_t>(zigzag[i]);
            narrow[kZigzag[i]] = zigzag16[i];
        }
        JpegInverseDct(coef, quant, 8, shift, expected);
        JpegInverseDct(narrow, quant, 8, shift, expected16);
        for (const NamedKernels& k : BothKernels()) {
            int32_t out[64];
            k.kernels.m_pInverseDct(coef, quant, kColumnLimit[end], shift, out);
            for (int i = 0; i < 64; ++i) ASSERT_EQ(out[i], expected[i]) << k.name << ", round " << round << ", sample " << i;
            k.kernels.m_pInverseDctZigzag(zigzag, quant, shift, out);
            for (int i = 0; i < 64; ++i) ASSERT_EQ(out[i], expected[i]) << k.name << ", zig-zag, round " << round << ", sample " << i;
            k.kernels.m_pInverseDctZigzag16(zigzag16, quant, shift, out);
            for (int i = 0; i < 64; ++i) ASSERT_EQ(out[i], expected16[i]) << k.name << ", 16-bit, round " << round << ", sample " << i;
            if (end > kSparseEnd) continue;
            k.kernels.m_pInverseDctSparse(coef, quant, shift, out);
            for (int i = 0; i < 64; ++i) ASSERT_EQ(out[i], expected[i]) << k.name << ", sparse, round " << round << ", sample " << i;
            k.kernels.m_pInverseDctZigzagSparse16(zigzag16, quant, shift, out);
            for (int i = 0; i < 64; ++i) ASSERT_EQ(out[i], expected16[i]) << k.name << ", sparse 16-bit, round " << round << ", sample " << i;
        }
    }
}

TEST(JpegIdct, NonzeroMasksHoldABitForEachNonzeroCoefficient) {
    // Blocks from all zero to all nonzero, in 32 and 16 bits, with values whose low or high
    // half alone is zero.
    std::mt19937 random(5);
    for (int round = 0; round <= 64; ++round) {
        int32_t wide[64];
        int16_t narrow[64];
        uint64_t expected = 0;
        for (int k = 0; k < 64; ++k) {
            const bool nonzero = static_cast<int>(random() % 64) < round;
            const int32_t halves[] = {0x10000, -0x10000, 1, -1, 0x7FFF};
            wide[k] = nonzero ? halves[random() % 5] : 0;
            narrow[k] = static_cast<int16_t>(nonzero ? static_cast<int16_t>(1 + random() % 0x7FFF) * (k % 2 ? -1 : 1) : 0);
            if (nonzero) expected |= uint64_t(1) << k;
        }
        for (const NamedKernels& k : BothKernels()) {
            EXPECT_EQ(k.kernels.m_pNonzeroMask(wide), expected) << k.name << ", round " << round;
            EXPECT_EQ(k.kernels.m_pNonzeroMask16(narrow), expected) << k.name << ", round " << round;
        }
    }
}

// Quantisers above 255 (16-bit DQT tables, as libjpeg writes below quality 25): a coefficient of
// 1 times 65535 passes 32 bits inside the transform. Each frame that can carry them (baseline,
// extended sequential, progressive, and a frame kept whole in planes) must give what the block
// means: a DC of 1 x 1000 is 128 + 125 everywhere; a first horizontal frequency of 65535 is far
// beyond white on the left half and beyond black on the right.
TEST(JpegIdct, SixteenBitQuantisersDoNotOverflow) {
    Bytes table = {0x10};  // Pq 1, table 0
    for (int k = 0; k < 64; ++k) {
        const int q = k == 0 ? 1000 : 65535;
        table.push_back(uint8_t(q >> 8));
        table.push_back(uint8_t(q));
    }
    auto frame = [&](uint8_t type, int h, int v) {
        JpegWriter w;
        w.Soi().Segment(0xDB, table).DhtIdentity(0, 0).DhtIdentity(1, 0).Sof(type, 16, 8, {{1, h, v, 0}});
        return w;
    };
    struct Case { const char* what; Bytes file; } cases[] = {
        {"baseline", {}}, {"extended sequential", {}}, {"progressive", {}}, {"kept whole in planes", {}},
    };
    BitWriter sequential;
    sequential.Dc(1).Eob().Dc(-1).Ac(0, 1).Eob();
    cases[0].file = frame(0xC0, 1, 1).Sos({{1, 0, 0}}).Data(sequential).Eoi().bytes();
    cases[1].file = frame(0xC1, 1, 1).Sos({{1, 0, 0}}).Data(sequential).Eoi().bytes();
    cases[3].file = frame(0xC1, 2, 2).Sos({{1, 0, 0}}).Data(sequential).Eoi().bytes();
    BitWriter dc, ac;
    dc.Dc(1).Dc(-1);
    ac.Eob().Ac(0, 1).Eob();
    cases[2].file = frame(0xC2, 1, 1).Sos({{1, 0, 0}}, 0, 0).Data(dc).Sos({{1, 0, 0}}, 1, 63).Data(ac).Eoi().bytes();
    for (const Case& c : cases) {
        const Decoded d = DecodeJpeg(c.file);
        ASSERT_EQ(d.result, 1) << c.what;
        EXPECT_TRUE(d.messages.empty()) << c.what;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 16; ++x) {
                EXPECT_EQ(d.Grey(x, y), x < 8 ? 253 : x < 12 ? 255 : 0) << c.what << " at " << x << "," << y;
            }
        }
        ExpectSameDecoding(d, DecodeJpeg(c.file, true), c.what);
    }
}
