// Progressive frames on crafted scans. A grey progressive frame and a grey baseline frame with the
// same final coefficients must give the same pixels, which makes the baseline file the oracle.
#include <gtest/gtest.h>

#include "decode_helper.h"
#include "framework/hooks.h"

namespace {

const char kCaption[] = "Progressive復号中...";

// With quantiser 64 a DC-only block's pixels are 128 + 8 DC.
constexpr int kQ = 64;

ZigzagBlock Block(std::initializer_list<std::pair<int, int>> coefficients) {
    ZigzagBlock b = {};
    for (const auto& c : coefficients) b[c.first] = c.second;
    return b;
}

// A grey progressive file of blocksWide x 1 blocks: header, then the scans appended by the test.
JpegWriter GreyProgressive(int blocksWide) {
    JpegWriter w;
    w.GreyHeader(0xC2, 8 * blocksWide, 8, kQ);
    return w;
}

// Expects the progressive file to decode as the baseline file of the blocks does.
void ExpectAsBaseline(const Bytes& progressive, const std::vector<ZigzagBlock>& blocks, const char* what) {
    const Decoded p = DecodeJpeg(progressive);
    const Decoded b = DecodeJpeg(GreyBaseline(8 * int(blocks.size()), 8, kQ, blocks));
    EXPECT_EQ(p.result, 1) << what;
    EXPECT_EQ(b.result, 1) << what;
    EXPECT_EQ(p.pixels, b.pixels) << what;
    EXPECT_EQ(p.captions, std::vector<std::string>{kCaption}) << what;
    ExpectSameDecoding(p, DecodeJpeg(progressive, true), what);
}

}  // namespace

TEST(JpegProgressive, DcScansScaleByTheirBitPosition) {
    // Al = 1: size 1 with bit 0 is -2, with bit 1 +2; size 2 with bits 01 is -4 (differences).
    JpegWriter first = GreyProgressive(3);
    first.Sos({{1, 0, 0}}, 0, 0, 0, 1).Data(BitWriter().Symbol(1).Put(0, 1).Symbol(1).Put(1, 1).Symbol(2).Put(1, 2));
    Decoded d = DecodeJpeg(first.Eoi().bytes());
    EXPECT_EQ(d.result, 1);
    EXPECT_EQ(BlockGrey(d, 0, 0), 128 + 8 * -2);
    EXPECT_EQ(BlockGrey(d, 1, 0), 128 + 8 * 0);
    EXPECT_EQ(BlockGrey(d, 2, 0), 128 + 8 * -4);

    // -6 refined with a 1 at Al = 0 becomes -5 whatever its sign; with a 0 it stays.
    JpegWriter refined = GreyProgressive(2);
    refined.Sos({{1, 0, 0}}, 0, 0, 0, 1).Data(BitWriter().Symbol(2).Put(0, 2).Symbol(0));
    refined.Sos({{1, 0, 0}}, 0, 0, 1, 0).Data(BitWriter().Put(1, 1).Put(0, 1));
    d = DecodeJpeg(refined.Eoi().bytes());
    EXPECT_EQ(d.result, 1);
    EXPECT_EQ(BlockGrey(d, 0, 0), 128 + 8 * -5);
    EXPECT_EQ(BlockGrey(d, 1, 0), 128 + 8 * -6);
}

