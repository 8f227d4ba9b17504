/*
 * Reads the section table and symbol table position from a PE file's bytes, then judges the file
 * by those numbers alone. Reading stops at the first failed check with ok still false, which
 * Problem reports first.
 */
#include "tests/unit/tools/pe_headers.h"

namespace {

// Little-endian and without a bounds check: the caller checks the range first.
uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

}  // namespace

PeHeaders ReadPeHeaders(const std::vector<uint8_t>& file) {
    PeHeaders h;
    h.fileSize = file.size();
    if (file.size() < 0x40 || file[0] != 'M' || file[1] != 'Z') return h;
    const uint64_t pe = U32(file, 0x3C);
    if (pe + 24 > file.size() || U32(file, pe) != 0x00004550) return h;
    const uint32_t sectionCount = U16(file, pe + 6), optionalSize = U16(file, pe + 20);
    h.symbolOffset = U32(file, pe + 12);
    h.symbolCount = U32(file, pe + 16);
    const uint64_t table = pe + 24 + optionalSize;
    // Covers the whole table, so the loop needs no checks of its own.
    if (table + 40ull * sectionCount > file.size()) return h;
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const size_t at = static_cast<size_t>(table + 40ull * i);
        PeSection s;
        for (size_t k = 0; k < 8 && file[at + k]; ++k) s.name += static_cast<char>(file[at + k]);
        s.rawSize = U32(file, at + 16);
        s.rawOffset = U32(file, at + 20);
        h.sections.push_back(s);
    }
    h.ok = true;
    return h;
}

std::string PeHeaders::Problem() const {
    if (!ok) return "no PE headers";
    // 18 bytes a symbol, then the string table's 4-byte length: 2 symbols at offset 100 need 140
    // bytes.
    if (symbolOffset != 0 && uint64_t(symbolOffset) + 18ull * symbolCount + 4 > fileSize)
        return "the symbol table lies outside the file";
    for (const PeSection& s : sections)
        if (uint64_t(s.rawOffset) + s.rawSize > fileSize) return "section " + s.name + " runs past the end of the file";
    return "";
}

bool PeHeaders::HasDebugInformation() const {
    if (symbolOffset != 0 || symbolCount != 0) return true;
    // A "/N" name is not looked up, so any long name counts as debug data.
    for (const PeSection& s : sections)
        if (s.name.rfind(".debug", 0) == 0 || s.name.rfind("/", 0) == 0) return true;
    return false;
}
