// Frames kept whole on crafted DC-only pictures: where every block of each sampling layout lands
// (replication, one-component scans in the component's own blocks), and what the components
// mean (Adobe's transform, the component ids) with each colour space's exact bytes.
#include <gtest/gtest.h>

#include "decode_helper.h"

namespace {

// With quantiser 8 a DC-only block's samples are 128 + DC.
constexpr int kUnitQ = 8;

struct Factors {
    int h, v;
};

// The DC of block (bx, by) of component i: different for neighbouring blocks and components.
int BlockDc(int i, int bx, int by) { return (bx * 7 + by * 13 + i * 29) % 61 - 30; }

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// DC-only blocks in every component, given by BlockDc: one interleaved scan of all components
// or one scan each, baseline or progressive (DC scans alone). ids: the components' ids.
Bytes DcPicture(uint8_t type, int width, int height, const std::vector<Factors>& factors, const std::vector<int>& ids,
                bool separate, const Bytes& app14 = {}) {
    int maxH = 1, maxV = 1;
    for (const Factors& f : factors) maxH = std::max(maxH, f.h), maxV = std::max(maxV, f.v);
    JpegWriter w;
    w.Soi();
    if (!app14.empty()) w.Segment(0xEE, app14);
    std::vector<FrameComponent> frame;
    for (size_t i = 0; i < factors.size(); ++i) frame.push_back({ids[i], factors[i].h, factors[i].v, 0});
    w.Dqt(0, kUnitQ).DhtIdentity(0, 0).DhtIdentity(1, 0).Sof(type, width, height, frame);
    const int se = type == 0xC0 ? 63 : 0;
    auto block = [&](BitWriter& bits, int i, int bx, int by, int& predictor) {
        const int dc = BlockDc(i, bx, by);
        bits.Dc(dc - predictor);
        if (se) bits.Eob();
        predictor = dc;
    };
    if (separate || factors.size() == 1) {
        // (A scan of one component is never interleaved, whatever its factors.)
        for (size_t i = 0; i < factors.size(); ++i) {
            // T.81 A.2.2: the component's own blocks, ceil(ceil(X Hi / Hmax) / 8) a row.
            const int perRow = CeilDiv(CeilDiv(width * factors[i].h, maxH), 8);
            const int rows = CeilDiv(CeilDiv(height * factors[i].v, maxV), 8);
            BitWriter bits;
            int predictor = 0;
            for (int by = 0; by < rows; ++by) {
                for (int bx = 0; bx < perRow; ++bx) block(bits, int(i), bx, by, predictor);
            }
            w.Sos({{ids[i], 0, 0}}, 0, se).Data(bits);
        }
    } else {
        std::vector<ScanComponent> scan;
        for (int id : ids) scan.push_back({id, 0, 0});
        BitWriter bits;
        std::vector<int> predictors(factors.size(), 0);
        for (int my = 0; my < CeilDiv(height, 8 * maxV); ++my) {
            for (int mx = 0; mx < CeilDiv(width, 8 * maxH); ++mx) {
                for (size_t i = 0; i < factors.size(); ++i) {
                    for (int v = 0; v < factors[i].v; ++v) {
                        for (int h = 0; h < factors[i].h; ++h) {
                            block(bits, int(i), mx * factors[i].h + h, my * factors[i].v + v, predictors[i]);
                        }
                    }
                }
            }
        }
        w.Sos(scan, 0, se).Data(bits);
    }
    return w.Eoi().bytes();
}

// Component i's sample at pixel (x, y): the one that covers it, sample x Hi / Hmax of its row.
int SampleAt(const std::vector<Factors>& factors, int i, int x, int y) {
    int maxH = 1, maxV = 1;
    for (const Factors& f : factors) maxH = std::max(maxH, f.h), maxV = std::max(maxV, f.v);
    const int sx = x * factors[i].h / maxH, sy = y * factors[i].v / maxV;
    return 128 + BlockDc(i, sx / 8, sy / 8);
}

}  // namespace

