/*
 * Builds JPEG streams byte by byte, so that the caller decides each marker, table and code.
 * Entropy-coded bits collect in a BitWriter, whose Data() turns them into padded, stuffed bytes;
 * JpegWriter appends these and the marker segments to one growing buffer, its calls chained in
 * file order. Nothing checks that order: tables have to come before the scan that uses them, and
 * the symbols written must have codes in those tables. The picture functions compose files this
 * way, some appending ready-made bytes where the scan data is uniform.
 */
#include "jpeg_writer.h"

namespace {

// Counts the bits of the absolute value: 0 gives 0, 1 and -1 give 1, -5 (binary 101) gives 3.
int SizeOf(int value) {
    int magnitude = value < 0 ? -value : value, size = 0;
    while (magnitude) {
        ++size;
        magnitude >>= 1;
    }
    return size;
}

// A negative value is stored as value + 2^size - 1, which leaves its top bit 0 where a positive
// value has 1: in size 3, 5 is 101 and -5 is 2, or 010.
uint32_t MagnitudeBits(int value, int size) {
    return static_cast<uint32_t>(value >= 0 ? value : value + (1 << size) - 1);
}

}  // namespace

// With n = 0 nothing is added, which is how a DC difference of 0 ends up as its symbol alone.
BitWriter& BitWriter::Put(uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) m_bits.push_back((value >> i) & 1);
    return *this;
}

BitWriter& BitWriter::Dc(int value) {
    const int size = SizeOf(value);
    Symbol(size);
    return Put(MagnitudeBits(value, size), size);
}

// run must stay within 0 .. 15, as it shares the 8-bit symbol with the size; longer runs need
// Zrl() first.
BitWriter& BitWriter::Ac(int run, int value) {
    const int size = SizeOf(value);
    Symbol((run << 4) | size);
    return Put(MagnitudeBits(value, size), size);
}

// run is the exponent r, not a block count: the symbol stands for 2^r + extra blocks, so the
// default arguments end one block.
BitWriter& BitWriter::Eob(int run, uint32_t extra) {
    Symbol(run << 4);
    return Put(extra, run);
}

Bytes BitWriter::Data() const {
    // Padding goes into a copy, so m_bits is unchanged and more bits can still follow the last
    // code.
    std::vector<bool> bits = m_bits;
    while (bits.size() % 8) bits.push_back(true);
    Bytes out;
    for (size_t i = 0; i < bits.size(); i += 8) {
        uint8_t byte = 0;
        for (size_t j = 0; j < 8; ++j) byte = static_cast<uint8_t>((byte << 1) | bits[i + j]);
        out.push_back(byte);
        // Without the stuffed zero a decoder would take the FF for the start of a marker.
        if (byte == 0xFF) out.push_back(0x00);
    }
    return out;
}

