#include <gtest/gtest.h>

#include <string>

#include "export/export_path.h"

namespace {

struct NameCase {
    const char* utf8;
    bool safe;
};

// Name parts as the album gives them; our own extension follows them.
const NameCase kNames[] = {
    // Plain names, also ones that only look like something else.
    {"旅行03", true}, {"", true}, {"a b", true}, {".hidden", true}, {"1.BMP", true}, {"写真 ・ 1", true},
    {"CONSOLE.JPG", true}, {"COM10.JPG", true}, {"COM0x", true}, {"LPT.BMP", true}, {"NULL", true},
    // Leaving the folder, or not a plain name.
    {".", false}, {"..", false}, {"...", false}, {"..\\x", false}, {"a/b", false}, {"a\\b", false},
    {"C:x", false}, {"x.JPG:s", false},
    // Device names, bare or with an extension, in any case.
    {"CON", false}, {"con.JPG", false}, {"NUL.tar.gz", false}, {"Aux", false}, {"prn.BMP", false},
    {"Com1.BMP", false}, {"LPT9", false}, {"COM0", false}, {"COM¹.JPG", false}, {"con .JPG", false},
    {"CONOUT$", false}, {"conin$.JPG", false},
    // Characters Windows forbids, and endings it would strip.
    {"a?", false}, {"a*", false}, {"a<b", false}, {"a>b", false}, {"a|b", false}, {"a\"b", false},
    {"tab\t", false}, {"\x01", false}, {"x.", false}, {"x ", false},
};

TEST(SafeNamePart, AcceptsOnlyPlainNamesInsideTheFolder) {
    for (const NameCase& c : kNames) {
        EXPECT_EQ(IsSafeNamePart(CString::FromUtf8(c.utf8)), c.safe) << c.utf8;
    }
}

TEST(SafeNamePart, JudgesShiftJisNamesAfterConversion) {
    // 表 is 0x95 0x5C: its trail byte is the backslash byte, yet the name is one character.
    CString table = CStringFromShiftJis("\x95\x5c");
    EXPECT_EQ(table, CString(L"表"));
    EXPECT_TRUE(IsSafeNamePart(table));
    EXPECT_TRUE(IsSafeNamePart(CStringFromShiftJis("\x95\x5c\x8e\xa6")));  // 表示
    // A single-byte 0x5C is the path separator (shown as a yen sign in Japanese fonts).
    EXPECT_FALSE(IsSafeNamePart(CStringFromShiftJis("..\x5cx")));
    EXPECT_FALSE(IsSafeNamePart(CStringFromShiftJis("\x8e\xca\x90\x5e\x5c" "a")));  // 写真\a
}

TEST(ExportPath, FolderIsCutAfterTheLastBackslash) {
    EXPECT_EQ(FolderOfPath(CString(L"C:\\Album\\AlbumViewer.exe")), CString(L"C:\\Album\\"));
    EXPECT_EQ(FolderOfPath(CString(L"\\\\server\\share\\写真\\a.exe")), CString(L"\\\\server\\share\\写真\\"));
    EXPECT_TRUE(FolderOfPath(CString(L"AlbumViewer.exe")).IsEmpty());
}

TEST(ExportPath, JoinsSafeNamesThatFitThePathLimit) {
    const CString folder(L"C:\\Album\\");
    CString path;
    ASSERT_TRUE(JoinExportPath(folder, CString(L"旅行03"), CString(L".JPG"), path));
    EXPECT_EQ(path, CString(L"C:\\Album\\旅行03.JPG"));
    ASSERT_TRUE(JoinExportPath(folder, CString(), CString(L".JPG"), path));  // a picture without a name
    EXPECT_EQ(path, CString(L"C:\\Album\\.JPG"));
    ASSERT_TRUE(JoinExportPath(folder, CString(L"x"), CString(L"."), path));  // a picture without a format
    EXPECT_EQ(path, CString(L"C:\\Album\\x."));

    CString refused(L"unchanged");
    EXPECT_FALSE(JoinExportPath(folder, CString(L"..\\x"), CString(L".JPG"), refused));
    EXPECT_FALSE(JoinExportPath(folder, CString(L"CON"), CString(L".BMP"), refused));
    EXPECT_FALSE(JoinExportPath(folder, CString(), CString(L"."), refused));  // the folder itself
    EXPECT_FALSE(JoinExportPath(CString(), CString(L"a"), CString(L".JPG"), refused));
    EXPECT_EQ(refused, CString(L"unchanged"));

    // 259 characters is the longest path that fits; one more is refused.
    CString deep = CString(L"C:\\") + CString(std::u16string(240, u'd')) + L"\\";
    CString name(std::u16string(static_cast<size_t>(kMaxExportPath - deep.GetLength() - 4), u'n'));
    ASSERT_TRUE(JoinExportPath(deep, name, CString(L".JPG"), path));
    EXPECT_EQ(path.GetLength(), kMaxExportPath);
    EXPECT_FALSE(JoinExportPath(deep, name + L"x", CString(L".JPG"), path));
}

}  // namespace
