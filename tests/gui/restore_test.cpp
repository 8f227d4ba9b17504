// Restoring the embedded files beside the viewer: names, bytes, messages, and names that must
// not become paths.
#include <gtest/gtest.h>

#include "res/resource.h"
#include "tests/gui/dialog_support.h"
#include "tests/support/bmp_builder.h"

namespace {

const wchar_t kFailed[] = L"画像ファイルの作成に失敗しました。";

std::wstring Success(const std::wstring& folder) { return folder + L"\\\nに画像ファイルを作成しました。"; }

// Restores and returns the message shown; the command is posted, as its message box is modal.
std::wstring Restore(const CViewer& viewer, UINT nCommand) {
    viewer.Post(WM_COMMAND, nCommand, 0);
    return TakeViewerMessage(viewer);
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

    EXPECT_EQ(Restore(viewer, IDM_RESTORE_ALL), Success(folder));
    // Windows drops the lone dot of a file without a format from its name.
    const wchar_t* restored[] = {L"旅行.JPG", L"表示.BMP", L"p3.BMP", L"x.", L"p5.BMP"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(ReadFileBytes(folder + L"\\" + restored[i]), pictures[i].bytes) << i;
    const std::vector<std::wstring> files = {L"album.exe", L"p3.BMP", L"p5.BMP", L"x", L"旅行.JPG", L"表示.BMP"};
    EXPECT_EQ(FilesIn(folder), files);

    // This file, twice over a spoilt copy: overwritten silently, success both times.
    viewer.Command(IDM_NEXT);
    ASSERT_TRUE(WriteFileBytes(folder + L"\\表示.BMP", {'x'}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Restore(viewer, IDM_RESTORE_THIS), Success(folder));
        EXPECT_EQ(ReadFileBytes(folder + L"\\表示.BMP"), pictures[1].bytes);
    }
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
        EXPECT_EQ(Restore(viewer, IDM_RESTORE_THIS), Success(folder));
        EXPECT_EQ(ReadFileBytes(folder + L"\\" + c.files[0]), jpeg.bytes);
        EXPECT_FALSE(FileExists(folder + L"\\" + c.files[1]));
        EXPECT_EQ(Restore(viewer, IDM_RESTORE_ALL), Success(folder));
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
    EXPECT_EQ(Restore(viewer, IDM_RESTORE_ALL), Success(folder));
    EXPECT_EQ(ReadFileBytes(folder + L"\\旅行00005.JPG"), jpeg.bytes);
    EXPECT_EQ(ReadFileBytes(folder + L"\\旅行0,999.JPG"), std::vector<BYTE>());  // padded to 5: 00999
    EXPECT_EQ(ReadFileBytes(folder + L"\\旅行00999.JPG"), jpeg.bytes);
    EXPECT_EQ(ReadFileBytes(folder + L"\\旅行1,000.JPG"), jpeg.bytes);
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
        EXPECT_EQ(Restore(viewer, IDM_RESTORE_ALL), kFailed);
        EXPECT_EQ(FilesIn(folder), before);
    }
    EXPECT_EQ(FilesIn(parent), parentBefore);
    EXPECT_FALSE(FileExists(L"C:\\x.BMP"));
}

// Restoring all files stops at the first that cannot be made and says so; the ones before stay.
TEST(Restore, AllFilesStopsAtTheFirstThatCannotBeMade) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        const wchar_t* folderInTheWay;  // a folder of the file's name
    };
    const Case cases[] = {{"a name that is refused", {"a", "..\\b", "c"}, nullptr},
                          {"a folder of the file's name", {"a", "b", "c"}, L"b.BMP"}};
    std::vector<TestPicture> pictures = {MakeBmp(L"a.bmp", 40, 30, 1), MakeBmp(L"b.bmp", 40, 30, 2),
                                         MakeBmp(L"c.bmp", 40, 30, 3)};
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
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        EXPECT_EQ(Restore(viewer, IDM_RESTORE_ALL), kFailed);
        EXPECT_EQ(ReadFileBytes(folder + L"\\a.BMP"), pictures[0].bytes);
        EXPECT_FALSE(FileExists(folder + L"\\c.BMP"));
        EXPECT_TRUE(viewer.Running());
    }
}

}  // namespace
