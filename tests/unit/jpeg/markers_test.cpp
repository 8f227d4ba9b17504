// The probe, the marker walk, the frame and scan headers, and the refusals with their messages.
#include <gtest/gtest.h>

#include <algorithm>

#include "decode_helper.h"
#include "framework/hooks.h"
#include "jpeg/decoder.h"

namespace {

// Shown for malformed data: a bad frame header, a bad DQT, or a frame larger than the probe found.
// Tests compare the whole message list with a vector holding one entry, so showing the message
// twice fails as well as not showing it.
const char kCannotShow[] = "このファイルは表示出来ません。";
// Shown for files whose headers are well formed but whose kind of frame is not decoded: other SOF
// types, 12-bit samples, unusual layouts, sizes beyond the cap. Keep it apart from kCannotShow, as
// the tests tell the two kinds of refusal apart by the text.
const char kUnsupported[] = "この画像ファイルには対応していません。";
// Expected where a decode succeeds, and also where it fails silently, so a test that uses it must
// check the result too.
const std::vector<std::string> kNoMessage;

// A colour baseline frame without scans: enough for the probe and for a decode that ends at EOI.
Bytes ColourFrame(int width, int height, int h, int v) {
    // Only component 1 takes h and v; the other two stay 1x1, so with factors of at least 1 the
    // MCU is 8h x 8v pixels.
    return JpegWriter().Soi().Dqt(0, 1).Sof(0xC0, width, height, {{1, h, v, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}}).Eoi().bytes();
}

// One 8x8 grey block of DC value dc, with the given bytes between the frame header and the scan
// (the probe never reads them).
Bytes GreyWith(const Bytes& extra, int dc = 0, uint8_t type = 0xC0) {
    JpegWriter w;
    // Quantiser 16 makes one unit of dc worth 16 / 8 = 2 sample steps. The extra bytes must come
    // after the frame header: the probe has its answer by then, so a bad segment among them can
    // fail the decode while the probe still succeeds.
    w.Soi().Dqt(0, 16).DhtIdentity(0, 0).DhtIdentity(1, 0).Sof(type, 8, 8, {{1, 1, 1, 0}}).Append(extra);
    return w.Sos({{1, 0, 0}}).Data(BitWriter().Dc(dc).Eob()).Eoi().bytes();
}

}  // namespace

// The probed size and the decoded size differ on purpose: the probe counts whole MCUs, while the
// decode's info gives the frame header's own 100 x 75.
TEST(JpegProbe, RoundsTheSizeUpToWholeMcusAndTheDecodeReportsTheFrame) {
    // 2x2 has 16x16 MCUs: 100 rounds up to 7 x 16 = 112 and 75 to 5 x 16 = 80. 1x1 has 8x8 MCUs:
    // 13 x 8 = 104 and 10 x 8 = 80. 2x1 has MCUs 16 wide and 8 high, so each direction rounds by
    // its own factor.
    struct Case { int h, v; uint32_t width, height; } cases[] = {{2, 2, 112, 80}, {1, 1, 104, 80}, {2, 1, 112, 75 + 5}};
    for (const Case& c : cases) {
        const Decoded d = DecodeJpeg(ColourFrame(100, 75, c.h, c.v));
        ASSERT_TRUE(d.probed);
        EXPECT_EQ(d.probe.m_nWidth, c.width);
        EXPECT_EQ(d.probe.m_nHeight, c.height);
        EXPECT_EQ(d.result, 1);
        EXPECT_EQ(d.info.m_nWidth, 100u);
        EXPECT_EQ(d.info.m_nHeight, 75u);
    }
}