TEST(JpegProgressive, AcFirstScansWithRunsAndEndOfBandRuns) {
    // Al = 2: size 2 with bits 01 is -8, size 1 with bit 1 is +4.
    JpegWriter w = GreyProgressive(1);
    w.Sos({{1, 0, 0}}, 0, 0).Data(BitWriter().Dc(3));
    w.Sos({{1, 0, 0}}, 1, 63, 0, 2).Data(BitWriter().Symbol(0x02).Put(1, 2).Symbol(0x01).Put(1, 1).Eob());
    ExpectAsBaseline(w.Eoi().bytes(), {Block({{0, 3}, {1, -8}, {2, 4}})}, "successive approximation");

    // A ZRL moves k by 16; a run past the band's end lands on the last coefficient.
    w = GreyProgressive(1);
    w.Sos({{1, 0, 0}}, 0, 0).Data(BitWriter().Dc(1));
    w.Sos({{1, 0, 0}}, 1, 59).Data(BitWriter().Ac(0, 5).Zrl().Ac(2, -1).Eob());
    w.Sos({{1, 0, 0}}, 60, 63).Data(BitWriter().Ac(15, 3));
    ExpectAsBaseline(w.Eoi().bytes(), {Block({{0, 1}, {1, 5}, {20, -1}, {63, 3}})}, "ZRL and overshoot");

    // EOBr with r = 3 and bits 101 ends this block's band and the next 12; EOB ends only one.
    std::vector<ZigzagBlock> blocks(14);
    for (int i = 0; i < 14; ++i) blocks[i][0] = i - 7;
    blocks[0][1] = 7;
    blocks[13][2] = -3;
    blocks[0][6] = 2;
    blocks[1][9] = 1;
    w = GreyProgressive(14);
    BitWriter diffs;
    for (int i = 0; i < 14; ++i) diffs.Dc(i == 0 ? -7 : 1);
    w.Sos({{1, 0, 0}}, 0, 0).Data(diffs);
    w.Sos({{1, 0, 0}}, 1, 5).Data(BitWriter().Ac(0, 7).Eob(3, 5).Ac(1, -3).Eob());
    w.Sos({{1, 0, 0}}, 6, 63).Data(BitWriter().Ac(0, 2).Eob().Ac(3, 1).Eob().Eob(3, 4));  // blocks 2 .. 13
    ExpectAsBaseline(w.Eoi().bytes(), blocks, "end-of-band runs");
}

TEST(JpegProgressive, RefinementScansCorrectHistoryAndPlaceNewCoefficients) {
    // First bands at Al = 2: +4 and -4 in block 0, +8 in block 1.
    JpegWriter w = GreyProgressive(2);
    w.Sos({{1, 0, 0}}, 0, 0).Data(BitWriter().Dc(2).Dc(1));
    w.Sos({{1, 0, 0}}, 1, 63, 0, 2).Data(BitWriter().Ac(0, 1).Ac(1, -1).Eob().Ac(1, 2).Eob());
    // Al = 1 (p = 2). Block 0: a new coefficient after two without history, its sign bit (0,
    // so -2) first, then the corrections met on the way: +4 gets a 1 (+6), -4 a 0 (stays).
    // Block 1: EOB, then its one coefficient with history gets a 1: +8 becomes +10.
    w.Sos({{1, 0, 0}}, 1, 63, 2, 1).Data(BitWriter().Symbol(0x21).Put(0, 1).Put(1, 1).Put(0, 1).Eob().Eob().Put(1, 1));
    // Al = 0: an EOB run over both blocks reads one bit per coefficient with history, in order.
    w.Sos({{1, 0, 0}}, 1, 63, 1, 0).Data(BitWriter().Eob(1, 0).Put(1, 1).Put(1, 1).Put(0, 1).Put(1, 1));
    ExpectAsBaseline(w.Eoi().bytes(), {Block({{0, 2}, {1, 7}, {3, -5}, {5, -2}}), Block({{0, 3}, {2, 11}})},
                     "refinement");

    // A ZRL in a refinement passes 16 coefficients without history and corrects those between.
    w = GreyProgressive(1);
    w.Sos({{1, 0, 0}}, 0, 0).Data(BitWriter().Dc(0));
    w.Sos({{1, 0, 0}}, 1, 63, 0, 1).Data(BitWriter().Ac(2, 1).Ac(6, -1).Eob());  // +2 at 3, -2 at 10
    w.Sos({{1, 0, 0}}, 1, 63, 1, 0).Data(BitWriter().Zrl().Put(1, 1).Put(0, 1).Symbol(0x11).Put(1, 1).Eob());
    ExpectAsBaseline(w.Eoi().bytes(), {Block({{3, 3}, {10, -2}, {20, 1}})}, "refinement ZRL");
}