TEST(JpegLayout, EveryBlockOfEverySamplingLayoutCoversItsPixels) {
    // RGB by the ids ('R', 'G', 'B'), so that each byte is one component's sample; grey frames
    // show theirs in all three bytes, two-component frames their first.
    struct Case { const char* what; std::vector<Factors> factors; } cases[] = {
        {"1x2 (4:2:2 turned)", {{1, 2}, {1, 1}, {1, 1}}},
        {"4x1", {{4, 1}, {1, 1}, {1, 1}}},
        {"4x2", {{4, 2}, {1, 1}, {1, 1}}},
        {"1x4", {{1, 4}, {1, 1}, {1, 1}}},
        {"2x2 with RGB ids", {{2, 2}, {1, 1}, {1, 1}}},
        {"chroma 3x1 above luminance", {{1, 1}, {3, 1}, {3, 1}}},
        {"chroma 2x2 and 1x1 above luminance", {{1, 1}, {2, 2}, {1, 1}}},
        {"all 2x1", {{2, 1}, {2, 1}, {2, 1}}},
        {"3x1, 2x1, 1x1: ratios that are not whole", {{3, 1}, {2, 1}, {1, 1}}},
        {"1x3, 1x2, 2x1", {{1, 3}, {1, 2}, {2, 1}}},
        {"grey 2x2", {{2, 2}}},
        {"grey 4x1", {{4, 1}}},
        {"two components", {{2, 1}, {1, 2}}},
    };
    const std::vector<int> rgb = {'R', 'G', 'B'};
    for (const Case& c : cases) {
        int maxH = 1, maxV = 1;
        for (const Factors& f : c.factors) maxH = std::max(maxH, f.h), maxV = std::max(maxV, f.v);
        const int width = 16 * maxH + 5, height = 16 * maxV + 3;
        const std::vector<int> ids(rgb.begin(), rgb.begin() + c.factors.size());
        for (uint8_t type : {uint8_t(0xC0), uint8_t(0xC2)}) {
            for (bool separate : {false, true}) {
                const std::string what = std::string(c.what) + (type == 0xC0 ? ", baseline" : ", progressive") +
                                         (separate ? ", a scan each" : ", interleaved");
                const Bytes file = DcPicture(type, width, height, c.factors, ids, separate);
                const Decoded d = DecodeJpeg(file);
                ASSERT_TRUE(d.probed) << what;
                EXPECT_EQ(d.result, 1) << what;
                EXPECT_TRUE(d.messages.empty()) << what;
                ASSERT_EQ(d.info.m_nWidth, uint32_t(width)) << what;
                int wrong = 0;
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        const uint8_t* px = d.At(x, y);
                        const bool colour = c.factors.size() == 3;
                        const int r = SampleAt(c.factors, 0, x, y);
                        const int g = colour ? SampleAt(c.factors, 1, x, y) : r;
                        const int b = colour ? SampleAt(c.factors, 2, x, y) : r;
                        if (px[0] != b || px[1] != g || px[2] != r) {
                            if (++wrong <= 3) ADD_FAILURE() << what << ": pixel " << x << "," << y;
                        }
                    }
                }
                EXPECT_EQ(wrong, 0) << what;
                ExpectSameDecoding(d, DecodeJpeg(file, true), what);
            }
        }
    }
}

