// Start-up: the first title, the window around the first picture, and the albums that end the
// viewer at once.
#include <gtest/gtest.h>

#include "tests/gui/gui_support.h"

namespace {

std::vector<TestPicture> EightPictures() {
    std::vector<TestPicture> pictures;
    for (int i = 1; i <= 8; ++i)
        pictures.push_back(MakeBmp(std::to_wstring(i) + L".bmp", 200 + 20 * i, 150 + 10 * i, i));
    return pictures;
}

TEST(Startup, TypicalAlbum) {
    std::wstring exe = PackAlbum(TestDir(), EightPictures(), {}, ViewerExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    EXPECT_EQ(viewer.Title(), L"1/8 1 5秒");
    RECT client = viewer.Client();
    EXPECT_EQ(Width(client), 220);
    EXPECT_EQ(Height(client), 160);
    EXPECT_TRUE(IsCentred(viewer));
}

TEST(Startup, UnreadableAlbumsEndAtOnce) {
    struct Case {
        const char* what;
        std::vector<TestPicture> pictures;
    };
    const Case cases[] = {
        {"first picture not a picture", {MakeFile(L"a.txt", "text"), MakeBmp(L"b.bmp", 50, 40, 1)}},
        {"first picture a BMP that cannot be read", {MakeBrokenBmp(L"a.bmp"), MakeBmp(L"b.bmp", 50, 40, 1)}},
    };
    std::wstring folder = TestDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring exe = PackAlbum(folder, c.pictures, {}, ViewerExe());
        ASSERT_FALSE(exe.empty());
        CViewer viewer;
        viewer.Start(exe);  // Wine shows a dialog ended during WM_INITDIALOG for a moment
        EXPECT_TRUE(viewer.WaitExit(5000));
    }
}

}  // namespace