TEST(JpegProgressive, InterleavedDcScanPlacesTheBlocksOf2x2Mcus) {
    JpegWriter w;
    w.Soi().Dqt(0, kQ).DhtIdentity(0, 0).DhtIdentity(1, 0);
    w.Sof(0xC2, 32, 32, {{1, 2, 2, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}}).Sos({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0, 0);
    BitWriter bits;
    int predictor = 0;
    for (int t = 0; t < 4; ++t) {
        for (int b = 0; b < 4; ++b) {
            bits.Dc(4 * t + b - predictor);
            predictor = 4 * t + b;
        }
        bits.Dc(0).Dc(0);
    }
    const Decoded d = DecodeJpeg(w.Data(bits).Eoi().bytes());
    EXPECT_EQ(d.result, 1);
    for (int t = 0; t < 4; ++t) {
        for (int b = 0; b < 4; ++b) {
            EXPECT_EQ(BlockGrey(d, 2 * (t % 2) + b % 2, 2 * (t / 2) + b / 2), 128 + 8 * (4 * t + b)) << t << " " << b;
        }
    }
}

TEST(JpegProgressive, LuminanceOnlyScansStepOverTheSpareBlockOfAPaddedRow) {
    for (int width : {20, 24, 28, 32}) {
        const int blocks = (width + 7) / 8, mcus = (width + 15) / 16;
        const bool pad = 16 * mcus - width >= 8;
        JpegWriter w;
        w.Soi().Dqt(0, kQ).DhtIdentity(0, 0).DhtIdentity(1, 0);
        w.Sof(0xC2, width, 16, {{1, 2, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}});
        BitWriter dc, ac;
        int predictor = 0;
        for (int i = 0; i < 2 * blocks; ++i) {
            dc.Dc(i - predictor);
            predictor = i;
            ac.Ac(0, i % 2 ? 2 : -2).Eob();
        }
        w.Sos({{1, 0, 0}}, 0, 0).Data(dc).Sos({{1, 0, 0}}, 1, 63).Data(ac);
        const Decoded d = DecodeJpeg(w.Eoi().bytes());
        EXPECT_EQ(d.result, 1) << width;
        for (int i = 0; i < 2 * blocks; ++i) {
            const int x = 8 * (i % blocks), y = 8 * (i / blocks);
            // The block's mean is its DC; the sign of its first horizontal coefficient says
            // which side is brighter.
            int sum = 0;
            for (int dy = 0; dy < 8; ++dy) {
                for (int dx = 0; dx < 8; ++dx) sum += d.Grey(x + dx, y + dy);
            }
            EXPECT_NEAR(sum / 64.0, 128 + 8 * i, 1.0) << width << " block " << i;
            EXPECT_EQ(d.Grey(x, y) > d.Grey(x + 7, y), i % 2 == 1) << width << " block " << i;
        }
        if (pad) {
            EXPECT_EQ(BlockGrey(d, blocks, 0), 128) << width;  // never written: no colour, level shift
            EXPECT_EQ(BlockGrey(d, blocks, 1), 128) << width;
        }
    }
}

TEST(JpegProgressive, AFrameWithoutDataIsUniformGrey) {
    for (bool colour : {false, true}) {
        JpegWriter w;
        w.Soi().Dqt(0, kQ).DhtIdentity(0, 0).DhtIdentity(1, 0);
        if (colour) {
            w.Sof(0xC2, 40, 24, {{1, 2, 2, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}}).Sos({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0, 0);
        } else {
            w.Sof(0xC2, 40, 24, {{1, 1, 1, 0}}).Sos({{1, 0, 0}}, 0, 0);
        }
        const Decoded d = DecodeJpeg(w.Eoi().bytes(), false, 0xAA);
        EXPECT_EQ(d.result, 0);  // the first symbol ran into EOI
        EXPECT_EQ(d.pixels, Bytes(d.pixels.size(), 128)) << colour;
        EXPECT_EQ(d.captions, std::vector<std::string>{kCaption});
        EXPECT_FALSE(d.report.m_bWroteRows) << colour;  // nothing of a picture: the viewer refuses it
    }
}

TEST(JpegProgressive, SegmentsBetweenScansTakeEffect) {
    // A DHT between scans redefines AC table 0 (codes now reversed) for the scans that follow.
    Bytes bits(16, 0), reversed;
    bits[7] = 255;
    for (int i = 254; i >= 0; --i) reversed.push_back(static_cast<uint8_t>(i));
    JpegWriter w = GreyProgressive(1);
    w.Sos({{1, 0, 0}}, 0, 0).Data(BitWriter().Dc(-3));
    w.Sos({{1, 0, 0}}, 1, 5).Data(BitWriter().Ac(1, 6).Eob());
    w.Segment(0xFE, {'n', 'o', 't', 'e'}).Dht(1, 0, bits, reversed);
    w.Sos({{1, 0, 0}}, 6, 63).Data(BitWriter().Symbol(254 - 0x22).Put(0, 2).Symbol(254 - 0x00));
    ExpectAsBaseline(w.Eoi().bytes(), {Block({{0, -3}, {2, 6}, {8, -3}})}, "DHT between scans");

    // A DNL segment, a stray restart marker and a comment between scans are passed over.
    w = GreyProgressive(2);
    w.Sos({{1, 0, 0}}, 0, 0).Data(BitWriter().Dc(2).Dc(-1)).Segment(0xDC, {0x00, 0x08}).Rst(3);
    w.Sos({{1, 0, 0}}, 1, 5).Data(BitWriter().Ac(1, -4).Eob().Eob()).Segment(0xFE, {'x'});
    w.Sos({{1, 0, 0}}, 6, 63).Data(BitWriter().Eob().Ac(3, 7).Eob());
    ExpectAsBaseline(w.Eoi().bytes(), {Block({{0, 2}, {2, -4}}), Block({{0, 1}, {9, 7}})}, "odd markers between scans");

    // DAC between scans ends the decoding with its message; what was decoded is still shown.
    w = GreyProgressive(1);
    w.Sos({{1, 0, 0}}, 0, 0).Data(BitWriter().Dc(5)).Segment(0xCC, {0x00, 0x11});
    w.Sos({{1, 0, 0}}, 1, 63).Data(BitWriter().Ac(0, 9).Eob());
    const Decoded d = DecodeJpeg(w.Eoi().bytes());
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.messages, std::vector<std::string>{"Can not draw:M_DAC"});
    EXPECT_EQ(BlockGrey(d, 0, 0), 128 + 8 * 5);
}

TEST(JpegProgressive, RestartIntervalsAreHonoured) {
    // Ri = 1: a marker after every MCU of the DC scan and every block of the AC scans, with
    // predictors and end-of-band runs starting afresh.
    auto file = [](int wrongMarkerAt) {
        JpegWriter w = GreyProgressive(4);
        w.Dri(1).Sos({{1, 0, 0}}, 0, 0);
        for (int i = 0; i < 4; ++i) {
            if (i) w.Rst(i == wrongMarkerAt ? i + 3 : i - 1);
            w.Data(BitWriter().Dc(i + 1));
        }
        w.Sos({{1, 0, 0}}, 1, 63);
        for (int i = 0; i < 4; ++i) {
            if (i) w.Rst(i - 1);
            w.Data(BitWriter().Ac(i, 2 * i + 1).Eob(1, 1));  // a run of 2 that the restart cuts short
        }
        return w.Eoi().bytes();
    };
    std::vector<ZigzagBlock> blocks;
    for (int i = 0; i < 4; ++i) blocks.push_back(Block({{0, i + 1}, {1 + i, 2 * i + 1}}));
    ExpectAsBaseline(file(0), blocks, "restart intervals");

    // A restart marker out of turn ends that scan, and with it the decoding: the blocks it did
    // not reach stay empty, the picture is still made.
    const Decoded d = DecodeJpeg(file(2));
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(BlockGrey(d, 0, 0), 128 + 8 * 1);
    EXPECT_EQ(BlockGrey(d, 1, 0), 128 + 8 * 2);
    EXPECT_EQ(BlockGrey(d, 2, 0), 128);
    EXPECT_EQ(BlockGrey(d, 3, 0), 128);
}

TEST(JpegProgressive, ACutFileShowsWhatWasDecoded) {
    JpegWriter w = GreyProgressive(3);
    w.Sos({{1, 0, 0}}, 0, 0).Data(BitWriter().Dc(1).Dc(1).Dc(1));
    w.Sos({{1, 0, 0}}, 1, 63).Data(BitWriter().Ac(0, 4).Eob().Ac(0, 5).Eob().Ac(0, 6).Eob());
    Bytes cut = w.bytes();
    cut.resize(cut.size() - 5);  // 19 bits a block: block 1's symbol is cut
    const Decoded d = DecodeJpeg(cut);
    const Decoded expected = DecodeJpeg(GreyBaseline(24, 8, kQ, {Block({{0, 1}, {1, 4}}), Block({{0, 2}}), Block({{0, 3}})}));
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.info.m_nWidth, 24u);
    EXPECT_EQ(d.pixels, expected.pixels);
    EXPECT_TRUE(d.report.m_bWroteRows);
}

