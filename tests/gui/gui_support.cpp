/*
 * Makes the albums the GUI tests open and reads finished ones back. A generated picture becomes
 * pixels, then BMP bytes; PackAlbum writes those bytes into a folder and runs album-pack on them
 * there, and CAlbumOf loads an executable as data to take its album blocks out again. The helpers
 * for files, text and processes underneath report failure through false, an empty result or -1, so
 * the calling test has to check for it. TestDir works only while a test is running, because it
 * asks GoogleTest for the current test's name.
 */
#include "tests/gui/gui_support.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/bmp_builder.h"

namespace {

// A value too long for the buffer comes back as the size it needs, not as text, so it gives an
// empty string just as an unset variable does.
std::wstring Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH * 2];
    DWORD n = ::GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    return n > 0 && n < MAX_PATH * 2 ? std::wstring(value, n) : std::wstring();
}

}  // namespace

// The exit code passes through as an int, so a program that itself ends with 0xFFFFFFFF looks the
// same as one that failed to start or ran past 120 seconds.
int Run(const std::wstring& exe, const std::vector<std::wstring>& args, const std::wstring& folder) {
    std::wstring command = Quote(exe);
    for (const std::wstring& arg : args) command += L" " + Quote(arg);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, so it gets the string's own writable buffer
    // instead of c_str().
    if (!::CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                          &process))
        return -1;
    DWORD code = static_cast<DWORD>(-1);
    if (::WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0) ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

// Adds the quotes and escapes nothing: the argument must contain no quote and must not end in a
// backslash, which would escape the closing one.
std::wstring Quote(const std::wstring& arg) { return L"\"" + arg + L"\""; }

bool WriteFileBytes(const std::wstring& path, const std::vector<BYTE>& bytes) {
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered bytes may only reach the disk here.
    return std::fclose(f) == 0 && ok;
}

