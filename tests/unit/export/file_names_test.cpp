#include <gtest/gtest.h>

#include "export/file_names.h"

namespace {

struct NumberedCase {
    UINT number, count;
    const wchar_t* expected;
};

TEST(FileNames, NumberedNamesArePaddedToTheCountsWidth) {
    const NumberedCase cases[] = {
        {3, 12, L"旅行03.JPG"},     {3, 9, L"旅行3.JPG"},       {5, 1200, L"旅行00005.JPG"},
        {1000, 1200, L"旅行1,000.JPG"}, {1, 1, L"旅行1.JPG"},   {12, 12, L"旅行12.JPG"},
        {999, 1000, L"旅行00999.JPG"},  // the comma counts in the width
    };
    for (const NumberedCase& c : cases) {
        EXPECT_EQ(PictureFileName(NumberedFileBase(CString(L"旅行"), c.number, c.count), "JPG"), c.expected)
            << c.number << " of " << c.count;
    }
}

TEST(FileNames, FormatTextAndWallpaper) {
    EXPECT_EQ(PictureFileName(CString(L"写真"), "BMP"), L"写真.BMP");
    EXPECT_EQ(PictureFileName(CString(L"写真"), ""), L"写真.");  // an entry without a format
    EXPECT_EQ(PictureFileName(CString(), "JPG"), L".JPG");
    EXPECT_EQ(WallpaperFileName(CString(L"旅行")), L"旅行.BMP");
}

}  // namespace
