// The shipped programs of this tree, and an album of one small picture made from its viewer.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/cstring.h"
#include "tests/support/files.h"
#include "tests/unit/tools/pe_headers.h"
#include "tests/unit/tools/win32_process.h"

namespace {

// An album's executable may cost this much besides its pictures and album blocks.
constexpr uint64_t kBudget = 512 * 1024;

// Without ALBUM_FIXTURES the path is empty, and the tests stop at their check that the picture can
// be read.
std::wstring Fixture(const char* name) {
    const char* root = std::getenv("ALBUM_FIXTURES");
    return root ? CString::FromUtf8(std::string(root) + "/" + name).GetString() : L"";
}

// The process id in the name makes each call of one run return the same folder, ending in a
// backslash. Creating it again fails without effect, so a test may call this once more just to
// remove the folder.
std::wstring TempFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring dir = std::wstring(temp) + L"release-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

struct FoundWindow { DWORD process; HWND window; };

// Takes the first visible top-level window of the process, whatever its class or caption.
BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM param) {
    FoundWindow& f = *reinterpret_cast<FoundWindow*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != f.process || !IsWindowVisible(window)) return TRUE;
    f.window = window;
    return FALSE;
}

// Starts the album and waits for its window: the client area must be the picture's size.
void ExpectAlbumShows(const std::wstring& album, LONG width, LONG height) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring commandLine = L"\"" + album + L"\"";
    ASSERT_TRUE(CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    FoundWindow found{pi.dwProcessId, nullptr};
    // The wait on the process is also the pause between looks: 300 rounds of 100 ms make 30 s, and
    // an album that exits early ends the loop at once.
    for (int i = 0; i < 300 && !found.window && WaitForSingleObject(pi.hProcess, 100) == WAIT_TIMEOUT; ++i)
        EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&found));
    EXPECT_NE(found.window, nullptr) << "the album showed no window within 30 s";
    if (found.window) {
        RECT client{};
        GetClientRect(found.window, &client);
        EXPECT_EQ(client.right - client.left, width);
        EXPECT_EQ(client.bottom - client.top, height);
        // Posted rather than sent, so a hanging album cannot block the test; the wait below limits
        // how long closing may take.
        PostMessageW(found.window, WM_CLOSE, 0, 0);
    }
    // The callers delete the album's file next, which Windows refuses while the program runs.
    if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

// The sizes are printed as well, so that growth can be followed from the test's output.
TEST(Release, ShippedProgramsCarryNoDebugInformation) {
    for (const wchar_t* name : {L"AlbumViewer.exe", L"album-pack.exe", L"AlbumMaker.exe"}) {
        const PeHeaders h = ReadPeHeaders(ReadWholeFile(BinFolder() + name));
        EXPECT_EQ(h.Problem(), "") << CString(name).ToUtf8();
        EXPECT_FALSE(h.HasDebugInformation()) << CString(name).ToUtf8();
        std::printf("%s: %llu bytes\n", CString(name).ToUtf8().c_str(), static_cast<unsigned long long>(h.fileSize));
    }
}

TEST(Release, AnAlbumOfOneSmallPictureStaysWithinTheBudget) {
    const std::wstring picture = Fixture("imaging/photo-100x75.jpg");
    ASSERT_FALSE(ReadWholeFile(picture).empty()) << "the fixture photo-100x75.jpg cannot be read (ALBUM_FIXTURES)";
    const std::wstring dir = TempFolder(), album = dir + L"album.exe";
    const std::wstring pack = L"\"" + BinFolder() + L"album-pack.exe\" ";
    // The same album twice: as its two blocks, and inside a copy of the viewer.
    ASSERT_EQ(RunAndWait(pack + L"-o \"" + dir + L"blocks\" \"" + picture + L"\""), 0u);
    ASSERT_EQ(RunAndWait(pack + L"--viewer \"" + BinFolder() + L"AlbumViewer.exe\" -o \"" + album + L"\" \"" +
                         picture + L"\""), 0u);
    // The two blocks as files of their own measure what the picture costs, so the rest of the
    // album's size is the program's.
    const uint64_t blocks = ReadWholeFile(dir + L"blocks\\138.bin").size() + ReadWholeFile(dir + L"blocks\\139.bin").size();
    const PeHeaders h = ReadPeHeaders(ReadWholeFile(album));
    EXPECT_EQ(h.Problem(), "");
    EXPECT_FALSE(h.HasDebugInformation());
    // The blocks hold the picture and more. Blocks written too small would otherwise go unnoticed
    // in the budget check.
    ASSERT_GT(blocks, ReadWholeFile(picture).size());
    // With blocks of 10,000 bytes, for example, the album may have 524,288 + 10,000 = 534,288
    // bytes.
    EXPECT_LE(h.fileSize, kBudget + blocks);
    ExpectAlbumShows(album, 100, 75);
    std::printf("album of one %zu-byte picture: %llu bytes, %llu of them besides the blocks\n", ReadWholeFile(picture).size(),
                static_cast<unsigned long long>(h.fileSize), static_cast<unsigned long long>(h.fileSize - blocks));
    // Files go first and the inner folder before the outer one, because RemoveDirectoryW takes
    // only empty folders.
    for (const std::wstring& f : {dir + L"blocks\\138.bin", dir + L"blocks\\139.bin", album}) DeleteFileW(f.c_str());
    RemoveDirectoryW((dir + L"blocks").c_str());
    RemoveDirectoryW(dir.c_str());
}

// The album maker is this tree's viewer without the demo album (AlbumViewerBare.exe), which it
// carries, the packing code album-pack also holds, and its window: within their sizes and this
// much more.
constexpr uint64_t kMakerBudget = 256 * 1024;

struct FoundDialog { DWORD thread; const wchar_t* caption; HWND except; HWND window; };

