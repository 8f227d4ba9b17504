#include "export/file_names.h"

#include <string>

#include "album/format_number.h"

CString NumberedFileBase(const CString& title, UINT number, UINT count) {
    CString digits = FormatNumber(number);
    int width = FormatNumber(count).GetLength();
    int padding = width > digits.GetLength() ? width - digits.GetLength() : 0;
    return title + CString(std::u16string(static_cast<size_t>(padding), u'0')) + digits;
}

CString FormatSuffix(const char* format) { return CString(L".") + CStringFromShiftJis(format); }