TEST(JpegProbe, ReadsNoTablesAndSkipsSegmentsByTheirLength) {
    // A DHT the decoder refuses (class 2) does not trouble the probe; a segment reaching past
    // the end does, and so does a file without a frame header.
    Bytes badTable = JpegWriter().Soi().Segment(0xC4, {0x20}).Sof(0xC0, 16, 8, {{1, 1, 1, 0}}).bytes();
    // The 7s are a marker value no file here produces, so a failed probe that wrote to info would
    // show.
    JpegImageInfo info = {7, 7};
    // The file ends right after its frame header, without a scan or EOI, so this also holds the
    // probe to needing nothing beyond that header.
    EXPECT_TRUE(JpegReadHeader(badTable.data(), uint32_t(badTable.size()), &info));
    EXPECT_EQ(info.m_nWidth, 16u);
    // The APP1 length says 0x0100 = 256 bytes, yet a single byte follows the length field.
    Bytes cut = JpegWriter().Soi().Raw({0xFF, 0xE1, 0x01, 0x00, 0x00}).bytes();
    Bytes noFrame = JpegWriter().Soi().Dqt(0, 1).Eoi().bytes();
    Bytes noMarker = {0x00, 0x01, 0x02};
    for (const Bytes& file : {cut, noFrame, noMarker}) {
        info = {7, 7};
        EXPECT_FALSE(JpegReadHeader(file.data(), uint32_t(file.size()), &info));
        EXPECT_EQ(info.m_nWidth, 7u);  // untouched
        EXPECT_EQ(info.m_nHeight, 7u);
    }
    // The SOI search tolerates leading bytes.
    Bytes lead = {0x12, 0x34};
    Bytes frame = ColourFrame(8, 8, 1, 1);
    lead.insert(lead.end(), frame.begin(), frame.end());
    EXPECT_TRUE(JpegReadHeader(lead.data(), uint32_t(lead.size()), &info));
}

TEST(JpegFrameHeader, RefusesMalformedHeadersWithTheMessage) {
    // Each body is what follows the length field: precision, height and width in two bytes each,
    // the component count, then three bytes per component (id, factors, quantisation table). In
    // the case with the length of two components the count says 1 but six component bytes follow,
    // so the length must match the count exactly.
    struct Case { const char* what; Bytes body; } cases[] = {
        {"precision 1", {1, 0, 8, 0, 8, 1, 1, 0x11, 0}},
        {"precision 17", {17, 0, 8, 0, 8, 1, 1, 0x11, 0}},
        {"width 0", {8, 0, 8, 0, 0, 1, 1, 0x11, 0}},
        {"no component", {8, 0, 8, 0, 8, 0}},
        {"length of two components", {8, 0, 8, 0, 8, 1, 1, 0x11, 0, 2, 0x11, 0}},
        {"quantisation table 4", {8, 0, 8, 0, 8, 1, 1, 0x11, 4}},
    };
    for (const Case& c : cases) {
        // No scan follows, so the refusal has to come from the frame header itself.
        const Decoded d = DecodeJpeg(JpegWriter().Soi().Segment(0xC0, c.body).Eoi().bytes());
        EXPECT_FALSE(d.probed) << c.what;
        EXPECT_EQ(d.messages, std::vector<std::string>{kCannotShow}) << c.what;
    }
    // Precision 16 and height 0 pass; height 0 probes to 0 rows.
    Decoded d = DecodeJpeg(JpegWriter().Soi().Sof(0xC0, 8, 8, {{1, 1, 1, 0}}, 16).Eoi().bytes());
    EXPECT_TRUE(d.probed);
    d = DecodeJpeg(JpegWriter().Soi().Sof(0xC0, 8, 0, {{1, 1, 1, 0}}).Eoi().bytes());
    EXPECT_TRUE(d.probed);
    EXPECT_EQ(d.probe.m_nHeight, 0u);
    // With no scan there are no rows to write, and reaching EOI counts as success.
    EXPECT_EQ(d.result, 1);
}

TEST(JpegFrameHeader, RefusesFramesBeyondTheMemoryCap) {
    // The header is well formed, so the message is the one for unsupported files, not the one for
    // broken ones.
    Decoded huge = DecodeJpeg(JpegWriter().Soi().Sof(0xC2, 65535, 65535, {{1, 1, 1, 0}}).Eoi().bytes());
    EXPECT_FALSE(huge.probed);
    EXPECT_EQ(huge.messages, std::vector<std::string>{kUnsupported});
    // 8192 x 8192 is the largest: it probes (the test does not decode it).
    Bytes largest = JpegWriter().Soi().Sof(0xC2, 8192, 8192, {{1, 2, 2, 0}}).bytes();
    JpegImageInfo info = {};
    EXPECT_TRUE(JpegReadHeader(largest.data(), uint32_t(largest.size()), &info));
    // 8192 x 8192 is 2^26 pixels; a single further row must already be refused.
    Bytes over = JpegWriter().Soi().Sof(0xC2, 8192, 8193, {{1, 2, 2, 0}}).bytes();
    EXPECT_FALSE(JpegReadHeader(over.data(), uint32_t(over.size()), &info));
    // These probes were called directly, so any message they recorded is dropped here and cannot
    // leak into a later test.
    AfxClearRecorded();
}

