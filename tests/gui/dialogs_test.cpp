// The version box and the comment dialog, opened the ways a user opens them.
#include <gtest/gtest.h>

#include "res/resource.h"
#include "tests/gui/dialog_support.h"

namespace {

const wchar_t kAboutCaption[] = L"パレトンのﾊﾞｰｼﾞｮﾝ情報";
const wchar_t kCommentCaption[] = L"画像作者からのコメント";

using Lines = std::vector<std::string>;

void CloseWithOk(HWND hDlg) {
    ::PostMessageW(hDlg, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitGone(hDlg));
}

TEST(Dialogs, VersionBoxFromTheSystemMenuAndItsCommand) {
    std::wstring exe = PackAlbum(TestDir(), {MakeBmp(L"a.bmp", 120, 90, 1)}, {L"--advance", L"0"}, ProbeExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));

    viewer.Post(WM_SYSCOMMAND, IDM_SYS_ABOUT);
    HWND hAbout = WaitForDialog(viewer, kAboutCaption);
    ASSERT_NE(hAbout, nullptr);
    // Its own icon, not the viewer's, in both sizes.
    EXPECT_EQ(WindowIcons(hAbout), (Lines{"big 136", "small 136"}));
    EXPECT_EQ(WindowIcons(viewer.m_hWnd), (Lines{"big 128", "small 128"}));
    // Modal: the viewer takes no input while it is open.
    EXPECT_FALSE(::IsWindowEnabled(viewer.m_hWnd));
    CloseWithOk(hAbout);
    EXPECT_TRUE(::IsWindowEnabled(viewer.m_hWnd));

    HWND hAgain = OpenDialog(viewer, IDM_ABOUT, kAboutCaption);
    ASSERT_NE(hAgain, nullptr);
    ::PostMessageW(hAgain, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(WaitGone(hAgain));
    EXPECT_TRUE(viewer.Running());
}

struct CommentAlbum {
    std::wstring exe;
    std::vector<TestPicture> pictures;
};

// Five named pictures: a BMP of 120 x 90 padded to 1,234,567 bytes first, the 100 x 75 JPEG
// (decoded at 112 x 80) last.
CommentAlbum MakeCommentAlbum(const std::vector<std::wstring>& extra) {
    CommentAlbum album;
    TestPicture big = MakeBmp(L"big.bmp", 120, 90, 1);
    big.bytes.resize(1234567, 0);
    album.pictures = {big, MakeBmp(L"b.bmp", 40, 30, 2), MakeBmp(L"c.bmp", 40, 30, 3), MakeBmp(L"d.bmp", 40, 30, 4),
                      FixturePicture(L"photo.jpg", L"imaging\\photo-100x75.jpg")};
    std::vector<std::wstring> settings = {L"--advance", L"0", L"--comment-title", L"2024年 夏", L"--comment",
                                          L"ちょっと一言\n二行目"};
    settings.insert(settings.end(), extra.begin(), extra.end());
    if (!album.pictures.back().bytes.empty()) album.exe = PackAlbum(TestDir(), album.pictures, settings, ProbeExe());
    return album;
}

TEST(Dialogs, CommentWithTheShownPicturesFacts) {
    CommentAlbum album = MakeCommentAlbum({});
    ASSERT_FALSE(album.exe.empty()) << "album or fixture missing";
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(album.exe));

    HWND hDlg = OpenDialog(viewer, IDM_COMMENT, kCommentCaption);
    ASSERT_NE(hDlg, nullptr);
    EXPECT_EQ(ControlText(hDlg, 1006), L"2024年 夏");
    EXPECT_EQ(ControlText(hDlg, 1007), L"ちょっと一言\r\n二行目");
    EXPECT_EQ(ControlText(hDlg, 1009), L"縦：90。横：120。サイズ：1,234,567バイト");
    EXPECT_EQ(WindowIcons(hDlg), (Lines{"big 128", "small 128"}));
    CloseWithOk(hDlg);

    // Page 5 from the system menu: the JPEG's own size, not its decoded 112 x 80.
    viewer.Command(IDM_LAST_PAGE);
    viewer.Post(WM_SYSCOMMAND, IDM_SYS_COMMENT);
    hDlg = WaitForDialog(viewer, kCommentCaption);
    ASSERT_NE(hDlg, nullptr);
    std::wstring size = std::to_wstring(album.pictures[4].bytes.size());
    size.insert(size.size() - 3, L",");  // the fixture is between 1,000 and 999,999 bytes
    EXPECT_EQ(ControlText(hDlg, 1009), L"縦：75。横：100。サイズ：" + size + L"バイト");
    EXPECT_EQ(ControlText(hDlg, 1006), L"2024年 夏");
    CloseWithOk(hDlg);
}

TEST(Dialogs, CommentOpensByItselfOnceWhenTheAlbumAsks) {
    struct Case {
        const wchar_t* setting;
        bool bOpens;
    };
    for (const Case& c : {Case{L"on", true}, Case{L"off", false}}) {
        SCOPED_TRACE(Utf8(c.setting));
        CommentAlbum album = MakeCommentAlbum({L"--comment-at-start", c.setting});
        ASSERT_FALSE(album.exe.empty());
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(album.exe));
        HWND hDlg = WaitForDialog(viewer, kCommentCaption, c.bOpens ? 10000 : 1500);
        EXPECT_EQ(hDlg != nullptr, c.bOpens);
        if (!hDlg) continue;
        EXPECT_EQ(ControlText(hDlg, 1009), L"縦：90。横：120。サイズ：1,234,567バイト");
        CloseWithOk(hDlg);
        EXPECT_EQ(WaitForDialog(viewer, kCommentCaption, 1500), nullptr);  // only once
    }
}

}  // namespace
