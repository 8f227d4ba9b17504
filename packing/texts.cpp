/*
 * Converts album text to Shift_JIS and evens out its line breaks. The whole text is converted at
 * once, and only when that fails is it searched character by character for the one to name.
 */
#include "packing/texts.h"

#include <cstdio>

#include "framework/cstring.h"

namespace {

// The first character of text without a Shift_JIS form, as UTF-8 and "U+XXXX".
void FirstWithoutForm(const CString& text, std::string& character, std::string& codePoint) {
    const std::u16string& s = text.Str();
    for (size_t i = 0; i < s.size(); ++i) {
        const bool pair = s[i] >= 0xD800 && s[i] < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000;
        const CString one(s.data() + i, pair ? 2 : 1);
        std::string bytes;
        if (!CStringToShiftJis(one, bytes)) {
            // A surrogate pair is joined to one code point: D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200 = U+1F600. A lone surrogate is reported as itself.
            const char32_t cp = pair ? 0x10000 + ((char32_t(s[i]) - 0xD800) << 10) + (s[i + 1] - 0xDC00) : s[i];
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
            character = one.ToUtf8();
            codePoint = buffer;
            return;
        }
        if (pair) ++i;
    }
}

}  // namespace

bool TextToShiftJis(const std::string& utf8, const std::string& what, std::string& out, std::string& problem) {
    const CString text = CString::FromUtf8(utf8);
    if (CStringToShiftJis(text, out)) return true;
    // Stays "?" if each character converts on its own.
    std::string character = "?", codePoint = "?";
    FirstWithoutForm(text, character, codePoint);
    problem = what + " has no Shift_JIS form for \"" + character + "\" (" + codePoint + ") in \"" + utf8 + "\"";
    return false;
}

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Looks back in text, not out, so both breaks of "\n\n" get a CR.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}