TEST(JpegMarkers, OtherFrameTypesProbeButAreRefusedAtTheirFirstScan) {
    // Extended sequential 8-bit frames decode as baseline ones; lossless, hierarchical,
    // arithmetic-coded and 12-bit sequential ones are refused.
    const Decoded sof1 = DecodeJpeg(GreyWith({}, 10, 0xC1), false, 0xAA);
    EXPECT_EQ(sof1.result, 1);
    EXPECT_EQ(sof1.messages, kNoMessage);
    // 128 + 2 x 10 = 148 differs both from the 0xAA (170) fill and from the 128 of an empty block,
    // so it proves that the block was decoded and written.
    EXPECT_EQ(sof1.Grey(3, 3), 148);
    // One type of each refused kind: C3 lossless, C5 hierarchical, C9 arithmetic-coded, CB
    // lossless with arithmetic coding. The probe still gives their size, since the refusal waits
    // for the first scan.
    for (uint8_t type : {0xC3, 0xC5, 0xC9, 0xCB}) {
        const Decoded refused = DecodeJpeg(GreyWith({}, 0, type), false, 0xAA);
        EXPECT_TRUE(refused.probed) << int(type);
        EXPECT_EQ(refused.result, 0) << int(type);
        EXPECT_EQ(refused.messages, std::vector<std::string>{kUnsupported}) << int(type);
        // The fill value is still there: the refusal comes before any pixel is written.
        EXPECT_EQ(refused.Grey(0, 0), 0xAA) << int(type);
        EXPECT_FALSE(refused.report.m_bWroteRows) << int(type);
    }
    // GreyWith always writes 8-bit frames, so the precision is patched in the finished file. The
    // search pattern is the SOF1 marker, its length 11 (2 + 6 + 3 for one component) and the
    // precision byte, which is therefore at[4].
    Bytes sof1Deep = GreyWith({}, 0, 0xC1);
    const Bytes sof1Header = {0xFF, 0xC1, 0x00, 0x0B, 8};
    const auto at = std::search(sof1Deep.begin(), sof1Deep.end(), sof1Header.begin(), sof1Header.end());
    ASSERT_NE(at, sof1Deep.end());
    at[4] = 12;
    const Decoded deep = DecodeJpeg(sof1Deep);
    EXPECT_EQ(deep.result, 0);
    EXPECT_EQ(deep.messages, std::vector<std::string>{kUnsupported});
    // Without a scan there is nothing to refuse.
    const Decoded noScan = DecodeJpeg(JpegWriter().Soi().Sof(0xC3, 8, 8, {{1, 1, 1, 0}}).Eoi().bytes());
    EXPECT_EQ(noScan.result, 1);
    EXPECT_EQ(noScan.messages, kNoMessage);
}

