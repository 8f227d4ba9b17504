// Shift_JIS conversion on Windows: code page 932 whatever the system's language setting.
#include <windows.h>

#include <string>

#include "framework/cstring.h"

CString CStringFromShiftJis(const char* bytes, size_t length) {
    // MultiByteToWideChar treats a length of 0 as an error.
    if (length == 0) return CString();
    // With no output buffer the call only counts the UTF-16 units needed; the second call fills
    // them in.
    int n = MultiByteToWideChar(932, 0, bytes, static_cast<int>(length), nullptr, 0);
    if (n <= 0) return CString();
    std::u16string out(static_cast<size_t>(n), u'\0');
    MultiByteToWideChar(932, 0, bytes, static_cast<int>(length), reinterpret_cast<wchar_t*>(&out[0]), n);
    return CString(out);
}

bool CStringToShiftJis(const CString& text, std::string& out) {
    out.clear();
    if (text.IsEmpty()) return true;
    BOOL usedDefault = FALSE;
    // WC_NO_BEST_FIT_CHARS keeps a character without an exact form from turning into a lookalike
    // unnoticed; it sets usedDefault instead, and the function returns false with out still empty.
    int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, text.GetString(), text.GetLength(), nullptr, 0, nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return false;
    out.resize(static_cast<size_t>(n));
    WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, text.GetString(), text.GetLength(), &out[0], n, nullptr, &usedDefault);
    return !usedDefault;
}
