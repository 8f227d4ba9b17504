// The Win32 half for real: files beside the test, the desktop settings of the test prefix.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "export/win32/created_file.h"
#include "export/win32/desktop_wallpaper.h"
#include "export/win32/exe_folder.h"
#include "export/win32/existing_file.h"
#include "imaging/bmp_writer.h"

namespace {

std::vector<BYTE> ReadWholeFile(const CString& path) {
    std::vector<BYTE> bytes;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return bytes;
    BYTE buffer[4096];
    DWORD n = 0;
    while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    CloseHandle(h);
    return bytes;
}

// The names in folder (which ends in a backslash), sorted.
std::vector<std::wstring> FilesIn(const CString& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(folder + L"*", &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

// An empty folder of its own for one test, under the test files.
CString EmptyFolder(const CString& parent, const wchar_t* name) {
    CString folder = parent + name + L"\\";
    CreateDirectoryW(folder, nullptr);
    for (const std::wstring& left : FilesIn(folder)) {  // by an earlier run
        SetFileAttributesW(folder + left.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(folder + left.c_str());
    }
    return folder;
}

Committed Write(const CString& path, const std::vector<BYTE>& bytes, AtPath atPath) {
    return WriteNewFile(path, bytes.data(), static_cast<uint32_t>(bytes.size()), atPath);
}

CString QueryDesktopText(const wchar_t* name) {
    wchar_t buffer[512] = {};
    DWORD bytes = sizeof buffer - sizeof(wchar_t);
    DWORD type = 0;
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\desktop", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return CString(L"<no key>");
    }
    LONG r = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || type != REG_SZ) return CString(L"<missing>");
    return CString(buffer);
}

class ExportFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(GetExecutableFolder(m_folder));
        m_folder = m_folder + L"export_test_files\\";
        CreateDirectoryW(m_folder, nullptr);
    }
    CString m_folder;
};

TEST_F(ExportFiles, ExecutableFolderHoldsTheRunningProgram) {
    CString folder;
    ASSERT_TRUE(GetExecutableFolder(folder));
    ASSERT_GT(folder.GetLength(), 0);
    EXPECT_EQ(folder.GetAt(folder.GetLength() - 1), u'\\');
    wchar_t self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    EXPECT_EQ(std::wstring(self).rfind(folder.GetString(), 0), 0u);
}

// The file comes to its path whole, and nothing else stays in the folder; a file already there
// is replaced only when that was asked for, and keeps its own name.
TEST_F(ExportFiles, NewFileIsMovedInWhole) {
    CString folder = EmptyFolder(m_folder, L"whole");
    CString path = folder + L"旅行03.JPG";
    std::vector<BYTE> first(5000, 0xAB), second = {0xFF, 0xD8, 0x00, 0x5C, 0xFF, 0xD9};
    EXPECT_EQ(Write(path, first, AtPath::kKeep), Committed::kWritten);
    EXPECT_EQ(ReadWholeFile(path), first);
    // Where nothing was, a file that is there by the time of the move stays.
    EXPECT_EQ(Write(path, second, AtPath::kKeep), Committed::kTaken);
    EXPECT_EQ(ReadWholeFile(path), first);
    EXPECT_EQ(Write(folder + L"旅行03.jpg", second, AtPath::kReplace), Committed::kWritten);
    EXPECT_EQ(ReadWholeFile(path), second);
    EXPECT_EQ(FilesIn(folder), std::vector<std::wstring>{L"旅行03.JPG"});
    EXPECT_EQ(Write(m_folder + L"no such folder\\a.JPG", second, AtPath::kReplace), Committed::kFailed);
}

// Replacing fails in ways a person meets: their file is open in another program, or marked
// read-only, or a folder has its name (for a full disk see ExportFilesOnAFullDisk). Their file
// keeps its bytes, and no part of the new one is left.
TEST_F(ExportFiles, FailedReplaceLeavesTheFileAsItWas) {
    const std::vector<BYTE> persons = {'m', 'i', 'n', 'e'}, bytes(70000, 0x5C);
    enum Obstacle { kOpenElsewhere, kReadOnly, kFolder };
    const struct {
        const char* what;
        Obstacle obstacle;
    } cases[] = {{"open in another program", kOpenElsewhere}, {"read-only", kReadOnly}, {"a folder", kFolder}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CString folder = EmptyFolder(m_folder, L"failed replace");
        CString path = folder + L"beach.jpg";
        RemoveDirectoryW(path);
        HANDLE other = INVALID_HANDLE_VALUE;
        if (c.obstacle == kFolder) {
            ASSERT_TRUE(CreateDirectoryW(path, nullptr));
        } else {
            ASSERT_EQ(Write(path, persons, AtPath::kKeep), Committed::kWritten);
        }
        if (c.obstacle == kOpenElsewhere) {
            other = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(other, INVALID_HANDLE_VALUE);
        }
        if (c.obstacle == kReadOnly) {
            ASSERT_TRUE(SetFileAttributesW(path, FILE_ATTRIBUTE_READONLY));
        }
        EXPECT_EQ(Write(folder + L"BEACH.JPG", bytes, AtPath::kReplace), Committed::kFailed);
        if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
        if (c.obstacle != kFolder) {
            EXPECT_EQ(ReadWholeFile(path), persons);
        }
        EXPECT_EQ(FilesIn(folder), std::vector<std::wstring>{L"beach.jpg"});
        SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
        RemoveDirectoryW(path);
    }
}

