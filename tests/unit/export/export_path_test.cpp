#include <gtest/gtest.h>

#include <string>

#include "export/export_path.h"

namespace {

struct NameCase {
    const char* utf8;
    bool safe;
};

const NameCase kNames[] = {
    {"旅行03.JPG", true},     {"1.BMP", true},         {".JPG", true},        {"a b.JPG", true},
    {"CONSOLE.JPG", true},   {"COM10.JPG", true},     {"COM0x", true},       {"LPT.BMP", true},
    {"NULL", true},          {"写真 ・ 1", true},     {"", false},           {".", false},
    {"..", false},           {"...", false},          {"..\\x.JPG", false},  {"a/b.JPG", false},
    {"a\\b", false},         {"C:x.JPG", false},      {"x.JPG:s", false},    {"CON", false},
    {"con.JPG", false},      {"NUL.tar.gz", false},   {"Aux", false},        {"prn.BMP", false},
    {"Com1.BMP", false},     {"LPT9", false},         {"COM0", false},       {"COM¹.JPG", false},
    {"con .JPG", false},     {"CONOUT$", false},      {"conin$.JPG", false}, {"a?.JPG", false},
    {"a*", false},           {"a<b", false},          {"a>b", false},        {"a|b", false},
    {"a\"b", false},         {"tab\t.JPG", false},    {"x.", false},         {"x ", false},
    {"\x01.JPG", false},
};

TEST(SafeFileName, AcceptsOnlyPlainNamesInsideTheFolder) {
    for (const NameCase& c : kNames) {
        EXPECT_EQ(IsSafeFileName(CString::FromUtf8(c.utf8)), c.safe) << c.utf8;
    }
}

TEST(SafeFileName, JudgesShiftJisNamesAfterConversion) {
    // 表 is 0x95 0x5C: its trail byte is the backslash byte, yet the name is one character.
    CString table = CStringFromShiftJis("\x95\x5c.JPG");
    EXPECT_EQ(table, CString(L"表.JPG"));
    EXPECT_TRUE(IsSafeFileName(table));
    EXPECT_TRUE(IsSafeFileName(CStringFromShiftJis("\x95\x5c\x8e\xa6")));  // 表示
    // A single-byte 0x5C is the path separator (shown as a yen sign in Japanese fonts).
    EXPECT_FALSE(IsSafeFileName(CStringFromShiftJis("..\x5cx.JPG")));
    EXPECT_FALSE(IsSafeFileName(CStringFromShiftJis("\x8e\xca\x90\x5e\x5c" "a")));  // 写真\a
}

TEST(ExportPath, FolderIsCutAfterTheLastBackslash) {
    EXPECT_EQ(FolderOfPath(CString(L"C:\\Album\\AlbumViewer.exe")), CString(L"C:\\Album\\"));
    EXPECT_EQ(FolderOfPath(CString(L"\\\\server\\share\\写真\\a.exe")), CString(L"\\\\server\\share\\写真\\"));
    EXPECT_TRUE(FolderOfPath(CString(L"AlbumViewer.exe")).IsEmpty());
}

TEST(ExportPath, JoinsSafeNamesThatFitThePathLimit) {
    CString path;
    ASSERT_TRUE(JoinExportPath(CString(L"C:\\Album\\"), CString(L"旅行03.JPG"), path));
    EXPECT_EQ(path, CString(L"C:\\Album\\旅行03.JPG"));

    CString refused(L"unchanged");
    EXPECT_FALSE(JoinExportPath(CString(L"C:\\Album\\"), CString(L"..\\x.JPG"), refused));
    EXPECT_FALSE(JoinExportPath(CString(), CString(L"a.JPG"), refused));
    EXPECT_EQ(refused, CString(L"unchanged"));

    // 259 characters is the longest path that fits; one more is refused.
    CString folder = CString(L"C:\\") + CString(std::u16string(240, u'd')) + L"\\";
    CString name(std::u16string(static_cast<size_t>(kMaxExportPath - folder.GetLength() - 4), u'n'));
    ASSERT_TRUE(JoinExportPath(folder, name + L".JPG", path));
    EXPECT_EQ(path.GetLength(), kMaxExportPath);
    EXPECT_FALSE(JoinExportPath(folder, name + L"x.JPG", path));
}

}  // namespace
