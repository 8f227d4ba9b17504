// Start-up: the first title, the window around the first picture, and the albums that end the
// viewer at once.
#include <gtest/gtest.h>

#include <algorithm>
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

// Where the centring rule puts the window (as CentredX and CentredY), kept inside the work area,
// to a pixel or two.
::testing::AssertionResult CentredInside(const CViewer& viewer, const RECT& work) {
    RECT window = viewer.Window(), client = viewer.Client();
    int nWidth = Width(window), nHeight = Height(window);
    int left = (::GetSystemMetrics(SM_CXSCREEN) - nWidth) / 2;
    int nCentreY = ::GetSystemMetrics(SM_CYSCREEN) / 2 + ::GetSystemMetrics(SM_CYDLGFRAME) - (window.bottom - client.bottom);
    int top = nCentreY - Height(client) / 2 - (client.top - window.top);
    left = std::max<int>(work.left, std::min<int>(left, work.right - nWidth));
    top = std::max<int>(work.top, std::min<int>(top, work.bottom - nHeight));
    if (std::abs(window.left - left) <= 2 && std::abs(window.top - top) <= 2) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "window at " << window.left << "," << window.top << ", centred inside at "
                                         << left << "," << top;
}

// Whether the client area has the picture's proportions: the side that limits the window fills
// the work area, the other is its share of it, rounded down.
::testing::AssertionResult ProportionsOf(const RECT& client, SIZE picture) {
    double w = Width(client), h = Height(client);
    double wanted = w * picture.cy / picture.cx;  // the height for this width
    if (h <= wanted && wanted - h < 1) return ::testing::AssertionSuccess();
    wanted = h * picture.cx / picture.cy;  // the width for this height
    if (w <= wanted && wanted - w < 1) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "client " << w << "x" << h << " for a picture of " << picture.cx << "x"
                                         << picture.cy;
}

// A picture whose window would not fit the work area is shown whole: scaled down, proportions
// kept, to the largest window that fits, placed as any fitting window is (centred at start and
// by 中央配置(&R), kept inside the work area). 原寸表示(&O), chosen with real input, shows it at its
// real size, where a window larger than the work area starts at the area's top or left edge in
// that direction, and back; a picture that fits is never scaled. A scaled page is dragged and
// clicked as any other; a fitting window placed around a dragged one stays inside.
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

    // At its real size (a picture that fits always is).
    auto expectRealSize = [&](const Page& page) {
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
    auto expectWhole = [&](const Page& page) {
        RECT window = viewer.Window(), client = viewer.Client();
        EXPECT_GE(window.left, work.left);
        EXPECT_GE(window.top, work.top);
        EXPECT_LE(window.right, work.right);
        EXPECT_LE(window.bottom, work.bottom);
        EXPECT_TRUE(Width(window) == Width(work) || Height(window) == Height(work))
            << "window " << Width(window) << "x" << Height(window) << " could be larger";
        EXPECT_TRUE(ProportionsOf(client, page.size));
        EXPECT_TRUE(CentredInside(viewer, work));
    };
    auto expectShown = [&](const Page& page) {
        if (page.bTooWide || page.bTooTall)
            expectWhole(page);
        else
            expectRealSize(page);
    };
    // 原寸表示(&O) from the context menu, opened by a real right click, chosen by its key.
    auto realSizeItem = [&]() {
        std::string report = viewer.RightClickContextMenu(viewer.ScreenPoint(30, 20));
        KeyPress('O');
        viewer.WaitMenuDone();
        for (const std::string& line : Section(report, "popup"))
            if (line.compare(0, 6, "32796 ") == 0) return line.substr(6);
        return std::string("(no item)");
    };
    for (int i = 0; i < 4; ++i) {
        const Page& page = pages[i];
        SCOPED_TRACE("page " + std::to_string(i + 1));
        if (i == 1) {
            MouseClick(viewer.ScreenPoint(40, 30));  // a click on the scaled picture turns the page
            MouseMoveTo({0, 0});
            EXPECT_EQ(viewer.WaitTitle(L"2/5 p2", 3000), L"2/5 p2");
        } else if (i > 0) {
            viewer.Command(IDM_NEXT);
        }
        expectShown(page);
        viewer.Send(WM_SYSCOMMAND, IDM_SYS_CENTRE);  // 中央配置(&R)
        expectShown(page);
        if (!page.bTooWide && !page.bTooTall) continue;

        EXPECT_EQ(realSizeItem(), "原寸表示(&O)");
        expectRealSize(page);
        viewer.Send(WM_SYSCOMMAND, IDM_SYS_CENTRE);
        expectRealSize(page);
        EXPECT_EQ(realSizeItem(), "原寸表示(&O) checked");
        expectWhole(page);

        if (i == 0) {
            // Dragged, the scaled window moves by the mouse's travel and keeps its size.
            RECT before = viewer.Window();
            POINT from = viewer.ScreenPoint(50, 40);
            MouseDrag(from, {from.x + 60, from.y + 30});
            MouseMoveTo({0, 0});
            ASSERT_EQ(viewer.WaitButtons(2).size(), 2u);
            RECT after = viewer.Window();
            EXPECT_EQ(after.left - before.left, 60);
            EXPECT_EQ(after.top - before.top, 30);
            EXPECT_EQ(Width(after), Width(before));
            EXPECT_EQ(Height(after), Height(before));
            viewer.Send(WM_SYSCOMMAND, IDM_SYS_CENTRE);
            expectWhole(page);
        }
    }
    // A picture that fits is shown at its real size: the item is checked and cannot be chosen.
    EXPECT_EQ(realSizeItem(), "原寸表示(&O) checked greyed");
    expectRealSize(pages[3]);

    // Dragged near the work area's bottom right corner: the larger picture that follows, fitted
    // around the window's new centre, would hang over the edges; it is kept inside instead.
    RECT small = viewer.Window();
    POINT from = viewer.ScreenPoint(20, 20);
    MouseDrag(from, {from.x + work.right - 10 - small.right, from.y + work.bottom - 10 - small.bottom});
    MouseMoveTo({0, 0});
    ASSERT_GE(viewer.WaitButtons(6).size(), 6u);
    ASSERT_EQ(viewer.Window().right, work.right - 10);
    viewer.Command(IDM_NEXT);
    RECT window = viewer.Window(), client = viewer.Client();
    EXPECT_EQ(Width(client), 500);
    EXPECT_EQ(Height(client), 400);
    EXPECT_EQ(window.right, work.right);
    EXPECT_EQ(window.bottom, work.bottom);
    viewer.Send(WM_SYSCOMMAND, IDM_SYS_CENTRE);
    expectShown(pages[4]);
    viewer.Command(IDM_NEXT);  // round to the first page again: whole, and whole after the real size
    expectShown(pages[0]);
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