// Restoring looks at what lies where it would write, as the system finds it: case ignored.
TEST_F(ExportFiles, ExistingFileComparedWithTheBytesToRestore) {
    const std::vector<BYTE> bytes = {'B', 'M', 1, 2, 3, 4};
    struct Case {
        const char* what;
        std::vector<BYTE> onDisk;  // written as "small.jpg" unless empty and bFolder
        bool bFile, bFolder;
        ExistingFile expected;
        const wchar_t* nameOnDisk;
    };
    const Case cases[] = {
        {"nothing there", {}, false, false, ExistingFile::kNone, L"small.JPG"},
        {"the same bytes, the name in other case", bytes, true, false, ExistingFile::kSameBytes, L"small.jpg"},
        {"one byte other", {'B', 'M', 1, 2, 3, 5}, true, false, ExistingFile::kOtherBytes, L"small.jpg"},
        {"the bytes and one more", {'B', 'M', 1, 2, 3, 4, 0}, true, false, ExistingFile::kOtherBytes, L"small.jpg"},
        {"fewer bytes", {'B', 'M', 1, 2, 3}, true, false, ExistingFile::kOtherBytes, L"small.jpg"},
        {"an empty file", {}, true, false, ExistingFile::kOtherBytes, L"small.jpg"},
        {"a folder of the name", {}, false, true, ExistingFile::kNone, L"small.JPG"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CString folder = m_folder + CString(std::to_wstring(++n).c_str()) + L"\\";
        CreateDirectoryW(folder, nullptr);
        DeleteFileW(folder + L"small.jpg");  // left by an earlier run
        RemoveDirectoryW(folder + L"small.JPG");
        if (c.bFile) {
            ASSERT_EQ(Write(folder + L"small.jpg", c.onDisk, AtPath::kReplace), Committed::kWritten);
        }
        if (c.bFolder) {
            ASSERT_TRUE(CreateDirectoryW(folder + L"small.JPG", nullptr));
        }
        CString name;
        EXPECT_EQ(CompareExistingFile(folder + L"small.JPG", bytes.data(), static_cast<uint32_t>(bytes.size()), &name),
                  c.expected);
        EXPECT_EQ(name, c.nameOnDisk);
        if (c.bFile) {
            EXPECT_EQ(ReadWholeFile(folder + L"small.jpg"), c.onDisk);  // only read
        }
    }
}

// Until the commit the file at the path is untouched; a file never committed leaves nothing.
TEST_F(ExportFiles, FileNotCommittedLeavesNothing) {
    CString folder = EmptyFolder(m_folder, L"not committed");
    CString path = folder + L"partial.BMP";
    const std::vector<BYTE> earlier = {'B', 'M', 0};
    ASSERT_EQ(Write(path, earlier, AtPath::kKeep), Committed::kWritten);
    {
        CreatedFile file;
        ASSERT_TRUE(file.Open(path, AtPath::kReplace));
        const BYTE bytes[] = {'B', 'M', 1, 2};
        ASSERT_TRUE(file.Write(bytes, sizeof bytes));
        EXPECT_EQ(ReadWholeFile(path), earlier);
        EXPECT_EQ(FilesIn(folder).size(), 2u);  // and the one being written
    }
    EXPECT_EQ(ReadWholeFile(path), earlier);
    EXPECT_EQ(FilesIn(folder), std::vector<std::wstring>{L"partial.BMP"});
}

// A disk that fills while the file is written, made real by a limit on the size of every file
// this process writes (the test of that name in tests/unit/export runs it so). A write fails
// part-way as it would on a full disk or an exhausted quota: the earlier file stays, and the
// part written is removed.
TEST(ExportFilesOnAFullDisk, PartWrittenFileLeavesTheEarlierOne) {
    char limit[32] = {};
    if (!GetEnvironmentVariableA("ALBUM_FILE_SIZE_LIMIT", limit, sizeof limit)) {
        GTEST_SKIP() << "runs only under a file size limit: ctest's test_export_win32_full_disk";
    }
    const uint32_t nLimit = static_cast<uint32_t>(std::stoul(limit));
    CString folder;
    ASSERT_TRUE(GetExecutableFolder(folder));
    folder = folder + L"export_test_files\\";
    CreateDirectoryW(folder, nullptr);  // this test may run first, in a program of its own
    folder = EmptyFolder(folder, L"full disk");
    CString path = folder + L"壁紙.BMP";
    const std::vector<BYTE> earlier(1000, 'e');
    ASSERT_EQ(Write(path, earlier, AtPath::kKeep), Committed::kWritten);
    // Rows of a large picture, as the wallpaper's writer sends them.
    CreatedFile file;
    ASSERT_TRUE(file.Open(path, AtPath::kReplace));
    const std::vector<BYTE> row(3 * 1024, 0x7F);
    uint32_t nWritten = 0;
    while (nWritten < 4 * nLimit && file.Write(row.data(), static_cast<uint32_t>(row.size()))) nWritten += row.size();
    EXPECT_LE(nWritten, nLimit) << "no write was refused";
    EXPECT_GT(nWritten, 0u);
    EXPECT_EQ(file.Commit(), Committed::kFailed);
    EXPECT_EQ(ReadWholeFile(path), earlier);
    EXPECT_EQ(FilesIn(folder), std::vector<std::wstring>{L"壁紙.BMP"});
}

// A 2 x 2 true-colour BMP the system can load as wallpaper.
std::vector<BYTE> TinyBmp() {
    DibInfo info = {};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    std::vector<BYTE> bits(16, 0x80);
    VectorSink sink;
    WriteDisplayBmp(info, bits.data(), 8, 2, 2, 2, sink);
    return sink.Bytes();
}

TEST_F(ExportFiles, WallpaperRecordsItsPlacementAndLoadsTheFile) {
    CString path = m_folder + L"壁紙.BMP";
    std::vector<BYTE> bmp = TinyBmp();
    ASSERT_EQ(Write(path, bmp, AtPath::kReplace), Committed::kWritten);
    WallpaperGeometry g;
    g.screenWidth = 1024;
    g.screenHeight = 768;
    g.pictureWidth = 1100;
    g.pictureHeight = 900;
    ApplyDesktopWallpaper(WallpaperValues(WallpaperPlacement::kCentreWhole, g), path);
    EXPECT_EQ(QueryDesktopText(L"TileWallpaper"), L"1");
    EXPECT_EQ(QueryDesktopText(L"WallpaperOriginX"), L"-38");
    EXPECT_EQ(QueryDesktopText(L"WallpaperOriginY"), L"-66");
    EXPECT_EQ(QueryDesktopText(L"WallpaperStyle"), L"0");
    EXPECT_EQ(QueryDesktopText(L"Wallpaper"), path);
    DeleteFileW(path);
}

std::vector<CString> g_loaded;

bool RefuseAllButEmpty(const CString& path) {
    g_loaded.push_back(path);
    return path.IsEmpty();
}

TEST_F(ExportFiles, RefusedWallpaperResetsOriginAndStyleAndIsRemoved) {
    WallpaperGeometry g;
    g.clientLeft = 1030;
    g.clientTop = 5;
    CString path = m_folder + L"refused.BMP";
    ApplyDesktopWallpaper(WallpaperValues(WallpaperPlacement::kCentre, g), path, [](const CString&) { return true; });
    EXPECT_EQ(QueryDesktopText(L"TileWallpaper"), L"0");
    g_loaded.clear();
    ApplyDesktopWallpaper(WallpaperValues(WallpaperPlacement::kThisPositionWhole, g), path, RefuseAllButEmpty);
    ASSERT_EQ(g_loaded.size(), 2u);
    EXPECT_EQ(g_loaded[0], path);
    EXPECT_TRUE(g_loaded[1].IsEmpty());
    EXPECT_EQ(QueryDesktopText(L"TileWallpaper"), L"1");  // kept from before the refusal
    EXPECT_EQ(QueryDesktopText(L"WallpaperOriginX"), L"0");
    EXPECT_EQ(QueryDesktopText(L"WallpaperOriginY"), L"0");
    EXPECT_EQ(QueryDesktopText(L"WallpaperStyle"), L"0");
}

}  // namespace
