#include "tests/gui/gui_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

std::wstring Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH * 2];
    DWORD n = ::GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    return n > 0 && n < MAX_PATH * 2 ? std::wstring(value, n) : std::wstring();
}

std::wstring Quote(const std::wstring& arg) { return L"\"" + arg + L"\""; }

bool WriteFileBytes(const std::wstring& path, const std::vector<BYTE>& bytes) {
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::string ReadFileText(const std::wstring& path) {
    // Shared for deletion too: the probe replaces the file while we may be reading it.
    HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return std::string();
    std::string text;
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(hFile, buffer, sizeof(buffer), &n, nullptr) && n > 0) text.append(buffer, n);
    ::CloseHandle(hFile);
    return text;
}

void PutLe(std::vector<BYTE>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// Runs a program in folder and returns its exit code, or -1 when it could not run in time.
int Run(const std::wstring& exe, const std::vector<std::wstring>& args, const std::wstring& folder) {
    std::wstring command = Quote(exe);
    for (const std::wstring& arg : args) command += L" " + Quote(arg);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                          &process))
        return -1;
    DWORD code = static_cast<DWORD>(-1);
    if (::WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0) ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

struct FindWindowOf {
    DWORD dwProcessId;
    HWND hWnd;
    HWND hExcept = nullptr;
};

BOOL CALLBACK FindViewerWindow(HWND hWnd, LPARAM lParam) {
    auto* find = reinterpret_cast<FindWindowOf*>(lParam);
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcessId);
    wchar_t className[64] = L"";
    ::GetClassNameW(hWnd, className, 64);
    if (dwProcessId == find->dwProcessId && hWnd != find->hExcept && ::IsWindowVisible(hWnd) &&
        std::wstring(className) == L"#32770") {
        find->hWnd = hWnd;
        return FALSE;
    }
    return TRUE;
}

UINT ProbeMessage(const wchar_t* name) { return ::RegisterWindowMessageW(name); }

WPARAM NextSequence() {
    static WPARAM nSequence = 0;
    return ++nSequence;
}

}  // namespace

std::wstring Utf16(const std::string& utf8) {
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
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring ViewerExe() { return BinDir() + L"\\AlbumViewer.exe"; }
std::wstring ProbeExe() { return BinDir() + L"\\AlbumViewerProbe.exe"; }

std::wstring TestDir() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::wstring name = Utf16(std::string(info->test_suite_name()) + "." + info->name());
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
            uint32_t r = (x * 3 + seed * 70) & 0xFF, g = (y * 5 + seed * 30) & 0xFF, b = ((x ^ y) + seed * 110) & 0xFF;
            picture.pixels.push_back(r << 16 | g << 8 | b);
        }
    picture.bytes = EncodeBmp(picture.pixels, width, height);
    return picture;
}

std::vector<BYTE> EncodeBmp(const std::vector<uint32_t>& pixels, int width, int height) {
    uint32_t stride = (3 * width + 3) / 4 * 4;
    std::vector<BYTE> out = {'B', 'M'};
    PutLe(out, 54 + stride * height, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    for (uint32_t value : {40, width, height}) PutLe(out, value, 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    for (int i = 0; i < 6; ++i) PutLe(out, 0, 4);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) PutLe(out, pixels[y * width + x], 3);
        for (uint32_t i = 3 * width; i < stride; ++i) out.push_back(0);
    }
    return out;
}

TestPicture MakeBrokenBmp(const std::wstring& fileName) {
    TestPicture picture = MakeBmp(fileName, 8, 8, 0);
    picture.bytes[14] = 64;  // an info header size the viewer does not read
    return picture;
}

void SaveBmp(const std::wstring& path, const std::vector<uint32_t>& pixels, int width, int height) {
    TestPicture picture;
    picture.pixels = pixels;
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
    std::vector<std::wstring> args = settings;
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
    int nCentreY = ::GetSystemMetrics(SM_CYSCREEN) / 2 + ::GetSystemMetrics(SM_CYDLGFRAME) - nBelow;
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
    delete[] m_album.pEntries;
    if (m_hModule) ::FreeLibrary(m_hModule);
}

std::vector<BYTE> CAlbumOf::Picture(UINT n) const {
    if (!m_ok || n == 0 || n > m_album.nCount) return {};
    const AlbumEntry& entry = m_album.pEntries[n - 1];
    return std::vector<BYTE>(entry.data, entry.data + entry.size);
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

CViewer::~CViewer() {
    if (!m_process.hProcess) return;
    if (Running()) {
        ::TerminateProcess(m_process.hProcess, 1);
        ::WaitForSingleObject(m_process.hProcess, 10000);
    }
    ::CloseHandle(m_process.hThread);
    ::CloseHandle(m_process.hProcess);
}

bool CViewer::Start(const std::wstring& exe) {
    static int nViewers = 0;
    std::wstring folder = exe.substr(0, exe.find_last_of(L'\\'));
    m_reportPath = folder + L"\\probe" + std::to_wstring(++nViewers) + L".txt";
    ::SetEnvironmentVariableW(L"ALBUM_PROBE_FILE", m_reportPath.c_str());
    std::wstring command = Quote(exe);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    if (!::CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                          &m_process))
        return false;
    for (int i = 0; i < 400; ++i) {
        FindWindowOf find = {m_process.dwProcessId, nullptr};
        ::EnumWindows(FindViewerWindow, reinterpret_cast<LPARAM>(&find));
        if (find.hWnd) {
            m_hWnd = find.hWnd;
            // A program the user starts is the active one; without a window manager on the
            // test screen nobody else activates it.
            ::SetForegroundWindow(m_hWnd);
            ::Sleep(100);  // let the first painting reach the screen
            return true;
        }
        if (!Running()) return false;
        ::Sleep(25);
    }
    return false;
}