std::vector<BYTE> ReadFileBytes(const std::wstring& path) {
    // Shared for deletion too: the probe replaces its report files while we may be reading them.
    HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    // An unreadable file and one of zero length give the same empty result.
    if (hFile == INVALID_HANDLE_VALUE) return {};
    std::vector<BYTE> bytes;
    BYTE buffer[65536];
    DWORD n = 0;
    while (::ReadFile(hFile, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    ::CloseHandle(hFile);
    return bytes;
}

std::string ReadFileText(const std::wstring& path) {
    const std::vector<BYTE> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::wstring Utf16(const std::string& utf8) {
    // The length is passed explicitly, so no terminator is counted; an empty string gives 0 and
    // skips the second call.
    int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
    return out;
}

std::string Utf8(const std::wstring& text) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring BinDir() {
    wchar_t path[MAX_PATH];
    DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    // The folder has no trailing backslash; callers add their own.
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring ViewerExe() { return BinDir() + L"\\AlbumViewer.exe"; }
std::wstring ProbeExe() { return BinDir() + L"\\AlbumViewerProbe.exe"; }

std::wstring TestDir() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::wstring name = Utf16(std::string(info->test_suite_name()) + "." + info->name());
    // Parameterized tests have slashes in their names, which no folder name can hold: "A/B.C/0"
    // becomes "A_B.C_0".
    for (wchar_t& c : name)
        if (c == L'/') c = L'_';
    std::wstring folder = Environment(L"ALBUM_GUI_WORK") + L"\\" + name;
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

TestPicture MakeBmp(const std::wstring& fileName, int width, int height, uint32_t seed) {
    TestPicture picture;
    picture.fileName = fileName;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each channel wraps at 256. With seed 1, pixel (1, 0) has r = 3 + 70 = 73, g = 30 and
            // b = 1 + 110 = 111, stored as 0x491E6F.
            uint32_t r = (x * 3 + seed * 70) & 0xFF, g = (y * 5 + seed * 30) & 0xFF, b = ((x ^ y) + seed * 110) & 0xFF;
            picture.pixels.push_back(r << 16 | g << 8 | b);
        }
    picture.bytes = EncodeBmp(picture.pixels, width, height);
    return picture;
}

std::vector<BYTE> EncodeBmp(const std::vector<uint32_t>& pixels, int width, int height) {
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 18 / 4 *
    // 4 = 16.
    const size_t stride = (3 * static_cast<size_t>(width) + 3) / 4 * 4;
    spec.pixels.assign(stride * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        BYTE* row = &spec.pixels[stride * static_cast<size_t>(height - 1 - y)];  // bottom row first
        for (int x = 0; x < width; ++x) {
            const uint32_t c = pixels[static_cast<size_t>(y) * width + x];
            // The file holds blue, green, red, so the low byte of 0xRRGGBB goes first.
            row[3 * x] = static_cast<BYTE>(c);
            row[3 * x + 1] = static_cast<BYTE>(c >> 8);
            row[3 * x + 2] = static_cast<BYTE>(c >> 16);
        }
    }
    return MakeBmp(spec);
}

TestPicture MakeBrokenBmp(const std::wstring& fileName) {
    TestPicture picture = MakeBmp(fileName, 8, 8, 0);
    // Offset 14 is the first byte after the file header, the low byte of the info header's size
    // field; the "BM" signature stays intact.
    picture.bytes[14] = 64;  // an info header size the viewer does not read
    return picture;
}

void SaveBmp(const std::wstring& path, const std::vector<uint32_t>& pixels, int width, int height) {
    TestPicture picture;
    picture.pixels = pixels;
    // A capture that came back short is filled up with black, since EncodeBmp reads width * height
    // pixels without checking.
    picture.pixels.resize(static_cast<size_t>(width) * height);
    WriteFileBytes(path, EncodeBmp(picture.pixels, width, height));
}

TestPicture MakeFile(const std::wstring& fileName, const std::string& bytes) {
    TestPicture picture;
    picture.fileName = fileName;
    picture.bytes.assign(bytes.begin(), bytes.end());
    return picture;
}

std::wstring PackAlbum(const std::wstring& folder, const std::vector<TestPicture>& pictures,
                       const std::vector<std::wstring>& settings, const std::wstring& viewerExe) {
    // The viewer's tests choose their pictures, broken ones included; what album-pack refuses is
    // tested with album-pack.
    std::vector<std::wstring> args = {L"--unchecked"};
    args.insert(args.end(), settings.begin(), settings.end());
    // The output and the pictures are given as bare names, which resolve because album-pack runs
    // with folder as its current directory.
    args.insert(args.end(), {L"--viewer", viewerExe, L"-o", L"album.exe"});
    for (const TestPicture& picture : pictures) {
        if (!WriteFileBytes(folder + L"\\" + picture.fileName, picture.bytes)) return std::wstring();
        args.push_back(picture.fileName);
    }
    if (Run(BinDir() + L"\\album-pack.exe", args, folder) != 0) return std::wstring();
    return folder + L"\\album.exe";
}

bool IsCentred(const CViewer& viewer) {
    RECT window = viewer.Window(), client = viewer.Client();
    int nBelow = window.bottom - client.bottom;
    // With a screen 768 high and a dialog frame of 3, a frame of 3 below the client area puts the
    // expected middle at 384, and no frame puts it at 387.
    int nCentreY = ::GetSystemMetrics(SM_CYSCREEN) / 2 + ::GetSystemMetrics(SM_CYDLGFRAME) - nBelow;
    // Sums of both edges are compared with twice the middle, which avoids halves; a difference of
    // 1 is the half pixel left by an odd size.
    bool bCentred = std::abs(window.left + window.right - ::GetSystemMetrics(SM_CXSCREEN)) <= 1 &&
                    std::abs(client.top + client.bottom - 2 * nCentreY) <= 1;
    if (!bCentred)
        std::printf("not centred: window %ld,%ld-%ld,%ld client %ld,%ld-%ld,%ld\n", window.left, window.top, window.right,
                    window.bottom, client.left, client.top, client.right, client.bottom);
    return bCentred;
}

CAlbumOf::CAlbumOf(const std::wstring& exe) {
    m_hModule = ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    auto block = [this](UINT nID, size_t* pLength) -> const BYTE* {
        // Without a module or resource the block is null with length 0, and ParseAlbum is still
        // called with that.
        HRSRC hInfo = m_hModule ? ::FindResourceExW(m_hModule, L"ImportData", MAKEINTRESOURCEW(nID), 0) : nullptr;
        *pLength = hInfo ? ::SizeofResource(m_hModule, hInfo) : 0;
        return hInfo ? static_cast<const BYTE*>(::LockResource(::LoadResource(m_hModule, hInfo))) : nullptr;
    };
    size_t n139 = 0, n138 = 0;
    const BYTE* p139 = block(139, &n139);
    const BYTE* p138 = block(138, &n138);
    m_ok = ParseAlbum(p139, n139, p138, n138, m_album);
}

CAlbumOf::~CAlbumOf() {
    // The entry array belongs to this object, which is why copying is deleted: two copies would
    // free it twice.
    delete[] m_album.pEntries;
    if (m_hModule) ::FreeLibrary(m_hModule);
}

std::vector<BYTE> CAlbumOf::Picture(UINT n) const {
    // n is unsigned, so 0 must be refused before n - 1 wraps round; the returned bytes are a copy
    // that outlives this object.
    if (!m_ok || n == 0 || n > m_album.nCount) return {};
    const AlbumEntry& entry = m_album.pEntries[n - 1];
    return std::vector<BYTE>(entry.data, entry.data + entry.size);
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