TEST(JpegProgressive, AMarkerInsideALaterScanEndsTheDecodingThere) {
    // The file goes on to EOI, yet the first AC scan runs into a marker at block 1: what came
    // before is shown, and the refinement after it is never reached.
    JpegWriter w = GreyProgressive(3);
    w.Sos({{1, 0, 0}}, 0, 0, 0, 1).Data(BitWriter().Dc(1).Dc(1).Dc(1));
    w.Sos({{1, 0, 0}}, 1, 63).Data(BitWriter().Ac(0, 4).Eob()).Rst(0).Data(BitWriter().Ac(0, 5).Eob().Ac(0, 6).Eob());
    w.Sos({{1, 0, 0}}, 0, 0, 1, 0).Data(BitWriter().Put(1, 1).Put(1, 1).Put(1, 1));
    const Bytes file = w.Eoi().bytes();
    const Decoded d = DecodeJpeg(file);
    const Decoded expected = DecodeJpeg(GreyBaseline(24, 8, kQ, {Block({{0, 2}, {1, 4}}), Block({{0, 4}}), Block({{0, 6}})}));
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.pixels, expected.pixels);
    EXPECT_EQ(d.captions, std::vector<std::string>{kCaption});
    ExpectSameDecoding(d, DecodeJpeg(file, true), "marker inside a later scan");
}

