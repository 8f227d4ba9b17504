// album-pack.exe --viewer, run for real on pack_target.exe, and the copy read back in-process.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "packing/viewer_update.h"
#include "tests/support/files.h"
#include "tests/unit/album/parsed_album.h"
#include "tests/unit/tools/pe_headers.h"
#include "tests/unit/tools/win32_process.h"

namespace {

std::vector<BYTE> Block(HMODULE module, WORD id, WORD language) {
    HRSRC found = FindResourceExW(module, L"ImportData", MAKEINTRESOURCEW(id), language);
    if (!found) return {};
    const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    return p ? std::vector<BYTE>(p, p + SizeofResource(module, found)) : std::vector<BYTE>();
}

BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return TRUE;
}

std::vector<WORD> Languages(HMODULE module, WORD id) {
    std::vector<WORD> languages;
    EnumResourceLanguagesW(module, L"ImportData", MAKEINTRESOURCEW(id), AddLanguage, reinterpret_cast<LONG_PTR>(&languages));
    return languages;
}

class Module {
public:
    explicit Module(const std::wstring& path) : m_h(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~Module() { if (m_h) FreeLibrary(m_h); }
    HMODULE Get() const { return m_h; }
private:
    HMODULE m_h;
};

// A small photograph the viewer shows.
std::wstring FixturePicture() {
    const char* root = std::getenv("ALBUM_FIXTURES");
    return root ? CString::FromUtf8(std::string(root) + "/imaging/photo-100x75.jpg").GetString() : L"";
}

std::string Text(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class ViewerPack : public ::testing::Test {
protected:
    void SetUp() override {
        m_bin = BinFolder();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_dir = std::wstring(temp) + L"viewer-pack-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(m_dir.c_str(), nullptr);
    }
    void TearDown() override {
        for (const wchar_t* name : {L"写真.jpg", L"new.exe", L"text.exe", L"named.exe", L"huge.jpg"})
            DeleteFileW((m_dir + name).c_str());
        RemoveDirectoryW(m_dir.c_str());
    }
    std::wstring Pack(const std::wstring& viewer, const std::wstring& output) const {
        return L"\"" + m_bin + L"album-pack.exe\" --comment-title ちょっと一言 --viewer \"" + viewer + L"\" -o \"" +
               output + L"\" \"" + m_dir + L"写真.jpg\"";
    }
    std::wstring m_bin, m_dir;
};

TEST_F(ViewerPack, ReplacesTheAlbumBlocksInEveryLanguageAndKeepsTheRest) {
    const std::vector<BYTE> jpeg = ReadWholeFile(FixturePicture());
    ASSERT_FALSE(jpeg.empty()) << "the fixture photo-100x75.jpg (ALBUM_FIXTURES)";
    ASSERT_TRUE(CopyFileW(FixturePicture().c_str(), (m_dir + L"写真.jpg").c_str(), FALSE));

    const std::wstring target = m_bin + L"pack_target.exe", output = m_dir + L"new.exe";
    ASSERT_EQ(RunAndWait(Pack(target, output)), 0u);

    Module copy(output);
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_EQ(Languages(copy.Get(), 139), std::vector<WORD>{1041});  // the neutral block is gone
    EXPECT_EQ(Languages(copy.Get(), 138), std::vector<WORD>{1041});
    // The viewer's own lookup (language 0) finds the new blocks.
    ParsedAlbum album(Block(copy.Get(), 139, 0), Block(copy.Get(), 138, 0));
    ASSERT_TRUE(album.ok);
    EXPECT_EQ(album.data.strName, L"写真");
    EXPECT_EQ(album.data.settings.strCommentTitle, L"ちょっと一言");
    ASSERT_EQ(album.data.nCount, 1u);
    EXPECT_EQ(album.Bytes(0), jpeg);
    // The other resources survive in their own languages.
    EXPECT_EQ(Text(Block(copy.Get(), 140, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US))), std::string("kept", 5));
    wchar_t text[32] = {};
    EXPECT_GT(LoadStringW(copy.Get(), 7, text, 32), 0);
    EXPECT_STREQ(text, L"残る文字列");

    Module original(target);  // left as it was
    EXPECT_EQ(Text(Block(original.Get(), 139, 0)), std::string("old settings", 13));

    // The packing library reads the copy's album back, as the album maker opens an album.
    AlbumDescription back;
    std::string error;
    ASSERT_TRUE(ReadAlbumFromViewer(CString(output.c_str()).ToUtf8(), back, error)) << error;
    EXPECT_TRUE(back.bNames);
    EXPECT_EQ(back.commentTitle, "ちょっと一言");
    ASSERT_EQ(back.pictures.size(), 1u);
    EXPECT_EQ(back.pictures[0].name, "写真");
    EXPECT_EQ(back.pictures[0].bytes, jpeg);
}

// The rewrite moves what follows the resources; a viewer built with a symbol table (this tree's,
// whose demo album shrinks to one picture, and pack_target, whose blocks grow) must still be a
// file whose header finds that table.
TEST_F(ViewerPack, TheCopysHeadersFindItsSymbolTable) {
    ASSERT_TRUE(CopyFileW(FixturePicture().c_str(), (m_dir + L"写真.jpg").c_str(), FALSE)) << "the fixture photo-100x75.jpg (ALBUM_FIXTURES)";
    for (const wchar_t* viewer : {L"AlbumViewer.exe", L"pack_target.exe"}) {
        SCOPED_TRACE(CString(viewer).ToUtf8());
        const std::vector<BYTE> original = ReadWholeFile(m_bin + viewer);
        const PeHeaders before = ReadPeHeaders(original);
        ASSERT_EQ(before.Problem(), "");
        ASSERT_GT(before.symbolCount, 0u) << "a test build carries symbols";
        const std::wstring output = m_dir + L"new.exe";
        ASSERT_EQ(RunAndWait(Pack(m_bin + viewer, output)), 0u);
        const std::vector<BYTE> copy = ReadWholeFile(output);
        ASSERT_NE(copy.size(), original.size());
        const PeHeaders after = ReadPeHeaders(copy);
        EXPECT_EQ(after.Problem(), "");
        ASSERT_EQ(after.symbolCount, before.symbolCount);
        const size_t n = 18 * size_t(before.symbolCount);
        ASSERT_LE(after.symbolOffset + n, copy.size());
        EXPECT_TRUE(std::equal(copy.begin() + after.symbolOffset, copy.begin() + after.symbolOffset + n,
                               original.begin() + before.symbolOffset));
    }
}

// A viewer that is no program: nothing to copy into, and no output left behind.
TEST_F(ViewerPack, LeavesNoOutputWhenTheViewerIsNoProgram) {
    ASSERT_TRUE(CopyFileW(FixturePicture().c_str(), (m_dir + L"写真.jpg").c_str(), FALSE));
    HANDLE file = CreateFileW((m_dir + L"text.exe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "text", 4, &written, nullptr);
    CloseHandle(file);
    const std::wstring output = m_dir + L"new.exe";
    std::string said;
    EXPECT_EQ(RunAndCapture(Pack(m_dir + L"text.exe", output), said), 1u);
    EXPECT_EQ(GetFileAttributesW(output.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(said.find(": the file is not a Windows program (Windows error 193)"), std::string::npos) << said;
    // Nor is there an album to read back from it.
    AlbumDescription back;
    std::string error;
    EXPECT_FALSE(ReadAlbumFromViewer(CString((m_dir + L"text.exe").c_str()).ToUtf8(), back, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

// What album-pack.exe answers a person who writes an album: -o without .exe gets it, and the
// reason Windows gives for a failure comes in words.
TEST_F(ViewerPack, AddsExeAndSaysWhyInWords) {
    ASSERT_TRUE(CopyFileW(FixturePicture().c_str(), (m_dir + L"写真.jpg").c_str(), FALSE)) << "the fixture photo-100x75.jpg (ALBUM_FIXTURES)";
    const std::wstring viewer = m_bin + L"pack_target.exe";
    std::string said;
    ASSERT_EQ(RunAndCapture(Pack(viewer, m_dir + L"named"), said), 0u) << said;
    EXPECT_NE(GetFileAttributesW((m_dir + L"named.exe").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(said.find("album-pack: wrote " + CString(m_dir.c_str()).ToUtf8() + "named.exe: 1 picture, "),
              std::string::npos) << said;
    EXPECT_EQ(RunAndCapture(Pack(viewer, m_dir + L"no-folder\\new.exe"), said), 1u);
    EXPECT_NE(said.find("no-folder\\new.exe: the folder does not exist (Windows error 3)\r\n"), std::string::npos) << said;
}

// Whatever the standard library throws ends the run with a message and status 1, never a silent
// abort: a 32-bit album-pack cannot hold a picture file of almost 4 GiB in memory.
TEST_F(ViewerPack, AnythingThrownEndsWithAMessage) {
    if (sizeof(void*) != 4) GTEST_SKIP() << "a 64-bit album-pack can hold the file; the 32-bit trees run this";
    HANDLE file = CreateFileW((m_dir + L"huge.jpg").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = 0xF0000000;  // sparse on Linux: nothing is written
    ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
    std::string said;
    EXPECT_EQ(RunAndCapture(L"\"" + m_bin + L"album-pack.exe\" -o \"" + m_dir + L"blocks\" \"" + m_dir + L"huge.jpg\"", said), 1u);
    EXPECT_EQ(said, "\r\nalbum-pack: cannot go on: not enough memory\r\n");
}

}  // namespace