TEST(JpegMarkers, SegmentsAreHandledOrSkippedAsTheyCome) {
    struct Case { const char* what; Bytes extra; int32_t result; std::vector<std::string> messages; };
    const Case cases[] = {
        {"COM holding FF D9", {0xFF, 0xFE, 0x00, 0x05, 0xFF, 0xD9, 0x00}, 1, kNoMessage},
        {"APP1 holding FF DA", {0xFF, 0xE1, 0x00, 0x04, 0xFF, 0xDA}, 1, kNoMessage},
        {"stray code F0 and fill bytes", {0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 0xFE, 0x00, 0x02}, 1, kNoMessage},
        {"APP0 of 16", {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}, 1, kNoMessage},
        // Any other APP0 is an application's segment, skipped by its length.
        {"JFIF APP0 of 14", {0xFF, 0xE0, 0x00, 0x0E, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1}, 1, kNoMessage},
        {"APP0 of 4", {0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00}, 1, kNoMessage},
        {"APP0 of 2", {0xFF, 0xE0, 0x00, 0x02}, 1, kNoMessage},
        {"AVI1 APP0", {0xFF, 0xE0, 0x00, 0x10, 'A', 'V', 'I', '1', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, kNoMessage},
        {"JFXX APP0 holding FF D9", {0xFF, 0xE0, 0x00, 0x0A, 'J', 'F', 'X', 'X', 0, 0x13, 0xFF, 0xD9}, 1, kNoMessage},
        {"DRI of length 5", {0xFF, 0xDD, 0x00, 0x05, 0x00, 0x01, 0x00}, 0, kNoMessage},
        {"DAC", {0xFF, 0xCC, 0x00, 0x06, 0x00, 0x11, 0x01, 0x11}, 0, {"Can not draw:M_DAC"}},
        {"DQT of table 4", {0xFF, 0xDB, 0x00, 0x43, 0x04}, 0, {kCannotShow}},
        {"DQT of precision 2", {0xFF, 0xDB, 0x00, 0x43, 0x20}, 0, {kCannotShow}},
    };
    for (const Case& c : cases) {
        Bytes extra = c.extra;
        // The two DQT cases list only marker, length and table byte. Their length 0x43 = 67 covers
        // 2 + 1 + 64 bytes, so the 64 table values are added here; without them the segment would
        // swallow the scan that follows, and the case would no longer test the table byte alone.
        if (extra.size() == 5 && extra[1] == 0xDB) extra.insert(extra.end(), 64, 1);
        const Decoded d = DecodeJpeg(GreyWith(extra, 10));
        EXPECT_TRUE(d.probed) << c.what;
        EXPECT_EQ(d.result, c.result) << c.what;
        EXPECT_EQ(d.messages, c.messages) << c.what;
        EXPECT_EQ(d.report.m_bWroteRows, c.result == 1) << c.what;
        // The flag separates a failure that was explained from a silent one: the DRI of length 5
        // fails with no message, so it must stay false there, as it does after a success.
        EXPECT_EQ(d.report.m_bSaidWhy, !c.messages.empty()) << c.what;
        if (c.result == 1) {
            EXPECT_EQ(d.Grey(3, 3), 148) << c.what;  // 128 + 16 * 10 / 8
        }
    }
}

TEST(JpegMarkers, DqtScalesEachTableByThePrescale) {
    // Two tables in one segment: table 1 of 8-bit values 1 .. 64 in zig-zag order, table 2 of
    // 16-bit values 1000 each. 65 + 129 bytes.
    Bytes segment = {0x00, 2 + 65 + 129, 0x01};
    // Values that differ at each position show up any mistake in the zig-zag order, which a flat
    // table would hide.
    for (int k = 0; k < 64; ++k) segment.push_back(uint8_t(k + 1));
    // High nibble 1 means 16-bit values, low nibble 2 is the table number; 0x03E8 below is 1000,
    // high byte first.
    segment.push_back(0x12);
    for (int k = 0; k < 64; ++k) segment.insert(segment.end(), {0x03, 0xE8});
    CJpegDecoder d;
    uint32_t read = 0;
    // The segment is passed from its length field on, without the marker, so the count read back
    // includes the two length bytes: 3 + 64 + 1 + 128 = 196.
    ASSERT_TRUE(d.ReadTablesSegment(0xDB, segment.data(), static_cast<uint32_t>(segment.size()), &read));
    EXPECT_EQ(read, segment.size());
    // Entries are stored in natural order as prescale x value >> 2. The shift must come after the
    // product: 710 x 3 >> 2 is 532, whereas shifting 710 first would give 177 x 3 = 531.
    EXPECT_EQ(d.QuantTable(1)[0], 512 * 1 >> 2);    // zig-zag 0
    EXPECT_EQ(d.QuantTable(1)[1], 710 * 2 >> 2);    // zig-zag 1 is natural 1
    EXPECT_EQ(d.QuantTable(1)[8], 710 * 3 >> 2);    // zig-zag 2 is natural 8
    EXPECT_EQ(d.QuantTable(1)[4], 511 * 15 >> 2);   // zig-zag 14 is natural 4
    EXPECT_EQ(d.QuantTable(1)[63], 38 * 64 >> 2);
    // 985 x 1000 >> 2 = 246250 does not fit in 16 bits, so the table entries need a wider type.
    EXPECT_EQ(d.QuantTable(2)[9], 985 * 1000 >> 2);
    EXPECT_EQ(d.QuantTable(0)[0], 0);  // never defined
}

TEST(JpegMarkers, ScanHeadersWithUnusableSelectorsFailSilently) {
    // The bodies hold the component count, then an id and a table byte per component (DC table in
    // the high nibble, AC in the low), then the spectral range 0 to 63 and the approximation byte.
    struct Case { const char* what; Bytes sos; } cases[] = {
        {"DC table 4", {1, 1, 0x40, 0, 63, 0}},
        {"AC table 5", {1, 1, 0x05, 0, 63, 0}},
        {"component the frame lacks", {1, 9, 0x00, 0, 63, 0}},
        {"no component", {0, 0, 63, 0}},
        {"five components", {5, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 63, 0}},
    };
    for (const Case& c : cases) {
        JpegWriter w;
        w.Soi().Dqt(0, 1).DhtIdentity(0, 0).DhtIdentity(1, 0).Sof(0xC0, 8, 8, {{1, 1, 1, 0}});
        // Tables, frame and scan data are all usable, so the scan header alone can cause the
        // failure.
        const Decoded d = DecodeJpeg(w.Segment(0xDA, c.sos).Data(BitWriter().Dc(1).Eob()).Eoi().bytes(), false, 0xAA);
        EXPECT_EQ(d.result, 0) << c.what;
        EXPECT_EQ(d.messages, kNoMessage) << c.what;
        EXPECT_EQ(d.Grey(0, 0), 0xAA) << c.what;
    }
}

TEST(JpegLayout, FramesItDoesNotDecodeAreRefusedBeforeAnythingIsWritten) {
    // Every 8-bit frame of 1 to 4 components with factors 1 to 4 is decoded; these are not.
    const std::vector<FrameComponent> three = {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}};
    // The MCU limit concerns interleaved scans only: 4x2 + 2x1 + 1x1 is 8 + 2 + 1 = 11 blocks, one
    // above the standard's 10. That case therefore needs a scan of all three components, while the
    // others are refused with a scan of the first one.
    struct Case { const char* what; std::vector<FrameComponent> components; int precision; bool interleaved; } cases[] = {
        {"factors 0", {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}}, 8, false},
        {"factor 5", {{1, 5, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}}, 8, false},
        {"five components", {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}, {4, 1, 1, 0}, {5, 1, 1, 0}}, 8, false},
        {"12-bit", three, 12, false},
        {"12-bit grey", {{1, 1, 1, 0}}, 12, false},
        {"an MCU of 11 blocks", {{1, 4, 2, 0}, {2, 2, 1, 0}, {3, 1, 1, 0}}, 8, true},
    };
    for (uint8_t type : {uint8_t(0xC0), uint8_t(0xC1), uint8_t(0xC2)}) {
        for (const Case& c : cases) {
            JpegWriter w;
            w.Soi().Dqt(0, 1).DhtIdentity(0, 0).DhtIdentity(1, 0).Sof(type, 24, 16, c.components, c.precision);
            std::vector<ScanComponent> scan = {{1, 0, 0}};
            if (c.interleaved) scan = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
            // A progressive DC scan must end at coefficient 0, so the range depends on the type;
            // otherwise the scan header, not the layout, could be at fault.
            w.Sos(scan, 0, type == 0xC2 ? 0 : 63).Data(BitWriter().Dc(5).Eob()).Eoi();
            const Decoded d = DecodeJpeg(w.bytes(), false, 0xAA);
            // The probe accepts even factors of 0 and five components; the layout is judged when
            // the first scan arrives.
            ASSERT_TRUE(d.probed) << c.what;
            EXPECT_EQ(d.result, 0) << c.what;
            EXPECT_EQ(d.messages, std::vector<std::string>{kUnsupported}) << c.what;
            EXPECT_EQ(d.captions.size(), 0u) << c.what;  // no plane was allocated
            EXPECT_EQ(d.pixels, Bytes(d.pixels.size(), 0xAA)) << c.what;
        }
    }
}

