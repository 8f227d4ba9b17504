// Restoring the embedded files beside the viewer: names, bytes, messages, and names that must
// not become paths.
#include <gtest/gtest.h>

#include "res/resource.h"
#include "tests/gui/dialog_support.h"
#include "tests/support/bmp_builder.h"

namespace {

const wchar_t kFailed[] = L"画像ファイルの作成に失敗しました。";
const wchar_t kQuestionCaption[] = L"ファイルの置き換え";

// The message after restoring: the folder, that files were made there, and what became of them.
std::wstring Success(const std::wstring& folder, const std::wstring& files) {
    return folder + L"\\\nに画像ファイルを作成しました。\n\n" + files;
}
// Restoring all stopped at path: which file, and what was done before it.
std::wstring StoppedAt(const std::wstring& path, const std::wstring& before) {
    return std::wstring(kFailed) + L"\n" + path + L"\n\n" + before;
}

// Restores and returns the message shown; the command is posted, as its message box is modal.
std::wstring Restore(const CViewer& viewer, UINT nCommand, DWORD ms = 10000) {
    viewer.Post(WM_COMMAND, nCommand, 0);
    return TakeViewerMessage(viewer, ms);
}

// The question about a file of the person's, once it is open: its text, and whether the answers
// for all remaining files are offered.
struct Question {
    HWND hDlg = nullptr;
    std::wstring text;
    bool bForAll = false;
};

Question WaitForQuestion(const CViewer& viewer, DWORD ms = 10000) {
    Question q;
    q.hDlg = WaitForDialog(viewer, kQuestionCaption, ms);
    if (!q.hDlg) return q;
    q.text = ControlText(q.hDlg, IDC_REPLACE_TEXT);
    HWND hAll = ::GetDlgItem(q.hDlg, IDC_REPLACE_ALL), hLeaveAll = ::GetDlgItem(q.hDlg, IDC_LEAVE_ALL);
    q.bForAll = ::IsWindowVisible(hAll) && ::IsWindowEnabled(hAll) && ::IsWindowVisible(hLeaveAll);
    return q;
}

std::wstring QuestionAbout(const std::wstring& path) {
    return path + L"\nは既にあり、アルバムの画像とは内容が違います。\nアルバムの画像で置き換えますか？";
}

// A person's answer: a real click on one of the question's buttons, or a real key.
struct Answer {
    const char* what;
    int nButton;  // clicked, or 0
    WORD vk;      // pressed when nothing is clicked
};

void Give(const Question& q, const Answer& answer) {
    if (answer.nButton) {
        RECT r;
        ::GetWindowRect(::GetDlgItem(q.hDlg, answer.nButton), &r);
        MouseClick({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    } else {
        KeyPress(answer.vk);
    }
    EXPECT_TRUE(WaitGone(q.hDlg)) << answer.what;
}

TEST(Restore, NamedPicturesByteForByte) {
    std::wstring folder = TestDir();
    // 表 is 0x95 0x5C in Shift_JIS: a trail byte that is the backslash byte.
    TestPicture topDown = MakeBmp(L"p5.bmp", 30, 20, 5);
    topDown.bytes = TopDownCopy(topDown.bytes);
    std::vector<TestPicture> pictures = {FixturePicture(L"旅行.jpg", L"jpeg\\progressive-422-restart.jpg"),
                                         MakeRle8Bmp(L"表示.bmp", 37, 21), MakeBmp(L"p3.bmp", 40, 30, 3),
                                         MakeFile(L"x.bin", "no picture"), topDown};
    ASSERT_FALSE(pictures[0].bytes.empty()) << "fixture missing";
    std::wstring exe = PackAlbumAlone(folder, pictures, {L"--advance", L"0"}, ViewerExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));

    EXPECT_EQ(Restore(viewer, IDM_RESTORE_ALL),
              Success(folder, L"作成したファイル（5個）：旅行.JPG、表示.BMP、p3.BMP、x.、p5.BMP"));
    // Windows drops the lone dot of a file without a format from its name.
    const wchar_t* restored[] = {L"旅行.JPG", L"表示.BMP", L"p3.BMP", L"x.", L"p5.BMP"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(ReadFileBytes(folder + L"\\" + restored[i]), pictures[i].bytes) << i;
    const std::vector<std::wstring> files = {L"album.exe", L"p3.BMP", L"p5.BMP", L"x", L"旅行.JPG", L"表示.BMP"};
    EXPECT_EQ(FilesIn(folder), files);

    // This file, twice, where it is already restored: nothing asked, restored both times.
    viewer.Command(IDM_NEXT);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Restore(viewer, IDM_RESTORE_THIS), Success(folder, L"同じ内容で既にあったファイル（1個）：表示.BMP"));
        EXPECT_EQ(ReadFileBytes(folder + L"\\表示.BMP"), pictures[1].bytes);
    }
    // All of them again: every file counts as restored, nothing is asked.
    EXPECT_EQ(Restore(viewer, IDM_RESTORE_ALL),
              Success(folder, L"同じ内容で既にあったファイル（5個）：旅行.JPG、表示.BMP、p3.BMP、x、p5.BMP"));
    EXPECT_EQ(FilesIn(folder), files);
}

TEST(Restore, NumberedAfterTheTitle) {
    struct Case {
        int nPictures;
        std::vector<std::wstring> files;  // page 3 first
    };
    const Case cases[] = {
        {12, {L"旅行03.JPG", L"旅行01.JPG", L"旅行12.JPG"}},
        {9, {L"旅行3.JPG", L"旅行1.JPG", L"旅行9.JPG"}},
    };
    TestPicture jpeg = FixturePicture(L"p.jpg", L"jpeg\\progressive-grey.jpg");
    ASSERT_FALSE(jpeg.bytes.empty()) << "fixture missing";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nPictures);
        std::wstring folder = TestDir() + L"\\" + std::to_wstring(c.nPictures);
        ::CreateDirectoryW(folder.c_str(), nullptr);
        std::vector<TestPicture> pictures;
        for (int i = 1; i <= c.nPictures; ++i) {
            jpeg.fileName = L"p" + std::to_wstring(i) + L".jpg";
            pictures.push_back(jpeg);
        }
        std::wstring exe = PackAlbumAlone(folder, pictures, {L"--advance", L"0", L"--title", L"旅行"}, ViewerExe());
        ASSERT_FALSE(exe.empty());
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        viewer.Command(IDM_NEXT);
        viewer.Command(IDM_NEXT);
        EXPECT_EQ(Restore(viewer, IDM_RESTORE_THIS), Success(folder, L"作成したファイル（1個）：" + c.files[0]));
        EXPECT_EQ(ReadFileBytes(folder + L"\\" + c.files[0]), jpeg.bytes);
        EXPECT_FALSE(FileExists(folder + L"\\" + c.files[1]));
        // Restoring all then finds page 3's file as it was written.
        std::wstring message = Restore(viewer, IDM_RESTORE_ALL);
        EXPECT_EQ(message.rfind(Success(folder, L"作成したファイル（" + std::to_wstring(c.nPictures - 1) + L"個）：" +
                                                    c.files[1] + L"、"),
                                0),
                  0u)
            << Utf8(message);
        EXPECT_NE(message.find(L"\n同じ内容で既にあったファイル（1個）：" + c.files[0]), std::wstring::npos) << Utf8(message);
        for (const std::wstring& file : c.files) EXPECT_EQ(ReadFileBytes(folder + L"\\" + file), jpeg.bytes) << Utf8(file);
    }
}