TEST(JpegProgressive, UnusableScanHeadersAndDamagedBandsStayInsideTheBlocks) {
    // Ss above Se reads nothing; Se above 63 ends the decoding after what came before.
    JpegWriter w = GreyProgressive(1);
    w.Sos({{1, 0, 0}}, 0, 0).Data(BitWriter().Dc(4));
    w.Sos({{1, 0, 0}}, 10, 5);
    w.Sos({{1, 0, 0}}, 1, 63).Data(BitWriter().Ac(0, 3).Eob());
    ExpectAsBaseline(w.Eoi().bytes(), {Block({{0, 4}, {1, 3}})}, "Ss above Se");

    w = GreyProgressive(1);
    w.Sos({{1, 0, 0}}, 0, 0).Data(BitWriter().Dc(4));
    w.Sos({{1, 0, 0}}, 1, 70).Data(BitWriter().Ac(0, 3).Eob());
    Decoded d = DecodeJpeg(w.Eoi().bytes());
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(BlockGrey(d, 0, 0), 128 + 8 * 4);

    // A refinement whose band is full of coefficients with history still gets a new one: the
    // walk stops at the band's end and the block ends there. The next block is unaffected.
    w = GreyProgressive(2);
    w.Sos({{1, 0, 0}}, 0, 0).Data(BitWriter().Dc(0).Dc(0));
    w.Sos({{1, 0, 0}}, 1, 2, 0, 1).Data(BitWriter().Ac(0, 1).Ac(0, 1).Eob());
    w.Sos({{1, 0, 0}}, 1, 2, 1, 0).Data(BitWriter().Symbol(0x01).Put(1, 1).Put(1, 1).Put(1, 1).Symbol(0x11).Put(1, 1).Eob());
    const Bytes damaged = w.Eoi().bytes();
    d = DecodeJpeg(damaged);
    ExpectSameDecoding(d, DecodeJpeg(damaged, true), "full band");
    const Decoded expected = DecodeJpeg(GreyBaseline(16, 8, kQ, {Block({{1, 3}, {2, 3}}), Block({{2, 1}})}));
    EXPECT_EQ(d.pixels, expected.pixels);
}

