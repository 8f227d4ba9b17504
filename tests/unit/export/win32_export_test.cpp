// The Win32 half for real: files beside the test, the desktop settings of the test prefix.
#include <gtest/gtest.h>
#include <windows.h>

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

bool Exists(const CString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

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

TEST_F(ExportFiles, NewFileReplacesAnOldOneWithExactlyItsBytes) {
    CString path = m_folder + L"旅行03.JPG";
    std::vector<BYTE> first(5000, 0xAB), second = {0xFF, 0xD8, 0x00, 0x5C, 0xFF, 0xD9};
    ASSERT_TRUE(WriteNewFile(path, first.data(), static_cast<uint32_t>(first.size())));
    ASSERT_TRUE(WriteNewFile(path, second.data(), static_cast<uint32_t>(second.size())));
    EXPECT_EQ(ReadWholeFile(path), second);
    EXPECT_TRUE(DeleteFileW(path));
    EXPECT_FALSE(WriteNewFile(m_folder + L"no such folder\\a.JPG", second.data(), 6));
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
            ASSERT_TRUE(WriteNewFile(folder + L"small.jpg", c.onDisk.data(), static_cast<uint32_t>(c.onDisk.size())));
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

TEST_F(ExportFiles, FileNotCommittedIsRemoved) {
    CString path = m_folder + L"partial.BMP";
    {
        CreatedFile file;
        ASSERT_TRUE(file.Open(path));
        const BYTE bytes[] = {'B', 'M'};
        ASSERT_TRUE(file.Write(bytes, sizeof bytes));
        // Another opener is shut out while the file is written.
        HANDLE other = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(other, INVALID_HANDLE_VALUE);
        if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    }
    EXPECT_FALSE(Exists(path));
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
    ASSERT_TRUE(WriteNewFile(path, bmp.data(), static_cast<uint32_t>(bmp.size())));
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
