// Exact values of the inverse DCT and the colour stages, and the messages of a decode called on
// its own (without the probe the viewer runs first).
#include <gtest/gtest.h>

#include "decode_helper.h"
#include "framework/hooks.h"
#include "jpeg/colour.h"
#include "jpeg/decoder.h"
#include "jpeg/idct.h"

namespace {

const char kCannotShow[] = "このファイルは表示出来ません。";
const char kUnsupported[] = "この画像ファイルには対応していません。";

}  // namespace

TEST(JpegDecodeAlone, ShowsTheMessageOfTheSegmentThatFails) {
    // The decode meets these frame headers (or the DAC before one) itself and says why it fails,
    // even when no probe ran before it.
    struct Case { const char* what; Bytes file; std::vector<std::string> messages; } cases[] = {
        {"precision 1", JpegWriter().Soi().Segment(0xC0, {1, 0, 8, 0, 8, 1, 1, 0x11, 0}).Eoi().bytes(), {kCannotShow}},
        {"length of two components",
         JpegWriter().Soi().Segment(0xC0, {8, 0, 8, 0, 8, 1, 1, 0x11, 0, 2, 0x11, 0}).Eoi().bytes(), {kCannotShow}},
        {"beyond the memory cap", JpegWriter().Soi().Sof(0xC2, 65535, 65535, {{1, 1, 1, 0}}).Eoi().bytes(), {kUnsupported}},
        {"DAC before a bad frame header",
         JpegWriter().Soi().Segment(0xCC, {0x00, 0x11}).Segment(0xC0, {1, 0, 8, 0, 8, 1, 1, 0x11, 0}).Eoi().bytes(),
         {"Can not draw:M_DAC"}},
    };
    for (const Case& c : cases) {
        Bytes buffer(8 * 24, 0xAA);
        JpegImageInfo info = {7, 7};
        AfxClearRecorded();
        const int32_t result = JpegDecode(c.file.data(), uint32_t(c.file.size()), buffer.data() + 7 * 24, 24, &info);
        std::vector<std::string> messages;
        for (const CString& m : AfxRecordedMessages()) messages.push_back(m.ToUtf8());
        AfxClearRecorded();
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ(messages, c.messages) << c.what;
        EXPECT_EQ(info.m_nWidth, 0u) << c.what;
        EXPECT_EQ(info.m_nHeight, 0u) << c.what;
        EXPECT_EQ(buffer, Bytes(buffer.size(), 0xAA)) << c.what;
    }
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
    int32_t out[64];
    JpegInverseDct(coef, quant, 8, 131072, out);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(out[i], expected[i]) << "sample " << i;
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
    Bytes baseline(8 * 24, 0), progressive(8 * 24, 0);
    BYTE* top = baseline.data() + 7 * 24;
    JpegStoreChromaBlock(2, cb, luma, green, {1, 1}, top, 24);
    JpegStoreChromaBlock(3, cr, luma, green, {1, 1}, top, 24);
    CJpegDecoder d;
    d.m_pOut = progressive.data() + 7 * 24;
    d.m_nStride = 24;
    d.m_nMcusPerRow = 1;
    d.m_nTotalMcus = 1;
    d.StorePlanes1x1(luma[0], cb, cr);
    for (int i = 0; i < n; ++i) {
        const BYTE* b = top + 3 * i;
        const BYTE* p = d.m_pOut + 3 * i;
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(b[j], cases[i].baseline[j]) << "baseline, case " << i << ", byte " << j;
            EXPECT_EQ(p[j], cases[i].progressive[j]) << "progressive, case " << i << ", byte " << j;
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