TEST(Restore, AThousandPicturesWithCommasInTheirNumbers) {
    std::wstring folder = TestDir();
    TestPicture jpeg = FixturePicture(L"p.jpg", L"jpeg\\progressive-grey.jpg");
    ASSERT_FALSE(jpeg.bytes.empty()) << "fixture missing";
    std::vector<TestPicture> pictures(1000, jpeg);
    for (int i = 0; i < 1000; ++i) pictures[i].fileName = L"p" + std::to_wstring(i + 1) + L".jpg";
    std::wstring exe = PackAlbumAlone(folder, pictures, {L"--advance", L"0", L"--title", L"旅行"}, ViewerExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    // The message names the first files and counts the others. (Wine looks through the whole
    // folder for each name it does not find: a thousand files take seconds on a busy machine.)
    EXPECT_EQ(Restore(viewer, IDM_RESTORE_ALL, 30000),
              Success(folder, L"作成したファイル（1,000個）：旅行00001.JPG、旅行00002.JPG、旅行00003.JPG、旅行00004.JPG、"
                              L"旅行00005.JPG ほか995個"));
    EXPECT_EQ(ReadFileBytes(folder + L"\\旅行00005.JPG"), jpeg.bytes);
    EXPECT_EQ(ReadFileBytes(folder + L"\\旅行0,999.JPG"), std::vector<BYTE>());  // padded to 5: 00999
    EXPECT_EQ(ReadFileBytes(folder + L"\\旅行00999.JPG"), jpeg.bytes);
    EXPECT_EQ(ReadFileBytes(folder + L"\\旅行1,000.JPG"), jpeg.bytes);
}

// A file of the person's where this picture goes (the same name but for case): a question names
// it, and only "replace" writes over it. Answered with the mouse and from the keyboard.
TEST(Restore, APersonsFileIsReplacedOnlyWhenTheySaySo) {
    const Answer answers[] = {
        {"a click on leave", IDC_LEAVE, 0},     {"a click on replace", IDC_REPLACE, 0},
        {"Enter, on leave", 0, VK_RETURN},      {"R, the mnemonic of replace", 0, 'R'},
        {"Esc", 0, VK_ESCAPE},
    };
    const TestPicture picture = FixturePicture(L"small.jpg", L"jpeg\\progressive-grey.jpg");
    ASSERT_FALSE(picture.bytes.empty()) << "fixture missing";
    const std::vector<BYTE> persons = {'m', 'i', 'n', 'e'};
    std::wstring folder = TestDir();
    std::wstring exe = PackAlbumAlone(folder, {picture}, {L"--advance", L"0"}, ViewerExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    const std::wstring path = folder + L"\\SMALL.jpg";
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.what);
        ASSERT_TRUE(WriteFileBytes(path, persons));
        viewer.Post(WM_COMMAND, IDM_RESTORE_THIS, 0);
        Question q = WaitForQuestion(viewer);
        ASSERT_NE(q.hDlg, nullptr);
        EXPECT_EQ(q.text, QuestionAbout(path));
        EXPECT_FALSE(q.bForAll);
        Give(q, answer);
        bool bReplaced = answer.nButton == IDC_REPLACE || answer.vk == 'R';
        std::wstring message = TakeViewerMessage(viewer);
        if (bReplaced) {
            EXPECT_EQ(message, Success(folder, L"作成したファイル（1個）：SMALL.jpg"));
            EXPECT_EQ(ReadFileBytes(path), picture.bytes);
        } else {
            EXPECT_EQ(message, folder + L"\\\nに画像ファイルは作成しませんでした。\n\nそのまま残したファイル（1個）：SMALL.jpg");
            EXPECT_EQ(ReadFileBytes(path), persons);
        }
        EXPECT_EQ(FilesIn(folder), (std::vector<std::wstring>{L"SMALL.jpg", L"album.exe"}));
    }
}