TEST(JpegColourSpaces, AdobeTransformAndIdsSayWhatTheComponentsMean) {
    // One 8x8 block per component; samples 128 + DC. BGR bytes expected.
    auto adobe = [](int transform) { return Bytes{'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, uint8_t(transform)}; };
    struct Case { const char* what; std::vector<int> ids, dc; Bytes app14; BYTE bgr[3]; } cases[] = {
        // Y 150, Cb 128, Cr 128: grey 150; the same samples as RGB are 150, 128, 128.
        {"YCbCr", {1, 2, 3}, {22, 0, 0}, {}, {150, 150, 150}},
        {"YCbCr, Adobe transform 1", {1, 2, 3}, {22, 0, 0}, adobe(1), {150, 150, 150}},
        {"RGB by Adobe transform 0", {1, 2, 3}, {22, 0, 0}, adobe(0), {128, 128, 150}},
        {"RGB by the ids", {'R', 'G', 'B'}, {22, 0, 0}, {}, {128, 128, 150}},
        // Inverted inks (255: none) multiply: C 200, M 100, Y 50, K 128 give red 200 x 128 / 255
        // = 100.4, green 50.2, blue 25.1.
        {"CMYK without an Adobe segment", {1, 2, 3, 4}, {72, -28, -78, 0}, {}, {25, 50, 100}},
        {"CMYK, Adobe transform 0", {1, 2, 3, 4}, {72, -28, -78, 0}, adobe(0), {25, 50, 100}},
        // YCCK: Y 150 with neutral chroma is cyan, magenta and yellow of 255 - 150 = 105 each,
        // times K 200 / 255: 82.4.
        {"YCCK, Adobe transform 2", {1, 2, 3, 4}, {22, 0, 0, 72}, adobe(2), {82, 82, 82}},
    };
    for (const Case& c : cases) {
        for (uint8_t type : {uint8_t(0xC0), uint8_t(0xC2)}) {
            JpegWriter w;
            w.Soi();
            if (!c.app14.empty()) w.Segment(0xEE, c.app14);
            std::vector<FrameComponent> frame;
            std::vector<ScanComponent> scan;
            for (int id : c.ids) frame.push_back({id, 1, 1, 0}), scan.push_back({id, 0, 0});
            w.Dqt(0, kUnitQ).DhtIdentity(0, 0).DhtIdentity(1, 0).Sof(type, 8, 8, frame);
            BitWriter bits;
            for (int dc : c.dc) {
                bits.Dc(dc);
                if (type == 0xC0) bits.Eob();
            }
            const Bytes file = w.Sos(scan, 0, type == 0xC0 ? 63 : 0).Data(bits).Eoi().bytes();
            const Decoded d = DecodeJpeg(file);
            const std::string what = std::string(c.what) + (type == 0xC0 ? ", baseline" : ", progressive");
            EXPECT_EQ(d.result, 1) << what;
            EXPECT_EQ(Bytes(d.At(5, 3), d.At(5, 3) + 3), Bytes(c.bgr, c.bgr + 3)) << what;
            ExpectSameDecoding(d, DecodeJpeg(file, true), what);
        }
    }
}

// The largest frames the decoder takes (four components, 2^26 pixels), baseline kept whole in
// planes and progressive, decode in a 32-bit large-address-aware process beside the previous
// page's bitmap and an album of 200 MB, as the viewer holds them. Blocks of one-bit codes keep the
// files small: every sample is 128.
TEST(JpegLayout, TheLargestFramesDecodeBesideAnAlbum) {
    if (sizeof(void*) != 4) GTEST_SKIP() << "a 64-bit address space holds these trivially: the 32-bit trees run this";
    const int size = 8192;
    const Bytes oneBitCode = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    auto header = [&](uint8_t type) {
        JpegWriter w;
        w.Soi().Dqt(0, 8).Dht(0, 0, oneBitCode, {0x00}).Dht(1, 0, oneBitCode, {0x00});
        w.Sof(type, size, size, {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}, {4, 1, 1, 0}});
        w.Sos({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 0, type == 0xC0 ? 63 : 0);
        return w;
    };
    const size_t blocks = size_t(size / 8) * (size / 8) * 4;
    // Baseline: a DC difference of 0 and an EOB, one bit each; progressive: the DC scan alone.
    const Bytes baseline = header(0xC0).Append(Bytes(blocks * 2 / 8, 0)).Eoi().bytes();
    const Bytes progressive = header(0xC2).Append(Bytes(blocks / 8, 0)).Eoi().bytes();
    // Progressive again, its first two DC differences 32767 each: the sum does not fit the
    // 16-bit planes, and the decode runs again with 32-bit ones (every block is then that bright).
    Bytes overflowing;
    {
        JpegWriter w;
        w.Soi().Dqt(0, 8).Dht(0, 0, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0x00, 0x0F}).Dht(1, 0, oneBitCode, {0x00});
        w.Sof(0xC2, size, size, {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}, {4, 1, 1, 0}});
        w.Sos({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 0, 0);
        BitWriter bits;
        // Y of MCU 0, then Cb, Cr and K (0 each), Y of MCU 1, and zero bits to a whole byte: the
        // blocks that follow are zero bits too.
        bits.Put(2, 2).Put(0x7FFF, 15).Put(0, 3).Put(2, 2).Put(0x7FFF, 15).Put(0, 3);
        Bytes data = bits.Data();
        data.resize(data.size() + blocks / 8, 0);
        overflowing = w.Append(data).Eoi().bytes();
    }
    std::unique_ptr<BYTE[]> album(new (std::nothrow) BYTE[200u << 20]);
    std::unique_ptr<BYTE[]> previousPage(new (std::nothrow) BYTE[size_t(size) * size * 3]);
    ASSERT_TRUE(album && previousPage) << "no room for the album and the previous page";
    for (const Bytes* file : {&baseline, &progressive, static_cast<const Bytes*>(&overflowing)}) {
        const char* what = file == &baseline ? "baseline" : file == &progressive ? "progressive" : "progressive, 32-bit";
        const Decoded d = DecodeJpegWith(*file, JpegDecodeOptions(), 0x5A);
        ASSERT_EQ(d.result, 1) << what;
        EXPECT_FALSE(d.report.m_bNoMemory) << what;
        EXPECT_TRUE(d.report.m_bWroteRows) << what;
        ASSERT_EQ(d.probe.m_nWidth, uint32_t(size));
        const uint8_t* first = d.At(8, 0);
        EXPECT_NE(first[0], 0x5A) << what;
        for (uint32_t y = 0; y < uint32_t(size); y += 1021) {
            for (uint32_t x = 8; x < uint32_t(size); x += 1021) {
                ASSERT_TRUE(std::equal(first, first + 3, d.At(x, y))) << what << " at " << x << "," << y;
            }
        }
    }
}
