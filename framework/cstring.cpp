/*
 * Converts between wide strings, UTF-8 and the UTF-16 text the class holds. Wide input passes
 * through FromWide, which copies it unchanged on Windows and elsewhere encodes each character
 * through AppendCodePoint. FromUtf8 uses the same helper, so both split characters above U+FFFF
 * into surrogate pairs, which ToUtf8 joins again.
 */
#include "framework/cstring.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

namespace {

void AppendCodePoint(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        // U+1F600 leaves 0xF600 here: its upper bits, 0x3D, give 0xD83D and its low ten bits,
        // 0x200, give 0xDE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

std::u16string FromWide(const wchar_t* text, size_t length) {
    std::u16string out;
#ifdef _WIN32
    out.assign(reinterpret_cast<const char16_t*>(text), length);
#else
    for (size_t i = 0; i < length; ++i) AppendCodePoint(out, static_cast<char32_t>(text[i]));
#endif
    return out;
}

}  // namespace

CString::CString(const wchar_t* text) {
    // wcslen must not be given a null pointer; null leaves the string empty.
    if (text) m_str = FromWide(text, std::wcslen(text));
}

CString::CString(const Char* text, size_t length) : m_str(text, length) {}

CString& CString::operator+=(wchar_t ch) {
    m_str += FromWide(&ch, 1);
    return *this;
}

void CString::Format(const wchar_t* format, ...) {
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list args;
        // vswprintf uses up the argument list, so each try starts it afresh.
        va_start(args, format);
        int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (n >= 0 && static_cast<size_t>(n) < buffer.size()) {
            m_str = FromWide(buffer.data(), static_cast<size_t>(n));
            return;
        }
        // A negative result does not tell a short buffer from a format error, so the doubling has
        // to end somewhere: the last try has 2097152 characters, and if it fails the text is left
        // empty.
        if (buffer.size() > (1u << 20)) { m_str.clear(); return; }
        buffer.resize(buffer.size() * 2);
    }
}

std::string CString::ToUtf8() const {
    std::string out;
    for (size_t i = 0; i < m_str.size(); ++i) {
        char32_t cp = m_str[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < m_str.size() &&
            m_str[i + 1] >= 0xDC00 && m_str[i + 1] < 0xE000) {
            // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The ++i steps over the low
            // half, which would otherwise be encoded a second time.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (m_str[++i] - 0xDC00);
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

CString CString::FromUtf8(const std::string& text) {
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char c = *p++;
        char32_t cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { AppendCodePoint(out, 0xFFFD); continue; }
        bool ok = true;
        for (int i = 0; i < extra; ++i) {
            // The byte that breaks a sequence is not consumed, so it is decoded as the next
            // character: E3 41 gives U+FFFD and then A.
            if (p >= end || (*p & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (*p++ & 0x3F);
        }
        AppendCodePoint(out, ok ? cp : 0xFFFD);
    }
    return CString(out);
}

CString CStringFromShiftJis(const char* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return CStringFromShiftJis(text, n);
}
