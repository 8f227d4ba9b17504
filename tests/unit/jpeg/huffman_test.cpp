// DHT segments and the entropy bit reader, each run both ways: with the table look-up and
// read-ahead, and bit by bit as the reference.
#include <gtest/gtest.h>

#include <random>

#include "decode_helper.h"
#include "framework/hooks.h"
#include "jpeg/decoder.h"

namespace {

const char kCannotShow[] = "このファイルは表示出来ません。";

// T.81 Table K.3, the standard luminance DC table.
const Bytes kDcBits = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
const Bytes kDcValues = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// A DHT segment from its length field on, as ReadHuffmanTables reads it.
Bytes DhtBody(const std::vector<std::pair<int, std::pair<Bytes, Bytes>>>& tables) {
    Bytes body;
    for (const auto& t : tables) {
        body.push_back(static_cast<uint8_t>(t.first));
        body.insert(body.end(), t.second.first.begin(), t.second.first.end());
        body.insert(body.end(), t.second.second.begin(), t.second.second.end());
    }
    body.insert(body.begin(), {uint8_t((body.size() + 2) >> 8), uint8_t(body.size() + 2)});
    return body;
}

// Reads a DHT segment body into a context, as the decode does; true when it was accepted.
bool ReadDht(CJpegDecoder& d, const Bytes& segment, uint32_t* read = nullptr) {
    uint32_t taken = 0;
    const bool ok = d.ReadTablesSegment(0xC4, segment.data(), static_cast<uint32_t>(segment.size()), &taken);
    if (read) *read = taken;
    return ok;
}

// A bit reader over `data` with DC table 0 of a context.
struct Reader {
    CJpegDecoder d;
    Bytes data;
    JpegBitReader bits;
    const JpegHuffTable& table;
    Reader(const Bytes& bytes, bool serial, const Bytes& codeBits = kDcBits, const Bytes& values = kDcValues)
        : data(bytes), bits{data.data(), data.data() + data.size(), 0, 0, nullptr, serial}, table(d.HuffTable(0, 0)) {
        EXPECT_TRUE(ReadDht(d, DhtBody({{0x00, {codeBits, values}}})));
    }
    bool HuffDecode(int32_t& symbol) { return bits.HuffDecode(table, symbol); }
    int32_t Bits(int n) {
        int32_t v = -1;
        EXPECT_TRUE(bits.ReceiveBits(n, v));
        return v;
    }
    size_t Offset() const { return static_cast<size_t>(bits.m_pCur - data.data()); }
};

class BitReader : public testing::TestWithParam<bool> {};

}  // namespace

TEST(JpegHuffman, BuildsTheStandardTableAndDecodesIt) {
    Reader r({0x00, 0x5F}, false);  // 00 | 010 | 1111 1 ...
    const JpegHuffTable& t = r.table;
    EXPECT_EQ(t.m_maxCode[0], -1);
    EXPECT_EQ(t.m_maxCode[1], 0);
    EXPECT_EQ(t.m_maxCode[2], 6);
    EXPECT_EQ(t.m_minCode[2], 2);
    EXPECT_EQ(t.m_valPtr[2], 1);
    EXPECT_EQ(t.m_pCodes[11], 0x1FE);  // the last code: nine bits 111111110
    int32_t symbol = -1;
    ASSERT_TRUE(r.HuffDecode(symbol));
    EXPECT_EQ(symbol, 0);
    ASSERT_TRUE(r.HuffDecode(symbol));  // 00 again, from the rest of the first byte
    EXPECT_EQ(symbol, 0);
}

TEST(JpegHuffman, OneSegmentMayDefineAllEightTables) {
    std::vector<std::pair<int, std::pair<Bytes, Bytes>>> tables;
    for (int id = 0; id < 4; ++id) {
        Bytes bits(16, 0);
        bits[id] = 1;  // table id has one code, id + 1 bits long
        tables.push_back({id, {bits, {uint8_t(10 + id)}}});
        tables.push_back({0x10 | id, {bits, {uint8_t(20 + id)}}});
    }
    CJpegDecoder d;
    ASSERT_TRUE(ReadDht(d, DhtBody(tables)));
    for (int id = 0; id < 4; ++id) {
        EXPECT_EQ(d.HuffTable(0, id).m_maxCode[id], 0);
        EXPECT_EQ(d.HuffTable(0, id).m_pValues[0], 10 + id);
        EXPECT_EQ(d.HuffTable(1, id).m_pValues[0], 20 + id);
    }
}

