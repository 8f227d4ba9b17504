/*
 * Checks the numbered base names and the suffixes that exported file names are put together from.
 */
#include <gtest/gtest.h>

#include "export/file_names.h"

namespace {

struct NumberedCase {
    UINT number, count;
    const wchar_t* expected;
};

TEST(FileNames, NumberedNamesArePaddedToTheCountsWidth) {
    // A count of 1200 reads 1,200, five characters wide, so 5 is padded to 00005 while 1,000
    // already fills the width.
    const NumberedCase cases[] = {
        {3, 12, L"旅行03"},       {3, 9, L"旅行3"},  {5, 1200, L"旅行00005"}, {1000, 1200, L"旅行1,000"},
        {1, 1, L"旅行1"},         {12, 12, L"旅行12"},
        {999, 1000, L"旅行00999"},  // the comma counts in the width
    };
    for (const NumberedCase& c : cases) {
        EXPECT_EQ(NumberedFileBase(CString(L"旅行"), c.number, c.count), c.expected) << c.number << " of " << c.count;
    }
}

TEST(FileNames, Suffixes) {
    EXPECT_EQ(FormatSuffix("JPG"), L".JPG");
    EXPECT_EQ(FormatSuffix(""), L".");  // an entry without a format
    EXPECT_EQ(WallpaperSuffix(), L".BMP");
}

}  // namespace
