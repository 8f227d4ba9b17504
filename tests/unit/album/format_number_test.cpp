/*
 * Checks FormatNumber against a table of values from 0 to the largest uint32_t, including both
 * sides of the first comma.
 */
#include <gtest/gtest.h>

#include "album/format_number.h"

TEST(FormatNumber, PutsACommaBetweenGroupsOfThreeDigits) {
    struct Case { uint32_t n; const wchar_t* text; } cases[] = {
        {0, L"0"}, {25, L"25"}, {999, L"999"}, {1000, L"1,000"}, {100000, L"100,000"},
        {1234567, L"1,234,567"}, {4294967295u, L"4,294,967,295"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.n), c.text) << c.n;
}
