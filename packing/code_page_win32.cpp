// Lists saved in the system's ANSI code page (Notepad's "ANSI"), read through Windows itself.
#include <windows.h>

#include "framework/cstring.h"
#include "packing/list_text.h"

// False when the bytes are not valid in the code page; utf8 is then left untouched, but codePage
// is set.
bool AnsiToUtf8(const std::string& bytes, std::string& utf8, unsigned& codePage) {
    codePage = GetACP();
    // MultiByteToWideChar fails on a length of 0, so an empty text is answered here.
    if (bytes.empty()) {
        utf8.clear();
        return true;
    }
    // This first call only counts the characters; the second one fills the buffer.
    const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                      nullptr, 0);
    if (n <= 0) return false;
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), &wide[0], n);
    utf8 = CString(reinterpret_cast<const CString::Char*>(wide.data()), wide.size()).ToUtf8();
    return true;
}
