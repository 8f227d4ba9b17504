// The context menu, the system menu and the menu bar, read inside the viewer by the probe.
#include <gtest/gtest.h>

#include "tests/gui/gui_support.h"

namespace {

using Lines = std::vector<std::string>;

// Names count from 1 so that they match the page numbers: page 1 of three has the title "1/3 p1",
// which the title checks below rely on.
std::vector<TestPicture> Pictures(int n) {
    std::vector<TestPicture> pictures;
    for (int i = 1; i <= n; ++i) pictures.push_back(MakeBmp(L"p" + std::to_wstring(i) + L".bmp", 120, 90, i));
    return pictures;
}

// Each string is one line of the menu as it is read back: the command number, then the text. A
// submenu's heading has "popup" in place of a number, its items are indented by two spaces and a
// separator is a bare "-". The lists are compared whole, so order and indentation count too.
const Lines kPageMoving = {"popup ページ移動(&P)", "  32787 先頭ページ(&F)", "  32788 最終ページ(&L)", "  -",
                           "  32791 任意ページ(&J)..."};
const Lines kWallpaper = {"popup 壁紙(&W)", "  32782 中央(&A)", "  32783 全体(&B)", "  107 この位置(&C)",
                          "  108 この位置全体(&D)", "  32795 中央全体(&E)"};

// Builds the expected lines in menu order, so a new item must be added at its place and not at the
// end. With both flags false it gives 12 lines; bSeveral adds the five of kPageMoving and
// bAutoAdvance adds one, 18 in all.
Lines ContextMenu(bool bSeveral, bool bAutoAdvance) {
    Lines lines = {"32781 ちょっと一言(&S)"};
    if (bSeveral) lines.insert(lines.end(), kPageMoving.begin(), kPageMoving.end());
    lines.insert(lines.end(), kWallpaper.begin(), kWallpaper.end());
    lines.push_back("32796 原寸表示(&O) checked greyed");  // these pictures fit: always at their real size
    lines.push_back("32774 このﾌｧｲﾙ復元(&R)");
    if (bAutoAdvance) lines.push_back("32789 自動次画面停止(&T)");
    lines.insert(lines.end(), {"32794 次方向反転(&N)", "32771 終了(&Q)", "32772 ｷｬﾝｾﾙ(&C)"});
    return lines;
}

TEST(Menus, ContextAndSystemMenus) {
    struct Case {
        const char* what;
        int nPictures;
        const wchar_t* advance;
    };
    const Case cases[] = {
        {"several pictures, auto-advance", 3, L"5"},
        {"several pictures, no auto-advance", 3, L"0"},
        {"one picture, which never auto-advances", 1, L"5"},
    };
    std::wstring folder = TestDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring exe = PackAlbum(folder, Pictures(c.nPictures), {L"--advance", c.advance}, ProbeExe());
        ASSERT_FALSE(exe.empty());
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        // The stop item is expected only with more than one picture and an advance other than "0",
        // so the third case expects none in spite of its "5". The std::wstring below makes the
        // comparison one of text, not of pointers.
        bool bSeveral = c.nPictures > 1;
        EXPECT_EQ(Section(viewer.ContextMenu(300, 200), "popup"),
                  ContextMenu(bSeveral, bSeveral && std::wstring(c.advance) != L"0"));
        Lines systemMenu = Section(viewer.Dump(), "sysmenu");
        // Must stop the test, not just record a failure: with fewer than four lines, end() - 4
        // would lie before the beginning.
        ASSERT_GE(systemMenu.size(), 4u);
        // The standard items without Size and Maximize, then ours.
        Lines ours(systemMenu.end() - 4, systemMenu.end());
        EXPECT_EQ(ours, (Lines{"32 中央配置(&R)", "-", "48 ちょっと一言(&S)...", "16 ﾊﾞｰｼﾞｮﾝ情報(&A)..."}));
        // Wine adds items of its own; the standard ones kept are these, and Size and Maximize are gone.
        auto has = [&systemMenu](UINT nID) {
            // Compares everything before the first space with the whole number, so 16 does not
            // match a line that starts with 161. A separator has no space and is compared entire,
            // which matches no number.
            for (const std::string& line : systemMenu)
                if (line.compare(0, line.find(' '), std::to_string(nID)) == 0) return true;
            return false;
        };
        for (UINT nID : {SC_RESTORE, SC_MOVE, SC_MINIMIZE, SC_CLOSE}) EXPECT_TRUE(has(nID)) << nID;
        for (UINT nID : {SC_SIZE, SC_MAXIMIZE}) EXPECT_FALSE(has(nID)) << nID;
    }
}

