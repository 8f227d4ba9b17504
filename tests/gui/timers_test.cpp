// Auto-advance: the countdown in the title, the page turns, the pause on the last page, what
// holds the pages (a load under a decoder's message box, the open context menu, the viewer's
// dialogs and message boxes), and the keys and commands that end the viewer.
#include <gtest/gtest.h>

#include <algorithm>

#include "imaging/render.h"
#include "res/resource.h"
#include "tests/gui/dialog_support.h"

namespace {

constexpr UINT kAdvanceTimer = 103, kCountdownTimer = 104;
constexpr UINT kPrevious = 32793, kLast = 32788, kReverse = 32794, kStop = 32789, kExit = 32771;

std::wstring ThreePictures(const std::vector<std::wstring>& settings) {
    std::vector<TestPicture> pictures;
    const wchar_t* names[] = {L"a.bmp", L"b.bmp", L"c.bmp"};
    for (int i = 0; i < 3; ++i) pictures.push_back(MakeBmp(names[i], 120, 90, i));
    return PackAlbum(TestDir(), pictures, settings, ViewerExe());
}

TEST(Timers, CountdownAndTurnsByTimerMessages) {
    std::wstring exe = ThreePictures({L"--wrap-mode", L"2"});
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    EXPECT_EQ(viewer.Title(), L"1/3 a 5秒");
    viewer.Send(WM_TIMER, kCountdownTimer);
    EXPECT_EQ(viewer.Title(), L"1/3 a 4秒");
    viewer.Send(WM_TIMER, kAdvanceTimer);
    EXPECT_EQ(viewer.Title(), L"2/3 b 5秒");
    // Paused on the last page with wrap mode 2; leaving it counts from the start again.
    viewer.Command(kLast);
    EXPECT_EQ(viewer.Title(), L"3/3 c");
    viewer.Command(kPrevious);
    EXPECT_EQ(viewer.Title(), L"2/3 b 5秒");
    // Backwards, the turns stop at page 1 but the countdown goes on: a turn that does nothing
    // still starts it again (the title shows that at the next second).
    viewer.Command(kReverse);
    EXPECT_EQ(viewer.Title(), L"1/3 a 5秒");
    viewer.Send(WM_TIMER, kCountdownTimer);
    viewer.Send(WM_TIMER, kCountdownTimer);
    EXPECT_EQ(viewer.Title(), L"1/3 a 3秒");
    viewer.Send(WM_TIMER, kAdvanceTimer);
    EXPECT_EQ(viewer.Title(), L"1/3 a 3秒");
    viewer.Send(WM_TIMER, kCountdownTimer);
    EXPECT_EQ(viewer.Title(), L"1/3 a 4秒");
    // Stopped for good.
    viewer.Command(kStop);
    EXPECT_EQ(viewer.Title(), L"1/3 a");
    viewer.Send(WM_TIMER, kAdvanceTimer + 10);  // a timer that is not the viewer's changes nothing
    EXPECT_EQ(viewer.Title(), L"1/3 a");
}

TEST(Timers, PeriodTooLongForMillisecondsIsClamped) {
    // 2147483 seconds is the longest period whose milliseconds fit a signed 32-bit number.
    std::wstring exe = ThreePictures({L"--setting", L"5=2147483647"});
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    EXPECT_EQ(viewer.Title(), L"1/3 a 2,147,483秒");
}

TEST(Timers, RealTime) {
    std::wstring exe = ThreePictures({L"--wrap-mode", L"2", L"--advance", L"2"});
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    const wchar_t* titles[] = {L"1/3 a 1秒", L"2/3 b 2秒", L"2/3 b 1秒", L"3/3 c"};
    for (const wchar_t* title : titles) EXPECT_EQ(viewer.WaitTitle(title, 3000), title);
    ::Sleep(3000);  // longer than the period: the last page stays
    EXPECT_EQ(viewer.Title(), L"3/3 c");
}

// A progressive JPEG whose second scan is preceded by a DAC segment, which the decoder reports
// with a message box and does not draw; what was decoded before it is shown.
TestPicture ProgressiveWithDac() {
    TestPicture picture = FixturePicture(L"dac.jpg", L"jpeg\\progressive-422-restart.jpg");
    const BYTE kSos[] = {0xFF, 0xDA};
    auto first = std::search(picture.bytes.begin(), picture.bytes.end(), std::begin(kSos), std::end(kSos));
    if (first == picture.bytes.end()) return TestPicture();
    auto second = std::search(first + 2, picture.bytes.end(), std::begin(kSos), std::end(kSos));
    if (second == picture.bytes.end()) return TestPicture();
    const BYTE kDac[] = {0xFF, 0xCC, 0x00, 0x04, 0x00, 0x00};
    picture.bytes.insert(second, std::begin(kDac), std::end(kDac));
    return picture;
}

// The decoder's message box inside a page's load, left open over several periods: the timers go
// on, but nothing loads another page, so only that box is ever open and, after OK, the page and
// picture shown are that page's.
TEST(Timers, DecoderMessageBoxHoldsThePages) {
    TestPicture dac = ProgressiveWithDac();
    ASSERT_FALSE(dac.bytes.empty()) << "fixture missing or without a second scan";
    RenderState rendered;
    ASSERT_EQ(RenderPicture(&rendered, dac.bytes.data(), static_cast<uint32_t>(dac.bytes.size())), 1);
    const std::vector<uint32_t> expected = DisplayedPixels(rendered);
    std::wstring exe = PackAlbum(TestDir(), {MakeBmp(L"a.bmp", 120, 90, 1), dac, MakeBmp(L"c.bmp", 60, 40, 3)},
                                 {L"--advance", L"1", L"--wrap-mode", L"1"}, ViewerExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    HWND hBox = WaitForDialog(viewer, L"パレトン", 5000);
    ASSERT_NE(hBox, nullptr) << "page 2 gave no message box";
    EXPECT_EQ(ControlText(hBox, 0xFFFF), L"Can not draw:M_DAC");

    size_t nMostBoxes = 0;
    for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < 3500; ::Sleep(50))
        nMostBoxes = std::max(nMostBoxes, viewer.WindowsOfClass(L"#32770").size());
    EXPECT_EQ(nMostBoxes, 1u) << "a second load opened a box inside the first";
    EXPECT_TRUE(::IsWindow(hBox));

    viewer.Command(kStop);  // handled in the box's loop: no turn after the load
    ::PostMessageW(hBox, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitGone(hBox));
    EXPECT_EQ(viewer.WaitTitle(L"2/3 dac", 5000), L"2/3 dac");
    EXPECT_TRUE(viewer.WindowsOfClass(L"#32770").empty());
    RECT client = viewer.Client();
    EXPECT_EQ(Width(client) * Height(client), static_cast<int>(expected.size()));
    EXPECT_EQ(CompareClient(viewer, expected, L"dac"), 0);
    EXPECT_TRUE(viewer.Running());
}

// The context menu, opened with a real right click, holds the pages however many periods pass;
// when it closes the countdown goes on.
TEST(Timers, NoTurnUnderTheOpenContextMenu) {
    std::wstring exe = ThreePictures({L"--wrap-mode", L"2", L"--advance", L"1"});
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    RECT client = viewer.Client();
    const POINT point = {client.left + 30, client.top + 20};
    MouseRightClick(point);
    std::vector<HWND> menus;
    for (int i = 0; i < 100 && menus.empty(); ++i, ::Sleep(20)) menus = viewer.WindowsOfClass(L"#32768");
    ASSERT_EQ(menus.size(), 1u) << "no context menu";
    RECT menu = {};
    ::GetWindowRect(menus[0], &menu);
    EXPECT_EQ(menu.left, point.x);  // opened where the mouse was
    EXPECT_EQ(menu.top, point.y);

    std::wstring turned;
    for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < 2500 && turned.empty(); ::Sleep(50)) {
        std::wstring title = viewer.Title();
        if (title.compare(0, 6, L"1/3 a ") != 0) turned = title;
    }
    EXPECT_EQ(turned, L"") << "the page turned under the menu";
    EXPECT_TRUE(::IsWindowVisible(menus[0]));
    KeyPress(VK_ESCAPE);
    EXPECT_TRUE(WaitGone(menus[0], 3000) || !::IsWindowVisible(menus[0]));
    EXPECT_EQ(viewer.WaitTitle(L"3/3 c", 5000), L"3/3 c");
}

