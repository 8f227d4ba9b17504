// The picture list: its columns and rows, the current page selected, and the jump.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "res/resource.h"
#include "tests/gui/dialog_support.h"

namespace {

const wchar_t kListCaption[] = L"画像ファイル一覧";
constexpr int kListId = 1008;
constexpr UINT kClose = 32790, kJump = 32792;

using Texts = std::vector<std::wstring>;
using Lines = std::vector<std::string>;

std::vector<TestPicture> SmallPictures(int n) {
    std::vector<TestPicture> pictures;
    for (int i = 1; i <= n; ++i) pictures.push_back(MakeBmp(L"p" + std::to_wstring(i) + L".bmp", 40, 30, i));
    return pictures;
}

// 40 x 30 at 24 bits: 54 + 120 * 30 bytes.
const wchar_t kSmallSize[] = L"3,654";

HWND OpenList(const CViewer& viewer) { return OpenDialog(viewer, IDM_PICTURE_LIST, kListCaption); }

// Each column its width at 96 dpi scaled to the dialog's DPI, or wider where its heading needs
// more to show whole (the text in the header's font, the header's margins and divider), and no
// wider than that.
void ExpectColumnsScaledAndWhole(HWND hDlg, const std::vector<int>& widthsAt96) {
    Lines lines = DescribeWindow(hDlg);
    int nDpi = DialogDpi(lines);
    ASSERT_GT(nDpi, 0);
    Lines columns = LinesOf(lines, "column ");
    ASSERT_EQ(columns.size(), widthsAt96.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(columns[i]);
        int nIndex = -1, nWidth = 0, nNeeded = 0;
        ASSERT_EQ(std::sscanf(columns[i].c_str(), "column %d %d %d", &nIndex, &nWidth, &nNeeded), 3);
        int nScaled = ::MulDiv(widthsAt96[i], nDpi, 96);
        EXPECT_GE(nWidth, nScaled);
        EXPECT_GE(nWidth, nNeeded) << "the heading is cut";
        EXPECT_LE(nWidth, std::max(nScaled, nNeeded));
    }
}

bool Closes(HWND hDlg) { return WaitGone(hDlg, 5000); }

TEST(PictureList, NamedAlbumOnPageSevenAndJumps) {
    std::wstring exe = PackAlbum(TestDir(), SmallPictures(12), {L"--advance", L"0"}, ProbeExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    for (int i = 0; i < 6; ++i) viewer.Command(IDM_NEXT);
    ASSERT_EQ(viewer.Title(), L"7/12 p7");

    HWND hDlg = OpenList(viewer);
    ASSERT_NE(hDlg, nullptr);
    EXPECT_EQ(ControlText(hDlg, -1), L"連番の番号をクリックしてジャンプして下さい。");  // the hint, without an id
    EXPECT_EQ(WindowIcons(hDlg), (std::vector<std::string>{"big 128", "small 128"}));
    {
        CRemoteList list(::GetDlgItem(hDlg, kListId));
        ASSERT_TRUE(list.IsOpen());
        std::vector<int> formats;
        EXPECT_EQ(list.Columns(&formats), (Texts{L"連番", L"名前", L"サイズ(ﾊﾞｲﾄ)", L"画像形式"}));
        ExpectColumnsScaledAndWhole(hDlg, {50, 90, 90, 50});
        // The first column of a list view is always left-aligned; the others as asked.
        EXPECT_EQ(formats, (std::vector<int>{formats[0], LVCFMT_RIGHT, LVCFMT_RIGHT, LVCFMT_RIGHT}));
        ASSERT_EQ(list.Count(), 12);
        EXPECT_EQ(list.Row(0, 4), (Texts{L"1", L"p1", kSmallSize, L"BMP"}));
        EXPECT_EQ(list.Row(11, 4), (Texts{L"12", L"p12", kSmallSize, L"BMP"}));
        EXPECT_EQ(list.Selected(), (std::vector<int>{6}));
        EXPECT_FALSE(list.IsFocused(6));
        EXPECT_TRUE(list.IsVisible(6));

        // A double click on row 3 jumps there.
        POINT p = list.RowPoint(2);
        HWND hList = ::GetDlgItem(hDlg, kListId);
        LPARAM at = MAKELPARAM(p.x, p.y);
        ::PostMessageW(hList, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageW(hList, WM_LBUTTONUP, 0, at);
        ::PostMessageW(hList, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        ::PostMessageW(hList, WM_LBUTTONUP, 0, at);
    }
    EXPECT_TRUE(Closes(hDlg));
    EXPECT_EQ(viewer.WaitTitle(L"3/12 p3", 5000), L"3/12 p3");

    // ジャンプ(&J) with another row chosen.
    hDlg = OpenList(viewer);
    ASSERT_NE(hDlg, nullptr);
    {
        CRemoteList list(::GetDlgItem(hDlg, kListId));
        EXPECT_EQ(list.Selected(), (std::vector<int>{2}));
        list.Select(2, false);
        list.Select(9, true);
    }
    ::PostMessageW(hDlg, WM_COMMAND, kJump, 0);
    EXPECT_TRUE(Closes(hDlg));
    EXPECT_EQ(viewer.WaitTitle(L"10/12 p10", 5000), L"10/12 p10");

    // With several rows selected the one nearest the top wins.
    hDlg = OpenList(viewer);
    ASSERT_NE(hDlg, nullptr);
    {
        CRemoteList list(::GetDlgItem(hDlg, kListId));
        list.Select(11, true);
        list.Select(4, true);
        EXPECT_EQ(list.Selected(), (std::vector<int>{4, 9, 11}));
    }
    ::PostMessageW(hDlg, WM_COMMAND, kJump, 0);
    EXPECT_TRUE(Closes(hDlg));
    EXPECT_EQ(viewer.WaitTitle(L"5/12 p5", 5000), L"5/12 p5");
}

// Names of camera photos that differ only at their end show whole: the name column takes the
// longest name's width, and the dialog widens for it on the work area; a name wider than the
// screen leaves the dialog as wide as the work area and the list scrolling sideways, never cut.
// A real double click on a name jumps to its row, and so does Enter after a real click on a name;
// the keys then turn the viewer's pages again.
TEST(PictureList, LongNamesWholeAndRowsChosenByTheirNames) {
    struct Album {
        const char* what;
        std::vector<std::string> names;
        bool bWiderThanTheScreen;
    };
    const Album albums[] = {
        {"camera names",
         {"PXL_20240812_101530123", "PXL_20240812_101530456", "PXL_20240812_101531789", "PXL_20240812_101532012",
          "PXL_20240812_101533345"},
         false},
        {"a name wider than the screen", {"a", "b", std::string(200, 'W'), "d", "e"}, true},
    };
    RECT work = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    for (const Album& album : albums) {
        SCOPED_TRACE(album.what);
        std::vector<TestPicture> pictures = SmallPictures(5);
        std::wstring exe = PackAlbum(TestDir(), pictures, {L"--advance", L"0"}, ViewerExe());
        ASSERT_FALSE(exe.empty());
        ASSERT_TRUE(ReplacePictureBlock(exe, album.names, pictures));
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        HWND hDlg = OpenList(viewer);
        ASSERT_NE(hDlg, nullptr);
        HWND hList = ::GetDlgItem(hDlg, kListId);
        CRemoteList list(hList);
        ASSERT_TRUE(list.IsOpen());
        std::vector<int> widths;
        ASSERT_EQ(list.Columns(nullptr, &widths).size(), 4u);
        int nLongest = 0;
        for (const std::string& name : album.names) nLongest = std::max(nLongest, list.StringWidth(Utf16(name)));
        EXPECT_GT(widths[1], nLongest) << "a name is cut";
        RECT window = {}, client = {};
        ::GetWindowRect(hDlg, &window);
        ::GetClientRect(hList, &client);
        EXPECT_GE(window.left, work.left);
        EXPECT_LE(window.right, work.right);
        if (album.bWiderThanTheScreen) {
            EXPECT_EQ(Width(window), Width(work));
            EXPECT_NE(::GetWindowLongW(hList, GWL_STYLE) & WS_HSCROLL, 0) << "the list cannot show the rest";
            continue;
        }
        EXPECT_LE(widths[0] + widths[1] + widths[2] + widths[3], client.right) << "the rows do not fit the list";

        MouseDoubleClick(list.CellOnScreen(2, 1));
        EXPECT_TRUE(Closes(hDlg)) << "the double click on a name did not jump";
        EXPECT_EQ(viewer.WaitTitle(L"3/5 PXL_20240812_101531789", 5000), L"3/5 PXL_20240812_101531789");

        hDlg = OpenList(viewer);
        ASSERT_NE(hDlg, nullptr);
        CRemoteList again(::GetDlgItem(hDlg, kListId));
        MouseClick(again.CellOnScreen(4, 1));
        EXPECT_EQ(again.Selected(), (std::vector<int>{4})) << "the click on a name did not choose its row";
        KeyPress(VK_RETURN);
        EXPECT_TRUE(Closes(hDlg)) << "Enter did not jump";
        EXPECT_EQ(viewer.WaitTitle(L"5/5 PXL_20240812_101533345", 5000), L"5/5 PXL_20240812_101533345");
        // The keys reach the viewer again once its dialog has closed.
        KeyPress(VK_LEFT);
        EXPECT_EQ(viewer.WaitTitle(L"4/5 PXL_20240812_101532012", 5000), L"4/5 PXL_20240812_101532012");
    }
}

TEST(PictureList, ClosingWithoutAJump) {
    std::wstring exe = PackAlbum(TestDir(), SmallPictures(3), {L"--advance", L"0"}, ViewerExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    viewer.Command(IDM_NEXT);
    ASSERT_EQ(viewer.Title(), L"2/3 p2");

    // ジャンプ(&J) with nothing selected keeps the list open.
    HWND hDlg = OpenList(viewer);
    ASSERT_NE(hDlg, nullptr);
    {
        CRemoteList list(::GetDlgItem(hDlg, kListId));
        list.Select(1, false);
        EXPECT_TRUE(list.Selected().empty());
    }
    ::PostMessageW(hDlg, WM_COMMAND, kJump, 0);
    EXPECT_FALSE(WaitGone(hDlg, 700));

    struct Way {
        const char* what;
        UINT message;
        WPARAM wParam;
        bool bToList;  // keys go to the focused control, where the dialog manager sees them
    };
    const Way ways[] = {
        {"閉じる(&C)", WM_COMMAND, kClose, false},
        {"Esc", WM_KEYDOWN, VK_ESCAPE, true},
        {"the close box", WM_SYSCOMMAND, SC_CLOSE, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        if (!hDlg) hDlg = OpenList(viewer);
        ASSERT_NE(hDlg, nullptr);
        ::PostMessageW(way.bToList ? ::GetDlgItem(hDlg, kListId) : hDlg, way.message, way.wParam, 0);
        EXPECT_TRUE(Closes(hDlg));
        hDlg = nullptr;
        EXPECT_EQ(viewer.Title(), L"2/3 p2");
    }
}

TEST(PictureList, ColumnsFollowTheNames) {
    std::wstring folder = TestDir();
    // Without names: no name column.
    {
        std::wstring exe = PackAlbum(folder, SmallPictures(3), {L"--advance", L"0", L"--title", L"旅行"}, ViewerExe());
        ASSERT_FALSE(exe.empty());
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        HWND hDlg = OpenList(viewer);
        ASSERT_NE(hDlg, nullptr);
        CRemoteList list(::GetDlgItem(hDlg, kListId));
        EXPECT_EQ(list.Columns(), (Texts{L"連番", L"サイズ(ﾊﾞｲﾄ)", L"画像形式"}));
        EXPECT_EQ(list.Row(2, 3), (Texts{L"3", kSmallSize, L"BMP"}));
    }
    // A named album where one picture has no name: its row moves one column to the left; a
    // file of no known format shows an empty format.
    {
        std::vector<TestPicture> pictures = SmallPictures(2);
        pictures.push_back(MakeFile(L"x.bin", "12345"));
        std::wstring exe = PackAlbum(folder, pictures, {L"--advance", L"0"}, ViewerExe());
        ASSERT_FALSE(exe.empty());
        ASSERT_TRUE(ReplacePictureBlock(exe, {"p1", "", "x"}, pictures));
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        HWND hDlg = OpenList(viewer);
        ASSERT_NE(hDlg, nullptr);
        CRemoteList list(::GetDlgItem(hDlg, kListId));
        EXPECT_EQ(list.Columns(), (Texts{L"連番", L"名前", L"サイズ(ﾊﾞｲﾄ)", L"画像形式"}));
        EXPECT_EQ(list.Row(0, 4), (Texts{L"1", L"p1", kSmallSize, L"BMP"}));
        EXPECT_EQ(list.Row(1, 4), (Texts{L"2", kSmallSize, L"BMP", L""}));
        EXPECT_EQ(list.Row(2, 4), (Texts{L"3", L"x", L"5", L""}));
    }
}

TEST(PictureList, AThousandRows) {
    std::vector<TestPicture> pictures;
    TestPicture big = MakeBmp(L"big.bmp", 8, 8, 1);
    big.bytes.resize(1234567, 0);
    pictures.push_back(big);
    TestPicture tiny = MakeBmp(L"t.bmp", 2, 2, 2);
    for (int i = 2; i <= 1000; ++i) {
        tiny.fileName = L"t" + std::to_wstring(i) + L".bmp";
        pictures.push_back(tiny);
    }
    std::wstring exe = PackAlbum(TestDir(), pictures, {L"--advance", L"0", L"--title", L"旅行"}, ViewerExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    viewer.Command(IDM_LAST_PAGE);
    HWND hDlg = OpenList(viewer);
    ASSERT_NE(hDlg, nullptr);
    CRemoteList list(::GetDlgItem(hDlg, kListId));
    ASSERT_EQ(list.Count(), 1000);
    EXPECT_EQ(list.Row(0, 3), (Texts{L"1", L"1,234,567", L"BMP"}));
    EXPECT_EQ(list.Row(999, 3), (Texts{L"1,000", L"70", L"BMP"}));
    // The last page is selected and scrolled into view.
    EXPECT_EQ(list.Selected(), (std::vector<int>{999}));
    EXPECT_TRUE(list.IsVisible(999));
    EXPECT_FALSE(list.IsVisible(0));
}

}  // namespace
