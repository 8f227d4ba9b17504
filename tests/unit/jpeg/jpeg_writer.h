// Crafted JPEG files for the decoder's tests: segments written one by one, and entropy-coded
// data from explicit symbols and bits. "Identity" Huffman tables give every symbol 0 .. 254 the
// 8-bit code equal to its value, so a symbol is written as that byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <array>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<uint8_t>;

class BitWriter {
public:
    // value's low n bits, most significant first.
    BitWriter& Put(uint32_t value, int n);
    BitWriter& Symbol(int symbol) { return Put(static_cast<uint32_t>(symbol ^ m_nCodeMask), 8); }
    // Symbols written from here on for a table of JpegWriter::DhtMasked(mask) (0: identity).
    BitWriter& CodeMask(int mask) {
        m_nCodeMask = mask;
        return *this;
    }
    // A difference or coefficient as its size category and magnitude bits, the symbol being
    // (run << 4) | size for AC values and size alone for DC.
    BitWriter& Dc(int value);
    BitWriter& Ac(int run, int value);
    BitWriter& Eob(int run = 0, uint32_t extra = 0);  // EOBr with r extra bits
    BitWriter& Zrl() { return Symbol(0xF0); }
    // The bytes: padded with 1-bits to a byte, FF followed by a stuffed 00.
    Bytes Data() const;

private:
    std::vector<bool> m_bits;
    int m_nCodeMask = 0;
};

struct FrameComponent {
    int id, h, v, tq;
};

struct ScanComponent {
    int id, td, ta;
};

class JpegWriter {
public:
    JpegWriter& Soi() { return Raw({0xFF, 0xD8}); }
    JpegWriter& Eoi() { return Raw({0xFF, 0xD9}); }
    JpegWriter& Rst(int n) { return Raw({0xFF, static_cast<uint8_t>(0xD0 + (n & 7))}); }
    JpegWriter& Raw(std::initializer_list<uint8_t> bytes);
    JpegWriter& Append(const Bytes& bytes);
    // FF code, a length of body + 2, the body.
    JpegWriter& Segment(uint8_t code, const Bytes& body);
    // An 8-bit quantisation table with every entry equal to value.
    JpegWriter& Dqt(int id, int value);
    JpegWriter& Sof(uint8_t type, int width, int height, std::vector<FrameComponent> components, int precision = 8);
    JpegWriter& Dht(int tableClass, int id, const Bytes& bits16, const Bytes& values);
    JpegWriter& DhtIdentity(int tableClass, int id);
    // Like identity, but symbol s has the code s ^ mask (which must stay below 255 for the
    // symbols written): a table that decodes other symbols from the same bits.
    JpegWriter& DhtMasked(int tableClass, int id, int mask);
    JpegWriter& Sos(std::vector<ScanComponent> components, int ss = 0, int se = 63, int ah = 0, int al = 0);
    JpegWriter& Dri(int interval) { return Segment(0xDD, {uint8_t(interval >> 8), uint8_t(interval)}); }
    JpegWriter& Data(const BitWriter& bits) { return Append(bits.Data()); }
    // SOI, quantisation table 0 of value q, identity tables 0 and a baseline or progressive
    // one-component frame of width x height.
    JpegWriter& GreyHeader(uint8_t type, int width, int height, int q);

    const Bytes& bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// One block's coefficients in zig-zag order.
using ZigzagBlock = std::array<int, 64>;

// Baseline entropy coding of blocks: DC differences from predictor, AC runs with ZRL and EOB.
void EncodeBaselineBlock(BitWriter& bits, const ZigzagBlock& block, int& predictor);
// A grey baseline file of the given blocks (raster order), identity tables, quantiser q.
Bytes GreyBaseline(int width, int height, int q, const std::vector<ZigzagBlock>& blocks);

// A grey baseline file whose blocks (raster order) have the given DC values and no AC.
Bytes GreyDcPicture(int width, int height, int q, const std::vector<int>& dc, int restartInterval = 0);

// Files made to cost a decoder more than their size suggests (the decoder's tests and the bench's
// hostile table). A grey baseline frame whose tables hold one 16-bit code each (sixteen zero
// bits): DC symbol 0, AC symbol 0x01 (a coefficient of size 1). Every block holds all 63 AC
// coefficients, the last +1 and the others -1, so the data is zero bits but one a block:
// started at a wrong bit, a decoding runs up to a block before that bit lands inside a code.
// damagedAtFirstBit: the data's first bit set, which no code starts with.
Bytes LongCodesPicture(int width, int height, bool damagedAtFirstBit);
// A grey baseline frame whose scan is `pairs` stuffed FF bytes: no block decodes.
Bytes StuffedFloodPicture(int width, int height, size_t pairs);
// A progressive CMYK frame of size x size with nothing in it but the most scans a legal script
// has: a DC scan, then for each component every band 1 .. 63 on its own in `levels` bit levels (a
// first scan and levels - 1 refinements), each scan's blocks one end-of-band run; at most
// `scans` scans in all (the later bands and components then go without).
Bytes ManyScansPicture(int size, int levels, int scans = INT32_MAX);
// A progressive CMYK frame of size x size whose file ends after its first scan's header: no data.
Bytes HugeEmptyFrame(int size);
// A CMYK frame of size x size, one interleaved scan whose blocks take one bit for each thing they
// code (a DC difference of 0; in baseline an EOB): every sample is 128. Progressive: the DC scan
// alone. wideDc: the first two luminance DC differences are 32767 each, a sum 16-bit planes
// cannot hold, and every block is that bright.
Bytes LargestFrame(int size, bool progressive, bool wideDc);
// A small grey baseline picture (its blocks all DC 0) after `segments` DHT segments, each of
// four tables of 162 codes.
Bytes DhtFloodPicture(int segments);
