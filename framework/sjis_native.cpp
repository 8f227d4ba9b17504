// Shift_JIS conversion natively: iconv's CP932, the same mapping as Windows' code page 932.
#include <iconv.h>

#include <string>

#include "framework/cstring.h"

namespace {

// An undecodable byte becomes the katakana middle dot, as code page 932 does on Windows.
constexpr char16_t kDefaultChar = 0x30FB;

}  // namespace

CString CStringFromShiftJis(const char* bytes, size_t length) {
    std::u16string out;
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return CString();
    char* in = const_cast<char*>(bytes);
    size_t inLeft = length;
    while (inLeft > 0) {
        char16_t buffer[256];
        char* outPtr = reinterpret_cast<char*>(buffer);
        size_t outLeft = sizeof buffer;
        size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, (sizeof buffer - outLeft) / sizeof(char16_t));
        if (r == static_cast<size_t>(-1) && inLeft > 0 && outLeft == sizeof buffer) {
            // Invalid or cut sequence: skip one byte, as the Windows conversion does.
            out += kDefaultChar;
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return CString(out);
}

bool CStringToShiftJis(const CString& text, std::string& out) {
    out.clear();
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    const std::u16string& s = text.Str();
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(s.data()));
    size_t inLeft = s.size() * sizeof(char16_t);
    bool ok = true;
    while (inLeft > 0) {
        char buffer[512];
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, sizeof buffer - outLeft);
        if (r == static_cast<size_t>(-1) && outLeft == sizeof buffer) { ok = false; break; }
        if (r == static_cast<size_t>(-1) && errno != E2BIG) { ok = false; break; }
    }
    iconv_close(cd);
    return ok;
}
