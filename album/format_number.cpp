/*
 * Builds the digits lowest first, then reverses them; the do-while makes 0 give "0".
 */
#include "album/format_number.h"

#include <algorithm>

CString FormatNumber(uint32_t n) {
    CString::Char text[16];  // 10 digits and 3 commas at most
    size_t length = 0;
    int digits = 0;
    do {
        text[length++] = static_cast<CString::Char>(u'0' + n % 10);
        n /= 10;
        // Testing n keeps 123 from becoming ",123".
        if (++digits % 3 == 0 && n != 0) text[length++] = u',';
    } while (n != 0);
    std::reverse(text, text + length);
    return CString(text, length);
}
