// The version box and the comment dialog, opened the ways a user opens them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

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

// A text on one line fits the control's width; one that wraps, its height. Icons have none, and
// an edit control scrolls.
void ExpectWhole(const std::vector<Measured>& texts) {
    for (const Measured& m : texts) {
        SCOPED_TRACE(m.child.text + " in control " + std::to_string(m.child.nID));
        bool bStatic = std::string(m.child.className) == "Static";
        if (std::string(m.child.className) == "Edit" || (bStatic && (m.child.style & SS_TYPEMASK) == SS_ICON)) continue;
        bool bOneLine = !bStatic || (m.child.style & SS_CENTERIMAGE);
        if (bOneLine) {
            EXPECT_LE(m.cx, m.nWidth);
        } else {
            EXPECT_LE(m.nWrapped, m.nHeight);
        }
    }
}

const Measured* FindText(const std::vector<Measured>& texts, int nID) {
    for (const Measured& m : texts)
        if (m.child.nID == nID) return &m;
    return nullptr;
}

// IPA fonts under Wine are wider than the fonts the templates name; every text still shows whole.
TEST(Dialogs, EveryTextShowsWhole) {
    std::wstring comment;
    for (int i = 1; i <= 12; ++i) comment += L"ちょっと一言、その" + std::to_wstring(i) + L"。\n";
    std::wstring exe = PackAlbum(TestDir(), {MakeBmp(L"a.bmp", 120, 90, 1)},
                                 {L"--advance", L"0", L"--comment-title", L"2024年 夏", L"--comment", comment},
                                 ProbeExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));

    HWND hAbout = OpenDialog(viewer, IDM_ABOUT, kAboutCaption);
    ASSERT_NE(hAbout, nullptr);
    std::vector<Measured> texts = MeasuredTexts(hAbout);
    EXPECT_EQ(texts.size(), 5u);
    ExpectWhole(texts);
    CloseWithOk(hAbout);

    HWND hDlg = OpenDialog(viewer, IDM_COMMENT, kCommentCaption);
    ASSERT_NE(hDlg, nullptr);
    // The file line with its largest values: five-digit sides, the largest size.
    const wchar_t kLargest[] = L"縦：99,999。横：99,999。サイズ：4,294,967,295バイト";
    ::SendMessageW(::GetDlgItem(hDlg, 1009), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kLargest));
    texts = MeasuredTexts(hDlg);
    ExpectWhole(texts);
    const Measured* pLine = FindText(texts, 1009);
    ASSERT_NE(pLine, nullptr);
    // Wider than the template only as far as the largest line needs.
    RECT units = {0, 0, 121, 8};
    ::MapDialogRect(hDlg, &units);
    EXPECT_EQ(pLine->nWidth, std::max<int>(units.right, pLine->cx));

    // The long comment scrolls, read-only, in place of the plain text; a click on the scroll
    // bar's lower arrow shows the next line.
    HWND hText = ::GetDlgItem(hDlg, 1007);
    wchar_t className[32] = L"";
    ::GetClassNameW(hText, className, 32);
    EXPECT_STREQ(className, L"Edit");
    DWORD dwStyle = static_cast<DWORD>(::GetWindowLongW(hText, GWL_STYLE));
    EXPECT_EQ(dwStyle & (ES_MULTILINE | ES_READONLY | WS_VSCROLL), DWORD(ES_MULTILINE | ES_READONLY | WS_VSCROLL));
    std::wstring expected = comment;
    for (size_t at = 0; (at = expected.find(L'\n', at)) != std::wstring::npos; at += 2) expected.insert(at, L"\r");
    EXPECT_EQ(ControlText(hDlg, 1007), expected);
    EXPECT_EQ(::SendMessageW(hText, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    RECT edit;
    ::GetWindowRect(hText, &edit);
    MouseClick({edit.right - ::GetSystemMetrics(SM_CXVSCROLL) / 2, edit.bottom - ::GetSystemMetrics(SM_CYVSCROLL) / 2});
    MouseMoveTo({0, 0});
    LRESULT nFirst = 0;
    for (int i = 0; i < 50 && nFirst == 0; ++i, ::Sleep(20)) nFirst = ::SendMessageW(hText, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_EQ(nFirst, 1);
    CloseWithOk(hDlg);

    // The question before restoring replaces a file, with a path that needs several lines.
    std::wstring folder = TestDir() + L"\\" + std::wstring(100, L'長');
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    std::wstring albumExe = PackAlbum(folder, {MakeBmp(L"a.bmp", 120, 90, 1)}, {L"--advance", L"0"}, ProbeExe());
    ASSERT_FALSE(albumExe.empty());
    ASSERT_TRUE(WriteFileBytes(folder + L"\\a.bmp", {'x'}));  // other bytes where the picture goes
    CViewer restoring;
    ASSERT_TRUE(restoring.Start(albumExe));
    HWND hQuestion = OpenDialog(restoring, IDM_RESTORE_ALL, L"ファイルの置き換え");
    ASSERT_NE(hQuestion, nullptr);
    texts = MeasuredTexts(hQuestion);
    EXPECT_EQ(texts.size(), 5u);  // the question and the four answers
    ExpectWhole(texts);
    const Measured* pQuestion = FindText(texts, IDC_REPLACE_TEXT);
    ASSERT_NE(pQuestion, nullptr);
    EXPECT_GT(pQuestion->nWrapped, 3 * pQuestion->cy);  // the path took more than its line
    ::PostMessageW(hQuestion, WM_COMMAND, IDC_LEAVE_ALL, 0);
    EXPECT_TRUE(WaitGone(hQuestion));
    EXPECT_NE(TakeViewerMessage(restoring), L"");
}

}  // namespace
