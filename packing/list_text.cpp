/*
 * Turns the raw bytes of a list file into UTF-8 lines. ReadListLines drops a byte order mark, has
 * FirstNonUtf8Byte test the rest, converts or refuses text that fails the test, and only then
 * splits it. The offset of the failing byte also feeds Where, which words the message. The
 * caller's lines are cleared only after the encoding is settled, so a refused list leaves them as
 * they were.
 */
#include "packing/list_text.h"

#include <cstdio>

namespace {

// "line 3 holds byte 0x82", for the message of a list this system cannot read.
std::string Where(const std::string& text, size_t at) {
    size_t line = 1;
    for (size_t i = 0; i < at; ++i) line += text[i] == '\n';
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(text[at])));
    return "line " + std::to_string(line) + " holds byte " + byte;
}

}  // namespace

size_t FirstNonUtf8Byte(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        size_t extra;
        // least is the smallest code point that needs this length: E0 80 80 decodes to 0, below
        // 0x800, and is refused as an overlong form.
        char32_t cp, least;
        if (c < 0x80) { ++i; continue; }
        // C0 and C1 could only start overlong forms, so two-byte sequences begin at C2.
        if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1F; least = 0x80; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; least = 0x800; }
        else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07; least = 0x10000; }
        else return i;
        // A sequence cut off by the end of the text is reported at its lead byte, before the loop
        // could read past the end.
        if (n - i <= extra) return i;
        for (size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return i;
            cp = cp << 6 | (p[i + k] & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return i;
        i += extra + 1;
    }
    return std::string::npos;
}

bool ReadListLines(const std::string& bytes, const std::string& listName, std::vector<std::string>& lines,
                   std::string& problem) {
    std::string text = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes;
    const size_t bad = FirstNonUtf8Byte(text);
    if (bad != std::string::npos) {
#ifdef _WIN32
        std::string converted;
        unsigned codePage = 0;
        if (!AnsiToUtf8(text, converted, codePage)) {
            problem = listName + " is neither UTF-8 nor text of this system's code page " + std::to_string(codePage) +
                      " (" + Where(text, bad) + "); save it as UTF-8";
            return false;
        }
        text = std::move(converted);
#else
        problem = listName + " is not UTF-8 (" + Where(text, bad) + "); save it as UTF-8";
        return false;
#endif
    }
    lines.clear();
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos) lines.push_back(std::move(line));
        // After a last line without LF this is one past the size, which ends the loop too.
        start = end + 1;
    }
    return true;
}