TEST(JpegHuffman, MalformedSegmentsShowTheMessage) {
    Bytes oneCode(16, 0);
    oneCode[0] = 1;
    Bytes tooMany(16, 0);
    tooMany[1] = 3;
    struct Case { const char* what; Bytes segment; } cases[] = {
        {"class 2", DhtBody({{0x20, {oneCode, {1}}}})},
        {"identifier 4", DhtBody({{0x04, {oneCode, {1}}}})},
        {"more codes than the segment holds", DhtBody({{0x00, {tooMany, {1, 2}}}})},
    };
    for (const Case& c : cases) {
        AfxClearRecorded();
        CJpegDecoder d;
        EXPECT_FALSE(ReadDht(d, c.segment)) << c.what;
        ASSERT_EQ(AfxRecordedMessages().size(), 1u) << c.what;
        EXPECT_EQ(AfxRecordedMessages()[0].ToUtf8(), kCannotShow) << c.what;
    }
    AfxClearRecorded();
}

TEST_P(BitReader, LengthsWithoutCodesNeverMatchAndA17thBitFails) {
    Bytes bits(16, 0);
    bits[15] = 1;  // a single code: sixteen 0-bits
    Reader zeros({0x00, 0x00}, GetParam(), bits, {42});
    int32_t symbol = -1;
    ASSERT_TRUE(zeros.HuffDecode(symbol));
    EXPECT_EQ(symbol, 42);
    Reader ones({0xFE, 0xFE, 0x00, 0x00}, GetParam(), bits, {42});
    EXPECT_FALSE(ones.HuffDecode(symbol));
    EXPECT_TRUE(ones.HuffDecode(symbol));  // exactly 16 bits were consumed
    EXPECT_EQ(symbol, 42);
}

TEST_P(BitReader, UnstuffsFF00AndFailsAtAMarkerInsideTheData) {
    Reader r({0xFF, 0x00, 0x12, 0xFF, 0xD0, 0x34}, GetParam());
    EXPECT_EQ(r.Bits(8), 0xFF);
    EXPECT_EQ(r.Bits(8), 0x12);
    int32_t v = -1;
    EXPECT_FALSE(r.bits.ReceiveBits(4, v));
    EXPECT_EQ(r.Offset(), 5u);  // FF D0 consumed
    EXPECT_EQ(r.Bits(8), 0xFF);  // then eight 1-bits, then the byte after the marker
    EXPECT_EQ(r.Bits(8), 0x34);
    EXPECT_FALSE(r.bits.ReceiveBits(1, v));  // the end
}

TEST_P(BitReader, ReceivesAcrossBytesAndExtends) {
    Reader r({0xA5, 0x3C, 0x81}, GetParam());
    EXPECT_EQ(r.Bits(5), 0x14);                 // 10100, three bits of A5 left
    EXPECT_EQ(r.Bits(11), (0x5 << 8) | 0x3C);   // 101 00111100: exactly 11 bits
    int32_t bit = -1;
    ASSERT_TRUE(r.bits.ReadBit(bit));
    EXPECT_EQ(bit, 1);                          // the top bit of 81
    EXPECT_EQ(r.Bits(0), 0);
    EXPECT_EQ(JpegExtend(0, 1), -1);
    EXPECT_EQ(JpegExtend(1, 1), 1);
    EXPECT_EQ(JpegExtend(3, 2), 3);
    EXPECT_EQ(JpegExtend(1, 2), -2);
    EXPECT_EQ(JpegExtend(0, 0), 0);
}

TEST_P(BitReader, ReadBitOrMarkerGivesMinusOneAtAMarkerAndAtTheEnd) {
    Reader r({0x80, 0xFF, 0xD9, 0x40}, GetParam());
    EXPECT_EQ(r.bits.ReadBitOrMarker(), 1);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(r.bits.ReadBitOrMarker(), 0);
    EXPECT_EQ(r.bits.ReadBitOrMarker(), -1);
    EXPECT_EQ(r.Offset(), 3u);
    EXPECT_EQ(r.bits.ReadBitOrMarker(), 0);  // no 1-bits left behind: the byte after the marker
    EXPECT_EQ(r.bits.ReadBitOrMarker(), 1);
    for (int i = 0; i < 6; ++i) r.bits.ReadBitOrMarker();
    EXPECT_EQ(r.bits.ReadBitOrMarker(), -1);
}