// Each dialog and message box of the viewer holds the pages while it is open, however many
// periods pass, as the context menu does: what it shows is about the page under it. When it
// closes (by a real key, as a person closes it) the countdown starts again from a whole period,
// and the pages go on.
TEST(Timers, NoTurnWhileADialogIsOpen) {
    struct Dialog {
        const char* what;
        UINT nCommand;  // 0: opens by itself (at start, or after the one before)
        const wchar_t* caption;
        WORD vkClose;
        DWORD dwOpenMs;  // more than a period: a turn falls due at least once
        bool bAnotherFollows;
    };
    const Dialog dialogs[] = {
        {"the comment box at start", 0, L"画像作者からのコメント", VK_RETURN, 4500, false},
        {"the comment box", IDM_COMMENT, L"画像作者からのコメント", VK_ESCAPE, 2500, false},
        {"the version box", IDM_ABOUT, L"パレトンのﾊﾞｰｼﾞｮﾝ情報", VK_RETURN, 2500, false},
        {"the picture list", IDM_PICTURE_LIST, L"画像ファイル一覧", VK_ESCAPE, 2500, false},
        {"the question before a file is replaced", IDM_RESTORE_THIS, L"ファイルの置き換え", VK_ESCAPE, 2500, true},
        {"the message box after it", 0, L"パレトン", VK_RETURN, 2500, false},
    };
    std::vector<TestPicture> pictures;
    const wchar_t* names[] = {L"a.bmp", L"b.bmp", L"c.bmp"};
    for (int i = 0; i < 3; ++i) pictures.push_back(MakeBmp(names[i], 120, 90, i));
    std::wstring folder = TestDir();
    std::wstring exe = PackAlbumAlone(folder, pictures,
                                      {L"--wrap-mode", L"1", L"--advance", L"2", L"--comment-at-start", L"on"}, ViewerExe());
    ASSERT_FALSE(exe.empty());
    // The person's own files where restoring would write, whichever page is shown then.
    const std::vector<BYTE> mine = {'m', 'i', 'n', 'e'};
    for (const wchar_t* name : {L"a", L"b", L"c"}) ASSERT_TRUE(WriteFileBytes(folder + L"\\" + name + L".BMP", mine));
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    const wchar_t* pages[] = {L"1/3 a", L"2/3 b", L"3/3 c"};
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.what);
        HWND hDlg = d.nCommand ? OpenDialog(viewer, d.nCommand, d.caption) : WaitForDialog(viewer, d.caption);
        ASSERT_NE(hDlg, nullptr);
        std::wstring title = viewer.Title();
        int page = title[0] - L'1';
        ASSERT_TRUE(page >= 0 && page < 3) << Utf8(title);
        const std::wstring shown = pages[page];
        std::wstring turned;
        for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < d.dwOpenMs && turned.empty(); ::Sleep(50)) {
            title = viewer.Title();
            if (title.compare(0, shown.size(), shown) != 0) turned = title;
        }
        EXPECT_EQ(turned, L"") << "the page turned under the dialog";
        ASSERT_TRUE(::IsWindowVisible(hDlg));
        KeyPress(d.vkClose);
        ASSERT_TRUE(WaitGone(hDlg, 3000)) << "the key did not close it";
        // Held for more than a period, the countdown shows one second left; closing gives it two.
        EXPECT_EQ(viewer.WaitTitle(shown + L" 2秒", 500), shown + L" 2秒");
        if (d.bAnotherFollows) continue;
        const std::wstring next = std::wstring(pages[(page + 1) % 3]) + L" 2秒";
        EXPECT_EQ(viewer.WaitTitle(next, 4000), next);
    }
    for (const wchar_t* name : {L"a", L"b", L"c"}) EXPECT_EQ(ReadFileBytes(folder + L"\\" + name + L".BMP"), mine);
}

TEST(Timers, EnterIsSwallowedEscAndExitEnd) {
    struct Case {
        const char* what;
        UINT vk;        // a key, or
        UINT nCommand;  // a command, or
        UINT nSysCommand;
        bool bEnds;
    };
    const Case cases[] = {
        {"Enter", VK_RETURN, 0, 0, false},
        {"Esc", VK_ESCAPE, 0, 0, true},
        {"終了(&Q)", 0, kExit, 0, true},
        {"the close box", 0, 0, SC_CLOSE, true},
    };
    std::wstring exe = ThreePictures({L"--advance", L"0"});
    ASSERT_FALSE(exe.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        if (c.vk) viewer.Key(c.vk);
        if (c.nCommand) viewer.Post(WM_COMMAND, c.nCommand);
        if (c.nSysCommand) viewer.Post(WM_SYSCOMMAND, c.nSysCommand);
        EXPECT_EQ(viewer.WaitExit(c.bEnds ? 5000 : 1000), c.bEnds);
    }
}

}  // namespace
