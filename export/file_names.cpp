/*
 * Builds the name parts and suffixes of restored files, and the folded keys by which two such
 * names can be compared.
 */
#include "export/file_names.h"

#include <string>

#include "album/format_number.h"

CString NumberedFileBase(const CString& title, UINT number, UINT count) {
    CString digits = FormatNumber(number);
    int width = FormatNumber(count).GetLength();
    // A number above count may be wider than it; the difference must not go negative, because the
    // cast to size_t would make it a huge length.
    int padding = width > digits.GetLength() ? width - digits.GetLength() : 0;
    return title + CString(std::u16string(static_cast<size_t>(padding), u'0')) + digits;
}

CString EntryNamePart(int bEntryNames, const AlbumEntry& entry, const CString& title, UINT number, UINT count) {
    return bEntryNames ? CStringFromShiftJis(entry.name) : NumberedFileBase(title, number, count);
}

CString FileNameKey(const CString& name) {
    struct Range { char16_t first, last, upperOfFirst; };
    // Within a range one offset serves all letters: 0x0451 becomes 0x0451 - 0x0450 + 0x0400 =
    // 0x0401. No result lies in another range, so a letter is folded once at most.
    static const Range kLower[] = {
        {u'a', u'z', u'A'}, {0x03B1, 0x03C1, 0x0391}, {0x03C3, 0x03C9, 0x03A3},  // Greek, no final sigma
        {0x0430, 0x044F, 0x0410}, {0x0450, 0x045F, 0x0400},                       // Cyrillic
        {0x2170, 0x217F, 0x2160}, {0xFF41, 0xFF5A, 0xFF21},                       // Roman numerals, full width
    };
    std::u16string key = name.Str();
    for (char16_t& c : key)
        for (const Range& r : kLower)
            if (c >= r.first && c <= r.last) c = static_cast<char16_t>(c - r.first + r.upperOfFirst);
    return CString(key);
}

CString FormatSuffix(const char* format) { return CString(L".") + CStringFromShiftJis(format); }
