/*
 * Exercises CFile on a real file in the temp folder: create, replace with shorter contents under
 * an exclusive open, read back, delete. The steps share one path and depend on their order; each
 * writing CFile sits in its own block, so its file is closed before the next open.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "framework/win32/file.h"

namespace {

CString TempPath(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    return CString(folder) + name;
}

TEST(FileTest, CreateTruncatesAndWritesAll) {
    CString path = TempPath(L"framework_file_テスト.bin");
    {
        CFile file;
        ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
        EXPECT_TRUE(file.Write("0123456789", 10));
    }
    {
        CFile file;  // create semantics: the longer old contents are gone
        ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive));
        EXPECT_TRUE(file.Write("abc", 3));
        CFile other;  // exclusive: nobody else opens it meanwhile
        EXPECT_FALSE(other.Open(path, CFile::modeRead));
    }
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeRead));
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 3u);
    EXPECT_STREQ(buffer, "abc");
    file.Close();
    EXPECT_TRUE(::DeleteFileW(path.GetString()));

    CFile missing;
    // The file was just deleted, so opening without modeCreate must fail.
    EXPECT_FALSE(missing.Open(path, CFile::modeRead));
    EXPECT_FALSE(missing.IsOpen());
}

}  // namespace
