// The mouse: clicks and double clicks in each click mode, dragging the window, and the system
// menu's re-centring.
#include <gtest/gtest.h>

#include "tests/gui/gui_support.h"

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

}  // namespace
