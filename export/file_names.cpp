#include "export/file_names.h"

#include <string>

#include "album/format_number.h"

CString NumberedFileBase(const CString& title, UINT number, UINT count) {
    CString digits = FormatNumber(number);
    int width = FormatNumber(count).GetLength();
    int padding = width > digits.GetLength() ? width - digits.GetLength() : 0;
    return title + CString(std::u16string(static_cast<size_t>(padding), u'0')) + digits;
}

CString PictureFileName(const CString& base, const char* format) {
    return base + L"." + CStringFromShiftJis(format);
}

CString WallpaperFileName(const CString& name) { return name + L".BMP"; }
