// Auto-advance: the countdown in the title, the page turns, the pause on the last page, and the
// keys and commands that end the viewer.
#include <gtest/gtest.h>

#include "tests/gui/gui_support.h"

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