INSTANTIATE_TEST_SUITE_P(BothWays, BitReader, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Serial" : "Fast"; });

// Random canonical tables and random data with markers and stuffing: every read, every failure
// and the state a failure leaves behind agree between the two ways.
TEST(JpegHuffman, LookUpAndReadAheadAgreeWithTheBitSerialReader) {
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        // Code lengths from a random complete-or-not prefix code.
        Bytes bits(16, 0), values;
        int room = 2;  // codes still free at the current length
        for (int length = 1; length <= 16 && values.size() < 200; ++length) {
            const int count = std::uniform_int_distribution<int>(0, room)(random);
            bits[length - 1] = static_cast<uint8_t>(count);
            for (int i = 0; i < count; ++i) values.push_back(static_cast<uint8_t>(random() % 16 | (random() % 16) << 4));
            room = std::min((room - count) * 2, 255);
        }
        Bytes data(64);
        for (uint8_t& b : data) b = static_cast<uint8_t>(random() % 5 == 0 ? 0xFF : random());
        for (size_t i = 0; i + 1 < data.size(); ++i) {
            if (data[i] == 0xFF && random() % 4) data[i + 1] = 0x00;  // mostly stuffing, some markers
        }
        Reader fast(data, false, bits, values), serial(data, true, bits, values);
        for (int step = 0; step < 200; ++step) {
            const int kind = static_cast<int>(random() % 4);
            int32_t a = -7, b = -7;
            bool okA, okB;
            if (kind < 2) {
                okA = fast.HuffDecode(a);
                okB = serial.HuffDecode(b);
            } else if (kind == 2) {
                const int n = static_cast<int>(random() % 17);
                okA = fast.bits.ReceiveBits(n, a);
                okB = serial.bits.ReceiveBits(n, b);
            } else {
                a = fast.bits.ReadBitOrMarker();
                b = serial.bits.ReadBitOrMarker();
                okA = okB = a >= 0;
            }
            ASSERT_EQ(okA, okB) << "round " << round << " step " << step;
            if (okA) {
                ASSERT_EQ(a, b) << "round " << round << " step " << step;
            }
            if (!okA && (serial.Offset() == data.size() || serial.bits.m_nBitsLeft == 8)) {
                // A failure at a marker or at the end happens at the same byte in both ways,
                // and leaves the same state.
                ASSERT_EQ(fast.Offset(), serial.Offset()) << "round " << round << " step " << step;
                ASSERT_EQ(fast.bits.m_nBitsLeft, serial.bits.m_nBitsLeft);
                ASSERT_EQ(fast.bits.m_bitBuffer, serial.bits.m_bitBuffer);
            }
        }
    }
}

// A scan whose tables no DHT defined decodes with the typical tables of T.81 K.3 (luminance for
// table 0, chrominance for 1), as Motion-JPEG frames expect; a DHT's table always wins, and
// tables 2 and 3 have no typical table.
TEST(JpegHuffman, TablesNoDhtDefinedAreTheTypicalOnes) {
    auto grey = [](bool dcDefined, int td, const Bytes& data) {
        JpegWriter w;
        w.Soi().Dqt(0, 16);
        if (dcDefined) w.DhtIdentity(0, td);
        w.Sof(0xC1, 8, 8, {{1, 1, 1, 0}}).Sos({{1, td, td}}).Append(data);
        return w.Eoi().bytes();
    };
    // DC 10: K.3 code 101 for size 4, then 1010; K.5 end of block 1010; padding 1-bits.
    const Bytes typical = {0xB5, 0x5F};
    // DC by an identity table: the symbol 4 as the byte 04, then 1010; the typical end of block.
    const Bytes dcIdentity = {0x04, 0xAA};
    // Chrominance tables as table 1: K.4 code 1110 for size 4, K.6 end of block 00.
    const Bytes chroma = {0xEA, 0x3F};
    struct Case { const char* what; Bytes file; int32_t result; } cases[] = {
        {"no DHT", grey(false, 0, typical), 1},
        {"DC from a DHT, AC typical", grey(true, 0, dcIdentity), 1},
        {"table 1: chrominance", grey(false, 1, chroma), 1},
        {"typical bits read by a DHT's table", grey(true, 0, typical), 0},
        {"table 2 has no typical table", grey(false, 2, typical), 0},
    };
    for (const Case& c : cases) {
        for (bool serial : {false, true}) {
            const Decoded d = DecodeJpeg(c.file, serial);
            EXPECT_EQ(d.result, c.result) << c.what;
            EXPECT_EQ(d.report.m_bWroteRows, c.result == 1) << c.what;
            if (c.result == 1) {
                EXPECT_EQ(BlockGrey(d, 0, 0), 148) << c.what;  // 128 + 16 x 10 / 8
            }
        }
    }
}
