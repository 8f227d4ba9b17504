#pragma once
#include <cstdint>

#include "framework/cstring.h"

// Decimal text with a comma between groups of three digits: 1234567 gives "1,234,567".
CString FormatNumber(uint32_t n);