TEST(JpegLayout, APictureRefusedAtItsFirstScanIsKnownBeforeTheDecode) {
    // What the viewer asks before it gives up its previous picture: true only where the decode
    // would refuse the frame before decoding anything, with the decode's message, shown once.
    struct Case { const char* what; Bytes file; bool refused; std::vector<std::string> messages; } cases[] = {
        {"a grey baseline picture", GreyWith({}, 5), false, {}},
        {"SOF1", GreyWith({}, 5, 0xC1), false, {}},
        {"lossless", GreyWith({}, 5, 0xC3), true, {kUnsupported}},
        {"12-bit", JpegWriter().Soi().Dqt(0, 16).DhtIdentity(0, 0).DhtIdentity(1, 0)
                       .Sof(0xC2, 8, 8, {{1, 1, 1, 0}}, 12).Sos({{1, 0, 0}}, 0, 0).Data(BitWriter().Dc(1)).Eoi().bytes(),
         true, {kUnsupported}},
        {"arithmetic coding (a DAC first)", GreyWith({0xFF, 0xCC, 0x00, 0x06, 0x00, 0x11, 0x10, 0x05}, 5), false, {}},
        {"an unusable first scan header", JpegWriter().Soi().Dqt(0, 16).Sof(0xC0, 8, 8, {{1, 1, 1, 0}})
                                              .Segment(0xDA, {1, 1, 0x40, 0, 63, 0}).Eoi().bytes(), false, {}},
        {"no scan", JpegWriter().Soi().Sof(0xC3, 8, 8, {{1, 1, 1, 0}}).Eoi().bytes(), false, {}},
    };
    for (const Case& c : cases) {
        AfxClearRecorded();
        // False does not promise a decodable file. The DAC and the unusable scan header also make
        // the decode fail, but here they give false and no message, which leaves any report to the
        // decode.
        EXPECT_EQ(JpegRefusesPicture(c.file.data(), uint32_t(c.file.size())), c.refused) << c.what;
        std::vector<std::string> messages;
        for (const CString& m : AfxRecordedMessages()) messages.push_back(m.ToUtf8());
        EXPECT_EQ(messages, c.messages) << c.what;
    }
    AfxClearRecorded();
}

