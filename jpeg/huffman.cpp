// DHT segments into decoding tables (T.81 Annex C, Figure F.15), and the hand-over of the bit
// state between the context and the scans' local readers.
#include <cstring>

#include "jpeg/decoder.h"
#include "jpeg/messages.h"

// Reads Huffman table definitions into the context's DC and AC slots, four of each, and turns each
// into decoding limits and prefix look-ups. Reading stores only the code counts and symbols and
// drops what the slot held; BuildTable derives the rest once, with m_bBuilt marking it done. A
// slot must therefore be read before it is built, and a new definition makes it unbuilt again.
// Each table owns its heap arrays, so clearing and copying go through the functions here.
const int32_t kJpegNoAcEntries[1 << kHuffLookupBits] = {};

// The three pointers must be null or owned by this table, so raw storage has to be zeroed before
// its first clear.
void JpegClearHuffTable(JpegHuffTable& table) {
    delete[] table.m_pValues;
    delete[] table.m_pSizes;
    delete[] table.m_pCodes;
    table.m_pValues = nullptr;
    table.m_pSizes = nullptr;
    table.m_pCodes = nullptr;
    table.m_nValues = 0;
    table.m_bBuilt = false;
    for (int i = 0; i < 16; ++i) {
        table.m_bits[i] = 0;
        table.m_valPtr[i] = 0;
        // Prefixes are never negative, so a limit of -1 makes the test against m_maxCode fail for
        // a length without codes.
        table.m_maxCode[i] = -1;
        table.m_minCode[i] = -1;
    }
    std::memset(table.m_lookup, 0, sizeof(table.m_lookup));
    std::memset(table.m_acLookup, 0, sizeof(table.m_acLookup));
}

// The two tables must be distinct: clearing the target first would otherwise destroy the source.
bool JpegCopyHuffTable(JpegHuffTable& to, const JpegHuffTable& from) {
    JpegClearHuffTable(to);
    std::memcpy(&to, &from, sizeof to);
    // The code lists only serve the building of the limits and look-ups, which are copied.
    to.m_pSizes = nullptr;
    // The memcpy brought over the source's pointers; they are dropped before anything can fail, or
    // the clear below would free arrays the source still owns.
    to.m_pCodes = nullptr;
    to.m_pValues = nullptr;
    if (!from.m_pValues) return true;
    to.m_pValues = new (std::nothrow) BYTE[from.m_nValues ? from.m_nValues : 1];
    if (!to.m_pValues) {
        JpegClearHuffTable(to);
        return false;
    }
    std::memcpy(to.m_pValues, from.m_pValues, from.m_nValues);
    return true;
}

// Needs m_pValues set and m_nValues equal to the sum of m_bits, which sizes both lists. On failure
// m_bBuilt is not set and the caller clears the table.
bool JpegBuildHuffTable(JpegHuffTable& table) {
    const uint32_t total = table.m_nValues;
    delete[] table.m_pSizes;
    delete[] table.m_pCodes;
    table.m_pSizes = new (std::nothrow) BYTE[total + 1];
    table.m_pCodes = new (std::nothrow) int32_t[total ? total : 1];
    if (!table.m_pSizes || !table.m_pCodes) return false;

    // HUFFSIZE (Figure C.1) and HUFFCODE (Figure C.2).
    uint32_t n = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < table.m_bits[length - 1]; ++i) table.m_pSizes[n++] = static_cast<BYTE>(length);
    }
    table.m_pSizes[n] = 0;
    int32_t code = 0;
    int size = total ? table.m_pSizes[0] : 0;
    for (uint32_t i = 0; i < total; ++i) {
        // Codes count up within a length and gain a zero bit for each step in length. With one
        // code of length 2 and two of length 3, the codes are 0, then 2 and 3; length 3 gets
        // limits 2 to 3 and m_valPtr 1.
        while (table.m_pSizes[i] > size) {
            code <<= 1;
            ++size;
        }
        table.m_pCodes[i] = code++;
    }

    // Decoding limits (Figure F.15).
    uint32_t j = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = table.m_bits[length - 1];
        if (count == 0) {
            table.m_maxCode[length - 1] = -1;
            table.m_minCode[length - 1] = -1;
            continue;
        }
        table.m_valPtr[length - 1] = static_cast<uint8_t>(j);
        table.m_minCode[length - 1] = table.m_pCodes[j];
        j += static_cast<uint32_t>(count);
        table.m_maxCode[length - 1] = table.m_pCodes[j - 1];
    }

    // The look-up: the bit-serial DECODE run on every prefix of kHuffLookupBits bits.
    for (uint32_t prefix = 0; prefix < (1u << kHuffLookupBits); ++prefix) {
        uint16_t entry = 0;
        for (int length = 1; length <= kHuffLookupBits; ++length) {
            const int32_t bits = static_cast<int32_t>(prefix >> (kHuffLookupBits - length));
            if (bits <= table.m_maxCode[length - 1]) {
                const int symbol = table.m_pValues[table.m_valPtr[length - 1] + bits - table.m_minCode[length - 1]];
                // The length is at least 1, so a found entry is nonzero even for symbol 0; zero
                // means no code fits in the prefix.
                entry = static_cast<uint16_t>((length << 8) | symbol);
                break;
            }
        }
        table.m_lookup[prefix] = entry;
    }
    for (uint32_t prefix = 0; prefix < (1u << kHuffLookupBits); ++prefix) {
        const int length = table.m_lookup[prefix] >> 8, rs = table.m_lookup[prefix] & 0xFF;
        const int size = rs & 15;
        int32_t entry = 0;
        if (length != 0 && size == 0) {
            // No value bits follow such a symbol, so the value half stays zero and only the code
            // length is consumed.
            entry = (rs >> 4) << 8 | length;
        } else if (length != 0 && length + size <= kHuffLookupBits) {
            const int rest = kHuffLookupBits - length - size;
            const uint32_t v = (prefix >> rest) & ((1u << size) - 1);
            const uint32_t value = static_cast<uint32_t>(JpegExtend(v, size));
            // Packs the signed value in the upper 16 bits, the run in bits 8 to 15 and the bits
            // consumed in the low byte. Code length 3, symbol 0x21 and value bit 1 give
            // 0x00010204. Entries stay zero when code and value bits together exceed the prefix.
            entry = static_cast<int32_t>(value << 16 | static_cast<uint32_t>(rs >> 4) << 8 |
                                         static_cast<uint32_t>(length + size));
        }
        table.m_acLookup[prefix] = entry;
    }
    table.m_bBuilt = true;
    return true;
}

