/*
 * Finds the COFF symbol table of a PE file held in memory and corrects a rewritten copy's
 * reference to it. Both public functions reach the file header through PointerField, whose 0
 * stands for no PE file. RepairCoffSymbols takes the table's place and length from the original,
 * looks for the same bytes in the copy and changes only the copy's two header fields.
 */
#include "packing/pe_symbols.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr size_t kPeOffsetField = 0x3C;
constexpr size_t kSymbolSize = 18;

uint32_t U32(const std::vector<BYTE>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void PutU32(std::vector<BYTE>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}

// The file header's offset-of-symbols field, or 0 when exe is no PE file.
size_t PointerField(const std::vector<BYTE>& exe) {
    if (exe.size() < kPeOffsetField + 4 || exe[0] != 'M' || exe[1] != 'Z') return 0;
    const size_t pe = U32(exe, kPeOffsetField);
    // 24 bytes are the signature and the 20-byte file header, so both symbol fields can be read
    // afterwards. Testing pe first keeps the subtraction from wrapping.
    if (pe > exe.size() || exe.size() - pe < 24) return 0;
    if (exe[pe] != 'P' || exe[pe + 1] != 'E' || exe[pe + 2] != 0 || exe[pe + 3] != 0) return 0;
    return pe + 12;  // after the signature, Machine, NumberOfSections and TimeDateStamp
}

bool SameBytesAt(const std::vector<BYTE>& a, size_t atA, const std::vector<BYTE>& b, size_t atB, size_t n) {
    return atA <= a.size() && n <= a.size() - atA && atB <= b.size() && n <= b.size() - atB &&
           std::equal(a.begin() + atA, a.begin() + atA + n, b.begin() + atB);
}

}  // namespace

bool FindCoffSymbols(const std::vector<BYTE>& exe, CoffSymbols& out) {
    out = CoffSymbols();
    out.pointerField = PointerField(exe);
    if (out.pointerField == 0) return false;
    const uint64_t offset = U32(exe, out.pointerField), count = U32(exe, out.pointerField + 4);
    if (offset == 0) return true;
    // In 64 bits, since count * 18 can pass 32. Offset 1000, count 10 and a string table of 20
    // bytes give strings 1180 and size 200.
    const uint64_t strings = offset + count * kSymbolSize;  // the string table's 4-byte length
    if (strings + 4 > exe.size()) return false;
    const uint64_t stringBytes = U32(exe, static_cast<size_t>(strings));
    // The length counts its own four bytes, so it cannot be below 4.
    if (stringBytes < 4 || strings + stringBytes > exe.size()) return false;
    out.offset = static_cast<size_t>(offset);
    out.size = static_cast<size_t>(strings + stringBytes - offset);
    return true;
}

bool RepairCoffSymbols(const std::vector<BYTE>& original, std::vector<BYTE>& copy) {
    const size_t field = PointerField(copy);
    if (field == 0) return false;
    CoffSymbols symbols;
    if (FindCoffSymbols(original, symbols) && symbols.offset != 0) {
        // Unsigned: when the file shrank by more than the offset, a huge value no comparison accepts.
        const size_t moved = symbols.offset - original.size() + copy.size();
        // A table at 1000 in a file of 1200 bytes, with a copy of 1500, is looked for at 1000,
        // then 1300.
        for (size_t at : {symbols.offset, moved}) {
            if (SameBytesAt(original, symbols.offset, copy, at, symbols.size) && at <= UINT32_MAX) {
                PutU32(copy, field, static_cast<uint32_t>(at));
                return true;
            }
        }
    }
    // Offset and count are cleared together, also when the original has no usable table.
    PutU32(copy, field, 0);
    PutU32(copy, field + 4, 0);
    return true;
}