TEST(JpegLayout, AFrameLargerThanTheProbedOneIsNotDecodedIntoTheBuffer) {
    // A DQT whose length field says 3 hides an 8x8 frame header in its table: the probe,
    // skipping by length, finds that one; the decode reads the whole table and meets 1024x1024.
    Bytes hidden = {0xFF, 0xDB, 0x00, 0x03, 0x00};
    const Bytes small = {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00};
    // The small header starts at offset 5, just where a length of 3 (two length bytes and the
    // table byte) ends, so a reader that skips by length lands on its marker.
    hidden.insert(hidden.end(), small.begin(), small.end());
    // A full 8-bit table is 64 values: the 13 header bytes are padded with 51 ones, so the
    // decode's table ends exactly where the DHT begins.
    hidden.resize(5 + 64, 0x01);
    JpegWriter w;
    w.Soi().Append(hidden).DhtIdentity(0, 0).DhtIdentity(1, 0).Sof(0xC0, 1024, 1024, {{1, 1, 1, 0}});
    const Decoded d = DecodeJpeg(w.Sos({{1, 0, 0}}).Data(BitWriter().Dc(1).Eob()).Eoi().bytes(), false, 0xAA);
    ASSERT_TRUE(d.probed);
    EXPECT_EQ(d.probe.m_nWidth, 8u);
    EXPECT_EQ(d.result, 0);
    // The decode must not report the 1024 x 1024 it met, since nothing of that size was decoded.
    EXPECT_EQ(d.info.m_nWidth, 0u);
    EXPECT_EQ(d.messages, std::vector<std::string>{kCannotShow});
    EXPECT_EQ(d.pixels, Bytes(d.pixels.size(), 0xAA));
}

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
        // Room for an 8x8 picture at 3 bytes a pixel, 24 bytes a row, filled so that any write
        // shows.
        Bytes buffer(8 * 24, 0xAA);
        // Unlike the probe, which leaves info alone when it fails, a failed decode must set both
        // fields to 0; starting from 7 proves that it does.
        JpegImageInfo info = {7, 7};
        AfxClearRecorded();
        // The pointer is to the last row in memory, because the picture's top row is stored there,
        // as in a bottom-up bitmap. Passing the start of the buffer would put the other rows in
        // front of it.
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