JpegWriter& JpegWriter::Raw(std::initializer_list<uint8_t> bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

JpegWriter& JpegWriter::Append(const Bytes& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

JpegWriter& JpegWriter::Segment(uint8_t code, const Bytes& body) {
    // The length field counts its own two bytes but not the marker, and holds 16 bits, so a body
    // can have at most 65533 bytes.
    const size_t length = body.size() + 2;
    Raw({0xFF, code, uint8_t(length >> 8), uint8_t(length)});
    return Append(body);
}

JpegWriter& JpegWriter::Dqt(int id, int value) {
    Bytes body = {static_cast<uint8_t>(id)};
    body.insert(body.end(), 64, static_cast<uint8_t>(value));
    return Segment(0xDB, body);
}

JpegWriter& JpegWriter::Sof(uint8_t type, int width, int height, std::vector<FrameComponent> components, int precision) {
    Bytes body = {uint8_t(precision), uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width),
                  uint8_t(components.size())};
    for (const FrameComponent& c : components) {
        body.insert(body.end(), {uint8_t(c.id), uint8_t(c.h << 4 | c.v), uint8_t(c.tq)});
    }
    return Segment(type, body);
}

JpegWriter& JpegWriter::Dht(int tableClass, int id, const Bytes& bits16, const Bytes& values) {
    Bytes body = {static_cast<uint8_t>(tableClass << 4 | id)};
    body.insert(body.end(), bits16.begin(), bits16.end());
    body.insert(body.end(), values.begin(), values.end());
    return Segment(0xC4, body);
}

JpegWriter& JpegWriter::DhtIdentity(int tableClass, int id) { return DhtMasked(tableClass, id, 0); }

JpegWriter& JpegWriter::DhtMasked(int tableClass, int id, int mask) {
    Bytes bits(16, 0), values;
    // 255 codes of 8 bits, handed out in ascending order from 0, so the value at index code
    // belongs to that code. Code 255 stays unused because JPEG reserves the code of all ones.
    bits[7] = 255;
    for (int code = 0; code < 255; ++code) values.push_back(static_cast<uint8_t>(code ^ mask));
    return Dht(tableClass, id, bits, values);
}

JpegWriter& JpegWriter::Sos(std::vector<ScanComponent> components, int ss, int se, int ah, int al) {
    Bytes body = {uint8_t(components.size())};
    for (const ScanComponent& c : components) body.insert(body.end(), {uint8_t(c.id), uint8_t(c.td << 4 | c.ta)});
    body.insert(body.end(), {uint8_t(ss), uint8_t(se), uint8_t(ah << 4 | al)});
    return Segment(0xDA, body);
}

JpegWriter& JpegWriter::GreyHeader(uint8_t type, int width, int height, int q) {
    return Soi().Dqt(0, q).DhtIdentity(0, 0).DhtIdentity(1, 0).Sof(type, width, height, {{1, 1, 1, 0}});
}

Bytes GreyDcPicture(int width, int height, int q, const std::vector<int>& dc, int restartInterval) {
    JpegWriter w;
    w.GreyHeader(0xC0, width, height, q);
    if (restartInterval) w.Dri(restartInterval);
    w.Sos({{1, 0, 0}});
    BitWriter bits;
    int predictor = 0;
    for (size_t i = 0; i < dc.size(); ++i) {
        // A restart interval counts MCUs, here one block each. The bits so far are padded to a
        // byte before the marker, and the DC prediction starts again from 0. With an interval of
        // 2, RST0 precedes block 2 and RST1 block 4.
        if (restartInterval && i && i % restartInterval == 0) {
            w.Data(bits);
            bits = BitWriter();
            w.Rst(static_cast<int>(i / restartInterval - 1));
            predictor = 0;
        }
        bits.Dc(dc[i] - predictor).Eob();
        predictor = dc[i];
    }
    return w.Data(bits).Eoi().bytes();
}

void EncodeBaselineBlock(BitWriter& bits, const ZigzagBlock& block, int& predictor) {
    bits.Dc(block[0] - predictor);
    predictor = block[0];
    int run = 0;
    for (int k = 1; k < 64; ++k) {
        if (block[k] == 0) {
            ++run;
            continue;
        }
        // A run of 20 zeros becomes one ZRL for 16 of them and a run of 4 with the value. Trailing
        // zeros never get here, so no ZRL precedes an EOB.
        for (; run > 15; run -= 16) bits.Zrl();
        bits.Ac(run, block[k]);
        run = 0;
    }
    // When coefficient 63 is nonzero the block is already full, and an EOB would be read as part
    // of the next block.
    if (run) bits.Eob();
}

Bytes GreyBaseline(int width, int height, int q, const std::vector<ZigzagBlock>& blocks) {
    JpegWriter w;
    w.GreyHeader(0xC0, width, height, q).Sos({{1, 0, 0}});
    BitWriter bits;
    int predictor = 0;
    for (const ZigzagBlock& b : blocks) EncodeBaselineBlock(bits, b, predictor);
    return w.Data(bits).Eoi().bytes();
}

Bytes LongCodesPicture(int width, int height, bool damagedAtFirstBit) {
    Bytes lengths(16, 0);
    // One code of length 16: canonical numbering makes it sixteen zero bits.
    lengths[15] = 1;
    JpegWriter w;
    w.Soi().Dqt(0, 4).Dht(0, 0, lengths, {0x00}).Dht(1, 0, lengths, {0x01}).Sof(0xC0, width, height, {{1, 1, 1, 0}});
    w.Sos({{1, 0, 0}});
    BitWriter bits;
    const int blocks = (width / 8) * (height / 8);
    for (int b = 0; b < blocks; ++b) {
        bits.Put(0, 16);
        for (int k = 1; k < 64; ++k) bits.Put(0, 16).Put(k == 63 ? 1 : 0, 1);
    }
    Bytes data = bits.Data();
    if (damagedAtFirstBit) data[0] |= 0x80;
    return w.Append(data).Eoi().bytes();
}

Bytes StuffedFloodPicture(int width, int height, size_t pairs) {
    JpegWriter w;
    w.GreyHeader(0xC0, width, height, 4).Sos({{1, 0, 0}});
    // The vector starts zeroed, so setting the even bytes yields FF 00 pairs. They are already
    // stuffed, hence Append rather than a BitWriter.
    Bytes flood(2 * pairs);
    for (size_t i = 0; i < pairs; ++i) flood[2 * i] = 0xFF;
    return w.Append(flood).Eoi().bytes();
}

Bytes ManyScansPicture(int size, int levels, int scans) {
    JpegWriter w;
    const Bytes oneBitCode = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // AC: "0" an end-of-band run of 2^14 + 14 bits, "10" the end of one block's band.
    const Bytes runCodes = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    w.Soi().Dqt(0, 8).Dht(0, 0, oneBitCode, {0x00}).Dht(1, 0, runCodes, {0xE0, 0x00});
    w.Sof(0xC2, size, size, {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}, {4, 1, 1, 0}});
    const int blocks = (size / 8) * (size / 8);
    w.Sos({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 0, 0);
    w.Append(Bytes(size_t(blocks) * 4 / 8, 0));
    BitWriter runs;
    int left = blocks;
    // An extra value of 16383 gives the longest run, 16384 + 16383 = 32767 blocks. For 40000
    // blocks, one such run leaves 7233, each ended by its own "10".
    for (; left >= 32767; left -= 32767) runs.Put(0, 1).Put(32767 - 16384, 14);
    for (; left > 0; --left) runs.Put(2, 2);
    runs.Put(0, 7);  // up to a whole byte: the writer pads with ones
    // The same bytes serve first scans and refinements: no coefficient ever becomes nonzero, so
    // the refinements have no correction bits to carry.
    const Bytes data = runs.Data();
    // The DC scan above counts towards the limit.
    int written = 1;
    for (int c = 1; c <= 4; ++c) {
        for (int band = 1; band <= 63; ++band) {
            for (int level = levels - 1; level >= 0 && written < scans; --level, ++written) {
                // Each refinement's ah is the al of the scan before it: three levels give (ah, al)
                // = (0, 2), (2, 1), (1, 0).
                const int ah = level == levels - 1 ? 0 : level + 1;
                w.Sos({{c, 0, 0}}, band, band, ah, level).Append(data);
            }
        }
    }
    return w.Eoi().bytes();
}

Bytes HugeEmptyFrame(int size) {
    JpegWriter w;
    w.Soi().Dqt(0, 8).DhtIdentity(0, 0).DhtIdentity(1, 0);
    w.Sof(0xC2, size, size, {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}, {4, 1, 1, 0}});
    return w.Sos({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 0, 0).bytes();
}

Bytes LargestFrame(int size, bool progressive, bool wideDc) {
    const Bytes oneBitCode = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    JpegWriter w;
    w.Soi().Dqt(0, 8);
    // DC: "0" a difference of 0, "10" one of size 15.
    if (wideDc) {
        w.Dht(0, 0, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0x00, 0x0F});
    } else {
        w.Dht(0, 0, oneBitCode, {0x00});
    }
    w.Dht(1, 0, oneBitCode, {0x00});
    w.Sof(progressive ? 0xC2 : 0xC0, size, size, {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}, {4, 1, 1, 0}});
    w.Sos({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 0, progressive ? 0 : 63);
    const size_t blocks = size_t(size / 8) * (size / 8) * 4;
    // A zero bit for the DC difference, and in baseline another for the EOB.
    const int blockBits = progressive ? 1 : 2;
    BitWriter bits;
    size_t written = 0;  // blocks
    // Needs a size of at least 16, so that the frame has the two MCUs written here; the unsigned
    // blocks - written below relies on it.
    if (wideDc) {
        // Y of MCU 0, then Cb, Cr and K (differences of 0), Y of MCU 1 and the rest of it: 40 bits
        // (progressive) or 48, whole bytes.
        for (int mcu = 0; mcu < 2; ++mcu) bits.Put(2, 2).Put(0x7FFF, 15).Put(0, blockBits - 1).Put(0, 3 * blockBits);
        written = 8;
    }
    Bytes data = bits.Data();
    // The remaining blocks are all zero bits and need no stuffing. The sum starts from data.size()
    // because the run of ones in each wide difference produces an FF and its stuffed 00: size 16
    // in baseline has 8 bytes by then and gets 2 more for the other 8 blocks.
    data.resize(data.size() + (blocks - written) * blockBits / 8, 0);
    return w.Append(data).Eoi().bytes();
}

Bytes DhtFloodPicture(int segments) {
    Bytes bits(16, 0), values;
    bits[7] = 162;
    for (int v = 0; v < 162; ++v) values.push_back(static_cast<uint8_t>(v));
    Bytes body;
    for (int t = 0; t < 4; ++t) {
        // t = 0 .. 3 gives the class and id bytes 00, 01, 10 and 11: two DC tables, then two AC
        // tables.
        body.push_back(static_cast<uint8_t>((t >> 1) << 4 | (t & 1)));
        body.insert(body.end(), bits.begin(), bits.end());
        body.insert(body.end(), values.begin(), values.end());
    }
    JpegWriter w;
    w.Soi().Dqt(0, 8);
    for (int i = 0; i < segments; ++i) w.Segment(0xC4, body);
    // These redefine table 0 of both classes, so the scan is coded with identity tables whatever
    // the segments before them held.
    w.DhtIdentity(0, 0).DhtIdentity(1, 0).Sof(0xC0, 64, 64, {{1, 1, 1, 0}}).Sos({{1, 0, 0}});
    BitWriter blocks;
    for (int b = 0; b < 64; ++b) blocks.Dc(0).Eob();
    return w.Data(blocks).Eoi().bytes();
}
