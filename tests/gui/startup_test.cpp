// Start-up: the first title, the window around the first picture, and the albums that end the
// viewer at once.
#include <gtest/gtest.h>

#include <cstdlib>

#include "res/resource.h"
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

// Where the centring rule puts the window in each direction (as IsCentred), to a pixel or two of
// halving after a page turn.
bool CentredX(const CViewer& viewer) {
    RECT window = viewer.Window();
    return std::abs(window.left + window.right - ::GetSystemMetrics(SM_CXSCREEN)) <= 2;
}
bool CentredY(const CViewer& viewer) {
    RECT window = viewer.Window(), client = viewer.Client();
    int nCentreY = ::GetSystemMetrics(SM_CYSCREEN) / 2 + ::GetSystemMetrics(SM_CYDLGFRAME) - (window.bottom - client.bottom);
    return std::abs(client.top + client.bottom - 2 * nCentreY) <= 2;
}

// A window larger than the work area in a direction starts at the area's top or left edge there,
// the picture unscaled; in a direction where it fits it stands where centring and fitting put it,
// also after a larger picture; and a fitting window placed around a dragged one stays inside.
TEST(Startup, PicturesLargerThanTheWorkArea) {
    RECT work = {};
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    struct Page {
        SIZE size;
        bool bTooWide, bTooTall;
    };
    const Page pages[] = {{{Width(work) + 200, Height(work) + 150}, true, true},
                          {{Width(work) + 100, 200}, true, false},
                          {{300, Height(work) + 60}, false, true},
                          {{240, 180}, false, false},
                          {{500, 400}, false, false}};
    std::vector<TestPicture> pictures;
    for (int i = 0; i < 5; ++i)
        pictures.push_back(MakeBmp(L"p" + std::to_wstring(i + 1) + L".bmp", pages[i].size.cx, pages[i].size.cy, i));
    std::wstring exe = PackAlbum(TestDir(), pictures, {L"--advance", L"0"}, ProbeExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));

    auto expectPlaced = [&](const Page& page) {
        RECT window = viewer.Window(), client = viewer.Client();
        EXPECT_EQ(Width(client), page.size.cx);
        EXPECT_EQ(Height(client), page.size.cy);
        if (page.bTooWide) {
            EXPECT_EQ(window.left, work.left);
        } else {
            EXPECT_TRUE(CentredX(viewer)) << "left " << window.left << " right " << window.right;
        }
        if (page.bTooTall) {
            EXPECT_EQ(window.top, work.top);
        } else {
            EXPECT_TRUE(CentredY(viewer)) << "top " << window.top << " bottom " << window.bottom;
        }
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        if (i > 0) viewer.Command(IDM_NEXT);
        expectPlaced(pages[i]);
        viewer.Send(WM_SYSCOMMAND, IDM_SYS_CENTRE);  // 中央配置(&R)
        expectPlaced(pages[i]);
    }

    // Dragged near the work area's bottom right corner: the larger picture that follows, fitted
    // around the window's new centre, would hang over the edges; it is kept inside instead.
    RECT small = viewer.Window();
    POINT from = viewer.ScreenPoint(20, 20);
    MouseDrag(from, {from.x + work.right - 10 - small.right, from.y + work.bottom - 10 - small.bottom});
    MouseMoveTo({0, 0});
    ASSERT_EQ(viewer.WaitButtons(2).size(), 2u);
    ASSERT_EQ(viewer.Window().right, work.right - 10);
    viewer.Command(IDM_NEXT);
    RECT window = viewer.Window(), client = viewer.Client();
    EXPECT_EQ(Width(client), 500);
    EXPECT_EQ(Height(client), 400);
    EXPECT_EQ(window.right, work.right);
    EXPECT_EQ(window.bottom, work.bottom);
    viewer.Send(WM_SYSCOMMAND, IDM_SYS_CENTRE);
    expectPlaced(pages[4]);
    viewer.Command(IDM_NEXT);  // round to the first page again
    expectPlaced(pages[0]);
}

// The README's --fit recipe for a 1024x768 screen: a camera-sized picture fitted with it makes a
// window inside the work area, with the typical album's frame, and with a caption and a menu bar
// by the recipe's rule for them (50 pixels less height for each). Wine's virtual desktop has no
// taskbar (its work area is the whole screen), so the room the recipe leaves for one is not
// measured here.
TEST(Startup, FitRecipeGivesAWindowInsideTheScreen) {
    RECT work = {};
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    ASSERT_EQ(::GetSystemMetrics(SM_CXSCREEN), 1024);
    ASSERT_EQ(::GetSystemMetrics(SM_CYSCREEN), 768);
    struct Case { std::vector<std::wstring> settings; SIZE fitted; } cases[] = {
        {{L"--fit", L"1008x680"}, {907, 680}},
        {{L"--fit", L"1008x580", L"--caption", L"on", L"--menu-bar", L"on"}, {773, 580}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.settings[1].c_str()).ToUtf8());
        const std::wstring exe = PackAlbum(TestDir(), {MakeBmp(L"camera.bmp", 2000, 1500, 3)}, c.settings, ViewerExe());
        ASSERT_FALSE(exe.empty());
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        const RECT window = viewer.Window(), client = viewer.Client();
        EXPECT_EQ(Width(client), c.fitted.cx);
        EXPECT_EQ(Height(client), c.fitted.cy);
        EXPECT_GE(window.left, work.left);
        EXPECT_GE(window.top, work.top);
        EXPECT_LE(window.right, work.right) << "work area " << work.right << "x" << work.bottom;
        EXPECT_LE(window.bottom, work.bottom) << "work area " << work.right << "x" << work.bottom;
    }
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