bool CViewer::Running() const {
    return m_process.hProcess && ::WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT;
}

bool CViewer::WaitExit(DWORD ms) { return ::WaitForSingleObject(m_process.hProcess, ms) == WAIT_OBJECT_0; }

std::wstring CViewer::Title() const {
    wchar_t text[512] = L"";
    ::GetWindowTextW(m_hWnd, text, 512);
    return text;
}

HWND CViewer::WaitForOtherWindow(DWORD ms) const {
    DWORD start = ::GetTickCount();
    do {
        FindWindowOf find = {m_process.dwProcessId, nullptr, m_hWnd};
        ::EnumWindows(FindViewerWindow, reinterpret_cast<LPARAM>(&find));
        if (find.hWnd) return find.hWnd;
        ::Sleep(20);
    } while (::GetTickCount() - start < ms);
    return nullptr;
}

std::wstring CViewer::WaitTitle(const std::wstring& expected, DWORD ms) const {
    DWORD start = ::GetTickCount();
    std::wstring title = Title();
    while (title != expected && ::GetTickCount() - start < ms) {
        ::Sleep(20);
        title = Title();
    }
    return title;
}

RECT CViewer::Window() const {
    RECT r = {};
    ::GetWindowRect(m_hWnd, &r);
    return r;
}

RECT CViewer::Client() const {
    RECT r = {};
    ::GetClientRect(m_hWnd, &r);
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

LRESULT CViewer::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(m_hWnd, message, wParam, lParam, SMTO_NORMAL, 30000, &result);
    return static_cast<LRESULT>(result);
}

void CViewer::Post(UINT message, WPARAM wParam, LPARAM lParam) const { ::PostMessageW(m_hWnd, message, wParam, lParam); }

void CViewer::Key(UINT vk) const {
    LPARAM lParam = 1 | (static_cast<LPARAM>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16);
    Post(WM_KEYDOWN, vk, lParam);
    Post(WM_KEYUP, vk, lParam | 0xC0000000);
}

void CViewer::Mouse(UINT message, int x, int y) const {
    Send(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
}

void CViewer::Click(int x, int y) const {
    Mouse(WM_LBUTTONDOWN, x, y);
    Mouse(WM_LBUTTONUP, x, y);
}

std::string CViewer::WaitReport(const std::string& firstLine) const {
    for (int i = 0; i < 500; ++i) {
        std::string report = ReadFileText(m_reportPath);
        if (report.compare(0, firstLine.size() + 1, firstLine + "\n") == 0) return report;
        ::Sleep(20);
    }
    return std::string();
}

std::string CViewer::Dump() const {
    WPARAM nSequence = NextSequence();
    Post(ProbeMessage(L"AlbumViewerProbe.Dump"), nSequence);
    return WaitReport("dump " + std::to_string(nSequence));
}

std::string CViewer::OtherPalette() const {
    WPARAM nSequence = NextSequence();
    Post(ProbeMessage(L"AlbumViewerProbe.OtherPalette"), nSequence);
    return WaitReport("other " + std::to_string(nSequence));
}

bool CViewer::Capture(const std::vector<uint32_t>& colours, std::vector<uint32_t>* pPixels,
                      std::vector<std::pair<uint32_t, uint32_t>>* pShown) const {
    WriteFileBytes(m_reportPath + L".colours",
                   std::vector<BYTE>(reinterpret_cast<const BYTE*>(colours.data()),
                                     reinterpret_cast<const BYTE*>(colours.data() + colours.size())));
    WPARAM nSequence = NextSequence();
    Post(ProbeMessage(L"AlbumViewerProbe.Capture"), nSequence);
    std::string report = WaitReport("capture " + std::to_string(nSequence));
    if (report.empty()) return false;
    pShown->clear();
    for (const std::string& line : Section(report, "map"))
        pShown->emplace_back(std::stoul(line.substr(0, 6), nullptr, 16), std::stoul(line.substr(7, 6), nullptr, 16));
    std::string bytes = ReadFileText(m_reportPath + L".pixels");
    pPixels->resize(bytes.size() / 4);
    std::memcpy(pPixels->data(), bytes.data(), pPixels->size() * 4);
    return true;
}

std::string CViewer::ContextMenu(int x, int y) const {
    ::DeleteFileW(m_reportPath.c_str());
    Post(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(x, y));
    std::string report = WaitReport("popup");
    // The probe closes the menu; wait until the viewer has left its menu loop.
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    DWORD dwThread = ::GetWindowThreadProcessId(m_hWnd, nullptr);
    for (int i = 0; i < 250 && ::GetGUIThreadInfo(dwThread, &info) && (info.flags & GUI_INMENUMODE); ++i) ::Sleep(20);
    return report;
}

int ReportValue(const std::string& report, const std::string& name) {
    size_t at = report.find("\n" + name + " ");
    return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + name.size() + 2);
}