// The whole caption must match. The window in except is passed over because a message box can bear
// the same caption as the main window.
BOOL CALLBACK FindCaptioned(HWND window, LPARAM param) {
    FoundDialog& f = *reinterpret_cast<FoundDialog*>(param);
    wchar_t text[128] = L"";
    GetWindowTextW(window, text, 128);
    if (window == f.except || !IsWindowVisible(window) || std::wstring(text) != f.caption) return TRUE;
    f.window = window;
    return FALSE;
}

// A visible top-level window of the thread with this caption (not except), within 30 s.
HWND WaitForWindow(DWORD thread, const wchar_t* caption, HWND except = nullptr) {
    FoundDialog f{thread, caption, except, nullptr};
    for (int i = 0; i < 300 && !f.window; ++i) {
        EnumThreadWindows(thread, FindCaptioned, reinterpret_cast<LPARAM>(&f));
        if (!f.window) Sleep(100);
    }
    return f.window;
}

// EnumChildWindows also visits children of children, so the file name box is found however deep
// the dialog nests it.
BOOL CALLBACK FindEdit(HWND window, LPARAM param) {
    wchar_t name[32] = L"";
    GetClassNameW(window, name, 32);
    if (_wcsicmp(name, L"Edit") != 0 || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
}

TEST(Release, TheMakerCarriesItsViewer) {
    const std::vector<BYTE> maker = ReadWholeFile(BinFolder() + L"AlbumMaker.exe");
    const PeHeaders h = ReadPeHeaders(maker);
    EXPECT_EQ(h.Problem(), "");
    EXPECT_FALSE(h.HasDebugInformation());
    const uint64_t viewer = ReadWholeFile(BinFolder() + L"AlbumViewerBare.exe").size();
    // An empty read would make the lower bound below pass for a maker of any size.
    ASSERT_GT(viewer, 0u);
    const uint64_t pack = ReadWholeFile(BinFolder() + L"album-pack.exe").size();
    EXPECT_GT(h.fileSize, viewer);
    // album-pack counts in full, although the maker shares only its packing code. With a viewer of
    // 300,000 bytes and a packer of 200,000, the limit is 762,144.
    EXPECT_LE(h.fileSize, viewer + pack + kMakerBudget);
    std::printf("AlbumMaker.exe: %llu bytes, %llu of them besides the viewer it carries\n",
                static_cast<unsigned long long>(h.fileSize), static_cast<unsigned long long>(h.fileSize - viewer));
}

// Alone in an empty folder, the maker makes an album that shows its picture: everything it
// needs is inside it. Driven by messages (the GUI tests drive it with real input).
TEST(Release, TheMakerAloneMakesAWorkingAlbum) {
    const std::wstring picture = Fixture("imaging/photo-100x75.jpg");
    ASSERT_FALSE(ReadWholeFile(picture).empty()) << "the fixture photo-100x75.jpg cannot be read (ALBUM_FIXTURES)";
    // A folder of its own, so that the listing at the end shows exactly what the maker left there.
    const std::wstring dir = TempFolder() + L"alone\\", exe = dir + L"AlbumMaker.exe", album = dir + L"album.exe";
    CreateDirectoryW(dir.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW((BinFolder() + L"AlbumMaker.exe").c_str(), exe.c_str(), FALSE));

    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring commandLine = L"\"" + exe + L"\" \"" + picture + L"\"";
    ASSERT_TRUE(CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi));
    HWND main = WaitForWindow(pi.dwThreadId, L"アルバム作成");
    // EXPECT and not ASSERT from here on: a failed step must still reach the code that ends the
    // process and closes its handles.
    EXPECT_NE(main, nullptr) << "the maker showed no window within 30 s";
    if (main) {
        // The button opens a modal dialog; a sent message might not return before that dialog is
        // closed, and this test has to fill it in.
        PostMessageW(main, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);  // 作成
        HWND save = WaitForWindow(pi.dwThreadId, L"アルバムの保存");
        EXPECT_NE(save, nullptr) << "no Save dialog";
        HWND edit = nullptr;
        if (save) EnumChildWindows(save, FindEdit, reinterpret_cast<LPARAM>(&edit));
        EXPECT_NE(edit, nullptr);
        if (edit) {
            // The system itself carries the text of WM_SETTEXT to another process, so a local
            // pointer will do. Being sent, it has arrived before OK is posted.
            SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(album.c_str()));
            PostMessageW(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            // The closing message has the main window's caption, so main must be excluded or it
            // would be found at once.
            HWND done = WaitForWindow(pi.dwThreadId, L"アルバム作成", main);
            EXPECT_NE(done, nullptr) << "no message after making";
            if (done) PostMessageW(done, WM_COMMAND, IDOK, 0);
        }
        // Gives the message box time to close before the main window is told to cancel.
        Sleep(500);
        PostMessageW(main, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Nothing but the album beside the maker.
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((dir + L"*").c_str(), &found);
    // The entries "." and ".." are directories too, so the attribute test drops them.
    for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileW(find, &found))
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(found.cFileName);
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    // The order of the listing depends on the file system. Sorted by character code, capital A
    // comes before small a, as in the expected list.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::wstring>{L"AlbumMaker.exe", L"album.exe"}));
    const PeHeaders h = ReadPeHeaders(ReadWholeFile(album));
    EXPECT_EQ(h.Problem(), "");
    ExpectAlbumShows(album, 100, 75);
    for (const std::wstring& f : {exe, album}) DeleteFileW(f.c_str());
    RemoveDirectoryW(dir.c_str());
    // The outer folder can go only now that "alone" is removed; this call returns the same path as
    // the one above.
    RemoveDirectoryW(TempFolder().c_str());
}

}  // namespace
