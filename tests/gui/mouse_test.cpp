// The mouse: clicks and double clicks in each click mode, dragging the window, and the system
// menu's re-centring; with real input over pictures of different sizes, and a release whose
// press went to a dialog that closed on it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "res/resource.h"
#include "tests/gui/dialog_support.h"

namespace {

constexpr UINT kSysCentre = 32;

std::wstring ThreePictures(const std::wstring& clickMode) {
    std::vector<TestPicture> pictures;
    for (int i = 1; i <= 3; ++i) pictures.push_back(MakeBmp(L"p" + std::to_wstring(i) + L".bmp", 200, 150, i));
    return PackAlbum(TestDir(), pictures, {L"--advance", L"0", L"--click-mode", clickMode}, ViewerExe());
}

// Pages turned since page 1 (wrap mode 1, three pictures).
int PagesTurned(const CViewer& viewer) { return viewer.Title()[0] - L'1'; }

TEST(Mouse, ClicksAndDoubleClicksInEachMode) {
    struct Case {
        const wchar_t* clickMode;
        int nAfterClick, nAfterDoubleClick;
    };
    // A double click arrives as press, release, double click, release at one point.
    const Case cases[] = {{L"1", 1, 2}, {L"2", 0, 1}, {L"3", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("click mode " + Utf8(c.clickMode));
        std::wstring exe = ThreePictures(c.clickMode);
        ASSERT_FALSE(exe.empty());
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        viewer.Click(20, 30);
        EXPECT_EQ(PagesTurned(viewer), c.nAfterClick);
        viewer.Command(32787);  // back to page 1
        viewer.Mouse(WM_LBUTTONDOWN, 20, 30);
        viewer.Mouse(WM_LBUTTONUP, 20, 30);
        viewer.Mouse(WM_LBUTTONDBLCLK, 20, 30);
        viewer.Mouse(WM_LBUTTONUP, 20, 30);
        EXPECT_EQ(PagesTurned(viewer), c.nAfterDoubleClick);
    }
}

TEST(Mouse, DragMovesTheWindowByTheMousesTravel) {
    std::wstring exe = ThreePictures(L"1");
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    const RECT start = viewer.Window();
    // Another window over the viewer: the drag brings the viewer back on top.
    HWND hOther = ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, start.left, start.top, 50, 50,
                                    nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hOther, nullptr);

    viewer.Mouse(WM_LBUTTONDOWN, 10, 10);
    viewer.Mouse(WM_MOUSEMOVE, 40, 20);
    viewer.Mouse(WM_LBUTTONUP, 60, 40);
    RECT moved = viewer.Window();
    EXPECT_EQ(moved.left - start.left, 50);
    EXPECT_EQ(moved.top - start.top, 30);
    EXPECT_EQ(Width(moved), Width(start));
    EXPECT_EQ(Height(moved), Height(start));
    EXPECT_EQ(PagesTurned(viewer), 0);
    HWND hAbove = viewer.m_hWnd;
    while (hAbove && hAbove != hOther) hAbove = ::GetWindow(hAbove, GW_HWNDNEXT);
    EXPECT_EQ(hAbove, hOther) << "the viewer lies above the other window";

    // One pixel of travel is a move, not a click.
    viewer.Mouse(WM_LBUTTONDOWN, 10, 10);
    viewer.Mouse(WM_LBUTTONUP, 11, 10);
    EXPECT_EQ(viewer.Window().left - moved.left, 1);
    EXPECT_EQ(PagesTurned(viewer), 0);

    // Away and back to the very pixel before the release: a click.
    viewer.Mouse(WM_LBUTTONDOWN, 10, 10);
    viewer.Mouse(WM_MOUSEMOVE, 80, 90);
    viewer.Mouse(WM_MOUSEMOVE, 10, 10);
    viewer.Mouse(WM_LBUTTONUP, 10, 10);
    EXPECT_EQ(PagesTurned(viewer), 1);

    // The system menu's 中央配置(&R) puts the window back in the middle, at its size.
    viewer.Send(WM_SYSCOMMAND, kSysCentre, 0);
    EXPECT_TRUE(IsCentred(viewer));
    RECT centred = viewer.Window();
    EXPECT_EQ(Width(centred), Width(start));
    EXPECT_EQ(Height(centred), Height(start));
    ::DestroyWindow(hOther);
}

using Lines = std::vector<std::string>;

// Three pictures of different sizes, so that every page turn re-fits the window around its centre;
// the last one the largest, so that a point over the first stays over it.
std::wstring ThreeSizes(const std::wstring& clickMode, const std::wstring& viewerExe) {
    const SIZE sizes[] = {{400, 300}, {240, 180}, {480, 330}};
    std::vector<TestPicture> pictures;
    for (int i = 1; i <= 3; ++i)
        pictures.push_back(MakeBmp(L"p" + std::to_wstring(i) + L".bmp", sizes[i - 1].cx, sizes[i - 1].cy, i));
    return PackAlbum(TestDir(), pictures, {L"--advance", L"0", L"--click-mode", clickMode}, viewerExe);
}

// Twice the window's centre, which re-fitting keeps (to a pixel per fit, halving truncates).
POINT DoubleCentre(const RECT& r) { return {r.left + r.right, r.top + r.bottom}; }

void ExpectFittedAround(const CViewer& viewer, POINT doubleCentre, int nFits, SIZE picture) {
    POINT now = DoubleCentre(viewer.Window());
    EXPECT_LE(std::abs(now.x - doubleCentre.x), 2 * nFits) << "moved by " << (now.x - doubleCentre.x) / 2;
    EXPECT_LE(std::abs(now.y - doubleCentre.y), 2 * nFits) << "moved by " << (now.y - doubleCentre.y) / 2;
    RECT client = viewer.Client();
    EXPECT_EQ(Width(client), picture.cx);
    EXPECT_EQ(Height(client), picture.cy);
}

TEST(Mouse, RealDoubleClickOverPicturesOfDifferentSizes) {
    struct Case {
        const wchar_t* clickMode;
        int nPages;
        SIZE shown;
    };
    const Case cases[] = {{L"1", 2, {480, 330}}, {L"2", 1, {240, 180}}, {L"3", 0, {400, 300}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("click mode " + Utf8(c.clickMode));
        std::wstring exe = ThreeSizes(c.clickMode, ProbeExe());
        ASSERT_FALSE(exe.empty());
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        POINT centre = DoubleCentre(viewer.Window());
        // Off the centre, inside every picture: after a re-fit the pointer is at another client point.
        MouseDoubleClick(viewer.ScreenPoint(200 + 60, 150 + 40));
        EXPECT_EQ(viewer.WaitButtons(4), (Lines{"down main", "up main", "dblclk main", "up main"}));
        EXPECT_EQ(PagesTurned(viewer), c.nPages);
        ExpectFittedAround(viewer, centre, c.nPages, c.shown);
        MouseMoveTo({0, 0});
    }
}

TEST(Mouse, RealDragMovesTheWindowByTheMousesTravel) {
    std::wstring exe = ThreeSizes(L"1", ProbeExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    RECT start = viewer.Window();
    MouseDrag(viewer.ScreenPoint(30, 40), viewer.ScreenPoint(30 - 25, 40 + 70));
    EXPECT_EQ(viewer.WaitButtons(2), (Lines{"down main", "up main"}));
    RECT moved = viewer.Window();
    EXPECT_EQ(moved.left - start.left, -25);
    EXPECT_EQ(moved.top - start.top, 70);
    EXPECT_EQ(PagesTurned(viewer), 0);
    MouseMoveTo({0, 0});
}

// The picture list closes on the second press of a double click on a row; the release lands on
// the viewer, which saw no press: it neither moves nor turns a page.
TEST(Mouse, ReleaseWithoutAPressOnThePicture) {
    std::wstring exe = ThreeSizes(L"1", ProbeExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    POINT centre = DoubleCentre(viewer.Window());
    HWND hDlg = OpenDialog(viewer, IDM_PICTURE_LIST, L"画像ファイル一覧");
    ASSERT_NE(hDlg, nullptr);
    HWND hList = ::GetDlgItem(hDlg, 1008);
    POINT row = CRemoteList(hList).RowPoint(2);
    ::ClientToScreen(hList, &row);
    RECT client = viewer.Client();
    ASSERT_TRUE(::PtInRect(&client, row)) << "the row lies over the picture";

    MouseDoubleClick(row);
    EXPECT_TRUE(WaitGone(hDlg));
    EXPECT_EQ(viewer.WaitButtons(4), (Lines{"down other", "up other", "dblclk other", "up main"}));
    EXPECT_EQ(viewer.Title(), L"3/3 p3");
    ExpectFittedAround(viewer, centre, 1, {480, 330});
    MouseMoveTo({0, 0});
}

}  // namespace