int CompareClientOnPaletteScreen(const CViewer& viewer, const std::vector<uint32_t>& expected,
                                 const std::wstring& name) {
    std::vector<uint32_t> colours;
    for (uint32_t colour : expected)
        if (std::find(colours.begin(), colours.end(), colour) == colours.end()) colours.push_back(colour);
    if (colours.size() > 256) {
        ADD_FAILURE() << colours.size() << " colours cannot come from a display bitmap of 8 bits";
        return static_cast<int>(expected.size());
    }
    std::vector<uint32_t> shownColours(expected.size()), pixels;
    std::vector<std::pair<uint32_t, uint32_t>> shown;
    int nDifferent = static_cast<int>(expected.size());
    for (int i = 0; i < 30 && nDifferent; ++i) {  // painting may lag
        if (!viewer.Capture(colours, &pixels, &shown) || pixels.size() != expected.size()) continue;
        nDifferent = 0;
        for (size_t j = 0; j < expected.size(); ++j) {
            auto it = std::find_if(shown.begin(), shown.end(), [&](const auto& s) { return s.first == expected[j]; });
            shownColours[j] = it == shown.end() ? 0xFFFFFFFF : it->second;
            nDifferent += pixels[j] != shownColours[j];
        }
        if (nDifferent) ::Sleep(100);
    }
    if (nDifferent) {
        RECT client = viewer.Client();
        std::wstring folder = TestDir();
        pixels.resize(expected.size());
        SaveBmp(folder + L"\\" + name + L"-screen.bmp", pixels, Width(client), Height(client));
        SaveBmp(folder + L"\\" + name + L"-expected.bmp", shownColours, Width(client), Height(client));
    }
    return nDifferent;
}

std::vector<std::string> Section(const std::string& report, const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream in(report);
    std::string line;
    bool bInside = false;
    while (std::getline(in, line)) {
        if (line.compare(0, 2, "  ") != 0) {
            bInside = line == name;
            continue;
        }
        if (bInside) lines.push_back(line.substr(2));
    }
    return lines;
}

std::vector<uint32_t> CaptureClient(const CViewer& viewer) {
    RECT client = viewer.Client();
    int w = Width(client), h = Height(client);
    std::vector<uint32_t> pixels;
    if (w <= 0 || h <= 0) return pixels;
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = nullptr;
    HDC hScreen = ::GetDC(nullptr);
    HDC hMemory = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateDIBSection(hScreen, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hBitmap) {
        HGDIOBJ hOld = ::SelectObject(hMemory, hBitmap);
        ::BitBlt(hMemory, 0, 0, w, h, hScreen, client.left, client.top, SRCCOPY);
        ::SelectObject(hMemory, hOld);
        const uint32_t* p = static_cast<const uint32_t*>(pBits);
        for (int i = 0; i < w * h; ++i) pixels.push_back(p[i] & 0xFFFFFF);
        ::DeleteObject(hBitmap);
    }
    ::DeleteDC(hMemory);
    ::ReleaseDC(nullptr, hScreen);
    return pixels;
}

int CompareClient(const CViewer& viewer, const std::vector<uint32_t>& expected, const std::wstring& name) {
    int nDifferent = 0;
    std::vector<uint32_t> screen = WaitForPixels(viewer, expected, &nDifferent);
    if (nDifferent) {
        RECT client = viewer.Client();
        std::wstring folder = TestDir();
        SaveBmp(folder + L"\\" + name + L"-screen.bmp", screen, Width(client), Height(client));
        SaveBmp(folder + L"\\" + name + L"-expected.bmp", expected, Width(client), Height(client));
    }
    return nDifferent;
}

std::vector<uint32_t> WaitForPixels(const CViewer& viewer, const std::vector<uint32_t>& expected, int* pDifferent) {
    std::vector<uint32_t> pixels;
    for (int i = 0; i < 30; ++i) {
        pixels = CaptureClient(viewer);
        *pDifferent = pixels.size() == expected.size() ? 0 : static_cast<int>(expected.size());
        if (pixels.size() == expected.size())
            for (size_t j = 0; j < pixels.size(); ++j) *pDifferent += pixels[j] != expected[j];
        if (*pDifferent == 0) break;
        ::Sleep(100);
    }
    return pixels;
}