// Restoring all: a question for each of the person's files until one answer is given for all;
// their files of the same bytes are restored already, and files not there are written.
TEST(Restore, AllFilesWithOneAnswerForAll) {
    struct Case {
        const char* what;
        std::vector<int> buttons;  // clicked on the questions, in turn
        bool bAReplaced, bCReplaced;
        const wchar_t* files;
    };
    const Case cases[] = {
        {"replace all", {IDC_REPLACE_ALL}, true, true,
         L"作成したファイル（3個）：A.bmp、C.BMP、d.BMP\n同じ内容で既にあったファイル（1個）：b.bmp"},
        {"leave all", {IDC_LEAVE_ALL}, false, false,
         L"作成したファイル（1個）：d.BMP\n同じ内容で既にあったファイル（1個）：b.bmp\n"
         L"そのまま残したファイル（2個）：A.bmp、C.BMP"},
        {"replace this one, then leave the next", {IDC_REPLACE, IDC_LEAVE}, true, false,
         L"作成したファイル（2個）：A.bmp、d.BMP\n同じ内容で既にあったファイル（1個）：b.bmp\n"
         L"そのまま残したファイル（1個）：C.BMP"},
    };
    const std::vector<TestPicture> pictures = {MakeBmp(L"a.bmp", 40, 30, 1), MakeBmp(L"b.bmp", 40, 30, 2),
                                               MakeBmp(L"c.bmp", 40, 30, 3), MakeBmp(L"d.bmp", 40, 30, 4)};
    const std::vector<BYTE> persons = {'m', 'i', 'n', 'e'};
    int nCase = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring folder = TestDir() + L"\\" + std::to_wstring(++nCase);
        ::CreateDirectoryW(folder.c_str(), nullptr);
        std::wstring exe = PackAlbumAlone(folder, pictures, {L"--advance", L"0"}, ViewerExe());
        ASSERT_FALSE(exe.empty());
        ASSERT_TRUE(WriteFileBytes(folder + L"\\A.bmp", persons));
        ASSERT_TRUE(WriteFileBytes(folder + L"\\b.bmp", pictures[1].bytes));
        ASSERT_TRUE(WriteFileBytes(folder + L"\\C.BMP", persons));
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        viewer.Post(WM_COMMAND, IDM_RESTORE_ALL, 0);
        const wchar_t* asked[] = {L"A.bmp", L"C.BMP"};
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            Question q = WaitForQuestion(viewer);
            ASSERT_NE(q.hDlg, nullptr) << i;
            EXPECT_EQ(q.text, QuestionAbout(folder + L"\\" + asked[i]));
            EXPECT_TRUE(q.bForAll);
            Give(q, {"a click", c.buttons[i], 0});
        }
        EXPECT_EQ(TakeViewerMessage(viewer), Success(folder, c.files));
        EXPECT_EQ(WaitForQuestion(viewer, 0).hDlg, nullptr);  // no question after the last answer
        EXPECT_EQ(ReadFileBytes(folder + L"\\A.bmp"), c.bAReplaced ? pictures[0].bytes : persons);
        EXPECT_EQ(ReadFileBytes(folder + L"\\b.bmp"), pictures[1].bytes);
        EXPECT_EQ(ReadFileBytes(folder + L"\\C.BMP"), c.bCReplaced ? pictures[2].bytes : persons);
        EXPECT_EQ(ReadFileBytes(folder + L"\\d.BMP"), pictures[3].bytes);
        EXPECT_EQ(FilesIn(folder), (std::vector<std::wstring>{L"A.bmp", L"C.BMP", L"album.exe", L"b.bmp", L"d.BMP"}));
    }
}

