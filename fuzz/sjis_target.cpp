// Shift_JIS bytes of any kind, as an album's names and texts may hold, to CString and back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/cstring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CString text = CStringFromShiftJis(reinterpret_cast<const char*>(data), size);
    // Every character comes from one or two bytes, or stands for one undecodable byte.
    if (static_cast<size_t>(text.GetLength()) > size) std::abort();
    std::string back;
    CStringToShiftJis(text, back);
    text.ToUtf8();
    return 0;
}