// DHT (T.81 B.2.4.2), m_pCur on the segment's length field.
bool CJpegDecoder::ReadHuffmanTables() {
    if (m_pEnd - m_pCur < 2) return false;
    // The length counts its own two bytes. A segment with one table of 12 symbols has length 31:
    // 29 remain, 12 after the 17 bytes of header and counts, then 0.
    int32_t remaining = static_cast<int32_t>((uint32_t(m_pCur[0]) << 8) | m_pCur[1]) - 2;
    m_pCur += 2;
    while (remaining > 0) {
        if (m_pCur >= m_pEnd) return false;
        const int tableClass = *m_pCur >> 4;
        const int id = *m_pCur & 15;
        ++m_pCur;
        if (tableClass > 1 || id > 3) {
            ShowMessage(kJpegCannotShow);
            return false;
        }
        JpegHuffTable& table = tableClass == 0 ? m_dcTables[id] : m_acTables[id];
        if (m_pEnd - m_pCur < 16) return false;
        uint8_t bits[16];
        int32_t total = 0;
        for (int i = 0; i < 16; ++i) {
            bits[i] = m_pCur[i];
            total += bits[i];
        }
        m_pCur += 16;
        remaining -= 17;
        if (total > remaining) {
            ShowMessage(kJpegCannotShow);
            return false;
        }
        if (m_pEnd - m_pCur < total) return false;
        // The old table goes only once the new definition has passed its length checks; tables
        // read earlier in the segment stay replaced even if a later one fails.
        JpegClearHuffTable(table);
        std::memcpy(table.m_bits, bits, sizeof(bits));
        // At least one byte is allocated, so an empty table still differs from an undefined one,
        // whose pointer is null.
        table.m_pValues = new (std::nothrow) BYTE[total ? total : 1];
        if (!table.m_pValues) {
            NoMemory();
            return false;
        }
        std::memcpy(table.m_pValues, m_pCur, static_cast<size_t>(total));
        table.m_nValues = static_cast<uint32_t>(total);
        m_pCur += total;
        remaining -= total;
    }
    return true;
}

bool CJpegDecoder::BuildTable(JpegHuffTable& table) {
    // An undefined slot counts as success, so callers can build all slots without knowing which
    // are in use.
    if (table.m_bBuilt || !table.m_pValues) return true;
    if (JpegBuildHuffTable(table)) return true;
    NoMemory();
    JpegClearHuffTable(table);
    return false;
}

// The segment starts at its length field, without the marker. Codes other than DHT and DQT fail
// with nothing read, and the read count is set on failure too.
bool CJpegDecoder::ReadTablesSegment(BYTE code, const BYTE* segment, uint32_t length, uint32_t* read) {
    m_pCur = segment;
    m_pEnd = segment + length;
    bool ok = code == 0xC4 ? ReadHuffmanTables() : code == 0xDB && ReadQuantTables();
    *read = static_cast<uint32_t>(m_pCur - segment);
    for (int id = 0; ok && id < 4; ++id) ok = BuildTable(m_dcTables[id]) && BuildTable(m_acTables[id]);
    return ok;
}

// The id must be 0 to 3; it is not checked here.
const JpegHuffTable& CJpegDecoder::HuffTable(int tableClass, int id) const {
    return tableClass == 0 ? m_dcTables[id] : m_acTables[id];
}
