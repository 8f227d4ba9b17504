// CString: UTF-16 text, the string class of the framework.
// On Windows its characters are the wchar_t of the W functions; natively they are char16_t,
// and wide literals (32-bit wchar_t there) are converted on construction.
#pragma once
#include <string>

#include "framework/types.h"

class CString {
public:
    using Char = char16_t;

    CString() = default;
    CString(const wchar_t* text);                      // a wide literal or W-call result
    CString(const Char* text, size_t length);
    explicit CString(const std::u16string& text) : m_str(text) {}

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    Char GetAt(int index) const { return m_str[static_cast<size_t>(index)]; }
    const std::u16string& Str() const { return m_str; }

    CString& operator+=(const CString& other) { m_str += other.m_str; return *this; }
    CString& operator+=(const wchar_t* text) { return *this += CString(text); }
    CString& operator+=(wchar_t ch);
    friend CString operator+(CString a, const CString& b) { a += b; return a; }
    friend CString operator+(CString a, const wchar_t* b) { a += b; return a; }
    friend CString operator+(const wchar_t* a, const CString& b) { return CString(a) + b; }
    bool operator==(const CString& other) const { return m_str == other.m_str; }
    bool operator!=(const CString& other) const { return m_str != other.m_str; }
    bool operator==(const wchar_t* text) const { return *this == CString(text); }
    bool operator!=(const wchar_t* text) const { return !(*this == text); }

    // printf-style building (vswprintf): %ls takes a wide string, %d/%u numbers; plain %s means
    // a narrow or a wide string depending on the C library.
    void Format(const wchar_t* format, ...);

    // UTF-8 form, for tools, logs of tests and natively recorded message boxes.
    std::string ToUtf8() const;
    static CString FromUtf8(const std::string& text);

#ifdef _WIN32
    const wchar_t* GetString() const { return reinterpret_cast<const wchar_t*>(m_str.c_str()); }
    operator const wchar_t*() const { return GetString(); }
#endif

private:
    std::u16string m_str;
};

// Shift_JIS (code page 932) bytes to text: the album's names and texts.
CString CStringFromShiftJis(const char* bytes, size_t length);
CString CStringFromShiftJis(const char* text);     // NUL-terminated
// Text to Shift_JIS; false when some character has no Shift_JIS form.
bool CStringToShiftJis(const CString& text, std::string& out);
