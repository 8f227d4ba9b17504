// Baseline scans on crafted files: coefficient runs, restart intervals and their damage, scans
// of some of the components.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "decode_helper.h"
#include "framework/thread_pool.h"

namespace {

// With quantiser 8 a DC-only block's pixels are 128 + DC.
constexpr int kUnitQ = 8;

}  // namespace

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

TEST(JpegBaseline, PiecesOfAScanDecodedApartGiveTheWalksPicture) {
    // A scan without restart intervals split into pieces that start at arbitrary bits: the true
    // blocks must be found whether the MCU's units share their tables (then a piece's guess can
    // meet them as another unit) or not, with stuffed bytes and long runs in the data. Chroma's
    // own tables decode other symbols from the same bits, so a block taken for the wrong unit
    // decodes wrongly.
    struct Case {
        const char* what;
        std::vector<FrameComponent> frame;
        std::vector<ScanComponent> scan;
    };
    const Case cases[] = {
        {"4:2:0, one table pair for all", {{1, 2, 2, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}}, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
        {"4:2:0, chroma tables of their own", {{1, 2, 2, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}}, {{1, 0, 0}, {2, 1, 1}, {3, 1, 1}}},
        {"4:4:4, one table pair for all", {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}}, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
        {"4:2:2, Cr's tables of its own", {{1, 2, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}}, {{1, 0, 0}, {2, 0, 0}, {3, 1, 1}}},
        {"grey", {{1, 1, 1, 0}}, {{1, 0, 0}}},
    };
    constexpr int kMask = 0x01;  // sizes one apart: wrong tables read on, rarely failing; no symbol written is 0xFE
    std::mt19937 random(7);
    for (const Case& c : cases) {
        const int width = 120, height = 88;
        int maxH = 1, maxV = 1;
        for (const FrameComponent& f : c.frame) maxH = std::max(maxH, f.h), maxV = std::max(maxV, f.v);
        const int mcus = ((width + 8 * maxH - 1) / (8 * maxH)) * ((height + 8 * maxV - 1) / (8 * maxV));
        BitWriter bits;
        std::vector<int> predictors(c.frame.size(), 0);
        for (int m = 0; m < mcus; ++m) {
            for (size_t i = 0; i < c.frame.size(); ++i) {
                bits.CodeMask(c.scan[i].td ? kMask : 0);
                for (int b = 0; b < c.frame[i].h * c.frame[i].v; ++b) {
                    ZigzagBlock block = {};
                    block[0] = static_cast<int>(random() % 401) - 200;
                    const int count = static_cast<int>(random() % 12);
                    for (int n = 0; n < count; ++n) block[1 + random() % 63] = static_cast<int>(random() % 511) - 255;
                    EncodeBaselineBlock(bits, block, predictors[i]);
                }
            }
        }
        JpegWriter w;
        w.Soi().Dqt(0, 2).DhtIdentity(0, 0).DhtIdentity(1, 0).DhtMasked(0, 1, kMask).DhtMasked(1, 1, kMask);
        w.Sof(0xC0, width, height, c.frame).Sos(c.scan).Data(bits).Eoi();
        const Decoded reference = DecodeJpeg(w.bytes(), true);
        ASSERT_EQ(reference.result, 1) << c.what;
        EXPECT_GT(std::set<uint8_t>(reference.pixels.begin(), reference.pixels.end()).size(), 100u) << c.what;
        ExpectSameDecoding(DecodeJpeg(w.bytes(), false), reference, std::string(c.what) + ", every core");
        // Two threads: the pipeline, one MCU a chunk, stores all but the walk's last MCUs.
        JpegSplitWork work;
        JpegDecodeOptions two;
        two.m_nThreads = 2;
        two.m_bFinestPieces = true;
        two.m_pSplitWork = &work;
        ExpectSameDecoding(DecodeJpegWith(w.bytes(), two), reference, std::string(c.what) + ", two threads");
        // On one core the one-thread walk decodes it all.
        const bool twoCores = CThreadPool::Shared().Threads() >= 2;
        EXPECT_EQ(work.m_nPipelinedMcus, twoCores ? uint64_t(mcus - 2) : 0u) << c.what;
    }
}

TEST(JpegBaseline, CostlyScansDecodeOnEveryCoreAsOnOne) {
    // Scans whose guesses at a block start fail late or never meet the true blocks, data damaged
    // at its first bit or inside its first block, and a flood of stuffed bytes: on every core, in the default pieces and in
    // the smallest, the decoding is the one-thread reference's, for work bounded by the walk's.
    struct Case {
        const char* what;
        Bytes file;
        int32_t result;
    };
    const Case cases[] = {
        {"one 16-bit code per table", LongCodesPicture(512, 512, false), 1},
        {"one 16-bit code per table, damaged at the first bit", LongCodesPicture(512, 512, true), 0},
        {"FF 00 x 1 M", StuffedFloodPicture(1024, 1024, size_t(1) << 20), 0},
        // Its first DC decodes, then no AC code matches: the walk too decodes those bits.
        {"a first block that breaks off in its codes", [] {
             JpegWriter w;
             w.GreyHeader(0xC0, 512, 512, 8);
             Bytes data = BitWriter().Dc(5).Put(0xFF, 8).Data();
             data.resize(data.size() + 65536, 0);
             return w.Sos({{1, 0, 0}}).Append(data).Eoi().bytes();
         }(), 0},
    };
    for (const Case& c : cases) {
        const Decoded reference = DecodeJpeg(c.file, true);
        EXPECT_EQ(reference.result, c.result) << c.what;
        for (const bool finest : {false, true}) {
            const std::string what = std::string(c.what) + (finest ? ", finest" : "");
            JpegSplitWork work;
            JpegDecodeOptions options;
            options.m_bFinestPieces = finest;
            options.m_pSplitWork = &work;
            ExpectSameDecoding(DecodeJpegWith(c.file, options), reference, what);
            // The bound the split decoding keeps (baseline_split.cpp): all threads together
            // decode at most 9 times the bits of the true blocks, plus 9 pieces.
            EXPECT_LE(work.m_nDecodedBits, 9 * work.m_nTrueBits + 9 * work.m_nPieceBits) << what;
        }
    }
}
