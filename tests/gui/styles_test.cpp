// Caption, frame, menu bar and topmost settings: the window's styles, and a client area that is
// exactly the picture whatever the window has around it.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/gui/gui_support.h"

namespace {

// Packs the same 640x480 picture into an album once for each combination of settings, starts the
// viewer on it and reads the window's styles and rectangles back. The client area must stay
// 640x480 whatever surrounds it, and the window must be centred and offer no resizing or
// maximizing.
TEST(Styles, EveryCombination) {
    struct Case {
        bool bCaption, bFrame, bMenuBar, bTopMost;
    };
    // All eight combinations of caption, frame and menu bar with topmost off, then one with
    // topmost on.
    const Case cases[] = {
        {true, true, false, false},  {true, false, false, false}, {false, true, false, false},
        {false, false, false, false}, {true, true, true, false},   {true, false, true, false},
        {false, true, true, false},  {false, false, true, false},  {true, true, false, true},
    };
    const TestPicture picture = MakeBmp(L"a.bmp", 640, 480, 1);
    std::wstring folder = TestDir();
    for (const Case& c : cases) {
        auto onOff = [](bool b) { return std::wstring(b ? L"on" : L"off"); };
        SCOPED_TRACE("caption " + Utf8(onOff(c.bCaption)) + ", frame " + Utf8(onOff(c.bFrame)) + ", menu bar " +
                     Utf8(onOff(c.bMenuBar)) + ", topmost " + Utf8(onOff(c.bTopMost)));
        std::wstring exe = PackAlbum(folder, {picture},
                                     {L"--caption", onOff(c.bCaption), L"--frame", onOff(c.bFrame), L"--menu-bar",
                                      onOff(c.bMenuBar), L"--topmost", onOff(c.bTopMost)},
                                     ViewerExe());
        ASSERT_FALSE(exe.empty());
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        RECT client = viewer.Client(), window = viewer.Window();
        EXPECT_EQ(Width(client), 640);
        EXPECT_EQ(Height(client), 480);
        // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a test for
        // non-zero would also pass with a border alone.
        EXPECT_EQ((viewer.Style() & WS_CAPTION) == WS_CAPTION, c.bCaption);
        // The frame setting counts only without a caption.
        EXPECT_EQ((viewer.ExStyle() & WS_EX_DLGMODALFRAME) != 0, c.bCaption || c.bFrame);
        EXPECT_EQ(::GetMenu(viewer.m_hWnd) != nullptr, c.bMenuBar);
        EXPECT_EQ((viewer.ExStyle() & WS_EX_TOPMOST) != 0, c.bTopMost);
        bool bBare = !c.bCaption && !c.bFrame && !c.bMenuBar;
        // The two rectangles are equal only if nothing surrounds the picture, so this also fails
        // when a setting that is on adds no room around it.
        EXPECT_EQ(std::memcmp(&client, &window, sizeof(RECT)) == 0, bBare) << "the window is the bare picture";
        EXPECT_TRUE(IsCentred(viewer));
        EXPECT_EQ(viewer.Style() & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0u);
    }
}

}  // namespace
