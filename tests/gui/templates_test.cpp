// The three dialog templates as the viewer shows them: size, style, font, menu and every
// control's class, id, style, position and size, read inside the viewer by the probe.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include "res/resource.h"
#include "tests/gui/dialog_support.h"

namespace {

using Lines = std::vector<std::string>;

// How a control follows a dialog that is wider than its template (the comment box grows to the
// right when its font makes the largest file line wider than the line's control).
enum Follow { kStays, kWidens, kMoves };

struct Control {
    int nID;
    const char* className;
    DWORD dwMask;  // the style bits the template decides
    DWORD dwStyle;
    int x, y, cx, cy;  // dialog units
    bool bSized;       // false for icons, which take their icon's size
    bool bBorder;      // WS_BORDER, which the list view turns into a client edge
    const char* text;  // nullptr: filled in at run time, or an icon
    Follow follow = kStays;
};

struct Template {
    const char* what;
    UINT nCommand;
    const wchar_t* caption;
    int cx, cy;
    const char* font;
    Lines menu;
    std::vector<Control> controls;
};

constexpr DWORD kStatic = SS_TYPEMASK | SS_CENTERIMAGE | SS_SUNKEN;
constexpr DWORD kButton = BS_TYPEMASK;
constexpr DWORD kList = 0xFFFF | WS_TABSTOP;

const Template kTemplates[] = {
    {"version box", IDM_ABOUT, L"パレトンのﾊﾞｰｼﾞｮﾝ情報", 184, 75, "ＭＳ ゴシック", {},
     {{-1, "Static", kStatic, SS_ICON, 15, 39, 20, 20, false, false, nullptr},
      {-1, "Static", kStatic, SS_LEFT | SS_CENTERIMAGE, 46, 36, 123, 11, true, false, "パレトン  V1.8 (2000/03/11)"},
      {-1, "Static", kStatic, SS_LEFT | SS_CENTERIMAGE, 46, 51, 123, 11, true, false, "画像アルバムの表示プログラム"},
      {IDOK, "Button", kButton, BS_DEFPUSHBUTTON, 127, 4, 50, 14, true, false, "OK"},
      {-1, "Button", kButton, BS_GROUPBOX, 7, 21, 170, 47, true, false, "画像表示プログラムの名称及び作者"}}},
    {"comment", IDM_COMMENT, L"画像作者からのコメント", 191, 103, "ＭＳ Ｐゴシック", {},
     {{IDOK, "Button", kButton, BS_DEFPUSHBUTTON, 134, 82, 50, 14, true, false, "OK", kMoves},
      {1006, "Static", kStatic, SS_LEFT | SS_SUNKEN | SS_CENTERIMAGE, 36, 7, 148, 12, true, false, nullptr, kWidens},
      {1007, "Static", kStatic, SS_LEFT, 7, 39, 177, 38, true, false, nullptr, kWidens},
      {-1, "Static", kStatic, SS_ICON, 7, 7, 20, 21, false, false, nullptr},
      {1009, "Static", kStatic, SS_LEFT | SS_CENTERIMAGE, 7, 83, 121, 13, true, false, nullptr, kWidens}}},
    {"picture list", IDM_PICTURE_LIST, L"画像ファイル一覧", 193, 135, "ＭＳ Ｐゴシック",
     {"menu 32790 閉じる(&C)", "menu 32792 ジャンプ(&J)"},
     {{-1, "Static", kStatic, SS_LEFT | SS_SUNKEN | SS_CENTERIMAGE, 7, 4, 179, 11, true, false,
       "連番の番号をクリックしてジャンプして下さい。"},
      // Report view, selection always shown, several rows may be selected.
      {1008, "SysListView32", kList, LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP, 7, 21, 179, 107, true, true, ""}}},
};

int BaseUnit(const Lines& lines, int nIndex) {
    Lines base = LinesOf(lines, "base ");
    int x = 0, y = 0;
    if (base.empty() || std::sscanf(base[0].c_str(), "base %d %d", &x, &y) != 2) return 0;
    return nIndex == 0 ? x : y;
}

TEST(Templates, DialogsAsLaidOut) {
    std::wstring exe = PackAlbum(TestDir(), {MakeBmp(L"a.bmp", 120, 90, 1), MakeBmp(L"b.bmp", 120, 90, 2)},
                                 {L"--advance", L"0"}, ProbeExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    HDC hScreen = ::GetDC(nullptr);
    const std::string fontHeight = std::to_string(-::MulDiv(9, ::GetDeviceCaps(hScreen, LOGPIXELSY), 72));
    ::ReleaseDC(nullptr, hScreen);

    for (const Template& t : kTemplates) {
        SCOPED_TRACE(t.what);
        HWND hDlg = OpenDialog(viewer, t.nCommand, t.caption);
        ASSERT_NE(hDlg, nullptr);
        Lines lines = DescribeWindow(hDlg);
        int bx = BaseUnit(lines, 0), by = BaseUnit(lines, 1);
        ASSERT_GT(bx, 0);
        auto pixelsX = [bx](int dlu) { return ::MulDiv(dlu, bx, 4); };
        auto pixelsY = [by](int dlu) { return ::MulDiv(dlu, by, 8); };

        DWORD dwStyle = static_cast<DWORD>(::GetWindowLongW(hDlg, GWL_STYLE));
        const DWORD kFrame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        EXPECT_EQ(dwStyle & (kFrame | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), kFrame);
        RECT client = {};
        ::GetClientRect(hDlg, &client);
        // Wider than the template only where controls follow (how much: Dialogs.EveryTextShowsWhole).
        int nWider = client.right - pixelsX(t.cx);
        bool bFollows = std::any_of(t.controls.begin(), t.controls.end(), [](const Control& c) { return c.follow; });
        EXPECT_TRUE(nWider == 0 || (bFollows && nWider > 0)) << nWider << " pixels wider";
        EXPECT_EQ(client.bottom, pixelsY(t.cy));
        EXPECT_EQ(LinesOf(lines, "font "), (Lines{"font " + fontHeight + " " + t.font}));
        EXPECT_EQ(LinesOf(lines, "menu "), t.menu);

        Lines children = LinesOf(lines, "child ");
        ASSERT_EQ(children.size(), t.controls.size());
        for (size_t i = 0; i < children.size(); ++i) {
            const Control& c = t.controls[i];
            ChildLine child = ParseChild(children[i]);
            SCOPED_TRACE(children[i]);
            EXPECT_EQ(child.nID, c.nID);
            EXPECT_EQ(std::string(child.className), c.className);
            EXPECT_EQ(child.style & c.dwMask, c.dwStyle);
            EXPECT_EQ((child.style & WS_BORDER) || (child.exStyle & WS_EX_CLIENTEDGE), c.bBorder);
            EXPECT_EQ(child.left, pixelsX(c.x) + (c.follow == kMoves ? nWider : 0));
            EXPECT_EQ(child.top, pixelsY(c.y));
            if (c.bSized) {
                // Position and size are converted one by one.
                EXPECT_EQ(child.right - child.left, pixelsX(c.cx) + (c.follow == kWidens ? nWider : 0));
                EXPECT_EQ(child.bottom - child.top, pixelsY(c.cy));
            }
            if (c.text) {
                EXPECT_EQ(child.text, c.text);
            }
        }
        ::PostMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(WaitGone(hDlg));
    }
}

}  // namespace
