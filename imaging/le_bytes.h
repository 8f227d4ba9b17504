// Little-endian stores, for the headers we write.
#pragma once
#include <cstdint>

#include "framework/types.h"

inline void PutU16(BYTE* p, uint32_t v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}

inline void PutU32(BYTE* p, uint32_t v) {
    PutU16(p, v);
    PutU16(p + 2, v >> 16);
}