// Coefficients beyond 16 bits (a DC predictor that climbs past 32767 and back, an AC value
// scaled by 2^13): the 16-bit planes cannot hold them, so the decode runs again on 32-bit
// planes. The result is the one 32-bit planes give from the start, the caption is set once,
// and the DC blocks show the true values (a wrapped predictor would give 0 instead of 255).
TEST(JpegProgressive, CoefficientsBeyond16BitsGiveThe32BitResult) {
    JpegWriter dc;
    dc.GreyHeader(0xC2, 8 * 40, 8, 1);
    BitWriter climb;
    for (int i = 0; i < 40; ++i) climb.Symbol(11).Put(i < 20 ? 2047 : 0, 11);  // +2047, then -2047
    dc.Sos({{1, 0, 0}}, 0, 0).Data(climb).Eoi();
    JpegWriter ac = GreyProgressive(2);
    ac.Sos({{1, 0, 0}}, 0, 0).Data(BitWriter().Symbol(0).Symbol(0));
    ac.Sos({{1, 0, 0}}, 1, 63, 0, 13).Data(BitWriter().Ac(0, 5).Eob().Eob()).Eoi();
    struct Case {
        const char* name;
        Bytes file;
    };
    for (const Case& c : {Case{"DC", dc.bytes()}, Case{"AC", ac.bytes()}}) {
        JpegDecodeOptions wide;
        wide.m_bWidePlanes = true;
        const Decoded narrow = DecodeJpeg(c.file);
        const Decoded reference = DecodeJpegWith(c.file, wide);
        EXPECT_EQ(narrow.result, 1) << c.name;
        EXPECT_EQ(narrow.captions, std::vector<std::string>{kCaption}) << c.name;
        ExpectSameDecoding(narrow, reference, c.name);
        ExpectSameDecoding(narrow, DecodeJpeg(c.file, true), c.name);
    }
    const Decoded d = DecodeJpeg(dc.bytes());
    for (int b = 0; b < 39; ++b) EXPECT_EQ(BlockGrey(d, b, 0), 255) << b;
    EXPECT_EQ(BlockGrey(d, 39, 0), 128);
}

TEST(JpegProgressive, AFrameOfMoreScansThanTheDecoderTakesIsRefusedBeforeItsFirstScan) {
    // A DC scan, then first scans of band 1 (each block one end of band) up to `scans`, a DQT
    // whose table holds the bytes of an SOS marker among them: a segment, not a scan.
    Bytes table(65, 0x40);  // table 1, 8-bit
    table[0] = 0x01;
    table[7] = 0xFF;
    table[8] = 0xDA;
    auto picture = [&](int scans) {
        JpegWriter w = GreyProgressive(2);
        w.Sos({{1, 0, 0}}, 0, 0).Data(BitWriter().Symbol(0).Symbol(0));
        for (int i = 1; i < scans; ++i) {
            if (i == 5) w.Segment(0xDB, table);
            w.Sos({{1, 0, 0}}, 1, 1).Data(BitWriter().Symbol(0).Symbol(0));
        }
        return w.Eoi().bytes();
    };
    const std::string tooMany = "この画像ファイルはスキャンが多すぎるため表示出来ません。";
    for (int scans : {128, 129}) {
        const Bytes file = picture(scans);
        const bool refused = scans > 128;
        const std::string what = std::to_string(scans) + " scans";
        AfxClearRecorded();
        EXPECT_EQ(JpegRefusesPicture(file.data(), uint32_t(file.size())), refused) << what;
        const Decoded d = DecodeJpeg(file, false, 0xAA);
        EXPECT_EQ(d.result, refused ? 0 : 1) << what;
        EXPECT_EQ(d.messages, refused ? std::vector<std::string>{tooMany} : std::vector<std::string>{}) << what;
        EXPECT_EQ(d.pixels == Bytes(d.pixels.size(), 0xAA), refused) << what;
        ExpectSameDecoding(d, DecodeJpeg(file, true, 0xAA), what);
    }
    AfxClearRecorded();
}