// The pages hold while the question is open, as under the viewer's other dialogs: its answer is
// about the picture it was asked for.
TEST(Restore, NoPageTurnsWhileTheQuestionIsOpen) {
    std::wstring folder = TestDir();
    std::vector<TestPicture> pictures = {MakeBmp(L"a.bmp", 60, 40, 1), MakeBmp(L"b.bmp", 60, 40, 2)};
    std::wstring exe = PackAlbumAlone(folder, pictures, {L"--wrap-mode", L"1", L"--advance", L"1"}, ViewerExe());
    ASSERT_FALSE(exe.empty());
    const std::vector<BYTE> persons = {'m', 'i', 'n', 'e'};
    for (const wchar_t* name : {L"a.BMP", L"b.BMP"}) ASSERT_TRUE(WriteFileBytes(folder + L"\\" + name, persons));
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    viewer.Post(WM_COMMAND, IDM_RESTORE_THIS, 0);
    Question q = WaitForQuestion(viewer);
    ASSERT_NE(q.hDlg, nullptr);
    std::wstring shown = viewer.Title().substr(0, 5);
    std::wstring turned;
    for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < 2500 && turned.empty(); ::Sleep(50)) {
        if (viewer.Title().compare(0, 5, shown) != 0) turned = viewer.Title();
    }
    EXPECT_EQ(turned, L"") << "the page turned under the question";
    Give(q, {"Esc", 0, VK_ESCAPE});
    EXPECT_NE(TakeViewerMessage(viewer), L"");
    const std::wstring next = shown == L"1/2 a" ? L"2/2 b 1秒" : L"1/2 a 1秒";
    EXPECT_EQ(viewer.WaitTitle(next, 4000), next);  // and go on after it
    EXPECT_EQ(ReadFileBytes(folder + L"\\a.BMP"), persons);
    EXPECT_EQ(ReadFileBytes(folder + L"\\b.BMP"), persons);
}

