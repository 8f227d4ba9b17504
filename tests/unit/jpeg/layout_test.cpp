// Frames kept whole on crafted DC-only pictures: where every block of each sampling layout lands
// (replication, one-component scans in the component's own blocks), and what the components
// mean (Adobe's transform, the component ids) with each colour space's exact bytes.
#include <array>
#include <memory>
#include <vector>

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

// A baseline frame kept whole dequantises each block with the table of the scan that decoded it:
// a DQT between scans serves only the scans after it, also when a component is scanned again
// (part of its blocks then hold the earlier scan's values). And a DC sum beyond 16 bits shows
// as its 32 bits say. RGB by the ids, 8x8 blocks with DC values alone: samples 128 + DC x q / 8.
TEST(JpegLayout, FramesKeptWholeDequantiseEachBlockAsItsScanSaid) {
    auto scan = [](JpegWriter& w, int id, const std::vector<int>& dcs) {
        BitWriter bits;
        int predictor = 0;
        for (int dc : dcs) {
            bits.Dc(dc - predictor).Eob();
            predictor = dc;
        }
        w.Sos({{id, 0, 0}}).Data(bits);
    };
    auto frame = [](JpegWriter& w, int blocks, int tqGB) {
        w.DhtIdentity(0, 0).DhtIdentity(1, 0).Sof(0xC0, 8 * blocks, 8, {{'R', 1, 1, 0}, {'G', 1, 1, tqGB}, {'B', 1, 1, tqGB}});
    };
    struct Case { const char* what; Bytes file; std::vector<std::array<int, 3>> rgb; };
    std::vector<Case> cases;
    {
        // Table 0 redefined after the R scan, against G and B on a table of their own.
        JpegWriter redefined, separate;
        redefined.Soi().Dqt(0, 8);
        frame(redefined, 2, 0);
        scan(redefined, 'R', {10, 20});
        redefined.Dqt(0, 16);
        separate.Soi().Dqt(0, 8).Dqt(1, 16);
        frame(separate, 2, 1);
        scan(separate, 'R', {10, 20});
        for (JpegWriter* w : {&redefined, &separate}) {
            scan(*w, 'G', {5, -5});
            scan(*w, 'B', {3, 4});
            w->Eoi();
        }
        const std::vector<std::array<int, 3>> rgb = {{138, 138, 134}, {148, 118, 136}};
        cases.push_back({"a DQT between the scans", redefined.bytes(), rgb});
        cases.push_back({"a table each", separate.bytes(), rgb});
    }
    {
        // R again on a coarser table: its first block decodes, the second breaks off (and is
        // cleared), the third keeps the first scan's value on the first table.
        JpegWriter w;
        w.Soi().Dqt(0, 8);
        frame(w, 3, 0);
        scan(w, 'R', {10, 20, 30});
        scan(w, 'G', {0, 0, 0});
        scan(w, 'B', {0, 0, 0});
        w.Dqt(0, 16);
        BitWriter bits;
        bits.Dc(7).Eob();
        w.Sos({{'R', 0, 0}}).Data(bits).Eoi();
        cases.push_back({"R scanned again on another table", w.bytes(), {{142, 128, 128}, {128, 128, 128}, {158, 128, 128}}});
    }
    {
        JpegWriter w;
        w.Soi().Dqt(0, 8);
        frame(w, 2, 0);
        scan(w, 'R', {40000, 5});
        scan(w, 'G', {0, 0});
        scan(w, 'B', {0, 0});
        cases.push_back({"a DC beyond 16 bits", w.Eoi().bytes(), {{255, 128, 128}, {133, 128, 128}}});
    }
    for (const Case& c : cases) {
        const Decoded d = DecodeJpeg(c.file);
        ASSERT_EQ(d.info.m_nWidth, 8 * c.rgb.size()) << c.what;
        for (size_t b = 0; b < c.rgb.size(); ++b) {
            const uint8_t* px = d.At(uint32_t(8 * b + 3), 4);
            EXPECT_EQ((std::array<int, 3>{px[2], px[1], px[0]}), c.rgb[b]) << c.what << ", block " << b;
        }
        ExpectSameDecoding(d, DecodeJpeg(c.file, true), c.what);
    }
}

// The largest frames the decoder takes (four components, 2^26 pixels), baseline kept whole in
// planes and progressive, each also with a DC sum that sends it to 32-bit planes, decode in a
// 32-bit large-address-aware process beside the previous page's bitmap and an album of 200 MB, as
// the viewer holds them. Blocks of one-bit codes keep the files small: every sample is 128.
TEST(JpegLayout, TheLargestFramesDecodeBesideAnAlbum) {
    if (sizeof(void*) != 4) GTEST_SKIP() << "a 64-bit address space holds these trivially: the 32-bit trees run this";
    const int size = 8192;
    struct Case { const char* what; Bytes file; } cases[] = {
        {"baseline", LargestFrame(size, false, false)},
        {"progressive", LargestFrame(size, true, false)},
        // A DC sum beyond 16 bits: the decode runs again with 32-bit planes.
        {"baseline, 32-bit", LargestFrame(size, false, true)},
        {"progressive, 32-bit", LargestFrame(size, true, true)},
    };
    std::unique_ptr<BYTE[]> album(new (std::nothrow) BYTE[200u << 20]);
    std::unique_ptr<BYTE[]> previousPage(new (std::nothrow) BYTE[size_t(size) * size * 3]);
    ASSERT_TRUE(album && previousPage) << "no room for the album and the previous page";
    for (const Case& c : cases) {
        const char* what = c.what;
        const Decoded d = DecodeJpegWith(c.file, JpegDecodeOptions(), 0x5A);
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
    // With the address space then all but full, the planes cannot be had: the decode says so, and
    // writes nothing the page could show as the picture.
    album.reset();
    previousPage.reset();
    for (const Case& c : {cases[0], cases[1]}) {
        JpegImageInfo probe = {}, info = {};
        ASSERT_TRUE(JpegReadHeader(c.file.data(), uint32_t(c.file.size()), &probe));
        const int32_t stride = int32_t(probe.m_nWidth * 3);
        std::unique_ptr<BYTE[]> bitmap(new (std::nothrow) BYTE[size_t(stride) * probe.m_nHeight]);
        ASSERT_TRUE(bitmap) << c.what;
        std::vector<std::unique_ptr<BYTE[]>> ballast;
        ballast.reserve(1024);
        while (ballast.size() < ballast.capacity()) {
            BYTE* piece = new (std::nothrow) BYTE[16u << 20];
            if (!piece) break;
            ballast.emplace_back(piece);
        }
        ballast.resize(ballast.size() > 16 ? ballast.size() - 16 : 0);  // 256 MiB left, in pieces
        JpegDecodeReport report;
        const int32_t result = JpegDecode(c.file.data(), uint32_t(c.file.size()),
                                          bitmap.get() + size_t(probe.m_nHeight - 1) * stride, stride, &info,
                                          JpegDecodeOptions(), &report);
        ballast.clear();
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_TRUE(report.m_bNoMemory) << c.what;
        EXPECT_FALSE(report.m_bWroteRows) << c.what;
    }
}