TEST(Menus, StopAutoAdvanceRemovesItsItem) {
    // No options are given, so the five seconds in the title below are the album's default.
    std::wstring exe = PackAlbum(TestDir(), Pictures(3), {}, ProbeExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    EXPECT_EQ(viewer.Title(), L"1/3 p1 5秒");
    viewer.Command(32789);
    EXPECT_EQ(viewer.Title(), L"1/3 p1");
    EXPECT_EQ(Section(viewer.ContextMenu(10, 10), "popup"), ContextMenu(true, false));
}

// The menu bar and the cursor a press shows, as the pages turn.
TEST(Menus, MenuBarLayoutsAndPageCursors) {
    // Page 1 has this layout too, not just the pages between the ends.
    const Lines kMiddle = {"32793 前(&B)", "32777 次(&N)"};
    const Lines kLast = {"32793 前(&B)", "32776 先頭(&T)", "32780 全ﾌｧｲﾙ復元(&G)", "32771 終了(&Q)",
                         "32781 ちょっと一言(&S)"};
    const Lines kSingle = {"32771 終了(&Q)", "32780 全ﾌｧｲﾙ復元(&G)", "32781 ちょっと一言(&S)"};
    struct Step {
        UINT nCommand;  // 0: none
        Lines menuBar;
        const char* cursor;  // shown while the button is held
    };
    struct Case {
        const char* what;
        int nPictures;
        const wchar_t* wrapMode;
        std::vector<Step> steps;
    };
    // The steps of a case run in one viewer, each starting from the page and direction the last
    // one left. In wrap mode 2, 32794 on page 2 reverses and turns to page 1, so the later jump
    // back to the first page still shows "previous".
    const Case cases[] = {
        {"wrap mode 2", 3, L"2",
         {{0, kMiddle, "next"}, {32788, kLast, "grab"}, {32793, kMiddle, "next"}, {32794, kMiddle, "previous"},
          {32788, kLast, "grab"}, {32787, kMiddle, "previous"}}},
        {"wrap mode 1 keeps the direction's cursor on the last page", 3, L"1",
         {{32788, kLast, "next"}, {32777, kMiddle, "next"}}},
        {"one picture", 1, L"1", {{0, kSingle, "grab"}, {32777, kSingle, "grab"}}},
    };
    std::wstring folder = TestDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Auto-advance is off so that no countdown changes the title or turns a page between the
        // two title readings of a step.
        std::wstring exe = PackAlbum(folder, Pictures(c.nPictures),
                                     {L"--menu-bar", L"on", L"--advance", L"0", L"--wrap-mode", c.wrapMode}, ProbeExe());
        ASSERT_FALSE(exe.empty());
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1));
            if (step.nCommand) viewer.Command(step.nCommand);
            EXPECT_EQ(Section(viewer.Dump(), "menubar"), step.menuBar);
            // Taken before the press, to show after the release that the page stayed.
            std::wstring title = viewer.Title();
            viewer.Mouse(WM_LBUTTONDOWN, 10, 10);
            // Read before the mouse moves, since moving replaces the direction's cursor with the
            // grab cursor. The newline in the search text makes the cursor's name match to its
            // end.
            EXPECT_NE(viewer.Dump().find("cursor " + std::string(step.cursor) + "\n"), std::string::npos);
            // While the button is held and the mouse moves, the grab cursor shows.
            viewer.Mouse(WM_MOUSEMOVE, 12, 10);
            EXPECT_NE(viewer.Dump().find("cursor grab\n"), std::string::npos);
            viewer.Mouse(WM_LBUTTONUP, 12, 10);  // a move of two pixels: no page turns
            EXPECT_EQ(viewer.Title(), title);
        }
    }
}

}  // namespace