// Names from the album that would leave the folder, are no plain file names or make too long a
// path: nothing is written anywhere, and restoring reports its failure.
TEST(Restore, HostileNamesWriteNothing) {
    std::wstring folder = TestDir();
    std::wstring parent = folder.substr(0, folder.find_last_of(L'\\'));
    std::vector<std::wstring> parentBefore = FilesIn(parent);
    const std::vector<TestPicture> pictures = {MakeBmp(L"a.bmp", 40, 30, 1)};
    std::wstring exe = PackAlbumAlone(folder, pictures, {L"--advance", L"0"}, ViewerExe());
    ASSERT_FALSE(exe.empty());
    // The last is a plain name, but beside this executable its path passes 259 characters.
    const std::string names[] = {"..\\x", "C:x", "CON", "a/b", "..", "NUL.txt", "x ", std::string(250, 'n')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ReplacePictureBlock(exe, {name}, pictures));
        std::vector<std::wstring> before = FilesIn(folder);
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        EXPECT_EQ(Restore(viewer, IDM_RESTORE_THIS), kFailed);
        EXPECT_EQ(Restore(viewer, IDM_RESTORE_ALL), StoppedAt(folder + L"\\" + Utf16(name) + L".BMP", L"作成したファイル：なし"));
        EXPECT_EQ(FilesIn(folder), before);
    }
    EXPECT_EQ(FilesIn(parent), parentBefore);
    EXPECT_FALSE(FileExists(L"C:\\x.BMP"));
}

// Restoring all files stops at the first that cannot be made and says which, and how many were
// written; the ones before stay, the one that failed is as it was, and nothing half-made is left.
TEST(Restore, AllFilesStopsAtTheFirstThatCannotBeMade) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        const wchar_t* folderInTheWay;  // a folder of the file's name
        bool bOpenElsewhere;            // b.BMP is the person's, open in another program, and replaced
    };
    const Case cases[] = {{"a name that is refused", {"a", "..\\b", "c"}, nullptr, false},
                          {"a folder of the file's name", {"a", "b", "c"}, L"b.BMP", false},
                          {"the person's file open in another program", {"a", "b", "c"}, nullptr, true}};
    std::vector<TestPicture> pictures = {MakeBmp(L"a.bmp", 40, 30, 1), MakeBmp(L"b.bmp", 40, 30, 2),
                                         MakeBmp(L"c.bmp", 40, 30, 3)};
    const std::vector<BYTE> persons = {'m', 'i', 'n', 'e'};
    int nCase = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring folder = TestDir() + L"\\" + std::to_wstring(++nCase);
        ::CreateDirectoryW(folder.c_str(), nullptr);
        std::wstring exe = PackAlbumAlone(folder, pictures, {L"--advance", L"0"}, ViewerExe());
        ASSERT_FALSE(exe.empty());
        ASSERT_TRUE(ReplacePictureBlock(exe, c.names, pictures));
        if (c.folderInTheWay) {
            ASSERT_TRUE(::CreateDirectoryW((folder + L"\\" + c.folderInTheWay).c_str(), nullptr));
        }
        const std::wstring b = folder + L"\\b.BMP";
        HANDLE hOther = INVALID_HANDLE_VALUE;
        if (c.bOpenElsewhere) {
            ASSERT_TRUE(WriteFileBytes(b, persons));
            hOther = ::CreateFileW(b.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(hOther, INVALID_HANDLE_VALUE);
        }
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        viewer.Post(WM_COMMAND, IDM_RESTORE_ALL, 0);
        if (c.bOpenElsewhere) {
            Question q = WaitForQuestion(viewer);
            ASSERT_NE(q.hDlg, nullptr);
            EXPECT_EQ(q.text, QuestionAbout(b));
            Give(q, {"a click on replace", IDC_REPLACE, 0});
        }
        EXPECT_EQ(TakeViewerMessage(viewer),
                  StoppedAt(folder + L"\\" + Utf16(c.names[1]) + L".BMP", L"作成したファイル（1個）：a.BMP\n残りの1個は作成していません。"));
        if (hOther != INVALID_HANDLE_VALUE) ::CloseHandle(hOther);
        EXPECT_EQ(ReadFileBytes(folder + L"\\a.BMP"), pictures[0].bytes);
        if (c.bOpenElsewhere) {
            EXPECT_EQ(ReadFileBytes(b), persons);
        }
        std::vector<std::wstring> files = {L"a.BMP", L"album.exe"};  // folders are not listed
        if (c.bOpenElsewhere) files.push_back(L"b.BMP");
        EXPECT_EQ(FilesIn(folder), files);
        EXPECT_TRUE(viewer.Running());
    }
}

}  // namespace
